// What a map frames is its object's selection: a project's rectangle while the object waits for a
// missing frame and once the frame is synthesised, and the whole image (or the worst pixel) a new
// object's first computation chooses, with its tool, however the map is drawn afterwards.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include "engine/network/project_writer.h"
#include "engine/result/selection.h"
#include "tests/ui/app/missing_frame_project.h"
#include "tests/ui/app/selection_fixture.h"
#include "tests/ui/frames/frame_load_fixture.h"
#include "tests/ui/patience.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/frames/FormChild.h"
#include "ui/result/FormChildResult.h"

using namespace svtest;

namespace {

struct SelectionFrame : SelectionFixture {
    // A project of one 40 x 30 plane object whose rectangle is (x1, y1)-(x2, y2) and whose 135°
    // frame is named but missing.
    QString writeProject(int x1, int y1, int x2, int y2)
    {
        return writeGreyProject(*this, "plane", true, [=](sv::ReferenceObject& r) {
            r.ObjectSelectionKind = sv::SelectionRectangle;
            r.ObjectPointX = x1;
            r.ObjectPointY = y1;
            r.ObjectCornerX = x2;
            r.ObjectCornerY = y2;
        });
    }
    // The map frames and names the region (x1, y1)-(x2, y2) at its zoom, with `tool` pressed.
    void expectFramed(FormChildResult* r, int x1, int y1, int x2, int y2, QToolButton* tool)
    {
        const int z = std::max(1, static_cast<int>(o().ObjectZoom));
        EXPECT_TRUE(r->Shape()[0].visible);
        EXPECT_EQ(r->Shape()[0].rect, sv::drawnRectangleFrame(x1, y1, x2, y2, z));
        EXPECT_EQ(r->Text1->text().toStdString(), sv::selectionText(x1, y1, x2, y2));
        EXPECT_TRUE(tool->isChecked()) << tool->objectName().toStdString();
    }
};

TEST_F(SelectionFrame, AProjectsRectangleStaysThroughTheSynthesisOfItsMissingFrame)
{
    QStringList asked;
    ProjectCommands::of(*w).askToOpenWithoutFiles = [&asked](const QString&, const QString& q) {
        asked << q;
        return true;
    };
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(writeProject(10, 10, 30, 25)));
    // The missing frame is told once, in the question before the open.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("plane_4.bmp")));
    ASSERT_TRUE(messages.empty());
    ASSERT_FALSE(o().computed());
    ASSERT_EQ(o().ObjectSynthesisButton, 4);

    ASSERT_TRUE(synthesise135(*w, QDir(dir.path()).filePath(QStringLiteral("plane_4.bmp"))));
    ASSERT_TRUE(o().computed());

    // The object's first computation over frames of the project's size: the project's rectangle is
    // the object's, and the map frames it, not the whole image.
    FormChildResult* r = w->resultWindow(1, false);
    ASSERT_NE(r, nullptr);
    ASSERT_FALSE(r->mapImage().isNull());
    EXPECT_EQ(o().ObjectSelectionKind, sv::SelectionRectangle);
    EXPECT_EQ(o().ObjectPointX, 10);
    EXPECT_EQ(o().ObjectPointY, 10);
    EXPECT_EQ(o().ObjectCornerX, 30);
    EXPECT_EQ(o().ObjectCornerY, 25);
    expectFramed(r, 10, 10, 30, 25, r->Option3);
    // And so does every later drawing.
    w->menuitem_redraw2->trigger();
    EXPECT_TRUE(sv::testing::mapsDrawn(*w));
    expectFramed(r, 10, 10, 30, 25, r->Option3);
}

// A new object starts with the point tool. Its first computation chooses the whole image (no
// degree above 1): the map frames it with «Выделить всё» pressed and the region's commands
// offered, as the selection's readout and the tables have it, through a zoom and a redraw. The
// point tool then makes the first pixel the selection, the whole image kept for its tool; a press
// picks another point.
TEST_F(SelectionFrame, ANewObjectsWholeImageIsFramedNamedAndOfferedAsTheWholeImage)
{
    for (int slot = 1; slot <= 4; ++slot) {
        open(file("pt" + std::to_string(slot) + ".bmp", greyFrame(60 + 30 * slot)));
        QElapsedTimer t;
        t.start();
        while (ComputationStart::of(*w).running() && t.elapsed() < svtest::kPatienceMs) {
            sv::testing::closeDialogs(*w);
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
    ASSERT_TRUE(o().computed());
    ASSERT_EQ(o().ObjectSelectionKind, sv::SelectionWholeImage);
    FormChildResult* r = w->resultWindow(1, false);
    ASSERT_NE(r, nullptr);
    const auto wholeImage = [&](const char* after) {
        SCOPED_TRACE(after);
        expectFramed(r, 1, 1, 40, 30, r->Option4);
        EXPECT_FALSE(w->Command5->isHidden());
        EXPECT_FALSE(w->Command6->isHidden());
    };
    wholeImage("the computation");
    const int other = w->Combo1->currentIndex() == 0 ? 1 : 0;
    w->Combo1->setCurrentIndex(other);
    emit w->Combo1->activated(other);
    EXPECT_TRUE(sv::testing::mapsDrawn(*w));
    QApplication::processEvents();
    wholeImage("a zoom");
    w->menuitem_redraw2->trigger();
    EXPECT_TRUE(sv::testing::mapsDrawn(*w));
    wholeImage("the redraw");
    // The point tool makes the whole image's first pixel the selection: the frame shrinks onto it,
    // the box names it and the region's commands go, as the tables now take it.
    r->Option1->click();
    expectFramed(r, 1, 1, 1, 1, r->Option1);
    EXPECT_TRUE(w->Command5->isHidden());
    w->menuitem_redraw2->trigger();
    EXPECT_TRUE(sv::testing::mapsDrawn(*w));
    expectFramed(r, 1, 1, 1, 1, r->Option1);
    r->Option4->click();
    wholeImage("«Выделить всё» again");
    r->Option1->click();

    const int z = std::max(1, static_cast<int>(o().ObjectZoom));
    r->Picture11_MouseDown(Qt::LeftButton, 12.0 * z - 1, 9.0 * z - 1);
    EXPECT_EQ(o().ObjectPointX, 12);
    EXPECT_EQ(o().ObjectCornerX, 12);
    EXPECT_EQ(o().ObjectPointY, 9);
    EXPECT_EQ(r->Shape()[0].rect, sv::pointFrame(12, 9, z));
    w->menuitem_redraw2->trigger();
    EXPECT_TRUE(sv::testing::mapsDrawn(*w));
    EXPECT_EQ(r->Shape()[0].rect, sv::pointFrame(12, 9, z)) << "the point picked stays framed";
}

}  // namespace
