#pragma once
// Placing the main window's child windows so that a user sees them: in cascade each keeps a
// usable size and the window in front stays there, and a window that opens stands inside the
// visible part of the workspace.
class QMdiArea;
class QMdiSubWindow;

// The visible children one below and right of the other by a title bar's height, each keeping
// its size as far as the workspace allows; a maximised child is restored first. The children keep
// their stacking order, bottom one at the top left, and the current child stays in front.
void cascadeChildWindows(QMdiArea& area);

// The visible children one above another, each across the full width of the workspace and with an
// equal share of its height; the current child stays in front.
void tileChildWindows(QMdiArea& area);

// Puts a child that opens for object `object` (1..10) inside the visible workspace: a step down
// and to the right per object from the top left, its size kept, its top left corner in view.
void placeNewChildWindow(QMdiArea& area, QMdiSubWindow& child, int object);
