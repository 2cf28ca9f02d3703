#pragma once
// Four pixels at a time in the lanes of AVX2 vectors, for the map rules' row kernels: the
// operations a rule's scalar arithmetic maps to (each lane rounds as the scalar operation does),
// comparisons with C++'s meaning, and the library values and colour steps the rules share. Only
// for code that runs after vectormath::haveAvx2().
#include <cstdint>

#include "engine/maps/colours.h"
#include "engine/maps/vector_brackets.h"

#if SV_VECTOR_LIBRARY

namespace sv::vectorlanes {

#define SV_LANES [[gnu::target("avx2")]] inline

using D4 = __m256d;  // four lanes of doubles: a value of four pixels

SV_LANES D4 all(double v) { return _mm256_set1_pd(v); }
// A double rounded to a Single and back, as the rule stores a Single.
SV_LANES D4 single(D4 x) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(x)); }
SV_LANES D4 root(D4 x) { return _mm256_sqrt_pd(x); }
SV_LANES D4 pick(D4 mask, D4 whereSet, D4 elsewhere) { return _mm256_blendv_pd(elsewhere, whereSet, mask); }
SV_LANES D4 both(D4 a, D4 b) { return _mm256_and_pd(a, b); }
SV_LANES D4 either(D4 a, D4 b) { return _mm256_or_pd(a, b); }
SV_LANES D4 no(D4 mask) { return _mm256_xor_pd(mask, _mm256_castsi256_pd(_mm256_set1_epi64x(-1))); }
// The comparisons as C++ makes them: false where a value is not a number ...
SV_LANES D4 greater(D4 a, D4 b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
SV_LANES D4 less(D4 a, D4 b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
SV_LANES D4 atLeast(D4 a, D4 b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
SV_LANES D4 atMost(D4 a, D4 b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
SV_LANES D4 equal(D4 a, D4 b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
// ... and, unlike C++'s !=, false there too: a pixel whose value is not a number is left to the rule.
SV_LANES D4 unequalNumbers(D4 a, D4 b) { return _mm256_cmp_pd(a, b, _CMP_NEQ_OQ); }

// [lo, hi] holding the library's arctangent of x, where `ok`: ±0 exactly (the arctangent of ±0 is
// ±0), else the bracket of the vector value.
SV_LANES void arctangents(D4 x, D4& lo, D4& hi, D4& ok)
{
    vectormath::bracket4(_ZGVdN4v_atan(x), lo, hi, ok);
    const D4 zero = equal(x, _mm256_setzero_pd());
    lo = pick(zero, x, lo);
    hi = pick(zero, x, hi);
    ok = either(ok, zero);
}

SV_LANES int lanes(D4 mask) { return _mm256_movemask_pd(mask); }

// componentByte of four values.
SV_LANES __m128i componentBytes(D4 v)
{
    const D4 shift = all(6755399441055744.0);
    const D4 x = _mm256_min_pd(_mm256_max_pd(v, _mm256_setzero_pd()), all(255.0));
    return _mm256_cvttpd_epi32(_mm256_sub_pd(_mm256_add_pd(x, shift), shift));
}

// hueWheel of four hues (Singles held as doubles) at saturation s and values v.
SV_LANES void hueWheels(D4 hue, double s, D4 v, std::uint32_t* colours)
{
    const __m128 h = _mm256_cvtpd_ps(hue);
    const __m128i sector = _mm_cvttps_epi32(_mm_floor_ps(h));
    const D4 f = _mm256_cvtps_pd(_mm_sub_ps(h, _mm_cvtepi32_ps(sector)));
    const D4 lo = _mm256_mul_pd(all(1.0 - s), v);
    const D4 rising = _mm256_mul_pd(_mm256_sub_pd(all(1.0), _mm256_mul_pd(all(s), _mm256_sub_pd(all(1.0), f))), v);
    const D4 falling = _mm256_mul_pd(_mm256_sub_pd(all(1.0), _mm256_mul_pd(all(s), f)), v);
    alignas(16) int sec[4], full[4], rise[4], fall[4], low[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(sec), sector);
    _mm_store_si128(reinterpret_cast<__m128i*>(full), componentBytes(v));
    _mm_store_si128(reinterpret_cast<__m128i*>(rise), componentBytes(rising));
    _mm_store_si128(reinterpret_cast<__m128i*>(fall), componentBytes(falling));
    _mm_store_si128(reinterpret_cast<__m128i*>(low), componentBytes(lo));
    for (int j = 0; j < 4; ++j)
        colours[j] = static_cast<unsigned>(sec[j]) > 6
                         ? rgb(low[j], low[j], low[j])
                         : wheelSectorColour(static_cast<unsigned>(sec[j]), full[j], rise[j], fall[j], low[j]);
}

}  // namespace sv::vectorlanes

#endif
