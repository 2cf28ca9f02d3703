#pragma once
// Every box that comes before or over a window the user may be typing into answers only the keys
// meant for it, each judged alone, so that its look always says what a key will do:
//   - Return, keypad Enter and Space press its focused button (its default until the focus moves);
//     Esc answers as its cancelling button does; Alt with a button's underlined letter answers.
//   - A plain letter answers nothing, whichever layout wrote it: a user typing on, unaware of the
//     box, must not answer it by the word he was writing.
//   - Modifier keys and layout switches (which some window systems give as a key with no code)
//     do nothing.
// A question lying over a dialog the user may be typing in (an offer made as the dialog opens, a
// question about the name typed) takes besides these no key at all: any other key (a character,
// Backspace, Delete, Home, End, an arrow, Tab, Ctrl with a letter …) is typing meant for the dialog.
// It declines the question as its cancelling button does and goes, with every key after it, to
// `typingBox`: a key that writes replaces a text the dialog put there (a path shown), selected as
// when the keyboard moves into a box, and goes on after a text the user wrote (a name typed); an
// editing key (Backspace, Delete, Home, End, Left, Right) acts at the end of the text, as the box
// shows it. A click on the dialog beneath declines the question too and acts where it was
// made; Esc or the cancelling button leaves the keyboard in `typingBox`, a text the dialog showed
// there to be typed over as when the dialog opened (ui/core/shown_text_typing.h). Keys the
// window system gave to the question before it closed still find their way to the dialog, in order.
#include <QMessageBox>
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

struct OwnKeysQuestion {
    QMessageBox::Icon icon = QMessageBox::Question;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    QMessageBox::StandardButton defaultButton = QMessageBox::Yes;
    // The answer of Esc and of a key meant for the dialog beneath; NoButton: Esc closes the
    // question unanswered.
    QMessageBox::StandardButton cancelButton = QMessageBox::No;
    QString objectName;
    // Done to the box before it shows (its buttons' words, its place).
    std::function<void(QMessageBox&)> prepare;
    // Shown through modal::run (tests may then not block on it), else executed.
    bool throughModalRun = false;
    // Over a dialog: the text of the typing box is the user's (typing goes on after it), not one the
    // dialog shows for him to replace.
    bool typingBoxHoldsUsersText = false;
};

// Asks `question` over `parent`; returns the button pressed, NoButton when the question was closed
// without one. With `typingBox`, the question stands over that box's dialog and hands it the typing
// meant for it (see above); it stays, hidden, a child of that dialog until the dialog goes or asks
// again, so that keys the window system sent to it before it closed still reach the dialog.
QMessageBox::StandardButton askWithOwnKeys(QWidget* parent, const OwnKeysQuestion& question, QLineEdit* typingBox = nullptr);

// A question with Yes and No (Yes the default) over the dialog that holds `typingBox`; true for Yes.
bool askOverTyping(QLineEdit& typingBox, const QString& title, const QString& text);

// A box with «OK» alone that informs: it answers its own keys as a question does. Over the dialog
// holding `typingBox` (a path it cannot open, a name it refuses), typing it has no use for closes it
// and goes on into `typingBox`; `usersText` as OwnKeysQuestion::typingBoxHoldsUsersText.
void tellWithOwnKeys(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                     QLineEdit* typingBox = nullptr, bool usersText = false);
