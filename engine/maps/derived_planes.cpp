#include "engine/maps/derived_planes.h"

#include "engine/compute/pixel_values.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/parallel.h"
#include "engine/maps/bounded_functions.h"

namespace sv {

namespace {

constexpr double kHalfTurn = 3.14159265;

float signOf(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

template <typename F>
void planeOf(const PixelParameters& table, std::vector<float>& out, F value)
{
    const std::size_t n = static_cast<std::size_t>(table.width) * table.height;
    out.resize(n);
    parallelChunks(n, [&](std::size_t b, std::size_t e, std::size_t) {
        for (std::size_t i = b; i < e; ++i) out[i] = value(i);
    });
}

}  // namespace

void normalisedS1Plane(const PixelParameters& t, std::vector<float>& out)
{
    const float* a2 = t.plane(PlaneA2);
    const float* i0 = t.plane(PlaneI0);
    const float* i90 = t.plane(PlaneI90);
    planeOf(t, out, [&](std::size_t i) {
        const float sum = i90[i] + i0[i];
        if (sum == 0.0f) return 0.0f;
        return a2[i] / (sum / 2.0f);
    });
}

void normalisedS2Plane(const PixelParameters& t, std::vector<float>& out)
{
    const float* b2 = t.plane(PlaneB2);
    const float* i45 = t.plane(PlaneI45);
    const float* i135 = t.plane(PlaneI135);
    planeOf(t, out, [&](std::size_t i) {
        const float sum = i135[i] + i45[i];
        if (sum == 0.0f) return 0.0f;
        return b2[i] / (sum / 2.0f);
    });
}

void normalisedS3Plane(const PixelParameters& t, std::vector<float>& out)
{
    const float* half = t.plane(PlaneCompensatorHalfDifference);
    const float* docp = t.plane(PlaneDocp);
    planeOf(t, out, [&](std::size_t i) { return signOf(half[i]) * docp[i]; });
}

float amplitudeRatioAngle(float meanIntensity, float ellipticityAngle, float azimuth)
{
    if (meanIntensity == 0.0f) return 0.0f;
    const double c = std::cos(static_cast<double>(2.0f * ellipticityAngle)) *
                     std::cos(static_cast<double>(2.0f * azimuth));
    if (c == 0.0) return 0.7853981625f;
    double q = 1.0 / c / c - 1.0;
    if (q < 0.0) q = 0.0;
    const double a = std::atan(std::sqrt(q));
    if (c < 0.0) return static_cast<float>(a / 2.0);
    return static_cast<float>((kHalfTurn - a) / 2.0);
}

void amplitudeRatioAnglePlane(const PixelParameters& t, std::vector<float>& out)
{
    const float* a0 = t.plane(PlaneMeanIntensity);
    const float* chi = t.plane(PlaneEllipticityAngle);
    const float* az = t.plane(PlaneAzimuth);
    planeOf(t, out, [&](std::size_t i) { return amplitudeRatioAngle(a0[i], chi[i], az[i]); });
}

void phasePlanes(const PixelParameters& t, float addition, std::vector<float>& sine,
                 std::vector<float>& cosine)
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
    constexpr std::size_t kBlock = 512;
    parallelChunks(n, [&](std::size_t b, std::size_t e, std::size_t) {
        std::vector<double> x(kBlock), lo(kBlock), hi(kBlock);
        std::vector<float> s2s(kBlock), s3s(kBlock), delta(kBlock);
        std::vector<unsigned char> angle(kBlock);
        for (std::size_t b0 = b; b0 < e; b0 += kBlock) {
            const std::size_t m = std::min(kBlock, e - b0);
            for (std::size_t j = 0; j < m; ++j) {
                const std::size_t i = b0 + j;
                const float c0 = i0[i] + addition, c45 = i45[i] + addition, c90 = i90[i] + addition,
                            c135 = i135[i] + addition;
                const float S = c45 + c135;
                const float s3 = signOf(half[i]) * docp[i];
                const float s2 = S != 0.0f ? (c45 - c135) / S : 0.0f;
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
