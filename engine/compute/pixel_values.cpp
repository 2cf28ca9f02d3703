/*
 * Copies one pixel's planes from the parameter table into a value struct, derives its phase angle
 * and hue colours, and smooths saturated stretches of whole rows. The two fetches share a bounds
 * test and a common part, then each adds its own planes. The phase and colour functions work from
 * their arguments and keep no state. The row pass alone writes to the table, in the same azimuth
 * and ellipticity planes the fetches read, so a fetch made after it returns the interpolated
 * values.
 */
#include "engine/compute/pixel_values.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/compute/harmonic_analysis.h"
#include "engine/core/parallel.h"

namespace sv {

namespace {

// Both coordinates start at 1, so a table of width or height 0 admits no position and callers need
// no separate test for an empty one.
bool inside(const PixelParameters& t, int x, int y)
{
    return x >= 1 && y >= 1 && x <= t.width && y <= t.height;
}

void fetchCommon(const PixelParameters& t, int x, int y, PixelValues& v)
{
    v.CurPixelX = x;
    v.CurPixelY = y;
    v.CurMeanIntensity = t.at(x, y, PlaneMeanIntensity);
    v.CurEllipticity = t.at(x, y, PlaneEllipticity);
    v.CurEllipticityAngle = t.at(x, y, PlaneEllipticityAngle);
    v.CurAzimuth = t.at(x, y, PlaneAzimuth);
    v.CurStatus = t.at(x, y, PlaneStatus);
    // The plane holds the code as a float; rounding before the cast keeps a value just below a
    // whole number from being truncated to the code beneath it.
    v.CurClippingCode = static_cast<std::int16_t>(std::nearbyint(t.at(x, y, PlaneClipping)));
    v.CurBrightnessDeficit = t.at(x, y, PlaneBrightnessDeficit);
    v.CurMeanDolpDifference = t.at(x, y, PlaneMeanDolpDifference);
}

}  // namespace

PixelValues ОпределениеИнтенсивностей(const PixelParameters& t, int x, int y, PixelValues v)
{
    if (!inside(t, x, y)) return v;
    fetchCommon(t, x, y, v);
    v.CurDop = t.at(x, y, PlaneDop);
    v.CurDolp = t.at(x, y, PlaneDolp);
    v.CurDocp = t.at(x, y, PlaneDocp);
    return v;
}

PixelValues ОпределениеИнтенсивностей_a2_b2(const PixelParameters& t, int x, int y, PixelValues v)
{
    if (!inside(t, x, y)) return v;
    fetchCommon(t, x, y, v);
    v.CurA2 = t.at(x, y, PlaneA2);
    v.CurB2 = t.at(x, y, PlaneB2);
    v.CurS3 = t.at(x, y, PlaneCompensatorHalfDifference);
    v.CurDolp = t.at(x, y, PlaneDolp);
    if (v.CurDolp > 3.0f) v.CurDolp = 3.0f;  // the indicators show degrees up to 3
    v.CurDocp = t.at(x, y, PlaneDocp);
    return v;
}

PhaseDifference ВычислениеРазностиФаз(const PixelParameters& t, int x, int y, float addition)
{
    if (!inside(t, x, y)) return {};
    return phaseDifferenceOf(t.at(x, y, PlaneI0), t.at(x, y, PlaneI45), t.at(x, y, PlaneI90), t.at(x, y, PlaneI135),
                             t.at(x, y, PlaneCompensatorHalfDifference), t.at(x, y, PlaneDocp), addition);
}

PhaseDifference phaseDifferenceOf(float i0, float i45, float i90, float i135, float h, float docp, float addition)
{
    PhaseDifference p;
    p.CurI0 = i0 + addition;
    p.CurI45 = i45 + addition;
    p.CurI90 = i90 + addition;
    p.CurI135 = i135 + addition;
    const float S = p.CurI45 + p.CurI135;
    p.CurMean45And135 = S;
    // Returns before s3 is set, so both optionals stay empty here, whereas I45 + I135 = 0 with
    // light in the other two frames still yields s3.
    if (S + p.CurI0 + p.CurI90 == 0.0f) return p;  // no light: no phase

    // The half difference supplies only the sign, docp the size: h = -4 with docp 0.3 gives -0.3,
    // and h = 0 gives 0.
    const float s3 = static_cast<float>((h > 0.0f) - (h < 0.0f)) * docp;
    p.CurNormS3 = s3;
    float s2 = 0.0f;
    if (S != 0.0f) {
        // The addition cancels in the difference: taken from the plane values, it keeps their
        // resolution whatever the addition's size.
        s2 = (i45 - i135) / S;
        // With I45 = 100, I135 = 60 and addition 20, S is 200 and s2 is 40 / 200 = 0.2.
        p.CurNormS2 = s2;
    }
    if (S != 0.0f && s2 != 0.0f) {
        // The arctangent alone covers only half the circle: s2 = -0.2, s3 = 0.2 gives -π/4, which
        // the call turns into 3π/4. The enclosing test keeps s2 = 0 out of the division.
        const float d = phaseAngleOfArctangent(std::atan(static_cast<double>(s3 / s2)), s2, s3);
        p.CurPhaseDifference = d;
        p.PhaseSin = static_cast<float>(std::sin(static_cast<double>(d)));
        p.PhaseCos = static_cast<float>(std::cos(static_cast<double>(d)));
    } else {
        // δ is ±π/2 or undefined: only the sign of s3 is known.
        p.PhaseSin = s3 > 0.0f ? 1.0f : (s3 < 0.0f ? -1.0f : 0.0f);
        p.PhaseCos = 0.0f;
    }
    return p;
}

std::array<std::uint8_t, 3> hueColour(int n, float f, float S, float V)
{
    float r, g, b;
    switch (n) {
    case 0:
    // Sector 6 is reached when the azimuth is exactly π; its fraction is then 0 and it must match
    // the start of sector 0, as hue closes on itself.
    case 6: r = V; g = (1.0f - (1.0f - f) * S) * V; b = (1.0f - S) * V; break;
    case 1: r = (1.0f - f * S) * V; g = V; b = (1.0f - S) * V; break;
    case 2: r = (1.0f - S) * V; g = V; b = (1.0f - (1.0f - f) * S) * V; break;
    case 3: r = (1.0f - S) * V; g = (1.0f - f * S) * V; b = V; break;
    case 4: r = (1.0f - (1.0f - f) * S) * V; g = (1.0f - S) * V; b = V; break;
    default: r = V; g = (1.0f - S) * V; b = (1.0f - f * S) * V; break;
    }
    auto byte = [](float c) {
        const float v = std::nearbyint(c);
        // Clamping comes before the cast because converting a float outside the byte's range is
        // undefined.
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
    };
    return {byte(r), byte(g), byte(b)};
}

S3Indicator ЗакраскаПолусферыДляОтображS3(double azimuth, float saturationRange)
{
    S3Indicator out;
    double theta = azimuth;
    // Azimuths differing by π are the same direction, so -π/6 becomes 5π/6 and falls in sector 5.
    if (theta < 0.0) theta += kPi;
    const float H = static_cast<float>(theta / kSixthPi);
    // Written as a negated range test so that NaN, which fails every comparison, also returns
    // undrawn.
    if (!(H >= 0.0f && H < 7.0f)) return out;  // no hue sector (also NaN)
    const int n = static_cast<int>(std::floor(H));
    const float f = H - static_cast<float>(n);
    out.drawn = true;
    for (int r = 1; r <= 44; ++r) {
        // Runs from 43/44 at r = 1 down to 0 at r = 44. With a range of 0.5, r = 11 gives 0.75 /
        // 0.5, cut to 1, and r = 33 gives 0.5.
        const double num = 1.0 - r / 44.0;
        // A saturation range of 0 would divide by zero: any degree then counts as saturated.
        float S = saturationRange > 0.0f ? static_cast<float>(num / saturationRange) : (num > 0.0 ? 1.0f : 0.0f);
        if (S > 1.0f) S = 1.0f;
        const float V = static_cast<float>(255.0 - 1.4489 * r);
        // Half the chord of a circle of radius 44, rounded to nearest: r = 1 gives √87, so 9, and
        // r = 44 gives the full 44 at the flat side, x = 5.
        const int w = static_cast<int>(std::floor(std::sqrt(1936.0 - (44.0 - r) * (44.0 - r)) + 0.5));
        const auto c = hueColour(n, f, S, V);
        S3IndicatorColumn& col = out.columns[r - 1];
        col.x = 49 - r;
        col.yTop = 49 - w;
        col.yBottom = 49 + w;
        col.red = c[0];
        col.green = c[1];
        col.blue = c[2];
    }
    return out;
}

std::int64_t approximateSaturatedRuns(PixelParameters& t)
{
    const int W = t.width, H = t.height;
    if (W <= 0 || H <= 0) return 0;
    std::vector<std::int64_t> counts(std::max(1u, threadCount()));
    const std::size_t chunks = parallelChunks(
        static_cast<std::size_t>(H),
        [&](std::size_t b, std::size_t e, std::size_t c) {
            struct Run {
                int start, end;
            };
            std::vector<Run> runs;  // grows with the row: no fixed limit on the number of runs
            auto saturated = [&](int x, int y) {
                return std::nearbyint(t.at(x, y, PlaneClipping)) >= 10.0f;
            };
            std::int64_t rewritten = 0;
            // Chunk bounds count rows from 0 with the end excluded, table rows from 1. Each row is
            // handled wholly within one chunk, so its runs never depend on another chunk's writes.
            for (int y = static_cast<int>(b) + 1; y <= static_cast<int>(e); ++y) {
                runs.clear();
                bool inside = false;
                for (int x = 1; x <= W; ++x) {
                    if (saturated(x, y)) {
                        // A run touching the left edge has no good pixel before it, so nothing has
                        // been pushed and it is never entered.
                        if (!runs.empty()) inside = true;
                    } else {
                        // Closing must precede the push below, since one good pixel can end a run
                        // and start the next: with columns 2 and 4 of five saturated, column 3
                        // closes {1, 3} and then opens {3, 0}.
                        if (inside) runs.back().end = x;
                        if (x < W && saturated(x + 1, y)) runs.push_back({x, 0});
                        inside = false;
                    }
                }
                for (const Run& run : runs) {
                    // 0 can mark an open run because columns start at 1.
                    if (run.end == 0) continue;  // still open at the right edge
                    const float theta1 = t.at(run.start, y, PlaneAzimuth);
                    const float e1 = t.at(run.start, y, PlaneEllipticity);
                    const float theta2 = t.at(run.end, y, PlaneAzimuth);
                    const float e2 = t.at(run.end, y, PlaneEllipticity);
                    const float span = static_cast<float>(run.end - run.start);
                    const float slopeTheta = (theta2 - theta1) / span;
                    const float slopeE = (e2 - e1) / span;
                    for (int x = run.start + 1; x < run.end; ++x) {
                        const int d = x - run.start;
                        // Only pixels strictly between the ends are written, so an end shared by
                        // two runs keeps its value for both. Ends at columns 3 and 7 with azimuths
                        // 0.2 and 0.6 give slope 0.1 and 0.4 at column 5.
                        t.at(x, y, PlaneAzimuth) =
                            static_cast<float>(static_cast<double>(theta1) + static_cast<double>(slopeTheta) * d);
                        t.at(x, y, PlaneEllipticity) =
                            static_cast<float>(static_cast<double>(e1) + static_cast<double>(slopeE) * d);
                        ++rewritten;
                    }
                }
            }
            // Each chunk stores its total in its own slot, so the threads need no lock; the slots
            // are summed after the parallel call.
            counts[c] = rewritten;
        },
        counts.size());
    std::int64_t total = 0;
    for (std::size_t c = 0; c < chunks; ++c) total += counts[c];
    return total;
}

}  // namespace sv
