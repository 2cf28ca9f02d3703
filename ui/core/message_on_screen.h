#pragma once
// A message box whose text holds more lines than the screen has room for (a list of files, one a
// line) would open taller than the screen, its question and its buttons out of reach. Such a text
// is shown in a scrolling area as high as the screen allows; the paragraphs after the longest one
// (the question the list leads to) stay in view under it, next to the buttons.
class QMessageBox;

// Called last before the box is shown (the box lays itself out anew when its texts, icon or
// buttons are set); a text that fits is left as it is.
void keepMessageOnScreen(QMessageBox& box);
