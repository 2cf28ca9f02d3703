/*
 * Turns the four or six brightnesses of a pixel into the colours of the fragment maps, and
 * supplies the legend disc and the timer phases that go with them. A pixel enters fragmentColours,
 * which derives the difference, degree and intensity colours itself and takes the direction from
 * fragmentAzimuth; azimuthColour then makes a hue of it. The disc uses the same azimuthColour, so
 * map and legend agree. The phase functions hold no state: the caller keeps the phase and passes
 * it back in.
 */
#include "engine/shift/shift_colours.h"

#include <algorithm>
#include <cmath>

#include "engine/core/rounding.h"

namespace sv {
namespace {

int nearest(double v) { return static_cast<int>(roundHalfEven(v)); }
int clampByte(int v) { return std::clamp(v, 0, 255); }
std::uint32_t clampedRgb(int r, int g, int b) { return rgb(clampByte(r), clampByte(g), clampByte(b)); }

}  // namespace

std::uint32_t azimuthColour(double azimuth)
{
    // A negative azimuth is the same direction half a turn on, so -45° is looked up as 135°. The
    // circle is then six 30° sectors, in each of which one component ramps between 34 and 225: 45°
    // lies halfway through sector 1 and gives (129, 225, 34).
    double a = azimuth;
    if (a < 0) a += kShiftPi;
    const float position = static_cast<float>(a / kShiftSector);
    const int sector = static_cast<int>(std::floor(position));
    const float fraction = position - static_cast<float>(sector);
    const int falling = nearest((1.0 - fraction * 0.85) * 225.0);
    const int rising = nearest((1.0 - (1.0 - fraction) * 0.85) * 225.0);
    switch (sector) {
    case 1: return clampedRgb(falling, 225, 34);
    case 2: return clampedRgb(34, 225, rising);
    case 3: return clampedRgb(34, falling, 225);
    case 4: return clampedRgb(rising, 34, 225);
    case 5: return clampedRgb(225, 34, falling);
    // Reached when the quotient comes to 6, as for an azimuth of kShiftPi itself; the circle
    // closes on the red that sector 0 starts with.
    case 6: return rgb(225, 34, 34);
    default: return clampedRgb(225, rising, 34);
    }
}

bool fragmentAzimuth(const FragmentIntensities& p, double& az)
{
    const float I0 = p.I0, I45 = p.I45, I90 = p.I90, I135 = p.I135;
    // S1 and S2 always come from this pixel's own intensities.
    const double S1 = static_cast<double>(I0) - I90;
    const double S2 = static_cast<double>(I45) - I135;
    // The order of the intensities picks the quadrant, which also keeps S1 off zero in the first
    // three branches. I0 = I45 = 80 with I90 = I135 = 20 has S1 = S2 = 60 and gives 22.5°. With
    // I90 above I0, half a turn is added or taken off before halving, to land beyond ±45°.
    if ((I0 >= I45 && I0 > I90 && I135 > I45 && I135 >= I90) || (I0 >= I135 && I0 > I90 && I45 > I135 && I45 >= I90))
        az = std::atan(S2 / S1) / 2;
    else if (I45 >= I0 && I45 > I135 && I90 > I0 && I90 >= I135)
        az = (std::atan(S2 / S1) + kShiftPi) / 2;
    else if (I90 > I0 && I90 >= I45 && I135 >= I0 && I135 > I45)
        az = (std::atan(S2 / S1) - kShiftPi) / 2;
    else if (I0 == I90 && I45 >= I0 && I45 > I135)
        az = 0.7853981625;
    else if (I0 == I90 && I135 > I45 && I135 >= I0)
        az = -0.7853981625;
    else if (I45 == I135 && I0 > I90 && I0 >= I45)
        az = 0;
    else if (I45 == I135 && I90 > I0 && I90 >= I45)
        az = 1.570796325;
    else if (I0 == I45 && I45 == I90 && I90 == I135)
        return false;
    else if (S1 == 0) {
        // I0 equals I90 here, so the largest intensity names the direction instead of a quotient:
        // (50, 20, 50, 10) gives 0.
        if (I0 > I45 && I0 > I135) az = 0;
        else if (I45 > I0 && I45 > I90 && I45 > I135) az = 0.7853981625;
        else if (I90 > I45 && I90 > I135) az = 1.570796325;
        else az = -0.7853981625;
    } else if (S1 > 0)
        az = std::atan(S2 / S1) / 2;
    else if (S2 >= 0)
        az = (std::atan(S2 / S1) + kShiftPi) / 2;
    else
        az = (std::atan(S2 / S1) - kShiftPi) / 2;
    return true;
}

FragmentColours fragmentColours(const FragmentIntensities& p, bool six)
{
    FragmentColours c;
    const float I0 = p.I0, I45 = p.I45, I90 = p.I90, I135 = p.I135;

    // Difference: the 16-bit whole difference halved toward zero, capped at ±255.
    long raw = std::lround(roundHalfEven(static_cast<double>(I0 + I90 - I45 - I135)));
    // Held to the 16-bit range before halving; the division drops the odd unit, so -5 becomes -2.
    // Positive values lead with red, negative ones with blue: v = 100 gives (100, 75, 43).
    raw = std::clamp(raw, -32768L, 32767L);
    int v = static_cast<int>(raw / 2);
    if (v >= 0) {
        v = std::min(v, 255);
        c.difference = clampedRgb(v, nearest(v / 1.34), nearest(v / 2.3));
    } else {
        const int n = std::min(-v, 255);
        c.difference = clampedRgb(nearest(n / 2.3), nearest(n / 1.34), n);
    }

    // Degree.
    const float S0 = std::fabs(I0 + I45 + I90 + I135) / 2.0f;
    const float S1 = I0 - I90;
    const float S2 = I45 - I135;
    float P = 0.0f;
    float T = 1.0f;
    if (!six) {
        if (S0 > 0) P = std::sqrt(S1 * S1 + S2 * S2) / S0;
    } else {
        // The compensator pair adds its own normalised difference in quadrature, and a pair that
        // sums to 0 adds 0 instead of dividing by it. Without a positive S0 that term alone is the
        // degree.
        const float kSum = p.Ik45 + p.Ik135;
        const float s3 = kSum != 0.0f ? (p.Ik45 - p.Ik135) / kSum : 0.0f;
        P = S0 > 0 ? std::sqrt((S1 * S1 + S2 * S2) / (S0 * S0) + s3 * s3) : std::fabs(s3);
        T = 1.001f;
    }
    if (P <= T) {
        const int g = nearest(255.0 * P);
        c.degree = clampedRgb(g, g, g);
    } else if (P <= 2.0f) {
        const double t = 2.0 - P;
        c.degree = clampedRgb(nearest(216 * t), nearest(118 * t), nearest(255 * t));
    } else {
        const double t = std::max(0.0, 3.0 - P);
        c.degree = clampedRgb(nearest(116 * t), nearest(218 * t), nearest(155 * t));
    }

    // Mean intensity with the comb marks.
    const int g = std::clamp(nearest(S0) / 2, 0, 255);
    // S0 is half the sum of the four, so its half is their mean: four times 100 gives S0 = 200 and
    // grey 100.
    c.intensity = rgb(g, g, g);
    if (I0 > I45 && I90 > I45 && I90 > I135 && I0 > I135) {
        // A comb is one crossed pair wholly above the other. It stays unmarked when the lower pair
        // is at or below 0 and the upper pair adds up to 5 or less, so near-black pixels keep
        // their grey.
        if (!(I45 <= 0 && I135 <= 0 && I0 + I90 <= 5.0f)) c.intensity = six ? rgb(255, 190, 144) : rgb(255, 190, 114);
    } else if (I45 > I0 && I135 > I0 && I45 > I90 && I135 > I90) {
        if (!(I0 <= 0 && I90 <= 0 && I45 + I135 <= 5.0f)) c.intensity = rgb(235, 125, 59);
    }

    double az = 0;
    c.azimuth = fragmentAzimuth(p, az) ? azimuthColour(az) : rgb(225, 225, 225);
    return c;
}

Raster azimuthWheel(std::uint32_t background)
{
    Raster r(57, 57, background);
    const std::uint32_t grey = rgb(64, 64, 64);
    auto put = [&r](int x, int y, std::uint32_t c) {
        if (x >= 0 && y >= 0 && x < r.width && y < r.height) r.pixels[static_cast<std::size_t>(y) * r.width + x] = c;
    };
    auto line = [&put](int x0, int y0, int x1, int y1, std::uint32_t c) {
        const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= n; ++i)
            put(x0 + (n ? nearest(static_cast<double>(x1 - x0) * i / n) : 0),
                y0 + (n ? nearest(static_cast<double>(y1 - y0) * i / n) : 0), c);
    };
    const int W = r.width, H = r.height;
    line(0, 36, W - 1, 36, grey);
    line(W - 1, 36, W - 11, 33, grey);
    line(W - 1, 36, W - 11, 40, grey);
    line(19, H, 19, 1, grey);
    line(19, 1, 16, 11, grey);
    line(19, 1, 23, 11, grey);
    for (int i = 1; i <= 41; ++i)
        for (int j = 1; j <= 41; ++j) {
            if ((i - 19) * (i - 19) + (j - 19) * (j - 19) > 19 * 19) continue;
            // Column 19 would divide by zero and is set to 90° directly. The arctangent doesn't
            // tell opposite points apart, so they share a hue.
            const double az = i != 19 ? std::atan(static_cast<double>(19 - j) / (i - 19)) : 1.570796325;
            put(i, j + 17, azimuthColour(az));
        }
    return r;
}

std::uint32_t squareBorderColour(int p)
{
    return rgb(0, std::min(p * p, 255), std::min(2 * p * p + 93, 255));
}

// From 10 the phase jumps to -9 and then stays odd, running to 11 and back to -9.
int nextBorderPhase(int p) { return p > 9 ? -9 : p + 2; }
int nextCursorPhase(int p) { return p + 1 > 7 ? 1 : p + 1; }
int cursorPictureOfPhase(int p)
{
    static const int pictures[8] = {1, 1, 2, 3, 4, 3, 2, 1};
    return pictures[std::clamp(p, 0, 7)];
}

BlinkStep nextBlinkPhase(int phase)
{
    BlinkStep s;
    s.phase = phase + 1;
    if (s.phase == 6) s.flash = true;
    if (s.phase >= 7) {
        s.flashEnd = true;
        s.phase = 1;
    }
    return s;
}

}  // namespace sv
