#include "engine/result/selection_in_force.h"

#include <algorithm>
#include <limits>

#include "engine/model/image_object.h"
#include "engine/result/ellipse_fit.h"

namespace sv {

bool fittedEllipseInForce(const ImageObject& o)
{
    return o.ObjectSelectionKind == SelectionEllipse && o.ObjectSphereFitted && o.ObjectEllipseRadius > 0.0f;
}

bool isRectangleKind(int kind)
{
    return kind == SelectionRectangle || kind == SelectionVerticalCylinder || kind == SelectionHorizontalCylinder;
}

bool rectangleUndrawn(const ImageObject& o) { return isRectangleKind(o.ObjectSelectionKind) && o.ObjectRectangleUndrawn; }

bool sphereUnfitted(const ImageObject& o) { return o.ObjectSelectionKind == SelectionEllipse && !fittedEllipseInForce(o); }

int rectangleShapeOf(const ImageObject& o)
{
    constexpr int kNone = SelectionPoint;
    if (isRectangleKind(o.ObjectSelectionKind)) return o.ObjectRectangleUndrawn ? kNone : o.ObjectSelectionKind;
    return o.ObjectRectangleKept && isRectangleKind(o.ObjectRectangleShape) ? o.ObjectRectangleShape : kNone;
}

namespace {

// The sphere tool between its first and its fourth click: the chosen point is the rim point just
// placed. (A project's or a computation's point is none of the stored rim points.)
bool placingRimPoints(const ImageObject& o)
{
    if (o.ObjectSelectionKind != SelectionEllipse || o.ObjectMarkerShapeCount < 1 || o.ObjectMarkerShapeCount > 3)
        return false;
    for (const auto& p : o.EllipseClickPoints)
        if (p[0] == o.ObjectPointX && p[1] == o.ObjectPointY) return true;
    return false;
}

}  // namespace

SelectionInForce selectionInForce(const ImageObject& o)
{
    SelectionInForce s;
    // No region until the tool in force has one: the rectangle tool over nothing kept, and the
    // sphere tool before its boundary is fitted (none yet, or its first rim points being placed),
    // stand on the chosen point, whatever corner the point tool keeps for the rectangle tool.
    s.kind = rectangleUndrawn(o) || sphereUnfitted(o) ? static_cast<int>(SelectionPoint) : o.ObjectSelectionKind;
    s.region = s.kind >= SelectionEllipse && s.kind <= SelectionWholeImage;
    // Inside the image once it has a size; before that, where the point and corner say.
    constexpr int kAny = std::numeric_limits<int>::max();
    const bool sized = o.ObjectWidth > 0 && o.ObjectHeight > 0;
    const int w = o.ObjectWidth > 0 ? static_cast<int>(o.ObjectWidth) : kAny;
    const int h = o.ObjectHeight > 0 ? static_cast<int>(o.ObjectHeight) : kAny;
    s.pointX = std::clamp(static_cast<int>(o.ObjectPointX), 1, w);
    s.pointY = std::clamp(static_cast<int>(o.ObjectPointY), 1, h);
    if (fittedEllipseInForce(o)) {
        s.ellipse = true;
        const PixelSpan span = fittedEllipseSpan(o);
        s.x1 = span.x1, s.y1 = span.y1, s.x2 = span.x2, s.y2 = span.y2;
        if (span.x1 <= span.x2 && span.y1 <= span.y2) {
            // A boundary the image's edge cuts is named as it is framed and walked: its box within
            // the image.
            s.text = rectangleText(s.x1, s.y1, s.x2, s.y2);
        } else {
            EllipseFit box;
            box.boxLeft = o.EllipseBoxLeft;
            box.boxTop = o.EllipseBoxTop;
            box.boxWidth = o.EllipseBoxWidth;
            box.boxHeight = o.EllipseBoxHeight;
            s.text = ellipseBoxText(box);
        }
        return s;
    }
    if (s.kind == SelectionPoint) {
        // The point tool keeps the rectangle's corner for the rectangle tool; while it is in force
        // the selection is the point alone. So is the rectangle tool's before it draws, and the
        // sphere tool's before its fit.
        s.x1 = s.x2 = s.pointX;
        s.y1 = s.y2 = s.pointY;
    } else if (s.kind == SelectionWholeImage && sized) {
        // The whole image whatever the point and the corner keep for the other tools.
        s.x1 = 1, s.y1 = 1, s.x2 = w, s.y2 = h;
    } else {
        // The corners inside the image and ordered, as the value table takes them.
        s.x1 = s.pointX;
        s.y1 = s.pointY;
        s.x2 = std::clamp(static_cast<int>(o.ObjectCornerX), 1, w);
        s.y2 = std::clamp(static_cast<int>(o.ObjectCornerY), 1, h);
        if (s.x2 < s.x1) std::swap(s.x1, s.x2);
        if (s.y2 < s.y1) std::swap(s.y1, s.y2);
    }
    s.text = selectionText(s.x1, s.y1, s.x2, s.y2);
    return s;
}

MapRect selectionFrame(const ImageObject& o, int zoom)
{
    // While the rim points of a new boundary are being placed the frame marks the last one (the
    // others have their own markers); the fitted boundary, if any, stays outlined meanwhile.
    if (placingRimPoints(o)) return pointFrame(o.ObjectPointX, o.ObjectPointY, std::max(zoom, 1));
    const SelectionInForce s = selectionInForce(o);
    if (s.x2 < s.x1 || s.y2 < s.y1) return {};
    return drawnRectangleFrame(s.x1, s.y1, s.x2, s.y2, std::max(zoom, 1));
}

}  // namespace sv
