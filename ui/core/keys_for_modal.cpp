#include "ui/core/keys_for_modal.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <array>
#include <cstring>
#include <deque>

#if defined(STOKESVIEW_HAVE_XCB) && QT_CONFIG(xcb)
#define HOLDS_X11_KEYS 1
#include <xcb/xcb.h>
#endif

namespace keys_for_modal {

namespace {
// The window a window stands over: its parent, else the window it is a box of.
const QWindow* under(const QWindow* w) { return w->parent() ? w->parent() : w->transientParent(); }
}  // namespace

bool blocked(const QWindow* w)
{
    const QWindow* modal = QGuiApplication::modalWindow();
    if (!w || !modal) return false;
    // A pop-up (a list of names a box completes, a drop-down, a menu) and a tooltip take the keys
    // while they are up, whoever made them: no dialog blocks them, though a completion list has
    // no parent to tie it to the dialog it serves.
    if (w->type() == Qt::Popup || w->type() == Qt::ToolTip) return false;
    for (const QWindow* p = w; p; p = under(p))
        if (p == modal) return false;
    if (modal->modality() == Qt::ApplicationModal) return true;
    for (const QWindow* p = under(modal); p; p = under(p))
        if (p == w) return true;
    return false;
}

#if HOLDS_X11_KEYS
namespace {

QWindow* windowOf(xcb_window_t id)
{
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && static_cast<xcb_window_t>(w->winId()) == id) return w;
    return nullptr;
}

class HeldKeys : public QObject, public QAbstractNativeEventFilter {
public:
    explicit HeldKeys(xcb_connection_t* connection) : QObject(qApp), connection_(connection)
    {
        setObjectName(QStringLiteral("keysHeldForModalDialogs"));
        giveTimer_.setInterval(5);
        connect(&giveTimer_, &QTimer::timeout, this, [this] { give(); });
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { give(); });
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const int kind = event->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        // A key given on by this filter comes back marked as sent: the window system's own
        // handling takes it, from where it was sent, to the window that now has the keyboard.
        if (event->response_type & 0x80) {
            if (onTheirWay_ > 0) --onTheirWay_;
            return false;
        }
        // A key given on that never came back (its window went) holds nothing up for long.
        if (onTheirWay_ > 0 && sent_.isValid() && sent_.elapsed() > 1000) onTheirWay_ = 0;
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        const bool behindOthers = !held_.empty() || onTheirWay_ > 0;
        // The key goes to the window the application's keyboard focus is in, else to the one the
        // window system gave it to.
        if (!behindOthers && !blocked(QGuiApplication::focusWindow()) && !blocked(windowOf(key->event))) return false;
        std::array<char, 32> copy{};
        std::memcpy(copy.data(), event, copy.size());
        held_.push_back(copy);
        if (!giveTimer_.isActive()) giveTimer_.start();
        return true;
    }

private:
    // Gives the keys held to the window that has the keyboard, once it is one no dialog blocks.
    void give()
    {
        if (held_.empty()) {
            giveTimer_.stop();
            return;
        }
        QWindow* front = QGuiApplication::focusWindow();
        if (!front || blocked(front) || !front->handle()) return;
        const auto target = static_cast<xcb_window_t>(front->winId());
        while (!held_.empty()) {
            auto& bytes = held_.front();
            auto* key = reinterpret_cast<xcb_key_press_event_t*>(bytes.data());
            key->event = target;
            key->child = XCB_NONE;
            xcb_send_event(connection_, 0, target, XCB_EVENT_MASK_NO_EVENT, bytes.data());
            ++onTheirWay_;
            held_.pop_front();
        }
        sent_.start();
        xcb_flush(connection_);
        giveTimer_.stop();
    }

    xcb_connection_t* connection_;
    std::deque<std::array<char, 32>> held_;
    int onTheirWay_ = 0;
    QElapsedTimer sent_;
    QTimer giveTimer_;
};

}  // namespace
#endif

void holdKeysForModalDialogs()
{
#if HOLDS_X11_KEYS
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    if (app->findChild<QObject*>(QStringLiteral("keysHeldForModalDialogs"), Qt::FindDirectChildrenOnly)) return;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    app->installNativeEventFilter(new HeldKeys(connection));
#endif
}

}  // namespace keys_for_modal
