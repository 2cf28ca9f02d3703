// A map is drawn beside the user: while its renderer runs (held here at a chosen moment), every
// click, drag, double click and key goes where the pointer and the focus are and acts at once; the
// latest view asked for is the one that lands; a render whose window goes, or whose object a
// command recomputes, lands nothing out of date.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "engine/maps/display_modes.h"
#include "engine/maps/map_render.h"
#include "tests/ui/app/press_on_another_map.h"
#include "tests/ui/patience.h"
#include "tests/ui/window_clicks.h"
#include "tests/ui/worker_gate.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/core/background_work.h"
#include "ui/core/images.h"
#include "ui/result/FormSelection.h"

namespace {

constexpr int kComposite = 0, kIntensity = 1, kS2 = 20, kS1 = 21, kDegree = 11;
const QString kDrawing = QStringLiteral("прорисовка карты");

struct InputDuringARedraw : svtest::PressOnAnotherMap {
    QStringList refusals;
    std::vector<const void*> rendersStarted;

    void SetUp() override
    {
        PressOnAnotherMap::SetUp();
        BackgroundWork::tell = [this](QWidget*, const QString& text) { refusals << text; };
        BackgroundWork::onStart = [this](BackgroundWork& work) {
            if (work.terms().what == kDrawing) rendersStarted.push_back(work.terms().object);
        };
    }
    void TearDown() override
    {
        BackgroundWork::onStart = nullptr;
        BackgroundWork::tell = nullptr;
        PressOnAnotherMap::TearDown();
    }

    int rendersOf(int n) const { return static_cast<int>(std::count(rendersStarted.begin(), rendersStarted.end(), &w->session().object(n))); }

    // Object 2's map left out of date: the display mode changed with object 1 in front.
    void makeMap2Stale(int mode)
    {
        w->mdiArea->setActiveSubWindow(mapSub(1));
        ASSERT_EQ(w->session().CurrentObject, 1);
        w->displayModeMenus()->item(mode)->trigger();
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        ASSERT_FALSE(w->mapDrawing().showsCurrentLook(2));
    }

    // Object n's map as drawn anew now, from its table and the current view.
    QImage fresh(int n) const
    {
        const sv::Session& s = w->session();
        const sv::ImageObject& o = s.object(n);
        sv::DisplayOptions options = s.options;
        options.GridOnMaps = w->Check1->isChecked();
        return toQImage(sv::renderMainMap(o, options, sv::displayModeForObject(s.DisplayMode, o.ObjectFrameCount)).raster)
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage shown(int n) const { return map(n)->mapImage().convertToFormat(QImage::Format_RGB32); }

    // The texts of the scale panel of map n.
    std::vector<std::string> scaleTexts(int n) const
    {
        std::vector<std::string> texts;
        for (const char* name : {"Label1", "Label2", "Label3", "LabelMin", "LabelMed", "LabelMax"})
            if (auto* l = map(n)->findChild<QLabel*>(QLatin1String(name))) texts.push_back(l->text().toStdString());
        return texts;
    }
};

TEST_F(InputDuringARedraw, AClickADragADoubleClickAndKeysActWhileAMapRenders)
{
    ASSERT_NO_FATAL_FAILURE(makeMap2Stale(kS1));
    // A box of another of the program's windows, to type into.
    QLineEdit box;
    box.setGeometry(700, 500, 90, 24);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box, svtest::kPatienceMs));
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));

    svtest::WorkerGate gate(kDrawing);
    const svtest::MapLandings landings(*w, 2);
    // A click on map 2's title brings object 2 forward, which asks for its map: the renderer is
    // held from here on.
    QTest::mouseClick(window(), Qt::LeftButton, {}, at(mapSub(2), titleBar(mapSub(2))));
    ASSERT_EQ(w->session().CurrentObject, 2);
    ASSERT_TRUE(gate.holds()) << "no map is being drawn: the case shows nothing";

    // A click on the map with the point tool chooses its pixel at once.
    QTest::mouseClick(map(2)->Option1, Qt::LeftButton);
    QTest::mouseMove(window(), atPixel(2, {5, 4}));
    QTest::mouseClick(window(), Qt::LeftButton, {}, atPixel(2, {5, 4}));
    EXPECT_EQ(map(2)->Text1->text(), QStringLiteral("5 ; 4"));

    // A drag with the rectangle tool draws its rectangle and asks for its shape.
    QTest::mouseClick(map(2)->Option3, Qt::LeftButton);
    QTest::mousePress(window(), Qt::LeftButton, {}, atPixel(2, {3, 2}));
    QTest::mouseMove(window(), atPixel(2, {6, 4}));
    QTest::mouseMove(window(), atPixel(2, {9, 7}));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, atPixel(2, {9, 7}));
    EXPECT_EQ(map(2)->Text1->text(), QStringLiteral("3 ; 2  —  9 ; 7"));
    FormSelection* question = FormSelection::askedAbout(w.get(), 2);
    ASSERT_NE(question, nullptr) << "the rectangle asked for no shape";
    EXPECT_TRUE(question->isVisible());
    question->hide();

    // A double click on the other map is one press there: object 1 in front, its pixel chosen,
    // the window not maximised.
    QApplication::setActiveWindow(w.get());
    svtest::leftDoubleClickAt(window(), atPixel(1, {6, 5}));
    EXPECT_EQ(w->session().CurrentObject, 1);
    EXPECT_EQ(map(1)->Text1->text(), QStringLiteral("6 ; 5"));
    EXPECT_FALSE(mapSub(1)->isMaximized());

    // Keys reach the box that has the keyboard.
    QApplication::setActiveWindow(&box);
    box.setFocus();
    QTest::keyClicks(&box, QStringLiteral("72"));
    EXPECT_EQ(box.text(), QStringLiteral("72"));

    EXPECT_TRUE(gate.holdsNow()) << "the renderer ended before the input: the case shows nothing";
    EXPECT_EQ(landings.count, 0);
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(QStringLiteral(" | ")).toStdString();

    // Let go, the map lands in its window: the view asked for, the rectangle drawn meanwhile framed.
    gate.release();
    ASSERT_TRUE(sv::testing::mapsDrawn(*w));
    EXPECT_EQ(landings.count, 1);
    EXPECT_EQ(landings.duringPress, 0);
    EXPECT_TRUE(w->mapDrawing().showsCurrentLook(2));
    EXPECT_EQ(shown(2), fresh(2));
    EXPECT_EQ(map(2)->Text1->text(), QStringLiteral("3 ; 2  —  9 ; 7"));
}

// The display mode, the zoom and the grid changed one after the other, in one go, with the event
// loop turning between, or with the first renderer held: the map and its scales end as a drawing of
// the last view alone shows them, and renders asked for in one go make one.
TEST_F(InputDuringARedraw, TheViewChangedFiveTimesQuicklyEndsOnTheLastView)
{
    enum class Pace { OneGo, LoopBetween, FirstHeld };
    for (const Pace pace : {Pace::OneGo, Pace::LoopBetween, Pace::FirstHeld}) {
        SCOPED_TRACE(static_cast<int>(pace));
        w->mdiArea->setActiveSubWindow(mapSub(1));
        w->displayModeMenus()->item(kComposite)->trigger();
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        const int zoomBefore = w->Combo1->currentIndex();
        const int zoomAfter = zoomBefore == 2 ? 3 : 2;
        rendersStarted.clear();
        std::optional<svtest::WorkerGate> gate;
        if (pace == Pace::FirstHeld) gate.emplace(kDrawing);
        bool first = true;
        const auto turn = [&] {
            if (pace == Pace::OneGo) return;
            QCoreApplication::processEvents();
            // The first renderer is held until the next view stops it (its wait lets it go).
            if (gate && std::exchange(first, false)) { ASSERT_TRUE(gate->holds()); }
        };
        w->displayModeMenus()->item(kS1)->trigger();
        turn();
        w->Combo1->setCurrentIndex(zoomAfter);
        emit w->Combo1->activated(zoomAfter);
        turn();
        w->displayModeMenus()->item(kIntensity)->trigger();
        turn();
        w->Check1->click();
        turn();
        w->displayModeMenus()->item(kDegree)->trigger();
        if (gate) gate->release();
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        if (pace == Pace::OneGo) {
            EXPECT_EQ(rendersOf(1), 1) << "the drawings asked for in one go were not made as one";
        }

        const sv::ImageObject& o = w->session().object(1);
        EXPECT_EQ(w->mapDrawing().drawnMode(1), std::optional<int>(kDegree));
        EXPECT_TRUE(w->mapDrawing().showsCurrentLook(1));
        EXPECT_EQ(w->mapDrawing().lastDrawing(1).zoom, o.ObjectZoom);
        EXPECT_EQ(map(1)->zoom(), o.ObjectZoom);
        EXPECT_EQ(shown(1), fresh(1));
        // The scales of a drawing of the last view made alone.
        const std::vector<std::string> scales = scaleTexts(1);
        w->menuitem_redraw->trigger();
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        EXPECT_EQ(scaleTexts(1), scales);
        EXPECT_TRUE(refusals.isEmpty()) << refusals.join(QStringLiteral(" | ")).toStdString();

        w->Check1->click();
        w->Combo1->setCurrentIndex(zoomBefore);
        emit w->Combo1->activated(zoomBefore);
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
    }
}

// The renderer held while the map's window is closed by its close box, or while the object is
// recomputed by a refill: the closed window takes nothing and is not brought back; the refill is
// neither refused nor kept waiting, and the map drawn after it shows the new table.
TEST_F(InputDuringARedraw, ARenderWhoseWindowGoesOrWhoseObjectIsRecomputedLandsNothingOutOfDate)
{
    {
        SCOPED_TRACE("the window closed");
        ASSERT_NO_FATAL_FAILURE(makeMap2Stale(kS2));
        const QImage map1 = shown(1);
        svtest::WorkerGate gate(kDrawing);
        const svtest::MapLandings landings(*w, 2);
        w->mapDrawing().drawObject(2);
        ASSERT_TRUE(gate.holds());
        QTest::mouseClick(window(), Qt::LeftButton, {}, at(mapSub(2), svtest::closeBoxOf(mapSub(2))));
        ASSERT_TRUE(svtest::eventually([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return map(2) == nullptr;
        })) << "the window did not close while its map rendered";
        gate.release();
        ASSERT_TRUE(svtest::eventually([&] { return !BackgroundWork::busy(&w->session().object(2)); }));
        QCoreApplication::processEvents();
        EXPECT_FALSE(w->mapDrawing().underWay(2));
        EXPECT_EQ(landings.count, 0);
        EXPECT_EQ(map(2), nullptr) << "the closed window was brought back";
        EXPECT_EQ(shown(1), map1) << "another map took the render";
        // Object 2 in front again, its map comes back and is drawn.
        w->setCurrentObject(2);
        w->mapDrawing().drawObject(2);
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        ASSERT_NE(map(2), nullptr);
        EXPECT_EQ(shown(2), fresh(2));
    }
    {
        SCOPED_TRACE("the object refilled");
        ASSERT_NO_FATAL_FAILURE(makeMap2Stale(kS1));
        sv::ImageObject& o = w->session().object(2);
        const std::uint64_t table = o.TableStamp;
        svtest::WorkerGate gate(kDrawing);
        const svtest::MapLandings landings(*w, 2);
        w->mapDrawing().drawObject(2);
        ASSERT_TRUE(gate.holds());
        // A new addition, written while the renderer is held before it reads anything, and the
        // refill a gradation command asks for.
        o.ObjectBrightnessAddition = 7.0f;
        ComputationStart& cs = ComputationStart::of(*w);
        cs.ОбновлениеЯркости(2);
        ASSERT_TRUE(svtest::eventually([&] { return !cs.running() && !w->mapDrawing().underWay(2); }));
        EXPECT_TRUE(refusals.isEmpty()) << refusals.join(QStringLiteral(" | ")).toStdString();
        EXPECT_GT(o.TableStamp, table) << "the refill did not run";
        EXPECT_EQ(landings.count, 1) << "not one map, of the refilled table";
        EXPECT_TRUE(w->mapDrawing().showsCurrentLook(2));
        EXPECT_EQ(shown(2), fresh(2));
    }
}

}  // namespace
