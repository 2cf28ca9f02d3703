#pragma once
// A read-only line that names a state (a selection's corners, the file chosen, a search's result)
// shows the state from its start whenever it is seen. A line edit that takes the focus by the
// keyboard or by its window's activation selects its whole text and scrolls to the text's end:
// such a box keeps the whole text selected (ready to copy) with the cursor at its start instead,
// and a text set afresh is shown from its start too. A click still places the cursor where the
// user clicks.
class QLineEdit;

void keepStartInView(QLineEdit* box);
