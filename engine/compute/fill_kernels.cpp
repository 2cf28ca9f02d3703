#include "engine/compute/fill_kernels.h"

#include <cmath>
#include <cstdint>

#include "engine/compute/harmonic_analysis.h"
#include "engine/compute/pixel_parameters.h"

#if defined(__x86_64__) || defined(__i386__)
#define SV_FILL_VECTOR 1
#include <immintrin.h>
#endif

// The kernels use 256-bit AVX2 vectors: eight singles or four doubles per instruction. They are
// compiled for AVX2 function by function (the rest of the program keeps the baseline instruction
// set) and chosen at run time when the processor has it. FMA is deliberately not enabled: a
// fused multiply-add rounds once where the per-pixel analysis rounds twice.
//
// Every single-precision step is the same IEEE operation, in the same order, as in the per-pixel
// analysis (x / 2 is computed as x * 0.5, which is the same correctly rounded value), and every
// double step likewise, so those bits agree. The exception is the arctangent, which the analysis
// takes from the C library and which has no exact vector counterpart. Its results only ever reach
// the table rounded to single precision, so the kernels compute it to about 1e-16 themselves and
// keep the single they round to only when every value within a relative 2^-40 of theirs rounds to
// that same single: the library's value lies far closer than that, so its single is the same. A
// lane near a rounding boundary (about one in 30,000) goes to the per-pixel analysis instead.

namespace sv::detail {

#if SV_FILL_VECTOR

namespace {

#define SV_AVX2 __attribute__((target("avx2")))

// Sector boundaries of the argument reduction (any values near tan π/8 and tan 3π/8 will do) and
// the sectors' base angles at full double precision.
constexpr double kTanEighthPi = 0.41421356237309503;
constexpr double kTanThreeEighthsPi = 2.414213562373095;
constexpr double kExactQuarterPi = 0.78539816339744830962;
constexpr double kExactHalfPi = 1.57079632679489661923;
// atan u = u + u·s·p(s), s = u², for |u| <= tan π/8: p fitted at Chebyshev nodes (relative
// error of the whole below 2e-16 there).
constexpr double kAtanP[] = {-0.3333333333333321,   0.19999999999923038,  -0.14285714274280248,
                             0.11111110375908075,   -0.09090883475674773, 0.07691767910625434,
                             -0.06659394715330101,  0.05818276914207129,  -0.04894523887743203,
                             0.03410453126957257,   -0.013267616762505555};
// Arguments the kernels take: 0, or magnitudes within [2^-60, 2^60]; anything else (tiny,
// huge, infinite, NaN) goes to the per-pixel analysis.
constexpr double kSmallestArgument = 0x1p-60;
constexpr double kLargestArgument = 0x1p60;

SV_AVX2 inline __m256d absolute(__m256d x) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), x); }

// atan x to about 1e-16 (relative), with the sign of x kept (atan ±0 = ±0). With `unit`, x is
// known to lie within [0, 1] (or to be of no interest) and the largest sector is left out.
template <bool unit = false>
SV_AVX2 inline __m256d atanLanes(__m256d x)
{
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d a = absolute(x);
    const __m256d mid = _mm256_cmp_pd(a, _mm256_set1_pd(kTanEighthPi), _CMP_GT_OQ);
    // One division reduces every sector: u = a, (a − 1)/(a + 1) or −1/a.
    __m256d num = _mm256_blendv_pd(a, _mm256_sub_pd(a, one), mid);
    __m256d den = _mm256_blendv_pd(one, _mm256_add_pd(a, one), mid);
    __m256d base = _mm256_and_pd(mid, _mm256_set1_pd(kExactQuarterPi));
    if constexpr (!unit) {
        const __m256d big = _mm256_cmp_pd(a, _mm256_set1_pd(kTanThreeEighthsPi), _CMP_GT_OQ);
        num = _mm256_blendv_pd(num, _mm256_set1_pd(-1.0), big);
        den = _mm256_blendv_pd(den, a, big);
        base = _mm256_blendv_pd(base, _mm256_set1_pd(kExactHalfPi), big);
    }
    const __m256d u = _mm256_div_pd(num, den);
    const __m256d s = _mm256_mul_pd(u, u);
    __m256d p = _mm256_set1_pd(kAtanP[10]);
    p = _mm256_add_pd(_mm256_mul_pd(p, s), _mm256_set1_pd(kAtanP[9]));
    p = _mm256_add_pd(_mm256_mul_pd(p, s), _mm256_set1_pd(kAtanP[8]));
    p = _mm256_add_pd(_mm256_mul_pd(p, s), _mm256_set1_pd(kAtanP[7]));
    p = _mm256_add_pd(_mm256_mul_pd(p, s), _mm256_set1_pd(kAtanP[6]));
    p = _mm256_add_pd(_mm256_mul_pd(p, s), _mm256_set1_pd(kAtanP[5]));
    p = _mm256_add_pd(_mm256_mul_pd(p, s), _mm256_set1_pd(kAtanP[4]));
    p = _mm256_add_pd(_mm256_mul_pd(p, s), _mm256_set1_pd(kAtanP[3]));
    p = _mm256_add_pd(_mm256_mul_pd(p, s), _mm256_set1_pd(kAtanP[2]));
    p = _mm256_add_pd(_mm256_mul_pd(p, s), _mm256_set1_pd(kAtanP[1]));
    p = _mm256_add_pd(_mm256_mul_pd(p, s), _mm256_set1_pd(kAtanP[0]));
    const __m256d r = _mm256_add_pd(base, _mm256_add_pd(u, _mm256_mul_pd(_mm256_mul_pd(u, s), p)));
    if constexpr (unit) return r;
    return _mm256_or_pd(r, _mm256_and_pd(x, _mm256_set1_pd(-0.0)));
}

// Lanes whose argument the arctangent takes.
SV_AVX2 inline __m256d argumentTaken(__m256d x)
{
    const __m256d a = absolute(x);
    const __m256d inRange = _mm256_and_pd(_mm256_cmp_pd(a, _mm256_set1_pd(kSmallestArgument), _CMP_GE_OQ),
                                          _mm256_cmp_pd(a, _mm256_set1_pd(kLargestArgument), _CMP_LE_OQ));
    return _mm256_or_pd(inRange, _mm256_cmp_pd(a, _mm256_setzero_pd(), _CMP_EQ_OQ));
}

// z rounded to single precision; `clear` marks the lanes where every value within the margin of z
// rounds to the same single. Only a value near the midpoint between two singles can round either
// way: there the 29 bits a double has beyond a single's are close to 1000…0. Their distance from
// that pattern is counted in units of the double's last place, and 2^13 of them (at least
// 2^-40 of z) clear it. Values this near 0, this large or not finite never get here.
SV_AVX2 inline __m128 roundedWhereClear(__m256d z, __m256d& clear)
{
    const __m256i beyond = _mm256_and_si256(_mm256_castpd_si256(z), _mm256_set1_epi64x((1 << 29) - 1));
    const __m256i fromMidpoint = _mm256_sub_epi64(beyond, _mm256_set1_epi64x(1 << 28));
    const __m256i margin = _mm256_set1_epi64x(1 << 13);
    clear = _mm256_castsi256_pd(_mm256_or_si256(_mm256_cmpgt_epi64(fromMidpoint, margin),
                                                _mm256_cmpgt_epi64(_mm256_sub_epi64(_mm256_setzero_si256(), margin), fromMidpoint)));
    return _mm256_cvtpd_ps(z);
}

// A mask of four single lanes widened to four double lanes.
SV_AVX2 inline __m256d widenMask(__m128 m) { return _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_castps_si128(m))); }
// A mask of four double lanes narrowed to four single lanes.
SV_AVX2 inline __m128 narrowMask(__m256d m)
{
    const __m256i evens = _mm256_permutevar8x32_epi32(_mm256_castpd_si256(m), _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
    return _mm_castsi128_ps(_mm256_castsi256_si128(evens));
}

SV_AVX2 inline __m256 greater(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
SV_AVX2 inline __m256 notLess(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
SV_AVX2 inline __m256 equal(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_EQ_OQ); }
SV_AVX2 inline __m256 both(__m256 a, __m256 b) { return _mm256_and_ps(a, b); }
SV_AVX2 inline __m256 either(__m256 a, __m256 b) { return _mm256_or_ps(a, b); }
SV_AVX2 inline __m256 butNot(__m256 a, __m256 b) { return _mm256_andnot_ps(b, a); }  // a and not b
SV_AVX2 inline __m256 where(__m256 mask, __m256 yes, __m256 no) { return _mm256_blendv_ps(no, yes, mask); }
SV_AVX2 inline __m256d where(__m256d mask, __m256d yes, __m256d no) { return _mm256_blendv_pd(no, yes, mask); }

// 10 for every frame at or above full scale, 1 for every frame at or below 0 (small integers:
// the sum is exact in single precision).
SV_AVX2 inline __m256 clippingCode(const __m256* I, int frames, __m256 fullScale)
{
    __m256 code = _mm256_setzero_ps();
    for (int k = 0; k < frames; ++k) {
        const __m256 saturated = notLess(I[k], fullScale);
        const __m256 black = _mm256_cmp_ps(I[k], _mm256_setzero_ps(), _CMP_LE_OQ);
        code = _mm256_add_ps(code, _mm256_and_ps(saturated, _mm256_set1_ps(10.0f)));
        code = _mm256_add_ps(code, _mm256_and_ps(butNot(black, saturated), _mm256_set1_ps(1.0f)));
    }
    return code;
}

// How the azimuth of a pixel is found: through the arctangent of b2/a2 (halved, or with π added
// or taken away before halving), or as a constant; and the rows that set the status.
struct AzimuthRows {
    __m256 half, plus, minus;  // lanes that take 0.5·atan, 0.5·(atan + π), 0.5·(atan − π)
    __m256 constant;           // the angle of the other lanes, rounded to single
    __m256 allEqual;           // row 8: no modulation
    __m256 fault;              // row 9: an ordering no second harmonic allows
};

SV_AVX2 inline AzimuthRows azimuthRows(__m256 I0, __m256 I45, __m256 I90, __m256 I135, __m256 a2, __m256 b2)
{
    const __m256 zero = _mm256_setzero_ps();
    const __m256 quarter = _mm256_set1_ps(static_cast<float>(kQuarterPi));
    const __m256 minusQuarter = _mm256_set1_ps(static_cast<float>(-kQuarterPi));
    const __m256 halfTurn = _mm256_set1_ps(static_cast<float>(kHalfPi));
    AzimuthRows r;
    // The rows in order: each takes the lanes that no earlier row took.
    __m256 taken = either(both(both(greater(I0, I90), notLess(I0, I135)), both(greater(I45, I135), notLess(I45, I90))),
                          both(both(greater(I0, I90), notLess(I0, I45)), both(greater(I135, I45), notLess(I135, I90))));
    r.half = taken;
    const __m256 row2 = butNot(both(both(greater(I45, I135), notLess(I45, I0)), both(greater(I90, I0), notLess(I90, I135))), taken);
    taken = either(taken, row2);
    r.plus = row2;
    const __m256 row3 = butNot(both(both(greater(I90, I0), notLess(I90, I45)), both(greater(I135, I45), notLess(I135, I0))), taken);
    taken = either(taken, row3);
    r.minus = row3;
    const __m256 row4 = butNot(both(equal(I0, I90), both(greater(I45, I135), notLess(I45, I0))), taken);
    taken = either(taken, row4);
    const __m256 row5 = butNot(both(equal(I0, I90), both(greater(I135, I45), notLess(I135, I0))), taken);
    taken = either(taken, row5);
    const __m256 row6 = butNot(both(equal(I45, I135), both(greater(I0, I90), notLess(I0, I45))), taken);
    taken = either(taken, row6);
    const __m256 row7 = butNot(both(equal(I45, I135), both(greater(I90, I0), notLess(I90, I45))), taken);
    taken = either(taken, row7);
    r.allEqual = butNot(both(equal(I0, I45), both(equal(I0, I90), equal(I0, I135))), taken);
    taken = either(taken, r.allEqual);
    r.fault = _mm256_andnot_ps(taken, _mm256_castsi256_ps(_mm256_set1_epi32(-1)));
    // Row 9 falls back on the quadrant of (a2, b2), then on the largest intensity.
    const __m256 positive = both(r.fault, greater(a2, zero));
    const __m256 negative = both(r.fault, _mm256_cmp_ps(a2, zero, _CMP_LT_OQ));
    const __m256 upper = both(negative, notLess(b2, zero));
    const __m256 lower = both(negative, _mm256_cmp_ps(b2, zero, _CMP_LT_OQ));
    r.half = either(r.half, positive);
    r.plus = either(r.plus, upper);
    r.minus = either(r.minus, lower);
    const __m256 rest = butNot(r.fault, either(positive, either(upper, lower)));
    const __m256 restAt0 = both(rest, both(greater(I0, I45), greater(I0, I135)));
    const __m256 restAt45 = butNot(both(rest, both(greater(I45, I0), greater(I45, I135))), restAt0);
    const __m256 restElse = butNot(rest, either(restAt0, restAt45));
    __m256 c = zero;  // rows 6 and 8 and the first fallback give 0
    c = where(either(row4, restAt45), quarter, c);
    c = where(either(row5, restElse), minusQuarter, c);
    c = where(row7, halfTurn, c);
    r.constant = c;
    return r;
}

// The azimuth of four lanes that take the arctangent: ratio = b2/a2 (as double).
SV_AVX2 inline __m128 azimuthByRatio(__m256d ratio, __m256d half, __m256d plus, __m256d minus, __m256d& unsettled)
{
    const __m256d g = atanLanes(ratio);
    __m256d z = _mm256_mul_pd(_mm256_set1_pd(0.5), g);
    z = where(plus, _mm256_mul_pd(_mm256_set1_pd(0.5), _mm256_add_pd(g, _mm256_set1_pd(kPi))), z);
    z = where(minus, _mm256_mul_pd(_mm256_set1_pd(0.5), _mm256_sub_pd(g, _mm256_set1_pd(kPi))), z);
    __m256d clear;
    const __m128 f = roundedWhereClear(z, clear);
    const __m256d takes = _mm256_or_pd(half, _mm256_or_pd(plus, minus));
    unsettled = _mm256_or_pd(unsettled, _mm256_andnot_pd(_mm256_and_pd(clear, argumentTaken(ratio)), takes));
    return f;
}

// The lanes of a group that the caller has to analyse, appended to `left`.
inline int listLanes(unsigned bits, int first, int n, std::uint16_t* left, int count)
{
    while (bits) {
        const int lane = __builtin_ctz(bits);
        bits &= bits - 1;
        if (first + lane < n) left[count++] = static_cast<std::uint16_t>(first + lane);
    }
    return count;
}

// Values a kernel passes from one of its loops to the next, for one run. The work is split into
// several loops over the run rather than one loop doing everything per group: a group's chain of
// divisions, square roots and polynomials is long, and short loop bodies with independent
// iterations let the processor overlap many groups.
struct alignas(32) RunScratch {
    float s1[kFillRun], s2[kFillRun], ratio[kFillRun];
    float half[kFillRun], plus[kFillRun], minus[kFillRun];  // masks: how the azimuth is found
    float allEqual[kFillRun];                               // mask: row 8
    float angleByAtan[kFillRun];                            // mask: χ comes from an arctangent
    double e[kFillRun];                                     // four frames: the ellipticity
    // Six frames.
    float signOfV[kFillRun];                               // −1, 0 or 1
    float linearOrCircular[kFillRun], circular[kFillRun];  // masks: some half sum is not 0; Mk is not 0
    std::uint8_t unsettled[kFillRun / kFillGroup];          // a bit per lane
};

SV_AVX2 inline __m256d loadMaskWide(const float* p) { return widenMask(_mm_loadu_ps(p)); }
SV_AVX2 inline __m256d allLanes() { return _mm256_castsi256_pd(_mm256_set1_epi64x(-1)); }

// Marks lanes j..j+3 of a run (j a multiple of 4) as unsettled.
inline void markUnsettled(RunScratch& t, int j, unsigned bits)
{
    t.unsettled[j / kFillGroup] = static_cast<std::uint8_t>(t.unsettled[j / kFillGroup] | bits << (j % kFillGroup));
}

// Lanes with an intensity or addition that is not finite go to the per-pixel analysis whatever
// they would give here: NaN payloads must come out as the analysis's own order of operations
// makes them.
SV_AVX2 inline unsigned notFinite(const __m256* in, int frames, float addition)
{
    __m256 finite = _mm256_cmp_ps(_mm256_sub_ps(in[0], in[0]), _mm256_setzero_ps(), _CMP_EQ_OQ);
    for (int k = 1; k < frames; ++k)
        finite = both(finite, _mm256_cmp_ps(_mm256_sub_ps(in[k], in[k]), _mm256_setzero_ps(), _CMP_EQ_OQ));
    if (!std::isfinite(addition)) return 0xFFu;
    return ~static_cast<unsigned>(_mm256_movemask_ps(finite)) & 0xFFu;
}

// The azimuth rows of a group: the masks the azimuth loop reads, the constant angles, and the
// statuses rows 8 and 9 give.
SV_AVX2 inline void storeRows(RunScratch& t, int j, const AzimuthRows& rows, float* azimuthP, float* statusP)
{
    _mm256_storeu_ps(t.half + j, rows.half);
    _mm256_storeu_ps(t.plus + j, rows.plus);
    _mm256_storeu_ps(t.minus + j, rows.minus);
    _mm256_storeu_ps(t.allEqual + j, rows.allEqual);
    _mm256_storeu_ps(azimuthP + j, rows.constant);
    __m256 status = both(rows.allEqual, _mm256_set1_ps(static_cast<float>(StatusNoModulation)));
    status = where(rows.fault, _mm256_set1_ps(static_cast<float>(StatusHarmonicFault)), status);
    _mm256_storeu_ps(statusP + j, status);
}

// θ from atan(b2/a2) where the rows ask for it.
SV_AVX2 inline void azimuthLoop(RunScratch& t, int lanes, float* azimuthP)
{
    for (int j = 0; j < lanes; j += 4) {
        __m256d unsettled = _mm256_setzero_pd();
        const __m128 theta = azimuthByRatio(_mm256_cvtps_pd(_mm_loadu_ps(t.ratio + j)), loadMaskWide(t.half + j),
                                            loadMaskWide(t.plus + j), loadMaskWide(t.minus + j), unsettled);
        const __m128 takes =
            _mm_or_ps(_mm_loadu_ps(t.half + j), _mm_or_ps(_mm_loadu_ps(t.plus + j), _mm_loadu_ps(t.minus + j)));
        _mm_storeu_ps(azimuthP + j, _mm_blendv_ps(_mm_loadu_ps(azimuthP + j), theta, takes));
        markUnsettled(t, j, static_cast<unsigned>(_mm256_movemask_pd(unsettled)));
    }
}

inline int listUnsettled(const RunScratch& t, int n, std::uint16_t* left)
{
    int count = 0;
    for (int g = 0; g * kFillGroup < n; ++g) count = listLanes(t.unsettled[g], g * kFillGroup, n, left, count);
    return count;
}

// The stored angle rule: the single nearest π/4 is stored as the next single below it.
SV_AVX2 inline __m128 storedAngle(__m128 chi)
{
    return _mm_blendv_ps(chi, _mm_set1_ps(0.7853981f), _mm_cmp_ps(chi, _mm_set1_ps(0.7853982f), _CMP_EQ_OQ));
}

// The tile rows both kernels write in several of their loops.
struct RunPlanes {
    float* mean;
    float* ellipticity;
    float* angle;
    float* azimuth;
    float* status;
    explicit RunPlanes(float* const* planes)
        : mean(planes[PlaneMeanIntensity - 1]), ellipticity(planes[PlaneEllipticity - 1]),
          angle(planes[PlaneEllipticityAngle - 1]), azimuth(planes[PlaneAzimuth - 1]),
          status(planes[PlaneStatus - 1])
    {
    }
};

// The single-precision start both analyses share, from the linear analyzer's four frames.
struct Harmonic {
    __m256 sum;     // (I0 + I45 + I90 + I135)/4
    __m256 a2, b2;
    __m256 M0, M45;
    __m256 has0, has45;  // masks: the half sums are not 0
};

SV_AVX2 inline Harmonic harmonicOf(const __m256* in, __m256 A)
{
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 zero = _mm256_setzero_ps();
    Harmonic h;
    h.sum = _mm256_mul_ps(_mm256_add_ps(_mm256_add_ps(_mm256_add_ps(in[0], in[1]), in[2]), in[3]), _mm256_set1_ps(0.25f));
    h.a2 = _mm256_mul_ps(_mm256_sub_ps(in[0], in[2]), half);
    h.b2 = _mm256_mul_ps(_mm256_sub_ps(in[1], in[3]), half);
    h.M0 = _mm256_add_ps(_mm256_mul_ps(_mm256_add_ps(in[0], in[2]), half), A);
    h.M45 = _mm256_add_ps(_mm256_mul_ps(_mm256_add_ps(in[1], in[3]), half), A);
    h.has0 = _mm256_cmp_ps(h.M0, zero, _CMP_NEQ_UQ);
    h.has45 = _mm256_cmp_ps(h.M45, zero, _CMP_NEQ_UQ);
    return h;
}

// s1 = a2/M0 and s2 = b2/M45, each half sum standing in for the other where it is 0, and both 0
// where both are.
SV_AVX2 inline void storeStokes(RunScratch& t, int j, const Harmonic& h)
{
    const __m256 any = either(h.has0, h.has45);
    _mm256_storeu_ps(t.s1 + j, both(any, _mm256_div_ps(h.a2, where(h.has0, h.M0, h.M45))));
    _mm256_storeu_ps(t.s2 + j, both(any, _mm256_div_ps(h.b2, where(h.has45, h.M45, h.M0))));
    _mm256_storeu_ps(t.ratio + j, _mm256_div_ps(h.b2, h.a2));
}

SV_AVX2 int fourKernel(const float* const* I, int n, float addition, float fullScale, float* const* planes,
                       std::uint16_t* left)
{
    RunScratch t;
    const int lanes = (n + kFillGroup - 1) / kFillGroup * kFillGroup;
    const RunPlanes p(planes);
    const __m256 zero = _mm256_setzero_ps();

    // Single precision: the harmonic, the half sums, the Stokes parameters, the clipping code,
    // the azimuth's row, and the statuses the rows give.
    {
        const __m256 A = _mm256_set1_ps(addition);
        const __m256 fs = _mm256_set1_ps(fullScale);
        for (int j = 0; j < lanes; j += kFillGroup) {
            __m256 in[4];
            for (int k = 0; k < 4; ++k) in[k] = _mm256_loadu_ps(I[k] + j);
            t.unsettled[j / kFillGroup] = static_cast<std::uint8_t>(notFinite(in, 4, addition));
            const Harmonic h = harmonicOf(in, A);
            storeStokes(t, j, h);
            storeRows(t, j, azimuthRows(in[0], in[1], in[2], in[3], h.a2, h.b2), p.azimuth, p.status);
            _mm256_storeu_ps(p.mean + j, h.sum);
            _mm256_storeu_ps(planes[PlaneA2 - 1] + j, h.a2);
            _mm256_storeu_ps(planes[PlaneB2 - 1] + j, h.b2);
            _mm256_storeu_ps(planes[PlaneClipping - 1] + j, clippingCode(in, 4, fs));
            _mm256_storeu_ps(planes[PlaneBrightnessDeficit - 1] + j, zero);
        }
    }
    // The degree D and what follows from it alone.
    {
        const __m256d one = _mm256_set1_pd(1.0);
        const __m256d additionPlusOne = _mm256_set1_pd(static_cast<double>(addition + 1.0f));
        for (int j = 0; j < lanes; j += 4) {
            const __m256d s1 = _mm256_cvtps_pd(_mm_loadu_ps(t.s1 + j));
            const __m256d s2 = _mm256_cvtps_pd(_mm_loadu_ps(t.s2 + j));
            const __m256d D = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(s1, s1), _mm256_mul_pd(s2, s2)));
            _mm_storeu_ps(planes[PlaneDolp - 1] + j, _mm256_cvtpd_ps(D));
            const __m256d a0 = _mm256_cvtps_pd(_mm_loadu_ps(p.mean + j));
            _mm_storeu_ps(planes[PlaneMeanDolpDifference - 1] + j,
                          _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_set1_pd(2.0), _mm256_sub_pd(a0, D))));
            const __m256d none = _mm256_cmp_pd(_mm256_add_pd(additionPlusOne, D), _mm256_setzero_pd(), _CMP_EQ_OQ);
            const __m256d atMostOne = _mm256_cmp_pd(D, one, _CMP_LE_OQ);
            // The ellipse of a degree up to 1: e = √((1 − D)/(1 + D)), χ = atan e.
            const __m256d e = _mm256_sqrt_pd(_mm256_div_pd(_mm256_sub_pd(one, D), _mm256_add_pd(one, D)));
            _mm256_storeu_pd(t.e + j, e);
            const __m128 none4 = narrowMask(none);
            _mm_storeu_ps(t.angleByAtan + j, narrowMask(_mm256_andnot_pd(none, atMostOne)));
            // Row 8 gives e = 1 whatever the degree; no modulation gives e = 1 and χ = π/4.
            const __m128 equal4 = _mm_loadu_ps(t.allEqual + j);
            _mm_storeu_ps(p.ellipticity + j,
                          _mm_blendv_ps(_mm256_cvtpd_ps(e), _mm_set1_ps(1.0f), _mm_or_ps(none4, equal4)));
            _mm_storeu_ps(p.angle + j, _mm_and_ps(none4, _mm_set1_ps(0.7853981f)));
            const __m128 status = _mm_loadu_ps(p.status + j);
            const __m128 rowsSaidNothing = _mm_cmp_ps(status, _mm_setzero_ps(), _CMP_EQ_OQ);
            _mm_storeu_ps(p.status + j, _mm_blendv_ps(status, _mm_set1_ps(static_cast<float>(StatusNoModulation)),
                                                     _mm_and_ps(none4, rowsSaidNothing)));
            // Degrees above 1 (and NaN) take the searches or the addition's ratio.
            markUnsettled(t, j, static_cast<unsigned>(_mm256_movemask_pd(_mm256_andnot_pd(_mm256_or_pd(none, atMostOne), allLanes()))));
        }
    }
    // χ = atan e.
    for (int j = 0; j < lanes; j += 4) {
        const __m256d e = _mm256_loadu_pd(t.e + j);
        const __m128 byAtan = _mm_loadu_ps(t.angleByAtan + j);
        __m256d clear;
        const __m128 chi = storedAngle(roundedWhereClear(atanLanes<true>(e), clear));
        _mm_storeu_ps(p.angle + j, _mm_blendv_ps(_mm_loadu_ps(p.angle + j), chi, byAtan));
        const __m256d missed = _mm256_andnot_pd(_mm256_and_pd(clear, argumentTaken(e)), widenMask(byAtan));
        markUnsettled(t, j, static_cast<unsigned>(_mm256_movemask_pd(missed)));
    }
    azimuthLoop(t, lanes, p.azimuth);
    return listUnsettled(t, n, left);
}

// tan(atan(q)/2) = q / (1 + √(1 + q²)): the ellipticity of a six-frame pixel from the argument of
// its angle, without the library's arctangent and tangent.
SV_AVX2 inline __m256d tanOfHalfAtan(__m256d q)
{
    const __m256d one = _mm256_set1_pd(1.0);
    return _mm256_div_pd(q, _mm256_add_pd(one, _mm256_sqrt_pd(_mm256_add_pd(one, _mm256_mul_pd(q, q)))));
}

SV_AVX2 int sixKernel(const float* const* I, int n, float addition, float fullScale, float* const* planes,
                      std::uint16_t* left)
{
    RunScratch t;
    const int lanes = (n + kFillGroup - 1) / kFillGroup * kFillGroup;
    const RunPlanes p(planes);
    float* const docpP = planes[PlaneDocp - 1];
    float* const dolpP = planes[PlaneDolp - 1];
    const __m256 zero = _mm256_setzero_ps();
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));

    // Single precision: the harmonic, V, the half sums, the Stokes parameters, the degree of
    // circular polarization, the compensator's transmission, the clipping code, the rows.
    {
        const __m256 A = _mm256_set1_ps(addition);
        const __m256 fs = _mm256_set1_ps(fullScale);
        for (int j = 0; j < lanes; j += kFillGroup) {
            __m256 in[6];
            for (int k = 0; k < 6; ++k) in[k] = _mm256_loadu_ps(I[k] + j);
            t.unsettled[j / kFillGroup] = static_cast<std::uint8_t>(notFinite(in, 6, addition));
            const Harmonic h = harmonicOf(in, A);
            const __m256 V = _mm256_mul_ps(_mm256_sub_ps(in[4], in[5]), half);
            const __m256 harmonic = _mm256_add_ps(_mm256_mul_ps(h.a2, h.a2), _mm256_mul_ps(h.b2, h.b2));
            const __m256 Mk = _mm256_add_ps(_mm256_mul_ps(_mm256_add_ps(in[4], in[5]), half), A);
            const __m256 hasK = _mm256_cmp_ps(Mk, zero, _CMP_NEQ_UQ);
            const __m256 linear = either(h.has0, h.has45);
            const __m256 base = where(h.has45, h.M45, h.M0);
            storeStokes(t, j, h);
            // Without light behind the linear analyzer only the compensator frames count.
            _mm256_storeu_ps(p.mean + j, where(linear, h.sum, both(hasK, Mk)));
            _mm256_storeu_ps(docpP + j,
                             both(either(linear, hasK), both(absMask, _mm256_div_ps(V, where(hasK, Mk, base)))));
            _mm256_storeu_ps(planes[PlaneCompensatorTransmission - 1] + j,
                             where(linear, _mm256_div_ps(Mk, base), both(hasK, Mk)));
            _mm256_storeu_ps(t.linearOrCircular + j, linear);
            _mm256_storeu_ps(t.circular + j, hasK);
            const __m256 sign = _mm256_sub_ps(both(greater(V, zero), _mm256_set1_ps(1.0f)),
                                              both(_mm256_cmp_ps(V, zero, _CMP_LT_OQ), _mm256_set1_ps(1.0f)));
            _mm256_storeu_ps(t.signOfV + j, sign);
            _mm256_storeu_ps(t.angleByAtan + j, greater(harmonic, zero));  // and a degree not 0, below
            storeRows(t, j, azimuthRows(in[0], in[1], in[2], in[3], h.a2, h.b2), p.azimuth, p.status);
            _mm256_storeu_ps(planes[PlaneCompensatorHalfDifference - 1] + j, V);
            _mm256_storeu_ps(planes[PlaneA2 - 1] + j, h.a2);
            _mm256_storeu_ps(planes[PlaneB2 - 1] + j, h.b2);
            _mm256_storeu_ps(planes[PlaneClipping - 1] + j, clippingCode(in, 6, fs));
            _mm256_storeu_ps(planes[PlaneBrightnessDeficit - 1] + j, zero);
        }
    }
    // The degrees.
    for (int j = 0; j < lanes; j += 4) {
        const __m256d s1 = _mm256_cvtps_pd(_mm_loadu_ps(t.s1 + j));
        const __m256d s2 = _mm256_cvtps_pd(_mm_loadu_ps(t.s2 + j));
        const __m256d linear = _mm256_add_pd(_mm256_mul_pd(s1, s1), _mm256_mul_pd(s2, s2));
        const __m256d P = _mm256_sqrt_pd(linear);
        const __m128 dolp = _mm256_cvtpd_ps(P);
        _mm_storeu_ps(dolpP + j, dolp);
        const __m256d a0 = _mm256_cvtps_pd(_mm_loadu_ps(p.mean + j));
        _mm_storeu_ps(planes[PlaneMeanDolpDifference - 1] + j,
                      _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_set1_pd(2.0), _mm256_sub_pd(a0, P))));
        const __m128 docp = _mm_loadu_ps(docpP + j);
        const __m256d docpd = _mm256_cvtps_pd(docp);
        const __m128 full = _mm256_cvtpd_ps(_mm256_sqrt_pd(_mm256_add_pd(linear, _mm256_mul_pd(docpd, docpd))));
        const __m128 hasK = _mm_loadu_ps(t.circular + j);
        const __m128 dop = _mm_blendv_ps(docp, _mm_blendv_ps(dolp, full, hasK), _mm_loadu_ps(t.linearOrCircular + j));
        _mm_storeu_ps(planes[PlaneDop - 1] + j, dop);
        // Degrees above 1 take the deficit search.
        markUnsettled(t, j, static_cast<unsigned>(_mm_movemask_ps(_mm_cmp_ps(dop, _mm_set1_ps(1.0f), _CMP_GT_OQ))));
    }
    // χ = atan(sV·docp/dolp)/2 and e = tan χ; or χ = sV·π/4 with e its library tangent.
    {
        const float tanQuarter = static_cast<float>(std::tan(kQuarterPi));
        const float tanMinusQuarter = static_cast<float>(std::tan(-kQuarterPi));
        for (int j = 0; j < lanes; j += 4) {
            const __m128 sign = _mm_loadu_ps(t.signOfV + j);
            const __m128 dolp = _mm_loadu_ps(dolpP + j);
            const __m128 byAtan =
                _mm_andnot_ps(_mm_loadu_ps(t.allEqual + j),
                              _mm_and_ps(_mm_loadu_ps(t.angleByAtan + j), _mm_cmp_ps(dolp, _mm_setzero_ps(), _CMP_NEQ_UQ)));
            const __m256d q = _mm256_cvtps_pd(_mm_div_ps(_mm_mul_ps(sign, _mm_loadu_ps(docpP + j)), dolp));
            __m256d clearAngle, clearTangent;
            const __m128 chi = roundedWhereClear(_mm256_mul_pd(_mm256_set1_pd(0.5), atanLanes(q)), clearAngle);
            const __m128 e = roundedWhereClear(tanOfHalfAtan(q), clearTangent);
            const __m128 positive = _mm_cmp_ps(sign, _mm_setzero_ps(), _CMP_GT_OQ);
            const __m128 negative = _mm_cmp_ps(sign, _mm_setzero_ps(), _CMP_LT_OQ);
            __m128 chiConstant = _mm_and_ps(positive, _mm_set1_ps(static_cast<float>(kQuarterPi)));
            chiConstant = _mm_blendv_ps(chiConstant, _mm_set1_ps(static_cast<float>(-kQuarterPi)), negative);
            __m128 eConstant = _mm_and_ps(positive, _mm_set1_ps(tanQuarter));
            eConstant = _mm_blendv_ps(eConstant, _mm_set1_ps(tanMinusQuarter), negative);
            _mm_storeu_ps(p.angle + j, storedAngle(_mm_blendv_ps(chiConstant, chi, byAtan)));
            _mm_storeu_ps(p.ellipticity + j, _mm_blendv_ps(eConstant, e, byAtan));
            const __m256d clear = _mm256_and_pd(_mm256_and_pd(clearAngle, clearTangent), argumentTaken(q));
            markUnsettled(t, j, static_cast<unsigned>(_mm256_movemask_pd(_mm256_andnot_pd(clear, widenMask(byAtan)))));
        }
    }
    azimuthLoop(t, lanes, p.azimuth);
    return listUnsettled(t, n, left);
}

SV_AVX2 void streamAvx2(float* dst, const float* src, int n)
{
    int i = 0;
    for (; i < n && (reinterpret_cast<std::uintptr_t>(dst + i) & 31) != 0; ++i) dst[i] = src[i];
    for (; i + 8 <= n; i += 8) _mm256_stream_ps(dst + i, _mm256_loadu_ps(src + i));
    for (; i < n; ++i) dst[i] = src[i];
}

bool haveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

SV_AVX2 void anglesAvx2(AngleForm form, const double* x, int n, float* out, bool* settled)
{
    for (int i = 0; i < n; i += 4) {
        double lane[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4 && i + k < n; ++k) lane[k] = x[i + k];
        const __m256d v = _mm256_loadu_pd(lane);
        const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
        __m256d unsettled = _mm256_setzero_pd();
        __m128 f = _mm_setzero_ps();
        switch (form) {
        case AngleForm::Atan: {
            __m256d clear;
            f = roundedWhereClear(atanLanes(v), clear);
            unsettled = _mm256_andnot_pd(_mm256_and_pd(clear, argumentTaken(v)), all);
            break;
        }
        case AngleForm::HalfAtan: f = azimuthByRatio(v, all, _mm256_setzero_pd(), _mm256_setzero_pd(), unsettled); break;
        case AngleForm::HalfAtanPlusPi: f = azimuthByRatio(v, _mm256_setzero_pd(), all, _mm256_setzero_pd(), unsettled); break;
        case AngleForm::HalfAtanMinusPi: f = azimuthByRatio(v, _mm256_setzero_pd(), _mm256_setzero_pd(), all, unsettled); break;
        case AngleForm::TanOfHalfAtan: {
            __m256d clear;
            f = roundedWhereClear(tanOfHalfAtan(v), clear);
            unsettled = _mm256_andnot_pd(_mm256_and_pd(clear, argumentTaken(v)), all);
            break;
        }
        }
        float o[4];
        _mm_storeu_ps(o, f);
        const int bits = _mm256_movemask_pd(unsettled);
        for (int k = 0; k < 4 && i + k < n; ++k) {
            out[i + k] = o[k];
            settled[i + k] = !(bits >> k & 1);
        }
    }
}

}  // namespace

FillKernel vectorKernelFour() { return haveAvx2() ? fourKernel : nullptr; }
FillKernel vectorKernelSix() { return haveAvx2() ? sixKernel : nullptr; }
StreamFunction vectorStream() { return haveAvx2() ? streamAvx2 : nullptr; }

void vectorAngles(AngleForm form, const double* x, int n, float* out, bool* settled)
{
    if (haveAvx2()) return anglesAvx2(form, x, n, out, settled);
    for (int i = 0; i < n; ++i) {
        out[i] = 0.0f;
        settled[i] = false;
    }
}

#else

FillKernel vectorKernelFour() { return nullptr; }
FillKernel vectorKernelSix() { return nullptr; }
StreamFunction vectorStream() { return nullptr; }

void vectorAngles(AngleForm, const double*, int n, float* out, bool* settled)
{
    for (int i = 0; i < n; ++i) {
        out[i] = 0.0f;
        settled[i] = false;
    }
}

#endif

}  // namespace sv::detail
