/*
 * Works out which zoom factors suit an object from its larger side, and lowers a zoom that is too
 * large for it.
 */
#include "engine/app/zoom_list.h"

#include <algorithm>

namespace sv {

std::vector<int> zoomListFor(int width, int height, int zoom)
{
    std::vector<int> zooms{1, 2, 3};
    const int d = height < width ? width : height;
    if (width <= 0 || height <= 0) {
        for (int z = 4; z <= std::min(zoom, kLargestZoom); ++z) zooms.push_back(z);
        return zooms;
    }
    // A larger side of 640 adds 4 and 5 (3200 pixels) but not 6 (3840).
    for (int i = 3; i < kLargestZoom; ++i)
        if ((i + 1) * d <= kMaxZoomedSide) zooms.push_back(i + 1);
    return zooms;
}

int clampZoomForSize(int zoom, int width, int height)
{
    const int d = height < width ? width : height;
    while (d > 0 && zoom * d > kMaxZoomedSide && zoom > 0) --zoom;
    return std::max(zoom, 1);
}

}  // namespace sv
