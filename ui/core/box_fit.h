#pragma once
// A read-only text box that shows texts up to a known widest one (the coordinates of a selection on
// the largest image the program takes) whole, at the fonts the program runs with. The windows keep
// the pixel geometry of a narrower font: such a box keeps its row and grows into the room its window
// leaves free beside it, to the right first and then to the left, as far as the widest text needs;
// where that room is not enough, its text takes the smaller sizes of its font, down to the smallest
// the dialogs use.
#include <QString>

class QLineEdit;

// Fits `box` for `widest` within the columns from `leftmost` to `rightEnd` (its parent's, the
// latter just past the box's last column); returns whether `widest` then shows whole.
bool fitBoxToWidestText(QLineEdit* box, const QString& widest, int leftmost, int rightEnd);

// The width a box of `width` gives its text: inside its frame and its text margins, less the margin
// the box keeps on either side of the text and the cursor's pixel.
int boxTextRoom(const QLineEdit* box, int width);
