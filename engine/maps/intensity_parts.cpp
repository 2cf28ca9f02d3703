/*
 * Computes a pixel of the intensity-part maps from its mean intensity and one degree of
 * polarization. The mode selects the degree's plane; the product of intensity and degree, or of
 * intensity and the remainder to 1, becomes a grey level or an overlay colour. If marking is on,
 * over-range colours are applied last.
 */
#include "engine/maps/intensity_parts.h"

#include <cmath>

namespace sv {

bool isIntensityPartMode(int m) { return m == 52 || m == 53 || m == 54 || m == 55 || m == 58 || m == 61; }
bool isIntensityOverlayMode(int m) { return m >= 62 && m <= 64; }

// The mode is not checked: one outside the family also gets the default plane.
int intensityPartDegreePlane(int mode)
{
    switch (mode) {
    case 52:
    case 53:
    case 63: return PlaneDop;
    case 55:
    case 61:
    case 64: return PlaneDocp;
    default: return PlaneDolp;  // 54, 58, 62
    }
}

// With a0 = 100 and d = 1.2, modes 52 and 54 give 100, mode 55 gives 120, modes 53 and 61 give -20
// raised to 0, and mode 58 gives 0.
float intensityPartValue(int mode, float a0, float d)
{
    float v;
    switch (mode) {
    case 52:
    case 54: v = d >= 1.0f ? a0 : d * a0; break;
    case 55: v = d * a0; break;
    // Returns past the final bound, so a negative a0 stays negative here and becomes 0 only in
    // intensityPartLevel.
    case 58: return d >= 1.0f ? 0.0f : (1.0f - d) * a0;
    default: v = (1.0f - d) * a0; break;  // 53, 61
    }
    return v < 0.0f ? 0.0f : v;
}

int intensityPartLevel(float v, const IntensityScale& scale)
{
    // A negative part (or one that is not a number) is drawn as 0, and a 16-bit stretch that
    // leaves the byte range is clamped.
    return intensityGrey(v, scale);
}

std::uint32_t intensityOverlayColour(float a0, float d, const IntensityScale& scale)
{
    // An unbounded degree of 1.2 with a0 = 100 gives parts 120 and -20; on 8-bit data that is
    // RGB(40, 120, 0).
    const float p = d * a0;
    const float u = (1.0f - d) * a0;
    const int g = intensityPartLevel(p, scale);
    const int b = intensityPartLevel(u, scale);
    return rgb(g / 3, g, b);
}

std::uint32_t intensityOverlayFileColour(float a0, float d, const IntensityScale& scale)
{
    const auto level = [&](float v) {
        // Bounding first changes 16-bit results: a part of 1000 enters the stretch as 255.
        const int bounded = intensityGrey(v, IntensityScale{});
        return scale.sixteenBit ? componentByte(scale.gain * static_cast<float>(bounded) - scale.offset) : bounded;
    };
    const int g = level(d * a0);
    return rgb(g / 3, g, level((1.0f - d) * a0));
}

namespace {

std::uint32_t partPixel(int mode, const MapPixelInputs& in, std::size_t i, bool file)
{
    const PixelParameters& t = *in.table;
    const float a0 = t.plane(PlaneMeanIntensity)[i];
    const float d = t.plane(intensityPartDegreePlane(mode))[i];
    std::uint32_t c;
    if (isIntensityOverlayMode(mode)) {
        c = file ? intensityOverlayFileColour(a0, d, in.scale) : intensityOverlayColour(a0, d, in.scale);
    } else {
        const int g = intensityPartLevel(intensityPartValue(mode, a0, d), in.scale);
        c = rgb(g, g, g);
    }
    if (!in.mark) return c;
    // The plain colour goes in as the fallback for a pixel that is not marked.
    return overRangeColour(clippingCodeOf(t.plane(PlaneClipping)[i]), in.minFrames, in.frames, c).colour;
}

}  // namespace

std::uint32_t intensityPartPixel(int mode, const MapPixelInputs& in, std::size_t i)
{
    return partPixel(mode, in, i, false);
}

// Differs from intensityPartPixel only for the overlay modes 62 to 64; the grey modes ignore the
// flag.
std::uint32_t intensityPartFilePixel(int mode, const MapPixelInputs& in, std::size_t i)
{
    return partPixel(mode, in, i, true);
}

}  // namespace sv
