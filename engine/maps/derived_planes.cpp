#include "engine/maps/derived_planes.h"

#include "engine/compute/pixel_values.h"

#include <cmath>
#include <cstddef>

#include "engine/core/parallel.h"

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
    parallelChunks(n, [&](std::size_t b, std::size_t e, std::size_t) {
        for (std::size_t i = b; i < e; ++i) {
            const PhaseDifference v = phaseDifferenceOf(i0[i], i45[i], i90[i], i135[i], half[i], docp[i], addition);
            sine[i] = v.PhaseSin;
            cosine[i] = v.PhaseCos;
        }
    });
}

}  // namespace sv
