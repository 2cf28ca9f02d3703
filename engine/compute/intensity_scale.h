#pragma once
// Squares and products of intensities in single precision overflow above about 1.8·10^19, which
// the intensities of accepted grey weights reach (see intensity_limits.h).
#include <cmath>
#include <initializer_list>

namespace sv {

// The power of two by which a formula of degree 0 in the intensities (a ratio, a degree, an angle,
// a sign) multiplies them before it forms their squares or products in single precision: 1 while
// the largest of `values` is at most 2^60 (so ordinary pixels are computed exactly as before),
// otherwise the power that brings the largest below 1. Multiplying by a power of two is exact, so
// the formula gives what it gives for the same pixel scaled down.
inline float intensityScale(std::initializer_list<float> values)
{
    float largest = 0.0f;
    for (const float v : values) largest = std::fmax(largest, std::fabs(v));
    if (!(largest > 0x1p60f) || !std::isfinite(largest)) return 1.0f;
    return std::ldexp(1.0f, -std::ilogb(largest) - 1);
}

// Multiplies the intensities `values` point to by their intensityScale, in place; returns it.
inline float scaleIntensities(std::initializer_list<float*> values)
{
    float largest = 0.0f;
    for (const float* v : values) largest = std::fmax(largest, std::fabs(*v));
    const float k = intensityScale({largest});
    for (float* v : values) *v *= k;
    return k;
}

}  // namespace sv
