#pragma once
// The pictures of the result window's selection tools, drawn beside their captions: a chosen
// point, the boundary of a sphere through four rim clicks, and a rectangle frame.
#include <QPixmap>

enum class SelectionToolPicture { Point, Ellipse, Rectangle };

constexpr int kSelectionToolPictureSize = 18;

QPixmap selectionToolPicture(SelectionToolPicture tool);
