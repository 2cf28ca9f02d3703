#pragma once
// The pixels of an object's selection as the analysis tools walk them: columns outer, rows
// inner. A fitted ellipse is walked over its bounding box, keeping the pixels inside the image
// whose focal sum (single precision) is at most the major axis; a rectangle or the whole image over
// its corners. Points have no pixels (nor the sphere tool's selection before its boundary is
// fitted, which is its point); the cylinder rectangles have none for the tools that chart a
// plane's states, and are walked as rectangles by those that ask for it.
#include <cstdint>
#include <functional>

#include "engine/model/image_object.h"

namespace sv {

class Progress;

// What a walk reads of an object's selection: its kind, point and corner and fitted ellipse, the
// ellipse's bounding box, and the size of the map. Work that walks a selection off the window's
// thread walks a copy taken when it starts, because the user may draw another selection while it
// runs; its result belongs to the object only while the object's selection still equals the copy.
struct WalkedSelection : SelectionGeometry {
    float EllipseBoxLeft = 0.0f;
    float EllipseBoxTop = 0.0f;
    float EllipseBoxWidth = 0.0f;
    float EllipseBoxHeight = 0.0f;
    std::int32_t ObjectWidth = 0;
    std::int32_t ObjectHeight = 0;
};

WalkedSelection walkedSelectionOf(const ImageObject& o);

// The same selection: every value equal, numbers by their stored bits (so that a value that is
// not a number still equals itself, and a walk is not repeated for ever).
bool operator==(const WalkedSelection& a, const WalkedSelection& b);

// The focal-distance test of the fitted ellipse, in single precision.
bool insideFittedEllipse(const WalkedSelection& s, int x, int y);
bool insideFittedEllipse(const ImageObject& o, int x, int y);

// Whether the cylinder rectangles (kinds 3 and 4) are walked like a rectangle or give no pixels.
enum class CylinderWalk { Empty, AsRectangle };

// Bounds of the walk, for callers that split it into column chunks (their results merged in
// column order equal the serial walk). `ellipse` tells whether the focal test applies. A table of
// another size than the map gives no pixels.
struct SelectionBounds {
    int x0 = 1, x1 = 0, y0 = 1, y1 = 0;
    bool ellipse = false;
};
SelectionBounds selectionBounds(const WalkedSelection& s, const PixelParameters& table,
                                CylinderWalk cylinders = CylinderWalk::Empty);
bool inSelection(const WalkedSelection& s, const SelectionBounds& b, int x, int y);

// Calls fn(x, y) for every pixel of the selection, in walk order; a cancel of `stop`, looked at
// before every column, ends the walk early.
void walkSelection(const WalkedSelection& s, const PixelParameters& table, const std::function<void(int, int)>& fn,
                   const Progress* stop = nullptr);

}  // namespace sv
