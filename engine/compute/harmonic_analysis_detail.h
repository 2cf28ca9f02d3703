#pragma once
// The bodies of the per-pixel analyses, inline so that the whole-object pass can fold them into
// its loop. Everything else calls the functions declared in harmonic_analysis.h.
#include "engine/compute/harmonic_analysis.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>

#include "engine/model/pixel_parameters.h"

// Precision matters to the last bit here: maps, exports and the stored table must not drift from
// the values the program has always produced. Arithmetic whose operands are all single precision
// is done in float; anything involving a double (the degree D, the library functions, the angle
// constants) in double. Nothing here may be contracted into fused multiply-adds.

namespace sv::detail {

// The ellipse of a four-frame pixel whose degree D is at most 1 and no addition is in force:
// e = √((1 − D)/(1 + D)), χ = atan e.
struct Ellipse {
    double e;
    double chi;
};
inline Ellipse ellipseOfDegree(double D)
{
    const double e = std::sqrt((1.0 - D) / (1.0 + D));
    return {e, std::atan(e)};
}
inline double libraryAtan(double x) { return std::atan(x); }
inline double libraryTan(double x) { return std::tan(x); }

// The library functions the analyses call, as they are. The analyses take them as a parameter so
// that the whole-object pass can put a memory in front of them.
struct LibraryFunctions {
    double azimuthAtan(double x) { return std::atan(x); }
    double ellipticityAtan(double x) { return std::atan(x); }
    double tan(double x) { return std::tan(x); }
    Ellipse ellipse(double D) { return ellipseOfDegree(D); }
};

// A function with a small memory of the arguments it was last asked for. In a smooth image
// neighbouring pixels often ask for exactly the same argument; an entry holds that argument's
// bits and the function's own value for it, so a remembered value is the one the call returns.
// The four memories of a pass take 18 KB together, so that they stay in the L1 cache.
template <class Value, Value (*F)(double), int Bits = 8>
class RememberedFunction {
public:
    RememberedFunction() { entries_.fill({0, F(0.0)}); }
    Value operator()(double x)
    {
        std::uint64_t key;
        std::memcpy(&key, &x, sizeof key);
        Entry& e = entries_[(key * 0x9E3779B97F4A7C15ull) >> (64 - Bits)];
        if (e.key != key) e = {key, F(x)};
        return e.value;
    }

private:
    struct Entry {
        std::uint64_t key;
        Value value;
    };
    std::array<Entry, std::size_t{1} << Bits> entries_;
};

// The functions of the analyses with a memory each; one per thread of a pass.
struct RememberedFunctions {
    RememberedFunction<double, libraryAtan> azimuth, ellipticity;
    RememberedFunction<double, libraryTan> tangent;
    RememberedFunction<Ellipse, ellipseOfDegree> ellipseByDegree;
    double azimuthAtan(double x) { return azimuth(x); }
    double ellipticityAtan(double x) { return ellipticity(x); }
    double tan(double x) { return tangent(x); }
    Ellipse ellipse(double D) { return ellipseByDegree(D); }
};

inline int signOf(float v) { return (v > 0.0f) - (v < 0.0f); }

// `saturated` (bit i for frame i) marks frames saturated by their channels whatever their level.
inline std::int16_t clippingCode(const float* I, int n, float fullScale, std::uint32_t saturated = 0)
{
    int code = 0;
    for (int i = 0; i < n; ++i) {
        if (I[i] >= fullScale || (saturated >> i & 1u) != 0)
            code += 10;
        else if (I[i] <= 0.0f)
            code += 1;
    }
    return static_cast<std::int16_t>(code);
}

// Azimuth rows shared by both analyses. Returns the row that decided (1..9) and sets θ.
template <class Functions>
[[gnu::always_inline]] inline int azimuthRow(float I0, float I45, float I90, float I135, float a2, float b2, double& theta,
                                             Functions& f)
{
    auto ratio = [&] { return f.azimuthAtan(static_cast<double>(b2 / a2)); };
    if ((I0 > I90 && I0 >= I135 && I45 > I135 && I45 >= I90) ||
        (I0 > I90 && I0 >= I45 && I135 > I45 && I135 >= I90)) {
        theta = 0.5 * ratio();
        return 1;
    }
    if (I45 > I135 && I45 >= I0 && I90 > I0 && I90 >= I135) {
        theta = 0.5 * (ratio() + kPi);
        return 2;
    }
    if (I90 > I0 && I90 >= I45 && I135 > I45 && I135 >= I0) {
        theta = 0.5 * (ratio() - kPi);
        return 3;
    }
    if (I0 == I90 && I45 > I135 && I45 >= I0) {
        theta = kQuarterPi;
        return 4;
    }
    if (I0 == I90 && I135 > I45 && I135 >= I0) {
        theta = -kQuarterPi;
        return 5;
    }
    if (I45 == I135 && I0 > I90 && I0 >= I45) {
        theta = 0.0;
        return 6;
    }
    if (I45 == I135 && I90 > I0 && I90 >= I45) {
        theta = kHalfPi;
        return 7;
    }
    if (I0 == I45 && I0 == I90 && I0 == I135) {
        theta = 0.0;
        return 8;
    }
    // Orderings no second harmonic allows: fall back on the quadrant of (a2, b2).
    if (a2 > 0.0f)
        theta = 0.5 * ratio();
    else if (a2 < 0.0f && b2 >= 0.0f)
        theta = 0.5 * (ratio() + kPi);
    else if (a2 < 0.0f && b2 < 0.0f)
        theta = 0.5 * (ratio() - kPi);
    else if (I0 > I45 && I0 > I135)
        theta = 0.0;
    else if (I45 > I0 && I45 > I135)
        theta = kQuarterPi;
    else
        theta = -kQuarterPi;
    return 9;
}

// The brightness-deficit search: the light L added to every half sum at which the degree stops
// exceeding 1. Its levels lie on the grid of 0.2 in the pixel's own intensity units and are held
// as whole step counts m (L = m/5 in double), the ratios amp/(half sum + L) and their squares in
// double, so that the grid moves and the square is resolved at every level the ranges allow
// (intensities up to about 2·10^9 with an addition, deficits up to about 1.3·10^9; a step of 0.2
// there changes the square by some 10^-10, far above double's rounding).
//
// Where every half sum with light in it is positive the square falls as L grows, so "the degree
// still exceeds 1" holds on the grid up to one step and fails after it: the step where it turns is
// found by doubling and halving from the estimate, a few dozen levels at most, and is the level
// the search's walk in steps of 0.2 from the first level of its window around the estimate would
// stop at, wherever the crossing lies, inside that window or not. A level at which a half sum with
// a difference over it is still 0 or below carries negative light and counts as exceeding: the
// degree is judged only once the light has made every such half sum positive, so the square falls
// monotonically over the levels that count.
inline constexpr std::int64_t kDeficitSteps = std::int64_t{1} << 46;  // a bound far above any crossing

struct DeficitRatios {
    std::array<double, 3> amp{};   // a2, b2 and, for six frames, V
    std::array<double, 3> base{};  // their half sums (with the addition)
    int count = 2;
};

// One level of the search: its ratios as singles and whether the degree there still exceeds 1.
struct DeficitLevel {
    std::array<float, 3> s{};
    double square = 0.0;
    bool cancelled = false;  // a half sum plus the level is 0: the level is passed over
    bool negative = false;   // a half sum with a difference over it is still below 0
    bool atLeastOne() const { return negative || square >= 1.0; }
    bool aboveOne() const { return negative || square > 1.0; }
};

inline double deficitLevelValue(std::int64_t m) { return static_cast<double>(m) / 5.0; }

inline DeficitLevel deficitLevel(const DeficitRatios& r, std::int64_t m)
{
    DeficitLevel v;
    const double L = deficitLevelValue(m);
    for (int i = 0; i < r.count; ++i) {
        const double d = r.base[static_cast<std::size_t>(i)] + L;
        const double amp = r.amp[static_cast<std::size_t>(i)];
        if (d == 0.0) {
            v.cancelled = true;
            v.negative = v.negative || amp != 0.0;
            continue;
        }
        const double s = amp / d;
        v.s[static_cast<std::size_t>(i)] = static_cast<float>(s);
        v.square += s * s;
        v.negative = v.negative || (amp != 0.0 && d < 0.0);
    }
    return v;
}

// What a search found: the deficit, the ratios at the last level it tried, and how many levels it
// looked at.
struct DeficitFound {
    double deficit = 0.0;
    std::array<float, 3> s{};
    int levels = 0;
};

// A level looked at: its step count (-1: none) and what it gives (when `known`).
struct DeficitProbe {
    std::int64_t m = -1;
    DeficitLevel v;
    bool known = true;
};

// Halves the steps between `good` (where `holds` is true) and `bad` (where it is false) until
// they are neighbours.
template <class Eval, class Holds>
void halveTurn(Eval& at, Holds holds, DeficitProbe& good, DeficitProbe& bad)
{
    while (bad.m - good.m > 1) {
        const DeficitProbe mid{good.m + (bad.m - good.m) / 2, at(good.m + (bad.m - good.m) / 2)};
        (holds(mid.v) ? good : bad) = mid;
    }
}

// Upward from `good`, where `holds` is true: the first level at which it fails, and the level
// before it, in steps doubling from `good` and then halved.
template <class Eval, class Holds>
std::pair<DeficitProbe, DeficitProbe> turnAbove(Eval& at, Holds holds, DeficitProbe good)
{
    DeficitProbe bad;
    for (std::int64_t step = 1; bad.m < 0; step *= 2) {
        const std::int64_t m = std::min(good.m + step, kDeficitSteps);
        const DeficitProbe p{m, at(m)};
        if (!holds(p.v))
            bad = p;
        else if (m == kDeficitSteps)
            return {p, p};  // not reached by finite intensities
        else
            good = p;
    }
    halveTurn(at, holds, good, bad);
    return {good, bad};
}

// Downward from `bad`, where `holds` is false: the last level not below 0 at which it is true
// (step count -1 when there is none), and the level after it.
template <class Eval, class Holds>
std::pair<DeficitProbe, DeficitProbe> turnBelow(Eval& at, Holds holds, DeficitProbe bad)
{
    DeficitProbe good;
    for (std::int64_t step = 1; good.m < 0; step *= 2) {
        if (bad.m == 0) return {good, bad};
        const std::int64_t m = std::max<std::int64_t>(bad.m - step, 0);
        const DeficitProbe p{m, at(m)};
        (holds(p.v) ? good : bad) = p;
    }
    halveTurn(at, holds, good, bad);
    return {good, bad};
}

// The whole steps of a level: 0 for a level not above 0, and held within the search's bound.
inline std::int64_t stepsOf(double level)
{
    if (!(level > 0.0)) return 0;
    if (!(level < static_cast<double>(kDeficitSteps) / 5.0)) return kDeficitSteps;
    return static_cast<std::int64_t>(level * 5.0);
}

// Sixteen levels from step `b` looked at together, for half sums that are all positive (no level
// then cancels a divisor or leaves a half sum below 0): without a division or a branch per level,
// the degree exceeds 1 where Σ amp_i²·Π_{j≠i} d_j² > Π d_j² (d_i = base_i + L), which agrees with
// the square of the ratios wherever the two sides differ by more than their rounding. Where the
// turn lies among them (the usual case, near the estimate) it gives the last level at which the
// degree exceeds 1 and the first at which it does not; where either side of it is within 10^-9 of
// a square of 1, both are confirmed by the ratios themselves. False when the turn is not among
// them or the ratios say otherwise.
inline constexpr int kDeficitBlock = 16;

template <int Count, class Eval>
bool turnInBlock(const DeficitRatios& r, std::int64_t b, Eval& at, DeficitProbe& exceeding, DeficitProbe& stop)
{
    double amp2[Count];
    for (int i = 0; i < Count; ++i) amp2[i] = r.amp[static_cast<std::size_t>(i)] * r.amp[static_cast<std::size_t>(i)];
    unsigned mask = 0, close = 0;
    for (int j = 0; j < kDeficitBlock; ++j) {
        const double L = static_cast<double>(b + j) * 0.2;  // near enough here: a close call is confirmed
        double d2[Count];
        for (int i = 0; i < Count; ++i) {
            const double d = r.base[static_cast<std::size_t>(i)] + L;
            d2[i] = d * d;
        }
        double all = 1.0, weighted = 0.0;
        for (int i = 0; i < Count; ++i) {
            double others = amp2[i];
            for (int k = 0; k < Count; ++k)
                if (k != i) others *= d2[k];
            weighted += others;
            all *= d2[i];
        }
        mask |= static_cast<unsigned>(weighted > all) << j;
        close |= static_cast<unsigned>(std::fabs(weighted - all) <= 1e-9 * all) << j;
    }
    const int k = std::countr_one(mask);
    if (mask != (1u << k) - 1u || k == 0 || k == kDeficitBlock) return false;
    exceeding = {b + k - 1, {}, false};
    stop = {b + k, {}, false};
    if (((close >> (k - 1)) & 3u) == 0) return true;
    exceeding = {b + k - 1, at(b + k - 1)};
    stop = {b + k, at(b + k)};
    return exceeding.v.aboveOne() && !stop.v.aboveOne();
}

// The search. `sixFrames` picks the six-frame rules: the window starts 20 units below the
// estimate rather than 4; the deficit is the level itself rather than the level and half a step;
// a search that starts above the crossing gives the first level at which the degree no longer
// exceeds 1 (the level found going down plus a step) rather than the last at which it is at least 1.
//
// The turn is sought from the estimate, where it usually lies within a step or two; where the walk
// would have started (the window's first level) then only says which way it would have gone.
inline DeficitFound searchDeficit(const DeficitRatios& r, double estimate, bool sixFrames)
{
    DeficitFound out;
    auto at = [&](std::int64_t m) {
        ++out.levels;
        return deficitLevel(r, m);
    };
    // A level at which a divisor is 0 is neither kept nor ends the walk: it passes over it.
    auto cancelled = [&](std::int64_t m) {
        const double L = deficitLevelValue(m);
        for (int i = 0; i < r.count; ++i)
            if (r.base[static_cast<std::size_t>(i)] + L == 0.0) return true;
        return false;
    };
    const auto aboveOne = [](const DeficitLevel& v) { return v.aboveOne(); };
    auto below = [&](DeficitProbe p) {  // the nearest level below p the walk does not pass over
        do
            --p.m;
        while (p.m >= 0 && cancelled(p.m));
        if (p.m >= 0) p.v = at(p.m);
        return p;
    };

    const double back = sixFrames ? 20.0 : 4.0;
    std::int64_t start = estimate >= back ? stepsOf(std::floor(estimate) - back) : 0;

    // The last level at which the degree exceeds 1 (none: -1) and the first at which it does not:
    // first among the levels about the estimate, else doubling and halving from the estimate.
    bool positive = true;
    for (int i = 0; i < r.count; ++i) positive = positive && r.base[static_cast<std::size_t>(i)] > 0.0;
    const std::int64_t guess = stepsOf(estimate);
    const std::int64_t b = std::clamp<std::int64_t>(guess - 11, 0, kDeficitSteps - kDeficitBlock);
    DeficitProbe exceeding, stop;
    if (positive && (r.count == 2 ? turnInBlock<2>(r, b, at, exceeding, stop) : turnInBlock<3>(r, b, at, exceeding, stop))) {
        out.levels += kDeficitBlock;
    } else {
        while (start < kDeficitSteps && cancelled(start)) ++start;
        const DeficitProbe from{guess, at(guess)};
        std::tie(exceeding, stop) = from.v.aboveOne() ? turnAbove(at, aboveOne, from) : turnBelow(at, aboveOne, from);
        while (stop.v.cancelled && stop.m < kDeficitSteps) stop.v = at(++stop.m);
        if (exceeding.m >= 0 && exceeding.v.cancelled) exceeding = below(exceeding);
    }
    // The ratios of a level the block did not need them of, where the deficit is read from it.
    auto known = [&](DeficitProbe p) {
        if (!p.known) p.v = at(p.m);
        return p;
    };
    const bool atOne = stop.known && stop.v.atLeastOne();  // the square is exactly 1 there

    if (start < stop.m || (start == stop.m && atOne)) {
        // The walk goes up from its first level and stops at `stop`; it keeps the last level at
        // which the degree is at least 1.
        const std::int64_t kept = atOne ? stop.m : std::max(exceeding.m, start);
        out.deficit = deficitLevelValue(kept) + (sixFrames ? 0.0 : 0.1);
        out.s = known(stop).v.s;
        return out;
    }
    // The walk starts above the crossing and goes down to the first level at which the degree
    // still exceeds 1 (four frames: is at least 1).
    const DeficitProbe found = !sixFrames && atOne ? stop : exceeding;
    if (found.m < 0) {
        out.s = (stop.m == 0 ? known(stop).v : at(0)).s;  // it went down to level 0 and found nothing
        return out;
    }
    out.deficit = sixFrames ? deficitLevelValue(found.m + 1) : deficitLevelValue(found.m) + 0.1;
    out.s = known(found).v.s;
    return out;
}

// The deficit of a pixel whose divisors s0ForS1, s0ForS2 (and s0ForS3) are set, with the ratios
// at the last level the search tried. Out of line: few pixels search, and the pass's loop stays small.
[[gnu::noinline]] inline void searchDeficit4(HarmonicResult& r, double estimate)
{
    DeficitRatios q;
    q.amp = {r.a2, r.b2, 0.0};
    q.base = {r.s0ForS1, r.s0ForS2, 0.0};
    const DeficitFound found = searchDeficit(q, estimate, false);
    r.deficit = found.deficit;
    r.s1 = found.s[0];
    r.s2 = found.s[1];
}

[[gnu::noinline]] inline void searchDeficit6(HarmonicResult& r, float estimate)
{
    DeficitRatios q;
    q.amp = {r.a2, r.b2, r.compensatorHalfDifference};
    q.base = {r.s0ForS1, r.s0ForS2, r.s0ForS3};
    q.count = 3;
    const DeficitFound found = searchDeficit(q, estimate, true);
    r.deficit = found.deficit;
    r.s1 = found.s[0];
    r.s2 = found.s[1];
    r.s3 = found.s[2];
}

// `I` gives the differences and the orderings of the azimuth rows; `summed` (the same intensities,
// or each raised by an addition they carry) the mean, the half sums and the clipping code. An
// addition carried in the intensities thus enters the sums only, as the analysis's own addition
// does, and leaves the pixel's differences whole however far above its levels it lies.
template <class Functions>
[[gnu::always_inline]] inline HarmonicResult analyseFour(const std::array<float, 4>& I,
                                                         const std::array<float, 4>& summed, float addition,
                                                         float fullScale, Functions& f, std::uint32_t saturated = 0)
{
    HarmonicResult r;
    const float I0 = I[0], I45 = I[1], I90 = I[2], I135 = I[3];
    const float S0 = summed[0], S45 = summed[1], S90 = summed[2], S135 = summed[3];
    const float A = addition;

    r.a0 = (S0 + S45 + S90 + S135) / 4.0f;
    r.a2 = (I0 - I90) / 2.0f;
    r.b2 = (I45 - I135) / 2.0f;
    r.clippingCode = clippingCode(summed.data(), 4, fullScale, saturated);
    r.mean0And90 = (S0 + S90) / 2.0f + A;
    r.mean45And135 = (S45 + S135) / 2.0f + A;
    const float M0 = r.mean0And90, M45 = r.mean45And135;

    if (M0 != 0.0f) {
        r.s1 = r.a2 / M0;
        r.s2 = M45 != 0.0f ? r.b2 / M45 : r.b2 / M0;
    } else if (M45 != 0.0f) {
        r.s1 = r.a2 / M45;
        r.s2 = r.b2 / M45;
    }
    const double D = std::sqrt(static_cast<double>(r.s1) * r.s1 + static_cast<double>(r.s2) * r.s2);
    r.dolpDouble = D;
    r.dolp = static_cast<float>(D);

    if (static_cast<double>(A + 1.0f) + D == 0.0) {
        r.status = StatusNoModulation;
        r.ellipticity = 1.0;
        r.ellipticityAngle = kQuarterPi;
    } else if (D <= 1.0) {
        const Ellipse el = f.ellipse(D);
        r.ellipticity = el.e;
        r.ellipticityAngle = el.chi;
    } else if (A == 0.0f) {
        // The ellipse is imaginary; keep the hyperbolic angle as a measure of the excess.
        double e = std::sqrt(std::fabs((D - 1.0) / (D + 1.0)));
        if (e < 1.0) {
            r.ellipticityAngle = 0.5 * std::log((1.0 + e) / (1.0 - e));
        } else {
            e = 1.0;
            r.ellipticityAngle = kQuarterPi;
        }
        r.ellipticity = -e;
        r.status = StatusDolpAboveOne;
        if (r.clippingCode % 10 < 3) {
            r.countedAboveOne = true;
            r.competesForMaxDeficit = true;
            const double estimate = (D - 1.0) * r.a0;
            if (M0 != 0.0f) {
                r.s0ForS1 = M0;
                r.s0ForS2 = M45 != 0.0f ? M45 : M0;
                searchDeficit4(r, estimate);
            } else if (M45 != 0.0f) {
                r.s0ForS1 = r.s0ForS2 = M45;
                searchDeficit4(r, estimate);
            }
        }
    } else {
        // A brightness addition is in force: it may bring the degree down to k = A/a0 + 1.
        const bool black = r.clippingCode % 10 != 0;
        // a0 = 0 needs negative intensities, which also count as black frames.
        const float k = r.a0 != 0.0f ? A / r.a0 + 1.0f : 0.0f;
        r.additionRatio = k;
        if (black || r.a0 == 0.0f || r.dolp > k) {
            r.status = StatusDolpAboveOne;
        } else {
            r.ellipticity = std::sqrt((k - D) / (k + D));
            r.ellipticityAngle = f.ellipticityAtan(r.ellipticity);
        }
    }

    const int row = azimuthRow(I0, I45, I90, I135, r.a2, r.b2, r.azimuth, f);
    if (row == 8) {
        r.status = StatusNoModulation;
        r.ellipticity = 1.0;
    } else if (row == 9) {
        r.status = StatusHarmonicFault;
    }
    return r;
}

template <class Functions>
[[gnu::always_inline]] inline HarmonicResult analyseFour(const std::array<float, 4>& I, float addition, float fullScale,
                                                         Functions& f, std::uint32_t saturated = 0)
{
    return analyseFour(I, I, addition, fullScale, f, saturated);
}

template <class Functions>
[[gnu::always_inline]] inline HarmonicResult analyseSix(const std::array<float, 6>& I, float addition, float fullScale,
                                                        Functions& f, std::uint32_t saturated = 0)
{
    HarmonicResult r;
    const float I0 = I[0], I45 = I[1], I90 = I[2], I135 = I[3], Ik45 = I[4], Ik135 = I[5];
    const float A = addition;

    r.a0 = (I0 + I45 + I90 + I135) / 4.0f;
    r.a2 = (I0 - I90) / 2.0f;
    r.b2 = (I45 - I135) / 2.0f;
    const float V = (Ik45 - Ik135) / 2.0f;
    r.compensatorHalfDifference = V;
    r.clippingCode = clippingCode(I.data(), 6, fullScale, saturated);
    const float harmonicSquare = r.a2 * r.a2 + r.b2 * r.b2;
    r.mean0And90 = (I0 + I90) / 2.0f + A;
    r.mean45And135 = (I45 + I135) / 2.0f + A;
    r.meanIk = (Ik45 + Ik135) / 2.0f + A;
    const float M0 = r.mean0And90, M45 = r.mean45And135, Mk = r.meanIk;

    if (M0 != 0.0f || M45 != 0.0f) {
        float base;
        if (M0 != 0.0f && M45 != 0.0f) {
            r.s1 = r.a2 / M0;
            r.s2 = r.b2 / M45;
            base = M45;
        } else if (M0 != 0.0f) {
            r.s1 = r.a2 / M0;
            r.s2 = r.b2 / M0;
            base = M0;
        } else {
            r.s1 = r.a2 / M45;
            r.s2 = r.b2 / M45;
            base = M45;
        }
        const double linear =
            static_cast<double>(r.s1) * r.s1 + static_cast<double>(r.s2) * r.s2;
        r.dolpDouble = std::sqrt(linear);
        r.dolp = static_cast<float>(r.dolpDouble);
        if (Mk != 0.0f) {
            r.docp = std::fabs(V / Mk);
            r.dop = static_cast<float>(std::sqrt(linear + static_cast<double>(r.docp) * r.docp));
        } else {
            r.dop = r.dolp;
            r.docp = std::fabs(V / base);
        }
        r.compensatorTransmission = Mk / base;
    } else if (Mk != 0.0f) {
        // No light behind the linear analyzer: only the compensator frames carry information.
        r.a0 = Mk;
        r.compensatorTransmission = Mk;
        r.docp = std::fabs(V / Mk);
        r.dop = r.docp;
    } else {
        r.a0 = 0.0f;
    }

    const int sV = signOf(V);
    if (harmonicSquare > 0.0f && r.dolp != 0.0f)
        r.ellipticityAngle = 0.5 * f.ellipticityAtan(static_cast<double>(static_cast<float>(sV) * r.docp / r.dolp));
    else
        r.ellipticityAngle = sV * kQuarterPi;

    if (r.dop > 1.0f) {
        r.countedAboveOne = true;
        const float estimate = (r.dop - 1.0f) * r.a0;
        bool divisors = true;
        if (M0 != 0.0f) {
            r.s0ForS1 = M0;
            r.s0ForS2 = M45 != 0.0f ? M45 : M0;
        } else if (M45 != 0.0f) {
            r.s0ForS1 = r.s0ForS2 = M45;
        } else if (Mk != 0.0f) {
            r.s0ForS1 = r.s0ForS2 = Mk;
        } else {
            divisors = false;
        }
        if (divisors) {
            r.s0ForS3 = Mk != 0.0f ? Mk : (M45 != 0.0f ? M45 : r.a0);
            r.competesForMaxDeficit = true;
            searchDeficit6(r, estimate);
        }
    }

    const int row = azimuthRow(I0, I45, I90, I135, r.a2, r.b2, r.azimuth, f);
    if (row == 8) {
        r.status = StatusNoModulation;
        r.ellipticityAngle = sV * kQuarterPi;
    } else if (row == 9) {
        r.status = StatusHarmonicFault;
    }
    r.ellipticity = f.tan(r.ellipticityAngle);
    return r;
}

}  // namespace sv::detail
