#pragma once
// The two colour scales under the frame-shift tool's fragment maps, drawn like the result
// window's scales into rasters the window shows: the degree of polarization (grey up to 1, violet
// above, green beyond 2; ticks at 0, 0.5, 1, 1.5 and 2) and the difference of the two intensity
// sums (light blue through black to light orange).
#include <cstdint>

#include "engine/maps/raster.h"

namespace sv {

// Both w × h (the degree scale's picture sets the size of both) on `background`, with a black
// border.
Raster shiftDegreeScale(int w, int h, std::uint32_t background);
Raster shiftDifferenceScale(int w, int h, std::uint32_t background);

}  // namespace sv
