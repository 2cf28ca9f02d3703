#include "ui/core/keys_until_active.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

// Under X11 the window system is asked about the pointer (the build found xcb).
#if defined(STOKESVIEW_HAVE_XCB) && QT_CONFIG(xcb)
#define ASKS_X11_POINTER 1
#include <xcb/xcb.h>
#endif

namespace {

const QLatin1String kName("keysUntilActive");

class KeysUntilActive : public QObject {
public:
    // `since`: the time of the release that opened the window; the keys typed before it are not
    // the window's (0: every key that comes).
    KeysUntilActive(QWidget& window, quint64 since) : QObject(&window), window_(window), since_(since)
    {
        setObjectName(kName);
        // The window the user (or the window manager) makes active now has the keyboard: this
        // window itself, or another the user went to.
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
            if (now) end();
        });
        qApp->installEventFilter(this);
    }

    void end()
    {
        if (ended_) return;
        ended_ = true;
        qApp->removeEventFilter(this);
        deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (ended_) return false;
        switch (e->type()) {
        case QEvent::Hide:
        case QEvent::Close:
        case QEvent::WindowActivate:
            if (watched == &window_) end();
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::TabletPress:
        case QEvent::TouchBegin:
            // The user's hand went somewhere: the keys after it follow it.
            end();
            return false;
        case QEvent::ShortcutOverride:
            // Asked of the other window's focused control before a key is tried as a shortcut
            // there: it is taken as plain typing, which then comes here as a key.
            if (const auto* w = qobject_cast<QWidget*>(watched); w && w->window() != &window_) {
                e->accept();
                return true;
            }
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // Watched at the windows the window system gives keys to, where each key comes once.
            auto* to = qobject_cast<QWindow*>(watched);
            if (!to || to == window_.windowHandle()) return false;
            if (static_cast<const QKeyEvent*>(e)->timestamp() < since_) return false;
            passOn(*static_cast<const QKeyEvent*>(e));
            return true;
        }
        default: return false;
        }
    }

private:
    void passOn(const QKeyEvent& k)
    {
        QWindow* here = window_.windowHandle();
        if (!here || !window_.isVisible()) return;
        const QWidget* before = window_.focusWidget();
        QKeyEvent copy(k.type(), k.key(), k.modifiers(), k.nativeScanCode(), k.nativeVirtualKey(), k.nativeModifiers(),
                       k.text(), k.isAutoRepeat(), static_cast<quint16>(k.count()), k.device());
        copy.setTimestamp(k.timestamp());
        QCoreApplication::sendEvent(here, &copy);
        // The keyboard moved on by Tab in a window not yet active only names the next control: the
        // box it lands in is not told, and would not select its text for the number typed next as
        // it does when the keyboard moves into it. It is selected here as it would be then.
        auto* box = qobject_cast<QLineEdit*>(window_.focusWidget());
        if (box && box != before && !box->hasSelectedText()) box->selectAll();
    }

    QWidget& window_;
    quint64 since_;
    bool ended_ = false;
};

#if ASKS_X11_POINTER
// The keys typed over a widget that may open a window at a release, held until the X server has
// given the program every pointer event it had before them. A window manager's grab of the press
// (to raise or focus the window clicked) freezes the pointer, not the keyboard: the press, the
// drag and the release reach the program only once the window manager lets them go, and a key
// typed meanwhile arrives first. The server is asked where the pointer stands and sent a mark
// that comes back after every event it sent before: once the program has been given those, a
// button the server holds down that the program never saw pressed is a press still held back.
class KeysBehindPointer : public QObject, public QAbstractNativeEventFilter {
public:
    static KeysBehindPointer* of(QWidget& widget)
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection) return nullptr;
        KeysBehindPointer* one = running();
        if (!one) one = running() = new KeysBehindPointer(connection);
        one->widgets_.emplace_back(&widget);
        return one;
    }
    static QPointer<KeysBehindPointer>& running()
    {
        static QPointer<KeysBehindPointer> one;
        return one;
    }

    // The time of the last release the program was given, in the clock of the keys.
    quint64 lastRelease() const { return lastRelease_; }

    // The keys held come before those after them, whoever takes the keys after them: its filter
    // goes in front of one installed later (a window taking the keys until it is active).
    void keepFirst()
    {
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
    }

    ~KeysBehindPointer() override
    {
        // The hidden window goes with the program's connection.
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonRelease:
            if (watched->isWindowType() && e->spontaneous())
                lastRelease_ = static_cast<const QInputEvent*>(e)->timestamp();
            return false;
        case QEvent::ShortcutOverride:
            // A key behind held ones is not tried as a shortcut before them: it is tried when it
            // goes on, as a key.
            if (held_.empty() || replaying_) return false;
            e->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* to = qobject_cast<QWindow*>(watched);
            if (!to || replaying_ || !e->spontaneous()) return false;
            if (held_.empty() && !mayBeOwedPointer()) return false;
            held_.push_back({to, std::unique_ptr<QKeyEvent>(static_cast<const QKeyEvent*>(e)->clone())});
            if (held_.size() == 1) since_.start();
            if (!asking_) ask();
            return true;
        }
        default: return false;
        }
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || !asking_ || replied_) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* p = static_cast<const xcb_property_notify_event_t*>(message);
        if (p->window != mark_ || p->atom != XCB_ATOM_WM_NAME) return false;
        // Every event the server sent before the mark is the program's now, given to its windows
        // right after this: the keys are judged once they have been.
        xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(connection_, pointer_, nullptr);
        serverButtons_ = reply ? reply->mask & kButtons : 0;
        std::free(reply);
        replied_ = true;
        const unsigned asked = asks_;
        QMetaObject::invokeMethod(this, [this, asked] { answered(asked); }, Qt::QueuedConnection);
        return true;
    }

private:
    struct Held {
        QPointer<QWindow> to;
        std::unique_ptr<QKeyEvent> key;
    };
    static constexpr uint16_t kButtons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3 |
                                         XCB_KEY_BUT_MASK_BUTTON_4 | XCB_KEY_BUT_MASK_BUTTON_5;
    // A pointer held back that never comes to the program (a window dragged by its title) keeps
    // the keys no longer than this.
    static constexpr qint64 kLongestHoldMs = 1000;

    explicit KeysBehindPointer(xcb_connection_t* connection) : QObject(qApp), connection_(connection)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        mark_ = xcb_generate_id(connection_);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, mark_, root_, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
        qApp->installEventFilter(this);
        qApp->installNativeEventFilter(this);
    }

    // The pointer is over a widget whose release may open a window typed into at once, and no
    // press of the program's goes on (a press the program has is no longer held back).
    bool mayBeOwedPointer()
    {
        if (QGuiApplication::mouseButtons() != Qt::NoButton) return false;
        bool over = false;
        std::erase_if(widgets_, [&](const QPointer<QWidget>& w) {
            if (!w) return true;
            over = over || (w->isVisible() && w->underMouse());
            return false;
        });
        return over;
    }

    void ask()
    {
        asking_ = true;
        replied_ = false;
        const unsigned asked = ++asks_;
        // A mark that never comes back (a server that lost it) must not keep the keyboard: the keys
        // then go on as if no pointer event were owed.
        QTimer::singleShot(kLongestHoldMs, this, [this, asked] {
            if (!asking_ || asked != asks_ || replied_) return;
            xcb_discard_reply(connection_, pointer_.sequence);
            serverButtons_ = 0;
            answered(asked);
        });
        askedFor_ = held_.size();
        pointer_ = xcb_query_pointer(connection_, root_);
        // The mark: a property written on the program's own hidden window, whose change comes
        // back as an event after every event the server sent before it.
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, mark_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(connection_);
    }

    void answered(unsigned asked)
    {
        if (asked != asks_ || !asking_) return;
        asking_ = false;
        const uint16_t programButtons = buttonMask(QGuiApplication::mouseButtons());
        const bool heldBack = (serverButtons_ & ~programButtons) != 0 && since_.elapsed() < kLongestHoldMs;
        if (!heldBack) {
            // In the order typed: a key typed from the last release on goes where a key typed now
            // would go (a window opened at that release takes it, as it takes the keys after it,
            // also once it is active); one typed before goes where it was going.
            std::vector<Held> going;
            for (std::size_t i = 0; i < askedFor_ && !held_.empty(); ++i) {
                going.push_back(std::move(held_.front()));
                held_.pop_front();
            }
            replaying_ = true;
            for (Held& h : going) {
                QWindow* now = QGuiApplication::focusWindow();
                // (The clock counts milliseconds: a key of the release's own millisecond came
                // after it, as the server took them in that order.)
                QWindow* to = now && h.key->timestamp() >= lastRelease_ ? now : h.to.data();
                if (to) QCoreApplication::sendEvent(to, h.key.get());
            }
            replaying_ = false;
            if (!held_.empty()) since_.start();
        }
        if (!held_.empty()) ask();
    }

    static uint16_t buttonMask(Qt::MouseButtons b)
    {
        uint16_t m = 0;
        if (b & Qt::LeftButton) m |= XCB_KEY_BUT_MASK_BUTTON_1;
        if (b & Qt::MiddleButton) m |= XCB_KEY_BUT_MASK_BUTTON_2;
        if (b & Qt::RightButton) m |= XCB_KEY_BUT_MASK_BUTTON_3;
        return m;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0, mark_ = 0;
    std::vector<QPointer<QWidget>> widgets_;
    std::deque<Held> held_;
    std::size_t askedFor_ = 0;  // the keys held when the server was last asked
    bool asking_ = false;
    unsigned asks_ = 0;     // which asking an answer belongs to
    bool replied_ = false;  // the mark of the asking came back
    bool replaying_ = false;
    xcb_query_pointer_cookie_t pointer_{};
    uint16_t serverButtons_ = 0;
    quint64 lastRelease_ = 0;
    QElapsedTimer since_;  // since the oldest key held
};
#endif

}  // namespace

void keysWaitForPointerOver(QWidget& widget)
{
#if ASKS_X11_POINTER
    KeysBehindPointer::of(widget);
#else
    (void)widget;
#endif
}

void takeKeysUntilActive(QWidget& window)
{
    for (QObject* earlier : window.findChildren<QObject*>(kName, Qt::FindDirectChildrenOnly))
        static_cast<KeysUntilActive*>(earlier)->end();
    if (!window.isVisible() || QGuiApplication::focusWindow() == window.windowHandle()) return;
#if ASKS_X11_POINTER
    if (KeysBehindPointer* behind = KeysBehindPointer::running()) {
        new KeysUntilActive(window, behind->lastRelease());
        behind->keepFirst();
        return;
    }
#endif
    new KeysUntilActive(window, 0);
}
