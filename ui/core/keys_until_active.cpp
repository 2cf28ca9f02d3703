#include "ui/core/keys_until_active.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <QWindow>

namespace {

const QLatin1String kName("keysUntilActive");

class KeysUntilActive : public QObject {
public:
    explicit KeysUntilActive(QWidget& window) : QObject(&window), window_(window)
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
    bool ended_ = false;
};

}  // namespace

void takeKeysUntilActive(QWidget& window)
{
    for (QObject* earlier : window.findChildren<QObject*>(kName, Qt::FindDirectChildrenOnly))
        static_cast<KeysUntilActive*>(earlier)->end();
    if (!window.isVisible() || QGuiApplication::focusWindow() == window.windowHandle()) return;
    new KeysUntilActive(window);
}
