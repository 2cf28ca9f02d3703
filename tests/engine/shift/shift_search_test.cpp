/*
 * Checks the shift search on scenes whose frames are cut with known displacements, and its pixel
 * measures, border test and screen texts against numbers worked out by hand. The search tests
 * build an object, choose its reference frame, place a fragment in a fresh ShiftToolState and run
 * the search, then read the records back through recordedShift. The state carries everything
 * between these steps, so the fragment must be placed before the search and the grid texts made
 * after it. The progress callback doubles as a way to stop a search at a chosen point. The
 * measures are tested without a search, on planes one pixel wide.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/model/image_object.h"
#include "engine/compute/sample_model.h"
#include "engine/core/parallel.h"
#include "engine/shift/shift_search.h"
#include "tests/allocation_limit.h"
#include "tests/engine/shift/search_scenes.h"

namespace sv {
namespace {

TEST(ShiftSearch, MeasureAFindsTheDisplacementsOfCutFrames)
{
    // dx and dy are the displacements the scene is cut with, entry 0 for frame 1. Each row gives
    // its reference frame (0, 0), so the other entries are directly the shifts that the search has
    // to find.
    const struct Case {
        const char* name;
        Kind kind;
        int frames;
        int reference;
        std::int16_t rule;
        bool edge;
        std::array<int, 6> dx, dy;
    } cases[] = {
        {"grey palette, four, ref 1, inside, mean", Kind::Palette8, 4, 1, 4, false, {0, 2, -1, 3}, {0, -1, 3, -2}},
        {"palette, four, ref 3, edge, red", Kind::Palette8, 4, 3, 0, true, {1, -2, 0, 2}, {-3, 1, 0, 2}},
        {"colour, four, ref 1, edge, maximum", Kind::Colour24, 4, 1, 5, true, {0, -3, 2, 1}, {0, 2, -2, 3}},
        {"colour, four, ref 3, inside, weighted", Kind::Colour24, 4, 3, 6, false, {-1, 3, 0, -2}, {2, 0, 0, 1}},
        {"ST-6, four, ref 1, inside, any rule", Kind::Value16, 4, 1, 7, false, {0, 1, 1, -2}, {0, 3, -3, 0}},
        {"grey Targa, four, ref 3, edge, mean", Kind::GreyTga, 4, 3, 4, true, {2, 2, 0, -1}, {1, -2, 0, 0}},
        {"colour, six, ref 1, inside, mean", Kind::Colour24, 6, 1, 4, false, {0, 1, -1, 1, 1, -1}, {0, 1, 0, -1, 0, 2}},
        {"ST-6, six, ref 3, edge, red", Kind::Value16, 6, 3, 0, true, {-1, 1, 0, 0, 0, 1}, {1, 0, 0, -1, 1, 0}},
        {"palette, six, ref 3, inside, maximum", Kind::Palette8, 6, 3, 5, false, {1, 0, 0, 1, -2, 0}, {0, -1, 0, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageObject o = scene(c.kind, 40, 36, c.frames, c.dx, c.dy);
        o.ReferenceFrame = static_cast<std::int16_t>(c.reference);
        o.ObjectBrightnessRule = c.rule;
        ShiftToolState s;
        // The scene is 40 by 36. The edge fragment covers columns 1..14 and rows 23..36. The inner
        // one covers columns 13..26 and rows 11..24, so shifts of up to 3 pixels stay inside the
        // frame.
        if (c.edge)
            placeFragment(s, 1, 36 - 13, 14);  // touches the left and the bottom border
        else
            placeFragment(s, 13, 11, 14);
        // Measure A is settled by the first pass; the six-frame second pass is stopped at once.
        std::atomic<bool> stop{false};
        // Stopping at the fourth picture relies on measure A being recorded by then. A stop at the
        // first picture would come too early: the search then records no minimum, as the next test
        // shows.
        int shown = 0;
        SearchProgress pr;
        pr.cancel = &stop;
        pr.picture = [&](int) { if (++shown == 4) stop = true; };
        const ShiftSearchOutcome r = runShiftSearch(s, o, pr);
        // A search that was stopped still counts as having run; only cancelled tells the
        // difference.
        ASSERT_TRUE(r.ran);
        EXPECT_EQ(r.edge, c.edge);
        EXPECT_EQ(r.six, c.frames == 6);
        // Measure A uses the first four frames only, so the displacements of frames 5 and 6 are
        // not looked up even in the six-frame cases.
        for (int k = 1; k <= 4; ++k) {
            if (k == c.reference) continue;
            const auto sh = recordedShift(s, 'A', k);
            EXPECT_EQ(sh[0], c.dx[static_cast<std::size_t>(k - 1)]) << "frame " << k;
            EXPECT_EQ(sh[1], c.dy[static_cast<std::size_t>(k - 1)]) << "frame " << k;
        }
    }
}

// A stop is looked for between the trials of the first pass too, not only in the six-frame second
// pass: a four-frame search asked to stop as its first block ends measures no further block and
// records nothing; one asked before it starts measures nothing at all.
TEST(ShiftSearch, AStopEndsEverySearchWithinItsFirstBlock)
{
    for (const int frames : {4, 6}) {
        SCOPED_TRACE(std::to_string(frames) + " frames");
        ImageObject o = scene(Kind::Colour24, 40, 36, frames, {0, 1, -1, 2, 0, 1}, {0, -2, 1, 0, 1, 0});
        o.ReferenceFrame = 1;
        for (const bool before : {false, true}) {
            ShiftToolState s;
            placeFragment(s, 13, 11, 14);
            // Starting with true asks for the stop before the search begins. Otherwise the first
            // picture sets it, which happens as the first block ends.
            std::atomic<bool> stop{before};
            int shown = 0;
            SearchProgress p;
            p.cancel = &stop;
            p.picture = [&](int) {
                ++shown;
                stop = true;
            };
            const ShiftSearchOutcome r = runShiftSearch(s, o, p);
            EXPECT_TRUE(r.ran);
            EXPECT_TRUE(r.cancelled);
            EXPECT_EQ(shown, before ? 0 : 1) << "blocks measured after the stop";
            EXPECT_EQ(s.BestA, kNoDifferenceSum) << "no minimum of an unfinished search is recorded";
            // The largest int is the value that BestB holds before any search, so finding it here
            // means that nothing was written.
            EXPECT_EQ(s.BestB, 2147483647);
            EXPECT_EQ(r.passing, 0);
        }
    }
}

// The search reads the frames only where its fragment and the shifts it tries reach: a textured
// patch inside large black frames gives the records the patch alone gives, while the memory left
// would not hold the brightnesses of one whole frame.
TEST(ShiftSearch, ASearchReadsOnlyWhatItsFragmentNeeds)
{
    for (const int frames : {4, 6}) {
        SCOPED_TRACE(std::to_string(frames) + " frames");
        const std::array<int, 6> dx{0, 1, -1, 2, 0, 1}, dy{0, -2, 1, 0, 1, 0};
        ImageObject patch = scene(Kind::Colour24, 40, 36, frames, dx, dy);
        patch.ReferenceFrame = 1;
        const int W = 2400, H = 1800, X0 = 1300, Y0 = 900;
        // The copy takes over the reference frame and the other settings of the patch. The reset
        // below then replaces its pixels, while the patch keeps its own for the copying loop.
        ImageObject big = patch;
        big.ObjectWidth = W;
        big.ObjectHeight = H;
        big.frames.reset(W, H, FrameFormat::BM);
        big.frames.bitsPerPixel = 24;
        // Pixel (0, 0) of the patch lands on 0-based column 1300 and row 900. The row is widened
        // to size_t before it is multiplied, so the whole index is computed in that type.
        for (int k = 1; k <= frames; ++k)
            for (int y = 0; y < 36; ++y)
                for (int x = 0; x < 40; ++x)
                    for (int c = 0; c < 3; ++c)
                        big.frames.slot8(k)[(static_cast<std::size_t>(Y0 + y) * W + (X0 + x)) * 3 + c] =
                            patch.frames.slot8(k)[(static_cast<std::size_t>(y) * 40 + x) * 3 + c];
        ShiftToolState small, large;
        placeFragment(small, 13, 11, 14);
        // Both fragments cover the same texture: column 13 of the patch, counted from 1, is column
        // 1313 of the large frame. With shifts of up to 3 the search reads columns 10..29 and rows
        // 8..27 of the patch, so the black surroundings never enter a sum.
        placeFragment(large, X0 + 13, Y0 + 11, 14);
        const ShiftSearchOutcome a = runShiftSearch(small, patch);
        ShiftSearchOutcome b;
        {
            // One frame's brightnesses take W x H x 4 bytes.
            const testing::AllocationLimit limit(static_cast<std::size_t>(W) * H);
            b = runShiftSearch(large, big);
        }
        ASSERT_TRUE(a.ran && b.ran);
        // The comparison holds only if neither search takes its fragment as lying at the edge,
        // since the patch and the large frame have their borders at different distances.
        EXPECT_FALSE(a.edge || b.edge);
        EXPECT_EQ(a.passing, b.passing);
        EXPECT_EQ(small.BestA, large.BestA);
        EXPECT_EQ(small.BestB, large.BestB);
        EXPECT_EQ(small.BestC, large.BestC);
        for (const char m : {'A', 'B', 'C'})
            for (int k = 1; k <= frames; ++k) EXPECT_EQ(recordedShift(small, m, k), recordedShift(large, m, k)) << m << k;
        if (frames == 6) {
            EXPECT_EQ(small.BestD, large.BestD);
            // Frames 1 and 3 are left out for measure D, which compares the pair of frames 2 and 4
            // with the pair of frames 5 and 6.
            for (int k : {2, 4, 5, 6}) EXPECT_EQ(recordedShift(small, 'D', k), recordedShift(large, 'D', k)) << k;
        }
    }
}

TEST(ShiftSearch, OneThreadAndAllThreadsGiveTheSameRecordsAndTables)
{
    ImageObject o = scene(Kind::Palette8, 30, 30, 6, {1, 0, 0, 1, -2, 0}, {0, -1, 0, 1, 1, 1});
    o.ReferenceFrame = 3;
    o.ObjectBrightnessRule = 5;
    // The count goes back to 0, all threads, after each run, so that the one-thread setting does
    // not leak into the next run or into other tests.
    auto run = [&](unsigned threads) {
        setThreadCount(threads);
        ShiftToolState s;
        placeFragment(s, 10, 10, 5);
        const ShiftSearchOutcome r = runShiftSearch(s, o);
        setThreadCount(0);
        return std::pair{s, r};
    };
    const auto [one, r1] = run(1);
    const auto [all, rn] = run(0);
    EXPECT_GT(r1.passing, 0) << "the compensator frames must have been searched";
    EXPECT_EQ(r1.passing, rn.passing);
    EXPECT_EQ(one.BestA, all.BestA);
    EXPECT_EQ(one.BestB, all.BestB);
    EXPECT_EQ(one.BestC, all.BestC);
    EXPECT_EQ(one.BestD, all.BestD);
    for (char m : {'A', 'B', 'C', 'D'})
        for (int k = 1; k <= 6; ++k) EXPECT_EQ(recordedShift(one, m, k), recordedShift(all, m, k)) << m << k;
    EXPECT_EQ(one.MaxComb1, all.MaxComb1);
    EXPECT_EQ(one.MaxComb2, all.MaxComb2);
    // Samples the tables instead of walking all 117649 cells: three loops of seven give 343 cells
    // per table. The negated indices stay within -3..3 because that range is symmetric.
    for (int a = -3; a <= 3; ++a)
        for (int b = -3; b <= 3; ++b)
            for (int c = -3; c <= 3; ++c) {
                ASSERT_EQ(one.PreSumA(a, b, c, -c, 0, a), all.PreSumA(a, b, c, -c, 0, a));
                ASSERT_EQ(one.PreExcess(b, a, 1, c, -b, 2), all.PreExcess(b, a, 1, c, -b, 2));
                ASSERT_EQ(one.PreComb[1](c, 0, a, b, -a, 3), all.PreComb[1](c, 0, a, b, -a, 3));
            }
}

// Planes of a one-column fragment whose pixels hold the given four (or six) intensities.
FrameIntensityPlanes column(const std::vector<std::array<float, 6>>& pixels)
{
    // The list is turned from pixels into planes: plane k gets entry k of each pixel, top to
    // bottom. Entries not given in a test are zero, so the four-frame tests may leave out the last
    // two.
    FrameIntensityPlanes p;
    p.width = 1;
    p.height = static_cast<int>(pixels.size());
    p.frameCount = 6;
    p.hasReading = true;
    for (std::size_t k = 0; k < 6; ++k)
        for (const auto& px : pixels) p.planes[k].push_back(px[k]);
    return p;
}

// Measures the unshifted trial alone. The fragment counts from 1 and covers the whole column, one
// pixel per list entry.
FourFrameMeasures measureFour(const std::vector<std::array<float, 6>>& pixels, bool onlyWhereLit)
{
    const FrameIntensityPlanes p = column(pixels);
    FragmentBounds f{1, 1, 1, static_cast<int>(pixels.size())};
    const TrialMeasurer m(p, f, 4, {}, {});
    return m.four({}, {}, onlyWhereLit);
}

TEST(ShiftSearch, MeasureAIsRoundedHalfToEvenAfterEveryPixel)
{
    // Terms 0.5, 0.5: 0.5 -> 0, then 0.5 -> 0. Terms 1.5, 0.5: 1.5 -> 2, then 2.5 -> 2.
    EXPECT_EQ(measureFour({{0.5f, 0, 0, 0}, {0.5f, 0, 0, 0}}, false).sumA, 0);
    EXPECT_EQ(measureFour({{1.5f, 0, 0, 0}, {0.5f, 0, 0, 0}}, false).sumA, 2);
    // The running sum goes 2.5 -> 2, then 2 + 1 = 3. Rounding once at the end would give 3.5 -> 4,
    // and rounding halves upwards would give 3, then 4, so this row tells the three ways apart.
    EXPECT_EQ(measureFour({{2.5f, 0, 0, 0}, {1.0f, 0, 0, 0}}, false).sumA, 3);
}

TEST(ShiftSearch, CombsAndTheirDarkExceptions)
{
    // In these rows comb1 is 1 only where I0 and I90 both exceed I45 and I135, and comb2 only
    // where it is the other way round. The dark exception drops a comb whose lower pair is not
    // above 0 unless its upper pair adds up to more than 5: 2 + 3 is dropped, 2.5 + 3 counts.
    const struct {
        std::array<float, 6> px;  // I0, I45, I90, I135
        bool onlyWhereLit;
        int comb1, comb2;
    } cases[] = {
        {{2, 0, 3, -1}, false, 0, 0},    // first kind, dark: 45° and 135° not above 0, sum 5
        {{2.5f, 0, 3, -1}, false, 1, 0}, // sum 5.5
        {{2, 0, 3, 0.5f}, false, 1, 0},  // 135° above 0
        {{1, 5, 0, 6}, false, 0, 1},     // second kind
        {{0, 2, 0, 3}, false, 0, 0},     // second kind, dark
        {{4, 4, 4, 4}, false, 0, 0},     // equal intensities make no comb
        {{3, -4, 3, -4}, false, 1, 0},   // half sum not positive: a four-frame comb
        {{3, -4, 3, -4}, true, 0, 0},    // ... but not in the preliminary pass
    };
    // For {3, -4, 3, -4} the half sum is (3 - 4 + 3 - 4) / 2 = -1. The upper pair adds up to 6, so
    // the dark exception does not apply, and only onlyWhereLit decides whether the comb counts.
    for (const auto& c : cases) {
        const auto m = measureFour({c.px}, c.onlyWhereLit);
        EXPECT_EQ(m.comb1, c.comb1) << c.px[0] << " " << c.px[1] << " " << c.px[2] << " " << c.px[3];
        EXPECT_EQ(m.comb2, c.comb2) << c.px[0] << " " << c.px[1] << " " << c.px[2] << " " << c.px[3];
    }
}

TEST(ShiftSearch, DegreeExcessAndCompensatorAnomaly)
{
    // Degree exactly 1 adds nothing; S0 = 1 with S1 = 1.5 (degree 1.5) adds 0.5.
    EXPECT_EQ(measureFour({{1, 0.5f, 0, 0.5f}}, false).excess, 0.0f);
    EXPECT_FLOAT_EQ(measureFour({{1.25f, 0.5f, -0.25f, 0.5f}}, false).excess, 0.5f);

    // Measures a single pixel with all six intensities at zero shift, so each result is the
    // contribution of that pixel alone.
    auto six = [](std::array<float, 6> px) {
        const FrameIntensityPlanes p = column({px});
        const TrialMeasurer m(p, FragmentBounds{1, 1, 1, 1}, 6, {}, {});
        return m.six({}, {});
    };
    // Compensator pair 30 against the plain pair 20: anomaly 30 / 20 - 1.
    EXPECT_FLOAT_EQ(six({10, 10, 10, 10, 15, 15}).anomaly, 0.5f);
    EXPECT_EQ(six({10, 10, 10, 10, 10, 10}).anomaly, 0.0f) << "equal pairs add nothing";
    // The plain pair of frames 2 and 4 adds up to 0 here and would be the divisor, so the pixel
    // has to be skipped instead of giving an infinite anomaly.
    EXPECT_EQ(six({10, 0, 10, 0, 5, 5}).anomaly, 0.0f) << "no plain pair: no anomaly";
    EXPECT_EQ(six({10, 10, 10, 10, 0, 0}).excess, 0.0f) << "dark compensator: linear degree only";
    // Fully circular light over an unpolarized half sum: degree sqrt(0 + 1) = 1, no excess; with
    // a linear part it exceeds 1.
    EXPECT_EQ(six({10, 10, 10, 10, 20, 0}).excess, 0.0f);
    // The half sum is (14 + 10 + 6 + 10) / 2 = 20 and the linear part (14 - 6) / 20 = 0.4.
    // Together with the full circular part the degree is sqrt(0.16 + 1), about 1.08, so something
    // above 1 is left over.
    EXPECT_GT(six({14, 10, 6, 10, 20, 0}).excess, 0.0f);
}

TEST(ShiftSearch, UniformFramesAndTheZeroShiftRule)
{
    // Every trial measures the same: the four-frame records go to the zero shift, the six-frame
    // preliminary record to the first trial; no combs anywhere, so no six-frame combination passes.
    for (int frames : {4, 6}) {
        ImageObject o;
        o.ObjectWidth = 20;
        o.ObjectHeight = 20;
        o.ObjectFrameCount = static_cast<std::int16_t>(frames);
        o.ReferenceFrame = 2;
        o.frames.reset(20, 20, FrameFormat::BM);
        o.frames.bitsPerPixel = 24;
        // One value for all pixels makes every trial equal, so the records show nothing but the
        // rule for ties.
        for (int k = 1; k <= frames; ++k) o.frames.slot8(k).assign(20 * 20 * 3, 90);
        ShiftToolState s;
        // Checks that an old record is really replaced: with four frames measure C must come back
        // as (0, 0), which a search that kept this 9 would fail.
        s.BestCX1 = 9;  // a record of an earlier search
        placeFragment(s, 5, 5, 10);
        const ShiftSearchOutcome r = runShiftSearch(s, o);
        ASSERT_TRUE(r.ran);
        EXPECT_EQ(s.BestA, 0);
        if (frames == 4) {
            for (char m : {'A', 'B', 'C'})
                for (int k : {1, 3, 4}) EXPECT_EQ(recordedShift(s, m, k), (std::array<int, 2>{0, 0})) << m << k;
        } else {
            for (int k : {1, 3, 4}) EXPECT_EQ(recordedShift(s, 'A', k), (std::array<int, 2>{-3, -3})) << k;
            EXPECT_EQ(r.passing, 0);
            // No trial has combs, so the threshold is 0. A count has to lie strictly below it to
            // pass, and none can, which is why passing is 0 and BestB keeps its starting value.
            EXPECT_EQ(s.CombThreshold1, 0);
            EXPECT_EQ(s.BestB, 2147483647);
            // The recorded shift of frame 1 is (-3, -3), and the texts show x with its sign
            // turned, hence 3 and -3. As no combination passed, the boxes of the other measures
            // are emptied.
            const ShiftGridTexts g = fragmentSearchGrid(s, 2, r);
            EXPECT_EQ(g[4], "3");
            EXPECT_EQ(g[5], "-3");
            for (int box = 12; box <= 39; ++box) EXPECT_EQ(g[static_cast<std::size_t>(box)], "") << "Text" << box;
        }
    }
}

TEST(ShiftSearch, EmptyFragmentRecordsTheZeroShift)
{
    ImageObject o = scene(Kind::Colour24, 20, 20, 4, {}, {});
    ShiftToolState s;
    // The right side lies left of the left side, so the fragment has no columns. The search still
    // has to run: every sum is 0, all trials tie, and the tie goes to the zero shift.
    s.FragmentLeft = 10;
    s.FragmentRight = 9;
    s.FragmentTop = 3;
    s.FragmentBottom = 12;
    runShiftSearch(s, o);
    EXPECT_EQ(s.BestA, 0);
    EXPECT_EQ(s.BestC, 0.0f);
    for (int k = 2; k <= 4; ++k) EXPECT_EQ(recordedShift(s, 'B', k), (std::array<int, 2>{0, 0}));
}

TEST(ShiftSearch, BorderTestAndRounding)
{
    ImageObject o;
    o.ObjectWidth = 100;
    o.ObjectHeight = 80;
    // The border test widens the fragment by 3 pixels on each side: 4 - 3 = 1 and 97 + 3 = 100
    // just fit into the width of 100, while 98 + 3 = 101 does not. It uses the unrounded
    // coordinates: 3.5 - 3 = 0.5 lies outside, though 3.5 rounded to 4 would fit.
    const struct {
        float l, t, r, b;
        bool edge;
    } cases[] = {
        {1, 1, 32, 32, true},     // left - 3 < 1
        {4, 4, 97, 77, false},    // widened border touches the first and last pixels exactly
        {4, 4, 98, 77, true},
        {4, 3.5f, 50, 50, true},
        {40, 40, 71, 71, false},
    };
    for (const auto& c : cases) {
        ShiftToolState s;
        s.FragmentLeft = c.l;
        s.FragmentTop = c.t;
        s.FragmentRight = c.r;
        s.FragmentBottom = c.b;
        EXPECT_EQ(fragmentAtEdge(s, o), c.edge) << c.l << " " << c.t << " " << c.r << " " << c.b;
    }
    // Halves are rounded to the even neighbour, so 40.5 gives 40 and 41.5 gives 42. Rounding
    // upwards would make the first one 41.
    ShiftToolState s;
    s.FragmentLeft = 40.5f;
    s.FragmentRight = 41.5f;
    const FragmentBounds f = roundedFragment(s);
    EXPECT_EQ(f.left, 40);
    EXPECT_EQ(f.right, 42);
}

TEST(ShiftSearch, BusyCursorPictures)
{
    auto pictures = [](float step, int n) {
        BusyCursorSteps c(step);
        std::vector<int> shown;
        // advance returns 0 when the picture does not change, and such values are left out. Seven
        // loop values with step 1 show four pictures, nine values with step 7/9 show five, and
        // both end on picture 7.
        for (int v = -n; v <= n; ++v)
            if (int p = c.advance(v, n)) shown.push_back(p);
        return shown;
    };
    EXPECT_EQ(pictures(1.0f, 3), (std::vector<int>{1, 3, 5, 7}));
    EXPECT_EQ(pictures(static_cast<float>(7.0 / 9), 4), (std::vector<int>{1, 3, 4, 6, 7}));
}

TEST(ShiftSearch, GridTexts)
{
    ShiftToolState s;
    s.BestAX1 = 1, s.BestAY1 = 2, s.BestAX3 = -2, s.BestAY3 = -2, s.BestAX4 = 3, s.BestAY4 = 0;
    s.BestCX5 = -1, s.BestCY5 = 2;
    s.BestDX[2] = 1, s.BestDY[2] = 1, s.BestDX[4] = -3, s.BestDY[4] = 2;
    ShiftSearchOutcome r;
    r.ran = true;
    const ShiftGridTexts four = fragmentSearchGrid(s, 2, r);
    // Boxes come in pairs, x and then y. In the row of measure A frame k starts at box 4 + 2(k -
    // 1), so frame 3 has boxes 8 and 9. An empty text clears a box, while an entry without a value
    // leaves the box unwritten.
    EXPECT_EQ(four[4], "-1");
    EXPECT_EQ(four[5], "2");
    EXPECT_EQ(four[6], "");
    EXPECT_EQ(four[7], "");
    EXPECT_EQ(four[8], "2") << "x negated";
    EXPECT_EQ(four[9], "-2");
    EXPECT_EQ(four[14], "");
    EXPECT_EQ(four[26], "");
    EXPECT_FALSE(four[20].has_value()) << "compensator boxes are not written for four frames";
    EXPECT_FALSE(four[32].has_value());

    r.six = true;
    // Some combination must have passed, or the texts of the later measures would come out empty,
    // as they do for uniform frames.
    r.passing = 3;
    const ShiftGridTexts six = fragmentSearchGrid(s, 4, r);
    EXPECT_EQ(six[20], "1");
    EXPECT_EQ(six[21], "2");
    EXPECT_EQ(six[32], "-1");
    EXPECT_EQ(six[34], "") << "reference frame 4 empties its row-4 boxes";
    EXPECT_EQ(six[10], "");

    const ShiftGridTexts applied = appliedSearchGrid(s, 2, 6);
    EXPECT_EQ(applied[8], "-2") << "not negated";
    EXPECT_EQ(applied[32], "");
    EXPECT_EQ(applied[34], "-3");
    // A reference frame of 5 is outside 1..4, so not even the first box gets a text.
    EXPECT_FALSE(appliedSearchGrid(s, 5, 4)[4].has_value());
}

// The object is changed while this search runs, because the trials go through its applied shifts.
// Whatever way the search ends, the shifts set here must be back afterwards.
TEST(ShiftSearch, FullSearchOverAppliedShiftsPutsTheShiftsBack)
{
    ImageObject o = scene(Kind::Colour24, 12, 12, 4, {}, {});
    o.ReferenceFrame = 3;
    o.FrameShiftX[0] = 2;
    o.FrameShiftY[3] = -1;
    ShiftToolState s;
    // Range 1 gives the three values -1..1 on each axis. Three frames besides the reference, with
    // two axes each, make the 3^6 trials expected below.
    s.ShiftSearchRange = 1;
    std::vector<int> pictures;
    SearchProgress p;
    p.picture = [&](int n) { pictures.push_back(n); };
    const AppliedSearchOutcome r = fullShiftSearch(s, o, p);
    EXPECT_TRUE(r.ran);
    EXPECT_EQ(r.trials, 729);  // 3^6
    EXPECT_EQ(o.FrameShiftX[0], 2);
    EXPECT_EQ(o.FrameShiftY[3], -1);
    EXPECT_EQ(o.FrameShiftX[4], 0) << "an empty shift comes back as 0";
    EXPECT_EQ(s.FullSearchRunning, 0);
    EXPECT_FALSE(pictures.empty());

    std::atomic<bool> stop{true};
    // The stop is already set when the second search starts, so this checks that the shifts are
    // put back on the way out of a cancelled search too.
    p.cancel = &stop;
    const AppliedSearchOutcome c = fullShiftSearch(s, o, p);
    EXPECT_TRUE(c.cancelled);
    EXPECT_EQ(o.FrameShiftX[0], 2);
    EXPECT_EQ(o.FrameShiftX[1], 0);

    o.ReferenceFrame = 7;
    EXPECT_FALSE(fullShiftSearch(s, o).ran);
}

}  // namespace
}  // namespace sv
