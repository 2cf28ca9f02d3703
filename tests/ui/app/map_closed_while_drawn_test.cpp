// A map window the user closes while its map is to be redrawn, or while the renderer runs, is
// deleted from the event loop. The drawing then lands nothing in it and does not bring it back; the
// next drawing works as before.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <utility>
#include <gtest/gtest.h>

#include "tests/ui/app/press_on_another_map.h"
#include "tests/ui/patience.h"
#include "tests/ui/worker_gate.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/core/background_work.h"

namespace {

constexpr int kS1 = 21, kS2 = 20;
const QString kDrawing = QStringLiteral("прорисовка карты");

struct MapClosedWhileDrawn : svtest::PressOnAnotherMap {
    int mode = kS1;
    int drawingsOf2 = 0;

    // The drawings of object 2 are held at their start until `insideDrawing` has run inside the
    // drawing's wait (from the event loop that waits), and the window's deletion has had its turn.
    std::optional<svtest::WorkerGate> gate;
    std::function<void()> insideDrawing;

    void SetUp() override
    {
        PressOnAnotherMap::SetUp();
        BackgroundWork::onStart = [this](BackgroundWork& work) {
            if (work.terms().what != kDrawing) return;
            if (work.terms().object == &w->session().object(2)) ++drawingsOf2;
            // Posted with the main window as context: what a drawing started at the test's very end
            // posts goes with the window, never into the next test.
            QTimer::singleShot(0, w.get(), [this, inside = std::exchange(insideDrawing, nullptr)] {
                if (inside) inside();
                QTimer::singleShot(0, w.get(), [this] {
                    if (gate) gate->release();
                });
            });
        };
    }
    void TearDown() override
    {
        BackgroundWork::onStart = nullptr;
        gate.reset();
        PressOnAnotherMap::TearDown();
    }

    // A display mode changed while object 1 is in front leaves object 2's map out of date.
    void makeMapOfObject2Stale()
    {
        w->mdiArea->setActiveSubWindow(mapSub(1));
        ASSERT_EQ(w->session().CurrentObject, 1);
        mode = mode == kS1 ? kS2 : kS1;
        w->displayModeMenus()->item(mode)->trigger();
        ASSERT_FALSE(w->mapDrawing().showsCurrentLook(2));
    }

    void closeMap2() { mapSub(2)->close(); }
};

// How the window goes: before its drawing starts, or inside the drawing's wait, by the program's
// close or by the close box clicked through the window as the window comes to the front.
TEST_F(MapClosedWhileDrawn, NothingIsDrawnIntoItNorIsItBroughtBack)
{
    struct Way {
        const char* name;
        std::function<void(MapClosedWhileDrawn&)> go;
        int drawings;  // of object 2 started at most
    };
    const Way ways[] = {
        {"closed before its drawing starts",
         [](MapClosedWhileDrawn& t) {
             t.closeMap2();
             t.w->mapDrawing().drawObject(2);
         },
         0},
        {"closed inside its drawing's wait",
         [](MapClosedWhileDrawn& t) {
             t.insideDrawing = [&t] { t.closeMap2(); };
             t.w->mapDrawing().drawObject(2);
         },
         1},
        {"its close box clicked as it comes to the front",
         [](MapClosedWhileDrawn& t) {
             // The press brings object 2 to the front and asks for its map, which starts rendering;
             // the release, before the drawing has had its turn (a quick click: both come in one
             // batch), closes the window.
             const QPoint p = t.at(t.mapSub(2), svtest::closeBoxOf(t.mapSub(2)));
             QTest::mouseMove(t.window(), p);
             const QPointF g = t.window()->mapToGlobal(QPointF(p));
             const int time = QTest::lastMouseTimestamp += 10000;
             qt_handleMouseEvent(t.window(), p, g, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, time);
             qt_handleMouseEvent(t.window(), p, g, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, time + 1);
             QTest::lastMouseTimestamp = time + 2;
         },
         1},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        if (!map(2)) {
            // The last way closed it: object 2 in front again, its map made anew.
            w->setCurrentObject(2);
            w->mapDrawing().drawObject(2);
            QCoreApplication::processEvents();
            ASSERT_NE(map(2), nullptr);
            mapSub(2)->setGeometry(350, 0, 340, 260);
        }
        ASSERT_NE(map(2), nullptr);
        makeMapOfObject2Stale();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
        const QPointer<FormChildResult> closed = map(2);
        drawingsOf2 = 0;
        gate.emplace(kDrawing);
        way.go(*this);
        // Until the drawing has landed, been dropped, or never started.
        EXPECT_TRUE(svtest::eventually([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !w->mapDrawing().underWay(2) && !BackgroundWork::busy(&w->session().object(2));
        }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_FALSE(closed) << "the window did not go";
        EXPECT_EQ(map(2), nullptr) << "the closed window was brought back";
        EXPECT_FALSE(w->mapDrawing().drawnMode(2));
        EXPECT_LE(drawingsOf2, way.drawings);
        EXPECT_FALSE(BackgroundWork::busy(&w->session().object(2)));

        // The next drawing is made: the map of object 1 follows a display mode changed again.
        w->mdiArea->setActiveSubWindow(mapSub(1));
        ASSERT_EQ(w->session().CurrentObject, 1);
        mode = mode == kS1 ? kS2 : kS1;
        w->displayModeMenus()->item(mode)->trigger();
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        EXPECT_TRUE(w->mapDrawing().showsCurrentLook(1)) << "no drawing is made after the window went";
    }
}

}  // namespace
