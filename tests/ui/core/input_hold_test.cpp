// A wait that begins while a mouse button is held (a redraw that a click asked for) must not
// swallow that press's release: the pressed widget gets it once the wait is over, where the pointer
// was let go, and leaves its drag. It gets it through its window, as the window system gives it,
// so that the window lets go of its record of the press: the next move goes to the widget under the
// pointer, and so does the next click. A click made during the wait is still dropped whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyleHints>
#include <QCursor>
#include <QCloseEvent>
#include <QTest>
#include <QSpontaneKeyEvent>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/ui/patience.h"
#include "tests/ui/pressed_widget.h"
#include "tests/ui/window_clicks.h"
#include "tests/ui/worker_gate.h"
#include "ui/core/background_work.h"
#include "ui/core/input_hold.h"

namespace {

const QString kHeld = QStringLiteral("ожидание при нажатии");

using Log = std::vector<std::string>;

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

// A widget that writes down the mouse events it gets, moves without a button included.
class Recorder : public QWidget {
public:
    explicit Recorder(QWidget* parent = nullptr) : QWidget(parent) { setMouseTracking(true); }
    Log log;
    std::function<void()> onPress, onDoubleClick;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        log.push_back("press " + at(e));
        if (onPress) onPress();
        log.push_back("press handled");
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        log.push_back("double click " + at(e));
        if (onDoubleClick) onDoubleClick();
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

// A window with two recorders side by side, driven through its QWindow as the window system
// drives it: the window's own routing of the mouse is in play.
struct TwoWidgets {
    QWidget window;
    QPointer<Recorder> pressed = new Recorder(&window);
    Recorder* other = new Recorder(&window);

    TwoWidgets()
    {
        window.resize(240, 100);
        pressed->setGeometry(0, 0, 100, 80);
        other->setGeometry(120, 0, 100, 80);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, svtest::kPatienceMs));
    }
    QWindow* handle() { return window.windowHandle(); }
    // A point of the pressed recorder or of the other one, in the window.
    QPoint onPressed(QPoint p) const { return p; }
    QPoint onOther(QPoint p) const { return p + QPoint(120, 0); }
    void move(QPoint at) { QTest::mouseMove(handle(), at); }
    void press(QPoint at) { QTest::mousePress(handle(), Qt::LeftButton, {}, at); }
    void release(QPoint at) { QTest::mouseRelease(handle(), Qt::LeftButton, {}, at); }
    void click(QPoint at)
    {
        move(at);
        press(at);
        release(at);
    }
};

// After the press, the input goes where the pointer is: no widget holds the mouse, a move without
// a button reaches the widget under the pointer and no other, and so does the next click. A press
// whose release never came leaves Qt's record of the widget it went to until the next press, which
// routes nothing while no button is down.
void expectNextInputWherePointerIs(TwoWidgets& h, bool releaseCame = true)
{
    if (releaseCame) {
        EXPECT_EQ(svtest::pressedWidgetRecord(), nullptr) << "the window still routes the mouse to the pressed widget";
    }
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    const Log before = h.pressed ? h.pressed->log : Log{};
    h.other->log.clear();
    h.move(h.onOther({20, 20}));
    EXPECT_EQ(h.other->log, (Log{"move 20,20"}));
    h.click(h.onOther({30, 25}));
    EXPECT_EQ(h.other->log, (Log{"move 20,20", "move 30,25", "press 30,25 held", "press handled", "release 30,25"}));
    if (h.pressed) {
        EXPECT_EQ(h.pressed->log, before) << "the pressed widget got what was the other's";
    }
    if (!h.pressed || !h.pressed->isVisible()) return;
    // One click later, the widget pressed first is a widget like any other.
    h.move(h.onPressed({30, 30}));
    EXPECT_EQ(h.pressed->log.back(), "move 30,30");
    EXPECT_EQ(h.other->log.size(), 5u);
}

TEST(InputHold, APressWhoseWaitOutlastsItGetsItsReleaseThroughItsWindow)
{
    struct Case {
        const char* name;
        bool waitInPress;    // the press's own handling waits, or it schedules the wait and returns
        QPoint release;      // where the button is let go
        bool releaseDuring;  // during the wait, or after it
        bool waitAgain;      // another wait follows at once, and the release is given back inside it
        Log expected;
    };
    const Log click{"press 10,10 held", "press handled", "move 10,10 held", "release 10,10"};
    // The moves of a quick drag are held with the rest; the widget follows to where the button
    // was let go, then gets the release there.
    const Log drag{"press 10,10 held", "press handled", "move 40,30 held", "release 40,30"};
    const Case cases[] = {
        {"click, waiting in the press", true, {10, 10}, true, false, click},
        {"drag, waiting in the press", true, {40, 30}, true, false, drag},
        // The button is let go after the wait: the widget still follows to where the pointer went
        // meanwhile before it gets the release.
        {"drag let go later", true, {40, 30}, false, false, drag},
        {"click, the wait scheduled by the press", false, {10, 10}, true, false, click},
        {"drag, the wait scheduled by the press", false, {40, 30}, true, false, drag},
        // What is given back is neither kept nor dropped by a wait going on then.
        {"click given back during the next wait", false, {10, 10}, true, true, click},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoWidgets h;
        svtest::WorkerGate gate(kHeld);
        const auto wait = [&] {
            waitHeld(gate, [&] {
                h.move(h.onPressed(c.release));
                if (!c.releaseDuring) return;
                h.release(h.onPressed(c.release));
                // A click made meanwhile, once the button is up again, acts on nothing, now or later.
                h.press(h.onOther({5, 5}));
                h.release(h.onOther({5, 5}));
            });
            if (c.waitAgain) {
                WorkSpec terms;
                terms.what = kHeld;
                EXPECT_TRUE(BackgroundWork::run(terms, [](sv::Progress&) {}));
            }
        };
        h.pressed->onPress = [&] {
            if (c.waitInPress) wait();
            else QTimer::singleShot(0, &h.window, wait);
        };
        h.move(h.onPressed({10, 10}));
        h.pressed->log.clear();
        h.press(h.onPressed({10, 10}));
        QCoreApplication::processEvents();
        if (!c.releaseDuring) h.release(h.onPressed(c.release));
        EXPECT_EQ(h.pressed->log, c.expected);
        EXPECT_TRUE(h.other->log.empty()) << h.other->log.front();
        h.pressed->onPress = nullptr;
        expectNextInputWherePointerIs(h);
    }
}

// The pressed widget is hidden, goes, or is covered by a dialog while the wait runs: it gets
// nothing of the press's end, and the window lets go of the press all the same.
TEST(InputHold, APressedWidgetHiddenGoneOrUnderADialogMeanwhileGetsNothingAndTheWindowLetsGo)
{
    enum class Meanwhile { Hidden, Gone, UnderADialog };
    const std::pair<const char*, Meanwhile> cases[] = {
        {"hidden", Meanwhile::Hidden}, {"gone", Meanwhile::Gone}, {"under a dialog", Meanwhile::UnderADialog}};
    for (const auto& c : cases) {
        // Named copies: a lambda below captures them, which older compilers refuse for bindings.
        const auto& name = c.first;
        const auto meanwhile = c.second;
        SCOPED_TRACE(name);
        TwoWidgets h;
        svtest::WorkerGate gate(kHeld);
        QPointer<QDialog> dialog;
        const QPoint at = h.onPressed({10, 10});
        h.pressed->onPress = [&] {
            QTimer::singleShot(0, &h.window, [&] {
                waitHeld(gate, [&] {
                    switch (meanwhile) {
                    case Meanwhile::Hidden: h.pressed->hide(); break;
                    case Meanwhile::Gone: delete h.pressed.data(); break;
                    case Meanwhile::UnderADialog:
                        dialog = new QDialog(&h.window);
                        dialog->setModal(true);
                        dialog->show();
                        break;
                    }
                    h.release(at);
                });
            });
        };
        h.move(at);
        h.pressed->log.clear();
        h.press(at);
        QCoreApplication::processEvents();
        if (h.pressed) {
            EXPECT_EQ(h.pressed->log, (Log{"press 10,10 held", "press handled"}));
        }
        EXPECT_EQ(svtest::pressedWidgetRecord(), nullptr);
        delete dialog.data();
        if (h.pressed) h.pressed->onPress = nullptr;
        expectNextInputWherePointerIs(h);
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar, svtest::kPatienceMs));
    svtest::WorkerGate gate(kHeld);
    QWindow* handle = bar.windowHandle();
    const QPoint downArrow(10, 195);
    bool waited = false;
    QObject::connect(&bar, &QAbstractSlider::actionTriggered, &bar, [&] {
        if (waited) return;
        waited = true;
        waitHeld(gate, [&] { QTest::mouseRelease(handle, Qt::LeftButton, {}, downArrow); });
    });
    QTest::mousePress(handle, Qt::LeftButton, {}, downArrow);
    ASSERT_TRUE(waited) << "the press did not reach the arrow";
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.repeatAction(), QAbstractSlider::SliderNoAction) << "the arrow goes on repeating";
    EXPECT_FALSE(bar.isSliderDown());
    EXPECT_EQ(svtest::pressedWidgetRecord(), nullptr);
}


// A window whose taking of the focus waits, as a map of an object not in front once did: the press
// that gave it the focus brought its object to the front and redrew the map first.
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
// bar still follows the pointer to where it is let go, and leaves its drag; then the pointer's
// moves reach the widget under them.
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
        window.resize(120, 240);
        auto* bar = new ScrollBar(Qt::Vertical, &window);
        // As long a page as the range: the thumb fills the upper half of the track.
        bar->setRange(0, 1000);
        bar->setPageStep(1000);
        bar->setGeometry(20, 10, 20, 220);
        // The focus is elsewhere in the window when the bar is pressed.
        auto* elsewhere = new QWidget(&window);
        elsewhere->setFocusPolicy(Qt::StrongFocus);
        elsewhere->setGeometry(0, 0, 10, 10);
        auto* beside = new Recorder(&window);
        beside->setGeometry(60, 10, 50, 220);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, svtest::kPatienceMs));
        elsewhere->setFocus();
        svtest::WorkerGate gate(kHeld);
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
        EXPECT_EQ(svtest::pressedWidgetRecord(), nullptr);
        QTest::mouseMove(handle, beside->mapTo(&window, QPoint(20, 20)));
        EXPECT_EQ(beside->log, (Log{"move 20,20"}));
    }
}

}  // namespace

namespace {

// A press, its drag and the second press of a double click, given through the window with the
// timestamps the window system gives: the second press comes within the double-click time.
struct Hand {
    QWindow* window;
    int pressedAt = 0;
    void at(QEvent::Type type, QPoint p, Qt::MouseButtons buttons, Qt::MouseButton button, int t)
    {
        qt_handleMouseEvent(window, p, window->mapToGlobal(QPointF(p)), buttons, button, type, {}, t);
        QTest::lastMouseTimestamp = t + 1;
    }
    // A first press: well after anything before it.
    void press(QPoint p)
    {
        pressedAt = QTest::lastMouseTimestamp + 10000;
        at(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, pressedAt);
    }
    void move(QPoint p) { at(QEvent::MouseMove, p, Qt::LeftButton, Qt::NoButton, QTest::lastMouseTimestamp + 1); }
    // A move the window system sends with no button down.
    void moveWithNoButton(QPoint p) { at(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton, QTest::lastMouseTimestamp + 1); }
    void release(QPoint p) { at(QEvent::MouseButtonRelease, p, Qt::NoButton, Qt::LeftButton, QTest::lastMouseTimestamp + 1); }
    // The second press of a double click, within the double-click time of the first.
    void secondPress(QPoint p) { at(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, pressedAt + 20); }
    // The second press and release of a double click.
    void secondClick(QPoint p)
    {
        secondPress(p);
        at(QEvent::MouseButtonRelease, p, Qt::NoButton, Qt::LeftButton, pressedAt + 30);
    }
};

}  // namespace

// Work asked for while a button is held waits until the press, its drag and its release have
// reached the pressed widget whole, not merely until the press returned: the drag of a scroll
// bar's thumb or an arrow's repeat goes on while the button is down, and the second click of a
// double click is not lost to the work.
TEST(InputHold, WorkAskedForWhileAButtonIsHeldRunsOnceTheReleaseHasReachedItsWidget)
{
    enum class Then { LetGo, Drag, DoubleClick };
    const std::pair<const char*, Then> cases[] = {
        {"click", Then::LetGo}, {"drag", Then::Drag}, {"double click", Then::DoubleClick}};
    for (const auto& c : cases) {
        // Named copies: a lambda below captures them, which older compilers refuse for bindings.
        const auto& name = c.first;
        const auto then = c.second;
        SCOPED_TRACE(name);
        TwoWidgets h;
        Hand hand{h.handle()};
        bool asked = false;
        h.pressed->onPress = [&] {
            if (asked) return;
            asked = true;
            InputHold::afterClick(&h.window, [&] { h.pressed->log.push_back("work"); });
        };
        h.move(h.onPressed({10, 10}));
        h.pressed->log.clear();
        hand.press(h.onPressed({10, 10}));
        QCoreApplication::processEvents();
        ASSERT_TRUE(asked);
        if (then == Then::Drag) {
            hand.move(h.onPressed({40, 30}));
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(h.pressed->log.back(), then == Then::Drag ? "move 40,30 held" : "press handled")
            << "the work ran while the button was held";
        const QPoint letGo = h.onPressed(then == Then::Drag ? QPoint(40, 30) : QPoint(10, 10));
        hand.release(letGo);
        if (then == Then::DoubleClick) hand.secondClick(letGo);
        ASSERT_TRUE(svtest::eventually([&] { return h.pressed->log.back() == "work"; })) << "the work did not run";
        const Log tail = then == Then::Drag ? Log{"move 40,30 held", "release 40,30", "work"} : Log{"release 10,10", "work"};
        ASSERT_GE(h.pressed->log.size(), tail.size() + 2);
        EXPECT_EQ(Log(h.pressed->log.end() - static_cast<std::ptrdiff_t>(tail.size()), h.pressed->log.end()), tail);
        // Both clicks of a double click reached the widget before the work.
        EXPECT_EQ(std::count(h.pressed->log.begin(), h.pressed->log.end(), "release 10,10"),
                  then == Then::DoubleClick ? 2 : then == Then::Drag ? 0 : 1);
        h.pressed->onPress = nullptr;
        expectNextInputWherePointerIs(h);
    }
}

// The release may come inside another wait: the work runs after that wait, never while the button
// is down. A press whose window a dialog it opened took is over at once: its release will reach no
// widget, and the work runs with the button still down. Work does not run once its context went.
TEST(InputHold, WorkWaitingForTheButtonsRunsWhateverBecameOfTheRelease)
{
    enum class Meanwhile { ADialogTakesTheRelease, AWaitHoldsTheRelease, TheContextGoes };
    const std::pair<const char*, Meanwhile> cases[] = {{"a dialog the press opened", Meanwhile::ADialogTakesTheRelease},
                                                       {"a wait holding the release", Meanwhile::AWaitHoldsTheRelease},
                                                       {"the context gone", Meanwhile::TheContextGoes}};
    for (const auto& c : cases) {
        // Named copies: a lambda below captures them, which older compilers refuse for bindings.
        const auto& name = c.first;
        const auto meanwhile = c.second;
        SCOPED_TRACE(name);
        TwoWidgets h;
        svtest::WorkerGate gate(kHeld);
        auto* context = new QObject(&h.window);
        QPointer<QDialog> dialog;
        bool ran = false, heldWhenRun = false;
        const QPoint at = h.onPressed({10, 10});
        h.pressed->onPress = [&] {
            InputHold::afterClick(context, [&] {
                ran = true;
                heldWhenRun = InputHold::buttonHeld() || QGuiApplication::mouseButtons() != Qt::NoButton;
                h.pressed->log.push_back("work");
            });
            if (meanwhile == Meanwhile::ADialogTakesTheRelease) {
                dialog = new QDialog(&h.window);
                dialog->setModal(true);
                dialog->show();
            }
        };
        h.move(at);
        h.pressed->log.clear();
        h.press(at);
        QCoreApplication::processEvents();
        if (meanwhile != Meanwhile::ADialogTakesTheRelease) {
            EXPECT_FALSE(ran) << "the work ran while the button was held";
        }
        switch (meanwhile) {
        case Meanwhile::ADialogTakesTheRelease:
            EXPECT_TRUE(svtest::eventually([&] { return ran; })) << "the work waits for a release no widget will get";
            // The window under the dialog takes no mouse: the release reaches none of its widgets.
            h.release(at);
            EXPECT_EQ(h.pressed->log, (Log{"press 10,10 held", "press handled", "work"}));
            delete dialog.data();
            break;
        case Meanwhile::AWaitHoldsTheRelease:
            waitHeld(gate, [&] { h.release(at); });
            EXPECT_FALSE(ran) << "the work ran before the release reached its widget";
            EXPECT_TRUE(svtest::eventually([&] { return ran; }));
            EXPECT_EQ(h.pressed->log, (Log{"press 10,10 held", "press handled", "move 10,10 held", "release 10,10", "work"}));
            break;
        case Meanwhile::TheContextGoes:
            delete context;
            h.release(at);
            QCoreApplication::processEvents();
            EXPECT_EQ(h.pressed->log, (Log{"press 10,10 held", "press handled", "release 10,10"}));
            break;
        }
        EXPECT_EQ(ran, meanwhile != Meanwhile::TheContextGoes);
        EXPECT_EQ(heldWhenRun, meanwhile == Meanwhile::ADialogTakesTheRelease);
        h.pressed->onPress = nullptr;
        expectNextInputWherePointerIs(h);
    }
}

// A computation holds the user's input while a drag begun before it goes on. The drag's release
// passes through the window as it comes, so that the window routes the mouse by the pointer again
// at once: the moves that a computation lets through go to the widget under the pointer, not to the
// widget pressed. That widget ends its drag once the hold is over. A command's wait drops the moves
// all the same.
TEST(InputHold, ThePressedWidgetsRecordIsLetGoAsTheReleaseComesDuringAHold)
{
    for (const InputHold::Reach reach : {InputHold::Acting, InputHold::Everything}) {
        SCOPED_TRACE(reach == InputHold::Acting ? "a computation" : "a command's wait");
        TwoWidgets h;
        const QPoint at = h.onPressed({10, 10});
        h.move(at);
        h.pressed->log.clear();
        h.press(at);
        auto hold = std::make_unique<InputHold>(reach);
        h.move(h.onPressed({30, 20}));
        h.release(h.onPressed({30, 20}));
        EXPECT_EQ(svtest::pressedWidgetRecord(), nullptr) << "the window still routes the mouse to the pressed widget";
        h.move(h.onOther({25, 15}));
        EXPECT_EQ(h.other->log, reach == InputHold::Acting ? Log{"move 25,15"} : Log{});
        const Log duringDrag = reach == InputHold::Acting ? Log{"press 10,10 held", "press handled", "move 30,20 held"}
                                                          : Log{"press 10,10 held", "press handled"};
        EXPECT_EQ(h.pressed->log, duringDrag) << "the pressed widget got the release or a move during the hold";
        hold.reset();
        QCoreApplication::processEvents();
        Log ended = duringDrag;
        ended.insert(ended.end(), {"move 30,20 held", "release 30,20"});
        EXPECT_EQ(h.pressed->log, ended);
        expectNextInputWherePointerIs(h);
    }
}

namespace {

// A window of its own with one recorder, apart from `h`'s window: an open dialog, a question.
struct OwnWindow {
    QWidget window;
    QPointer<Recorder> recorder = new Recorder(&window);
    explicit OwnWindow(QPoint at)
    {
        window.setGeometry(QRect(at, QSize(100, 80)));
        recorder->setGeometry(0, 0, 100, 80);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, svtest::kPatienceMs));
    }
};

}  // namespace

// A click series aimed at a window that its first click closed or hid: a question whose button
// was clicked, or a window the window system closed from its close box (that click never comes to
// the program, which sees the window closed with the pointer on its frame). Every later press of
// the series goes nowhere, however many come and however late the program handles them: each is
// judged by its own time stamp against the press before it, the close box's click by the window
// system's time of the close. A press beyond the double-click time or distance of the one before
// it begins a series of its own, and acts.
TEST(InputHold, EveryLaterPressOfASeriesWhoseFirstClickClosedItsWindowGoesNowhere)
{
    enum class Start { ClickHidesItsWindow, CloseBox, CloseBoxAfterARest };
    struct Press {
        bool afterTheTime;  // beyond the double-click time of the press before it (or the close)
        bool farAway;       // on the other widget, beyond the double-click distance
        bool handledLate;   // the program busy for longer than the double-click time before it handles it
        bool acts;
    };
    struct Case {
        const char* name;
        Start start;
        std::vector<Press> presses;
    };
    const Press nowhere{false, false, false, false}, handledLate{false, false, true, false};
    const Press later{true, false, false, true}, farAway{false, true, false, true};
    const Case cases[] = {
        {"a double click on what hides its window", Start::ClickHidesItsWindow, {nowhere}},
        {"a triple click", Start::ClickHidesItsWindow, {nowhere, nowhere}},
        {"four clicks", Start::ClickHidesItsWindow, {nowhere, nowhere, nowhere}},
        {"a triple click handled late", Start::ClickHidesItsWindow, {handledLate, handledLate}},
        {"a click after the double-click time", Start::ClickHidesItsWindow, {nowhere, later}},
        {"a click far away", Start::ClickHidesItsWindow, {nowhere, farAway}},
        {"a double click on the close box", Start::CloseBox, {nowhere}},
        {"a triple click on the close box", Start::CloseBox, {nowhere, nowhere}},
        {"a double click on the close box handled late", Start::CloseBox, {handledLate}},
        {"a double click on the close box the pointer rested on", Start::CloseBoxAfterARest, {nowhere}},
        {"a click after the close box's double-click time", Start::CloseBox, {later}},
        {"a click far from the close box", Start::CloseBox, {farAway}},
    };
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoWidgets h;
        const QPoint at = h.onPressed({30, 30});
        auto question = std::make_unique<OwnWindow>(h.window.mapToGlobal(at) - QPoint(10, 10));
        const QPoint onQuestion = question->window.mapFromGlobal(h.window.mapToGlobal(at));
        QWidget* const questionWindow = &question->window;
        h.move(at);
        Hand hand{h.handle()};
        std::optional<svtest::PointerPutBack> pointer;
        // The time stamp of the series' press before the next one, and where the series goes on.
        int previous = 0;
        QPoint there = at;
        if (c.start == Start::ClickHidesItsWindow) {
            question->recorder->onPress = [questionWindow] { questionWindow->hide(); };
            Hand onOther{question->window.windowHandle()};
            onOther.press(onQuestion);
            onOther.release(onQuestion);
            ASSERT_TRUE(question->window.isHidden());
            previous = onOther.pressedAt;
        } else {
            // The pointer on the window's frame, where the window system draws its close box; the last
            // pointer event the program saw was a move over the window, and gives the window system's
            // time. The close comes at once, or after the pointer rested on the close box.
            const QPoint closeBox = question->window.windowHandle()->geometry().topLeft() - QPoint(1, 1);
            ASSERT_TRUE(question->window.windowHandle()->frameGeometry().contains(closeBox)) << "no frame to close it by";
            pointer.emplace();
            QCursor::setPos(closeBox);
            QCoreApplication::processEvents();
            QElapsedTimer sinceMove;
            sinceMove.start();
            const int moved = QTest::lastMouseTimestamp + 10000;
            Hand{question->window.windowHandle()}.at(QEvent::MouseMove, onQuestion, Qt::NoButton, Qt::NoButton, moved);
            const int rest = c.start == Start::CloseBoxAfterARest ? interval + 100 : 0;
            if (rest > 0) QTest::qWait(rest);
            QCloseEvent close;
            QSpontaneKeyEvent::setSpontaneous(&close);
            qApp->notify(question->window.windowHandle(), &close);  // as the window system delivers it
            ASSERT_TRUE(question->window.isHidden()) << "the window system's close did not close it";
            // The close came after the move by the rest at least, and by the time gone at most: the
            // next press's time is counted from the one for a press in time, from the other for a late one.
            previous = moved + (c.presses.front().afterTheTime ? static_cast<int>(sinceMove.elapsed()) : rest);
            there = h.window.mapFromGlobal(closeBox);
        }
        h.pressed->log.clear();
        h.other->log.clear();
        Log pressedExpected, otherExpected;
        for (const Press& p : c.presses) {
            const QPoint where = p.farAway ? h.onOther({30, 30}) : there;
            const int t = previous + (p.afterTheTime ? interval + 50 : 60);
            if (p.handledLate) QTest::qWait(interval + 100);
            hand.at(QEvent::MouseButtonPress, where, Qt::LeftButton, Qt::LeftButton, t);
            hand.at(QEvent::MouseButtonRelease, where, Qt::NoButton, Qt::LeftButton, t + 5);
            QCoreApplication::processEvents();
            previous = t;
            if (!p.acts) continue;
            const QPoint local = p.farAway ? where - h.onOther({}) : where;
            const std::string xy = std::to_string(local.x()) + "," + std::to_string(local.y());
            Log& expected = p.farAway ? otherExpected : pressedExpected;
            expected.insert(expected.end(), {"press " + xy + " held", "press handled", "release " + xy});
        }
        // The pointer's coming back from the other window is a move of its own, with no button.
        const auto withoutHover = [](Log log) {
            std::erase_if(log, [](const std::string& e) { return e.starts_with("move ") && !e.ends_with(" held"); });
            return log;
        };
        EXPECT_EQ(withoutHover(h.pressed->log), pressedExpected);
        EXPECT_EQ(withoutHover(h.other->log), otherExpected);
        expectNextInputWherePointerIs(h);
    }
}

// A press whose release the program will never see holds back no work asked for during it or
// after it: the work runs with no further input, though the application's record of the buttons
// still has the button down. The press's widget hid or went, its window closed on the second press
// of a double click (an open dialog choosing its file), a dialog took its window, or a later move
// came without the button.
TEST(InputHold, WorkWaitsForNoPressWhoseReleaseNeverComes)
{
    enum class Then { WidgetHidden, WidgetGone, WindowClosedOnADoubleClick, ADialogOverItsWindow, AMoveWithNoButton };
    const std::pair<const char*, Then> cases[] = {{"the pressed widget hidden", Then::WidgetHidden},
                                                  {"the pressed widget gone", Then::WidgetGone},
                                                  {"its window closed on a double click", Then::WindowClosedOnADoubleClick},
                                                  {"a dialog over its window", Then::ADialogOverItsWindow},
                                                  {"a later move with no button", Then::AMoveWithNoButton}};
    for (const auto& c : cases) {
        // Named copies: a lambda below captures them, which older compilers refuse for bindings.
        const auto& name = c.first;
        const auto then = c.second;
        SCOPED_TRACE(name);
        TwoWidgets h;
        auto dialogLike = std::make_unique<OwnWindow>(h.window.geometry().bottomLeft() + QPoint(0, 40));
        const bool ownWindow = then == Then::WindowClosedOnADoubleClick;
        QPointer<Recorder> target = ownWindow ? dialogLike->recorder : h.pressed;
        Hand hand{ownWindow ? dialogLike->window.windowHandle() : h.handle()};
        const QPoint at(10, 10);
        QPointer<QDialog> dialog;
        bool ran = false;
        Qt::MouseButtons recordWhenRun;
        const auto askForWork = [&] {
            InputHold::afterClick(&h.window, [&] {
                ran = true;
                recordWhenRun = QGuiApplication::mouseButtons();
            });
        };
        target->onPress = [&] {
            if (ownWindow) return;
            askForWork();
            switch (then) {
            case Then::WidgetHidden: target->hide(); break;
            case Then::WidgetGone: target->deleteLater(); break;
            case Then::ADialogOverItsWindow:
                dialog = new QDialog(&h.window);
                dialog->setModal(true);
                dialog->show();
                break;
            default: break;
            }
        };
        target->onDoubleClick = [&] {
            dialogLike->window.hide();
            askForWork();
        };
        hand.press(at);
        if (ownWindow) {
            hand.release(at);
            hand.secondPress(at);
            ASSERT_TRUE(dialogLike->window.isHidden()) << "the double click did not close its window";
            // The dialog goes as its command goes on.
            dialogLike.reset();
        }
        if (then == Then::AMoveWithNoButton) {
            Hand over{h.handle()};
            over.moveWithNoButton(h.onOther({40, 40}));
        }
        EXPECT_TRUE(svtest::eventually([&] { return ran; })) << "the work waits for a release that never comes";
        // (The move's case gives the pressed widget its release, and Qt's record follows.)
        if (then != Then::AMoveWithNoButton) {
            EXPECT_EQ(recordWhenRun, Qt::LeftButton) << "not the case of a release the program never saw";
        }
        EXPECT_FALSE(InputHold::buttonHeld());
        delete dialog.data();
        if (target) target->onPress = nullptr;
        expectNextInputWherePointerIs(h, false);
    }
}

// Work asked for during a click waits until no second press of a double click can come: the
// double-click time passes after the last release with no new press. The event loop turns between
// the clicks as it does for the user's hand; a hand slower than a double click is tried again.
TEST(InputHold, WorkAskedForDuringAClickWaitsTillNoSecondPressCanCome)
{
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    ASSERT_GE(interval, 100) << "not a double-click time a hand keeps";
    for (const bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick ? "a double click" : "a single click");
        bool done = false;
        // A busy machine may be slower than a double click for a few tries: tried again until one is
        // in time.
        QElapsedTimer trying;
        trying.start();
        while (!done && trying.elapsed() < svtest::kPatienceMs) {
            TwoWidgets h;
            Hand hand{h.handle()};
            bool asked = false;
            QElapsedTimer sinceRelease;
            qint64 waited = -1;  // from the last release to the work
            h.pressed->onPress = [&] {
                if (asked) return;
                asked = true;
                InputHold::afterClick(&h.window, [&] {
                    waited = sinceRelease.elapsed();
                    h.pressed->log.push_back("work");
                });
            };
            const QPoint at = h.onPressed({10, 10});
            h.move(at);
            h.pressed->log.clear();
            hand.press(at);
            hand.release(at);
            sinceRelease.start();
            QCoreApplication::processEvents();
            if (doubleClick) {
                if (sinceRelease.elapsed() >= interval / 2) continue;  // no double click in time
                hand.secondClick(at);
                sinceRelease.start();
            }
            ASSERT_TRUE(svtest::eventually([&] { return waited >= 0; })) << "the work did not run";
            const Log click{"press 10,10 held", "press handled", "release 10,10"};
            Log expected = click;
            if (doubleClick) expected.insert(expected.end(), {"double click 10,10 held", "release 10,10"});
            expected.push_back("work");
            EXPECT_EQ(h.pressed->log, expected);
            EXPECT_GE(waited, interval) << "the work ran before the double-click time was over";
            h.pressed->onPress = nullptr;
            expectNextInputWherePointerIs(h);
            done = true;
        }
        EXPECT_TRUE(done) << "no attempt made a double click in time";
    }
}

// Qt makes a double click of two presses close in time and place, whichever window each went to. A
// double click is one act of the window its first press went to: when that window closed or hid
// at its first click (a question whose «Да» it clicked), its second press goes nowhere, with its
// drag and its release. When the first press went to a window still shown, or was dropped by a
// wait, the second press is a plain press of the window it comes to; so is a press later than the
// double-click time or farther than its distance.
TEST(InputHold, TheSecondPressOfADoubleClickGoesNowhereWhenItsFirstClosedItsWindow)
{
    enum class First { SameWindow, AnotherWindowHidden, AnotherWindowGone, AnotherWindowStaying, DroppedByAWait };
    enum class Second { InTime, AfterTheTime, FarAway };
    struct Case {
        const char* name;
        First first;
        Second second;
        bool pressedGetsIt;  // the widget under the first click gets the second press as a press
    };
    const Case cases[] = {
        {"both presses in one window", First::SameWindow, Second::InTime, true},
        {"the first click hid another window", First::AnotherWindowHidden, Second::InTime, false},
        {"the first click closed another window for good", First::AnotherWindowGone, Second::InTime, false},
        {"the first press went to another window still shown", First::AnotherWindowStaying, Second::InTime, true},
        {"the first press dropped by a wait", First::DroppedByAWait, Second::InTime, true},
        {"a press after the double-click time", First::AnotherWindowHidden, Second::AfterTheTime, true},
        {"a press far from the first", First::AnotherWindowHidden, Second::FarAway, false},
    };
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoWidgets h;
        const QPoint at = h.onPressed({30, 30});
        // The other window lies over the pressed widget, the point pressed on both.
        auto question = std::make_unique<OwnWindow>(h.window.mapToGlobal(at) - QPoint(10, 10));
        const QPoint onQuestion = question->window.mapFromGlobal(h.window.mapToGlobal(at));
        ASSERT_EQ(onQuestion, QPoint(10, 10));
        QWidget* const questionWindow = &question->window;
        switch (c.first) {
        case First::AnotherWindowHidden: question->recorder->onPress = [questionWindow] { questionWindow->hide(); }; break;
        case First::AnotherWindowStaying:
            // It gives way, as a window dragged off by its press would.
            question->recorder->onPress = [questionWindow] { questionWindow->move(questionWindow->pos() + QPoint(0, 300)); };
            break;
        default: break;
        }
        if (c.first == First::SameWindow || c.first == First::DroppedByAWait) question->window.hide();
        h.move(at);
        h.pressed->log.clear();
        h.other->log.clear();
        Hand hand{h.handle()};
        if (c.first == First::SameWindow) {
            hand.press(at);
            hand.release(at);
        } else if (c.first == First::DroppedByAWait) {
            svtest::WorkerGate gate(kHeld);
            waitHeld(gate, [&] {
                hand.press(at);
                hand.release(at);
            });
            ASSERT_TRUE(h.pressed->log.empty()) << "the wait let the first press through";
        } else {
            Hand onOther{question->window.windowHandle()};
            onOther.press(onQuestion);
            onOther.release(onQuestion);
            hand.pressedAt = onOther.pressedAt;
            if (c.first == First::AnotherWindowGone) question.reset();
            ASSERT_TRUE(!question || question->window.isHidden() || c.first == First::AnotherWindowStaying);
        }
        const Log questionBefore = question ? question->recorder->log : Log{};
        // The second press, a drag with it and its release.
        const QPoint second = c.second == Second::FarAway ? at + QPoint(100, 0) : at;
        const int t = hand.pressedAt + (c.second == Second::AfterTheTime ? interval + 100 : 20);
        hand.at(QEvent::MouseButtonPress, second, Qt::LeftButton, Qt::LeftButton, t);
        hand.at(QEvent::MouseMove, second + QPoint(4, 2), Qt::LeftButton, Qt::NoButton, t + 5);
        hand.at(QEvent::MouseButtonRelease, second + QPoint(4, 2), Qt::NoButton, Qt::LeftButton, t + 10);
        QCoreApplication::processEvents();

        const Log firstClick{"press 30,30 held", "press handled", "release 30,30"};
        const Log secondAsPress{"press 30,30 held", "press handled", "move 34,32 held", "release 34,32"};
        Log expected;
        if (c.first == First::SameWindow) {
            expected = firstClick;
            expected.insert(expected.end(), {"double click 30,30 held", "move 34,32 held", "release 34,32"});
        } else if (c.pressedGetsIt) {
            expected = secondAsPress;
        }
        // The pointer's coming back from the other window is a move of its own, with no button.
        const auto withoutHover = [](Log log) {
            std::erase_if(log, [](const std::string& e) { return e.starts_with("move ") && !e.ends_with(" held"); });
            return log;
        };
        EXPECT_EQ(withoutHover(h.pressed->log), expected);
        const Log otherExpected = c.second == Second::FarAway
                                      ? Log{"press 10,30 held", "press handled", "move 14,32 held", "release 14,32"}
                                      : Log{};
        EXPECT_EQ(withoutHover(h.other->log), otherExpected);
        if (question) {
            EXPECT_EQ(question->recorder->log, questionBefore) << "the question got more than its own click";
        }
        expectNextInputWherePointerIs(h);
    }
}
