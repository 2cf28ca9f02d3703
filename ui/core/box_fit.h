#pragma once
// A read-only text box whose text the program sets (the coordinates of a selection) shown whole at
// the fonts the program runs with. The windows keep the pixel geometry of a narrower font: such a
// box keeps its row and grows from its place into the room its window leaves free beside it, to the
// right first and then to the left, as far as its text needs; only where that room is not enough
// does its text take the smaller sizes of its font, down to the smallest the dialogs use.
#include <QString>

class QLineEdit;

// Fits `box`, from its geometry and font as they stand, for `text` within the columns from
// `leftmost` to `rightEnd` (its parent's, the latter just past the box's last column): the largest
// size of its font at which the text fits there, in the narrowest box that takes it, never narrower
// than it stands. Returns whether `text` then shows whole.
bool fitBoxToText(QLineEdit* box, const QString& text, int leftmost, int rightEnd);

// The width a box of `width` gives its text: inside its frame and its text margins, less the margin
// the box keeps on either side of the text and the cursor's pixel.
int boxTextRoom(const QLineEdit* box, int width);
