#pragma once
// A box whose text the dialog shows for the user to replace (the path a file dialog opens on): the
// user who types there without first clicking into it means a text of his own, not an addition to
// one he did not write. Until he clicks into the box or has typed there, the first key that reaches
// it is placed as he means it, whatever the box's selection has become meanwhile (the window
// system's activations clear a selection in a box that had no focus at that moment):
//   - a key that writes replaces the text shown (so does a paste);
//   - an editing key (Backspace, Delete, Home, End, Left, Right) acts at the end of the text.
// A text the user has typed is his: it is typed on where he left it.
class QKeyEvent;
class QLineEdit;

namespace shown_text {

// A key that writes a character with no command modifier (Space aside, which presses a button).
bool writes(const QKeyEvent& k);
// Backspace, Delete, Home, End, Left, Right.
bool editing(int key);

// Makes ready the box's text and cursor for `k` as the user means it (see above); `usersText`:
// the box's text is the user's own, the cursor goes to its end.
void placeFor(QLineEdit& box, const QKeyEvent& k, bool usersText);

// The first key that reaches `box` from now on, before a click into it, is placed by placeFor.
void typeOver(QLineEdit& box);

}  // namespace shown_text
