/*
 * Produces the pixels of a frame strip and the brightness range of a frame. The range scan and the
 * stretched drawing both take their levels from frameBrightness, so they work on one scale.
 * Drawing picks one of several colour rules by the kind of frame, and whatever cannot be drawn
 * keeps the background. Output points are 0-based, while the frame store is read with 1-based
 * coordinates.
 */
#include "engine/shift/strip_pixels.h"

#include <algorithm>
#include <cmath>

#include "engine/model/image_object.h"
#include "engine/compute/grey_conversion.h"
#include "engine/core/rounding.h"
#include "engine/maps/raster.h"

namespace sv {

// The sizes must agree because drawing checks its coordinates against the object's size but reads
// from the frame store.
bool stripDrawable(const ImageObject& o)
{
    return frameReading(o.frames) != FrameReading::None && o.frames.width == o.ObjectWidth &&
           o.frames.height == o.ObjectHeight;
}

// 16-bit frames fall to the default and give 0, so callers handle them separately.
float frameBrightness(const ImageObject& o, int slot, int x, int y)
{
    const FrameStore& s = o.frames;
    switch (frameReading(s)) {
    case FrameReading::Palette: {
        const Palette& p = s.palettes[static_cast<std::size_t>(slot - 1)];
        const int i = s.channel(slot, x, y, 0);
        return static_cast<float>(static_cast<std::int16_t>(p.red[i] + p.green[i] + p.blue[i])) / 3.0f;
    }
    case FrameReading::TrueColour:
        return static_cast<float>(s.channel(slot, x, y, 0) + s.channel(slot, x, y, 1) + s.channel(slot, x, y, 2)) / 3.0f;
    case FrameReading::Grey8: return s.channel(slot, x, y, 0);
    default: return 0.0f;
    }
}

// Starting from the mean, a flat frame at that level returns low = high = mean, as does a frame
// that cannot be scanned.
BrightnessRange scanBrightnessRange(const ImageObject& o, int slot, std::int32_t mean)
{
    BrightnessRange r{mean, mean};
    const FrameReading reading = frameReading(o.frames);
    if (reading == FrameReading::None || reading == FrameReading::Value16 || !o.frames.hasSlot(slot)) return r;
    for (int y = 1; y <= o.ObjectHeight; ++y)
        for (int x = 1; x <= o.ObjectWidth; ++x) {
            const float v = frameBrightness(o, slot, x, y);
            if (v < static_cast<float>(r.low)) r.low = static_cast<std::int32_t>(std::floor(v));
            // A brightness of 200.67 raises high to 201, and one of 18.33 lowers low to 18, so the
            // whole-number range encloses fractional means at the dark end.
            if (v > static_cast<float>(r.high)) r.high = static_cast<std::int32_t>(std::floor(v + 0.5f));
        }
    return r;
}

void stripPixels(const ImageObject& o, int slot, const StripLook& look, int x0, int y0, int w, int h,
                 std::uint32_t background, std::uint32_t* out)
{
    const FrameStore& s = o.frames;
    const FrameReading reading = frameReading(s);
    const bool ok = stripDrawable(o) && s.hasSlot(slot);
    // The reference is bound before ok is consulted, so the slot is clamped to keep the index
    // inside the array.
    const Palette& pal = s.palettes[static_cast<std::size_t>(std::clamp(slot, 1, 6) - 1)];
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            std::uint32_t& c = out[static_cast<std::size_t>(j) * w + i];
            c = background;
            if (!ok) continue;
            const int x = x0 + i + 1, y = y0 + j + 1;
            if (x < 1 || y < 1 || x > o.ObjectWidth || y > o.ObjectHeight) continue;
            // Tested before look.stretched, so a 16-bit frame ignores the contrast stretch.
            if (reading == FrameReading::Value16) {
                const double g = static_cast<float>(s.value16(slot, x, y)) * o.ObjectBrightnessGain - o.ObjectBrightnessOffset;
                // A value of 1000 with gain 0.1 and offset 20 gives 80; results beyond either end
                // are held at 0 or 255.
                const int v = static_cast<int>(std::clamp(roundHalfEven(g), 0.0, 255.0));
                c = rgb(v, v, v);
            } else if (look.stretched) {
                const int v = stretchedLevel(look.stretch, frameBrightness(o, slot, x, y));
                c = rgb(v, v, v);
            } else if (reading == FrameReading::Palette) {
                const int k = s.channel(slot, x, y, 0);
                c = rgb(pal.red[k], pal.green[k], pal.blue[k]);
            } else if (reading == FrameReading::TrueColour) {
                c = rgb(s.channel(slot, x, y, 0), s.channel(slot, x, y, 1), s.channel(slot, x, y, 2));
            } else {
                const int v = s.channel(slot, x, y, 0);
                c = rgb(v, v, v);
            }
        }
}

}  // namespace sv
