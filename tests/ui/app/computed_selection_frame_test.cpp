// What a map frames is its object's selection: a project's rectangle while the object waits for a
// missing frame, and the whole image (or the worst pixel) its computation chooses once the frame
// is synthesised, whatever the selection was before and however the map is drawn afterwards.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "engine/network/project_writer.h"
#include "engine/result/selection.h"
#include "tests/ui/app/missing_frame_project.h"
#include "tests/ui/frames/frame_load_fixture.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/frames/FormChild.h"
#include "ui/result/FormChildResult.h"

using namespace svtest;

namespace {

struct SelectionFrame : FrameLoadFixture {
    std::vector<sv::ProjectMessage> messages;

    void SetUp() override
    {
        FrameLoadFixture::SetUp();
        ProjectCommands::of(*w).report = [this](const sv::ProjectMessage& m) { messages.push_back(m); };
        ProjectCommands::of(*w).askGreyRule = [](sv::ImageObject&) {};
        FrameLoadCommand::of(*w).startComputation = [this](int) { w->computationStart(); };
    }
    void TearDown() override { sv::testing::closeDialogs(*w); }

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
    sv::ImageObject& o() { return w->session().object(1); }
    // The frame the map shows and the frame of the object's selection at the map's zoom.
    void expectFrameOfSelection(FormChildResult* r)
    {
        const int z = std::max(1, static_cast<int>(o().ObjectZoom));
        EXPECT_TRUE(r->Shape()[0].visible);
        EXPECT_EQ(r->Shape()[0].rect, sv::drawnRectangleFrame(o().ObjectPointX, o().ObjectPointY, o().ObjectCornerX,
                                                              o().ObjectCornerY, z));
        EXPECT_EQ(r->Text1->text().toStdString(),
                  sv::selectionText(o().ObjectPointX, o().ObjectPointY, o().ObjectCornerX, o().ObjectCornerY));
    }
};

TEST_F(SelectionFrame, AProjectsObjectComputedAfterASynthesisFramesTheWholeImage)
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

    // No degree above 1: the computation chose the whole image, and the map frames it, not the
    // project's rectangle it showed before.
    FormChildResult* r = w->resultWindow(1, false);
    ASSERT_NE(r, nullptr);
    ASSERT_FALSE(r->mapImage().isNull());
    EXPECT_EQ(o().ObjectPointX, 1);
    EXPECT_EQ(o().ObjectPointY, 1);
    EXPECT_EQ(o().ObjectCornerX, 40);
    EXPECT_EQ(o().ObjectCornerY, 30);
    EXPECT_EQ(o().ObjectSelectionKind, sv::SelectionRectangle);
    expectFrameOfSelection(r);
    // And so does every later drawing.
    w->menuitem_redraw2->trigger();
    expectFrameOfSelection(r);
}

// A new object starts with the point tool. Its computation chooses the whole image (no degree
// above 1): the map frames the whole image, as the selection's readout and the tables have it,
// through a zoom and a redraw; the point tool chosen again, and then a press, pick a point and
// frame that point.
TEST_F(SelectionFrame, ThePointToolFramesTheWholeImageItsComputationChose)
{
    for (int slot = 1; slot <= 4; ++slot) {
        Bytes b = makeBmp8(40, 30);
        for (int i = 0; i < 256; ++i) b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = static_cast<std::uint8_t>(i);
        for (std::size_t i = 1078; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(60 + 30 * slot + i % 5);
        open(file("pt" + std::to_string(slot) + ".bmp", b));
        QElapsedTimer t;
        t.start();
        while (ComputationStart::of(*w).running() && t.elapsed() < 30000) {
            sv::testing::closeDialogs(*w);
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
    ASSERT_TRUE(o().computed());
    ASSERT_EQ(o().ObjectSelectionKind, sv::SelectionPoint);
    ASSERT_EQ(o().ObjectCornerX, 40);
    ASSERT_EQ(o().ObjectCornerY, 30);
    FormChildResult* r = w->resultWindow(1, false);
    ASSERT_NE(r, nullptr);
    const auto wholeImage = [&](const char* after) {
        SCOPED_TRACE(after);
        const int z = std::max(1, static_cast<int>(o().ObjectZoom));
        EXPECT_EQ(r->Shape()[0].rect, sv::rectangleFrame(1, 1, 40, 30, z));
        expectFrameOfSelection(r);
    };
    wholeImage("the computation");
    const int other = w->Combo1->currentIndex() == 0 ? 1 : 0;
    w->Combo1->setCurrentIndex(other);
    emit w->Combo1->activated(other);
    QApplication::processEvents();
    wholeImage("a zoom");
    w->menuitem_redraw2->trigger();
    wholeImage("the redraw");
    // The point tool chosen again makes the whole image's first pixel the selection: the frame
    // shrinks onto it and the box names it, as the tables now take it.
    r->Option1->click();
    {
        const int z = std::max(1, static_cast<int>(o().ObjectZoom));
        EXPECT_EQ(r->Shape()[0].rect, sv::pointFrame(1, 1, z));
        EXPECT_EQ(o().ObjectCornerX, 1);
        EXPECT_EQ(o().ObjectCornerY, 1);
        expectFrameOfSelection(r);
    }

    const int z = std::max(1, static_cast<int>(o().ObjectZoom));
    r->Picture11_MouseDown(Qt::LeftButton, 12.0 * z - 1, 9.0 * z - 1);
    EXPECT_EQ(o().ObjectPointX, 12);
    EXPECT_EQ(o().ObjectCornerX, 12);
    EXPECT_EQ(o().ObjectPointY, 9);
    EXPECT_EQ(r->Shape()[0].rect, sv::pointFrame(12, 9, z));
    w->menuitem_redraw2->trigger();
    EXPECT_EQ(r->Shape()[0].rect, sv::pointFrame(12, 9, z)) << "the point picked stays framed";
}

}  // namespace
