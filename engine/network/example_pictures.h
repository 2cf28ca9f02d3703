#pragma once
// The network window's example pictures: the ideal output of each result type on a small sphere
// seen from the front, coloured with the result maps' scales. Pixels outside the disc are
// transparent (alpha 0).
#include "engine/maps/raster.h"

namespace sv {

// Picture `n` of the window: 4..8, 13..22 are 33 × 29 discs; other numbers give an empty raster.
Raster exampleSpherePicture(int n);

}  // namespace sv
