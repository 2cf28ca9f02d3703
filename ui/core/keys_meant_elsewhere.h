#pragma once
// A question that comes up of itself over a dialog the user may already be typing in (an offer
// made as the dialog opens) takes the keyboard from that dialog. It keeps no state of its own about
// what was typed: each key is judged alone, and the question's look always says what it will do.
//   - Return, keypad Enter and Space press its focused button (its default, Yes, until Tab or an
//     arrow moves the focus between its buttons); Esc declines it; Alt with a button's underlined
//     letter answers.
//   - Modifier keys and layout switches (which some window systems give as a key with no code)
//     do nothing.
//   - Any other key (a character, a plain letter too, Backspace, Delete, Home, End, Ctrl with a
//     letter …) is typing meant for the dialog: it declines the question as its No does, and goes
//     to `typingBox`, which takes the focus with its text selected, as when the keyboard moves
//     into a box. Every key after it goes where the dialog's focus is, including those already on
//     their way to the question as it closed.
class QLineEdit;
class QString;

// Asks `text` under `title` with the buttons Yes and No over the window that holds `typingBox`, and
// says whether Yes answered it. The question stays, hidden, a child of that window until the window
// goes or asks again, so that keys the window system sent to it before it closed still find their
// way to the dialog.
bool askOverTyping(QLineEdit& typingBox, const QString& title, const QString& text);
