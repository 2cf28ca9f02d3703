#include "engine/maps/derived_planes.h"

#include "engine/compute/pixel_values.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/parallel.h"
#include "engine/core/progress.h"
#include "engine/maps/bounded_functions.h"

namespace sv {

namespace {

constexpr double kHalfTurn = 3.14159265;

float signOf(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

// The planes are made a block of pixels at a time, and every block first looks at the drawing's
// cancel: a drawing asked to stop leaves the later blocks of its plane undone (the plane is then
// of no use, and the drawing that asked for it is thrown away).
constexpr std::size_t kBlock = 512;

template <typename F>
void planeOf(const PixelParameters& table, PlaneVector& out, const Progress* stop, F value)
{
    const std::size_t n = static_cast<std::size_t>(table.width) * table.height;
    out.resize(n);
    parallelChunks(n, [&](std::size_t b, std::size_t e, std::size_t) {
        for (std::size_t b0 = b; b0 < e; b0 += kBlock) {
            if (cancelled(stop)) return;
            const std::size_t end = std::min(e, b0 + kBlock);
            for (std::size_t i = b0; i < end; ++i) out[i] = value(i);
        }
    });
}

}  // namespace

void normalisedS1Plane(const PixelParameters& t, PlaneVector& out, const Progress* stop)
{
    const float* a2 = t.plane(PlaneA2);
    const float* i0 = t.plane(PlaneI0);
    const float* i90 = t.plane(PlaneI90);
    planeOf(t, out, stop, [&](std::size_t i) {
        const float sum = i90[i] + i0[i];
        if (sum == 0.0f) return 0.0f;
        return a2[i] / (sum / 2.0f);
    });
}

void normalisedS2Plane(const PixelParameters& t, PlaneVector& out, const Progress* stop)
{
    const float* b2 = t.plane(PlaneB2);
    const float* i45 = t.plane(PlaneI45);
    const float* i135 = t.plane(PlaneI135);
    planeOf(t, out, stop, [&](std::size_t i) {
        const float sum = i135[i] + i45[i];
        if (sum == 0.0f) return 0.0f;
        return b2[i] / (sum / 2.0f);
    });
}

void normalisedS3Plane(const PixelParameters& t, PlaneVector& out, const Progress* stop)
{
    const float* half = t.plane(PlaneCompensatorHalfDifference);
    const float* docp = t.plane(PlaneDocp);
    planeOf(t, out, stop, [&](std::size_t i) { return signOf(half[i]) * docp[i]; });
}

namespace {

// The root of the amplitude-ratio angle from c = cos 2χ cos 2θ (c ≠ 0): monotonic in c for either
// sign of c, like every step below.
double ratioRoot(double c)
{
    double q = 1.0 / c / c - 1.0;
    if (q < 0.0) q = 0.0;
    return std::sqrt(q);
}
float ratioAngle(double c, double a) { return static_cast<float>(c < 0.0 ? a / 2.0 : (kHalfTurn - a) / 2.0); }

}  // namespace

float amplitudeRatioAngle(float meanIntensity, float ellipticityAngle, float azimuth)
{
    if (meanIntensity == 0.0f) return 0.0f;
    const double c = std::cos(static_cast<double>(2.0f * ellipticityAngle)) *
                     std::cos(static_cast<double>(2.0f * azimuth));
    if (c == 0.0) return 0.7853981625f;
    return ratioAngle(c, std::atan(ratioRoot(c)));
}

void amplitudeRatioAnglePlane(const PixelParameters& t, PlaneVector& out, const Progress* stop)
{
    const std::size_t n = static_cast<std::size_t>(t.width) * t.height;
    out.resize(n);
    const float* a0 = t.plane(PlaneMeanIntensity);
    const float* chi = t.plane(PlaneEllipticityAngle);
    const float* az = t.plane(PlaneAzimuth);
    // A block of pixels at a time: brackets of both cosines from the vector library give the range
    // of c (its sign fixed), the roots at both ends of that range get arctangent brackets, and a
    // pixel whose angle is the same Single across all of it takes that Single; any other asks the
    // library.
    parallelChunks(n, [&](std::size_t b, std::size_t e, std::size_t) {
        std::vector<float> angles(2 * kBlock);
        std::vector<double> lo(4 * kBlock), hi(4 * kBlock), root(2 * kBlock), c(2 * kBlock);
        for (std::size_t b0 = b; b0 < e; b0 += kBlock) {
            if (cancelled(stop)) return;
            const std::size_t m = std::min(kBlock, e - b0);
            for (std::size_t j = 0; j < m; ++j) {
                angles[j] = 2.0f * chi[b0 + j];
                angles[kBlock + j] = 2.0f * az[b0 + j];
            }
            cosineBrackets(angles.data(), m, lo.data(), hi.data());
            cosineBrackets(angles.data() + kBlock, m, lo.data() + kBlock, hi.data() + kBlock);
            for (std::size_t j = 0; j < m; ++j) {
                // Rounded products are monotonic in each factor: the range lies between the corners.
                const double p[4] = {lo[j] * lo[kBlock + j], lo[j] * hi[kBlock + j], hi[j] * lo[kBlock + j],
                                     hi[j] * hi[kBlock + j]};
                const double low = std::min(std::min(p[0], p[1]), std::min(p[2], p[3]));
                const double high = std::max(std::max(p[0], p[1]), std::max(p[2], p[3]));
                const bool sure = lo[j] < hi[j] && lo[kBlock + j] < hi[kBlock + j] && (low > 0.0 || high < 0.0);
                c[j] = sure ? low : 0.0;  // 0: no range
                c[kBlock + j] = high;
                root[j] = sure ? ratioRoot(low) : 0.0;
                root[kBlock + j] = sure ? ratioRoot(high) : 0.0;
            }
            arctangentBrackets(root.data(), m, lo.data() + 2 * kBlock, hi.data() + 2 * kBlock);
            arctangentBrackets(root.data() + kBlock, m, lo.data() + 3 * kBlock, hi.data() + 3 * kBlock);
            for (std::size_t j = 0; j < m; ++j) {
                const std::size_t i = b0 + j;
                float v;
                const bool bracketed = lo[2 * kBlock + j] < hi[2 * kBlock + j] && lo[3 * kBlock + j] < hi[3 * kBlock + j];
                const double aLow = std::min(lo[2 * kBlock + j], lo[3 * kBlock + j]);
                const double aHigh = std::max(hi[2 * kBlock + j], hi[3 * kBlock + j]);
                if (a0[i] != 0.0f && c[j] != 0.0 && bracketed &&
                    (v = ratioAngle(c[j], aLow)) == ratioAngle(c[j], aHigh))
                    out[i] = v;
                else
                    out[i] = amplitudeRatioAngle(a0[i], chi[i], az[i]);
            }
        }
    });
}

void phasePlanes(const PixelParameters& t, float addition, PlaneVector& sine,
                 PlaneVector& cosine, const Progress* stop)
{
    const std::size_t n = static_cast<std::size_t>(t.width) * t.height;
    sine.resize(n);
    cosine.resize(n);
    const float* i0 = t.plane(PlaneI0);
    const float* i45 = t.plane(PlaneI45);
    const float* i90 = t.plane(PlaneI90);
    const float* i135 = t.plane(PlaneI135);
    const float* half = t.plane(PlaneCompensatorHalfDifference);
    const float* docp = t.plane(PlaneDocp);
    // The unit vector of phaseDifferenceOf, its library calls made for a block of pixels at a time
    // (bounded_functions.h): the arctangents of s3 / s2, then the sines and cosines of δ.
    parallelChunks(n, [&](std::size_t b, std::size_t e, std::size_t) {
        std::vector<double> x(kBlock), lo(kBlock), hi(kBlock);
        std::vector<float> s2s(kBlock), s3s(kBlock), delta(kBlock);
        std::vector<unsigned char> angle(kBlock);
        for (std::size_t b0 = b; b0 < e; b0 += kBlock) {
            if (cancelled(stop)) return;
            const std::size_t m = std::min(kBlock, e - b0);
            for (std::size_t j = 0; j < m; ++j) {
                const std::size_t i = b0 + j;
                const float c0 = i0[i] + addition, c45 = i45[i] + addition, c90 = i90[i] + addition,
                            c135 = i135[i] + addition;
                const float S = c45 + c135;
                const float s3 = signOf(half[i]) * docp[i];
                const float s2 = S != 0.0f ? (i45[i] - i135[i]) / S : 0.0f;  // as phaseDifferenceOf
                const bool light = S + c0 + c90 != 0.0f;
                angle[j] = light && S != 0.0f && s2 != 0.0f;
                // δ is ±π/2 or undefined without an angle: only the sign of s3 is known.
                sine[i] = light ? signOf(s3) : 0.0f;
                cosine[i] = 0.0f;
                s2s[j] = s2;
                s3s[j] = s3;
                x[j] = static_cast<double>(s3 / s2);
            }
            arctangentBrackets(x.data(), m, lo.data(), hi.data());
            for (std::size_t j = 0; j < m; ++j)
                delta[j] = angle[j] ? settledArctangent(x[j], lo[j], hi[j], [&](double a) {
                    return phaseAngleOfArctangent(a, s2s[j], s3s[j]);
                })
                                    : 0.0f;
            floatSines(delta.data(), m, s2s.data());
            floatCosines(delta.data(), m, s3s.data());
            for (std::size_t j = 0; j < m; ++j)
                if (angle[j]) {
                    sine[b0 + j] = s2s[j];
                    cosine[b0 + j] = s3s[j];
                }
        }
    });
}

}  // namespace sv
