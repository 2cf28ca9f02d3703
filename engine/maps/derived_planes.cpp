#include "engine/maps/derived_planes.h"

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

PhaseVector mapsPhaseVector(float i0, float i45, float i90, float i135, float halfDifference,
                            float docp, float addition)
{
    const float c0 = i0 + addition;
    const float c45 = i45 + addition;
    const float c90 = i90 + addition;
    const float c135 = i135 + addition;
    const float s0 = c45 + c135;
    PhaseVector out;
    if (s0 + c0 + c90 == 0.0f) return out;
    const float s3 = signOf(halfDifference) * docp;
    float s2 = 0.0f;
    if (s0 != 0.0f) s2 = (c45 - c135) / s0;
    if (s0 == 0.0f || s2 == 0.0f) {
        out.sine = signOf(s3);
        out.cosine = 0.0f;
        return out;
    }
    const double base = std::atan(static_cast<double>(s3 / s2));
    float delta;
    if (s2 > 0.0f)
        delta = static_cast<float>(base);
    else if (s3 >= 0.0f)
        delta = static_cast<float>(base + kHalfTurn);
    else
        delta = static_cast<float>(base - kHalfTurn);
    out.sine = static_cast<float>(std::sin(static_cast<double>(delta)));
    out.cosine = static_cast<float>(std::cos(static_cast<double>(delta)));
    return out;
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
            const PhaseVector v =
                mapsPhaseVector(i0[i], i45[i], i90[i], i135[i], half[i], docp[i], addition);
            sine[i] = v.sine;
            cosine[i] = v.cosine;
        }
    });
}

}  // namespace sv
