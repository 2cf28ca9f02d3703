#include "ui/core/keys_meant_elsewhere.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <memory>
#include <optional>

#include "ui/core/keys_for_modal.h"
#include "ui/core/modal.h"
#include "ui/core/shown_text_typing.h"

// Under X11 the keyboard is handed to the dialog by the window system itself (the build found xcb).
#if defined(STOKESVIEW_HAVE_XCB) && QT_CONFIG(xcb)
#define HANDS_X11_FOCUS 1
#include <xcb/xcb.h>
#endif

namespace {

const QLatin1String kQuestionName("questionOverTyping");
// Marks a box asked over a dialog, kept hidden after it closes until the dialog asks again.
const char* const kOverTyping = "standsOverTyping";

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

bool commanded(const QKeyEvent& k) { return (k.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0; }

enum class MeantFor { Question, Nobody, Dialog };

// Over a dialog: what a key is for.
MeantFor meantFor(const QKeyEvent& k)
{
    switch (k.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Escape: return MeantFor::Question;
    default: break;
    }
    if (holdsOrSwitches(k.key())) {
        // A key the window system could not name that still writes a character is typing.
        const bool typing = !k.text().isEmpty() && k.text().front().isPrint() && !commanded(k);
        return typing && (k.key() == 0 || k.key() == Qt::Key_unknown) ? MeantFor::Dialog : MeantFor::Nobody;
    }
    if (k.modifiers() & Qt::AltModifier) return MeantFor::Question;
    return MeantFor::Dialog;
}

// A message box presses the button whose letter is typed, Alt or not: here only Alt answers.
class QuestionBox : public QMessageBox {
public:
    QuestionBox(const OwnKeysQuestion& q, QWidget* parent)
        : QMessageBox(q.icon, q.title, q.text, q.buttons, parent), closesUnanswered_(q.cancelButton == QMessageBox::NoButton)
    {
        if (q.defaultButton != QMessageBox::NoButton) setDefaultButton(q.defaultButton);
        if (!closesUnanswered_) setEscapeButton(q.cancelButton);
        if (!q.objectName.isEmpty()) setObjectName(q.objectName);
        // A button answers before the box closes (done() is not called for it).
        connect(this, &QMessageBox::buttonClicked, this, [this] { answered_ = true; });
    }

    // Over a dialog, the box is hidden when it closes, never closed: a window closed is destroyed
    // with the window system's own window, and the keys the window system has already addressed to
    // it (typed on as it closed) would be dropped before any of the program's code could see them,
    // whatever waits for them here. Hidden, its window takes them and hands them on. A close the
    // box was not answered by (its frame's close box) is taken first as a message box takes it.
    // Given `e` before the box itself is (an application's event filter): a dialog being answered
    // swallows its own close.
    bool hideForClose(QCloseEvent& e)
    {
        if (!answered_) QMessageBox::closeEvent(&e);
        if (e.isAccepted()) hide();
        e.ignore();
        return true;
    }

protected:
    void done(int r) override
    {
        answered_ = true;
        QMessageBox::done(r);
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        if (shown_text::writes(*e)) {
            e->accept();
            return;
        }
        if (closesUnanswered_ && e->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }

private:
    bool closesUnanswered_;
    bool answered_ = false;
};

class TypingForTheDialog : public QObject {
public:
    TypingForTheDialog(QuestionBox& question, QLineEdit& typingBox, QMessageBox::StandardButton decline, bool usersText)
        : QObject(&question), question_(question), typingBox_(&typingBox), dialog_(typingBox.window()), decline_(decline),
          usersText_(usersText)
    {
        // Declined by its own button or by Esc: the keyboard goes back to the box, ready to take a
        // text typed anew. A key or a click meant for the dialog has placed it already.
        connect(&question_, &QMessageBox::buttonClicked, this, [this](QAbstractButton* b) {
            if (handedOn_ || question_.standardButton(b) != decline_ || !typingBox_) return;
            typingBox_->setFocus(Qt::ShortcutFocusReason);
            if (usersText_) {
                typingBox_->end(false);
            } else if (!typingBox_->isModified()) {
                typingBox_->selectAll();
                shown_text::typeOver(*typingBox_);
            }
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Close && watched == &question_) return question_.hideForClose(*static_cast<QCloseEvent*>(e));
        const bool key = e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
        if (!key && e->type() != QEvent::MouseButtonPress) return false;
        if (!question_.isVisible()) {
            // Sent to the question before it closed, typed on into the dialog: after a Yes the
            // dialog is going and nothing of it has a place.
            if (!key || watched != question_.windowHandle()) return false;
            if (question_.clickedButton() != question_.button(QMessageBox::Yes)) passOn(*static_cast<const QKeyEvent*>(e));
            return true;
        }
        // The dialog beneath, given a key typed before the question had the keyboard or a click:
        // the question gives way, and the dialog takes them where they were meant to go.
        if (dialog_ && watched == dialog_->windowHandle()) {
            if (e->type() == QEvent::KeyRelease) return false;
            declineFor(!key);
            return false;
        }
        if (watched != question_.windowHandle() || e->type() != QEvent::KeyPress) return false;
        const auto& k = *static_cast<const QKeyEvent*>(e);
        switch (meantFor(k)) {
        case MeantFor::Question: return false;
        case MeantFor::Nobody: return true;
        case MeantFor::Dialog: break;
        }
        placeTypingFor(k);
        declineFor(false);
        if (dialog_) dialog_->activateWindow();
        passOn(k);
        return true;
    }

private:
    // The box takes the key as the user, who sees it, means it: a character replaces the text the
    // box shows (as a path typed into a dialog as it opens); an editing key acts at its end. A text
    // the user has begun to type there is typed on where he left it.
    void placeTypingFor(const QKeyEvent& k)
    {
        handedOn_ = true;
        if (!typingBox_) return;
        typingBox_->setFocus(Qt::ShortcutFocusReason);
        shown_text::placeFor(*typingBox_, k, usersText_);
    }

    void declineFor(bool click)
    {
        handedOn_ = true;
        if (!click && dialog_) handKeyboardTo(*dialog_);
        if (QAbstractButton* b = question_.button(decline_)) b->click();
        else question_.reject();
    }

    // The keys the user goes on typing must reach the dialog however fast they come. Once the
    // question's window is gone, the window system would give them to wherever its focus falls
    // back (the window under the pointer, a window the dialog blocks) until the window manager
    // has activated the dialog: so the window system's focus moves to the dialog first.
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
        if ((!front || !front->isVisible() || front == &question_) && dialog_) front = dialog_;
        if (!front || !front->isVisible() || !front->windowHandle()) return;
        QKeyEvent copy(k.type(), k.key(), k.modifiers(), k.nativeScanCode(), k.nativeVirtualKey(), k.nativeModifiers(),
                       k.text(), k.isAutoRepeat(), static_cast<quint16>(k.count()), k.device());
        copy.setTimestamp(k.timestamp());
        QCoreApplication::sendEvent(front->windowHandle(), &copy);
    }

    QuestionBox& question_;
    QPointer<QLineEdit> typingBox_;
    QPointer<QWidget> dialog_;
    QMessageBox::StandardButton decline_;
    bool usersText_;
    bool handedOn_ = false;
};

}  // namespace

QMessageBox::StandardButton askWithOwnKeys(QWidget* parent, const OwnKeysQuestion& q, QLineEdit* typingBox)
{
    keys_for_modal::holdKeysForModalDialogs();
    if (typingBox) {
        QWidget* dialog = typingBox->window();
        for (QMessageBox* earlier : dialog->findChildren<QMessageBox*>(Qt::FindDirectChildrenOnly))
            if (earlier->property(kOverTyping).toBool() && !earlier->isVisible()) delete earlier;
        OwnKeysQuestion over = q;
        if (over.objectName.isEmpty()) over.objectName = kQuestionName;
        QPointer<QuestionBox> question = new QuestionBox(over, dialog);
        question->setProperty(kOverTyping, true);
        if (q.prepare) q.prepare(*question);
        std::optional<QMessageBox::StandardButton> answer;
        QObject::connect(question, &QMessageBox::buttonClicked, question,
                         [&](QAbstractButton* b) { answer = question->standardButton(b); });
        // At the application: the question's window is made as it is shown. A click on the dialog
        // beneath reaches it (the question does not block it) and declines the question.
        const QMessageBox::StandardButton decline = q.cancelButton != QMessageBox::NoButton ? q.cancelButton : QMessageBox::No;
        qApp->installEventFilter(new TypingForTheDialog(*question, *typingBox, decline, q.typingBoxHoldsUsersText));
        question->setWindowModality(Qt::NonModal);
        QEventLoop loop;
        QObject::connect(question, &QDialog::finished, &loop, &QEventLoop::quit);
        question->show();
        question->activateWindow();
        if (question && question->isVisible()) loop.exec();
        // Kept hidden only while the dialog takes the typing on. A question answered otherwise
        // (the dialog now goes with what it accepted) goes with its window, as a box closes: the
        // window system then gives the keyboard back to the window beneath the dialog, where a
        // hidden box that had it would leave it nowhere.
        if (question && answer && *answer != decline) delete question;
        return answer.value_or(QMessageBox::NoButton);
    }
    auto question = std::make_unique<QuestionBox>(q, parent);
    if (q.prepare) q.prepare(*question);
    std::optional<QMessageBox::StandardButton> answer;
    QObject::connect(question.get(), &QMessageBox::buttonClicked, question.get(),
                     [&](QAbstractButton* b) { answer = question->standardButton(b); });
    if (q.throughModalRun) modal::run(question.get());
    else question->exec();
    return answer.value_or(QMessageBox::NoButton);
}

bool askOverTyping(QLineEdit& typingBox, const QString& title, const QString& text)
{
    OwnKeysQuestion q;
    q.title = title;
    q.text = text;
    return askWithOwnKeys(typingBox.window(), q, &typingBox) == QMessageBox::Yes;
}

void tellWithOwnKeys(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text, QLineEdit* typingBox,
                     bool usersText)
{
    OwnKeysQuestion told;
    told.icon = icon;
    told.title = title;
    told.text = text;
    told.buttons = QMessageBox::Ok;
    told.defaultButton = told.cancelButton = QMessageBox::Ok;
    if (typingBox) told.objectName = QStringLiteral("toldOverTyping");
    told.typingBoxHoldsUsersText = usersText;
    askWithOwnKeys(parent, told, typingBox);
}
