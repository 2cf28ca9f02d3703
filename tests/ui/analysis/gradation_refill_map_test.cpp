// The gradation window's addition refills its own object while another object is in front: the
// refilled object's map is drawn as that object can show it. Object 1 has six frames of 20 x 14
// pixels, object 2 four frames of 12 x 9 with the gradation window open on it. The display mode is
// chosen while object 1 is in front, then object 2 is refilled from its gradation window and
// brought to the front by its map.
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

#include "engine/maps/display_modes.h"
#include "engine/maps/ellipsometry.h"
#include "engine/maps/map_render.h"
#include "tests/ui/app/computed_object.h"
#include "tests/ui/object_frames.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/analysis/FormAnaliz2.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/app/commands/gradation_run.h"
#include "ui/core/images.h"
#include "ui/result/FormChildResult.h"

namespace {

constexpr int kComposite = 0, kS3 = 22, kPsi = 56;
constexpr double kAngleOfObject2 = 0.3;     // set before the steps
constexpr double kAngleAnswered = -0.5;     // the answer to the polarizer-angle question

struct GradationRefillMap : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;
    std::vector<int> questions;  // the object in front at each polarizer-angle question

    void TearDown() override
    {
        if (w) sv::testing::closeDialogs(*w);
        w.reset();
    }

    void open()
    {
        if (w) sv::testing::closeDialogs(*w);
        w.reset();
        questions.clear();
        w = sv::testing::openQuietMainWindow(dir);
        w->resize(1400, 1000);
        w->showPolarAngleDialog = [this](int) {
            questions.push_back(w->session().CurrentObject);
            w->session().current().ObjectPolarizerAngle = kAngleAnswered;
        };
    }

    // The current object from `frames` grey frames of width x height, computed as a frame load
    // starts it (the offer of an addition refused).
    void computeCurrent(int frames, int width, int height)
    {
        sv::ImageObject& o = svtest::putFrames(
            w->session().current(), frames,
            [](int k, int x, int y) {
                const auto v = static_cast<std::uint8_t>(50 + 13 * k + 4 * x + 3 * y + (k % 2) * x * y % 29);
                return std::array<std::uint8_t, 3>{v, v, v};
            },
            width, height);
        o.ObjectZoom = 2;
        ComputationStart::of(*w).НачальныйРасчётПоляризацииИОформление();
        ASSERT_TRUE(svtest::eventually([&] {
            sv::testing::closeDialogs(*w);
            return !ComputationStart::of(*w).running() && o.computed();
        }));
        ASSERT_EQ(o.ObjectFrameCount, frames);
    }

    FormChildResult* result(int n) { return w->resultWindow(n, false); }
    void bringMapToFront(int n)
    {
        w->mdiArea->setActiveSubWindow(w->subWindowFor(result(n)));
        ASSERT_EQ(w->session().CurrentObject, n);
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
    }
    void waitIdle()
    {
        ASSERT_TRUE(svtest::eventually([&] { return !ComputationStart::of(*w).running() && !QApplication::overrideCursor(); }));
        sv::testing::closeDialogs(*w);
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
    }
    QImage screen(int n) { return result(n)->mapImage().convertToFormat(QImage::Format_RGB32); }
    // Object n's map as drawn anew now in `mode`, with its polarizer angle replaced by `angle`.
    QImage fresh(int n, int mode, sv::PolarizerAngle angle)
    {
        sv::ImageObject o = w->session().object(n);
        o.ObjectPolarizerAngle = angle;
        return toQImage(sv::renderMainMap(o, w->session().options, mode).raster).convertToFormat(QImage::Format_RGB32);
    }

    // Object 1 computed, then object 2 with its whole image selected and its gradation window
    // open; object 2 is in front.
    FormAnaliz2* twoObjectsWithGradationWindowOnObject2()
    {
        computeCurrent(6, 20, 14);
        w->setNewObjectEnabled(true);
        w->menuitem_New_Click();
        computeCurrent(4, 12, 9);
        EXPECT_EQ(w->session().CurrentObject, 2);
        QTest::mouseClick(result(2)->Option4, Qt::LeftButton);
        EXPECT_EQ(w->session().object(2).ObjectSelectionKind, sv::SelectionWholeImage);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        waitIdle();
        FormAnaliz2* gradation = gradationWindow(*w);
        EXPECT_TRUE(svtest::eventually([&] { return gradation->isVisible(); }));
        EXPECT_EQ(gradation->windowTitle(), QStringLiteral("График яркости и интенсивности объекта № 2: выделение 1 ; 1  —  12 ; 9"));
        return gradation;
    }
};

TEST_F(GradationRefillMap, TheRefilledObjectBehindIsDrawnAsItCanShowItselfAndAsksForItsAngleInFront)
{
    const struct {
        const char* what;
        int chosen;         // the mode chosen with object 1 in front
        bool angleSet;      // object 2's polarizer angle before the steps
        bool drawnBehind;   // the refill draws object 2's map while object 1 is in front
        int drawnMode;      // ... in this mode
        int modeInFront;    // the session's mode once object 2 is in front
    } rows[] = {
        {"composite map", kComposite, false, true, kComposite, kComposite},
        {"a mode of the compensator frames", kS3, false, true, kComposite, kComposite},
        {"ellipsometric, angle set", kPsi, true, true, kPsi, kPsi},
        {"ellipsometric, angle not set", kPsi, false, false, 0, kPsi},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        open();
        FormAnaliz2* gradation = twoObjectsWithGradationWindowOnObject2();
        ASSERT_NE(gradation, nullptr);
        sv::Session& s = w->session();
        s.object(1).ObjectPolarizerAngle = 0.7853981625;
        s.object(2).ObjectPolarizerAngle = row.angleSet ? kAngleOfObject2 : sv::kPolarizerAngleNotSet;

        // Object 1 in front chooses the mode; object 2 keeps the map it had.
        bringMapToFront(1);
        w->displayModeMenus()->item(row.chosen)->trigger();
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        ASSERT_EQ(s.DisplayMode, row.chosen);
        const QImage before = screen(2);
        ASSERT_FALSE(before.isNull());
        const auto table = s.object(2).table.planes[sv::PlaneDolp - 1];

        // The addition of object 2's gradation window, pressed while object 1 is in front.
        gradation->Combo1->setEditText(QStringLiteral("10"));
        QTest::mouseClick(gradation->Command2, Qt::LeftButton);
        waitIdle();
        ASSERT_EQ(s.CurrentObject, 1);
        ASSERT_NE(s.object(2).table.planes[sv::PlaneDolp - 1], table) << "object 2 is refilled";
        EXPECT_EQ(s.DisplayMode, row.chosen) << "the mode stays the session's";
        EXPECT_TRUE(questions.empty()) << "no question for an object not in front";
        // Neither a map from the unset angle nor a map of the compensator frames of a four-frame object.
        if (row.chosen != kComposite) {
            EXPECT_NE(screen(2), fresh(2, row.chosen, -1.168056495144004));  // the not-set value folded
        }
        EXPECT_NE(MainMapDrawing::of(*w).lastDrawing(2).status, sv::MapStatus::NeedsSixFrames);
        if (row.drawnBehind) {
            EXPECT_EQ(MainMapDrawing::of(*w).drawnMode(2), std::optional<int>(row.drawnMode));
            EXPECT_EQ(screen(2), fresh(2, row.drawnMode, s.object(2).ObjectPolarizerAngle));
        } else {
            EXPECT_FALSE(s.object(2).ObjectPolarizerAngle.isSet());
            EXPECT_EQ(screen(2), before) << "the window keeps its map until it can be drawn";
            EXPECT_FALSE(MainMapDrawing::of(*w).showsCurrentLook(2));
        }

        // Object 2 in front: its angle asked for if it has none, its map the one drawn anew now
        // and the one saved.
        bringMapToFront(2);
        EXPECT_EQ(s.DisplayMode, row.modeInFront);
        EXPECT_EQ(questions, row.angleSet || !sv::isEllipsometryMode(row.chosen) ? std::vector<int>{} : std::vector<int>{2});
        const sv::PolarizerAngle angle =
            row.angleSet ? kAngleOfObject2 : (questions.empty() ? sv::kPolarizerAngleNotSet : kAngleAnswered);
        EXPECT_EQ(s.object(2).ObjectPolarizerAngle.inForce(), angle.inForce());
        EXPECT_TRUE(MainMapDrawing::of(*w).showsCurrentLook(2));
        EXPECT_EQ(MainMapDrawing::of(*w).drawnMode(2), std::optional<int>(row.modeInFront));
        EXPECT_EQ(screen(2), fresh(2, row.modeInFront, angle));
        EXPECT_EQ(svtest::savedMap(*w, dir.path()), screen(2));
    }
}

}  // namespace
