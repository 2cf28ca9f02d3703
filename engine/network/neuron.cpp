/*
 * Runs one shared set of neuron weights over the pixels of the reference objects, in training and
 * in recognition. In training, forwardPass turns the inputs into each masked pixel's own sum and a
 * first output, relax feeds neighbouring outputs back until the changes stay small or a limit is
 * reached, evaluateOutputs compares the result with the targets, and energy adds up the terms;
 * each step uses planes written earlier, so the order matters. recognise makes its own first pass
 * over whole regions before relaxing. The passes share the object planes and the weight set's
 * steepness, which sigmoid activations may lower.
 */
#include "engine/network/neuron.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

#include "engine/core/parallel.h"
#include "engine/network/forward_sums.h"
#include "engine/network/pass_chunks.h"

namespace sv {

namespace {

// The first three are rounded, and 1.570796325 and 6.2831853 are exactly half and twice
// 3.14159265. They set the boundaries in angular and energy, so fuller digits would move values
// near a boundary to its other side.
constexpr double kNetPi = 3.14159265;
constexpr double kNetHalfPi = 1.570796325;
constexpr double kNetTwoPi = 6.2831853;
constexpr double kTwentyPi = 62.8318530717959;
constexpr double kThousandPi = 3141.59265358979;

// Steps r down by `period` while above `above` (or at it, when `inclusive`), as a loop of single
// steps would; very large arguments jump close first.
double stepDown(double r, double above, double period, bool inclusive)
{
    auto over = [&](double v) { return inclusive ? v >= above : v > above; };
    // Jumps a whole number of periods but stops one to two periods short, so the loop still
    // decides the boundary itself. With r = 10000 and above = period = 6.2831853 the quotient is
    // about 1590.5, so 1589 periods go at once.
    if (over(r) && (r - above) / period > 1000.0) r -= std::floor((r - above) / period - 1.0) * period;
    while (over(r)) r -= period;
    return r;
}
// Mirror of stepDown. The two are chained to bring a value into an interval, and `inclusive`
// decides which end belongs to it.
double stepUp(double r, double below, double period, bool inclusive)
{
    auto under = [&](double v) { return inclusive ? v <= below : v < below; };
    if (under(r) && (below - r) / period > 1000.0) r += std::floor((below - r) / period - 1.0) * period;
    while (under(r)) r += period;
    return r;
}

std::size_t passChunks(std::size_t n, const std::function<void(std::size_t, std::size_t, std::size_t)>& body, std::size_t chunks)
{
    return parallelChunks(n, body, chunks);
}

// Kind 8 is the symmetric sigmoid, for value and direction types; kind 2 is the one-sided one, for
// value types only. These kinds use the steepness and can lower it.
bool isSigmoid(const NeuronSettings& s)
{
    const int t = s.resultType, k = s.activationKind;
    return (isValueType(t) && (k == 2 || k == 8)) || (isDirectionType(t) && k == 8);
}

// The angular kinds 3, 4, 5, 7 by direction range.
Activation angular(double r, int kind, int range)
{
    // A shift by 1000π leaves the sines below unchanged: even the half angle moves by 500π, which
    // is 250 full turns.
    const auto reduceA = [](double v) { return stepUp(stepDown(v, kThousandPi, kThousandPi, false), -kThousandPi, kThousandPi, false); };
    double out = 0.0;
    // Outputs are scaled so that 1 stands for π with ranges 0 and 2 and for π/2 with range 1.
    // Kinds 3 and 4 are sines, kind 5 is linear and kind 7 is the falling sine. With range 1, kind
    // 5 and r = 2, one step of π gives −1.14159 and the output −0.7268.
    switch (range) {
    case 0:
        if (kind == 3) out = std::sin(reduceA(r) / 2 - kNetHalfPi) + 1;
        else if (kind == 4) out = std::sin(stepUp(stepDown(r, kNetTwoPi, kNetTwoPi, true), 0.0, kNetTwoPi, false) / 2 - kNetHalfPi) + 1;
        else if (kind == 5) out = stepUp(stepDown(r, kNetTwoPi, kNetTwoPi, true), 0.0, kNetTwoPi, false) / kNetPi;
        else out = 1 - std::sin(stepUp(stepDown(r, kNetTwoPi, kNetTwoPi, true), 0.0, kNetTwoPi, true) / 2 - kNetHalfPi);
        break;
    case 1: {
        const double r1 = kind == 3 ? reduceA(r) : stepUp(stepDown(r, kNetHalfPi, kNetPi, false), -kNetHalfPi, kNetPi, true);
        if (kind == 3 || kind == 4) out = std::sin(r1);
        else if (kind == 5) out = r1 / kNetHalfPi;
        else out = -std::sin(r1);
        break;
    }
    case 2: {
        const double r2 = kind == 3 ? reduceA(r) : stepUp(stepDown(r, kNetPi, kNetTwoPi, false), -kNetPi, kNetTwoPi, true);
        if (kind == 3 || kind == 4) out = std::sin(r2 / 2);
        else if (kind == 5) out = r2 / kNetPi;
        else out = -std::sin(r2 / 2);
        break;
    }
    default:
        // An unknown range reports no value, so the callers keep the old output.
        return {};
    }
    return {true, static_cast<float>(out)};
}

Activation sineIncreasing(double S, int kind)
{
    // Only the sine's argument is reduced; the linear term keeps the full S, so the curve goes on
    // rising beyond ±20π. S = π gives 1 for kind 0, 2 for kind 1, and 1 for the remaining kind,
    // which is halved and centred on 0.5.
    double r = S;
    if (!(-kTwentyPi < S && S < kTwentyPi)) r = stepUp(stepDown(S, kTwentyPi, kTwentyPi, false), -kTwentyPi, kTwentyPi, false);
    double out = 0.0;
    if (kind == 0) out = (std::sin(r) + S) / kNetPi;
    else if (kind == 1) out = (std::sin(r) + S) / kNetPi + 1;
    else out = (std::sin(r) + S) / kNetTwoPi + 0.5;
    return {true, static_cast<float>(out)};
}

double logistic(double z, bool symmetric)
{
    // The factor 2 makes the symmetric form equal to tanh z: z = 0 gives 0 there and 0.5 in the
    // one-sided form.
    const double e = 1.0 / (1.0 + std::exp(-2.0 * z));
    return symmetric ? 2.0 * e - 1.0 : e;
}

inline float& P(TrainingSet& set, int n, int x, int y, int plane)
{
    return set.objects[static_cast<std::size_t>(n - 1)].planes.at(x, y, plane);
}

}  // namespace

// relax makes at most limit + 6 sweeps, so 7 allows 13 of them and 40 allows 46.
int defaultRelaxationLimit(int resultType) { return isDirectionType(resultType) ? 7 : 40; }

NeuronSettings neuronSettings(const NetworkSettings& net, int relaxationLimit)
{
    // The passes work in the type's own direction range: the unsigned directions are in (−π/2; π/2]
    // whatever range is chosen, as their targets are.
    return NeuronSettings{net.NetResultType, net.NetActivationKind,
                          directionRangeOf(net.NetResultType, net.NetDirectionRange), net.NetRegularizationType,
                          net.NetEightConnected, relaxationLimit};
}

Field7& WeightSet::matrix(int kind)
{
    // KindAzimuthY has no case of its own: a kind other than the four named ones yields the
    // Y-azimuth matrix.
    switch (kind) {
    case KindIntensity: return ВесИнтен;
    case KindEllipticity: return ВесЭллип;
    case KindAzimuth: return ВесАзим;
    case KindFeedback: return ВесОС;
    default: return ВесАзимПоY;
    }
}
// Borrows the other overload, which only picks a member and writes nothing, so the cast changes no
// state.
const Field7& WeightSet::matrix(int kind) const { return const_cast<WeightSet*>(this)->matrix(kind); }
Inertia7& WeightSet::inertia(int kind)
{
    switch (kind) {
    case KindIntensity: return ИнерИн;
    case KindEllipticity: return ИнерЭл;
    case KindAzimuth: return ИнерАз;
    case KindFeedback: return ИнерОС;
    default: return ИнерАY;
    }
}
const Inertia7& WeightSet::inertia(int kind) const { return const_cast<WeightSet*>(this)->inertia(kind); }

// One quarter of the symmetric field is tabulated, and min(i, 8 − i) mirrors it about the centre.
// Element (6; 2) maps to row 2, column 2 and gives 0.368; the corners give 0.105 and the centre 1.
Field7 ЗаданиеПередаточнойФункции()
{
    static const float row[4][4] = {{0.105f, 0.197f, 0.287f, 0.325f},
                                    {0.197f, 0.368f, 1.0f, 1.0f},
                                    {0.287f, 1.0f, 1.0f, 1.0f},
                                    {0.325f, 1.0f, 1.0f, 1.0f}};
    Field7 a;
    for (int i = 1; i <= 7; ++i)
        for (int j = 1; j <= 7; ++j) a(i, j) = row[std::min(i, 8 - i) - 1][std::min(j, 8 - j) - 1];
    return a;
}

// The order object, x, y must be kept: forwardPass walks the list object by object without
// searching, and the relaxation's columns expect the pixels of one column to follow each other.
MaskedPixels maskedPixels(const TrainingSet& set)
{
    MaskedPixels out;
    for (std::size_t n = 0; n < set.objects.size(); ++n) {
        const ObjectPlanes& p = set.objects[n].planes;
        for (int x = 1; x <= p.width; ++x)
            for (int y = 1; y <= p.height; ++y)
                if (p.at(x, y, NeuroPlaneWeight) > 0.0f) out.push_back({static_cast<std::int32_t>(n + 1), x, y});
    }
    return out;
}

// The sum times the steepness is rounded to float before the test. Below −152 the steepness drops
// by 1 % for this and later pixels, and the pixel gets one retry. With K = 0.13, S = −1170 gives
// −152.1, then −150.58 with K = 0.1287, and passes; S = −1200 gives −156, then −154.44, and takes
// the fixed lowest output, leaving its sum in c.smallestSum.
Activation forwardActivation(double S, double& K, const NeuronSettings& s, PassCounters& c)
{
    const int t = s.resultType, k = s.activationKind;
    if (isValueType(t) && (k == 0 || k == 1 || k == 9)) return sineIncreasing(S, k);
    if (isSigmoid(s)) {
        const bool sym = k == 8;
        float z = static_cast<float>(S * K);
        if (z >= -152.0f) return {true, static_cast<float>(logistic(z, sym))};
        K *= 0.99;
        ++c.steepnessReductions;
        z = static_cast<float>(S * K);
        if (z >= -152.0f) return {true, static_cast<float>(logistic(z, sym))};
        c.smallestSum = z;
        return {true, sym ? -1.0f : static_cast<float>(1.276e-133)};
    }
    if (isDirectionType(t) && (k == 3 || k == 4 || k == 5 || k == 7)) return angular(S, k, s.directionRange);
    return {};
}

// Probes the activation table itself with a zero sum and throwaway steepness and counters, so the
// answer follows forwardActivation and no weight is touched.
bool activationHasFunction(const NeuronSettings& s)
{
    double steepness = 1.0;
    PassCounters c;
    return forwardActivation(0.0, steepness, s, c).written;
}

// The limits here are ±153, with 1 returned above the upper one. The steepness is lowered for both
// sigmoid kinds, but counted only for the symmetric one and only when counters are given. In
// recognition, kind 9 gives value types no output.
Activation relaxationActivation(double s, double& K, const NeuronSettings& st, PassCounters* c, bool recognition)
{
    const int t = st.resultType, k = st.activationKind;
    if (isValueType(t) && (k == 0 || k == 1 || (k == 9 && !recognition))) {
        if (!recognition) return sineIncreasing(s, k);
        // 1000π is 500 full turns, so the sine keeps its value while s stays whole in the linear
        // term.
        const double r = stepUp(stepDown(s, kThousandPi, kThousandPi, false), -kThousandPi, kThousandPi, false);
        const double out = k == 0 ? (std::sin(r) + s) / kNetPi : (std::sin(r) + s) / kNetPi + 1;
        return {true, static_cast<float>(out)};
    }
    if (isSigmoid(st)) {
        const bool sym = k == 8;
        double z = recognition ? s * K : static_cast<double>(static_cast<float>(s * K));
        if (z < -153.0) {
            K *= 0.99;
            if (sym && c) ++c->steepnessReductions;
            z = recognition ? s * K : static_cast<double>(static_cast<float>(s * K));
            if (z < -153.0) {
                if (sym && c) c->smallestSum = static_cast<float>(z);
                return {true, sym ? -1.0f : std::numeric_limits<float>::denorm_min()};
            }
            return {true, static_cast<float>(logistic(z, sym))};
        }
        if (z > 153.0) return {true, 1.0f};
        return {true, static_cast<float>(logistic(z, sym))};
    }
    if (isDirectionType(t) && (k == 3 || k == 4 || k == 5 || k == 7)) return angular(s, k, st.directionRange);
    return {};
}

namespace {

// The sum S of a training pixel (inputs with the substitutes of neighbours outside the mask).
double pixelSum(const ObjectPlanes& p, int x, int y, const WeightSet& w, const Field7& ap)
{
    double S = w.НачальнаяСуммаСинапсов + w.Смещение;
    float ay = 0.0f, ax = 0.0f;
    const int x0 = std::max(1, x - 3), x1 = std::min(p.width, x + 3);
    const int y0 = std::max(1, y - 3), y1 = std::min(p.height, y + 3);
    for (int xp = x0; xp <= x1; ++xp)
        for (int yp = y0; yp <= y1; ++yp) {
            // Maps the neighbour's offset to the fields' indices 1..7: three to the left is 1, the
            // pixel itself 4.
            const int i = xp - x + 4, j = yp - y + 4;
            const double a = ap(i, j);
            int sx = xp, sy = yp;
            if (!(p.at(xp, yp, NeuroPlaneWeight) > 0.0f)) {
                // An unmasked position borrows the inputs of the nearest masked pixel in the same
                // window, measured as |dx| + |dy|; ties go to the first in scan order. The centre
                // pixel is masked, so there is one to find. Positions outside the region add
                // nothing.
                int best = 1000;
                for (int k = x0; k <= x1 && best > 1; ++k)
                    for (int l = y0; l <= y1; ++l) {
                        if (!(p.at(k, l, NeuroPlaneWeight) > 0.0f)) continue;
                        const int d = std::abs(k - xp) + std::abs(l - yp);
                        if (d < best) {
                            best = d;
                            sx = k;
                            sy = l;
                            // Distance 0 would be the position itself, which is unmasked, so 1
                            // cannot be beaten; the outer loop stops for the same reason.
                            if (d == 1) break;
                        }
                    }
            }
            S += (static_cast<double>(w.ВесИнтен(i, j)) * p.at(sx, sy, 1) + static_cast<double>(w.ВесЭллип(i, j)) * p.at(sx, sy, 2)) * a;
            // The gate looks at plane 2 of the position itself, while the values come from its
            // substitute. Both running sums are narrowed to float after each term, so the loop
            // order affects their last digits.
            if (p.at(xp, yp, 2) < 1.0f) {
                ay = static_cast<float>(ay + static_cast<double>(w.ВесАзимПоY(i, j)) * p.at(sx, sy, 16) * a);
                ax = static_cast<float>(ax + static_cast<double>(w.ВесАзим(i, j)) * p.at(sx, sy, 17) * a);
            }
        }
    if (p.at(x, y, 2) < 1.0f) S = S + ay + ax;
    return S;
}

}  // namespace

void forwardPass(TrainingSet& set, const MaskedPixels& masked, WeightSet& w, const Field7& aperture,
                 const NeuronSettings& s, PassCounters& c, PassScratch* scratch)
{
    PassScratch own;
    PassScratch& work = scratch ? *scratch : own;
    PassBuffer<double>& sums = work.sums;
    // Resizing does not clear the buffer, so each element has to be filled: `done` marks the sums
    // fullWindowSums supplied, and pixelSum computes the others.
    sums.resize(masked.size());
    fullWindowSums(set, masked, w, aperture, work);
    const PassBuffer<char>& done = work.done;
    passChunks(masked.size(), [&](std::size_t b, std::size_t e, std::size_t) {
        for (std::size_t k = b; k < e; ++k) {
            const MaskedPixel& m = masked[k];
            ObjectPlanes& p = set.objects[static_cast<std::size_t>(m.object - 1)].planes;
            if (!done[k]) sums[k] = pixelSum(p, m.x, m.y, w, aperture);
            // The initial sum is taken out again, which leaves the bias and the weighted inputs in
            // plane 21.
            p.at(m.x, m.y, 21) = static_cast<float>(sums[k] - w.НачальнаяСуммаСинапсов);
        }
    }, networkChunks(masked.size(), 150, 4));
    // Activations in parallel with the steepness the pass starts with; a chunk stops at its first
    // pixel whose clamp would lower it. From the first such pixel on they are redone in scan order,
    // where every later pixel sees the lowered value.
    const double K = w.Крутизна;
    const bool sigmoid = isSigmoid(s);
    // Each chunk has its own slot, so threads do not write to a common one; the list's size means
    // that no clamp was met.
    std::vector<std::size_t> firstClamp(networkChunks(masked.size(), 16, 4), masked.size());
    passChunks(masked.size(), [&](std::size_t b, std::size_t e, std::size_t chunk) {
        PassCounters untouched;
        for (std::size_t k = b; k < e; ++k) {
            // This must match the test in forwardActivation, or a clamp would lower only the local
            // copy of the steepness. The negated form also catches a NaN.
            if (sigmoid && !(static_cast<float>(sums[k] * K) >= -152.0f)) {
                firstClamp[chunk] = k;
                return;
            }
            double steep = K;
            const Activation a = forwardActivation(sums[k], steep, s, untouched);
            if (a.written) P(set, masked[k].object, masked[k].x, masked[k].y, 20) = a.value;
        }
    }, firstClamp.size());
    // Later chunks may already have written outputs with the old steepness; the loop below
    // overwrites them. If no chunk stopped, this is the list's size and nothing is recomputed.
    const std::size_t redo = *std::min_element(firstClamp.begin(), firstClamp.end());
    const int objects = static_cast<int>(set.objects.size());
    std::size_t k = 0;
    for (int n = 1; n <= objects; ++n) {
        for (; k < masked.size() && masked[k].object == n; ++k) {
            if (k < redo) continue;
            const Activation a = forwardActivation(sums[k], w.Крутизна, s, c);
            if (a.written) P(set, n, masked[k].x, masked[k].y, 20) = a.value;
        }
        // The smallest sum is not reset between objects, so an underflow in object 2 of 3 lists
        // both 2 and 3.
        if (c.smallestSum < -152.0f) c.underflowObjects.push_back(n);
    }
}

// Copies the planes in and out around a single sweep; relax keeps them loaded over its whole run
// of sweeps.
double relaxationSweep(TrainingSet& set, const MaskedPixels& masked, WeightSet& w, const NeuronSettings& s,
                       PassCounters* c, bool recognition)
{
    RelaxationPlanes planes(set, masked);
    const double change = planes.sweep(w, s, c, recognition);
    planes.store(set);
    return change;
}

RelaxationOutcome relax(TrainingSet& set, const MaskedPixels& masked, WeightSet& w, const NeuronSettings& s,
                        float X, int settledAtBefore, PassCounters& c, PassScratch* scratch)
{
    RelaxationOutcome out;
    out.settledAt = settledAtBefore;
    int I = 1, run = 0;  // run: sweeps in a row with a change below 0.15
    bool stop = false;
    const int L = s.relaxationLimit;
    RelaxationPlanes own;
    RelaxationPlanes& planes = scratch ? scratch->relaxation : own;
    planes.load(set, masked);
    while (!stop) {
        ++I;
        const double change = planes.sweep(w, s, &c, false);
        if (change < 0.15) {
            if (run++ == 0) out.settledAt = I;
        } else {
            run = 0;
            out.settledAt = L + 11;
        }
        // The run must exceed `need`: 11 quiet sweeps for an X above 0.4, 8 above 0.195, otherwise
        // 4. Past L, 4 are enough, and I = L + 7 ends the loop in any case. Sweeps are numbered
        // from 2, so the earliest end is I = 5.
        const int need = X > 0.4f ? 10 : (X > 0.195f ? 7 : 3);
        if (run > need || I > L + 6 || (I > L && run > 3)) stop = true;
    }
    planes.store(set);
    out.iterations = I;
    return out;
}

// For g between 0 and 1 this is arccos g: 0.5 gives 1.0472. Zero is handled first because the
// formula divides by g. From 1 up the result is 0 and from −1 down π, as the root would be taken
// of a negative number beyond them.
float slopeAngle(float g)
{
    if (g == 0.0f) return static_cast<float>(kNetHalfPi);
    if (std::fabs(g) < 1.0f) return static_cast<float>(std::atan(std::sqrt(1.0 - static_cast<double>(g) * g) / g));
    return static_cast<float>((1.0 - (g > 0 ? 1.0 : -1.0)) * kNetHalfPi);
}

void evaluateOutputs(TrainingSet& set, const MaskedPixels& masked, const NeuronSettings& s)
{
    const int t = s.resultType;
    passChunks(masked.size(), [&](std::size_t b, std::size_t e, std::size_t) {
        for (std::size_t k = b; k < e; ++k) {
            const MaskedPixel& m = masked[k];
            ObjectPlanes& p = set.objects[static_cast<std::size_t>(m.object - 1)].planes;
            // A pixel's planes lie next to each other, so plane p is px[p − 1]: px[19] is the
            // output, px[22] and px[23] the two errors.
            float* px = &p.at(m.x, m.y, 1);
            const float out = px[19];
            if (isValueType(t)) {
                const float T = px[resultTypeInfo(t).targetPlane - 1];
                // The absolute error takes the raw output, the relative one the clamped output.
                // For type 1 with T = 0.5 and out = 2.6 they are 2.1 and 3. A zero target gives
                // relative error 0 instead of a division by zero.
                px[22] = std::fabs(T - out);
                const float lo = (t <= 2) ? 0.0f : -2.0f;
                const float v = std::clamp(out, lo, 2.0f);
                px[23] = T != 0.0f ? std::fabs((T - v) / T) : 0.0f;
            } else if (isDirectionType(t)) {
                // A zero in plane 18 switches the pixel's errors off, so it adds nothing to either
                // error sum in energy.
                if (px[17] == 0.0f) {
                    px[22] = 0.0f;
                    px[23] = 0.0f;
                } else {
                    const float T = px[18];
                    float e = std::fabs(out - T);
                    if (t == 3) {
                        if (s.directionRange == 0) {
                            if (e > 0.5f) e = 1.0f - e;
                        } else if (s.directionRange == 1 || s.directionRange == 2) {
                            // With range 2 a full turn is 2 units, so 0.9 and −0.9 are 0.2 apart,
                            // not 1.8.
                            if (e > 1.0f) e = 2.0f - e;
                        }
                    }
                    px[22] = e;
                    px[23] = T != 0.0f ? std::fabs(e / T) : 0.0f;
                }
            }
            // The slope terms of energy read this plane, so it has to be renewed after the outputs
            // change and before energy is called.
            if (s.regularizationType == 1 && (t == 1 || t == 4 || t == 5)) px[27] = slopeAngle(1.0f - out);
        }
    }, networkChunks(masked.size(), 14));
}

Energy energy(const TrainingSet& set, const MaskedPixels& masked, const NeuronSettings& s)
{
    const int t = s.resultType;
    // The output's half and full turn in its own units: π for ranges 0 and 2, π/2 for range 1.
    const double halfTurn = s.directionRange == 1 ? 2.0 : 1.0;
    // Each pixel's three terms in parallel; the sums in scan order.
    std::vector<double> ea(masked.size()), absolute(masked.size()), relative(masked.size());
    passChunks(masked.size(), [&](std::size_t b, std::size_t e, std::size_t) {
        for (std::size_t k = b; k < e; ++k) {
            const MaskedPixel& m = masked[k];
            const ObjectPlanes& p = set.objects[static_cast<std::size_t>(m.object - 1)].planes;
            // A neighbour outside the region counts as outside the mask.
            const auto usable = [&](int x, int y) {
                return x >= 1 && y >= 1 && x <= p.width && y <= p.height && p.at(x, y, NeuroPlaneWeight) > 0.0f;
            };
            double sum = 0.0;
            const int x = m.x, y = m.y;
            static const int axial[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
            static const int diagonal[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            if (t == 1 || t == 2) {
                int plane = 20;
                // Type 1 is smoothed over the slopes or the outputs, as the setting says; plane 0
                // means no smoothness term. Neighbouring masked pixels meet from both sides, so
                // each pair counts twice.
                if (t == 1) plane = s.regularizationType == 1 ? 28 : (s.regularizationType == 2 ? 20 : 0);
                if (plane != 0) {
                    const double v = p.at(x, y, plane);
                    for (const auto& d : axial)
                        if (usable(x + d[0], y + d[1])) sum += std::pow(v - p.at(x + d[0], y + d[1], plane), 2.0);
                    // The difference is scaled by 0.25 before squaring, so a diagonal neighbour
                    // weighs one sixteenth of an axial one.
                    if (s.eightConnected)
                        for (const auto& d : diagonal)
                            if (usable(x + d[0], y + d[1])) sum += std::pow(0.25 * (v - p.at(x + d[0], y + d[1], plane)), 2.0);
                }
            } else if (isDirectionType(t)) {
                // The order follows `axial`: x − 1, x + 1, y + 1, y − 1. Reordering one table
                // without the other would mix up the weights.
                static const int weightPlane[4] = {33, 31, 32, 34};
                for (int a = 0; a < 4; ++a) {
                    const int nx = x + axial[a][0], ny = y + axial[a][1];
                    if (!usable(nx, ny)) continue;
                    const double wgt = p.at(x, y, weightPlane[a]);
                    // The gap in plane 12 tells what jump to expect between the outputs: half a
                    // turn above π/2, a full turn above π. The term measures the departure from
                    // that jump. With range 2, a gap of 6 and outputs 0.95 and −0.95, D is 1.9 and
                    // the squared part 0.1² instead of 1.9².
                    const float d = std::fabs(p.at(nx, ny, 12) - p.at(x, y, 12));
                    const double D = static_cast<double>(p.at(x, y, 20)) - p.at(nx, ny, 20);
                    if (static_cast<float>(kNetHalfPi) < d && d <= static_cast<float>(kNetPi)) sum += wgt * std::pow(halfTurn - std::fabs(D), 2.0);
                    else if (static_cast<float>(kNetPi) < d && d <= static_cast<float>(kNetTwoPi))
                        sum += wgt * std::pow(2.0 * halfTurn - std::fabs(D), 2.0);
                    else sum += wgt * std::pow(D, 2.0);
                }
            } else if (t == 4 || t == 5) {
                const int R = t == 4 ? 26 : 27;
                const int (*pair)[2] = t == 4 ? &axial[0] : &axial[2];
                for (int a = 0; a < 2; ++a) {
                    const int nx = x + pair[a][0], ny = y + pair[a][1];
                    if (!usable(nx, ny)) continue;
                    // Where plane R changes sign between the neighbours, the slope step is
                    // compared with the step in R. R values 0.3 and −0.2 with slopes 0.3 and 0.2
                    // give (0.5 − 0.1)² = 0.16.
                    const float prod = p.at(x, y, R) * p.at(nx, ny, R);
                    if (prod < 0.0f)
                        sum += std::pow(std::fabs(static_cast<double>(p.at(x, y, R)) - p.at(nx, ny, R)) -
                                            std::fabs(static_cast<double>(p.at(x, y, 28)) - p.at(nx, ny, 28)),
                                        2.0);
                    else sum += std::pow(static_cast<double>(p.at(x, y, 28)) - p.at(nx, ny, 28), 2.0);
                }
            }
            ea[k] = sum;
            absolute[k] = static_cast<double>(p.at(x, y, 13)) * p.at(x, y, 23);
            relative[k] = p.at(x, y, 24);
        }
    }, networkChunks(masked.size(), 9, 4));
    Energy out;
    // Floating-point addition depends on its order, so adding serially keeps the totals
    // independent of the division into chunks.
    for (std::size_t k = 0; k < masked.size(); ++k) {
        out.smoothness += ea[k];
        out.absoluteError += absolute[k];
        out.relativeError += relative[k];
    }
    return out;
}

// Unlike training's first pass, this one also covers pixels outside the mask, reads unmasked
// neighbours as they are, and turns the two azimuth sums into one angle times the common weight.
RelaxationOutcome recognise(TrainingSet& set, WeightSet& w, const Field7& ap, const NeuronSettings& s)
{
    const int t = s.resultType, kind = s.activationKind;
    for (std::size_t n = 0; n < set.objects.size(); ++n) {
        ObjectPlanes& p = set.objects[n].planes;
        // Columns can run in parallel because the body reads planes 1, 2, 16 and 17 and writes
        // only planes 20 and 21 of its own pixel.
        passChunks(static_cast<std::size_t>(p.width), [&](std::size_t xb, std::size_t xe, std::size_t) {
          for (std::size_t xi = xb; xi < xe; ++xi) {
            const int x = static_cast<int>(xi) + 1;
            for (int y = 1; y <= p.height; ++y) {
                double S = w.НачальнаяСуммаСинапсов + w.Смещение;
                float Y = 0.0f, X = 0.0f;
                const int x0 = std::max(1, x - 3), x1 = std::min(p.width, x + 3);
                const int y0 = std::max(1, y - 3), y1 = std::min(p.height, y + 3);
                for (int xp = x0; xp <= x1; ++xp)
                    for (int yp = y0; yp <= y1; ++yp) {
                        const int i = xp - x + 4, j = yp - y + 4;
                        const double a = ap(i, j);
                        S += (static_cast<double>(w.ВесИнтен(i, j)) * p.at(xp, yp, 1) +
                              static_cast<double>(w.ВесЭллип(i, j)) * p.at(xp, yp, 2)) * a;
                        if (p.at(xp, yp, 2) < 1.0f) {
                            Y = static_cast<float>(Y + static_cast<double>(w.ВесАзимПоY(i, j)) * p.at(xp, yp, 16) * a);
                            X = static_cast<float>(X + static_cast<double>(w.ВесАзим(i, j)) * p.at(xp, yp, 17) * a);
                        }
                    }
                if (p.at(x, y, 2) < 1.0f) {
                    // The angle of (X; Y) is brought into the chosen range, with X = 0 handled
                    // apart to avoid the division. X = Y = −1 gives 3.927 with range 0, 0.785 with
                    // range 1 and −2.356 with range 2.
                    double phi = 0.0;
                    const double phi0 = X != 0.0f ? std::atan(static_cast<double>(Y) / X) : 0.0;
                    if (s.directionRange == 0) {
                        if (X != 0.0f) phi = X < 0 ? phi0 + kNetPi : (Y < 0 ? phi0 + kNetTwoPi : phi0);
                        else phi = Y >= 0 ? kNetHalfPi : 4.712388975;
                    } else if (s.directionRange == 1) {
                        phi = X != 0.0f ? phi0 : kNetHalfPi;
                    } else if (s.directionRange == 2) {
                        if (X != 0.0f) phi = X < 0 ? (Y >= 0 ? phi0 + kNetPi : phi0 - kNetPi) : phi0;
                        else phi = Y >= 0 ? kNetHalfPi : -kNetHalfPi;
                    }
                    S += static_cast<float>(w.ВесАзимутаОбщий * phi);
                }
                p.at(x, y, 21) = static_cast<float>(S - w.НачальнаяСуммаСинапсов);
                // These are starting outputs for the relaxation. Type 3 ignores the activation
                // kind and starts in radians; combinations not listed keep what plane 20 held. The
                // steepness is not lowered here.
                Activation a;
                if ((t == 1 || t == 2) && kind == 0) a = {true, static_cast<float>((std::sin(S) + S) / kNetPi)};
                else if (t == 1 && kind == 1) a = {true, static_cast<float>((std::sin(S) + S) / kNetPi + 1)};
                else if (t == 2 && kind == 1) a = {true, static_cast<float>((std::sin(S) + S) / kNetTwoPi + 0.5)};
                else if ((t == 1 || t == 2) && kind == 2) {
                    const double z = S * w.Крутизна;
                    a = {true, z < -152.0 ? static_cast<float>(1.276e-133) : static_cast<float>(logistic(z, false))};
                } else if (t == 3 && s.directionRange == 0) a = {true, static_cast<float>(kNetPi * std::sin(S) + kNetPi)};
                else if (t == 3 && s.directionRange == 1) a = {true, static_cast<float>(kNetHalfPi * std::sin(2 * S))};
                else if (t == 3 && s.directionRange == 2) a = {true, static_cast<float>(kNetPi * std::sin(S))};
                if (a.written) p.at(x, y, 20) = a.value;
            }
          }
        }, networkChunks(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height), 150));
    }
    // From here on only masked pixels are relaxed, those of all objects together, so one change
    // sum decides for the whole set.
    const MaskedPixels masked = maskedPixels(set);
    RelaxationPlanes planes(set, masked);
    RelaxationOutcome out;
    int I = 1, run = 0;  // run: sweeps in a row with a change below 0.15
    for (;;) {
        ++I;
        const double change = planes.sweep(w, s, nullptr, true);
        if (change < 0.15) {
            if (run++ == 0) out.settledAt = I;
        } else {
            run = 0;
        }
        if (run > 10 || I > 2 * s.relaxationLimit) break;
    }
    planes.store(set);
    out.iterations = I;
    return out;
}

}  // namespace sv
