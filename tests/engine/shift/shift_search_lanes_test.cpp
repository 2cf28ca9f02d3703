// The shift searches measured in vector lanes and for what their trials share, against the plain
// search that measures one trial after another: every sum, minimum, tie and record the same.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include "engine/core/parallel.h"
#include "engine/shift/compensator_trials.h"
#include "engine/shift/frame_intensity.h"
#include "engine/shift/shift_search.h"
#include "engine/shift/trial_lanes.h"
#include "tests/engine/shift/search_scenes.h"

namespace sv {
namespace {

// 16-bit frames of random whole values 0..levels-1 read with gain 1 and the given offset. With
// few levels and an offset, equal sums (ties), compensator pairs of 0, plain pairs of 0 and half
// sums not above 0 are common; with many levels the degree of polarization often exceeds 1.
// Frames marked flat hold levels / 2 everywhere.
ImageObject noise(int w, int h, int frames, int levels, float offset, std::uint32_t seed,
                  std::array<bool, 6> flat = {})
{
    // The pixel values are stored as 16-bit numbers and become brightnesses only when they are
    // read through the gain and the offset. Seven levels with offset 2 therefore turn stored 0..6
    // into -2..4, which is how the case names below count their levels.
    ImageObject o;
    o.ObjectWidth = w;
    o.ObjectHeight = h;
    o.ObjectFrameCount = static_cast<std::int16_t>(frames);
    o.frames.reset(w, h, FrameFormat::ST);
    o.frames.bitsPerPixel = 16;
    o.ObjectBrightnessGain = 1.0f;
    o.ObjectBrightnessOffset = offset;
    // One generator runs through all frames in order, and a flat frame draws nothing from it, so
    // marking a frame flat also changes the values of the noisy frames after it. The fixed seed
    // gives a case the same pixels on every run.
    std::mt19937 rng(seed);
    for (int k = 1; k <= frames; ++k) {
        o.FrameLoaded[static_cast<std::size_t>(k - 1)] = true;
        auto& px = o.frames.slot16(k);
        px.resize(static_cast<std::size_t>(w) * h);
        for (auto& v : px)
            v = static_cast<std::uint16_t>(flat[static_cast<std::size_t>(k - 1)] ? levels / 2
                                                                                   : rng() % static_cast<unsigned>(levels));
    }
    return o;
}

// Floats are compared by their bit patterns. With == a 0 would pass for -0 and two identical NaNs
// would count as different, while the lanes have to give exactly the float that the plain search
// gives.
std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

const char* name(ShiftSearchCode code)
{
    switch (code) {
    case ShiftSearchCode::Best: return "widest lanes";
    case ShiftSearchCode::Avx2: return "AVX2 lanes";
    case ShiftSearchCode::Portable: return "portable lanes";
    default: return "plain";
    }
}

// Compares two finished searches: outcome, records, thresholds and preliminary tables. The single
// values use EXPECT, so one run lists all records that differ. The table loop uses ASSERT, which
// stops at the first differing cell and leaves only this helper; the caller then goes on to its
// next run.
void expectSameSearch(const ShiftToolState& a, const ShiftSearchOutcome& ra, const ShiftToolState& b,
                      const ShiftSearchOutcome& rb)
{
    EXPECT_EQ(ra.ran, rb.ran);
    EXPECT_EQ(ra.passing, rb.passing);
    EXPECT_EQ(ra.cancelled, rb.cancelled);
    EXPECT_EQ(a.BestA, b.BestA);
    EXPECT_EQ(a.BestB, b.BestB);
    EXPECT_EQ(bits(a.BestC), bits(b.BestC)) << a.BestC << " " << b.BestC;
    EXPECT_EQ(bits(a.BestD), bits(b.BestD)) << a.BestD << " " << b.BestD;
    for (char m : {'A', 'B', 'C', 'D'})
        for (int k = 1; k <= 6; ++k) EXPECT_EQ(recordedShift(a, m, k), recordedShift(b, m, k)) << m << k;
    EXPECT_EQ(a.SumA, b.SumA);
    EXPECT_EQ(a.CombCount1, b.CombCount1);
    EXPECT_EQ(a.CombCount2, b.CombCount2);
    EXPECT_EQ(bits(a.ExcessSum), bits(b.ExcessSum));
    EXPECT_EQ(bits(a.ExcessFullSum), bits(b.ExcessFullSum));
    EXPECT_EQ(bits(a.SumD), bits(b.SumD));
    EXPECT_EQ(a.MaxComb1, b.MaxComb1);
    EXPECT_EQ(a.MaxComb2, b.MaxComb2);
    EXPECT_EQ(a.CombThreshold1, b.CombThreshold1);
    EXPECT_EQ(a.CombThreshold2, b.CombThreshold2);
    // The tables have six indices of -3..3, so 7^6 = 117649 cells. i is read as a six-digit number
    // in base 7 with the last index running fastest: 0 gives -3 in all six, 58824 gives 0 in all
    // six and 117648 gives 3. The number printed on failure can be decoded the same way.
    for (int i = 0; i < 117649; ++i) {
        int t = i, v[6];
        for (int d = 5; d >= 0; --d, t /= 7) v[d] = t % 7 - 3;
        ASSERT_EQ(a.PreSumA(v[0], v[1], v[2], v[3], v[4], v[5]), b.PreSumA(v[0], v[1], v[2], v[3], v[4], v[5])) << i;
        ASSERT_EQ(bits(a.PreExcess(v[0], v[1], v[2], v[3], v[4], v[5])),
                  bits(b.PreExcess(v[0], v[1], v[2], v[3], v[4], v[5])))
            << i;
        for (int kind = 0; kind < 2; ++kind)
            ASSERT_EQ(a.PreComb[kind](v[0], v[1], v[2], v[3], v[4], v[5]),
                      b.PreComb[kind](v[0], v[1], v[2], v[3], v[4], v[5]))
                << i;
    }
}

// The fragment is a square whose left and top count pixels from 1; it covers left to left + size -
// 1, so left 9 with size 6 covers columns 9..14.
struct Case {
    const char* name;
    ImageObject o;
    int left, top, size;
};

std::vector<Case> cases()
{
    std::vector<Case> c;
    // The object comes in by value, so the reference frame and the brightness rule are set on the
    // case's own copy before it is moved into the list.
    auto add = [&](const char* name, ImageObject o, int reference, std::int16_t rule, int left, int top, int size) {
        o.ReferenceFrame = static_cast<std::int16_t>(reference);
        o.ObjectBrightnessRule = rule;
        c.push_back({name, std::move(o), left, top, size});
    };
    add("scene, four frames, ref 1, inside", scene(Kind::Palette8, 24, 22, 4, {0, 2, -1, 3}, {0, -1, 3, -2}), 1, 4, 9,
        8, 6);
    add("scene, four frames, ref 4, edge", scene(Kind::Colour24, 16, 16, 4, {1, -2, 0, 0}, {-3, 1, 2, 0}), 4, 6, 1, 1,
        6);
    add("scene, six frames, ref 3, inside", scene(Kind::Palette8, 30, 30, 6, {1, 0, 0, 1, -2, 0}, {0, -1, 0, 1, 1, 1}),
        3, 5, 10, 10, 5);
    // Frame 1 of this scene is itself cut at (1, -2), and the same displacement is set as its
    // applied shift. It is the one case whose reference frame does not stand at zero.
    ImageObject held = scene(Kind::Value16, 20, 20, 6, {1, 0, 1, 1, 2, 0}, {-2, -2, -1, -2, -2, -3});
    held.FrameShiftX[0] = 1;  // the reference frame is held at its applied shift
    held.FrameShiftY[0] = -2;
    add("scene, six frames, ref 1 held at (1, -2), edge", std::move(held), 1, 4, 16, 1, 4);
    add("levels -2..4, four frames, ref 2", noise(14, 14, 4, 7, 2.0f, 3), 2, 4, 5, 5, 5);
    add("levels -2..4, six frames, ref 2, inside", noise(14, 14, 6, 7, 2.0f, 5), 2, 4, 5, 5, 4);
    add("levels -1..2, six frames, ref 4, edge", noise(10, 10, 6, 4, 1.0f, 14), 4, 4, 7, 1, 3);
    add("levels 0..199, six frames, ref 1, degrees above 1", noise(12, 12, 6, 200, 0.0f, 19), 1, 4, 4, 4, 4);
    add("flat 45°, 135° and compensator frames, ref 3: every compensator trial ties",
        noise(12, 12, 6, 9, 0.0f, 23, {false, true, false, true, true, true}), 3, 4, 4, 4, 3);
    return c;
}

TEST(ShiftSearchLanes, EveryCodeGivesThePlainSearchOnOneThreadAndOnAll)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // Each run gets a fresh state, so no record or table of an earlier run can hide a
        // difference. The thread count outlives the call, hence it goes back to 0, which stands
        // for all threads, before the result is returned.
        auto run = [&](ShiftSearchCode code, unsigned threads) {
            setThreadCount(threads);
            ShiftToolState s;
            placeFragment(s, c.left, c.top, c.size);
            const ShiftSearchOutcome r = runShiftSearch(s, c.o, {}, code);
            setThreadCount(0);
            return std::pair{s, r};
        };
        // The plain search on one thread is the yardstick; the lane searches are compared with it
        // and not with one another.
        const auto [plain, rp] = run(ShiftSearchCode::Plain, 1);
        ASSERT_TRUE(rp.ran);
        if (c.o.ObjectFrameCount == 6) {
            EXPECT_GT(rp.passing, 0) << "the compensator frames must be searched";
        }
        // Three threads: chunks that do not divide evenly and more chunks than threads on any machine.
        for (auto [code, threads] : {std::pair{ShiftSearchCode::Best, 1u}, std::pair{ShiftSearchCode::Best, 3u},
                                     std::pair{ShiftSearchCode::Best, 0u}, std::pair{ShiftSearchCode::Avx2, 0u},
                                     std::pair{ShiftSearchCode::Portable, 0u}}) {
            SCOPED_TRACE(std::string(name(code)) +
                         (threads == 0 ? ", all threads" : ", threads: " + std::to_string(threads)));
            const auto [fast, rf] = run(code, threads);
            expectSameSearch(plain, rp, fast, rf);
        }
    }
}

TEST(ShiftSearchLanes, TiedCompensatorTrialsLeaveTheFirstOneRecorded)
{
    // Measure D is the same in every trial, measure C in every trial of one combination: the
    // first passing combination's first compensator trial keeps D, and C's record shows the first
    // compensator trial of its combination.
    ImageObject o = noise(12, 12, 6, 9, 0.0f, 23, {false, true, false, true, true, true});
    o.ReferenceFrame = 3;
    ShiftToolState s;
    placeFragment(s, 4, 4, 3);
    const ShiftSearchOutcome r = runShiftSearch(s, o);
    // With a single passing combination the test could not show that later ones leave the record
    // of D alone, so at least two have to pass.
    ASSERT_GT(r.passing, 1);
    // Both axes of frames 5 and 6 run upwards from -3, so (-3, -3) is the first compensator trial.
    // A search that let an equal value replace the record would end at (3, 3) instead.
    for (int k : {5, 6}) {
        EXPECT_EQ(recordedShift(s, 'C', k), (std::array<int, 2>{-3, -3})) << k;
        EXPECT_EQ(recordedShift(s, 'D', k), (std::array<int, 2>{-3, -3})) << k;
    }
    EXPECT_EQ(s.BestD, 0.0f) << "flat pairs: no compensator pair exceeds the plain one";
    // The first combination that passed, in loop order.
    int first = -1;
    // Finds the first passing combination again from the tables the search left behind, in the
    // base-7 order described in expectSameSearch. v holds x and y of frames 1, 2 and 4 in turn;
    // frame 3 is the reference and has no index. The loop ends at the first hit.
    for (int t = 0; t < 117649 && first < 0; ++t) {
        int u = t, v[6];
        for (int d = 5; d >= 0; --d, u /= 7) v[d] = u % 7 - 3;
        // A combination passes when its excess and its sum are at most ZeroExcess and ZeroSumA,
        // where equality is enough, and both comb counts lie strictly below their thresholds.
        if (s.PreExcess(v[0], v[1], v[2], v[3], v[4], v[5]) <= s.ZeroExcess &&
            s.PreSumA(v[0], v[1], v[2], v[3], v[4], v[5]) <= s.ZeroSumA &&
            s.PreComb[0](v[0], v[1], v[2], v[3], v[4], v[5]) < s.CombThreshold1 &&
            s.PreComb[1](v[0], v[1], v[2], v[3], v[4], v[5]) < s.CombThreshold2) {
            first = t;
            EXPECT_EQ(recordedShift(s, 'D', 2), (std::array<int, 2>{v[2], v[3]}));
            EXPECT_EQ(recordedShift(s, 'D', 4), (std::array<int, 2>{v[4], v[5]}));
        }
    }
    // Without a hit the two checks inside the loop would never run, and the test would say nothing
    // about which combination D kept.
    EXPECT_GE(first, 0);
}

// Every one of the 2401 compensator sums of a few combinations, not only their minima.
TEST(ShiftSearchLanes, CompensatorSumsEqualTheTrialsMeasuredAlone)
{
    for (const Case& c : cases()) {
        if (c.o.ObjectFrameCount != 6) continue;
        SCOPED_TRACE(c.name);
        const int r = c.o.ReferenceFrame;
        const FrameIntensityPlanes planes = frameIntensityPlanes(c.o, intensityRuleOf(c.o.ObjectBrightnessRule), 6);
        std::array<TrialMeasurer::Range, 6> rx{}, ry{};
        // The measurer is told the range of shifts before any trial. The trials below reach 3 in
        // both directions, so the full -3..3 is given for all six frames.
        for (int k = 1; k <= 6; ++k) rx[static_cast<std::size_t>(k - 1)] = ry[static_cast<std::size_t>(k - 1)] = {-3, 3};
        const FragmentBounds f{c.left, c.top, c.left + c.size - 1, c.top + c.size - 1};
        const TrialMeasurer m(planes, f, 6, rx, ry);
        for (ShiftSearchCode code : {ShiftSearchCode::Best, ShiftSearchCode::Avx2, ShiftSearchCode::Portable}) {
            SCOPED_TRACE(name(code));
            const CompensatorTrials trials(m, code);
            for (const auto& [dx, dy] : {std::pair{std::array<int, 6>{0, 0, 0, 0}, std::array<int, 6>{0, 0, 0, 0}},
                                         std::pair{std::array<int, 6>{-3, 2, 1, -1}, std::array<int, 6>{3, 0, -2, 3}},
                                         std::pair{std::array<int, 6>{1, -3, 3, 2}, std::array<int, 6>{-1, -3, 0, 1}}}) {
                std::array<int, 6> x = dx, y = dy;
                // The reference frame is not moved by a trial, so its entry is cleared whatever
                // the list holds: with reference 2, dx {-3, 2, 1, -1} becomes {-3, 0, 1, -1}.
                x[static_cast<std::size_t>(r - 1)] = y[static_cast<std::size_t>(r - 1)] = 0;
                float excess[2401], anomaly[2401];
                trials.excesses(x, y, excess);
                // The anomaly sets the pair of frames 5 and 6 against the pair of frames 2 and 4,
                // so of the plain frames only these two shifts matter. The excess needs all four.
                // Both calls fill one slot for each of the 7^4 = 2401 compensator trials.
                trials.anomalies(x[1], y[1], x[3], y[3], anomaly);
                // The slot number is a base-7 number with the digits x5, y5, x6, y6, each raised
                // by 3. Slot 400 = 343 + 49 + 7 + 1 is therefore -2 on all four axes, and slot
                // 1200 is the unshifted trial.
                for (int q = 0; q < 2401; ++q) {
                    std::array<int, 6> tx = x, ty = y;
                    tx[4] = q / 343 - 3;
                    ty[4] = q / 49 % 7 - 3;
                    tx[5] = q / 7 % 7 - 3;
                    ty[5] = q % 7 - 3;
                    const SixFrameMeasures alone = m.six(tx, ty);
                    ASSERT_EQ(bits(excess[q]), bits(alone.excess)) << "trial " << q << ": " << excess[q] << " " << alone.excess;
                    ASSERT_EQ(bits(anomaly[q]), bits(alone.anomaly)) << "trial " << q << ": " << anomaly[q] << " " << alone.anomaly;
                }
            }
        }
    }
}

TEST(ShiftSearchLanes, SevenLanesEqualSevenTrials)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // Only the four-frame measures are compared here, so four planes are enough for the
        // six-frame cases too.
        const FrameIntensityPlanes planes = frameIntensityPlanes(c.o, intensityRuleOf(c.o.ObjectBrightnessRule), 4);
        std::array<TrialMeasurer::Range, 6> rx{}, ry{};
        for (int k = 1; k <= 4; ++k) rx[static_cast<std::size_t>(k - 1)] = ry[static_cast<std::size_t>(k - 1)] = {-3, 3};
        const TrialMeasurer m(planes, {c.left, c.top, c.left + c.size - 1, c.top + c.size - 1}, 4, rx, ry);
        // The seven lanes are the seven y shifts of one frame, 3 or 4, while its x and the other
        // frames stay fixed.
        for (int lane : {3, 4})
            for (bool lit : {false, true})
                for (ShiftSearchCode code : {ShiftSearchCode::Best, ShiftSearchCode::Avx2, ShiftSearchCode::Portable}) {
                    // Set anew for every code because the loop below overwrites dy. The reference
                    // frame is not cleared here, so it is measured at a shift as well; both ways
                    // of measuring get the same shifts.
                    std::array<int, 6> dx{2, -3, 1, 0}, dy{-1, 3, 0, -2};
                    FourFrameMeasures out[7];
                    m.fourLanes(dx, dy, lane, lit, out, code);
                    for (int i = 0; i < 7; ++i) {
                        // Lane i stands for y = i - 3. The y handed to fourLanes for this frame
                        // was 0 or -2, and the lanes must cover -3..3 whichever it was.
                        dy[static_cast<std::size_t>(lane - 1)] = i - 3;
                        const FourFrameMeasures alone = m.four(dx, dy, lit);
                        SCOPED_TRACE(std::string(name(code)) + ", lane frame " + std::to_string(lane) +
                                     (lit ? ", combs where lit" : "") + ", lane " + std::to_string(i));
                        EXPECT_EQ(out[i].sumA, alone.sumA);
                        EXPECT_EQ(out[i].comb1, alone.comb1);
                        EXPECT_EQ(out[i].comb2, alone.comb2);
                        EXPECT_EQ(bits(out[i].excess), bits(alone.excess));
                    }
                }
    }
}

}  // namespace
}  // namespace sv
