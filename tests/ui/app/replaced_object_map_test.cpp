// A map window kept for the object that replaces its own (a project opened over the user's objects)
// shows that object alone: whatever the window held of the object before it — the tool pressed,
// the sphere tool's rim markers and their count, the marker square, its map while the new one is
// drawn, the pixel read out last — starts afresh, and the new object's sphere tool takes its four
// rim points from the first click.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "engine/result/selection_in_force.h"
#include "tests/ui/app/missing_frame_project.h"
#include "tests/ui/app/press_on_another_map.h"
#include "tests/ui/app/selection_fixture.h"
#include "tests/ui/patience.h"
#include "tests/ui/worker_gate.h"
#include "ui/app/IndicatorPanel.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/core/images.h"
#include "ui/pixelinfo/PixelChain.h"
#include "ui/result/FormChildResult.h"

using namespace svtest;

namespace {

// What the user left on object 1's map before the project is opened again over it.
enum class Before {
    SphereToolPressed,  // the project's sphere, its tool pressed by the drawing
    BoundaryFitted,     // four rim points clicked and fitted
    TwoRimPoints,       // two rim points clicked, their markers drawn
    RectangleDrawn,     // the rectangle tool, a rectangle drawn
};

class ReplacedObjectMap : public SelectionFixture {
protected:
    QString project;

    // The project of one 40 x 30 sphere, written once and opened each time over the object before.
    void openSphereProject()
    {
        if (project.isEmpty())
            project = writeGreyProject(*this, "sphere", false, [](sv::ReferenceObject& ref) {
                ref.ObjectSelectionKind = sv::SelectionEllipse;
                ref.ObjectEllipseFocusX = 16.5f;
                ref.ObjectEllipseRightFocusX = 24.5f;
                ref.ObjectEllipseFocusY = 15.5f;
                ref.ObjectEllipseRadius = 10.0f;
            });
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
        waitForComputation();
        ASSERT_TRUE(o().computed());
        ASSERT_NE(r(), nullptr);
        ASSERT_EQ(o().ObjectSelectionKind, sv::SelectionEllipse);
    }

    void click(int x, int y)
    {
        press(x, y);
        release(x, y);
    }

    void waitForFit()
    {
        QElapsedTimer t;
        t.start();
        while (r()->ellipseFitRunning() && t.elapsed() < svtest::kPatienceMs) QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(r()->ellipseFitRunning());
    }

    void leave(Before before)
    {
        switch (before) {
        case Before::SphereToolPressed: break;
        case Before::BoundaryFitted:
            for (QPoint p : {QPoint(20, 6), QPoint(29, 15), QPoint(20, 24), QPoint(11, 15)}) click(p.x(), p.y());
            ASSERT_NO_FATAL_FAILURE(waitForFit());
            ASSERT_EQ(o().EllipseClickPoints[0], (std::array<std::int32_t, 2>{11, 15}));
            break;
        case Before::TwoRimPoints:
            click(20, 6);
            click(29, 15);
            ASSERT_TRUE(r()->Shape()[1].visible);
            break;
        case Before::RectangleDrawn:
            r()->Option3->click();
            press(5, 4);
            r()->Picture11_MouseMove(Qt::LeftButton, at(20, 12).x(), at(20, 12).y());
            release(20, 12);
            sv::testing::closeDialogs(*w);
            ASSERT_TRUE(r()->Option3->isChecked());
            break;
        }
        // The marker square running, the pointer's pixel read out, the pixel windows open.
        r()->КоординатыУменьшающегосяКвадрата();
        r()->Picture11_MouseMove({}, at(7, 7).x(), at(7, 7).y());
        ASSERT_EQ(w->indicatorPanel->Label10->text(), QStringLiteral("X:  7"));
        ASSERT_TRUE(w->openPixelWindows(1, std::nullopt, false));
    }
};

// The project opened again over its own object, whatever the user left on the map: the sphere tool
// is pressed for the new object with nothing of the old one's clicks, and three clicks place three
// rim points (no fit, no message) before the fourth fits the boundary through those four alone.
TEST_F(ReplacedObjectMap, TheSphereToolTakesItsRimPointsAfreshForTheNewObject)
{
    const struct {
        const char* what;
        Before before;
    } cases[] = {{"the sphere tool pressed", Before::SphereToolPressed},
                 {"a boundary fitted", Before::BoundaryFitted},
                 {"two rim points clicked", Before::TwoRimPoints},
                 {"a rectangle drawn", Before::RectangleDrawn}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(openSphereProject());
        ASSERT_TRUE(r()->Option2->isChecked());
        FormChildResult* window = r();
        ASSERT_NO_FATAL_FAILURE(leave(c.before));

        ASSERT_NO_FATAL_FAILURE(openSphereProject());
        ASSERT_EQ(r(), window) << "the window is not the one kept: the case shows nothing";
        EXPECT_TRUE(r()->Option2->isChecked());
        EXPECT_EQ(o().ObjectMarkerShapeCount, 0);
        EXPECT_EQ(o().EllipseClickPoints, sv::RimPoints{});
        for (int i = 1; i < 4; ++i) EXPECT_FALSE(r()->Shape()[static_cast<std::size_t>(i)].visible) << i;
        EXPECT_FALSE(r()->Shape1().visible);
        EXPECT_FALSE(r()->Timer1->isActive());
        EXPECT_FALSE(r()->selectionDragging());
        EXPECT_FALSE(w->pixelChain().anyVisible());
        // The pixel read out last before is read out again as the new object's.
        r()->Picture11_MouseMove({}, at(7, 7).x(), at(7, 7).y());
        EXPECT_EQ(w->indicatorPanel->Label10->text(), QStringLiteral("X:  7"));
        const std::string framed = sv::selectionInForce(o()).text;
        EXPECT_EQ(r()->Text1->text().toStdString(), framed);

        const QPoint rim[] = {{20, 8}, {27, 15}, {20, 22}, {13, 15}};
        for (int i = 0; i < 3; ++i) {
            click(rim[i].x(), rim[i].y());
            EXPECT_FALSE(r()->ellipseFitRunning()) << "the fit started at click " << i + 1;
            EXPECT_EQ(o().ObjectMarkerShapeCount, i + 1);
            EXPECT_EQ(r()->Shape()[0].rect, sv::pointFrame(rim[i].x(), rim[i].y(), r()->zoom())) << i;
            const int z = r()->zoom();
            for (int k = 1; k < 4; ++k) {
                const auto& m = r()->Shape()[static_cast<std::size_t>(k)];
                EXPECT_EQ(m.visible, k <= i) << "marker " << k << " at click " << i + 1;
                if (k <= i) { EXPECT_EQ(m.rect, (sv::MapRect{(rim[i - k].x() - 1) * z, (rim[i - k].y() - 1) * z, z, z})); }
            }
        }
        click(rim[3].x(), rim[3].y());
        ASSERT_NO_FATAL_FAILURE(waitForFit());
        EXPECT_TRUE(messages.empty());
        sv::RimPoints clicked{};
        for (int i = 0; i < 4; ++i) clicked[static_cast<std::size_t>(i)] = {rim[3 - i].x(), rim[3 - i].y()};
        EXPECT_EQ(o().EllipseClickPoints, clicked);
        EXPECT_TRUE(o().ObjectSphereFitted);
        EXPECT_NE(r()->Text1->text().toStdString(), framed) << "the boundary of the four clicks is not the selection";
        sv::testing::closeDialogs(*w);
    }
}

// While the new object's map is being drawn, the kept window shows nothing of the map before it.
TEST_F(ReplacedObjectMap, TheMapBeforeIsNotShownWhileTheNewOneIsDrawn)
{
    ASSERT_NO_FATAL_FAILURE(openSphereProject());
    ASSERT_FALSE(r()->mapImage().isNull());
    bool looked = false, oldMapShown = true;
    {
        WorkerGate gate(QStringLiteral("прорисовка карты"));
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (looked || !gate.holdsNow()) return;
            looked = true;
            FormChildResult* window = w->resultWindow(1, false);
            oldMapShown = window && window->isVisible() && !window->mapImage().isNull();
            gate.release();
        });
        watch.start(5);
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
        waitForComputation();
    }
    ASSERT_TRUE(looked) << "the drawing was never held: the case shows nothing";
    EXPECT_FALSE(oldMapShown);
    EXPECT_FALSE(r()->mapImage().isNull());
}

// A drawing of the object before, still rendering when the project replaces the object, lands
// nothing in the window kept for the new one: the window takes one map, the new object's, in the
// view asked for last.
TEST_F(ReplacedObjectMap, ARenderOfTheObjectBeforeLandsNothingInTheKeptWindow)
{
    ASSERT_NO_FATAL_FAILURE(openSphereProject());
    constexpr int kS1 = 21;
    MapLandings landings(*w, 1);
    {
        WorkerGate gate(QStringLiteral("прорисовка карты"));
        w->displayModeMenus()->item(kS1)->trigger();
        ASSERT_TRUE(gate.holds()) << "the drawing was never held: the case shows nothing";
        // The replaced object's renderer is stopped and waited for there, which lets it go.
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
        waitForComputation();
    }
    ASSERT_TRUE(o().computed());
    EXPECT_EQ(landings.count, 1) << "the render of the object before landed too";
    EXPECT_EQ(w->mapDrawing().drawnMode(1), std::optional<int>(kS1));
    const QImage fresh = toQImage(sv::renderMainMap(o(), w->session().options, kS1).raster);
    EXPECT_EQ(r()->mapImage().convertToFormat(QImage::Format_RGB32), fresh.convertToFormat(QImage::Format_RGB32));
}

}  // namespace
