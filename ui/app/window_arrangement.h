#pragma once
// Placing the main window's child windows so that a user sees them: in cascade each keeps a
// usable size, and a window that opens stands inside the visible part of the workspace.
class QMdiArea;
class QMdiSubWindow;

// The visible children one below and right of the other by a title bar's height, each keeping
// its size as far as the workspace allows; a maximised child is restored first.
void cascadeChildWindows(QMdiArea& area);

// Puts a child that opens for object `object` (1..10) inside the visible workspace: a step down
// and to the right per object from the top left, its size kept, its top left corner in view.
void placeNewChildWindow(QMdiArea& area, QMdiSubWindow& child, int object);
