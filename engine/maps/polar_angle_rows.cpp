/*
 * Paints a row of the S2-S3 map, in colour or grey, four pixels at a time and reports the offsets
 * it could not decide. The angle of each lane is worked out from both ends of an arctangent
 * bracket: where the two ends lead to the same hue or grey the pixel is written, otherwise its
 * offset goes into the caller's list and its place in the output stays untouched. Fixed cases,
 * such as a point on an axis, take colours prepared once per row. Where AVX2 or the vector library
 * is not available, the whole row is listed.
 */
#include "engine/maps/polar_angle_rows.h"

#include "engine/maps/ellipsometry.h"
#include "engine/maps/vector_lanes.h"

namespace sv {

#if SV_VECTOR_LIBRARY

namespace {

using namespace vectorlanes;

// The angle literals of the S2-S3 rule.
constexpr double kPi = 3.14159265;
constexpr double kTwoPi = 6.2831853;
constexpr double kSixth = 1.04719755;
// This is 255 / 2π, so an angle of π gives 127.5. Both branches of greyOf have the same slope and
// differ only in the operations, and so in the rounding.
constexpr double kGreyBelow = 40.584510534807876;  // the grey per radian where s2 < 0

// The angle of the arctangent a of s3 / s2, as a Single (s2s3AngleWith).
SV_LANES D4 angleOf(D4 a, D4 s2Negative, D4 s3NonNegative)
{
    // The arctangent covers only −π/2..π/2, so the signs choose the half-plane. With s2 = −0.5 and
    // s3 = 0.5 it is −0.785 and becomes 2.356; with s2 = 0.5 and s3 = −0.5 it becomes 5.498.
    return single(pick(s2Negative, _mm256_add_pd(a, all(kPi)), pick(s3NonNegative, a, _mm256_add_pd(a, all(kTwoPi)))));
}

// The grey of an angle (s2s3Grey), before the bound at 255: the whole part of v + ½.
SV_LANES D4 greyOf(D4 radians, D4 s2Negative)
{
    const D4 v = pick(s2Negative, _mm256_mul_pd(radians, all(kGreyBelow)),
                      _mm256_mul_pd(_mm256_div_pd(radians, all(kTwoPi)), all(255.0)));
    return _mm256_floor_pd(_mm256_add_pd(v, all(0.5)));
}

// Compiled for AVX2 whatever the rest of the build targets, so it may be called only after
// haveAvx2() has answered yes.
[[gnu::target("avx2")]] std::size_t paintRowAvx2(bool grey, const PixelParameters& t, std::size_t first, std::size_t w,
                                                 float add, std::uint32_t* out, std::uint32_t* left)
{
    const float *i0p = t.plane(PlaneI0) + first, *i45p = t.plane(PlaneI45) + first, *i90p = t.plane(PlaneI90) + first,
                *i135p = t.plane(PlaneI135) + first, *halfp = t.plane(PlaneCompensatorHalfDifference) + first,
                *docpp = t.plane(PlaneDocp) + first;
    // The colours of the special answers, by kind.
    std::uint32_t special[6];
    // The entry for Value stays unset: pixels of that kind read `computed` instead.
    for (int kind = S2S3Angle::NoRadiation; kind <= S2S3Angle::AtZero; ++kind) {
        S2S3Angle a;
        a.kind = static_cast<S2S3Angle::Kind>(kind);
        special[kind] = grey ? s2s3Grey(a) : s2s3Colour(a);
    }
    const __m128 addition = _mm_set1_ps(add);
    const D4 zero = _mm256_setzero_pd();
    std::size_t n = 0, k = 0;
    for (; k + 4 <= w; k += 4) {
        const __m128 a0 = _mm_add_ps(_mm_loadu_ps(i0p + k), addition), a45 = _mm_add_ps(_mm_loadu_ps(i45p + k), addition);
        const __m128 a90 = _mm_add_ps(_mm_loadu_ps(i90p + k), addition);
        const __m128 a135 = _mm_add_ps(_mm_loadu_ps(i135p + k), addition);
        const __m128 half = _mm_loadu_ps(halfp + k);
        // s3 = sgn(half) · docp in single precision.
        const __m128 sign = _mm_or_ps(_mm_and_ps(_mm_cmpgt_ps(half, _mm_setzero_ps()), _mm_set1_ps(1.0f)),
                                      _mm_and_ps(_mm_cmplt_ps(half, _mm_setzero_ps()), _mm_set1_ps(-1.0f)));
        // A half difference of zero, or one that is not a number, fails both comparisons, so the
        // sign and with it s3 become 0 for a finite docp.
        const D4 s3 = _mm256_cvtps_pd(_mm_mul_ps(sign, _mm_loadu_ps(docpp + k)));
        const D4 s0 = _mm256_cvtps_pd(_mm_add_ps(a135, a45));
        const D4 i0 = _mm256_cvtps_pd(a0), i90 = _mm256_cvtps_pd(a90);
        const D4 noRadiation = equal(single(_mm256_add_pd(_mm256_add_pd(s0, i0), i90)), zero);
        const D4 undefinedSum = equal(s0, zero);
        // The difference from the table's values, in which the addition cancels (s2s3Angle).
        const D4 s2 = single(_mm256_div_pd(
            _mm256_sub_pd(_mm256_cvtps_pd(_mm_loadu_ps(i45p + k)), _mm256_cvtps_pd(_mm_loadu_ps(i135p + k))), s0));
        // Lanes with s2 = 0 still go through the division below; their quotient is discarded
        // because the axis test picks a fixed case.
        const D4 onAxis = equal(s2, zero);
        D4 lo, hi, bracketed;
        arctangents(_mm256_div_pd(s3, s2), lo, hi, bracketed);
        const D4 s2Negative = less(s2, zero), s3NonNegative = atLeast(s3, zero);
        const D4 angleLo = angleOf(lo, s2Negative, s3NonNegative), angleHi = angleOf(hi, s2Negative, s3NonNegative);
        alignas(16) std::uint32_t computed[4];
        D4 settled;
        if (grey) {
            const D4 gLo = greyOf(angleLo, s2Negative), gHi = greyOf(angleHi, s2Negative);
            // The exact angle lies somewhere in the bracket, so equal greys at both ends settle
            // the pixel without knowing it.
            settled = equal(gLo, gHi);
            const __m128i g = _mm256_cvttpd_epi32(_mm256_min_pd(gLo, all(255.0)));
            const __m128i colour = _mm_or_si128(_mm_or_si128(_mm_set1_epi32(static_cast<int>(0xff000000u)), g),
                                                _mm_or_si128(_mm_slli_epi32(g, 8), _mm_slli_epi32(g, 16)));
            _mm_store_si128(reinterpret_cast<__m128i*>(computed), colour);
        } else {
            const D4 hueLo = single(_mm256_div_pd(angleLo, all(kSixth)));
            settled = equal(hueLo, single(_mm256_div_pd(angleHi, all(kSixth))));
            hueWheels(hueLo, 0.9, all(224.0), computed);
        }
        // What decides each lane, in the rule's order.
        const int noRad = lanes(noRadiation), noSum = lanes(undefinedSum), axis = lanes(onAxis);
        const int ok = lanes(both(bracketed, settled));
        const int above = lanes(greater(s3, zero)), below = lanes(less(s3, zero));
        const int lit = lanes(unequalNumbers(single(_mm256_add_pd(i0, i90)), zero));
        // Values that are not numbers take the rule's own path.
        const int numbers = lanes(both(both(equal(s0, s0), equal(s3, s3)), both(equal(i0, i0), equal(i90, i90))));
        for (int j = 0; j < 4; ++j) {
            const int bit = 1 << j;
            int kind = S2S3Angle::Value;
            if (noRad & bit) kind = S2S3Angle::NoRadiation;
            else if (noSum & bit) kind = S2S3Angle::Undefined;
            else if (axis & bit)
                kind = (above & bit) ? S2S3Angle::At90
                       : (below & bit) ? S2S3Angle::At270
                       : (lit & bit) ? S2S3Angle::AtZero
                                     : S2S3Angle::Undefined;
            // Offsets are appended in rising k + j, which keeps the list ascending.
            if (!(numbers & bit) || (kind == S2S3Angle::Value && !(ok & bit)))
                left[n++] = static_cast<std::uint32_t>(k + j);
            else
                out[k + j] = kind == S2S3Angle::Value ? computed[j] : special[kind];
        }
    }
    // The last w mod 4 pixels do not fill a vector: for w = 10, offsets 8 and 9 are listed.
    for (; k < w; ++k) left[n++] = static_cast<std::uint32_t>(k);
    return n;
}

}  // namespace

#endif

std::size_t paintOrdinaryS2S3Pixels(bool grey, const PixelParameters& t, std::size_t first, std::size_t w,
                                    float addition, std::uint32_t* out, std::uint32_t* left)
{
#if SV_VECTOR_LIBRARY
    if (vectormath::haveAvx2()) return paintRowAvx2(grey, t, first, w, addition, out, left);
#endif
    (void)grey, (void)t, (void)first, (void)addition, (void)out;
    for (std::size_t k = 0; k < w; ++k) left[k] = static_cast<std::uint32_t>(k);
    return w;
}

}  // namespace sv
