/*
 * Turns an object's selection into a plain copy, the copy into column and row bounds, and the
 * bounds into a sequence of pixels. walkSelection does the last two steps itself; a caller that
 * splits the work takes selectionBounds once and asks inSelection about each pixel. Nothing here
 * changes the object, so a finished walk can be matched to it by comparing its copy with a fresh
 * one.
 */
#include "engine/analysis/selection_walk.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <tuple>

#include "engine/core/progress.h"
#include "engine/result/ellipse_fit.h"
#include "engine/result/selection_in_force.h"

namespace sv {

// The assignment through the base copies the whole SelectionGeometry part; the box and map size
// are copied field by field. A fitted ellipse keeps the object's own point and corner, which its
// bounds do not use but the comparison still counts.
WalkedSelection walkedSelectionOf(const ImageObject& o)
{
    WalkedSelection s;
    static_cast<SelectionGeometry&>(s) = o;
    s.EllipseBoxLeft = o.EllipseBoxLeft;
    s.EllipseBoxTop = o.EllipseBoxTop;
    s.EllipseBoxWidth = o.EllipseBoxWidth;
    s.EllipseBoxHeight = o.EllipseBoxHeight;
    s.ObjectWidth = o.ObjectWidth;
    s.ObjectHeight = o.ObjectHeight;
    // A region other than a fitted boundary is walked as it is framed: the whole image whole,
    // whatever the point and the corner keep for the other tools. The rectangle tool before it
    // draws, and the sphere tool before its boundary is fitted, are the point: nothing is walked.
    const SelectionInForce in = selectionInForce(o);
    s.ObjectSelectionKind = static_cast<std::int16_t>(in.kind);
    if (in.region && !in.ellipse) {
        s.ObjectPointX = in.x1;
        s.ObjectPointY = in.y1;
        s.ObjectCornerX = in.x2;
        s.ObjectCornerY = in.y2;
    }
    return s;
}

namespace {

// A field added to WalkedSelection must be added here too, or equality ignores it. Comparing bits
// also makes 0.0 and −0.0 differ.
auto key(const WalkedSelection& s)
{
    const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    return std::make_tuple(s.ObjectSelectionKind, s.ObjectPointX, s.ObjectPointY, s.ObjectCornerX, s.ObjectCornerY,
                           bits(s.ObjectEllipseFocusX), bits(s.ObjectEllipseFocusY), bits(s.ObjectEllipseLowerFocusY),
                           bits(s.ObjectEllipseRightFocusX), bits(s.ObjectEllipseRadius), s.ObjectEllipseVertical,
                           bits(s.EllipseBoxLeft), bits(s.EllipseBoxTop), bits(s.EllipseBoxWidth), bits(s.EllipseBoxHeight),
                           s.ObjectWidth, s.ObjectHeight);
}

}  // namespace

bool operator==(const WalkedSelection& a, const WalkedSelection& b) { return key(a) == key(b); }

// The second focus shares x with the first when the ellipse is vertical, and y otherwise. With
// foci (10, 10) and (16, 10) and radius 5, pixel (13, 14) has the sum 5 + 5 = 10 and is inside;
// (13, 15) has 11.66 and is outside.
bool insideFittedEllipse(const WalkedSelection& s, int x, int y)
{
    const float fx = s.ObjectEllipseFocusX, fy = s.ObjectEllipseFocusY;
    const float dy1 = fy - static_cast<float>(y), dx1 = fx - static_cast<float>(x);
    // Squares and root are taken in double, then each distance is rounded to float; other rounding
    // could move pixels that lie right on the boundary.
    const float d1 = static_cast<float>(std::sqrt(static_cast<double>(dy1) * dy1 + static_cast<double>(dx1) * dx1));
    float dx2, dy2;
    if (s.ObjectEllipseVertical) {
        dx2 = fx - static_cast<float>(x);
        dy2 = s.ObjectEllipseLowerFocusY - static_cast<float>(y);
    } else {
        dx2 = s.ObjectEllipseRightFocusX - static_cast<float>(x);
        dy2 = fy - static_cast<float>(y);
    }
    const float d2 = static_cast<float>(std::sqrt(static_cast<double>(dy2) * dy2 + static_cast<double>(dx2) * dx2));
    return static_cast<float>(d1 + d2) <= 2.0f * s.ObjectEllipseRadius;
}

// Makes a new copy of the selection on each call, so a loop over pixels should take one copy and
// use the overload above.
bool insideFittedEllipse(const ImageObject& o, int x, int y) { return insideFittedEllipse(walkedSelectionOf(o), x, y); }

SelectionBounds selectionBounds(const WalkedSelection& s, const PixelParameters& t, CylinderWalk cylinders)
{
    SelectionBounds b;
    switch (s.ObjectSelectionKind) {
    case SelectionEllipse: {
        b.ellipse = true;
        const PixelSpan span = ellipseBoxSpan(s.EllipseBoxLeft, s.EllipseBoxTop, s.EllipseBoxWidth, s.EllipseBoxHeight,
                                              s.ObjectWidth, s.ObjectHeight);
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
        b.x0 = std::max(1, s.ObjectPointX);
        // Corners −5 and 700 on a map 640 wide give columns 1 to 640. A point beyond its corner
        // gives x0 > x1, hence no pixels.
        b.x1 = std::min(s.ObjectWidth, s.ObjectCornerX);
        b.y0 = std::max(1, s.ObjectPointY);
        b.y1 = std::min(s.ObjectHeight, s.ObjectCornerY);
        break;
    default:
        break;
    }
    // Only the column range is emptied; the rows keep their values, so callers must loop over
    // columns or test them.
    if (t.width != s.ObjectWidth || t.height != s.ObjectHeight) b.x1 = b.x0 - 1;
    return b;
}

// Checks the focal sum alone: x and y must already lie within the bounds.
bool inSelection(const WalkedSelection& s, const SelectionBounds& b, int x, int y)
{
    return !b.ellipse || insideFittedEllipse(s, x, y);
}

// Cylinder selections give no calls here, because the default CylinderWalk is used. Nothing is
// returned, so a caller that passes `stop` must check it to tell a cancelled walk from a complete
// one.
void walkSelection(const WalkedSelection& s, const PixelParameters& t, const std::function<void(int, int)>& fn,
                   const Progress* stop)
{
    const SelectionBounds b = selectionBounds(s, t);
    for (int x = b.x0; x <= b.x1 && !cancelled(stop); ++x)
        for (int y = b.y0; y <= b.y1; ++y)
            if (inSelection(s, b, x, y)) fn(x, y);
}

}  // namespace sv
