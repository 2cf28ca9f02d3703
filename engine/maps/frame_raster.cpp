/*
 * Converts one loaded frame slot to an RGB raster, row by row in parallel, each row writing only
 * its own pixels. ST frames go from 16-bit values through a brightness stretch that is also
 * written back to the object; the other formats are read as three bytes per pixel. A slot that
 * fails a check gives an empty image.
 */
#include "engine/maps/frame_raster.h"

#include <algorithm>
#include <cmath>

#include "engine/core/parallel.h"
#include "engine/maps/colours.h"

namespace sv {

PreviewImage frameTileRaster(ImageObject& o, int slot)
{
    PreviewImage img;
    const FrameStore& s = o.frames;
    // Slots count from 1. The sizes must be positive before the casts below, where a negative one
    // would wrap to a huge count.
    if (slot < 1 || slot > kFrameSlots || !s.hasSlot(slot) || s.width <= 0 || s.height <= 0) return img;
    const std::size_t W = static_cast<std::size_t>(s.width);
    const std::size_t n = W * static_cast<std::size_t>(s.height);
    const std::size_t i0 = static_cast<std::size_t>(slot - 1);
    if (s.format == FrameFormat::ST) {
        const auto& v = s.pixels16[i0];
        if (v.size() < n) return img;
        const BrightnessStretch st = computeBrightnessStretch(o.ObjectMinBrightness, o.ObjectMaxBrightness);
        // Written on the calling thread before the rows start; the rows read only the local copy.
        o.ObjectBrightnessGain = st.gain;
        o.ObjectBrightnessOffset = st.offset;
        img.width = s.width;
        img.height = s.height;
        img.rgb.resize(n);
        parallelFor(static_cast<std::size_t>(s.height), [&](std::size_t y) {
            for (std::size_t i = y * W; i < (y + 1) * W; ++i) {
                const float g = static_cast<float>(v[i]) * st.gain - st.offset;
                // Clamping comes before the conversion to int. With gain 0.5 and offset 10, a
                // value of 301 gives 140.5, which rounds to the even 140.
                const int c = static_cast<int>(std::nearbyint(std::clamp(g, 0.0f, 255.0f)));
                img.rgb[i] = packRgb(c, c, c);
            }
        });
        return img;
    }
    const auto& p = s.pixels8[i0];
    // Even 8-bit frames take three bytes per pixel here; their index or grey level is the first of
    // them.
    if (p.size() < n * 3) return img;
    img.width = s.width;
    img.height = s.height;
    img.rgb.resize(n);
    const Palette& pal = s.palettes[i0];
    // Targa types 1 and 9 are the colour-mapped ones, plain and run-length encoded. An 8-bit Targa
    // of another type is drawn as grey.
    const bool paletted = s.bitsPerPixel == 8 && !(s.format == FrameFormat::TG && s.tgaImageType != 1 && s.tgaImageType != 9);
    const bool grey = s.bitsPerPixel == 8 && !paletted;
    parallelFor(static_cast<std::size_t>(s.height), [&](std::size_t y) {
        for (std::size_t i = y * W; i < (y + 1) * W; ++i) {
            const std::uint8_t a = p[3 * i];
            if (paletted) img.rgb[i] = packRgb(pal.red[a], pal.green[a], pal.blue[a]);
            else if (grey) img.rgb[i] = packRgb(a, a, a);
            else img.rgb[i] = packRgb(a, p[3 * i + 1], p[3 * i + 2]);
        }
    });
    return img;
}

std::uint32_t frameTileGridColour(const FrameStore& s)
{
    // Types 3 and 11 are grey Targa. Their grid line has more blue than red, so no grey pixel can
    // match it.
    const bool greyTarga = s.format == FrameFormat::TG && (s.tgaImageType == 3 || s.tgaImageType == 11);
    return greyTarga ? packRgb(192, 192, 240) : packRgb(192, 192, 192);
}

}  // namespace sv
