#include "engine/maps/colours.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sv {

namespace {

// The decimals the colour rules use for half a turn and for a 30° sector (not full-precision pi).
constexpr double kHalfTurn = 3.14159265;
constexpr double kSector = 0.523598775;

// Hue of a direction folded into [0, pi), in 30° sectors, with its single-precision whole part
// and fraction.
struct Hue {
    float position;
    float sector;
    float fraction;
};

Hue hueOf(double direction)
{
    double theta = direction;
    if (theta < 0) theta += kHalfTurn;
    Hue h;
    h.position = static_cast<float>(theta / kSector);
    // Int(): the largest whole number not above the position (positions stay far below 2^31).
    if (h.position > -1.0e9f && h.position < 1.0e9f) {
        const int n = static_cast<int>(h.position);
        h.sector = static_cast<float>(n > h.position ? n - 1 : n);
    } else {
        h.sector = std::floor(h.position);
    }
    h.fraction = h.position - h.sector;
    return h;
}

// The six-sector HSV conversion of the composite colours, in single precision: the rounding of
// the components depends on it.
// Which of the four levels each component takes, by sector (sector 6 closes the wheel as 0).
enum : unsigned char { kFull, kNone, kDown, kUp };
constexpr unsigned char kSectorLevels[7][3] = {
    {kFull, kUp, kNone}, {kDown, kFull, kNone}, {kNone, kFull, kUp}, {kNone, kDown, kFull},
    {kUp, kNone, kFull}, {kFull, kNone, kDown}, {kFull, kUp, kNone},
};

std::uint32_t hsvColour(const Hue& hue, float s, float v)
{
    // Only an azimuth that is not a number falls outside the sectors; such a pixel is black
    // rather than taking the colour of whatever was computed before.
    if (!(hue.sector >= 0.0f && hue.sector <= 6.0f)) return rgb(0, 0, 0);
    const float f = hue.fraction;
    float level[4];
    level[kFull] = v;
    level[kNone] = (1.0f - s) * v;
    level[kDown] = (1.0f - f * s) * v;          // falling towards the next sector
    level[kUp] = (1.0f - (1.0f - f) * s) * v;   // rising from the previous sector
    const unsigned char* sel = kSectorLevels[static_cast<int>(hue.sector)];
    return rgb(componentByte(level[sel[0]]), componentByte(level[sel[1]]), componentByte(level[sel[2]]));
}

// Saturation = degree / range, capped at 1. A range of 0 (or less) saturates every polarized
// point instead of dividing by it.
float saturationOf(float degree, float range)
{
    if (!(range > 0.0f)) return degree > 0.0f ? 1.0f : 0.0f;
    float s = degree / range;
    if (s > 1.0f) s = 1.0f;
    if (!(s == s)) s = 0.0f;
    return s;
}

float stretchedIntensity(float a0, const IntensityScale& scale)
{
    return a0 * scale.gain - scale.offset;
}

}  // namespace


BrightnessStretch computeBrightnessStretch(std::int32_t minBrightness, std::int32_t maxBrightness)
{
    BrightnessStretch s;
    s.low = minBrightness >= 40 ? static_cast<float>(minBrightness) : 0.0f;
    s.high = maxBrightness <= 65495 ? static_cast<float>(maxBrightness) : 65535.0f;
    s.floor = minBrightness > 32768 ? 50.0f : 0.0f;
    const double span = static_cast<double>(s.high) - static_cast<double>(s.low);
    // Frames of one brightness have no range to stretch: every intensity shows the floor grey.
    s.gain = span > 0.0 ? static_cast<float>((255.0 - s.floor) / span) : 0.0f;
    s.offset = s.low * s.gain - s.floor;
    return s;
}

int intensityGrey(float v, const IntensityScale& scale)
{
    if (!(v >= 0.0f)) v = 0.0f;
    if (!scale.sixteenBit) {
        if (v >= 254.5f) return 255;
        return static_cast<int>(static_cast<double>(v) + 0.5);  // v + 0.5 > 0: truncation is Int
    }
    return componentByte(stretchedIntensity(v, scale));
}

int clippingCodeOf(float plane6)
{
    if (!(plane6 == plane6)) return 0;
    const double c = roundHalfEven(static_cast<double>(plane6));
    return static_cast<int>(std::clamp(c, -32768.0, 32767.0));
}

OverRange overRangeColour(int c, int m, int frameCount, std::uint32_t colour)
{
    // The least count is 1..9; a count of 0 would mark every unclipped pixel.
    m = std::clamp(m, 1, 9);
    if (m <= c && c < 10) {
        int base = 0;
        if (frameCount == 4)
            base = 180;
        else if (frameCount == 6)
            base = 250;
        else
            return {false, colour};
        return {true, rgb(std::clamp(base - 35 * c, 0, 255), 0, 0)};
    }
    if (c >= 10 * m) {
        if (c % 10 >= m) return {true, rgb(255, 100, 10)};
        if (c <= 40) return {true, rgb(255, std::clamp(2 * c + 175, 0, 255), std::clamp(2 * c + 50, 0, 255))};
        return {true, rgb(255, 255, std::clamp(2 * c + 50, 0, 255))};
    }
    return {false, colour};
}

std::uint32_t ЦветДляЭллипса(double azimuth, float dolp, float a0, float saturationRange,
                             bool showIntensityAsBrightness, const IntensityScale& scale)
{
    float s, v;
    float intensity;
    if (!scale.sixteenBit)
        intensity = a0 > 255.0f ? 255.0f : a0;
    else
        intensity = stretchedIntensity(a0, scale);
    if (dolp <= 1.0f) {
        s = saturationOf(dolp, saturationRange);
        v = showIntensityAsBrightness ? intensity : 224.0f;
    } else {
        s = 1.0f;
        v = showIntensityAsBrightness ? intensity : 255.0f;
    }
    // A stretched 16-bit intensity can leave 0..255; the brightness is kept in range as the
    // six-frame colour does.
    v = std::clamp(v, 0.0f, 255.0f);
    if (!(v == v)) v = 0.0f;
    return hsvColour(hueOf(azimuth), s, v);
}

std::uint32_t ЦветДляЭллипса2(double azimuth, float dop, double ellipticity, float a0,
                              float saturationRange, bool showEllipticityAsBrightness,
                              const IntensityScale& scale)
{
    const float s = saturationOf(dop, saturationRange);
    float v;
    if (showEllipticityAsBrightness)
        v = static_cast<float>(ellipticity * 127 + 128);
    else if (!scale.sixteenBit)
        v = a0;
    else
        v = stretchedIntensity(a0, scale);
    if (v < 0.0f) v = 0.0f;
    if (v > 255.0f) v = 255.0f;
    if (!(v == v)) v = 0.0f;
    return hsvColour(hueOf(azimuth), s, v);
}

std::uint32_t compositeFileColour(double azimuth, float degree, float saturationRange, float value)
{
    float v = std::clamp(value, 0.0f, 255.0f);
    if (!(v == v)) v = 0.0f;
    return hsvColour(hueOf(azimuth), saturationOf(degree, saturationRange), v);
}

std::uint32_t ЦветДляЭллипса3(double azimuth, float dolp, float intensity, float saturationRange,
                              bool showIntensityAsBrightness)
{
    float s, v;
    const float shown = intensity > 255.0f ? 255.0f : intensity;
    if (dolp > 1.0f) {
        s = 1.0f;
        v = showIntensityAsBrightness ? shown : 255.0f;
    } else {
        s = saturationOf(dolp, saturationRange);
        v = showIntensityAsBrightness ? shown : 224.0f;
    }
    return hsvColour(hueOf(azimuth), s, v);
}

std::uint32_t ЦветДляПерепада(float magnitude, double direction, const IntensityScale& scale)
{
    float v;
    if (!scale.sixteenBit) {
        v = magnitude > 254.5f ? 255.0f : magnitude;
    } else {
        v = magnitude * scale.gain;
        if (v < 0.0f) v = 0.0f;
        // A strong change on 16-bit data would pass full brightness; it stays at white's level.
        if (v > 255.0f) v = 255.0f;
    }
    if (!(v == v)) v = 0.0f;
    const Hue hue = hueOf(direction);
    const float f = hue.fraction;
    const int full = componentByte(v);
    const int rising = componentByte(f * v);
    const int falling = componentByte((1.0f - f) * v);
    if (!(hue.sector >= 0.0f && hue.sector <= 6.0f)) return rgb(0, 0, 0);
    switch (static_cast<int>(hue.sector)) {
    case 0:
    case 6: return rgb(full, rising, 0);
    case 1: return rgb(falling, full, 0);
    case 2: return rgb(0, full, rising);
    case 3: return rgb(0, falling, full);
    case 4: return rgb(rising, 0, full);
    case 5: return rgb(full, 0, falling);
    default: return rgb(0, 0, 0);
    }
}

Raster renderPreviewWheel(int width, int height, float saturationRange,
                          bool showIntensityAsBrightness, std::uint32_t background)
{
    Raster wheel(width, height, background);
    // The centre x doubles as the radius.
    const float radius = static_cast<float>(width / 2.0 - 0.5);
    const float cy = static_cast<float>(height / 2.0 - 0.5);
    const double r2 = static_cast<double>(radius) * radius;
    if (!(radius > 0.0f)) return wheel;
    for (int x = 1; x <= width; ++x) {
        for (int y = 1; y <= height; ++y) {
            const double dx = x - static_cast<double>(radius);
            const double dy = y - static_cast<double>(cy);
            const double d2 = dy * dy + dx * dx;
            if (d2 > r2) continue;
            if (x >= width || y >= height) continue;  // outside the box: nothing to draw on
            const float dolp = static_cast<float>(1.0 - std::sqrt(d2) / radius);
            const double azimuth =
                x != radius ? std::atan((static_cast<double>(cy) - y) / dx) : 1.570796325;
            const std::uint32_t c =
                ЦветДляЭллипса3(azimuth, dolp, 235.0f, saturationRange, showIntensityAsBrightness);
            // The box's own coordinates are 0-based: point (x, y) is pixel (x + 1, y + 1).
            wheel.at(x + 1, y + 1) = c;
        }
    }
    return wheel;
}

}  // namespace sv
