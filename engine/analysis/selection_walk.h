#pragma once
// The pixels of an object's selection as the analysis tools walk them: columns outer, rows
// inner. An ellipse is walked over its bounding box, keeping the pixels inside the image whose
// focal sum (single precision) is at most the major axis; a rectangle or the whole image over its
// corners. Points have no pixels; the cylinder rectangles have none for the tools that chart a
// plane's states, and are walked as rectangles by those that ask for it.
#include <functional>

#include "engine/model/image_object.h"

namespace sv {

// The focal-distance test of the fitted ellipse of `o`, in single precision.
bool insideFittedEllipse(const ImageObject& o, int x, int y);

// Whether the cylinder rectangles (kinds 3 and 4) are walked like a rectangle or give no pixels.
enum class CylinderWalk { Empty, AsRectangle };

// Calls fn(x, y) for every pixel of the selection, in walk order.
void walkSelection(const ImageObject& o, const std::function<void(int, int)>& fn);

// Bounds of the walk, for callers that split it into column chunks (their results merged in
// column order equal the serial walk). `ellipse` tells whether the focal test applies.
struct SelectionBounds {
    int x0 = 1, x1 = 0, y0 = 1, y1 = 0;
    bool ellipse = false;
};
SelectionBounds selectionBounds(const ImageObject& o, CylinderWalk cylinders = CylinderWalk::Empty);
bool inSelection(const ImageObject& o, const SelectionBounds& b, int x, int y);

}  // namespace sv
