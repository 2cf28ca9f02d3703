#include "engine/analysis/selection_walk.h"

#include <algorithm>
#include <cmath>

#include "engine/result/ellipse_fit.h"

namespace sv {

bool insideFittedEllipse(const ImageObject& o, int x, int y)
{
    const float fx = o.ObjectEllipseFocusX, fy = o.ObjectEllipseFocusY;
    const float dy1 = fy - static_cast<float>(y), dx1 = fx - static_cast<float>(x);
    const float d1 = static_cast<float>(std::sqrt(static_cast<double>(dy1) * dy1 + static_cast<double>(dx1) * dx1));
    float dx2, dy2;
    if (o.ObjectEllipseVertical) {
        dx2 = fx - static_cast<float>(x);
        dy2 = o.ObjectEllipseLowerFocusY - static_cast<float>(y);
    } else {
        dx2 = o.ObjectEllipseRightFocusX - static_cast<float>(x);
        dy2 = fy - static_cast<float>(y);
    }
    const float d2 = static_cast<float>(std::sqrt(static_cast<double>(dy2) * dy2 + static_cast<double>(dx2) * dx2));
    return static_cast<float>(d1 + d2) <= 2.0f * o.ObjectEllipseRadius;
}

SelectionBounds selectionBounds(const ImageObject& o, CylinderWalk cylinders)
{
    SelectionBounds b;
    switch (o.ObjectSelectionKind) {
    case SelectionEllipse: {
        b.ellipse = true;
        const PixelSpan span = fittedEllipseSpan(o);
        b.x0 = span.x1, b.x1 = span.x2, b.y0 = span.y1, b.y1 = span.y2;
        break;
    }
    case SelectionVerticalCylinder:
    case SelectionHorizontalCylinder:
        if (cylinders == CylinderWalk::Empty) break;
        [[fallthrough]];
    case SelectionRectangle:
    case SelectionWholeImage:
        // The table is read only inside the image, whatever the corners say.
        b.x0 = std::max(1, o.ObjectPointX);
        b.x1 = std::min(o.ObjectWidth, o.ObjectCornerX);
        b.y0 = std::max(1, o.ObjectPointY);
        b.y1 = std::min(o.ObjectHeight, o.ObjectCornerY);
        break;
    default:
        break;
    }
    if (o.table.width != o.ObjectWidth || o.table.height != o.ObjectHeight) b.x1 = b.x0 - 1;
    return b;
}

bool inSelection(const ImageObject& o, const SelectionBounds& b, int x, int y)
{
    return !b.ellipse || insideFittedEllipse(o, x, y);
}

void walkSelection(const ImageObject& o, const std::function<void(int, int)>& fn)
{
    const SelectionBounds b = selectionBounds(o);
    for (int x = b.x0; x <= b.x1; ++x)
        for (int y = b.y0; y <= b.y1; ++y)
            if (inSelection(o, b, x, y)) fn(x, y);
}

}  // namespace sv
