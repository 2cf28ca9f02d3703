#pragma once
// The zoom list of the main window, built for one object: 100 %, 200 %, 300 % always, and the
// larger zooms (400 % to 2300 %) at which the object's larger side stays within 3400 pixels.
#include <vector>

namespace sv {

constexpr int kMaxZoomedSide = 3400;
constexpr int kLargestZoom = 23;

// Zoom factors of the list, in order (item i means zoom i + 1). An object without frames
// (width or height 0) gets the three basic items and, when its zoom is larger (a new object takes
// the zoom of the one in front), the items up to that zoom: its size, and with it the list that
// fits, comes with its first frame. An object with a size is listed by its size alone.
std::vector<int> zoomListFor(int width, int height, int zoom);

// The zoom an object's first frame leaves: lowered while zoom × larger side exceeds 3400, at least 1.
int clampZoomForSize(int zoom, int width, int height);

}  // namespace sv
