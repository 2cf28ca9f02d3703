#pragma once
// The colour scales of the network's maps and legend. Components computed from a number are
// rounded to the nearest whole number, halves to even.
#include <cstdint>

#include "engine/maps/raster.h"

namespace sv {

// The two-sided scale of the relative error e = (output − target) / target.
std::uint32_t networkErrorColour(float e);
// The result scales: depth (result types 1, 2), direction (3, 6, 9, 10, 11), axis (4, 5).
std::uint32_t depthScaleColour(double v);
std::uint32_t directionScaleColour(double v);
std::uint32_t axisScaleColour(double v);
// The result map's colour of output v under `resultType` (signs 7, 8: −1, 0, +1 as
// (0, 100, 255), black, white, the output rounded first).
std::uint32_t resultScaleColour(int resultType, double v);

}  // namespace sv
