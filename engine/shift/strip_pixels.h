#pragma once
// The pixels of a frame strip, read straight from the frame store for the part on show: the
// frame in its own colours (16-bit frames through the object's display stretch), or the grey
// levels of a contrast stretch.
#include <cstdint>

#include "engine/shift/contrast_stretch.h"

namespace sv {

struct ImageObject;

struct StripLook {
    bool stretched = false;  // grey levels of `stretch` instead of the frame's own colours
    ContrastStretch stretch;
};

// True when the object's frames are of a kind a strip can show.
bool stripDrawable(const ImageObject& o);

// Brightness of pixel (x, y) (1-based) of an 8-bit or 24-bit frame: the plain mean of its colour,
// or its grey level.
float frameBrightness(const ImageObject& o, int slot, int x, int y);

// The brightness range of a weak frame: darkest brightness rounded down and brightest rounded half
// up, widened from its mean brightness.
struct BrightnessRange {
    std::int32_t low = 0;
    std::int32_t high = 0;
};
BrightnessRange scanBrightnessRange(const ImageObject& o, int slot, std::int32_t mean);

// Writes w x h pixels (0xffRRGGBB, row-major) of strip points x0.., y0.. (0-based, inside the
// image) of frame `slot`. A frame the strips cannot show gives `background`.
void stripPixels(const ImageObject& o, int slot, const StripLook& look, int x0, int y0, int w, int h,
                 std::uint32_t background, std::uint32_t* out);

}  // namespace sv
