#pragma once
// Placing a top-level window at a position the program works out (beside the pointer, over the
// main window) without letting it hang off the screen.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// `topLeft` moved up or left just as far as a window of `size` there would reach past the right
// or bottom edge of `available`, then down or right as far as it would start before its left or
// top edge. A window larger than the area keeps its top left corner on it.
QPoint keptInside(QPoint topLeft, QSize size, const QRect& available);

// The available area (without task bars) of the screen that holds `point`, else of the screen
// under the pointer, else of the primary screen.
QRect availableAreaAt(QPoint point);

// Moves `window` to `topLeft`, kept inside the available area of the screen there.
void moveOnScreen(QWidget* window, QPoint topLeft);

// Puts a window that has not been placed yet over the top left corner of `area` (the main
// window's work area, below its menu bar and command bar), kept on the screen. A window placed
// before keeps its place.
void openOver(QWidget* window, const QWidget* area);
