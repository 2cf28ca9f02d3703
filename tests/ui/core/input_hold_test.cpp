// A wait that a press itself starts (a click on a map whose redraw the click asks for) must not
// swallow that press's release: the widget gets it once the wait is over, after the press's own
// handling, where the pointer was let go, and leaves its drag. A click made during the wait is
// still dropped whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "tests/ui/worker_gate.h"
#include "ui/core/background_work.h"

namespace {

const QString kHeld = QStringLiteral("ожидание при нажатии");

// Runs work held at the gate; while it runs, `meanwhile` acts as the user does, then the work is
// let go.
void waitHeld(svtest::WorkerGate& gate, const std::function<void()>& meanwhile)
{
    QTimer::singleShot(0, qApp, [&gate, meanwhile] {
        meanwhile();
        gate.release();
    });
    WorkSpec terms;
    terms.what = kHeld;
    EXPECT_TRUE(BackgroundWork::run(terms, [](sv::Progress&) {}));
}

// A widget that writes down the mouse events it gets; its press handling waits for held work.
class Recorder : public QWidget {
public:
    std::vector<std::string> log;
    std::function<void()> onPress;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        log.push_back("press " + at(e));
        if (onPress) onPress();
        log.push_back("press handled");
    }
    void mouseMoveEvent(QMouseEvent* e) override { log.push_back("move " + at(e)); }
    void mouseReleaseEvent(QMouseEvent* e) override { log.push_back("release " + at(e)); }

private:
    static std::string at(const QMouseEvent* e)
    {
        const QPoint p = e->position().toPoint();
        return std::to_string(p.x()) + "," + std::to_string(p.y()) + (e->buttons() & Qt::LeftButton ? " held" : "");
    }
};

TEST(InputHold, APressWhoseHandlingWaitsGetsItsReleaseAfterTheWait)
{
    struct Case {
        const char* name;
        QPoint release;     // where the button is let go
        bool releaseDuring;  // during the wait, or after it
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"click", {10, 10}, true, {"press 10,10 held", "press handled", "move 10,10 held", "release 10,10"}},
        // The moves of a quick drag are held with the rest; the widget follows to where the button
        // was let go, then gets the release there.
        {"drag", {40, 30}, true, {"press 10,10 held", "press handled", "move 40,30 held", "release 40,30"}},
        // The button is let go after the wait: the widget still follows to where the pointer went
        // meanwhile before it gets the release.
        {"drag let go later", {40, 30}, false, {"press 10,10 held", "press handled", "move 40,30 held", "release 40,30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder pressed, other;
        pressed.setMouseTracking(false);
        pressed.resize(100, 80);
        other.resize(100, 80);
        pressed.show();
        other.show();
        svtest::WorkerGate gate(kHeld);
        pressed.onPress = [&] {
            waitHeld(gate, [&] {
                QTest::mouseMove(&pressed, c.release);
                if (c.releaseDuring) QTest::mouseRelease(&pressed, Qt::LeftButton, {}, c.release);
                // A click made meanwhile, once the button is up again, acts on nothing, now or later.
                if (c.releaseDuring) {
                    QTest::mousePress(&other, Qt::LeftButton, {}, QPoint(5, 5));
                    QTest::mouseRelease(&other, Qt::LeftButton, {}, QPoint(5, 5));
                }
            });
        };
        QTest::mousePress(&pressed, Qt::LeftButton, {}, QPoint(10, 10));
        QCoreApplication::processEvents();
        if (!c.releaseDuring) QTest::mouseRelease(&pressed, Qt::LeftButton, {}, c.release);
        EXPECT_EQ(pressed.log, c.expected);
        EXPECT_TRUE(other.log.empty()) << other.log.front();
    }
}

// A scroll bar that tells which action its pressed arrow repeats.
struct ScrollBar : QScrollBar {
    using QScrollBar::QScrollBar;
    using QAbstractSlider::repeatAction;
};

TEST(InputHold, AScrollBarArrowPressedBeforeAWaitStopsRepeatingWhenReleasedDuringIt)
{
    ScrollBar bar(Qt::Vertical);
    bar.setRange(0, 1000);
    bar.resize(20, 200);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    svtest::WorkerGate gate(kHeld);
    const QPoint downArrow(10, 195);
    bool waited = false;
    QObject::connect(&bar, &QAbstractSlider::actionTriggered, &bar, [&] {
        if (waited) return;
        waited = true;
        waitHeld(gate, [&] { QTest::mouseRelease(&bar, Qt::LeftButton, {}, downArrow); });
    });
    QTest::mousePress(&bar, Qt::LeftButton, {}, downArrow);
    ASSERT_TRUE(waited) << "the press did not reach the arrow";
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.repeatAction(), QAbstractSlider::SliderNoAction) << "the arrow goes on repeating";
    EXPECT_FALSE(bar.isSliderDown());
}


// A window whose taking of the focus waits, as a map of an object not in front does: the press
// that gives it the focus brings its object to the front and redraws the map first.
class FocusWaiter : public QWidget {
public:
    std::function<void()> onFocus;

protected:
    void focusInEvent(QFocusEvent*) override
    {
        if (onFocus) onFocus();
    }
};

// That redraw lays the window's bars out afresh, hiding a pressed bar for a moment before the press
// reaches it: the window system's layer then routes the drag's moves and release to no widget. The
// bar still follows the pointer to where it is let go, and leaves its drag.
TEST(InputHold, AThumbPressedAsItsWindowIsLaidOutAfreshFollowsTheDragAndLetsGo)
{
    struct Case {
        const char* name;
        bool releaseDuring;
    };
    for (const Case c : {Case{"let go during the wait", true}, Case{"let go after the wait", false}}) {
        SCOPED_TRACE(c.name);
        FocusWaiter window;
        window.setFocusPolicy(Qt::ClickFocus);
        window.resize(60, 240);
        auto* bar = new ScrollBar(Qt::Vertical, &window);
        // As long a page as the range: the thumb fills the upper half of the track.
        bar->setRange(0, 1000);
        bar->setPageStep(1000);
        bar->setGeometry(20, 10, 20, 220);
        // The focus is elsewhere in the window when the bar is pressed.
        auto* elsewhere = new QWidget(&window);
        elsewhere->setFocusPolicy(Qt::StrongFocus);
        elsewhere->setGeometry(0, 0, 10, 10);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        elsewhere->setFocus();
        svtest::WorkerGate gate(kHeld);
        // Through the window, as the window system gives them: the window's own routing is in play.
        QWindow* handle = window.windowHandle();
        const QPoint grab = bar->mapTo(&window, QPoint(10, 60));
        const QPoint letGo = bar->mapTo(&window, QPoint(10, 160));
        bool waited = false;
        window.onFocus = [&] {
            if (waited) return;
            waited = true;
            waitHeld(gate, [&] {
                bar->hide();
                bar->show();
                if (c.releaseDuring) {
                    QTest::mouseMove(handle, letGo);
                    QTest::mouseRelease(handle, Qt::LeftButton, {}, letGo);
                }
            });
        };
        QTest::mousePress(handle, Qt::LeftButton, {}, grab);
        ASSERT_TRUE(waited) << "the press did not give the window the focus";
        ASSERT_TRUE(bar->isSliderDown() || c.releaseDuring) << "the press did not reach the thumb";
        QCoreApplication::processEvents();
        if (!c.releaseDuring) {
            QTest::mouseMove(handle, letGo);
            QTest::mouseRelease(handle, Qt::LeftButton, {}, letGo);
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(bar->isSliderDown()) << "the bar still believes its thumb is held";
        EXPECT_GT(bar->value(), 0) << "the thumb did not follow the drag";
    }
}

}  // namespace
