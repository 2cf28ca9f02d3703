#pragma once
// The intensity parts of a pixel's light (fully polarized, unpolarized, linearly and circularly
// polarized ...) as grey maps, and the overlays that lay a polarized part (green, a third of it in
// red) over its unpolarized twin (blue). Pure per-pixel rules, shared by the map drawing and the
// map exports.
#include <cstddef>
#include <cstdint>

#include "engine/maps/map_pixels.h"

namespace sv {

// Modes 52, 53, 54, 55, 58 and 61: the value drawn for mean intensity a0 and the degree the mode
// reads. Maps 52 and 54 take a degree of 1 or more as 1; every mode but 58 draws a negative value
// as 0.
float intensityPartValue(int mode, float a0, float degree);
// The plane of the degree each of modes 52 to 64 reads.
int intensityPartDegreePlane(int mode);
// The level 0..255 of an intensity part (8-bit: Int(v + 0.5) below 254.5, else 255; 16-bit: the
// stretch, half to even, clamped). A negative part is 0.
int intensityPartLevel(float v, const IntensityScale& scale);

// The overlay colour RGB(G \ 3, G, B) of mean intensity a0 and degree d (taken unbounded).
std::uint32_t intensityOverlayColour(float a0, float d, const IntensityScale& scale);

// The overlay colour of a saved map: each part is first brought to 0..255 (Int(v + 0.5) below
// 254.5), and only then stretched for 16-bit data.
std::uint32_t intensityOverlayFileColour(float a0, float d, const IntensityScale& scale);

// Pixel i of maps 52 to 55, 58, 61 (grey) and 62 to 64 (overlay), with the over-range colours.
std::uint32_t intensityPartPixel(int mode, const MapPixelInputs& in, std::size_t i);
// The same as a saved map writes it.
std::uint32_t intensityPartFilePixel(int mode, const MapPixelInputs& in, std::size_t i);

bool isIntensityPartMode(int mode);     // 52, 53, 54, 55, 58, 61
bool isIntensityOverlayMode(int mode);  // 62, 63, 64

}  // namespace sv
