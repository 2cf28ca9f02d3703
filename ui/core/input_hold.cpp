#include "ui/core/input_hold.h"

#include "ui/core/click_series.h"
#include "ui/core/modal_gate.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

int g_holds = 0;  // holds alive, nested ones included
// Above 0 while a kept event is given back through its window: no hold keeps or drops it, nor the
// event the window's dispatch makes of it for the pressed widget.
int g_replaying = 0;
// The widget an event given back through its window is meant for, and whether the window's
// dispatch handed it that event.
QWidget* g_replayTarget = nullptr;
bool g_replayReached = false;
// The buttons whose release, of a press that began before a hold, is being passed through its
// window: the window lets go of its record of the press, and the copy it routes to a widget is
// kept there by the hold.
Qt::MouseButtons g_passing;
// Releases kept by a hold that are still to be given back from the event loop.
int g_givingBack = 0;

// Whether the widget a press went to can still be given that press's events: it is on screen, and
// not under a dialog opened meanwhile. Otherwise the press is over with what the window system's
// layer did: Qt let go of its record of the press as the widget was hidden or went, or as its
// window was blocked by the dialog, and the widget gets nothing.
bool reachable(const QWidget* widget)
{
    if (!widget || !widget->isVisible() || !widget->window()->windowHandle()) return false;
    QWidget* modal = QApplication::activeModalWidget();
    return !modal || widget->window() == modal || modal->isAncestorOf(widget);
}

// Whether a release of `button` that a hold kept is still to be given to its widget.
bool releaseKept(Qt::MouseButton button);
void giveThroughWindow(QWidget* widget, QEvent::Type type, const QPointF& global, Qt::MouseButton button,
                       Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// The mouse buttons held down in the program's windows, and the widget each press went to. Watched
// from the start of the program, and from the window system's event on (a press gives the focus,
// and so may bring another object to the front and ask for a redraw, before its widget gets it), so
// that work asked for while a press is being delivered waits for it, and a hold that begins while
// the button is still down knows that press.
//
// A press is held only while it is still going on. Its release may never reach the program: a
// double click whose second press closed a dialog leaves its release to a window that is gone, and
// the application's record of the buttons keeps that button down. The press is over once the
// widget it went to went, hid or came under a dialog (Qt let go of its record of the press then),
// once a later pointer event comes without its button, or once the application's record has the
// button up.
//
// The watch also keeps a click series one act of what its first press acted on. Qt makes a double
// click of two presses close in time and place, wherever each went: the second press of a double
// click whose first click closed a dialog, or closed, minimised or maximised a map's window by the
// buttons of its title, reaches what lies beneath as a double click, and the third press of a
// triple click as a press. The series was aimed at what its click changed, and each later press of
// it goes nowhere: neither a press nor a double click of the widget beneath, nor its drag or its
// release (ClickSeries tells which press goes so). A series whose first press a wait dropped, or
// went to a window still shown, goes on where it comes: its press there is the plain press it is.
class PressWatch : public QObject {
public:
    static PressWatch& instance()
    {
        static QPointer<PressWatch> watch;
        if (!watch) {
            watch = new PressWatch;
            watch->setParent(qApp);
            qApp->installEventFilter(watch);
        }
        return *watch;
    }
    Qt::MouseButtons held() const { return held_; }
    // The buttons of presses still going on.
    Qt::MouseButtons stillHeld()
    {
        forgetPressesOver();
        return held_;
    }
    // The widget the press of `button` went to, if it is still there.
    QWidget* pressedWidget(Qt::MouseButton button) const
    {
        const auto it = presses_.find(button);
        return it == presses_.end() ? nullptr : it->second.widget.data();
    }
    void over(Qt::MouseButton button)
    {
        held_ &= ~Qt::MouseButtons(button);
        presses_.erase(button);
        queueCheck();
    }
    // A press that a hold dropped at its window: no double click of this window has its first
    // press delivered. It still belongs to its click series.
    void pressDropped(QWindow* window, const QMouseEvent& press)
    {
        pressOfALostSeries(window, press);
        series_.takenByNone();
        lastPressWindow_ = nullptr;
        lastPressDropped_ = true;
    }
    // `wholeClick`: also the release delivered, no hold left and the double-click time over;
    // otherwise only no press going on.
    void whenClickOver(QObject* context, std::function<void()> go, bool wholeClick = true)
    {
        waiters_.push_back({context, context != nullptr, wholeClick, std::move(go)});
        queueCheck();
        // A press that ends with no event of ours (its widget hidden, a dialog over its window) is
        // looked at now and then while work waits.
        if (!poll_) {
            poll_ = new QTimer(this);
            poll_->setInterval(100);
            connect(poll_, &QTimer::timeout, this, [this] { queueCheck(); });
            quiet_ = new QTimer(this);
            quiet_->setSingleShot(true);
            connect(quiet_, &QTimer::timeout, this, [this] { queueCheck(); });
        }
        poll_->start();
    }
    // Looks, from the event loop, whether work waiting for the click to be over can run now.
    void queueCheck()
    {
        if (waiters_.empty() || checkQueued_) return;
        checkQueued_ = true;
        QMetaObject::invokeMethod(this, [this] {
            checkQueued_ = false;
            settle();
        }, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        series_.watchWindowSystem();
        // A window closed by the window system's close box: the click that closed it never came
        // to the program, and began a click series aimed at that window.
        if (e->type() == QEvent::Close && e->spontaneous() && watched->isWindowType()) {
            // Only with the pointer on the window's frame, where the window system draws the close
            // box: a window closed otherwise (by a key, or going with its widget) leaves no press.
            auto* window = static_cast<QWindow*>(watched);
            const QPoint pointer = QCursor::pos();
            if (window->isVisible() && window->frameGeometry().contains(pointer) && !window->geometry().contains(pointer))
                series_.closedFromFrame(*window, pointer);
            return false;
        }
        if (watched->isWindowType() && e->spontaneous() && isPointerEvent(e->type()))
            series_.sawPointerEvent(*static_cast<QMouseEvent*>(e));
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick &&
            e->type() != QEvent::MouseButtonRelease && e->type() != QEvent::MouseMove)
            return false;
        if (!watched->isWidgetType() && !watched->isWindowType()) return false;
        auto* me = static_cast<QMouseEvent*>(e);
        if (watched->isWindowType() && !g_replaying) {
            auto* window = static_cast<QWindow*>(watched);
            if (oneActOfItsWindow(window, *me)) return true;
            if (e->type() == QEvent::MouseButtonPress) {
                lastPressWindow_ = window;
                lastPressDropped_ = false;
                // A new press of the button: what an earlier one left of it is gone.
                held_ |= me->button();
                presses_[me->button()] = Press{nullptr, window, false};
            }
            if (e->type() == QEvent::MouseButtonRelease) sinceRelease_.start();
            if (e->spontaneous()) endPressesWithout(*me);
        }
        queueCheck();
        // A release a hold passes through its window: the hold keeps the pressed widget's copy.
        if (e->type() == QEvent::MouseButtonRelease && (g_passing & me->button())) return false;
        if (g_replaying && watched == g_replayTarget) g_replayReached = true;
        if (e->type() == QEvent::MouseMove) {
            if (g_replaying) return false;  // routed by its own giving back
            if (me->buttons() & held_) {
                if (watched->isWidgetType()) unrouted_.pending = false;
                else noteUnrouted(*me);
            }
            return false;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            if (watched->isWidgetType()) {
                unrouted_.pending = false;
                over(me->button());
            } else if (!pressedWidget(me->button())) {
                over(me->button());
            } else if (!g_replaying) {
                noteUnrouted(*me);
            }
            return false;
        }
        held_ |= me->button();
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            if (!g_replaying) series_.takenBy(*widget);
            // A press its widget ignores goes on to the parents: the first receiver keeps it.
            Press& press = presses_[me->button()];
            QWidget* first = press.widget;
            if (!first || !widget->isAncestorOf(first)) press.widget = widget;
            press.widgetKnown = true;
            if (!press.window) press.window = widget->window()->windowHandle();
        }
        return false;
    }

private:
    struct Press {
        QPointer<QWidget> widget;  // the widget the press went to
        QPointer<QWindow> window;  // the window it came to
        bool widgetKnown = false;  // a widget got it (the window's dispatch may not have reached one yet)
    };

    static bool isPointerEvent(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove: return true;
        default: return false;
        }
    }

    // A press of a click series whose earlier click closed or hid its window goes nowhere, with its
    // double click, the moves of its button and its release. The second press of a double click
    // whose first press went to another window still shown (or was dropped by a wait) is given to
    // this window as a plain press, and the double click Qt sends after it is dropped. True when
    // the event was taken so.
    bool oneActOfItsWindow(QWindow* window, const QMouseEvent& me)
    {
        if (lostButton_ != Qt::NoButton && goesNowhere(me)) return true;
        if (me.type() == QEvent::MouseButtonDblClick && window == plainPressOf_) {
            plainPressOf_ = nullptr;
            return true;
        }
        if (me.type() != QEvent::MouseButtonPress || givingPlainPress_) return false;
        if (pressOfALostSeries(window, me)) {
            lostButton_ = me.button();
            return true;
        }
        if (!(me.flags() & Qt::MouseEventCreatedDoubleClick) || lastPressWindow_ == window) return false;
        plainPressOf_ = window;
        QMouseEvent plain(QEvent::MouseButtonPress, me.position(), me.scenePosition(), me.globalPosition(), me.button(),
                          me.buttons(), me.modifiers(), me.pointingDevice());
        plain.setTimestamp(me.timestamp());
        givingPlainPress_ = true;
        QCoreApplication::sendEvent(window, &plain);
        givingPlainPress_ = false;
        return true;
    }

    // Adds a press come to `window` to its click series; whether an earlier click of the series
    // changed what it pressed away from under the pointer: the click on a close box of the window
    // system's it follows, or the series' last press was not dropped by a wait and what it acted
    // on is gone for this one (the subwindow whose title took it, closed or changed in state; else
    // its window: another one, not shown now).
    bool pressOfALostSeries(QWindow* window, const QMouseEvent& press)
    {
        const auto lastPressGone = [&] {
            if (lastPressDropped_) return false;
            if (const std::optional<bool> gone = series_.takerGone(*window, press)) return *gone;
            return lastPressWindow_ != window && (!lastPressWindow_ || !lastPressWindow_->isVisible());
        };
        const bool lost = series_.continuesClose(press) ||
                          (series_.continuesPress(press) && (series_.lost() || lastPressGone()));
        series_.add(press, lost);
        return lost;
    }

    // Whether a window's event belongs to the press that went nowhere: its double click, a move
    // with its button down, its release. The press is over at its release, or once an event comes
    // without its button (its release taken by a wait, or lost on the way); a new press begins
    // afresh.
    bool goesNowhere(const QMouseEvent& me)
    {
        const Qt::MouseButton lost = lostButton_;
        switch (me.type()) {
        case QEvent::MouseButtonDblClick:
            if (me.button() == lost) return true;
            break;
        case QEvent::MouseButtonRelease:
            if (me.button() == lost) {
                lostButton_ = Qt::NoButton;
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (me.buttons() & lost) return true;
            break;
        default: break;
        }
        if (me.type() == QEvent::MouseButtonPress || !(me.buttons() & lost)) lostButton_ = Qt::NoButton;
        return false;
    }

    // A pointer event from the window system tells which buttons are down now: a press whose
    // button it does not carry is over, its release lost on the way. When Qt never saw that
    // release either, a pressed widget still there gets it through its window, where the pointer
    // is, before the event: it leaves its drag, and the window routes the event by the pointer
    // again.
    void endPressesWithout(const QMouseEvent& me)
    {
        const Qt::MouseButtons lost = held_ & ~me.buttons() & ~Qt::MouseButtons(me.button());
        for (const Qt::MouseButton button : buttonsOf(lost)) {
            if (releaseOnItsWay(button)) continue;
            const QPointer<QWidget> widget = pressedWidget(button);
            const bool neverSeen = QGuiApplication::mouseButtons() & button;
            over(button);
            if (neverSeen && reachable(widget))
                giveThroughWindow(widget, QEvent::MouseButtonRelease, me.globalPosition(), button, me.buttons(), me.modifiers());
        }
    }

    // Presses that are not going on any more, whose release the program has not seen and will
    // not: their widget or window went, hid or came under a dialog, or the application's record
    // has their button up.
    void forgetPressesOver()
    {
        const Qt::MouseButtons down = QGuiApplication::mouseButtons();
        for (const Qt::MouseButton button : buttonsOf(held_)) {
            if (releaseOnItsWay(button)) continue;
            const auto it = presses_.find(button);
            const Press press = it == presses_.end() ? Press{} : it->second;
            const bool gone = press.widgetKnown ? !reachable(press.widget)
                                                : !press.window || !press.window->isVisible();
            if (gone || !(down & button)) {
                held_ &= ~Qt::MouseButtons(button);
                presses_.erase(button);
            }
        }
    }

    // A release of the button is still to reach its widget: kept by a hold, being given back, or
    // come to the window and to be routed from the event loop.
    bool releaseOnItsWay(Qt::MouseButton button) const
    {
        return g_givingBack > 0 || releaseKept(button) || g_passing & button ||
               (unrouted_.queued && unrouted_.type == QEvent::MouseButtonRelease && unrouted_.button == button);
    }

    static std::vector<Qt::MouseButton> buttonsOf(Qt::MouseButtons buttons)
    {
        std::vector<Qt::MouseButton> each;
        for (unsigned bit = 0; bit < 32; ++bit)
            if (buttons & (1u << bit)) each.push_back(static_cast<Qt::MouseButton>(1u << bit));
        return each;
    }

    // A held button's moves and its release reach the window, and the window system's layer hands
    // them to the widget that got the press; when that widget was hidden meanwhile (the redraw a
    // press on a map's scroll bar starts lays the bars out afresh), they reach no widget at all and
    // the widget stays in its drag. What reached the window and no widget by the time the event
    // loop comes back is given to the window again, routed to the pressed widget.
    struct Unrouted {
        bool pending = false;
        bool queued = false;
        QEvent::Type type = QEvent::None;
        QPointF global;
        Qt::MouseButton button = Qt::NoButton;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
    };
    void noteUnrouted(const QMouseEvent& me)
    {
        unrouted_.pending = true;
        unrouted_.type = me.type();
        unrouted_.global = me.globalPosition();
        unrouted_.button = me.button();
        unrouted_.buttons = me.buttons();
        unrouted_.modifiers = me.modifiers();
        if (unrouted_.queued) return;
        unrouted_.queued = true;
        QMetaObject::invokeMethod(this, [this] { routeUnrouted(); }, Qt::QueuedConnection);
    }
    void routeUnrouted();
    void settle();

    struct Waiter {
        QPointer<QObject> context;
        bool bound = false;
        bool wholeClick = true;
        std::function<void()> go;
    };
    std::vector<Waiter> waiters_;
    bool checkQueued_ = false;
    QTimer* poll_ = nullptr;
    // Runs the check once the double-click time after the last release is over.
    QTimer* quiet_ = nullptr;
    Qt::MouseButtons held_;
    std::map<Qt::MouseButton, Press> presses_;
    Unrouted unrouted_;
    QElapsedTimer sinceRelease_;  // since the last release came to a window
    // The window the last press came to; none when a hold dropped it.
    QPointer<QWindow> lastPressWindow_;
    // The last press was dropped by a wait at its window.
    bool lastPressDropped_ = false;
    // The window whose double click is given as a plain press: the double-click event that
    // follows is dropped.
    QPointer<QWindow> plainPressOf_;
    // The button of the press that went nowhere, while it is held.
    Qt::MouseButton lostButton_ = Qt::NoButton;
    // The presses of the click under way, and of the clicks before it within the double-click time.
    ClickSeries series_;
    // A press given to its window as the plain press it is there: already in its series.
    bool givingPlainPress_ = false;
};

void startPressWatch() { PressWatch::instance(); }
Q_COREAPP_STARTUP_FUNCTION(startPressWatch)

// Gives a mouse event of a press that began before a hold straight to the pressed widget: the
// window holds no record of the press any more, and routes such an event nowhere.
void giveDirectly(QWidget* widget, QEvent::Type type, const QPointF& global, Qt::MouseButton button,
                  Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent e(type, widget->mapFromGlobal(global), widget->window()->mapFromGlobal(global), global, button, buttons,
                  modifiers);
    ++g_replaying;
    QCoreApplication::sendEvent(widget, &e);
    --g_replaying;
}

// Gives a mouse event of a press that began before a hold (a move of its drag, its release) to the
// press's top-level window, where the window system gives it: the window's dispatch routes it to
// the pressed widget, and a release lets go of Qt's record of the press there, with the leave and
// enter that the pointer's moves meanwhile call for; the next move goes to the widget under the
// pointer, with its hover and tooltip.
void giveThroughWindow(QWidget* widget, QEvent::Type type, const QPointF& global, Qt::MouseButton button,
                       Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    if (!window) return;
    QPointer<QWidget> target = widget;
    const QPointF local = top->mapFromGlobal(global);
    QMouseEvent e(type, local, local, global, button, buttons, modifiers);
    QWidget* const outerTarget = std::exchange(g_replayTarget, widget);
    const bool outerReached = std::exchange(g_replayReached, false);
    ++g_replaying;
    QCoreApplication::sendEvent(window, &e);
    const bool reached = g_replayReached;
    // The window routed nothing to the widget: Qt had let go of its record of the press already
    // while the widget stays in its drag (a layout hid it for a moment, as a map's redraw does with
    // its scroll bars). With no record left to clear, the drag's end goes to the widget itself.
    if (!reached && target && reachable(target)) giveDirectly(target, type, global, button, buttons, modifiers);
    --g_replaying;
    g_replayTarget = outerTarget;
    g_replayReached = outerReached;
}

// The release of a press that began before a hold, kept while input is held and given back once no
// hold is left and the event that was being delivered has been handled, where the pointer was let
// go. The pressed widget (which may get the press only after the hold, when the hold began as the
// press gave the focus) ends its drag there: a rubber band, a scroll bar's repeat, a title bar's
// move.
struct KeptRelease {
    QPointF global;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons stillHeld;
    Qt::KeyboardModifiers modifiers;
    // It passed through its window when it came, and only the widget's copy was kept.
    bool passedWindow = false;
};

std::vector<KeptRelease>& keptReleases()
{
    static std::vector<KeptRelease> releases;
    return releases;
}

bool releaseKept(Qt::MouseButton button)
{
    const auto& kept = keptReleases();
    return std::any_of(kept.begin(), kept.end(), [button](const KeptRelease& r) { return r.button == button; });
}

void giveBack(const KeptRelease& r)
{
    QPointer<QWidget> widget = PressWatch::instance().pressedWidget(r.button);
    PressWatch::instance().over(r.button);
    if (!reachable(widget)) return;
    // The moves of the drag may have been held: the widget follows the pointer to where it was let
    // go, with the button still down, then gets the release.
    const auto give = r.passedWindow ? giveDirectly : giveThroughWindow;
    give(widget, QEvent::MouseMove, r.global, Qt::NoButton, r.stillHeld | r.button, r.modifiers);
    if (!widget) return;
    give(widget, QEvent::MouseButtonRelease, r.global, r.button, r.stillHeld, r.modifiers);
}

// The last move of a drag that began before a hold, its button still down when the hold ended: the
// widget follows the pointer to where it is now, as a drag whose release comes after the hold.
struct KeptMove {
    bool kept = false;
    QPointF global;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
};

KeptMove& keptMove()
{
    static KeptMove move;
    return move;
}

void giveBackMove(const KeptMove& m)
{
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (!(m.buttons & button) || !(PressWatch::instance().held() & button)) continue;
        QWidget* widget = PressWatch::instance().pressedWidget(button);
        if (!reachable(widget)) continue;
        giveThroughWindow(widget, QEvent::MouseMove, m.global, Qt::NoButton, m.buttons & PressWatch::instance().held(),
                          m.modifiers);
        return;
    }
}

void PressWatch::routeUnrouted()
{
    const Unrouted u = std::exchange(unrouted_, Unrouted{});
    if (!u.pending) return;
    const Qt::MouseButton button = u.type == QEvent::MouseButtonRelease ? u.button
                                   : (u.buttons & Qt::LeftButton)       ? Qt::LeftButton
                                   : (u.buttons & Qt::RightButton)      ? Qt::RightButton
                                                                        : Qt::MiddleButton;
    if (!reachable(pressedWidget(button))) {
        if (u.type == QEvent::MouseButtonRelease) over(button);
        return;
    }
    if (u.type == QEvent::MouseButtonRelease) giveBack({u.global, u.button, u.buttons, u.modifiers});
    else giveBackMove({true, u.global, u.buttons, u.modifiers});
}

void deliverKeptReleases()
{
    auto releases = std::move(keptReleases());
    keptReleases().clear();
    const KeptMove move = std::exchange(keptMove(), KeptMove{});
    if (move.kept && releases.empty())
        QMetaObject::invokeMethod(qApp, [move] { giveBackMove(move); }, Qt::QueuedConnection);
    for (const KeptRelease& r : releases) {
        ++g_givingBack;
        QMetaObject::invokeMethod(qApp, [r] {
            --g_givingBack;
            giveBack(r);
        }, Qt::QueuedConnection);
    }
}

void PressWatch::settle()
{
    if (waiters_.empty()) return;
    forgetPressesOver();
    if (held_ != Qt::NoButton) return;
    // What waits only for the press to be over goes now, whatever holds input: it nests no wait.
    const auto runReady = [this](const auto& ready) {
        std::vector<Waiter> going;
        for (auto it = waiters_.begin(); it != waiters_.end();) {
            if (ready(*it)) {
                going.push_back(std::move(*it));
                it = waiters_.erase(it);
            } else {
                ++it;
            }
        }
        if (waiters_.empty()) {
            poll_->stop();
            quiet_->stop();
        }
        for (Waiter& w : going)
            if (!w.bound || w.context) w.go();
    };
    runReady([](const Waiter& w) { return !w.wholeClick; });
    // Inside a wait the work would nest in it: the hold's end looks again.
    if (g_holds > 0 || waiters_.empty()) return;
    // The second press of a double click may still come: the click is over once the double-click
    // time since the last release has passed without a new press.
    const qint64 interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    if (sinceRelease_.isValid() && sinceRelease_.elapsed() < interval) {
        quiet_->start(static_cast<int>(interval - sinceRelease_.elapsed()) + 1);
        return;
    }
    runReady([](const Waiter&) { return true; });
}

// The windows whose close box was clicked while input was held, closed once no hold is left.
std::vector<QPointer<QWidget>>& closesHeld()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

void closeHeldWindows()
{
    if (g_holds > 0) return;  // a hold began meanwhile: its end closes them
    auto windows = std::move(closesHeld());
    closesHeld().clear();
    for (const QPointer<QWidget>& w : windows)
        if (w) w->close();
}

QWidget* widgetOf(QObject* watched)
{
    if (auto* widget = qobject_cast<QWidget*>(watched)) return widget;
    if (auto* window = qobject_cast<QWindow*>(watched))
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window) return top;
    return nullptr;
}

}  // namespace

class InputHold::Filter : public QObject {
public:
    explicit Filter(Reach reach)
        : reach_(reach), modalBefore_(QApplication::activeModalWidget()), pressedBefore_(PressWatch::instance().stillHeld())
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // What a hold kept back and gives back now, at the window and at the pressed widget.
        if (g_replaying) return false;
        // The leave and enter that a release passed through its window brings follow the pointer.
        if (g_passing && (e->type() == QEvent::Enter || e->type() == QEvent::Leave || e->type() == QEvent::HoverEnter ||
                          e->type() == QEvent::HoverLeave || e->type() == QEvent::HoverMove))
            return false;
        if (e->type() == QEvent::MouseButtonRelease) {
            if (const std::optional<bool> kept = releaseOfPressBefore(watched, static_cast<QMouseEvent*>(e))) return *kept;
        }
        if (e->type() == QEvent::MouseMove && reach_ == Everything) {
            // A drag that began before the hold: its moves are held with the rest, and where the
            // pointer went is given back when the hold ends.
            const auto* me = static_cast<QMouseEvent*>(e);
            if (me->buttons() & pressedBefore_) keptMove() = {true, me->globalPosition(), me->buttons(), me->modifiers()};
        }
        // A question the work itself asks meanwhile (a frame without a path while a training set
        // is built) is answered by the user: the window system keeps the input to it alone, and
        // what was typed before it opened has been dropped already.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != modalBefore_) return false;
        // A press dropped at its window: a double click that follows has no first press there.
        if (e->type() == QEvent::MouseButtonPress && watched->isWindowType())
            PressWatch::instance().pressDropped(static_cast<QWindow*>(watched), *static_cast<QMouseEvent*>(e));
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride: return true;
        default: break;
        }
        if (reach_ != Everything) return false;
        if (e->isInputEvent()) return true;
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop: return true;
        case QEvent::Close:
            // Only the window system's close box: a window the program closes itself closes.
            if (!e->spontaneous()) return false;
            if (QWidget* w = widgetOf(watched)) closesHeld().emplace_back(w);
            e->ignore();
            return true;
        default: return false;
        }
    }

private:
    // The release of a press that began before the hold. Coming to its window, it passes through
    // the window's own dispatch, which lets go of the window's record of the press and sends the
    // leave and enter the pointer's moves call for, so that the next move, during the hold or
    // after it, goes to the widget under the pointer; only the copy the window routes to a widget
    // is kept, and the pressed widget gets it once no hold is left. Sent to a widget itself, it is
    // kept there. Whether the event is kept, or nothing when it is not such a release.
    std::optional<bool> releaseOfPressBefore(QObject* watched, const QMouseEvent* me)
    {
        const Qt::MouseButton button = me->button();
        if (g_passing & button) {
            if (watched->isWindowType()) {
                pressedBefore_ &= ~Qt::MouseButtons(button);
                return false;
            }
            if (watched->isWidgetType()) return true;
            return std::nullopt;
        }
        if (!(pressedBefore_ & button)) return std::nullopt;
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window && !watched->isWidgetType()) return std::nullopt;
        pressedBefore_ &= ~Qt::MouseButtons(button);
        keptReleases().push_back({me->globalPosition(), button, me->buttons(), me->modifiers(), window != nullptr});
        if (window) {
            QMouseEvent copy(me->type(), me->position(), me->scenePosition(), me->globalPosition(), button, me->buttons(),
                             me->modifiers(), me->pointingDevice());
            const Qt::MouseButtons outer = std::exchange(g_passing, g_passing | button);
            QCoreApplication::sendEvent(window, &copy);
            g_passing = outer;
        }
        return true;
    }

    Reach reach_;
    QPointer<QWidget> modalBefore_;  // the dialog open when the hold began, if any
    Qt::MouseButtons pressedBefore_;  // presses going on when the hold began, their releases not seen yet
};

InputHold::InputHold(Reach reach) : filter_(std::make_unique<Filter>(reach))
{
    ++g_holds;
    qApp->installEventFilter(filter_.get());
}

InputHold::~InputHold()
{
    qApp->removeEventFilter(filter_.get());
    if (g_holds == 1) deliverKeptReleases();
    // Closed from the event loop, and not under a dialog or a command that waits for its work:
    // the command whose work held the close has returned by then.
    if (--g_holds == 0 && !closesHeld().empty())
        QTimer::singleShot(0, qApp, [] { modal::whenNoDialog(nullptr, [] { closeHeldWindows(); }); });
    if (g_holds == 0) PressWatch::instance().queueCheck();
}

bool InputHold::buttonHeld() { return PressWatch::instance().stillHeld() != Qt::NoButton; }

void InputHold::afterClick(QObject* context, std::function<void()> go)
{
    PressWatch::instance().whenClickOver(context, std::move(go));
}

void InputHold::whenNoPress(QObject* context, std::function<void()> go)
{
    PressWatch::instance().whenClickOver(context, std::move(go), false);
}
