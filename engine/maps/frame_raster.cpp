#include "engine/maps/frame_raster.h"

#include <algorithm>
#include <cmath>

#include "engine/core/parallel.h"
#include "engine/maps/colours.h"

namespace sv {

bool storeFrameStretch(ImageObject& o)
{
    if (o.frames.format != FrameFormat::ST) return false;
    const BrightnessStretch st = computeBrightnessStretch(o.ObjectMinBrightness, o.ObjectMaxBrightness);
    o.ObjectBrightnessGain = st.gain;
    o.ObjectBrightnessOffset = st.offset;
    return true;
}

PreviewImage frameTileRegion(const ImageObject& o, int slot, int left, int top, int width, int height)
{
    PreviewImage img;
    const FrameStore& s = o.frames;
    if (slot < 1 || slot > kFrameSlots || !s.hasSlot(slot) || s.width <= 0 || s.height <= 0) return img;
    left = std::clamp(left, 0, s.width);
    top = std::clamp(top, 0, s.height);
    width = std::clamp(width, 0, s.width - left);
    height = std::clamp(height, 0, s.height - top);
    if (width == 0 || height == 0) return img;
    const std::size_t W = static_cast<std::size_t>(s.width);
    const std::size_t n = W * static_cast<std::size_t>(s.height);
    const std::size_t i0 = static_cast<std::size_t>(slot - 1);
    const std::size_t w = static_cast<std::size_t>(width);
    // Whole frames are shared out over the threads; the few rows of a tile's view are not.
    const auto rows = [&](const auto& body) {
        if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) >= (std::size_t{1} << 16))
            parallelFor(static_cast<std::size_t>(height), body);
        else
            for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) body(y);
    };
    if (s.format == FrameFormat::ST) {
        const auto& v = s.pixels16[i0];
        if (v.size() < n) return img;
        const BrightnessStretch st = computeBrightnessStretch(o.ObjectMinBrightness, o.ObjectMaxBrightness);
        img.width = width;
        img.height = height;
        img.rgb.resize(w * static_cast<std::size_t>(height));
        rows([&](std::size_t y) {
            const std::size_t from = (static_cast<std::size_t>(top) + y) * W + static_cast<std::size_t>(left);
            for (std::size_t x = 0; x < w; ++x) {
                const float g = static_cast<float>(v[from + x]) * st.gain - st.offset;
                const int c = static_cast<int>(std::nearbyint(std::clamp(g, 0.0f, 255.0f)));
                img.rgb[y * w + x] = packRgb(c, c, c);
            }
        });
        return img;
    }
    const auto& p = s.pixels8[i0];
    if (p.size() < n * 3) return img;
    img.width = width;
    img.height = height;
    img.rgb.resize(w * static_cast<std::size_t>(height));
    const Palette& pal = s.palettes[i0];
    const bool paletted = s.bitsPerPixel == 8 && !(s.format == FrameFormat::TG && s.tgaImageType != 1 && s.tgaImageType != 9);
    const bool grey = s.bitsPerPixel == 8 && !paletted;
    rows([&](std::size_t y) {
        const std::size_t from = (static_cast<std::size_t>(top) + y) * W + static_cast<std::size_t>(left);
        for (std::size_t x = 0; x < w; ++x) {
            const std::size_t i = from + x;
            const std::uint8_t a = p[3 * i];
            std::uint32_t& out = img.rgb[y * w + x];
            if (paletted) out = packRgb(pal.red[a], pal.green[a], pal.blue[a]);
            else if (grey) out = packRgb(a, a, a);
            else out = packRgb(a, p[3 * i + 1], p[3 * i + 2]);
        }
    });
    return img;
}

PreviewImage frameTileRaster(ImageObject& o, int slot)
{
    if (slot < 1 || slot > kFrameSlots || !o.frames.hasSlot(slot)) return {};
    storeFrameStretch(o);
    return frameTileRegion(o, slot, 0, 0, o.frames.width, o.frames.height);
}

std::uint32_t frameTileGridColour(const FrameStore& s)
{
    const bool greyTarga = s.format == FrameFormat::TG && (s.tgaImageType == 3 || s.tgaImageType == 11);
    return greyTarga ? packRgb(192, 192, 240) : packRgb(192, 192, 192);
}

}  // namespace sv
