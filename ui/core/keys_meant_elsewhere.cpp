#include "ui/core/keys_meant_elsewhere.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

// Under X11 the keyboard is handed to the dialog by the window system itself (the build found xcb).
#if defined(STOKESVIEW_HAVE_XCB) && QT_CONFIG(xcb)
#define HANDS_X11_FOCUS 1
#include <xcb/xcb.h>
#endif

namespace {

const QLatin1String kQuestionName("questionOverTyping");

enum class MeantFor { Question, Nobody, Dialog };

// Keys that write nothing and choose nothing: the modifiers, and the switches of the keyboard's
// layout, which arrive as a key with no code (or one Qt cannot name) with the modifiers that made
// the switch.
bool holdsOrSwitches(int key)
{
    switch (key) {
    case 0:
    case Qt::Key_unknown:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch:
    case Qt::Key_Multi_key: return true;
    default: return false;
    }
}

MeantFor meantFor(const QKeyEvent& k)
{
    switch (k.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: return MeantFor::Question;
    default: break;
    }
    const bool commanded = (k.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    if (holdsOrSwitches(k.key())) {
        // A key the window system could not name that still writes a character is typing.
        const bool writes = !k.text().isEmpty() && k.text().front().isPrint() && !commanded;
        return writes && (k.key() == 0 || k.key() == Qt::Key_unknown) ? MeantFor::Dialog : MeantFor::Nobody;
    }
    if (k.modifiers() & Qt::AltModifier) return MeantFor::Question;
    return MeantFor::Dialog;
}

class TypingForTheDialog : public QObject {
public:
    TypingForTheDialog(QMessageBox& question, QLineEdit& typingBox)
        : QObject(&question), question_(question), typingBox_(&typingBox)
    {
    }

protected:
    // Watched at the question's window, where each key the window system gives comes once, before
    // it is routed to the focused button or to the question's own letters.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        if (watched != question_.windowHandle()) return false;
        const auto& k = *static_cast<const QKeyEvent*>(e);
        if (!question_.isVisible()) {
            // Sent before the question closed, typed on into the dialog: after a Yes the dialog
            // is going and nothing of it has a place.
            if (question_.clickedButton() != question_.button(QMessageBox::Yes)) passOn(k);
            return true;
        }
        if (e->type() == QEvent::KeyRelease) return false;
        switch (meantFor(k)) {
        case MeantFor::Question: return false;
        case MeantFor::Nobody: return true;
        case MeantFor::Dialog: break;
        }
        decline(k);
        return true;
    }

private:
    void decline(const QKeyEvent& k)
    {
        if (typingBox_) {
            typingBox_->setFocus(Qt::ShortcutFocusReason);
            typingBox_->selectAll();
            handKeyboardTo(*typingBox_->window());
        }
        question_.button(QMessageBox::No)->click();
        if (typingBox_) typingBox_->window()->activateWindow();
        passOn(k);
    }

    // The keys the user goes on typing must reach the dialog however fast they come. Once the
    // question's window is gone, the window system would give them to wherever its focus falls
    // back (the window under the pointer, a window the dialog blocks) until the window manager
    // has activated the dialog: so the window system's focus moves to the dialog first, and the
    // keys after it go there, where the dialog, no longer blocked once the question is hidden,
    // takes them.
    static void handKeyboardTo(QWidget& dialog)
    {
#if HANDS_X11_FOCUS
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !dialog.isVisible()) return;
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection) return;
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(dialog.winId()), XCB_CURRENT_TIME);
        xcb_flush(connection);
#else
        (void)dialog;
#endif
    }

    // To the window in front, where the key would have gone had the question not been up: the
    // dialog, or a message it has put over itself meanwhile.
    void passOn(const QKeyEvent& k)
    {
        QWidget* front = QApplication::activeModalWidget();
        if ((!front || !front->isVisible()) && typingBox_) front = typingBox_->window();
        if (!front || !front->isVisible() || !front->windowHandle()) return;
        QKeyEvent copy(k.type(), k.key(), k.modifiers(), k.nativeScanCode(), k.nativeVirtualKey(), k.nativeModifiers(),
                       k.text(), k.isAutoRepeat(), static_cast<quint16>(k.count()), k.device());
        copy.setTimestamp(k.timestamp());
        QCoreApplication::sendEvent(front->windowHandle(), &copy);
    }

    QMessageBox& question_;
    QPointer<QLineEdit> typingBox_;
};

}  // namespace

bool askOverTyping(QLineEdit& typingBox, const QString& title, const QString& text)
{
    QWidget* dialog = typingBox.window();
    for (QMessageBox* earlier : dialog->findChildren<QMessageBox*>(kQuestionName, Qt::FindDirectChildrenOnly))
        if (!earlier->isVisible()) delete earlier;
    auto* question = new QMessageBox(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, dialog);
    question->setObjectName(kQuestionName);
    // At the application: the question's window is made as it is shown.
    qApp->installEventFilter(new TypingForTheDialog(*question, typingBox));
    return question->exec() == QMessageBox::Yes;
}
