#pragma once
// An object of one analysed pixel: the command-line report and the tests look at a pixel given
// by its intensities as the windows look at a pixel of a computed map.
#include "engine/model/image_object.h"
#include "engine/compute/pixel_line.h"

namespace sv {

// A 1 × 1 object whose table holds the analysis of `p`, its point on that pixel.
ImageObject onePixelObject(const PixelLine& p, float fullScale, bool atLevelOnly = false);

}  // namespace sv
