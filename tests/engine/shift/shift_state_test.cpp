/*
 * Checks the state that the shift tool starts from and the small calculations behind its window.
 * The load tests fill some fields first and then call loadShiftTool, which shows what a load
 * resets and what it keeps. The tables it makes depend on the number of frames and on the
 * reference frame of the object. The geometry tests call plain functions with numbers worked out
 * by hand: strip order, the fragment under a click, captions, and whether a nudge calls for new
 * statistics.
 */
#include <gtest/gtest.h>

#include "engine/model/image_object.h"
#include "engine/shift/shift_geometry.h"
#include "engine/shift/shift_state.h"

namespace sv {
namespace {

// No pixels are filled in: the load tests depend only on the size, the frame count and the
// reference frame.
ImageObject objectOf(int w, int h, int frames, int reference)
{
    ImageObject o;
    o.ObjectWidth = w;
    o.ObjectHeight = h;
    o.ObjectFrameCount = static_cast<std::int16_t>(frames);
    o.ReferenceFrame = static_cast<std::int16_t>(reference);
    return o;
}

TEST(ShiftToolLoad, TablesStartAsNotComputedAndKeptValuesStay)
{
    ShiftToolState s;
    s.StatisticsFrame = 3;
    s.BestA = 17;
    s.ChosenStrip = 4;
    loadShiftTool(s, objectOf(64, 33, 4, 1));

    EXPECT_EQ(s.ShiftSearchRange, 4);
    // Range 4 gives nine values per axis, and the three movable frames have two axes each: 9^6 =
    // 531441 cells.
    EXPECT_EQ(s.CacheA.size(), 531441u);
    EXPECT_EQ(s.CacheA(-4, 4, 0, 0, 1, -1), -2147483646);
    EXPECT_EQ(s.CacheB(4, 4, 4, 4, 4, 4), -1);
    // Minima start above and maxima below what is measured, so the first measured value replaces
    // them.
    EXPECT_EQ(s.MinA[3](0, 0, -4, 4), kNoDifferenceSum);
    EXPECT_EQ(s.MaxA[0](0, 0, 0, 0), -2147483646);
    EXPECT_EQ(s.MaxB[2](1, 1, 1, 1), 0);
    EXPECT_EQ(s.MapC(-4, -4), -1.0f) << "not computed, never a measured zero";
    EXPECT_EQ(s.MapC(4, 4), -1.0f);
    EXPECT_FALSE(s.MapC.contains(5, 0));
    EXPECT_EQ(s.BestA, kNoDifferenceSum);
    EXPECT_EQ(s.BestB, 2147483647);
    EXPECT_EQ(s.BestC, 1e7f);
    EXPECT_EQ(s.ChosenStrip, 1);
    EXPECT_EQ(s.ChosenFrame, 1);
    EXPECT_FALSE(s.CacheD.exists()) << "four frames: no compensator tables";

    EXPECT_EQ(s.StatisticsFrame, 3);

    // The fragment is 32 pixels wide and centred: (64 - 32) / 2 = 16 pixels stay free on the left,
    // so it starts at 17. For the height of 33 half a pixel would be free, which is dropped, and
    // it starts at 1.
    EXPECT_EQ(s.FragmentLeft, 17.0f);
    EXPECT_EQ(s.FragmentRight, 48.0f);
    EXPECT_EQ(s.FragmentTop, 1.0f);
    EXPECT_EQ(s.FragmentBottom, 32.0f);
}

TEST(ShiftToolLoad, CompensatorTablesByReferenceFrameAndOnlyWrittenCellsTakeMemory)
{
    struct Case {
        int reference;
        int dims;
    };
    for (const Case c : {Case{1, 8}, Case{2, 6}, Case{3, 8}, Case{4, 6}}) {
        ShiftToolState s;
        s.BestD = 3.0f;
        loadShiftTool(s, objectOf(40, 40, 6, c.reference));
        // Measure D moves frames 2, 4, 5 and 6 on two axes each, which makes eight indices. When
        // frame 2 or 4 is the reference it stands still, and six are left. The minima are kept for
        // one frame's shift at a time and so have two indices fewer.
        EXPECT_EQ(s.CacheD.dims(), c.dims) << c.reference;
        for (int k : {2, 4, 5, 6}) EXPECT_EQ(s.MinD[static_cast<std::size_t>(k - 1)].dims(), c.dims - 2) << k;
        EXPECT_EQ(s.BestD, 1e7f);
        const int idx[8] = {-4, 4, 0, 1, 2, 3, -1, -2};
        EXPECT_EQ(s.CacheD.get(idx), -1.0f);
        EXPECT_EQ(s.MinD[4].get(idx), 1e7f);
        EXPECT_EQ(s.MaxD[4].get(idx), -1.0f);
        s.CacheD.set(idx, 0.5f);
        EXPECT_EQ(s.CacheD.get(idx), 0.5f);
        // Reading cells that were never set must not create them: after the reads above and one
        // write, exactly one cell is stored. A full table of eight indices would have 9^8 cells,
        // about 43 million.
        EXPECT_EQ(s.CacheD.written(), 1u);
        const int out[8] = {5, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_FALSE(s.CacheD.contains(out));
    }
}

TEST(ShiftToolLoad, FragmentAtTheCentre)
{
    struct Case {
        int size, first, last;
    };
    // Size 169 leaves 137 / 2 = 68 whole pixels on the left, so the span is 69..100. Size 20 still
    // gives 1..32: the span keeps its width of 32 even where the frame is smaller.
    for (const Case c : {Case{64, 17, 48}, Case{33, 1, 32}, Case{32, 1, 32}, Case{20, 1, 32}, Case{169, 69, 100}}) {
        const FragmentSpan f = centredFragment(c.size);
        EXPECT_EQ(f.first, c.first) << c.size;
        EXPECT_EQ(f.last, c.last) << c.size;
    }
}

TEST(ShiftToolGeometry, StripOrderFollowsTheReferenceFrame)
{
    // frames in strips 1..6 for reference frames 1..4
    const int table[4][6] = {{1, 2, 3, 4, 5, 6}, {2, 1, 3, 4, 5, 6}, {3, 1, 2, 4, 5, 6}, {4, 1, 2, 3, 5, 6}};
    // The reference frame takes strip 1 and the others follow in their own order. stripOfFrame
    // must undo frameOfStrip for each pair in the table.
    for (int r = 1; r <= 4; ++r)
        for (int k = 1; k <= 6; ++k) {
            EXPECT_EQ(frameOfStrip(k, r), table[r - 1][k - 1]) << "ref " << r << " strip " << k;
            EXPECT_EQ(stripOfFrame(table[r - 1][k - 1], r), k) << "ref " << r << " strip " << k;
        }
}

TEST(ShiftToolGeometry, ClickedFragment)
{
    struct Case {
        int point, size, first, last;
    };
    // point: 0-based strip point; the clicked pixel is point + 1
    for (const Case c : {Case{50, 100, 35, 66}, Case{40, 100, 25, 56}, Case{3, 100, 1, 32}, Case{95, 100, 69, 100},
                         Case{97, 100, 69, 100}, Case{30, 31, 15, 31}, Case{31, 32, 1, 32}, Case{2, 20, 1, 18}}) {
        // The span runs from pixel - 16 to pixel + 15: point 50 is pixel 51 and gives 35..66. In a
        // frame of at least 32 pixels a span that would stick out is moved inward, so pixel 96 of
        // 100 gives 69..100. In a smaller frame it is cut off instead: pixel 3 of 20 gives 1..18.
        const FragmentSpan f = clickedFragment(referencePixelOf(c.point, 0), c.size);
        EXPECT_EQ(f.first, c.first) << c.point << " of " << c.size;
        EXPECT_EQ(f.last, c.last) << c.point << " of " << c.size;
    }
    // A click on a strip whose frame is shifted picks the reference pixels shown under it.
    EXPECT_EQ(referencePixelOf(50, 3), 48);
    EXPECT_EQ(squareOrigin(35, 0), 34);
    EXPECT_EQ(squareOrigin(35, 3), 37) << "the square covers the same scene pixels of the shifted frame";
}

TEST(ShiftToolGeometry, NudgesAndCaptions)
{
    struct Case {
        int button;
        bool vertical;
        int step;
    };
    for (const Case c : {Case{1, true, 1}, Case{2, true, -1}, Case{3, false, -1}, Case{4, false, 1}}) {
        EXPECT_EQ(nudgeOf(c.button).vertical, c.vertical) << c.button;
        EXPECT_EQ(nudgeOf(c.button).step, c.step) << c.button;
    }
    // The caption shows x with its sign turned and y as it is. The zero shift checks that turning
    // the sign does not print -0.
    EXPECT_EQ(shiftCaption(0, 0), "Сдвиг кадра на (0; 0)");
    EXPECT_EQ(shiftCaption(-2, 1), "Сдвиг кадра на (2; 1)");
    EXPECT_EQ(shiftCaption(2, -1), "Сдвиг кадра на (-2; -1)");
    EXPECT_EQ(shiftCaption(0, 3), "Сдвиг кадра на (0; 3)");
}

TEST(ShiftToolGeometry, NudgeStatisticsOnlyWithinTheRange)
{
    // chosen counts frames from 1, while xs and ys start with frame 1 at entry 0. Entries not
    // listed are 0, so each row names only the shift that matters.
    struct Case {
        const char* name;
        int button, chosen;
        int xs[6], ys[6];
        int frames;
        bool recompute;
    };
    const Case cases[] = {
        {"chosen y 5 after up", 1, 2, {0}, {0, 5, 0, 0}, 4, false},
        {"back to 4 after down", 2, 2, {0}, {0, 4, 0, 0}, 4, true},
        {"another frame out of range stops up", 1, 3, {0}, {0, 5, 0, 0}, 4, false},
        {"but not down", 2, 3, {0}, {0, 5, 0, 0}, 4, true},
        {"nor right", 3, 3, {0}, {0, 5, 0, 0}, 4, true},
        {"nor left", 4, 3, {0}, {0, 5, 0, 0}, 4, true},
        {"x of the chosen frame counts", 4, 3, {0, 0, -5, 0}, {0}, 4, false},
        {"six frames: up checks frame 6", 1, 2, {0, 0, 0, 0, 0, 5}, {0}, 6, false},
        {"four frames: frame 6 is not the object's", 1, 2, {0, 0, 0, 0, 0, 5}, {0}, 4, true},
    };
    // The last argument is the range, so a shift of 5 is outside and 4 is still inside. In these
    // rows the chosen frame counts on both axes, while the shifts of the other frames stop only
    // button 1.
    for (const Case& c : cases)
        EXPECT_EQ(nudgeRecomputesStatistics(c.button, c.chosen, c.xs, c.ys, c.frames, 4), c.recompute) << c.name;
}

}  // namespace
}  // namespace sv
