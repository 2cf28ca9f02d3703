#pragma once
// The four maps of the working fragment under the present frame shifts: intensity difference,
// degree of polarization, mean intensity with comb marks, and azimuth. Each fragment pixel
// becomes a 2 x 2 box; frames are sampled at their shifted positions, clamped to the image.
#include "engine/maps/raster.h"

namespace sv {

struct ImageObject;
class Progress;

struct FragmentRect {
    int left = 1, top = 1, right = 32, bottom = 32;  // reference-frame pixels, inclusive
};

struct FragmentMaps {
    Raster difference;  // Picture4
    Raster degree;      // Picture5
    Raster intensity;   // Picture6
    Raster azimuth;     // Picture7
};

// Map size along an axis of `size` image pixels: 66, or 2 size + 2 for images under 32.
int fragmentMapSize(int size);

// The intensity of frame `slot` at pixel (x, y) (1-based, inside the image) as the fragment maps
// read it: the plain mean of a colour pixel, the grey level, or the 16-bit value through the
// object's brightness gain and offset.
float fragmentIntensity(const ImageObject& o, int slot, int x, int y);

// Each finished column is counted in `progress` when one is given.
FragmentMaps renderFragmentMaps(const ImageObject& o, const FragmentRect& f, std::uint32_t background,
                                Progress* progress = nullptr);

}  // namespace sv
