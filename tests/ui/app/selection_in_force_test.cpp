// An object has one selection at a time, and every reader names and uses that one: the map's frame,
// the coordinates box, the value table, the chart of the selection, the project and the pixel
// windows. The object comes from a project of a 40 x 30 sphere (opened with its four frames, or with
// its 135° frame synthesised), and then gets its selection from a drawn rectangle, a fitted sphere
// boundary, «Выбрать точку» after each, or «Выделить всё».
#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "engine/analysis/poincare_section.h"
#include "engine/analysis/selection_walk.h"
#include "engine/network/project_writer.h"
#include "engine/pixelinfo/pixel_report.h"
#include "engine/result/ellipse_fit.h"
#include "engine/result/selection.h"
#include "tests/ui/app/missing_frame_project.h"
#include "tests/ui/app/selection_fixture.h"
#include "tests/ui/frames/frame_load_fixture.h"
#include "tests/ui/patience.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/ExportCommands.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/frames/FormChild.h"
#include "ui/network/FormNeuro.h"
#include "ui/pixelinfo/PixelChain.h"
#include "ui/result/FormChildResult.h"

using namespace svtest;

namespace {

enum class Start { AllFrames, Synthesised };
// RectangleThenSphere: a rectangle drawn over the project's sphere, then the sphere tool chosen again
// (its fitted boundary, put away by the rectangle tool, is the selection once more).
enum class Tool { None, Rectangle, Ellipse, WholeImage, RectangleThenSphere };

struct Way {
    const char* name;
    Start start;
    Tool tool;
    bool thenPoint;  // «Выбрать точку» afterwards
};

std::ostream& operator<<(std::ostream& os, const Way& w) { return os << w.name; }

struct Region {
    int x1, y1, x2, y2;
    bool ellipse;
};

class SelectionInForceTest : public SelectionFixture, public ::testing::WithParamInterface<Way> {
protected:
    // A project of one 40 x 30 sphere, its boundary an ellipse about (20.5, 15.5); the 135° frame
    // named but missing when `missing135`.
    QString writeProject(bool missing135)
    {
        return writeGreyProject(*this, "sphere", missing135, [](sv::ReferenceObject& r) {
            r.ObjectSelectionKind = sv::SelectionEllipse;
            r.ObjectEllipseFocusX = 16.5f;
            r.ObjectEllipseRightFocusX = 24.5f;
            r.ObjectEllipseFocusY = 15.5f;
            r.ObjectEllipseRadius = 10.0f;
        });
    }

    void open(Start start)
    {
        // The missing 135° frame is named in the open's one question; the project is opened without it.
        ProjectCommands::of(*w).askToOpenWithoutFiles = [](const QString&, const QString&) { return true; };
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(writeProject(start == Start::Synthesised)));
        if (start == Start::Synthesised) {
            ASSERT_FALSE(o().computed());
            ASSERT_TRUE(synthesise135(*w, QDir(dir.path()).filePath(QStringLiteral("sphere_4.bmp"))));
        }
        waitForComputation();
        ASSERT_TRUE(o().computed());
        ASSERT_NE(r(), nullptr);
        ASSERT_EQ(o().ObjectSelectionKind, sv::SelectionEllipse);
        ASSERT_TRUE(o().ObjectSphereFitted);
    }

    void apply(Tool tool)
    {
        switch (tool) {
        case Tool::None:
            break;
        case Tool::Rectangle:
            r()->Option3->click();
            press(5, 4);
            r()->Picture11_MouseMove(Qt::LeftButton, at(20, 12).x(), at(20, 12).y());
            release(20, 12);
            sv::testing::closeDialogs(*w);  // the shape question
            break;
        case Tool::Ellipse: {
            r()->Option2->click();
            o().EllipseClickPoints = {};
            for (QPoint p : {QPoint(20, 8), QPoint(27, 15), QPoint(20, 22), QPoint(13, 15)}) {
                press(p.x(), p.y());
                release(p.x(), p.y());
            }
            QElapsedTimer t;
            t.start();
            while (r()->ellipseFitRunning() && t.elapsed() < svtest::kPatienceMs) QApplication::processEvents(QEventLoop::AllEvents, 20);
            ASSERT_FALSE(r()->ellipseFitRunning());
            ASSERT_TRUE(o().ObjectSphereFitted);
            break;
        }
        case Tool::WholeImage:
            r()->Option4->click();
            break;
        case Tool::RectangleThenSphere:
            apply(Tool::Rectangle);
            r()->Option2->click();
            break;
        }
    }

};

TEST_P(SelectionInForceTest, EveryReaderUsesTheSelectionTheMapFrames)
{
    const Way& way = GetParam();
    ASSERT_NO_FATAL_FAILURE(open(way.start));
    ASSERT_NO_FATAL_FAILURE(apply(way.tool));

    // The selection as each way leaves it, worked out here from what the user did.
    Region region{};
    if (way.tool == Tool::Rectangle) {
        region = {5, 4, 20, 12, false};
    } else if (way.tool == Tool::WholeImage) {
        region = {1, 1, 40, 30, false};
    } else {
        // The project's boundary or the one fitted through the clicks, by its box: never the whole
        // image a computation leaves between the point and the corner.
        const sv::PixelSpan s = sv::fittedEllipseSpan(o());
        region = {s.x1, s.y1, s.x2, s.y2, true};
        ASSERT_GT(s.x1, 1);
        ASSERT_LT(s.x2, 40);
    }
    // The chosen point: the rectangle's first corner, the last click of a fit; the project's sphere's
    // (the middle of its box) and the whole image keep the one there was.
    int pointX = o().ObjectPointX, pointY = o().ObjectPointY;
    if (way.tool == Tool::Rectangle) pointX = region.x1, pointY = region.y1;
    if (way.tool == Tool::RectangleThenSphere) pointX = 5, pointY = 4;  // the rectangle's first corner
    if (way.tool == Tool::Ellipse) pointX = 13, pointY = 15;  // the last click
    pointX = std::clamp(pointX, 1, 40);
    pointY = std::clamp(pointY, 1, 30);
    if (way.thenPoint) {
        r()->Option1->click();
        region = {pointX, pointY, pointX, pointY, false};
    }
    const bool point = region.x1 == region.x2 && region.y1 == region.y2 && !region.ellipse;

    // A boundary that is the selection is drawn: its box framed with no outline in it would show a
    // region the map does not.
    if (region.ellipse) {
        EXPECT_TRUE(o().EllipseOutlineShown);
        EXPECT_EQ(r()->ellipseShown(), r()->zoom() == 1);
    }

    // The frame and the coordinates box.
    const int z = r()->zoom();
    EXPECT_TRUE(r()->Shape()[0].visible);
    EXPECT_EQ(r()->Shape()[0].rect, sv::drawnRectangleFrame(region.x1, region.y1, region.x2, region.y2, z));
    std::string text = point ? sv::pointText(region.x1, region.y1) : sv::rectangleText(region.x1, region.y1, region.x2, region.y2);
    if (region.ellipse) {
        sv::EllipseFit box;
        box.boxLeft = o().EllipseBoxLeft;
        box.boxTop = o().EllipseBoxTop;
        box.boxWidth = o().EllipseBoxWidth;
        box.boxHeight = o().EllipseBoxHeight;
        text = sv::ellipseBoxText(box);
    }
    EXPECT_EQ(r()->Text1->text().toStdString(), text);

    // The chart of the selection: every pixel of a rectangle or the whole image, those inside the
    // boundary of a sphere, none of a point.
    long long pixels = 0;
    for (int x = region.x1; x <= region.x2; ++x)
        for (int y = region.y1; y <= region.y2; ++y) pixels += !region.ellipse || sv::insideFittedEllipse(o(), x, y);
    EXPECT_EQ(chartedPixels(), point ? 0 : pixels);

    // The pixel windows show the chosen point.
    ASSERT_TRUE(w->openPixelWindows(1, std::nullopt, false));
    ASSERT_TRUE(w->pixelChain().report());
    EXPECT_EQ(w->pixelChain().report()->x, pointX);
    EXPECT_EQ(w->pixelChain().report()->y, pointY);
    w->pixelChain().hideAll();

    // The project keeps a sphere or a rectangle, and refuses an object whose selection is a point
    // or the whole image.
    const QString project = QDir(dir.path()).filePath(QStringLiteral("saved.txp"));
    const sv::Result<void> saved = ProjectCommands::of(*w).saveProject(project);
    const bool shaped = way.tool != Tool::WholeImage && !way.thenPoint;
    EXPECT_EQ(saved.ok(), shaped) << (saved.ok() ? std::string() : saved.error());
    if (saved.ok() && way.tool == Tool::Rectangle) {
        QFile f(project);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(f.readAll());
        for (const QString& line : {QStringLiteral("Начало по X = 5"), QStringLiteral("Начало по Y = 4"),
                                    QStringLiteral("Конец по X = 20"), QStringLiteral("Конец по Y = 12")})
            EXPECT_TRUE(written.contains(line)) << line.toStdString();
    }

    // The value table: the region's cells (the box of a sphere).
    EXPECT_EQ(savedTable(), QSize(region.x2 - region.x1 + 1, region.y2 - region.y1 + 1));

    // A drawing of the map again frames the same.
    w->menuitem_redraw2->trigger();
    EXPECT_EQ(r()->Shape()[0].rect, sv::drawnRectangleFrame(region.x1, region.y1, region.x2, region.y2, r()->zoom()));
    EXPECT_EQ(r()->Text1->text().toStdString(), text);

    // So does the map brought back after its close box, and its table is the same.
    w->subWindowFor(r())->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    ASSERT_EQ(r(), nullptr);
    emit w->menu_window->aboutToShow();
    QAction* entry = nullptr;
    for (QAction* a : w->menu_window->actions())
        if (a->text().endsWith(QStringLiteral(" Объект № 1"))) entry = a;
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    QApplication::processEvents();
    ASSERT_NE(r(), nullptr);
    EXPECT_EQ(r()->Shape()[0].rect, sv::drawnRectangleFrame(region.x1, region.y1, region.x2, region.y2, r()->zoom()));
    EXPECT_EQ(r()->Text1->text().toStdString(), text);
    if (region.ellipse) { EXPECT_TRUE(o().EllipseOutlineShown); }
    EXPECT_EQ(savedTable(), QSize(region.x2 - region.x1 + 1, region.y2 - region.y1 + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SelectionInForceTest,
    ::testing::Values(Way{"project with its frames", Start::AllFrames, Tool::None, false},
                      Way{"project with its frames, then the point tool", Start::AllFrames, Tool::None, true},
                      Way{"project with a synthesised frame", Start::Synthesised, Tool::None, false},
                      Way{"project with a synthesised frame, then the point tool", Start::Synthesised, Tool::None, true},
                      Way{"drawn rectangle", Start::AllFrames, Tool::Rectangle, false},
                      Way{"drawn rectangle, then the point tool", Start::AllFrames, Tool::Rectangle, true},
                      Way{"fitted boundary", Start::AllFrames, Tool::Ellipse, false},
                      Way{"fitted boundary, then the point tool", Start::AllFrames, Tool::Ellipse, true},
                      Way{"whole image", Start::AllFrames, Tool::WholeImage, false},
                      Way{"whole image, then the point tool", Start::AllFrames, Tool::WholeImage, true},
                      Way{"rectangle, then the sphere tool", Start::AllFrames, Tool::RectangleThenSphere, false},
                      Way{"rectangle, then the sphere and the point tools", Start::AllFrames, Tool::RectangleThenSphere, true}),
    [](const ::testing::TestParamInfo<Way>& info) { return "Way" + std::to_string(info.index); });

}  // namespace

namespace {

using CoordinatesBox = SelectionInForceTest;

// «Габариты выделения» names the selection; a text typed into it would name another one that
// nothing applies. It takes no typing: the box, the frame and the table stay the rectangle's.
TEST_F(CoordinatesBox, TypedTextChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(open(Start::AllFrames));
    ASSERT_NO_FATAL_FAILURE(apply(Tool::Rectangle));
    const std::string named = sv::rectangleText(5, 4, 20, 12);
    ASSERT_EQ(r()->Text1->text().toStdString(), named);
    const sv::MapRect frame = r()->Shape()[0].rect;

    EXPECT_TRUE(r()->Text1->isReadOnly());
    r()->Text1->setFocus();
    QTest::keyClick(r()->Text1, Qt::Key_End);
    QTest::keyClick(r()->Text1, Qt::Key_Backspace);
    QTest::keyClicks(r()->Text1, QStringLiteral("1 ; 1 - 5 ; 5"));
    QTest::keyClick(r()->Text1, Qt::Key_Return);
    QApplication::processEvents();

    EXPECT_EQ(r()->Text1->text().toStdString(), named);
    EXPECT_EQ(r()->Shape()[0].rect, frame);
    EXPECT_EQ(o().ObjectCornerX, 20);
    EXPECT_EQ(o().ObjectCornerY, 12);
    EXPECT_EQ(savedTable(), QSize(16, 9));
}

}  // namespace

namespace {

using NetworkWindowShape = SelectionInForceTest;

// The network window's region switch stores the object's shape: a switch to the sphere over a
// rectangle makes the object's fitted boundary its selection, and the map frames, names and draws
// that boundary at once, as the table writes it, not the rectangle it showed before.
TEST_F(NetworkWindowShape, TheSphereSwitchOverARectangleIsFramedAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(open(Start::AllFrames));
    ASSERT_NO_FATAL_FAILURE(apply(Tool::Rectangle));
    ASSERT_EQ(r()->Text1->text().toStdString(), sv::rectangleText(5, 4, 20, 12));
    {
        FormNeuro network(w->session(), w.get());
        network.select(1);
        QApplication::processEvents();
        ASSERT_EQ(o().ObjectSelectionKind, sv::SelectionEllipse);
        const sv::PixelSpan s = sv::fittedEllipseSpan(o());
        ASSERT_GT(s.x1, 1);
        sv::EllipseFit box;
        box.boxLeft = o().EllipseBoxLeft;
        box.boxTop = o().EllipseBoxTop;
        box.boxWidth = o().EllipseBoxWidth;
        box.boxHeight = o().EllipseBoxHeight;
        EXPECT_EQ(r()->Text1->text().toStdString(), sv::ellipseBoxText(box));
        EXPECT_EQ(r()->Shape()[0].rect, sv::drawnRectangleFrame(s.x1, s.y1, s.x2, s.y2, r()->zoom()));
        EXPECT_TRUE(o().EllipseOutlineShown);
        EXPECT_TRUE(r()->Option2->isChecked());
        EXPECT_EQ(savedTable(), QSize(s.x2 - s.x1 + 1, s.y2 - s.y1 + 1));
    }
    // And back to a plane: the rectangle in force again, framed and named.
    {
        FormNeuro network(w->session(), w.get());
        network.select(2);
        QApplication::processEvents();
        EXPECT_EQ(o().ObjectSelectionKind, sv::SelectionRectangle);
        EXPECT_EQ(r()->Text1->text().toStdString(), sv::rectangleText(5, 4, 20, 12));
        EXPECT_EQ(r()->Shape()[0].rect, sv::drawnRectangleFrame(5, 4, 20, 12, r()->zoom()));
        EXPECT_TRUE(r()->Option3->isChecked());
    }
}

}  // namespace

namespace {

using SphereToolWithoutBoundary = SelectionFixture;

// The sphere tool chosen over a drawn rectangle, before any boundary is fitted on the object: no
// region is selected, not the rectangle kept for the rectangle tool; the selection in force is the
// chosen point (the rectangle's first corner), and every reader names and uses it as the point tool
// gives it — the frame, the box, the one-cell table and its question, the command bar without the
// region's commands, no chart, no walk of the gradation analysis — while the transmission's caption
// is the sphere tool's. The project refuses the object (it has no boundary) and names the tool that
// brings the rectangle back. A rim point clicked then is the chosen point, and the rectangle is
// gone: the project names the answered shape, which the next rectangle takes.
TEST_F(SphereToolWithoutBoundary, EveryReaderUsesTheChosenPoint)
{
    for (int slot = 1; slot <= 4; ++slot) open(file("sphere_tool_" + std::to_string(slot) + ".bmp", greyFrame(60 + 30 * slot)));
    waitForComputation();
    ASSERT_TRUE(o().computed());
    ASSERT_NE(r(), nullptr);
    r()->Option3->click();
    press(5, 4);
    r()->Picture11_MouseMove(Qt::LeftButton, at(20, 12).x(), at(20, 12).y());
    release(20, 12);
    sv::testing::closeDialogs(*w);  // the shape question
    ASSERT_EQ(o().ObjectSelectionKind, sv::SelectionRectangle);
    r()->Option2->click();
    ASSERT_TRUE(r()->Option2->isChecked());

    const std::string refusal = "Проект не сохранён: у объекта № 1 эллипс границы шара не построен: отметьте на карте точки его границы";
    const struct {
        const char* what;
        QPoint click;  // a rim point clicked first; (0, 0) none
        int x, y;      // the chosen point
        std::string refusal;
    } stages[] = {
        {"the sphere tool chosen", {}, 5, 4, refusal + " или верните кнопкой «Выделение прямоугольником» выделенную плоскость."},
        {"a rim point clicked", {30, 20}, 30, 20, refusal + " или выделите прямоугольником плоскость."},
    };
    for (const auto& st : stages) {
        SCOPED_TRACE(st.what);
        if (!st.click.isNull()) {
            press(st.click.x(), st.click.y());
            release(st.click.x(), st.click.y());
        }
        ASSERT_EQ(o().ObjectSelectionKind, sv::SelectionEllipse);
        ASSERT_FALSE(o().ObjectSphereFitted);
        EXPECT_EQ(r()->Shape()[0].rect, sv::pointFrame(st.x, st.y, r()->zoom()));
        EXPECT_EQ(r()->Text1->text().toStdString(), sv::pointText(st.x, st.y));
        // The point's command, not the region's.
        EXPECT_TRUE(w->Command5->isHidden());
        EXPECT_TRUE(w->Command6->isHidden());
        EXPECT_FALSE(w->Command3->isHidden());
        const QAction* transmission = w->findChild<QAction*>(QStringLiteral("menu_Analiz_Koeff_Propuskaniya"));
        ASSERT_NE(transmission, nullptr);
        // The transmission is averaged over the image, as for the point, and its caption says so.
        EXPECT_TRUE(transmission->text().endsWith(QStringLiteral("на изображении"))) << transmission->text().toStdString();
        // The table of the point, after the question of a single point; its title is the plain one.
        QString title;
        bool pointAsked = false;
        ExportCommands& e = ExportCommands::of(*w);
        const QString path = QDir(dir.path()).filePath(QStringLiteral("region.csv"));
        e.askFileName = [&](const QString& t, const QString&, const QString&) {
            title = t;
            return path;
        };
        e.askYesNo = [&](const QString& q, const QString&) {
            pointAsked = pointAsked || q.startsWith(QStringLiteral("Выбрана только одна точка"));
            return true;
        };
        QFile::remove(path);
        e.menuitem_SaveTablesAs_Click();
        EXPECT_FALSE(title.contains(QStringLiteral("из выделения"))) << title.toStdString();
        EXPECT_TRUE(pointAsked);
        QFile table(path);
        ASSERT_TRUE(table.open(QIODevice::ReadOnly));
        const QByteArray cells = table.readAll();
        EXPECT_EQ(cells.count(';') + cells.count('\n'), 1);
        // No chart and no walk of the gradation analysis: a point has no pixels to walk.
        EXPECT_EQ(chartedPixels(), 0);
        EXPECT_EQ(sv::walkedSelectionOf(o()).ObjectSelectionKind, sv::SelectionPoint);
        // The project keeps no sphere without its boundary.
        const sv::Result<void> saved = ProjectCommands::of(*w).saveProject(QDir(dir.path()).filePath(QStringLiteral("s.txp")));
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error(), st.refusal);
    }
}

}  // namespace
