#include "engine/compute/fill_kernels.h"

#include <cmath>
#include <cstdint>

#include "engine/compute/harmonic_analysis.h"
#include "engine/model/pixel_parameters.h"

#if defined(__x86_64__) || defined(__i386__)
#define SV_FILL_VECTOR 1
#include <immintrin.h>
#endif

// The kernels come in two widths from one source (fill_kernels_body.inc): AVX2, eight singles or
// four doubles per instruction, and AVX-512, sixteen and eight. Each is compiled for its unit alone
// (the rest of the program keeps the baseline instruction set) and chosen at run time when the
// processor has it. FMA is deliberately not enabled: a fused multiply-add rounds once where the
// per-pixel analysis rounds twice.
//
// Every single-precision step is the same IEEE operation, in the same order, as in the per-pixel
// analysis (x / 2 is computed as x * 0.5, which is the same correctly rounded value), and every
// double step likewise, so those bits agree. The exception is the arctangent (and, for six frames,
// the tangent of half of it), which the analysis takes from the C library and which has no exact
// vector counterpart. Their results only ever reach the table rounded to single precision, so the
// kernels compute them to about 4e-15 themselves and keep the single they round to only where
// every value within a relative 2^-40 rounds to that same single: the library's value lies far
// closer than that, so its single is the same. A lane near a rounding boundary (about one in
// 30,000) goes to the per-pixel analysis instead.

namespace sv::detail {

#if SV_FILL_VECTOR

namespace {

// Sector boundaries of the argument reduction (any values near tan π/8 and tan 3π/8 will do) and
// the sectors' base angles at full double precision.
constexpr double kTanEighthPi = 0.41421356237309503;
constexpr double kTanThreeEighthsPi = 2.414213562373095;
constexpr double kExactQuarterPi = 0.78539816339744830962;
constexpr double kExactHalfPi = 1.57079632679489661923;
// atan u = u + u·s·p(s), s = u², for |u| <= tan π/8: p fitted at Chebyshev nodes (relative
// error of the whole below 4e-15 there, some 16 units of the last place: far inside the margin).
constexpr double kAtanP[] = {-0.33333333333330856, 0.19999999997700424,  -0.14285713928398824,
                             0.111110895776268,    -0.09090254537920317, 0.0768102884821024,
                             -0.06550797270883804, 0.05168437223092259,  -0.02722693433049395};
// Arguments the kernels take: 0, or magnitudes within [2^-60, 2^60]; anything else (tiny,
// huge, infinite, NaN) goes to the per-pixel analysis.
constexpr double kSmallestArgument = 0x1p-60;
constexpr double kLargestArgument = 0x1p60;
// Only a double near the midpoint between two singles can round either way: there the 29 bits it
// has beyond a single's are close to 1000…0. Their distance from that pattern, in units of the
// double's last place, must exceed 2^13 (at least 2^-40 of the value) for the single to be kept.
// Values this near 0, this large or not finite never get here.
constexpr long long kBeyondSingle = (1LL << 29) - 1;
constexpr long long kMidpoint = 1LL << 28;
constexpr long long kMargin = 1LL << 13;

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

// Values a kernel passes from one of its loops to the next, for one run. The work is split into
// several loops over the run rather than one loop doing everything per group: a group's chain of
// divisions, square roots and polynomials is long, and short loop bodies with independent
// iterations let the processor overlap many groups. Masks are kept as all-ones or zero lanes.
struct alignas(64) RunScratch {
    float s1[kFillRun], s2[kFillRun], ratio[kFillRun];
    float takesAtan[kFillRun];  // mask: the azimuth comes from atan(b2/a2)…
    float turn[kFillRun];       // …with −0, +1 or −1 times π added
    float allEqual[kFillRun];     // mask: row 8
    float angleByAtan[kFillRun];  // mask: χ comes from an arctangent
    double e[kFillRun];           // four frames: the ellipticity
    // Six frames.
    float signOfV[kFillRun];                               // −1, 0 or 1
    float linearOrCircular[kFillRun], circular[kFillRun];  // masks: some half sum is not 0; Mk is not 0
    std::uint64_t unsettled[kFillRun / 64];                // a bit per lane

    void clearUnsettled()
    {
        for (auto& w : unsettled) w = 0;
    }
    // The lanes of the run the caller has to analyse, in order, into `left`; their count.
    int listUnsettled(int n, std::uint16_t* left) const
    {
        int count = 0;
        for (int w = 0; w < kFillRun / 64; ++w)
            for (std::uint64_t b = unsettled[w]; b; b &= b - 1) {
                const int lane = w * 64 + __builtin_ctzll(b);
                if (lane < n) left[count++] = static_cast<std::uint16_t>(lane);
            }
        return count;
    }
};

// Marks lanes j, j+1, … of a run by the bits of `lanes` (j a multiple of the group of lanes).
inline void markUnsettled(RunScratch& t, int j, unsigned lanes)
{
    t.unsettled[j / 64] |= static_cast<std::uint64_t>(lanes) << (j % 64);
}

}  // namespace

// ---- AVX2 ------------------------------------------------------------------------------------

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace avx2 {
namespace {

constexpr int kF = 8;
constexpr int kD = 4;
using F = __m256;
using H = __m128;
using D = __m256d;
using MF = __m256;  // masks are lanes of all ones or zero
using MH = __m128;
using MD = __m256d;

inline F loadF(const float* p) { return _mm256_loadu_ps(p); }
inline void storeF(float* p, F v) { _mm256_storeu_ps(p, v); }
inline F setF(float v) { return _mm256_set1_ps(v); }
inline F add(F a, F b) { return _mm256_add_ps(a, b); }
inline F sub(F a, F b) { return _mm256_sub_ps(a, b); }
inline F mul(F a, F b) { return _mm256_mul_ps(a, b); }
inline F div(F a, F b) { return _mm256_div_ps(a, b); }
inline F absolute(F v) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v); }
template <int P>
inline MF cmp(F a, F b)
{
    return _mm256_cmp_ps(a, b, P);
}
inline F where(MF m, F yes, F no) { return _mm256_blendv_ps(no, yes, m); }
inline F keep(MF m, F v) { return _mm256_and_ps(m, v); }
inline MF both(MF a, MF b) { return _mm256_and_ps(a, b); }
inline MF either(MF a, MF b) { return _mm256_or_ps(a, b); }
inline MF butNot(MF a, MF b) { return _mm256_andnot_ps(b, a); }
inline MF allF() { return _mm256_castsi256_ps(_mm256_set1_epi32(-1)); }
inline unsigned bits(MF m) { return static_cast<unsigned>(_mm256_movemask_ps(m)); }
inline void storeMask(float* p, MF m) { _mm256_storeu_ps(p, m); }
inline void streamF(float* p, F v) { _mm256_stream_ps(p, v); }
inline F gatherLevels(const std::uint8_t* d, const float* table)
{
    const __m256i at = _mm256_setr_epi32(0, 3, 6, 9, 12, 15, 18, 21);
    const __m256i words = _mm256_i32gather_epi32(reinterpret_cast<const int*>(d), at, 1);
    return _mm256_i32gather_ps(table, _mm256_and_si256(words, _mm256_set1_epi32(0xFF)), 4);
}
inline F firstChannel(const std::uint8_t* d)
{
    // Pixels 0-5 lie in bytes 0-15, pixels 6 and 7 at bytes 18 and 21 (10 and 13 from byte 8).
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 8));
    const __m128i v = _mm_or_si128(_mm_shuffle_epi8(a, _mm_setr_epi8(0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1)),
                                   _mm_shuffle_epi8(b, _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 10, 13, -1, -1, -1, -1, -1, -1, -1, -1)));
    return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(v));
}

inline H loadH(const float* p) { return _mm_loadu_ps(p); }
inline void storeH(float* p, H v) { _mm_storeu_ps(p, v); }
inline H setH(float v) { return _mm_set1_ps(v); }
inline H mul(H a, H b) { return _mm_mul_ps(a, b); }
inline H div(H a, H b) { return _mm_div_ps(a, b); }
template <int P>
inline MH cmp(H a, H b)
{
    return _mm_cmp_ps(a, b, P);
}
inline H where(MH m, H yes, H no) { return _mm_blendv_ps(no, yes, m); }
inline H keep(MH m, H v) { return _mm_and_ps(m, v); }
inline MH both(MH a, MH b) { return _mm_and_ps(a, b); }
inline MH either(MH a, MH b) { return _mm_or_ps(a, b); }
inline MH butNot(MH a, MH b) { return _mm_andnot_ps(b, a); }
inline unsigned bits(MH m) { return static_cast<unsigned>(_mm_movemask_ps(m)); }
inline MH loadMaskH(const float* p) { return _mm_loadu_ps(p); }
inline void storeMask(float* p, MH m) { _mm_storeu_ps(p, m); }

inline D loadD(const double* p) { return _mm256_loadu_pd(p); }
inline void storeD(double* p, D v) { _mm256_storeu_pd(p, v); }
inline D setD(double v) { return _mm256_set1_pd(v); }
inline D add(D a, D b) { return _mm256_add_pd(a, b); }
inline D sub(D a, D b) { return _mm256_sub_pd(a, b); }
inline D mul(D a, D b) { return _mm256_mul_pd(a, b); }
inline D div(D a, D b) { return _mm256_div_pd(a, b); }
inline D sqrt(D v) { return _mm256_sqrt_pd(v); }
inline D absolute(D v) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v); }
inline D withSign(D magnitude, D sign) { return _mm256_or_pd(magnitude, _mm256_and_pd(sign, _mm256_set1_pd(-0.0))); }
template <int P>
inline MD cmp(D a, D b)
{
    return _mm256_cmp_pd(a, b, P);
}
inline D where(MD m, D yes, D no) { return _mm256_blendv_pd(no, yes, m); }
inline MD both(MD a, MD b) { return _mm256_and_pd(a, b); }
inline MD either(MD a, MD b) { return _mm256_or_pd(a, b); }
inline MD butNot(MD a, MD b) { return _mm256_andnot_pd(b, a); }
inline MD allD() { return _mm256_castsi256_pd(_mm256_set1_epi64x(-1)); }
inline MD noneD() { return _mm256_setzero_pd(); }
inline unsigned bits(MD m) { return static_cast<unsigned>(_mm256_movemask_pd(m)); }
inline D toD(H v) { return _mm256_cvtps_pd(v); }
inline H toH(D v) { return _mm256_cvtpd_ps(v); }
inline MD widen(MH m) { return _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_castps_si128(m))); }
inline MH narrow(MD m)
{
    const __m256i evens = _mm256_permutevar8x32_epi32(_mm256_castpd_si256(m), _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
    return _mm_castsi128_ps(_mm256_castsi256_si128(evens));
}
inline MD clearOfMidpoint(D z)
{
    const __m256i beyond = _mm256_and_si256(_mm256_castpd_si256(z), _mm256_set1_epi64x(kBeyondSingle));
    const __m256i fromMidpoint = _mm256_sub_epi64(beyond, _mm256_set1_epi64x(kMidpoint));
    return _mm256_castsi256_pd(_mm256_or_si256(_mm256_cmpgt_epi64(fromMidpoint, _mm256_set1_epi64x(kMargin)),
                                               _mm256_cmpgt_epi64(_mm256_set1_epi64x(-kMargin), fromMidpoint)));
}

#include "engine/compute/fill_kernels_body.inc"

}  // namespace
}  // namespace avx2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// ---- AVX-512 ---------------------------------------------------------------------------------

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512dq,avx512vl,avx512bw")
// GCC 12's AVX-512 headers start some intrinsics from a deliberately undefined vector, which its
// own flow analysis then reports.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace avx512 {
namespace {

constexpr int kF = 16;
constexpr int kD = 8;
using F = __m512;
using H = __m256;
using D = __m512d;
using MF = __mmask16;
using MH = __mmask8;  // the same lanes as MD
using MD = __mmask8;

inline F loadF(const float* p) { return _mm512_loadu_ps(p); }
inline void storeF(float* p, F v) { _mm512_storeu_ps(p, v); }
inline F setF(float v) { return _mm512_set1_ps(v); }
inline F add(F a, F b) { return _mm512_add_ps(a, b); }
inline F sub(F a, F b) { return _mm512_sub_ps(a, b); }
inline F mul(F a, F b) { return _mm512_mul_ps(a, b); }
inline F div(F a, F b) { return _mm512_div_ps(a, b); }
inline F absolute(F v) { return _mm512_andnot_ps(_mm512_set1_ps(-0.0f), v); }
template <int P>
inline MF cmp(F a, F b)
{
    return _mm512_cmp_ps_mask(a, b, P);
}
inline F where(MF m, F yes, F no) { return _mm512_mask_blend_ps(m, no, yes); }
inline F keep(MF m, F v) { return _mm512_maskz_mov_ps(m, v); }
inline MF both(MF a, MF b) { return static_cast<MF>(a & b); }
inline MF either(MF a, MF b) { return static_cast<MF>(a | b); }
inline MF butNot(MF a, MF b) { return static_cast<MF>(a & ~b); }
inline MF allF() { return static_cast<MF>(0xFFFF); }
inline unsigned bits(MF m) { return m; }
inline void storeMask(float* p, MF m) { _mm512_storeu_ps(p, _mm512_castsi512_ps(_mm512_movm_epi32(m))); }
inline void streamF(float* p, F v) { _mm512_stream_ps(p, v); }
inline F gatherLevels(const std::uint8_t* d, const float* table)
{
    const __m512i at = _mm512_setr_epi32(0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45);
    const __m512i words = _mm512_i32gather_epi32(at, d, 1);
    return _mm512_i32gather_ps(_mm512_and_si512(words, _mm512_set1_epi32(0xFF)), table, 4);
}
inline F firstChannel(const std::uint8_t* d)
{
    // Pixels 0-5 lie in the first 16 bytes, 6-10 in the next (from byte 2), 11-15 in the last
    // (from byte 1).
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 32));
    const __m128i v = _mm_or_si128(
        _mm_or_si128(_mm_shuffle_epi8(a, _mm_setr_epi8(0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1)),
                     _mm_shuffle_epi8(b, _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1))),
        _mm_shuffle_epi8(c, _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13)));
    return _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(v));
}

inline H loadH(const float* p) { return _mm256_loadu_ps(p); }
inline void storeH(float* p, H v) { _mm256_storeu_ps(p, v); }
inline H setH(float v) { return _mm256_set1_ps(v); }
inline H mul(H a, H b) { return _mm256_mul_ps(a, b); }
inline H div(H a, H b) { return _mm256_div_ps(a, b); }
template <int P>
inline MH cmp(H a, H b)
{
    return _mm256_cmp_ps_mask(a, b, P);
}
inline H where(MH m, H yes, H no) { return _mm256_mask_blend_ps(m, no, yes); }
inline H keep(MH m, H v) { return _mm256_maskz_mov_ps(m, v); }
inline MH both(MH a, MH b) { return static_cast<MH>(a & b); }
inline MH either(MH a, MH b) { return static_cast<MH>(a | b); }
inline MH butNot(MH a, MH b) { return static_cast<MH>(a & ~b); }
inline MH loadMaskH(const float* p) { return _mm256_movepi32_mask(_mm256_castps_si256(_mm256_loadu_ps(p))); }
inline void storeMask(float* p, MH m) { _mm256_storeu_ps(p, _mm256_castsi256_ps(_mm256_movm_epi32(m))); }

inline D loadD(const double* p) { return _mm512_loadu_pd(p); }
inline void storeD(double* p, D v) { _mm512_storeu_pd(p, v); }
inline D setD(double v) { return _mm512_set1_pd(v); }
inline D add(D a, D b) { return _mm512_add_pd(a, b); }
inline D sub(D a, D b) { return _mm512_sub_pd(a, b); }
inline D mul(D a, D b) { return _mm512_mul_pd(a, b); }
inline D div(D a, D b) { return _mm512_div_pd(a, b); }
inline D sqrt(D v) { return _mm512_sqrt_pd(v); }
inline D absolute(D v) { return _mm512_andnot_pd(_mm512_set1_pd(-0.0), v); }
inline D withSign(D magnitude, D sign) { return _mm512_or_pd(magnitude, _mm512_and_pd(sign, _mm512_set1_pd(-0.0))); }
template <int P>
inline MD cmp(D a, D b)
{
    return _mm512_cmp_pd_mask(a, b, P);
}
inline D where(MD m, D yes, D no) { return _mm512_mask_blend_pd(m, no, yes); }
inline MD allD() { return static_cast<MD>(0xFF); }
inline MD noneD() { return static_cast<MD>(0); }
inline D toD(H v) { return _mm512_cvtps_pd(v); }
inline H toH(D v) { return _mm512_cvtpd_ps(v); }
inline MD widen(MH m) { return m; }
inline MH narrow(MD m) { return m; }
inline MD clearOfMidpoint(D z)
{
    const __m512i beyond = _mm512_and_si512(_mm512_castpd_si512(z), _mm512_set1_epi64(kBeyondSingle));
    const __m512i fromMidpoint = _mm512_sub_epi64(beyond, _mm512_set1_epi64(kMidpoint));
    return static_cast<MD>(_mm512_cmpgt_epi64_mask(fromMidpoint, _mm512_set1_epi64(kMargin)) |
                           _mm512_cmpgt_epi64_mask(_mm512_set1_epi64(-kMargin), fromMidpoint));
}

#include "engine/compute/fill_kernels_body.inc"

}  // namespace
}  // namespace avx512

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif

namespace {

bool have(VectorUnit unit)
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    static const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw");
    switch (unit) {
    case VectorUnit::None: return false;
    case VectorUnit::Avx2: return avx2;
    case VectorUnit::Avx512: return avx512;
    }
    return false;
}

}  // namespace

VectorUnit bestVectorUnit()
{
    if (have(VectorUnit::Avx512)) return VectorUnit::Avx512;
    if (have(VectorUnit::Avx2)) return VectorUnit::Avx2;
    return VectorUnit::None;
}

FillKernel vectorKernelFour(VectorUnit unit)
{
    if (!have(unit)) return nullptr;
    return unit == VectorUnit::Avx512 ? avx512::fourKernel : avx2::fourKernel;
}

FillKernel vectorKernelSix(VectorUnit unit)
{
    if (!have(unit)) return nullptr;
    return unit == VectorUnit::Avx512 ? avx512::sixKernel : avx2::sixKernel;
}

StreamFunction vectorStream(VectorUnit unit)
{
    if (!have(unit)) return nullptr;
    return unit == VectorUnit::Avx512 ? avx512::streamRun : avx2::streamRun;
}

LevelRowFunction vectorLevelRow(VectorUnit unit)
{
    if (!have(unit)) return nullptr;
    return unit == VectorUnit::Avx512 ? avx512::levelsThroughTable : avx2::levelsThroughTable;
}

FirstChannelFunction vectorFirstChannels(VectorUnit unit)
{
    if (!have(unit)) return nullptr;
    return unit == VectorUnit::Avx512 ? avx512::firstChannels : avx2::firstChannels;
}

void vectorAngles(VectorUnit unit, AngleForm form, const double* x, int n, float* out, bool* settled)
{
    if (have(unit)) return unit == VectorUnit::Avx512 ? avx512::angles(form, x, n, out, settled)
                                                      : avx2::angles(form, x, n, out, settled);
    for (int i = 0; i < n; ++i) {
        out[i] = 0.0f;
        settled[i] = false;
    }
}

#else

VectorUnit bestVectorUnit() { return VectorUnit::None; }
FillKernel vectorKernelFour(VectorUnit) { return nullptr; }
FillKernel vectorKernelSix(VectorUnit) { return nullptr; }
StreamFunction vectorStream(VectorUnit) { return nullptr; }
LevelRowFunction vectorLevelRow(VectorUnit) { return nullptr; }
FirstChannelFunction vectorFirstChannels(VectorUnit) { return nullptr; }

void vectorAngles(VectorUnit, AngleForm, const double*, int n, float* out, bool* settled)
{
    for (int i = 0; i < n; ++i) {
        out[i] = 0.0f;
        settled[i] = false;
    }
}

#endif

}  // namespace sv::detail
