/*
 * Searches for the frame shifts that make the balance, comb, excess and anomaly measures smallest.
 * runShiftSearch resets the minima and picks a four- or six-frame search over shifts of -3..3:
 * trials are measured in parallel into arrays, then compared in loop order, so the records don't
 * depend on thread timing. With six frames, combinations of the plain frames are filtered first,
 * and the compensator frames are tried for those that pass. fullShiftSearch instead writes each
 * combination into the object, has the statistics computed and restores the shifts at the end. The
 * grid functions turn recorded shifts into texts.
 */
#include "engine/shift/shift_search.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/model/image_object.h"
#include "engine/core/exact_decimal.h"
#include "engine/core/parallel.h"
#include "engine/core/rounding.h"
#include "engine/shift/compensator_trials.h"

namespace sv {

int BusyCursorSteps::advance(int v, int n)
{
    // v runs from -n to n, so v + n counts the finished steps from 0; with a step of 1 and n = 3
    // the position goes from 1.6 to 7.6, whole parts 1 to 7. A result of 0 means that the picture
    // stays, and show() ignores it.
    const float position = static_cast<float>(static_cast<double>(static_cast<float>(v + n)) * step_ + 1.6);
    if (static_cast<float>(position - shown_) > 1.0f) {
        shown_ = position;
        return static_cast<int>(std::floor(position));
    }
    return 0;
}

FragmentBounds roundedFragment(const ShiftToolState& s)
{
    FragmentBounds f;
    f.left = static_cast<int>(roundHalfEven(s.FragmentLeft));
    f.right = static_cast<int>(roundHalfEven(s.FragmentRight));
    f.top = static_cast<int>(roundHalfEven(s.FragmentTop));
    f.bottom = static_cast<int>(roundHalfEven(s.FragmentBottom));
    return f;
}

bool fragmentAtEdge(const ShiftToolState& s, const ImageObject& o)
{
    // The margin of 3 matches the widest trial shift of the fragment search: from a left bound of
    // 4 a shift of 3 still ends at pixel 1, from 3 it would not. The bounds are tested unrounded.
    const bool left = s.FragmentLeft - 3.0f < 1.0f;
    const bool right = s.FragmentRight + 3.0f > static_cast<float>(o.ObjectWidth);
    const bool top = s.FragmentTop - 3.0f < 1.0f;
    const bool bottom = s.FragmentBottom + 3.0f > static_cast<float>(o.ObjectHeight);
    return left || right || top || bottom;
}

namespace {

constexpr int kTrials = 117649;  // 7^6
constexpr int kBlock = 16807;    // trials per value of the outermost loop
// All six base-7 digits are 3 where every shift is 0, which makes it trial 58824, the middle of
// the range.
constexpr int kZeroTrial = 3 * (16807 + 2401 + 343 + 49 + 7 + 1);
constexpr int kCompensatorTrials = 2401;
constexpr int kPlacements = 49 * 49;  // of frames 2 and 4 in the compensator measure

// The three plain frames other than the reference frame, ascending.
std::array<int, 3> otherFrames(int r)
{
    std::array<int, 3> o{};
    int n = 0;
    for (int k = 1; k <= 4; ++k)
        if (k != r) o[static_cast<std::size_t>(n++)] = k;
    return o;
}

// The six loop values -3..3 of trial t, outermost first.
std::array<int, 6> loopValues(int t)
{
    // Trial t is read as a six-digit base-7 number whose last digit is the innermost loop: 58825
    // gives 0, 0, 0, 0, 0, 1. The block number t / kBlock is the first digit.
    std::array<int, 6> v{};
    for (int i = 5; i >= 0; --i) {
        v[static_cast<std::size_t>(i)] = t % 7 - 3;
        t /= 7;
    }
    return v;
}

struct TrialShifts {
    std::array<int, 6> dx{}, dy{};
};

// Loop values pair up as x and y of each other frame in ascending order: with reference 2 they
// belong to frames 1, 3 and 4. The reference takes the given shift, and slots 5 and 6 stay 0 until
// compensated() fills them.
TrialShifts shiftsOf(const std::array<int, 6>& v, const std::array<int, 3>& others, int r, int refX, int refY)
{
    TrialShifts t;
    t.dx[static_cast<std::size_t>(r - 1)] = refX;
    t.dy[static_cast<std::size_t>(r - 1)] = refY;
    for (std::size_t i = 0; i < 3; ++i) {
        t.dx[static_cast<std::size_t>(others[i] - 1)] = v[2 * i];
        t.dy[static_cast<std::size_t>(others[i] - 1)] = v[2 * i + 1];
    }
    return t;
}

// Gives the record fields of measure A as pointer pairs, so that code can reach them by frame
// number (entry k - 1). Being a template, it serves the const state of recordedShift as well as
// the state a search writes.
template <class S>
auto recordsA(S& s)
{
    return std::array{std::pair{&s.BestAX1, &s.BestAY1}, std::pair{&s.BestAX2, &s.BestAY2},
                      std::pair{&s.BestAX3, &s.BestAY3}, std::pair{&s.BestAX4, &s.BestAY4}};
}
template <class S>
auto recordsB(S& s)
{
    return std::array{std::pair{&s.BestBX1, &s.BestBY1}, std::pair{&s.BestBX2, &s.BestBY2},
                      std::pair{&s.BestBX3, &s.BestBY3}, std::pair{&s.BestBX4, &s.BestBY4}};
}
template <class S>
auto recordsC(S& s)
{
    return std::array{std::pair{&s.BestCX1, &s.BestCY1}, std::pair{&s.BestCX2, &s.BestCY2},
                      std::pair{&s.BestCX3, &s.BestCY3}, std::pair{&s.BestCX4, &s.BestCY4},
                      std::pair{&s.BestCX5, &s.BestCY5}, std::pair{&s.BestCX6, &s.BestCY6}};
}

// Copies the trial's shifts into the record, converting them to the type of the fields. The
// reference frame's entry is left as it was; writeRow blanks that frame's boxes instead of reading
// it.
template <class Records>
void record(Records recs, const std::array<int, 3>& others, const TrialShifts& t)
{
    for (int k : others) {
        auto [x, y] = recs[static_cast<std::size_t>(k - 1)];
        *x = static_cast<std::remove_reference_t<decltype(*x)>>(t.dx[static_cast<std::size_t>(k - 1)]);
        *y = static_cast<std::remove_reference_t<decltype(*y)>>(t.dy[static_cast<std::size_t>(k - 1)]);
    }
}

template <class Records>
void recordZero(Records recs, const std::array<int, 3>& others)
{
    for (int k : others) {
        auto [x, y] = recs[static_cast<std::size_t>(k - 1)];
        *x = 0;
        *y = 0;
    }
}

bool cancelled(const SearchProgress& p) { return p.cancel && p.cancel->load(std::memory_order_relaxed); }

void show(const SearchProgress& p, int picture)
{
    if (picture > 0 && p.picture) p.picture(picture);
}

// The first-pass measures of the trials of one value b of the outermost loop, into results[t]:
// seven trials a call in vector lanes (the innermost loop, the y shift of the third other frame),
// or one at a time. A stop asked for meanwhile leaves the rest of the block unmeasured: false then.
bool measureBlock(const TrialMeasurer& m, const std::array<int, 3>& others, int r, int refX, int refY,
                  bool combsOnlyWhereLit, ShiftSearchCode code, int b, std::vector<FourFrameMeasures>& results,
                  const SearchProgress& p)
{
    if (code == ShiftSearchCode::Plain) {
        // Each trial writes only its own entry of results, so the chunks need no lock and the
        // outcome doesn't depend on how they are split.
        parallelChunks(kBlock, [&](std::size_t i0, std::size_t i1, std::size_t) {
            for (std::size_t i = i0; i < i1 && !cancelled(p); ++i) {
                const int t = b * kBlock + static_cast<int>(i);
                const TrialShifts sh = shiftsOf(loopValues(t), others, r, refX, refY);
                results[static_cast<std::size_t>(t)] = m.four(sh.dx, sh.dy, combsOnlyWhereLit);
            }
        });
        return !cancelled(p);
    }
    constexpr std::size_t kGroups = kBlock / 7;
    parallelChunks(
        kGroups,
        [&](std::size_t g0, std::size_t g1, std::size_t) {
            for (std::size_t g = g0; g < g1 && !cancelled(p); ++g) {
                // Seven consecutive trials differ only in the innermost value, so a group passes
                // its first trial, where that value is -3, and fourLanes fills the seven entries
                // from there. Block 1, group 2 starts at 16807 + 14 = 16821.
                const int t = b * kBlock + 7 * static_cast<int>(g);
                const TrialShifts sh = shiftsOf(loopValues(t), others, r, refX, refY);
                m.fourLanes(sh.dx, sh.dy, others[2], combsOnlyWhereLit, &results[static_cast<std::size_t>(t)], code);
            }
        },
        std::min<std::size_t>(kGroups, 8 * static_cast<std::size_t>(threadCount())));
    return !cancelled(p);
}

// The first pass over every trial of the three other frames, block by block of the outermost
// loop; false when a stop came first (the results are then incomplete).
bool measureFirstPass(const TrialMeasurer& m, const std::array<int, 3>& others, int r, int refX, int refY,
                      bool combsOnlyWhereLit, ShiftSearchCode code, std::vector<FourFrameMeasures>& results,
                      const SearchProgress& p, BusyCursorSteps& cursor)
{
    for (int b = 0; b < 7; ++b) {
        if (cancelled(p) || !measureBlock(m, others, r, refX, refY, combsOnlyWhereLit, code, b, results, p)) return false;
        show(p, cursor.advance(b - 3, 3));
    }
    return true;
}

// Whether every trial of a pass gave the same measure A, and the same value of every measure.
void judgeSight(const std::vector<FourFrameMeasures>& results, ShiftSearchOutcome& out)
{
    const FourFrameMeasures& first = results.front();
    const auto sameA = [&](const FourFrameMeasures& m) { return m.sumA == first.sumA; };
    const auto sameAll = [&](const FourFrameMeasures& m) {
        // The comb counts are compared as their sum, as the records do: 2 + 5 and 3 + 4 count as
        // the same.
        return sameA(m) && m.comb1 + m.comb2 == first.comb1 + first.comb2 && m.excess == first.excess;
    };
    out.balanceUnseen = std::all_of(results.begin(), results.end(), sameA);
    out.nothingSeen = out.balanceUnseen && std::all_of(results.begin(), results.end(), sameAll);
}

ShiftSearchOutcome fourFrameSearch(ShiftToolState& s, const ImageObject& o, const SearchProgress& p, bool edge,
                                   ShiftSearchCode code)
{
    ShiftSearchOutcome out;
    out.edge = edge;
    const int r = o.ReferenceFrame;
    if (r < 1 || r > 4) return out;
    out.ran = true;
    const auto others = otherFrames(r);

    const FrameIntensityReader frames(o, intensityRuleOf(o.ObjectBrightnessRule));
    // rx and ry give the measurer the shifts each frame may take. The reference keeps the default
    // range and is held at 0, 0 in the trials, whatever shift the object has applied to it;
    // sixFrameSearch uses the applied one.
    std::array<TrialMeasurer::Range, 6> rx{}, ry{};
    for (int k : others) rx[static_cast<std::size_t>(k - 1)] = ry[static_cast<std::size_t>(k - 1)] = {-3, 3};
    const TrialMeasurer measurer(frames, roundedFragment(s), 4, rx, ry);

    std::vector<FourFrameMeasures> results(kTrials);
    BusyCursorSteps cursor(1.0f);
    if (!measureFirstPass(measurer, others, r, 0, 0, false, code, results, p, cursor)) {
        // Stopped: none of the unfinished minima is recorded.
        out.cancelled = true;
        return out;
    }

    // The records, taken in loop order.
    for (int t = 0; t < kTrials; ++t) {
        const FourFrameMeasures& m = results[static_cast<std::size_t>(t)];
        const TrialShifts sh = shiftsOf(loopValues(t), others, r, 0, 0);
        const std::int32_t c = m.comb1 + m.comb2;
        // A strict comparison keeps the earliest of equal trials, which only works because this
        // loop runs in order and on one thread.
        if (m.sumA < s.BestA) {
            s.BestA = m.sumA;
            record(recordsA(s), others, sh);
        }
        if (c < s.BestB) {
            s.BestB = c;
            record(recordsB(s), others, sh);
        }
        if (m.excess < s.BestC) {
            s.BestC = m.excess;
            record(recordsC(s), others, sh);
        }
        // Equal minima are settled in favour of no shift. An equal record from an earlier trial is
        // replaced here, and later trials must be strictly smaller to displace it; when every
        // trial measures the same, the records end at 0 rather than at the -3 of trial 0.
        if (t == kZeroTrial) {
            if (c == s.BestB) recordZero(recordsB(s), others);
            if (m.excess == s.BestC) recordZero(recordsC(s), others);
            if (m.sumA == s.BestA) recordZero(recordsA(s), others);
        }
    }
    judgeSight(results, out);
    // The state keeps the measures of the last trial, with every moving frame at 3, not those of
    // the best one.
    const FourFrameMeasures& last = results.back();
    s.SumA = last.sumA;
    s.CombCount1 = last.comb1;
    s.CombCount2 = last.comb2;
    s.ExcessSum = last.excess;
    return out;
}

// Reads q as four base-7 digits: x and y of frame 5, then x and y of frame 6. Trial 1200 has every
// digit 3 and leaves both frames unshifted. The shifts come in by value, so the caller's base can
// be reused for the next q.
TrialShifts compensated(TrialShifts sh, int q)
{
    sh.dx[4] = q / 343 - 3;
    sh.dy[4] = q / 49 % 7 - 3;
    sh.dx[5] = q / 7 % 7 - 3;
    sh.dy[5] = q % 7 - 3;
    return sh;
}

// The records of the six-frame second pass for one compensator trial, in loop order.
void recordExcess(ShiftToolState& s, int r, float excess, const TrialShifts& sh)
{
    // The negated less-than refuses a NaN measure as well as an equal one.
    if (!(excess < s.BestC)) return;
    s.BestC = excess;
    const auto recs = recordsC(s);
    for (int k = 1; k <= 6; ++k) {
        if (k == r) continue;
        *recs[static_cast<std::size_t>(k - 1)].first = sh.dx[static_cast<std::size_t>(k - 1)];
        *recs[static_cast<std::size_t>(k - 1)].second = sh.dy[static_cast<std::size_t>(k - 1)];
    }
}

void recordAnomaly(ShiftToolState& s, int r, float anomaly, const TrialShifts& sh)
{
    if (!(anomaly < s.BestD)) return;
    s.BestD = anomaly;
    // Frames 1 and 3 have no entry in this record. BestDX and BestDY are indexed by the frame
    // number itself, the trial shifts by the number less one.
    for (int k : {2, 4, 5, 6}) {
        if (k == r) continue;
        s.BestDX[static_cast<std::size_t>(k)] = sh.dx[static_cast<std::size_t>(k - 1)];
        s.BestDY[static_cast<std::size_t>(k)] = sh.dy[static_cast<std::size_t>(k - 1)];
    }
}

// After the compensator trials of a passing combination: its comb count against the fewest.
void recordCombs(ShiftToolState& s, const std::array<int, 3>& others, const std::array<int, 6>& v,
                 const TrialShifts& base)
{
    // The compensator shifts play no part in the comb count, so the counts stored by the first
    // pass are reused. Only passing combinations get here, so BestB is the fewest among those, not
    // among all trials.
    const std::int32_t combs = s.PreComb[0](v[0], v[1], v[2], v[3], v[4], v[5]) +
                               s.PreComb[1](v[0], v[1], v[2], v[3], v[4], v[5]);
    if (combs < s.BestB) {
        s.BestB = combs;
        record(recordsB(s), others, base);
    }
}

// What a six-frame search's second pass works with.
struct SecondPass {
    // The references include locals of sixFrameSearch, so an instance must not outlive that call.
    ShiftToolState& s;
    const TrialMeasurer& measurer;
    const std::array<int, 3>& others;
    int r, refX, refY;
    const SearchProgress& p;
    ShiftSearchOutcome& out;
    BusyCursorSteps& cursor;

    TrialShifts base(int t) const { return shiftsOf(loopValues(t), others, r, refX, refY); }
};

// Every compensator trial of the passing combinations measured on its own: batches of
// combinations, all their trials in parallel, then their records in loop order.
void plainSecondPass(SecondPass& a, const std::vector<std::vector<int>>& blocks)
{
    // A batch bounds the memory to 32 x 2401 = 76832 measures, however many combinations pass, and
    // is also the interval at which a stop is noticed.
    constexpr std::size_t kBatch = 32;
    std::vector<SixFrameMeasures> comp(kBatch * kCompensatorTrials);
    for (int b = 0; b < 7 && !a.out.cancelled; ++b) {
        const std::vector<int>& block = blocks[static_cast<std::size_t>(b)];
        for (std::size_t first = 0; first < block.size(); first += kBatch) {
            if (cancelled(a.p)) {
                a.out.cancelled = true;
                break;
            }
            const std::size_t count = std::min(kBatch, block.size() - first);
            parallelChunks(count * kCompensatorTrials, [&](std::size_t i0, std::size_t i1, std::size_t) {
                for (std::size_t i = i0; i < i1; ++i) {
                    // The flat index holds both the combination and its compensator trial: 5000 is
                    // entry 2 of the batch, trial 198.
                    const TrialShifts sh = compensated(a.base(block[first + i / kCompensatorTrials]),
                                                       static_cast<int>(i % kCompensatorTrials));
                    comp[i] = a.measurer.six(sh.dx, sh.dy);
                }
            });
            for (std::size_t c = 0; c < count; ++c) {
                const TrialShifts base = a.base(block[first + c]);
                for (int q = 0; q < kCompensatorTrials; ++q) {
                    const SixFrameMeasures& m = comp[c * kCompensatorTrials + static_cast<std::size_t>(q)];
                    const TrialShifts sh = compensated(base, q);
                    recordExcess(a.s, a.r, m.excess, sh);
                    recordAnomaly(a.s, a.r, m.anomaly, sh);
                }
                const SixFrameMeasures& last = comp[c * kCompensatorTrials + kCompensatorTrials - 1];
                a.s.ExcessFullSum = last.excess;
                a.s.SumD = last.anomaly;
                recordCombs(a.s, a.others, loopValues(block[first + c]), base);
            }
        }
        show(a.p, a.cursor.advance(b - 3, 3));
    }
}

// The same records from the compensator trials measured for what they share: per block of the
// outermost loop, measure D of every placement of frames 2 and 4 not met before, then measure C
// of every combination, both in parallel; then each combination's smallest sums in loop order.
// The smallest sum of a combination with the first trial that has it, compared strictly, gives
// the record that its trials compared one by one would have left.
void sharedSecondPass(SecondPass& a, const std::vector<std::vector<int>>& blocks, long passing, ShiftSearchCode code)
{
    std::optional<CompensatorTrials> trials;
    // Built only when something passed. With no passing combination every block is empty, and the
    // code that dereferences trials is not reached.
    if (passing > 0) trials.emplace(a.measurer, code);
    // A placement of frames 2 and 4 as the index of their trial shifts; the reference frame's 0.
    auto placement = [&a](const TrialShifts& sh) {
        // Each frame's shift becomes 0..48, and the two are joined in base 49: frame 2 at (0, 0)
        // is 24, frame 4 at (1, -3) is 28, together 24 x 49 + 28 = 1204. A reference frame doesn't
        // move, so it contributes a single value.
        const int p2 = a.r == 2 ? 0 : (sh.dx[1] + 3) * 7 + (sh.dy[1] + 3);
        const int p4 = a.r == 4 ? 0 : (sh.dx[3] + 3) * 7 + (sh.dy[3] + 3);
        return static_cast<std::size_t>(p2 * 49 + p4);
    };
    // The anomaly sums take only the shifts of frames 2 and 4 from a combination, so their minimum
    // is kept per placement across blocks and each placement is measured once. met marks those
    // already taken up.
    std::vector<TrialMinimum> anomaly(kPlacements);
    std::vector<bool> met(kPlacements, false);
    const std::size_t chunks = 8 * static_cast<std::size_t>(threadCount());
    for (int b = 0; b < 7; ++b) {
        const std::vector<int>& block = blocks[static_cast<std::size_t>(b)];
        if (!block.empty()) {
            if (cancelled(a.p)) {
                a.out.cancelled = true;
                return;
            }
            std::vector<TrialShifts> placements;
            for (int t : block) {
                const TrialShifts sh = a.base(t);
                const std::size_t i = placement(sh);
                if (met[i]) continue;
                met[i] = true;
                placements.push_back(sh);
            }
            parallelChunks(
                placements.size(),
                [&](std::size_t i0, std::size_t i1, std::size_t) {
                    float sums[kCompensatorTrials];
                    for (std::size_t i = i0; i < i1 && !cancelled(a.p); ++i) {
                        const TrialShifts& sh = placements[i];
                        trials->anomalies(sh.dx[1], sh.dy[1], sh.dx[3], sh.dy[3], sums);
                        // The placements of a round are distinct, so parallel chunks write to
                        // different entries of anomaly.
                        anomaly[placement(sh)] = minimumOf(sums);
                    }
                },
                placements.size());
            std::vector<TrialMinimum> excess(block.size());
            parallelChunks(
                block.size(),
                [&](std::size_t i0, std::size_t i1, std::size_t) {
                    float sums[kCompensatorTrials];
                    for (std::size_t i = i0; i < i1 && !cancelled(a.p); ++i) {
                        const TrialShifts sh = a.base(block[i]);
                        trials->excesses(sh.dx, sh.dy, sums);
                        excess[i] = minimumOf(sums);
                    }
                },
                std::min(block.size(), chunks));
            // This check must precede the records: a stopped loop leaves entries unmeasured, among
            // them placements already marked as met.
            if (cancelled(a.p)) {
                a.out.cancelled = true;
                return;
            }
            for (std::size_t i = 0; i < block.size(); ++i) {
                const TrialShifts base = a.base(block[i]);
                const TrialMinimum& c = excess[i];
                const TrialMinimum& d = anomaly[placement(base)];
                // A negative trial number means that there is no minimum to record; it must not
                // reach compensated(), which expects 0..2400.
                if (c.trial >= 0) recordExcess(a.s, a.r, c.value, compensated(base, c.trial));
                if (d.trial >= 0) recordAnomaly(a.s, a.r, d.value, compensated(base, d.trial));
                a.s.ExcessFullSum = c.last;
                a.s.SumD = d.last;
                recordCombs(a.s, a.others, loopValues(block[i]), base);
            }
        }
        show(a.p, a.cursor.advance(b - 3, 3));
    }
}

ShiftSearchOutcome sixFrameSearch(ShiftToolState& s, const ImageObject& o, const SearchProgress& p, bool edge,
                                  ShiftSearchCode code)
{
    ShiftSearchOutcome out;
    out.edge = edge;
    out.six = true;
    const int r = o.ReferenceFrame;
    if (r < 1 || r > 4) return out;
    out.ran = true;
    const auto others = otherFrames(r);
    // The reference stays at its applied shift, narrowed to 16 bits, while the other frames are
    // tried from -3 to 3 regardless of theirs.
    const int refX = static_cast<std::int16_t>(o.shiftX(r));
    const int refY = static_cast<std::int16_t>(o.shiftY(r));

    const FrameIntensityReader frames(o, intensityRuleOf(o.ObjectBrightnessRule));
    std::array<TrialMeasurer::Range, 6> rx{}, ry{};
    for (int k : {others[0], others[1], others[2], 5, 6})
        rx[static_cast<std::size_t>(k - 1)] = ry[static_cast<std::size_t>(k - 1)] = {-3, 3};
    rx[static_cast<std::size_t>(r - 1)] = {refX, refX};
    ry[static_cast<std::size_t>(r - 1)] = {refY, refY};
    const TrialMeasurer measurer(frames, roundedFragment(s), 6, rx, ry);

    // Preliminary pass over the three other plain frames.
    std::vector<FourFrameMeasures> pre(kTrials);
    BusyCursorSteps cursor(1.0f);
    if (!measureFirstPass(measurer, others, r, refX, refY, true, code, pre, p, cursor)) {
        out.cancelled = true;
        return out;
    }
    for (int t = 0; t < kTrials; ++t) {
        const FourFrameMeasures& m = pre[static_cast<std::size_t>(t)];
        const auto v = loopValues(t);
        // The tables keep each trial's measures under its six shifts, because the thresholds and
        // the second pass look them up by shift and not by trial number.
        s.PreSumA(v[0], v[1], v[2], v[3], v[4], v[5]) = m.sumA;
        // Measure A is settled in this pass alone. Unlike in fourFrameSearch, a tie with the
        // unshifted trial keeps the earlier one.
        if (m.sumA < s.BestA) {
            s.BestA = m.sumA;
            record(recordsA(s), others, shiftsOf(v, others, r, refX, refY));
        }
        s.PreExcess(v[0], v[1], v[2], v[3], v[4], v[5]) = m.excess;
        s.PreComb[0](v[0], v[1], v[2], v[3], v[4], v[5]) = m.comb1;
        s.PreComb[1](v[0], v[1], v[2], v[3], v[4], v[5]) = m.comb2;
        if (m.comb1 > s.MaxComb1) s.MaxComb1 = m.comb1;
        if (m.comb2 > s.MaxComb2) s.MaxComb2 = m.comb2;
    }
    judgeSight(pre, out);
    cursor.restart();

    // Thresholds: each half truncated on its own.
    s.ZeroSumA = s.PreSumA(0, 0, 0, 0, 0, 0);
    s.ZeroExcess = s.PreExcess(0, 0, 0, 0, 0, 0);
    // The threshold lies about midway between the unshifted count and the highest: 5 and 9 give 2
    // + 4 = 6. With 0 and 1 it is 0, and as the test below is strict, nothing passes.
    s.CombThreshold1 = s.PreComb[0](0, 0, 0, 0, 0, 0) / 2 + s.MaxComb1 / 2;
    s.CombThreshold2 = s.PreComb[1](0, 0, 0, 0, 0, 0) / 2 + s.MaxComb2 / 2;

    // Second pass: the compensator frames for every combination that passes.
    auto passes = [&s](const std::array<int, 6>& v) {
        return s.PreExcess(v[0], v[1], v[2], v[3], v[4], v[5]) <= s.ZeroExcess &&
               s.PreSumA(v[0], v[1], v[2], v[3], v[4], v[5]) <= s.ZeroSumA &&
               s.PreComb[0](v[0], v[1], v[2], v[3], v[4], v[5]) < s.CombThreshold1 &&
               s.PreComb[1](v[0], v[1], v[2], v[3], v[4], v[5]) < s.CombThreshold2;
    };
    // One list per value of the outermost loop, filled in ascending trial order, which the records
    // of the second pass rely on.
    std::vector<std::vector<int>> blocks(7);
    for (int t = 0; t < kTrials; ++t)
        if (passes(loopValues(t))) blocks[static_cast<std::size_t>(t / kBlock)].push_back(t);
    for (const auto& block : blocks) out.passing += static_cast<long>(block.size());
    SecondPass second{s, measurer, others, r, refX, refY, p, out, cursor};
    if (code == ShiftSearchCode::Plain)
        plainSecondPass(second, blocks);
    else
        sharedSecondPass(second, blocks, out.passing, code);
    return out;
}

}  // namespace

// The edge variants run the same search as the plain ones; the flag only ends up in the outcome.
ShiftSearchOutcome ПереборДля4Кадров(ShiftToolState& s, const ImageObject& o, const SearchProgress& p,
                                     ShiftSearchCode code)
{
    return fourFrameSearch(s, o, p, false, code);
}
ShiftSearchOutcome ПереборДля4КадровУКрая(ShiftToolState& s, const ImageObject& o, const SearchProgress& p,
                                          ShiftSearchCode code)
{
    return fourFrameSearch(s, o, p, true, code);
}
ShiftSearchOutcome ПереборДля6Кадров(ShiftToolState& s, const ImageObject& o, const SearchProgress& p,
                                     ShiftSearchCode code)
{
    return sixFrameSearch(s, o, p, false, code);
}
ShiftSearchOutcome ПереборДля6КадровУКрая(ShiftToolState& s, const ImageObject& o, const SearchProgress& p,
                                          ShiftSearchCode code)
{
    return sixFrameSearch(s, o, p, true, code);
}

ShiftSearchOutcome runShiftSearch(ShiftToolState& s, const ImageObject& o, const SearchProgress& p,
                                  ShiftSearchCode code)
{
    s.PreSumA.create(3, 0);
    s.PreExcess.create(3, 0.0f);
    s.PreComb[0].create(3, 0);
    s.PreComb[1].create(3, 0);
    // The minima start high so that trials can undercut them. Only they are reset: the recorded
    // shifts keep what an earlier search left until a trial improves on the minimum, so they say
    // nothing when no combination passes.
    s.BestC = 1e7f;
    s.BestA = kNoDifferenceSum;
    s.BestB = 2147483647;
    s.MaxComb1 = 0;
    s.MaxComb2 = 0;
    const bool edge = fragmentAtEdge(s, o);
    if (o.ObjectFrameCount == 6) {
        s.BestD = 1e7f;
        return edge ? ПереборДля6КадровУКрая(s, o, p, code) : ПереборДля6Кадров(s, o, p, code);
    }
    if (o.ObjectFrameCount == 4)
        return edge ? ПереборДля4КадровУКрая(s, o, p, code) : ПереборДля4Кадров(s, o, p, code);
    ShiftSearchOutcome none;
    none.edge = edge;
    return none;
}

std::string unseenShiftText(bool balanceUnseen, bool nothingSeen, double unit, char separator)
{
    if (!balanceUnseen && !nothingSeen) return {};
    // The step as the weights give it (0,000001 rather than the double nearest the single's sum).
    const std::string levels = "Уровни кадров по функции яркости объекта меняются меньше чем на одну ступень серого (" +
                               ExactDecimal::shortestOf(static_cast<float>(unit)).text(separator) + ")";
    // Tested first because judgeSight sets nothingSeen only together with balanceUnseen, and the
    // wider message has to win.
    if (nothingSeen)
        return levels + ": ни одна мера не различает пробные смещения, и смещение найти нельзя. Смещения в "
                        "таблице поиском не найдены.";
    return levels + ": сумма разностей полных интенсивностей одна и та же при всех пробных смещениях, и по ней "
                    "смещение найти нельзя. Смещения в её строке поиском не найдены.";
}

// Measure letter and frame number pick the record; a pair that has none, such as D for frame 3,
// gives 0, 0. The index i is used only after k has been checked, since k = 0 would make it wrap
// around.
std::array<int, 2> recordedShift(const ShiftToolState& s, char measure, int k)
{
    const auto i = static_cast<std::size_t>(k - 1);
    switch (measure) {
    case 'A':
        if (k >= 1 && k <= 4) return {*recordsA(s)[i].first, *recordsA(s)[i].second};
        break;
    case 'B':
        if (k >= 1 && k <= 4) return {*recordsB(s)[i].first, *recordsB(s)[i].second};
        break;
    case 'C':
        if (k >= 1 && k <= 6) return {*recordsC(s)[i].first, *recordsC(s)[i].second};
        break;
    case 'D':
        if (k == 2 || k == 4 || k == 5 || k == 6)
            return {s.BestDX[static_cast<std::size_t>(k)], s.BestDY[static_cast<std::size_t>(k)]};
        break;
    default: break;
    }
    return {0, 0};
}

namespace {

// First box of each frame's pair in a row (0: the row has no box for the frame).
constexpr int kRowA[7] = {0, 4, 6, 8, 10, 0, 0};
constexpr int kRowC[7] = {0, 12, 14, 16, 18, 20, 22};
constexpr int kRowB[7] = {0, 24, 26, 28, 30, 0, 0};
constexpr int kRowD[7] = {0, 0, 32, 0, 34, 36, 38};

// The boxes of the reference frame or of a blanked row are set to an empty string, whereas a frame
// with no box leaves the grid alone. negateX flips only the horizontal shift, the sign convention
// of shiftCaption.
void writeRow(ShiftGridTexts& g, const ShiftToolState& s, const int (&boxes)[7], char measure, int reference,
              int lastFrame, bool negateX, bool blank)
{
    for (int k = 1; k <= lastFrame; ++k) {
        const int box = boxes[k];
        if (box == 0) continue;
        if (k == reference || blank) {
            g[static_cast<std::size_t>(box)] = std::string();
            g[static_cast<std::size_t>(box + 1)] = std::string();
            continue;
        }
        const auto sh = recordedShift(s, measure, k);
        g[static_cast<std::size_t>(box)] = std::to_string(negateX ? -sh[0] : sh[0]);
        g[static_cast<std::size_t>(box + 1)] = std::to_string(sh[1]);
    }
}

}  // namespace

ShiftGridTexts fragmentSearchGrid(const ShiftToolState& s, int reference, const ShiftSearchOutcome& r)
{
    ShiftGridTexts g;
    if (!r.ran) return g;
    // In a six-frame search the records of rows C, B and D are written only by the second pass. If
    // that had no combination to try, they are not from this search and are shown blank; row A
    // comes from the first pass and stays.
    const bool nothingPassed = r.six && r.passing == 0 && !r.cancelled;
    writeRow(g, s, kRowA, 'A', reference, 4, true, false);
    writeRow(g, s, kRowC, 'C', reference, r.six ? 6 : 4, true, nothingPassed);
    writeRow(g, s, kRowB, 'B', reference, 4, true, nothingPassed);
    if (r.six) writeRow(g, s, kRowD, 'D', reference, 6, true, nothingPassed);
    return g;
}

ShiftGridTexts appliedSearchGrid(const ShiftToolState& s, int reference, int frameCount)
{
    ShiftGridTexts g;
    if (reference < 1 || reference > 4 || (frameCount != 4 && frameCount != 6)) return g;
    const bool six = frameCount == 6;
    writeRow(g, s, kRowA, 'A', reference, 4, false, false);
    writeRow(g, s, kRowC, 'C', reference, six ? 6 : 4, false, false);
    writeRow(g, s, kRowB, 'B', reference, 4, false, false);
    if (six) writeRow(g, s, kRowD, 'D', reference, 6, false, false);
    return g;
}

// Tries every combination of -N..N for the frames other than the reference by writing it into the
// object's own shifts, since ВычислениеСтатистики is handed the object and not a list of shifts.
// The shifts in use are saved first and go back when restore leaves scope, on a stop or an
// exception too.
AppliedSearchOutcome fullShiftSearch(ShiftToolState& s, ImageObject& o, const SearchProgress& p)
{
    AppliedSearchOutcome out;
    std::array<std::int16_t*, 12> saved{&s.SavedX1, &s.SavedY1, &s.SavedX2, &s.SavedY2, &s.SavedX3, &s.SavedY3,
                                        &s.SavedX4, &s.SavedY4, &s.SavedX5, &s.SavedY5, &s.SavedX6, &s.SavedY6};
    for (int f = 1; f <= 6; ++f) {
        *saved[static_cast<std::size_t>(2 * f - 2)] = static_cast<std::int16_t>(o.shiftX(f));
        *saved[static_cast<std::size_t>(2 * f - 1)] = static_cast<std::int16_t>(o.shiftY(f));
    }
    // The applied shifts go back however the search ends.
    struct Restore {
        // The saved fields must already be filled when this is constructed, because the destructor
        // copies them back on every return below, the early one included.
        ShiftToolState& s;
        ImageObject& o;
        const std::array<std::int16_t*, 12>& saved;
        ~Restore()
        {
            for (std::size_t f = 0; f < 6; ++f) {
                o.FrameShiftX[f] = *saved[2 * f];
                o.FrameShiftY[f] = *saved[2 * f + 1];
            }
            s.FullSearchRunning = 0;
        }
    } restore{s, o, saved};

    const int n = o.ObjectFrameCount;
    const int r = o.ReferenceFrame;
    if ((n != 4 && n != 6) || r < 1 || r > 4) return out;
    out.ran = true;
    s.FullSearchRunning = -1;
    const int N = s.ShiftSearchRange;
    BusyCursorSteps cursor(static_cast<float>(7.0 / (2 * N + 1)));

    std::vector<int> varied;
    for (int k = 1; k <= n; ++k)
        if (k != r) varied.push_back(k);
    // Two coordinates per moving frame, so a full run takes (2N + 1)^dims trials: 117649 for four
    // frames and N = 3, 7^10 = 282475249 for six.
    const std::size_t dims = 2 * varied.size();
    std::vector<int> v(dims, -N);
    auto apply = [&](std::size_t d) {
        // Coordinate d belongs to moving frame d / 2, x when even and y when odd: d = 3 is the y
        // of the second one.
        const auto f = static_cast<std::size_t>(varied[d / 2] - 1);
        if (d % 2 == 0)
            o.FrameShiftX[f] = static_cast<std::int16_t>(v[d]);
        else
            o.FrameShiftY[f] = static_cast<std::int16_t>(v[d]);
    };
    // The object must hold the starting corner before the first trial, as the loop below applies
    // only the coordinates it changes.
    for (std::size_t d = 0; d < dims; ++d) apply(d);
    // Whether every combination files the same measures, which the records compare.
    std::optional<FiledMeasures> first;
    bool sameA = true, sameAll = true;
    const auto finish = [&] {
        out.balanceUnseen = first && sameA;
        out.nothingSeen = first && sameAll;
    };
    for (;;) {
        if (cancelled(p)) {
            out.cancelled = true;
            return out;
        }
        s.SumA = 0;
        s.CombCount1 = 0;
        s.CombCount2 = 0;
        if (n == 6) {
            s.ExcessFullSum = 0.0f;
            s.SumD = 0.0f;
        } else {
            s.ExcessSum = 0.0f;
        }
        ВычислениеСтатистики(s, o);
        ++out.trials;
        const FiledMeasures filed = filedMeasures(s, o);
        if (!first) first = filed;
        sameA = sameA && filed.a == first->a;
        sameAll = sameAll && filed == *first;
        // Odometer: the innermost coordinate moves fastest.
        std::size_t d = dims;
        // Coordinates at N fall back to -N and carry to the next one out: with N = 1, an ending of
        // 0, 1, 1 becomes 1, -1, -1.
        while (d > 0) {
            --d;
            if (v[d] < N) {
                ++v[d];
                apply(d);
                break;
            }
            if (d == 0) {
                show(p, cursor.advance(v[0], N));
                finish();
                return out;
            }
            v[d] = -N;
            apply(d);
        }
        // d is 0 here only when the outermost coordinate has just moved on; v[0] - 1 is the value
        // it finished.
        if (d == 0) show(p, cursor.advance(v[0] - 1, N));
    }
}

}  // namespace sv
