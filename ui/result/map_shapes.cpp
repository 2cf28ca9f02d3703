#include "ui/result/map_shapes.h"

#include <QPainter>

void drawShapeBorder(QPainter& p, int left, int top, int width, int height)
{
    if (width <= 0 || height <= 0) return;
    // A rectangle of no width or height paints nothing: the thin shapes are a point or a line.
    if (width == 1 && height == 1)
        p.drawPoint(left, top);
    else if (width == 1 || height == 1)
        p.drawLine(left, top, left + width - 1, top + height - 1);
    else
        p.drawRect(left, top, width - 1, height - 1);
}
