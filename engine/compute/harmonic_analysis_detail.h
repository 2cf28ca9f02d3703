#pragma once
// The bodies of the per-pixel analyses, inline so that the whole-object pass can fold them into
// its loop. Everything else calls the functions declared in harmonic_analysis.h.
#include "engine/compute/harmonic_analysis.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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

inline std::int16_t clippingCode(const float* I, int n, float fullScale)
{
    int code = 0;
    for (int i = 0; i < n; ++i) {
        if (I[i] >= fullScale)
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

// The next level of a search. Levels are single precision advanced by repeated addition. A level
// far from 0 (an estimate that a half sum all but cancelled by an addition drives up) no longer
// changes by a step of 0.2, and the searches stop there instead of looping for ever.
inline float nextLevel(float L, float step) { return L + step; }

// Four-frame deficit search: how much unpolarized light brings s1² + s2² down to 1. The search
// runs in `unit`s (deficitSearchUnit; 1 for the rules and frames of every ordinary object): on the
// intensities divided by the unit, so that its levels, its steps and its window grow with the
// weights, and the deficit it gives is the unit times that of the same pixel under weights adding
// up to 1.
[[gnu::noinline]] inline void searchDeficit4(HarmonicResult& r, double estimate, float unit)
{
    const float a2 = r.a2 / unit, b2 = r.b2 / unit;
    const float s0ForS1 = r.s0ForS1 / unit, s0ForS2 = r.s0ForS2 / unit;
    estimate /= unit;
    const double firstLevel = estimate >= 4.0 ? std::floor(estimate) - 4.0 : 0.0;
    const float first = firstLevel > std::numeric_limits<float>::max() ? std::numeric_limits<float>::infinity()
                                                                       : static_cast<float>(firstLevel);
    const float last = first + 7.0f;
    float bestSquare = 500.0f;
    float bestLevel = 0.0f;
    bool recorded = false;
    bool stopped = false;
    float L = first;
    for (; L <= last; L = nextLevel(L, 0.2f)) {
        const float d1 = s0ForS1 + L;
        const float d2 = s0ForS2 + L;
        if (d1 != 0.0f && d2 != 0.0f) {  // a level that cancels a divisor gives no value
            r.s1 = a2 / d1;
            r.s2 = b2 / d2;
            const float q = r.s1 * r.s1 + r.s2 * r.s2;
            if (q >= 1.0f && q < bestSquare) {
                bestSquare = q;
                bestLevel = L;
                recorded = true;
            }
            if (q <= 1.0f) {
                stopped = true;
                break;
            }
        }
        if (nextLevel(L, 0.2f) == L) break;
    }
    if (stopped && !recorded) {
        // The estimate started above the crossing: walk down from there.
        for (float L2 = L; L2 >= 0.0f; L2 = nextLevel(L2, -0.2f)) {
            const float d1 = s0ForS1 + L2;
            const float d2 = s0ForS2 + L2;
            if (d1 != 0.0f && d2 != 0.0f) {
                const float s1 = a2 / d1;
                const float s2 = b2 / d2;
                r.s1 = s1;
                r.s2 = s2;
                if (s1 * s1 + s2 * s2 >= 1.0f) {
                    r.deficit = (static_cast<double>(L2) + 0.1) * unit;
                    return;
                }
            }
            if (nextLevel(L2, -0.2f) == L2) break;
        }
        r.deficit = 0.0;  // no level down to 0 keeps the degree at 1 or above
        return;
    }
    r.deficit = (static_cast<double>(bestLevel) + 0.1) * unit;
}

// Six-frame deficit search over s1² + s2² + s3², in `unit`s as the four-frame one.
[[gnu::noinline]] inline void searchDeficit6(HarmonicResult& r, float estimate, float unit)
{
    const float a2 = r.a2 / unit, b2 = r.b2 / unit, V = r.compensatorHalfDifference / unit;
    const float s0ForS1 = r.s0ForS1 / unit, s0ForS2 = r.s0ForS2 / unit, s0ForS3 = r.s0ForS3 / unit;
    estimate /= unit;
    const float first = estimate >= 20.0f ? std::floor(estimate) - 20.0f : 0.0f;
    const float last = first + 100.0f;
    float bestSquare = 27000.0f;
    float bestLevel = 0.0f;
    bool recorded = false;
    auto square = [&](float L, float& q) {
        const float d1 = s0ForS1 + L;
        const float d2 = s0ForS2 + L;
        const float d3 = s0ForS3 + L;
        if (d1 == 0.0f || d2 == 0.0f || d3 == 0.0f) return false;
        r.s1 = a2 / d1;
        r.s2 = b2 / d2;
        r.s3 = V / d3;
        q = r.s1 * r.s1 + r.s2 * r.s2 + r.s3 * r.s3;
        return true;
    };
    for (float L = first; L <= last; L = nextLevel(L, 0.2f)) {
        float q;
        if (square(L, q)) {
            if (q >= 1.0f && q < bestSquare) {
                bestSquare = q;
                bestLevel = L;
                recorded = true;
            }
            if (q <= 1.0f) {
                if (recorded) break;
                bool found = false;
                for (float L2 = L; L2 >= 0.0f; L2 = nextLevel(L2, -0.2f)) {
                    float q2;
                    if (square(L2, q2) && q2 > 1.0f) {
                        bestLevel = static_cast<float>(static_cast<double>(L2) + 0.2);
                        found = true;
                        break;
                    }
                    if (nextLevel(L2, -0.2f) == L2) break;
                }
                if (found) break;
            }
        }
        if (nextLevel(L, 0.2f) == L) break;
    }
    r.deficit = static_cast<double>(bestLevel) * unit;
}

// `I` gives the differences and the orderings of the azimuth rows; `summed` (the same intensities,
// or each raised by an addition they carry) the mean, the half sums and the clipping code. An
// addition carried in the intensities thus enters the sums only, as the analysis's own addition
// does, and leaves the pixel's differences whole however far above its levels it lies.
template <class Functions>
[[gnu::always_inline]] inline HarmonicResult analyseFour(const std::array<float, 4>& I,
                                                         const std::array<float, 4>& summed, float addition,
                                                         float fullScale, float deficitUnit, Functions& f)
{
    HarmonicResult r;
    const float I0 = I[0], I45 = I[1], I90 = I[2], I135 = I[3];
    const float S0 = summed[0], S45 = summed[1], S90 = summed[2], S135 = summed[3];
    const float A = addition;

    r.a0 = (S0 + S45 + S90 + S135) / 4.0f;
    r.a2 = (I0 - I90) / 2.0f;
    r.b2 = (I45 - I135) / 2.0f;
    r.clippingCode = clippingCode(summed.data(), 4, fullScale);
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
                searchDeficit4(r, estimate, deficitUnit);
            } else if (M45 != 0.0f) {
                r.s0ForS1 = r.s0ForS2 = M45;
                searchDeficit4(r, estimate, deficitUnit);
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
                                                         float deficitUnit, Functions& f)
{
    return analyseFour(I, I, addition, fullScale, deficitUnit, f);
}

template <class Functions>
[[gnu::always_inline]] inline HarmonicResult analyseSix(const std::array<float, 6>& I, float addition, float fullScale,
                                                        float deficitUnit, Functions& f)
{
    HarmonicResult r;
    const float I0 = I[0], I45 = I[1], I90 = I[2], I135 = I[3], Ik45 = I[4], Ik135 = I[5];
    const float A = addition;

    r.a0 = (I0 + I45 + I90 + I135) / 4.0f;
    r.a2 = (I0 - I90) / 2.0f;
    r.b2 = (I45 - I135) / 2.0f;
    const float V = (Ik45 - Ik135) / 2.0f;
    r.compensatorHalfDifference = V;
    r.clippingCode = clippingCode(I.data(), 6, fullScale);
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
            searchDeficit6(r, estimate, deficitUnit);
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
