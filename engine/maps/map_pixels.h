#pragma once
// The per-pixel colour rules of the maps whose pixel depends on several planes, shared by the map
// drawing and the map image export, so that a saved map and the screen use one rule per mode.
// Every function is pure: it reads the pixel at index i of the object's parameter table.
#include <cstddef>
#include <cstdint>

#include "engine/model/image_object.h"
#include "engine/model/display_options.h"
#include "engine/maps/colours.h"

namespace sv {

// What the rules read besides the pixel's planes.
struct MapPixelInputs {
    const PixelParameters* table = nullptr;
    int frames = 4;          // the object's frame count
    IntensityScale scale;    // how intensities become brightness (16-bit stretch)
    float addition = 0.0f;   // the object's brightness addition
    bool mark = false;       // MarkOverRangePoints
    int minFrames = 2;       // OverRangeMinFrames
    float saturationLevel = 255.0f;  // a saturated frame's level where the table tests by level
    float halfRange = 127.5f;  // half the raw brightness range (spin flux maps)
};

// The inputs of `object` under `options` with the given intensity scale.
MapPixelInputs mapPixelInputs(const ImageObject& object, const DisplayOptions& options,
                              const IntensityScale& scale);
// The intensity scale the map drawing uses for an object: its own 16-bit stretch, or the stored
// values for 8-bit data.
IntensityScale objectIntensityScale(const ImageObject& object);

// Mode 1 on the screen: the intensity grey with the over-range colours.
std::uint32_t intensityPixel(const MapPixelInputs& in, std::size_t i);
// Modes 3, 4 and 5.
std::uint32_t brightnessChangePixel(int mode, const MapPixelInputs& in, std::size_t i);
// Modes 11 to 14.
std::uint32_t degreePixel(int mode, const MapPixelInputs& in, std::size_t i);
// Modes 19 to 22 and 27.
std::uint32_t stokesPixel(int mode, const MapPixelInputs& in, std::size_t i);
// The same as a saved map writes them: map 19 of a 16-bit object scales in double precision.
std::uint32_t stokesFilePixel(int mode, const MapPixelInputs& in, std::size_t i);

// The grey of a mean intensity rounded half to even (255 from 255 up) or, for 16-bit data,
// stretched: the rule of the saved intensity maps.
int meansGrey(float v, const IntensityScale& scale);
// The over-range colour whose saturated-frame green grows with the number of saturated frames
// only (20 per frame from 175), as the saved intensity and composite maps mark.
OverRange overRangeColourBySaturatedFrames(int clippingCode, int minFrames, int frameCount,
                                           std::uint32_t colour);

}  // namespace sv
