#pragma once
// Where an object's selection lies on its map: the chosen point or the rectangle's corners, and
// the ellipse of a sphere by its foci and radius. An image object and a reference object of the
// recognition project describe their selection alike.
#include <cstdint>

namespace sv {

// Selection kinds of the result map (values 1..4 double as the network's reference shapes).
enum SelectionKind : int {
    SelectionPoint = 0,
    SelectionEllipse = 1,
    SelectionRectangle = 2,
    SelectionVerticalCylinder = 3,
    SelectionHorizontalCylinder = 4,
    SelectionWholeImage = 5,
};

struct SelectionGeometry {
    std::int16_t ObjectSelectionKind = SelectionPoint;
    // The chosen point, or the first corner of a rectangle (1-based map pixels).
    std::int32_t ObjectPointX = 1;
    std::int32_t ObjectPointY = 1;
    // The opposite corner of a rectangle.
    std::int32_t ObjectCornerX = 0;
    std::int32_t ObjectCornerY = 0;
    float ObjectEllipseFocusX = 0.0f;
    float ObjectEllipseFocusY = 0.0f;
    float ObjectEllipseLowerFocusY = 0.0f;
    float ObjectEllipseRightFocusX = 0.0f;
    float ObjectEllipseRadius = 0.0f;
    bool ObjectEllipseVertical = false;
};

}  // namespace sv
