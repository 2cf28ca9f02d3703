/*
 * Paints a fragment into four small rasters at two screen pixels per image pixel. For each
 * fragment pixel, renderFragmentMaps collects one intensity per frame at its shifted position, has
 * fragmentColours turn the set into four colours, and stamps each into its raster.
 * fragmentIntensity gives single values by the same reading, so the two agree.
 */
#include "engine/shift/fragment_maps.h"

#include <algorithm>

#include "engine/model/image_object.h"
#include "engine/compute/grey_conversion.h"
#include "engine/shift/shift_colours.h"

namespace sv {

// Boxes start at 0, so a fragment of 32 pixels covers 0 to 63 and the last two rows and columns
// keep the background.
int fragmentMapSize(int size) { return size >= 32 ? 66 : 2 * size + 2; }

namespace {

float intensityOf(const ImageObject& o, FrameReading reading, int slot, int x, int y)
{
    const FrameStore& s = o.frames;
    if (!s.hasSlot(slot)) return 0.0f;
    switch (reading) {
    case FrameReading::Palette: {
        const Palette& p = s.palettes[static_cast<std::size_t>(slot - 1)];
        const int i = s.channel(slot, x, y, 0);
        return static_cast<float>(p.red[i] + p.green[i] + p.blue[i]) / 3.0f;
    }
    case FrameReading::TrueColour:
        return static_cast<float>(s.channel(slot, x, y, 0) + s.channel(slot, x, y, 1) + s.channel(slot, x, y, 2)) / 3.0f;
    case FrameReading::Grey8: return s.channel(slot, x, y, 0);
    case FrameReading::Value16:
        return static_cast<float>(s.value16(slot, x, y)) * o.ObjectBrightnessGain - o.ObjectBrightnessOffset;
    default: return 0.0f;
    }
}

}  // namespace

float fragmentIntensity(const ImageObject& o, int slot, int x, int y)
{
    return intensityOf(o, frameReading(o.frames), slot, x, y);
}

FragmentMaps renderFragmentMaps(const ImageObject& o, const FragmentRect& f, std::uint32_t background)
{
    FragmentMaps m;
    const int mw = fragmentMapSize(o.ObjectWidth), mh = fragmentMapSize(o.ObjectHeight);
    for (Raster* r : {&m.difference, &m.degree, &m.intensity, &m.azimuth}) r->reset(mw, mh, background);
    const int W = o.ObjectWidth, H = o.ObjectHeight;
    // The maps are already sized and filled by now, so an object whose frames do not match its
    // stated size still yields four plain background rasters.
    if (W < 1 || H < 1 || o.frames.width != W || o.frames.height != H) return m;
    const bool six = o.ObjectFrameCount == 6;
    const int frames = six ? 6 : 4;
    const FrameReading reading = frameReading(o.frames);

    auto box = [](Raster& r, int bx, int by, std::uint32_t c) {
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
                const int x = bx + dx, y = by + dy;
                // Only the right and bottom edges need a test, since offsets count from the
                // fragment's own corner. At map size 66 a fragment pixel beyond the 33rd along an
                // axis is dropped.
                if (x < r.width && y < r.height) r.pixels[static_cast<std::size_t>(y) * r.width + x] = c;
            }
    };
    for (int x = f.left; x <= f.right; ++x)
        for (int y = f.top; y <= f.bottom; ++y) {
            // With four frames the last two entries stay 0 and are still passed on; the flag `six`
            // tells fragmentColours which case it has.
            float I[6] = {};
            for (int k = 1; k <= frames; ++k) {
                // Coordinates are 1-based. At x = 1 a shift of -3 gives -2, which reads column 1,
                // so border pixels repeat.
                const int sx = std::clamp(x + o.shiftX(k), 1, W);
                const int sy = std::clamp(y + o.shiftY(k), 1, H);
                I[k - 1] = intensityOf(o, reading, k, sx, sy);
            }
            const FragmentColours c = fragmentColours({I[0], I[1], I[2], I[3], I[4], I[5]}, six);
            const int bx = 2 * (x - f.left), by = 2 * (y - f.top);
            box(m.difference, bx, by, c.difference);
            box(m.degree, bx, by, c.degree);
            box(m.intensity, bx, by, c.intensity);
            box(m.azimuth, bx, by, c.azimuth);
        }
    return m;
}

}  // namespace sv
