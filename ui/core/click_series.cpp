#include "ui/core/click_series.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <optional>

// Under X11, where the program reads the window manager's requests to close (the build found xcb).
#if defined(STOKESVIEW_HAVE_XCB) && QT_CONFIG(xcb)
#define READS_X11_CLOSES 1
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <cstring>
#include <xcb/xcb.h>
#endif

#if READS_X11_CLOSES
// The window manager's requests to close the program's windows under X11, with their times: the
// second word of WM_DELETE_WINDOW is the time of the user's act that asked for the close, the click
// on the close box, in the clock of the pointer's events.
class ClickSeries::WindowManagerCloses : public QAbstractNativeEventFilter {
public:
    struct Request {
        bool made = false;
        std::optional<quint64> stamp;
    };
    explicit WindowManagerCloses(xcb_connection_t* connection) : connection_(connection)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~WindowManagerCloses() override
    {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    }
    WindowManagerCloses(const WindowManagerCloses&) = delete;
    WindowManagerCloses& operator=(const WindowManagerCloses&) = delete;

    // Whether the window manager asked to close `window` since the last look, and the time it gave.
    Request take(QWindow& window)
    {
        if (!asked_ || window_ != window.winId()) return {};
        asked_ = false;
        return {true, stamp_ == XCB_CURRENT_TIME ? std::nullopt : std::optional<quint64>(stamp_)};
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* m = static_cast<const xcb_client_message_event_t*>(message);
        if (m->format != 32 || !atomsKnown() || m->type != protocols_ || m->data.data32[0] != deleteWindow_) return false;
        asked_ = true;
        window_ = m->window;
        stamp_ = m->data.data32[1];
        return false;
    }

private:
    bool atomsKnown()
    {
        if (!interned_) {
            interned_ = true;
            protocols_ = atom("WM_PROTOCOLS");
            deleteWindow_ = atom("WM_DELETE_WINDOW");
        }
        return protocols_ != XCB_ATOM_NONE && deleteWindow_ != XCB_ATOM_NONE;
    }
    xcb_atom_t atom(const char* name)
    {
        const auto length = static_cast<uint16_t>(std::strlen(name));
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 1, length, name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }

    xcb_connection_t* connection_;
    bool interned_ = false;
    xcb_atom_t protocols_ = XCB_ATOM_NONE, deleteWindow_ = XCB_ATOM_NONE;
    bool asked_ = false;
    WId window_ = 0;
    quint64 stamp_ = XCB_CURRENT_TIME;
};

#else
// No window system whose close requests the program reads: a close is placed by the pointer's
// events alone.
class ClickSeries::WindowManagerCloses {
public:
    struct Request {
        bool made = false;
        std::optional<quint64> stamp;
    };
    Request take(QWindow&) { return {}; }
};
#endif

ClickSeries::ClickSeries() = default;

ClickSeries::~ClickSeries() = default;

void ClickSeries::watchWindowSystem()
{
    // Once the application is made: its window system is known then.
    if (looked_ || QCoreApplication::startingUp()) return;
    looked_ = true;
#if READS_X11_CLOSES
    // (The headless platform may also answer as X11, without the window manager's messages.)
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr)
        closes_ = std::make_unique<WindowManagerCloses>(connection);
#endif
}

void ClickSeries::sawPointerEvent(const QMouseEvent& e)
{
    if (e.timestamp() == 0) return;  // made by the program, with no time of the window system's
    seen_ = true;
    seenStamp_ = e.timestamp();
    sinceSeen_.start();
}

bool ClickSeries::followedBy(const Click& click, const QMouseEvent& press)
{
    if (!click.valid || (click.button != Qt::NoButton && press.button() != click.button)) return false;
    const QStyleHints* hints = QGuiApplication::styleHints();
    const int distance = hints->mouseDoubleClickDistance();
    const QPoint d = press.globalPosition().toPoint() - click.at;
    if (std::abs(d.x()) > distance || std::abs(d.y()) > distance) return false;
    const auto interval = static_cast<quint64>(hints->mouseDoubleClickInterval());
    if (!click.stamped) return static_cast<quint64>(click.handled.elapsed()) < interval;
    const quint64 t = press.timestamp();
    // A press stamped before the time placed on a close came after it all the same: the close was
    // placed late, by the time the program took to handle it.
    return t >= click.notBefore && (t <= click.stamp || t - click.stamp < interval);
}

bool ClickSeries::continuesPress(const QMouseEvent& press) const { return followedBy(last_, press); }

bool ClickSeries::continuesClose(const QMouseEvent& press) const { return followedBy(close_, press); }

namespace {

// The widget a press at `position` of `window` goes to first, as the window routes it: the widget
// that holds the mouse, else the one under the pointer, else the window's own.
QWidget* routedTo(QWindow& window, QPointF position)
{
    if (QWidget* grabber = QWidget::mouseGrabber()) return grabber;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() != &window) continue;
        QWidget* under = top->childAt(position.toPoint());
        return under ? under : top;
    }
    return nullptr;
}

}  // namespace

void ClickSeries::takenBy(QWidget& widget)
{
    if (!taker_.awaited) return;
    taker_.awaited = false;
    // Only a subwindow's own frame and title is followed: the buttons there close, minimise,
    // maximise or restore it under the pointer. A widget that hides or moves itself at its press (a
    // picture giving way to another, a window dragged off) leaves the next press to what it uncovers.
    auto* sub = qobject_cast<QMdiSubWindow*>(&widget);
    if (!sub) return;
    taker_.known = true;
    taker_.widget = sub;
    taker_.state = sub->windowState();
}

void ClickSeries::takenByNone() { taker_ = {}; }

std::optional<bool> ClickSeries::takerGone(QWindow& window, const QMouseEvent& press) const
{
    if (!taker_.known) return std::nullopt;
    const QWidget* earlier = taker_.widget;
    if (earlier && earlier == routedTo(window, press.position())) return false;
    return !earlier || !earlier->isVisible() || earlier->windowState() != taker_.state;
}

void ClickSeries::add(const QMouseEvent& press, bool lost)
{
    taker_ = {};
    taker_.awaited = !lost;
    last_.valid = true;
    last_.button = press.button();
    last_.stamped = true;
    last_.stamp = last_.notBefore = press.timestamp();
    last_.at = press.globalPosition().toPoint();
    last_.lost = lost;
    last_.handled.start();
    close_.valid = false;
}

void ClickSeries::closedFromFrame(QWindow& window, QPoint pointer)
{
    std::optional<quint64> stamp;
    if (closes_) {
        const WindowManagerCloses::Request asked = closes_->take(window);
        if (!asked.made) return;  // the program closed it
        stamp = asked.stamp;
    }
    close_.valid = true;
    close_.button = Qt::NoButton;
    close_.at = pointer;
    close_.handled.start();
    if (stamp) {
        close_.stamped = true;
        close_.stamp = close_.notBefore = *stamp;
    } else if (seen_) {
        // The window system's time now, as far as the program can tell: the last pointer event's
        // time and the time gone since the program had it. The close came no earlier than that event.
        close_.stamped = true;
        close_.notBefore = seenStamp_;
        close_.stamp = seenStamp_ + static_cast<quint64>(sinceSeen_.elapsed());
    } else {
        close_.stamped = false;
    }
}
