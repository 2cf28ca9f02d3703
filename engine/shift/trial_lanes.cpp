/*
 * Measures shift trials side by side, one trial per vector lane. The same kernel source is
 * included three times, each time inside a namespace that defines one vocabulary of lane types,
 * operators and helpers: on plain arrays, on AVX2 registers and on AVX-512 registers. Those
 * definitions have to agree lane by lane, NaN comparisons and rounding steps included, or the
 * result would depend on the processor. The two public functions ask lanesFor which set to run and
 * pass their arguments on to it; compensatorAnomalies also packs the kernel's groups of eight
 * lanes into groups of seven.
 */
#include "engine/shift/trial_lanes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Tells that the x86 intrinsics can be compiled; whether the running processor has the
// instructions is asked separately, in lanesFor.
#define SV_HAVE_WIDE 1
#endif

// A multiply followed by an add stays two roundings, as in the one-trial code: no fused
// multiply-add, even where the instruction set has one.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

// Forced inlining keeps these one-operation helpers from turning into calls inside the kernel
// loops.
#define SV_LANES inline __attribute__((always_inline))

// The kernels of trial_lane_kernels.inc run on eight lanes of two kinds: plain arrays that any
// processor runs, and AVX2 registers.
namespace sv {
namespace {
namespace portable {

struct F8 {
    float v[8];
};
struct I8 {
    std::int32_t v[8];
};
struct Wide {
    double v[8];
};
// One bool per double lane. Masks of single-precision comparisons are I8 instead, with 0 or -1 in
// a lane, so the two kinds cannot be mixed by accident.
struct WideMask {
    bool v[8];
};

// Builds a result by calling f with the lane numbers 0 to 7. The fixed count and the lack of
// branches leave the loop open to vectorising by the compiler for the baseline instruction set.
template <class R, class F>
SV_LANES R each(F f)
{
    R r;
    for (int l = 0; l < 8; ++l) r.v[l] = f(l);
    return r;
}
SV_LANES F8 load8(const float* p) { return each<F8>([p](int l) { return p[l]; }); }
SV_LANES void store8(float* p, F8 a) { std::memcpy(p, a.v, sizeof a.v); }
SV_LANES F8 splat(float x) { return each<F8>([x](int) { return x; }); }
SV_LANES Wide splat(double x) { return each<Wide>([x](int) { return x; }); }
SV_LANES Wide widen(F8 a) { return each<Wide>([&](int l) { return static_cast<double>(a.v[l]); }); }
// Rounds each double to single precision in one step, the same rounding as the cast in a trial
// measured alone.
SV_LANES F8 narrow(Wide a) { return each<F8>([&](int l) { return static_cast<float>(a.v[l]); }); }
SV_LANES I8 noLanes() { return each<I8>([](int) { return 0; }); }
// Lanes 0 to 6 are set and lane 7 is clear: seven trials ride in eight lanes, and this mask keeps
// the spare one out of a decision.
SV_LANES WideMask firstLanes7() { return each<WideMask>([](int l) { return l < 7; }); }

SV_LANES Wide operator+(Wide a, Wide b) { return each<Wide>([&](int l) { return a.v[l] + b.v[l]; }); }
SV_LANES Wide operator-(Wide a, Wide b) { return each<Wide>([&](int l) { return a.v[l] - b.v[l]; }); }
SV_LANES Wide operator*(Wide a, Wide b) { return each<Wide>([&](int l) { return a.v[l] * b.v[l]; }); }
SV_LANES Wide operator/(Wide a, Wide b) { return each<Wide>([&](int l) { return a.v[l] / b.v[l]; }); }
SV_LANES Wide magnitude(Wide a) { return each<Wide>([&](int l) { return std::fabs(a.v[l]); }); }
SV_LANES Wide root(Wide a) { return each<Wide>([&](int l) { return std::sqrt(a.v[l]); }); }
// False where a is not a number, which the vector versions match with ordered comparisons.
SV_LANES WideMask operator<(Wide a, double b) { return each<WideMask>([&](int l) { return a.v[l] < b; }); }
SV_LANES WideMask operator>(Wide a, Wide b) { return each<WideMask>([&](int l) { return a.v[l] > b.v[l]; }); }
SV_LANES WideMask operator&(WideMask a, WideMask b) { return each<WideMask>([&](int l) { return a.v[l] && b.v[l]; }); }
// Both values are computed before the choice, so a lane that is not taken may hold an infinity or
// a NaN without harm to the result.
SV_LANES Wide pick(WideMask m, Wide a, Wide b) { return each<Wide>([&](int l) { return m.v[l] ? a.v[l] : b.v[l]; }); }
SV_LANES bool any(WideMask m)
{
    bool r = false;
    for (int l = 0; l < 8; ++l) r |= m.v[l];
    return r;
}

// A set lane is -1, all bits on, so that ~ turns it into 0 and back. Subtracting such a mask
// counts: 5 - (-1) = 6 where the test held, 5 - 0 = 5 where it did not.
SV_LANES std::int32_t lane(bool b) { return b ? -1 : 0; }
SV_LANES I8 operator>(F8 a, F8 b) { return each<I8>([&](int l) { return lane(a.v[l] > b.v[l]); }); }
SV_LANES I8 operator<(F8 a, F8 b) { return each<I8>([&](int l) { return lane(a.v[l] < b.v[l]); }); }
SV_LANES I8 operator<=(F8 a, float b) { return each<I8>([&](int l) { return lane(a.v[l] <= b); }); }
SV_LANES I8 operator!=(F8 a, float b) { return each<I8>([&](int l) { return lane(a.v[l] != b); }); }
SV_LANES I8 operator&(I8 a, I8 b) { return each<I8>([&](int l) { return a.v[l] & b.v[l]; }); }
SV_LANES I8 operator~(I8 a) { return each<I8>([&](int l) { return ~a.v[l]; }); }
SV_LANES I8 operator-(I8 a, I8 b) { return each<I8>([&](int l) { return a.v[l] - b.v[l]; }); }
// Takes a where the mask is nonzero, else b. The AVX version looks at the top bit of a lane alone,
// so masks must stay 0 or -1: a mask of 1 would take a here and b there.
SV_LANES F8 pick(I8 m, F8 a, F8 b) { return each<F8>([&](int l) { return m.v[l] ? a.v[l] : b.v[l]; }); }

SV_LANES void lanesOf(Wide a, double out[8]) { std::memcpy(out, a.v, sizeof a.v); }
SV_LANES void lanesOf(F8 a, float out[8]) { std::memcpy(out, a.v, sizeof a.v); }
SV_LANES void lanesOf(I8 a, std::int32_t out[8]) { std::memcpy(out, a.v, sizeof a.v); }

#include "engine/shift/trial_lane_kernels.inc"

}  // namespace portable
}  // namespace
}  // namespace sv

#ifdef SV_HAVE_WIDE
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace sv {
namespace {

// Single-precision lanes in one AVX register, for both the AVX2 and the AVX-512 kernels. Masks
// are what the comparisons give: every bit of a lane set or clear.
namespace avxfloat {

// Compiled for AVX2, these helpers can still be inlined into the AVX-512 kernels, because the
// avx512f target includes avx2.
struct F8 {
    __m256 v;
};
struct I8 {
    __m256i v;
};

// The unaligned load is needed because a trial starts at whatever row its shift selects, not at a
// register boundary.
SV_LANES F8 load8(const float* p) { return {_mm256_loadu_ps(p)}; }
SV_LANES void store8(float* p, F8 a) { _mm256_storeu_ps(p, a.v); }
SV_LANES F8 splat(float x) { return {_mm256_set1_ps(x)}; }
SV_LANES I8 noLanes() { return {_mm256_setzero_si256()}; }
// Ordered comparisons are false where a value is not a number, unordered ones true, as in C++.
SV_LANES I8 compare(__m256 m) { return {_mm256_castps_si256(m)}; }
SV_LANES I8 operator>(F8 a, F8 b) { return compare(_mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ)); }
SV_LANES I8 operator<(F8 a, F8 b) { return compare(_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)); }
SV_LANES I8 operator<=(F8 a, float b) { return compare(_mm256_cmp_ps(a.v, _mm256_set1_ps(b), _CMP_LE_OQ)); }
SV_LANES I8 operator!=(F8 a, float b) { return compare(_mm256_cmp_ps(a.v, _mm256_set1_ps(b), _CMP_NEQ_UQ)); }
SV_LANES I8 operator&(I8 a, I8 b) { return {_mm256_and_si256(a.v, b.v)}; }
// AVX2 has no bitwise NOT; an exclusive or with all ones flips every bit.
SV_LANES I8 operator~(I8 a) { return {_mm256_xor_si256(a.v, _mm256_set1_epi32(-1))}; }
SV_LANES I8 operator-(I8 a, I8 b) { return {_mm256_sub_epi32(a.v, b.v)}; }
// The blend takes its second operand where the mask's top bit is set, hence b before a.
SV_LANES F8 pick(I8 m, F8 a, F8 b) { return {_mm256_blendv_ps(b.v, a.v, _mm256_castsi256_ps(m.v))}; }
SV_LANES void lanesOf(F8 a, float out[8]) { _mm256_storeu_ps(out, a.v); }
SV_LANES void lanesOf(I8 a, std::int32_t out[8]) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), a.v); }

}  // namespace avxfloat

// AVX2: the eight doubles in two registers of four.
namespace wide {

using avxfloat::F8;
using avxfloat::I8;
using avxfloat::load8;
using avxfloat::noLanes;
using avxfloat::splat;
using avxfloat::store8;
// Lanes 0 to 3 are in lo and 4 to 7 in hi. widen, narrow, firstLanes7 and lanesOf all rely on this
// order.
struct Wide {
    __m256d lo, hi;
};
struct WideMask {
    __m256d lo, hi;
};

// Stands beside the float overload brought in above: splat(1.0f) gives an F8, splat(1.0) a Wide.
SV_LANES Wide splat(double x) { return {_mm256_set1_pd(x), _mm256_set1_pd(x)}; }
SV_LANES Wide widen(F8 a)
{
    return {_mm256_cvtps_pd(_mm256_castps256_ps128(a.v)), _mm256_cvtps_pd(_mm256_extractf128_ps(a.v, 1))};
}
SV_LANES F8 narrow(Wide a)
{
    // The cast leaves the upper half of the register undefined; the insert then fills it with
    // lanes 4 to 7.
    return {_mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(a.lo)), _mm256_cvtpd_ps(a.hi), 1)};
}
SV_LANES WideMask firstLanes7()
{
    const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    // The arguments run from the highest lane down, so the leading 0 clears lane 7.
    return {all, _mm256_castsi256_pd(_mm256_set_epi64x(0, -1, -1, -1))};
}

SV_LANES Wide operator+(Wide a, Wide b) { return {_mm256_add_pd(a.lo, b.lo), _mm256_add_pd(a.hi, b.hi)}; }
SV_LANES Wide operator-(Wide a, Wide b) { return {_mm256_sub_pd(a.lo, b.lo), _mm256_sub_pd(a.hi, b.hi)}; }
SV_LANES Wide operator*(Wide a, Wide b) { return {_mm256_mul_pd(a.lo, b.lo), _mm256_mul_pd(a.hi, b.hi)}; }
SV_LANES Wide operator/(Wide a, Wide b) { return {_mm256_div_pd(a.lo, b.lo), _mm256_div_pd(a.hi, b.hi)}; }
SV_LANES Wide magnitude(Wide a)
{
    // Negative zero has the sign bit alone set; clearing that bit gives the absolute value, as
    // fabs does.
    const __m256d sign = _mm256_set1_pd(-0.0);
    return {_mm256_andnot_pd(sign, a.lo), _mm256_andnot_pd(sign, a.hi)};
}
SV_LANES Wide root(Wide a) { return {_mm256_sqrt_pd(a.lo), _mm256_sqrt_pd(a.hi)}; }
SV_LANES WideMask operator<(Wide a, double b)
{
    const __m256d v = _mm256_set1_pd(b);
    return {_mm256_cmp_pd(a.lo, v, _CMP_LT_OQ), _mm256_cmp_pd(a.hi, v, _CMP_LT_OQ)};
}
SV_LANES WideMask operator>(Wide a, Wide b)
{
    return {_mm256_cmp_pd(a.lo, b.lo, _CMP_GT_OQ), _mm256_cmp_pd(a.hi, b.hi, _CMP_GT_OQ)};
}
SV_LANES WideMask operator&(WideMask a, WideMask b) { return {_mm256_and_pd(a.lo, b.lo), _mm256_and_pd(a.hi, b.hi)}; }
SV_LANES Wide pick(WideMask m, Wide a, Wide b)
{
    return {_mm256_blendv_pd(b.lo, a.lo, m.lo), _mm256_blendv_pd(b.hi, a.hi, m.hi)};
}
// The sign bits of both halves are merged first, so one test answers for eight lanes.
SV_LANES bool any(WideMask m) { return _mm256_movemask_pd(_mm256_or_pd(m.lo, m.hi)) != 0; }
SV_LANES void lanesOf(Wide a, double out[8])
{
    _mm256_storeu_pd(out, a.lo);
    _mm256_storeu_pd(out + 4, a.hi);
}

#include "engine/shift/trial_lane_kernels.inc"

}  // namespace wide
}  // namespace
}  // namespace sv

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// AVX-512: the eight doubles in one register, their masks in a mask register.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
// GCC 12 takes the deliberately undefined merge operand of the conversions for a fault.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace sv {
namespace {
namespace wide512 {

using avxfloat::F8;
using avxfloat::I8;
using avxfloat::load8;
using avxfloat::noLanes;
using avxfloat::splat;
using avxfloat::store8;
// Eight doubles fill one 512-bit register, while the matching eight floats fill 256 bits; that is
// why F8 and I8 are shared with the AVX2 code.
struct Wide {
    __m512d v;
};
struct WideMask {
    __mmask8 m;
};

SV_LANES Wide splat(double x) { return {_mm512_set1_pd(x)}; }
SV_LANES Wide widen(F8 a) { return {_mm512_cvtps_pd(a.v)}; }
SV_LANES F8 narrow(Wide a) { return {_mm512_cvtpd_ps(a.v)}; }
// Bits 0 to 6 stand for lanes 0 to 6; bit 7 stays clear.
SV_LANES WideMask firstLanes7() { return {0x7f}; }

SV_LANES Wide operator+(Wide a, Wide b) { return {_mm512_add_pd(a.v, b.v)}; }
SV_LANES Wide operator-(Wide a, Wide b) { return {_mm512_sub_pd(a.v, b.v)}; }
SV_LANES Wide operator*(Wide a, Wide b) { return {_mm512_mul_pd(a.v, b.v)}; }
SV_LANES Wide operator/(Wide a, Wide b) { return {_mm512_div_pd(a.v, b.v)}; }
SV_LANES Wide magnitude(Wide a) { return {_mm512_abs_pd(a.v)}; }
SV_LANES Wide root(Wide a) { return {_mm512_sqrt_pd(a.v)}; }
SV_LANES WideMask operator<(Wide a, double b) { return {_mm512_cmp_pd_mask(a.v, _mm512_set1_pd(b), _CMP_LT_OQ)}; }
SV_LANES WideMask operator>(Wide a, Wide b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_GT_OQ)}; }
// The & works on int, so the result is cast back to the eight-bit mask type.
SV_LANES WideMask operator&(WideMask a, WideMask b) { return {static_cast<__mmask8>(a.m & b.m)}; }
// The blend takes its last operand where the mask bit is set, hence b before a here too.
SV_LANES Wide pick(WideMask m, Wide a, Wide b) { return {_mm512_mask_blend_pd(m.m, b.v, a.v)}; }
SV_LANES bool any(WideMask m) { return m.m != 0; }
SV_LANES void lanesOf(Wide a, double out[8]) { _mm512_storeu_pd(out, a.v); }

#include "engine/shift/trial_lane_kernels.inc"

}  // namespace wide512
}  // namespace
}  // namespace sv

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif
#endif  // SV_HAVE_WIDE

namespace sv {
namespace {

enum class Lanes { Portable, Avx2, Avx512 };

// Picks the widest lanes that both the caller and the processor allow. Best tries AVX-512, then
// AVX2; Avx2 does not go up to AVX-512 even where it is present. Whatever is left runs the
// portable code, so a request for missing instructions still gets a result.
Lanes lanesFor(ShiftSearchCode code)
{
#ifdef SV_HAVE_WIDE
    // Function-local statics: the processor is asked once, and the first call may come from
    // several threads at a time.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    static const bool avx512 = __builtin_cpu_supports("avx512f");
    if (code == ShiftSearchCode::Best && avx512) return Lanes::Avx512;
    if ((code == ShiftSearchCode::Best || code == ShiftSearchCode::Avx2) && avx2) return Lanes::Avx2;
#else
    (void)code;
#endif
    return Lanes::Portable;
}

}  // namespace

void measureFourLanes(const std::array<LaneColumns, 4>& frames, int laneFrame, int cols, int rows,
                      bool combsOnlyWhereLit, MeasureUnits units, FourFrameMeasures out[7], ShiftSearchCode code)
{
    switch (lanesFor(code)) {
#ifdef SV_HAVE_WIDE
    case Lanes::Avx512: return wide512::four(frames, laneFrame, cols, rows, combsOnlyWhereLit, units, out);
    case Lanes::Avx2: return wide::four(frames, laneFrame, cols, rows, combsOnlyWhereLit, units, out);
#endif
    default: return portable::four(frames, laneFrame, cols, rows, combsOnlyWhereLit, units, out);
    }
}

void compensatorAnomalies(LaneColumns i45, LaneColumns i135, LaneColumns k45, LaneColumns k135, const float* ceiling,
                          int cols, int rows, float sums[2401], ShiftSearchCode code)
{
    // Room for 343 groups of eight lanes, left uninitialised: the kernel has to write at least the
    // first seven lanes of each group before the loop below reads them.
    alignas(64) float acc[343 * 8];
    switch (lanesFor(code)) {
#ifdef SV_HAVE_WIDE
    case Lanes::Avx512: wide512::anomalies(i45, i135, k45, k135, ceiling, cols, rows, acc); break;
    case Lanes::Avx2: wide::anomalies(i45, i135, k45, k135, ceiling, cols, rows, acc); break;
#endif
    default: portable::anomalies(i45, i135, k45, k135, ceiling, cols, rows, acc); break;
    }
    // Drops the spare eighth lane of each group. Trial q is lane q % 7 of group q / 7: the last
    // one, q = 2400, is lane 6 of group 342 and moves from acc[2742] to sums[2400].
    for (int g = 0; g < 343; ++g)
        for (int l = 0; l < 7; ++l) sums[7 * g + l] = acc[8 * g + l];
}

}  // namespace sv
