#include "engine/shift/trial_lanes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// A multiply followed by an add stays two roundings, as in the one-trial code: no fused
// multiply-add, even where the instruction set has one.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

// The helpers below are always inlined: no vector crosses a call, whatever the -Wpsabi note says.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace sv {
namespace {

// Eight lanes: seven trials and one spare whose results are dropped.
typedef float F8 __attribute__((vector_size(32)));
typedef std::int32_t I8 __attribute__((vector_size(32)));
typedef double D8 __attribute__((vector_size(64)));
typedef std::int64_t L8 __attribute__((vector_size(64)));

#define SV_LANES inline __attribute__((always_inline))

// Unaligned loads and stores go through memcpy: the frames' windows are plain float arrays.
SV_LANES F8 load8(const float* p)
{
    F8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
SV_LANES void store8(float* p, F8 v) { std::memcpy(p, &v, sizeof v); }
SV_LANES F8 splat(float x) { return F8{x, x, x, x, x, x, x, x}; }
SV_LANES D8 splat(double x) { return D8{x, x, x, x, x, x, x, x}; }
SV_LANES D8 widen(F8 v) { return __builtin_convertvector(v, D8); }
SV_LANES F8 narrow(D8 v) { return __builtin_convertvector(v, F8); }
SV_LANES L8 widen(I8 m) { return __builtin_convertvector(m, L8); }
SV_LANES D8 pick(L8 m, D8 a, D8 b) { return (D8)(((L8)a & m) | ((L8)b & ~m)); }
SV_LANES F8 pick(I8 m, F8 a, F8 b) { return (F8)(((I8)a & m) | ((I8)b & ~m)); }
SV_LANES D8 magnitude(D8 v) { return (D8)((L8)v & INT64_MAX); }
SV_LANES bool any(I8 m)
{
    std::uint64_t w[4];
    std::memcpy(w, &m, sizeof w);
    return (w[0] | w[1] | w[2] | w[3]) != 0;
}

// The seven trials of one lane frame C (3 or 4); the other frames are the same in every lane.
template <int C, bool OnlyWhereLit>
SV_LANES void fourBody(const std::array<LaneColumns, 4>& frames, int cols, int rows, FourFrameMeasures out[7])
{
    static_assert(C == 3 || C == 4);
    constexpr double kShift = 6755399441055744.0;  // 1.5 x 2^52: the rounding of roundHalfEven
    constexpr double kLimit = 2251799813685248.0;  // 2^51: beyond it roundHalfEven keeps the value
    const I8 sevenLanes{-1, -1, -1, -1, -1, -1, -1, 0};
    D8 sumA{};
    F8 excess{};
    I8 comb1{}, comb2{};
    for (int c = 0; c < cols; ++c) {
        const float* col[4];
        for (std::size_t k = 0; k < 4; ++k)
            col[k] = frames[k].first + static_cast<std::size_t>(c) * frames[k].stride;
        for (int j = 0; j < rows; ++j) {
            F8 I[4];
            D8 W[4];
            for (std::size_t k = 0; k < 4; ++k) {
                if (k == C - 1) {
                    I[k] = load8(col[k] + j);
                    W[k] = widen(I[k]);
                } else {
                    const float v = col[k][j];
                    I[k] = splat(v);
                    W[k] = splat(static_cast<double>(v));
                }
            }
            const F8 I0 = I[0], I45 = I[1], I90 = I[2], I135 = I[3];

            // Measure A: the running total rounded half to even after every pixel.
            const D8 orthogonal = W[2] + W[0];
            const D8 v = magnitude(orthogonal - W[1] - W[3]) + sumA;
            const L8 roundable = (v < kLimit) & (v > -kLimit);
            sumA = pick(roundable, (v + kShift) - kShift, v);

            // Measure C where the degree comes near 1; a root only in those rare lanes.
            const F8 S0 = narrow((orthogonal + W[1] + W[3]) / 2.0);
            const I8 lit = S0 > 0.0f;
            D8 S1, S2;
            if constexpr (C == 3) {
                S1 = widen(narrow(W[0] - W[2]));
                S2 = splat(static_cast<double>(static_cast<float>(W[1][0] - W[3][0])));
            } else {
                S1 = splat(static_cast<double>(static_cast<float>(W[0][0] - W[2][0])));
                S2 = widen(narrow(W[1] - W[3]));
            }
            const D8 q = S2 * S2 + S1 * S1;
            const D8 S0w = widen(S0);
            const I8 near = __builtin_convertvector(q > 0.99 * S0w * S0w, I8) & lit & sevenLanes;
            if (any(near)) {
                for (int l = 0; l < 7; ++l) {
                    if (!near[l]) continue;
                    const float dolp = static_cast<float>(std::sqrt(q[l]) / S0w[l]);
                    if (dolp > 1.0f) excess[l] = static_cast<float>(static_cast<double>(dolp) + excess[l] - 1.0);
                }
            }

            // Measure B: comb pixels of both kinds, without their dark exceptions.
            const I8 first = (I0 > I45) & (I90 > I45) & (I90 > I135) & (I0 > I135);
            const I8 dark1 = (I45 <= 0.0f) & (I135 <= 0.0f) & (narrow(orthogonal) <= 5.0f);
            const I8 second = ~first & (I0 < I45) & (I0 < I135) & (I90 < I45) & (I90 < I135);
            const I8 dark2 = (I0 <= 0.0f) & (I90 <= 0.0f) & (narrow(W[3] + W[1]) <= 5.0f);
            I8 counted1 = first & ~dark1, counted2 = second & ~dark2;
            if constexpr (OnlyWhereLit) {
                counted1 &= lit;
                counted2 &= lit;
            }
            comb1 -= counted1;
            comb2 -= counted2;
        }
    }
    for (int l = 0; l < 7; ++l) {
        out[l].sumA = static_cast<std::int32_t>(sumA[l]);
        out[l].comb1 = comb1[l];
        out[l].comb2 = comb2[l];
        out[l].excess = excess[l];
    }
}

SV_LANES void fourDispatch(const std::array<LaneColumns, 4>& frames, int laneFrame, int cols, int rows, bool lit,
                           FourFrameMeasures out[7])
{
    if (laneFrame == 3) {
        if (lit)
            fourBody<3, true>(frames, cols, rows, out);
        else
            fourBody<3, false>(frames, cols, rows, out);
    } else {
        if (lit)
            fourBody<4, true>(frames, cols, rows, out);
        else
            fourBody<4, false>(frames, cols, rows, out);
    }
}

// The compensator trials in lanes of eight: the 343 placements of frame 5 and the x shift of
// frame 6, each with the seven y shifts of frame 6 side by side, acc[8 * placement + lane]. A
// trial adds to its sum only where its compensator pair is not 0 and exceeds the plain pair (a
// plain pair below 0 is possible with 16-bit frames and an offset); `ceiling` holds
// the largest of the seven 135° values of a lane group, so that groups in which no pair can
// exceed the plain one are passed over (the rounded pair never falls as a value grows).
SV_LANES void anomalyBody(LaneColumns i45, LaneColumns i135, LaneColumns k45, LaneColumns k135, LaneColumns ceiling,
                          int cols, int rows, float* acc)
{
    for (int i = 0; i < 343 * 8; ++i) acc[i] = 0.0f;
    for (int c = 0; c < cols; ++c) {
        const float* a45 = i45.first + static_cast<std::size_t>(c) * i45.stride;
        const float* a135 = i135.first + static_cast<std::size_t>(c) * i135.stride;
        const float* K5[7];
        const float* K6[7];
        const float* top6[7];
        for (int d = 0; d < 7; ++d) {
            K5[d] = k45.first + static_cast<std::size_t>(c + d) * k45.stride;
            K6[d] = k135.first + static_cast<std::size_t>(c + d) * k135.stride;
            top6[d] = ceiling.first + static_cast<std::size_t>(c + d) * ceiling.stride;
        }
        for (int j = 0; j < rows; ++j) {
            const float p45 = a45[j], p135 = a135[j];
            // No plain pair: no anomaly in any trial.
            if (p45 == -p135) continue;
            const float plainValue = static_cast<float>(static_cast<double>(p45) + p135);
            const F8 plain = splat(plainValue);
            const D8 divisor = splat(static_cast<double>(p45) + p135);
            float highest = top6[0][j];
            for (int d = 1; d < 7; ++d) highest = std::max(highest, top6[d][j]);
            for (int x5 = 0; x5 < 7; ++x5)
                for (int y5 = 0; y5 < 7; ++y5) {
                    const float k = K5[x5][j + y5];
                    if (!(plainValue < static_cast<float>(static_cast<double>(k) + highest))) continue;
                    const D8 K45 = splat(static_cast<double>(k));
                    float* a = acc + 8 * (49 * x5 + 7 * y5);
                    for (int x6 = 0; x6 < 7; ++x6, a += 8) {
                        if (!(plainValue < static_cast<float>(static_cast<double>(k) + top6[x6][j]))) continue;
                        const F8 pair = narrow(K45 + widen(load8(K6[x6] + j)));
                        const F8 old = load8(a);
                        const F8 grown = narrow((widen(old) + widen(pair) / divisor) - 1.0);
                        store8(a, pick((plain < pair) & (pair != 0.0f), grown, old));
                    }
                }
        }
    }
}

void fourPortable(const std::array<LaneColumns, 4>& frames, int laneFrame, int cols, int rows, bool lit,
                  FourFrameMeasures out[7])
{
    fourDispatch(frames, laneFrame, cols, rows, lit, out);
}

void anomalyPortable(LaneColumns i45, LaneColumns i135, LaneColumns k45, LaneColumns k135, LaneColumns ceiling,
                     int cols, int rows, float* acc)
{
    anomalyBody(i45, i135, k45, k135, ceiling, cols, rows, acc);
}

#if defined(__x86_64__) || defined(__i386__)
#define SV_HAVE_WIDE 1
__attribute__((target("avx2"))) void fourWide(const std::array<LaneColumns, 4>& frames, int laneFrame, int cols,
                                              int rows, bool lit, FourFrameMeasures out[7])
{
    fourDispatch(frames, laneFrame, cols, rows, lit, out);
}

__attribute__((target("avx2"))) void anomalyWide(LaneColumns i45, LaneColumns i135, LaneColumns k45,
                                                 LaneColumns k135, LaneColumns ceiling, int cols, int rows, float* acc)
{
    anomalyBody(i45, i135, k45, k135, ceiling, cols, rows, acc);
}
#endif

bool useWide(ShiftSearchCode code) { return code == ShiftSearchCode::Best && laneCodeWide(); }

}  // namespace

bool laneCodeWide()
{
#ifdef SV_HAVE_WIDE
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
#else
    return false;
#endif
}

void measureFourLanes(const std::array<LaneColumns, 4>& frames, int laneFrame, int cols, int rows,
                      bool combsOnlyWhereLit, FourFrameMeasures out[7], ShiftSearchCode code)
{
#ifdef SV_HAVE_WIDE
    if (useWide(code)) return fourWide(frames, laneFrame, cols, rows, combsOnlyWhereLit, out);
#endif
    fourPortable(frames, laneFrame, cols, rows, combsOnlyWhereLit, out);
}

void compensatorAnomalies(LaneColumns i45, LaneColumns i135, LaneColumns k45, LaneColumns k135, LaneColumns ceiling,
                          int cols, int rows, float sums[2401], ShiftSearchCode code)
{
    alignas(64) float acc[343 * 8];
#ifdef SV_HAVE_WIDE
    if (useWide(code))
        anomalyWide(i45, i135, k45, k135, ceiling, cols, rows, acc);
    else
#endif
        anomalyPortable(i45, i135, k45, k135, ceiling, cols, rows, acc);
    for (int g = 0; g < 343; ++g)
        for (int l = 0; l < 7; ++l) sums[7 * g + l] = acc[8 * g + l];
}

}  // namespace sv
