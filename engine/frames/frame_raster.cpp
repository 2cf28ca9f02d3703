/*
 * Turns one slot of an object's frame store into packed RGB pixels in the store's row order,
 * taking 16-bit values through a brightness scale and 8-bit storage through a palette, as grey or
 * as colour.
 */
#include "engine/frames/frame_raster.h"

#include <algorithm>
#include <cmath>

namespace sv {

PreviewImage frameSlotRaster(const ImageObject& o, int slot)
{
    PreviewImage img;
    const FrameStore& s = o.frames;
    // Checked first, because slot numbers start at 1 and index the arrays as slot - 1.
    if (!s.hasSlot(slot) || s.width <= 0 || s.height <= 0) return img;
    img.width = s.width;
    img.height = s.height;
    const std::size_t n = static_cast<std::size_t>(s.width) * s.height;
    img.rgb.resize(n);
    const std::size_t i0 = static_cast<std::size_t>(slot - 1);
    if (s.format == FrameFormat::ST && !s.pixels16[i0].empty()) {
        const auto& v = s.pixels16[i0];
        const bool mapped = o.ObjectBrightnessGain > 0.0f;
        const double lo = o.ObjectMinBrightness, hi = o.ObjectMaxBrightness;
        // A flat or unset range gives 0, which draws black instead of dividing by zero. With
        // 100..300, a value of 200 gives 127.5 and rounds to 128.
        const double range = hi > lo ? hi - lo : 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            double g;
            if (mapped) g = static_cast<double>(static_cast<float>(v[i]) * o.ObjectBrightnessGain - o.ObjectBrightnessOffset);
            else g = range > 0 ? (v[i] - lo) * 255.0 / range : 0.0;
            const int c = static_cast<int>(std::lround(std::clamp(g, 0.0, 255.0)));
            img.rgb[i] = packRgb(c, c, c);
        }
        return img;
    }
    const auto& p = s.pixels8[i0];
    // A new image is returned because img already has its size and black pixels.
    if (p.size() < n * 3) return PreviewImage{};
    const Palette& pal = s.palettes[i0];
    const bool paletted = s.bitsPerPixel == 8 && !(s.format == FrameFormat::TG && s.tgaImageType != 1 && s.tgaImageType != 9);
    const bool grey = s.bitsPerPixel == 8 && !paletted;
    for (std::size_t i = 0; i < n; ++i) {
        // Pixels take three bytes at every depth; 8-bit frames use only the first.
        const std::uint8_t a = p[3 * i];
        if (paletted) img.rgb[i] = packRgb(pal.red[a], pal.green[a], pal.blue[a]);
        else if (grey) img.rgb[i] = packRgb(a, a, a);
        else img.rgb[i] = packRgb(a, p[3 * i + 1], p[3 * i + 2]);
    }
    return img;
}

}  // namespace sv
