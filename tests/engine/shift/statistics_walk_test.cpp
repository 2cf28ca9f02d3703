/*
 * Tests the pixel walk that yields the balance error, comb counts, degree excess and compensator
 * sum of a whole image. Objects are turned into brightness planes by buildStatisticsPlanes, and
 * measureWholeImage then walks the interior pixels with a shift for each frame. Single-pixel
 * objects check the formulas by hand, and other tests cover rounding, clamping, images without an
 * interior and the brightness rules. A plain sequential walk written out here serves as the
 * reference that the parallel one must equal exactly at several thread counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/model/image_object.h"
#include "engine/core/parallel.h"
#include "engine/shift/frame_intensity.h"
#include "engine/shift/statistics_walk.h"

namespace sv {
namespace {

// A 16-bit object whose frames read raw * gain - offset; `value(k, x, y)` gives the raw values.
template <typename F>
ImageObject object16(int w, int h, int frames, float gain, float offset, F value)
{
    ImageObject o;
    o.ObjectWidth = w;
    o.ObjectHeight = h;
    o.ObjectFrameCount = static_cast<std::int16_t>(frames);
    o.ObjectBrightnessGain = gain;
    o.ObjectBrightnessOffset = offset;
    o.frames.reset(w, h, FrameFormat::ST);
    o.frames.bitsPerPixel = 16;
    for (int k = 1; k <= frames; ++k) {
        auto& px = o.frames.slot16(k);
        px.assign(static_cast<std::size_t>(w) * h, 0);
        // Coordinates passed to `value` start at 1, as the walk counts them, while the pixel
        // buffer starts at 0.
        for (int y = 1; y <= h; ++y)
            for (int x = 1; x <= w; ++x) px[static_cast<std::size_t>(y - 1) * w + (x - 1)] = value(k, x, y);
    }
    return o;
}

// A 3 x 3 object (one interior pixel) whose frames are flat at the given brightness; halves and
// values down to -10 through gain 0.5 and offset 10.
ImageObject flat(std::array<float, 6> level, int frames = 4)
{
    // Inverts the reading rule: the raw value is (level + 10) x 2, so 2.5 is stored as 25 and
    // reads back as 25 x 0.5 - 10 = 2.5. A level below -10 would give a negative raw value, which
    // an unsigned pixel cannot hold.
    return object16(3, 3, frames, 0.5f, 10.0f, [&](int k, int, int) {
        return static_cast<std::uint16_t>(std::lround((level[static_cast<std::size_t>(k - 1)] + 10.0f) * 2.0f));
    });
}

// Builds the planes anew for each call, and they live until the measurement returns. Shifts left
// out are zero.
WholeImageMeasures walk(const ImageObject& o, std::array<int, 6> dx = {}, std::array<int, 6> dy = {})
{
    return measureWholeImage(*buildStatisticsPlanes(o), dx, dy);
}

TEST(StatisticsWalk, OnePixelOfFourFrames)
{
    const struct {
        std::array<float, 6> i;  // 0°, 45°, 90°, 135°
        std::int64_t a;
        int comb1, comb2;
        float excess;
    } cases[] = {
        {{100, 60, 100, 40}, 100, 1, 0, 0.0f},   // S0 150, degree 0.13
        {{2.5f, 0, 2.5f, 0}, 5, 0, 0, 0.0f},      // a near-dark comb: I0 + I90 = 5
        {{3, 0, 2.5f, 0}, 6, 1, 0, 0.0f},         // 5.5 is bright enough (A 5.5 rounds to 6)
        {{1.5f, -1, 1.5f, 0}, 4, 0, 0, 0.0f},     // 45° below zero, I0 + I90 = 3
        {{0, 2.5f, 0, 2.5f}, 5, 0, 0, 0.0f},      // near-dark of the second kind
        {{0, 3, 0, 2.5f}, 6, 0, 1, 0.0f},
        {{-8, 3, -8, 3}, 22, 0, 1, 0.0f},         // S0 below 0: no degree, still a comb
        {{100, 50, 0, 50}, 0, 0, 0, 0.0f},        // degree exactly 1 adds nothing
        {{10, 3, 0, 3}, 4, 0, 0, 0.25f},          // degree 1.25 adds 0.25
        {{100, 100, 60, 40}, 20, 0, 0, 0.0f},     // a value of one pair equals one of the other
        {{0, 0, 0, 0}, 0, 0, 0, 0.0f},
    };
    for (const auto& c : cases) {
        // In the row (100, 100, 60, 40) the comb comparisons are strict, so 0° equal to 45° rules
        // the comb out, although the balance error is still |160 - 140| = 20.
        const WholeImageMeasures m = walk(flat(c.i));
        EXPECT_EQ(m.SumA, c.a) << c.i[0] << " " << c.i[1] << " " << c.i[2] << " " << c.i[3];
        EXPECT_EQ(m.CombCount1, c.comb1) << c.i[0] << " " << c.i[1];
        EXPECT_EQ(m.CombCount2, c.comb2) << c.i[0] << " " << c.i[1];
        EXPECT_FLOAT_EQ(m.ExcessSum, c.excess) << c.i[0] << " " << c.i[1];
        // With four frames the full excess and the compensator sum must stay zero; the six-frame
        // test checks the reverse for ExcessSum.
        EXPECT_EQ(m.ExcessFullSum, 0.0f);
        EXPECT_EQ(m.SumD, 0.0f);
    }
}

TEST(StatisticsWalk, OnePixelOfSixFrames)
{
    const struct {
        std::array<float, 6> i;  // 0°, 45°, 90°, 135°, compensator 45°, 135°
        float d, excess;
    } cases[] = {
        {{40, 40, 40, 40, 50, 50}, 0.25f, 0.0f},  // compensator 100 over the plain pair's 80
        {{40, 40, 40, 40, 40, 40}, 0.0f, 0.0f},   // equal sums add nothing
        {{40, 40, 40, 40, 0, 0}, 0.0f, 0.0f},     // no compensator light: linear degree only
        {{10, 3, 0, 3, 0, 0}, 0.0f, 0.25f},       // ... which is 1.25 here
        {{10, 3, 0, 3, 5, 5}, 1.0f / 6.0f * 10.0f - 1.0f, 0.25f},  // degree sqrt(1.25² + 0)
        {{10, 3, 0, 3, 6, 2}, 8.0f / 6.0f - 1.0f, std::sqrt(1.5625f + 0.25f) - 1.0f},
        {{0, -5, 0, 5, 1, 1}, 0.0f, 0.0f},        // plain pair sums to 0: no transmission
    };
    for (const auto& c : cases) {
        // For compensator values 6 and 2 the circular part is (6 - 2) / 8 = 0.5, so the degree is
        // the root of 1.25² + 0.5², and the transmission term is 8 / 6 - 1.
        const WholeImageMeasures m = walk(flat(c.i, 6));
        EXPECT_FLOAT_EQ(m.SumD, c.d) << c.i[4] << " " << c.i[5];
        EXPECT_FLOAT_EQ(m.ExcessFullSum, c.excess) << c.i[4] << " " << c.i[5];
        EXPECT_EQ(m.ExcessSum, 0.0f);
    }
}

TEST(StatisticsWalk, HalvesRoundToTheEvenTotal)
{
    const struct {
        std::int64_t total;
        double term;
        std::int64_t sum;
    } cases[] = {{0, 0.5, 0}, {1, 0.5, 2}, {2, 0.5, 2}, {3, 1.5, 4}, {4, 1.5, 6}, {0, 0.75, 1},
                 {7, 2.25, 9}, {5000000000LL, 0.5, 5000000000LL}, {5000000001LL, 0.5, 5000000002LL}};
    // The total is rounded after the term is added, not the term alone: 1 + 0.5 goes to 2 but 2 +
    // 0.5 stays at 2. The sum thus depends on the order of the pixels. The totals of five billion
    // need more than 32 bits.
    for (const auto& c : cases) EXPECT_EQ(addRoundedHalfEven(c.total, c.term), c.sum) << c.total << " + " << c.term;
}

TEST(StatisticsWalk, ShiftsAreClampedToTheImageOnEachAxis)
{
    // 45° frame: column c holds c, column 100 holds 1000, the others are dark. Shifted by +3 the
    // base columns 97..99 read column 100.
    const ImageObject o = object16(100, 3, 4, 1.0f, 0.0f, [](int k, int x, int) {
        // The other three frames are dark, so the balance error at a pixel is just the 45° value
        // read there, and SumA adds up the columns that were reached.
        return static_cast<std::uint16_t>(k == 2 ? (x == 100 ? 1000 : x) : 0);
    });
    // Base columns 2 to 96 read columns 5 to 99, and base columns 97, 98 and 99 all read column
    // 100, which gives three times 1000.
    std::int64_t expected = 3 * 1000;
    for (int c = 5; c <= 99; ++c) expected += c;
    EXPECT_EQ(walk(o, {0, 3, 0, 0, 0, 0}).SumA, expected);
    // Rows: a shift of -5 on a 3-row image reads row 1 for the one base row; columns unaffected.
    EXPECT_EQ(walk(o, {0, 0, 0, 0, 0, 0}, {0, -5, 0, 0, 0, 0}).SumA, walk(o).SumA);
    // Far to the left every base column reads column 1.
    EXPECT_EQ(walk(o, {0, -200, 0, 0, 0, 0}).SumA, 98);
}

TEST(StatisticsWalk, ImagesWithoutInteriorPixelsAddNothing)
{
    // Non-zero starting sums show that the walk adds to what it is given: with no interior pixel
    // they must come back unchanged, not reset to zero.
    WholeImageMeasures start;
    start.SumA = 7;
    start.CombCount1 = 2;
    start.ExcessSum = 1.5f;
    for (auto [w, h] : {std::pair{2, 40}, std::pair{40, 2}, std::pair{1, 1}}) {
        const ImageObject o = object16(w, h, 4, 1.0f, 0.0f, [](int k, int x, int y) {
            return static_cast<std::uint16_t>(k * 50 + x + y);
        });
        EXPECT_EQ(measureWholeImage(*buildStatisticsPlanes(o), {}, {}, start), start) << w << "x" << h;
    }
}

TEST(StatisticsWalk, ColourFramesUnderTheBrightnessRules)
{
    // 24-bit bitmap frames, 0° and 90° of (10, 200, 30), 45° and 135° black: A is twice the
    // brightness of (10, 200, 30) under the rule.
    const struct {
        // Half of `a` is the brightness of one lit pixel: 400 means 200, the largest of the three
        // bytes, and 160 means 80, their mean (240 / 3).
        std::int16_t rule;
        std::int64_t a;
    } cases[] = {{7, 20}, {0, 20}, {5, 400}, {3, 160}, {8, 160}, {4, 160}};
    for (const auto& c : cases) {
        ImageObject o;
        o.ObjectWidth = o.ObjectHeight = 3;
        o.ObjectFrameCount = 4;
        o.ObjectBrightnessRule = c.rule;
        o.frames.reset(3, 3, FrameFormat::BM);
        o.frames.bitsPerPixel = 24;
        for (int k = 1; k <= 4; ++k) {
            auto& px = o.frames.slot8(k);
            // Nine pixels of three bytes each, with the rows packed without padding.
            px.assign(27, 0);
            if (k == 1 || k == 3)
                for (std::size_t i = 0; i < 9; ++i) {
                    px[3 * i] = 10;
                    px[3 * i + 1] = 200;
                    px[3 * i + 2] = 30;
                }
        }
        EXPECT_EQ(walk(o).SumA, c.a) << c.rule;
    }
}

// The walk as the measures are defined, pixel by pixel in walk order with the frames read one at
// a time: what the parallel walk must equal to the last bit.
WholeImageMeasures plainWalk(const ImageObject& o, std::array<int, 6> dx, std::array<int, 6> dy)
{
    WholeImageMeasures r;
    const int W = o.ObjectWidth, H = o.ObjectHeight;
    const bool six = o.ObjectFrameCount == 6;
    const IntensityRule rule = intensityRuleOf(o.ObjectBrightnessRule);
    float I[6] = {};
    // Can stay outside the loop because it is used only when the compensator sum is non-zero, and
    // in that case it has just been set for the same pixel.
    float s3 = 0.0f;
    // Columns outside, rows inside: both the rounding of SumA and the float sums depend on this
    // order, so swapping the loops would change the expected result.
    for (int x = 2; x <= W - 1; ++x) {
        for (int y = 2; y <= H - 1; ++y) {
            for (int k = 1; k <= (six ? 6 : 4); ++k) {
                // Each axis is clamped on its own, so a shift past one edge repeats the border
                // column or row and leaves the other coordinate alone.
                const int sx = std::max(1, std::min(W, x + dx[static_cast<std::size_t>(k - 1)]));
                const int sy = std::max(1, std::min(H, y + dy[static_cast<std::size_t>(k - 1)]));
                // A pixel without a reading counts as dark. With four frames, I[4] and I[5] keep
                // their initial zeros.
                I[k - 1] = FrameIntensity(o, rule, k, sx, sy).value_or(0.0f);
            }
            const float i0 = I[0], i45 = I[1], i90 = I[2], i135 = I[3], ik45 = I[4], ik135 = I[5];
            const double total = std::fabs(static_cast<double>(i90) + i0 - i45 - i135) + static_cast<double>(r.SumA);
            r.SumA = static_cast<std::int64_t>(std::nearbyint(total));  // default mode: halves to even
            // Sums are formed in double and narrowed to float at fixed points. The comparison is
            // exact, so moving or dropping a cast can change the last bit and fail the test.
            const float s0 = static_cast<float>((static_cast<double>(i90) + i0 + i45 + i135) / 2);
            const float compensator = static_cast<float>(static_cast<double>(ik135) + ik45);
            if (six && compensator != 0) {
                s3 = static_cast<float>((static_cast<double>(ik45) - ik135) / compensator);
                // Adds only where the compensator pair is brighter than the plain pair. The second
                // condition keeps out a plain sum of zero, such as -5 and 5, which would otherwise
                // be divided by.
                if (static_cast<float>(static_cast<double>(i135) + i45) < compensator && -i135 != i45)
                    r.SumD = static_cast<float>(compensator / (static_cast<double>(i135) + i45) - 1 + r.SumD);
            }
            if (s0 > 0) {
                const float s1 = static_cast<float>(static_cast<double>(i0) - i90);
                const float s2 = static_cast<float>(static_cast<double>(i45) - i135);
                const double sq = static_cast<double>(s2) * s2 + static_cast<double>(s1) * s1;
                if (!six) {
                    const float p = static_cast<float>(std::sqrt(sq) / s0);
                    if (p > 1) r.ExcessSum = static_cast<float>(p + static_cast<double>(r.ExcessSum) - 1);
                } else {
                    const float p = compensator != 0
                                        ? static_cast<float>(std::sqrt(sq / s0 / s0 + static_cast<double>(s3) * s3))
                                        : static_cast<float>(std::sqrt(sq) / s0);
                    if (p > 1) r.ExcessFullSum = static_cast<float>(p - 1.0 + r.ExcessFullSum);
                }
            }
            if (i0 > i45 && i90 > i45 && i90 > i135 && i0 > i135) {
                // Both 0° and 90° lie above both 45° and 135°. The comb is dropped when the lower
                // pair is at or below zero and the upper pair adds up to 5 or less, since that is
                // almost dark.
                if (!(i45 <= 0 && i135 <= 0 && static_cast<float>(static_cast<double>(i90) + i0) <= 5)) ++r.CombCount1;
            } else if (i0 < i45 && i0 < i135 && i90 < i45 && i90 < i135) {
                if (!(i0 <= 0 && i90 <= 0 && static_cast<float>(static_cast<double>(i135) + i45) <= 5)) ++r.CombCount2;
            }
        }
    }
    return r;
}

TEST(StatisticsWalk, EqualsThePlainWalkOnGeneratedObjects)
{
    // A fixed seed makes the objects the same on each run, so a mismatch can be reproduced. The
    // generator is shared, so reordering the objects changes their pixels.
    std::mt19937 gen(11);
    // Quarter steps of brightness give many exact halves in A; dark patches give near-dark combs.
    auto generated16 = [&](int w, int h, int frames, float gain, float offset) {
        std::uniform_int_distribution<int> noise(0, 40);
        return object16(w, h, frames, gain, offset, [&](int k, int x, int y) {
            // Patches of 7 x 5 pixels step through three raw levels 300 apart. On the darkest
            // level the offset takes brightness below zero: raw 20 at gain 0.25 and offset 30
            // reads -25.
            const int base = ((x / 7 + y / 5) % 3) * 300 + 20 * k;
            return static_cast<std::uint16_t>(base + noise(gen));
        });
    };
    auto generatedColour = [&](int w, int h, int frames, std::int16_t rule) {
        ImageObject o;
        o.ObjectWidth = w;
        o.ObjectHeight = h;
        o.ObjectFrameCount = static_cast<std::int16_t>(frames);
        o.ObjectBrightnessRule = rule;
        o.BrightnessWeightRed = 0.299f;
        o.BrightnessWeightGreen = 0.587f;
        o.BrightnessWeightBlue = 0.114f;
        o.frames.reset(w, h, FrameFormat::BM);
        o.frames.bitsPerPixel = 24;
        std::uniform_int_distribution<int> byte(0, 255);
        for (int k = 1; k <= frames; ++k) {
            auto& px = o.frames.slot8(k);
            px.resize(static_cast<std::size_t>(w) * h * 3);
            // Dividing by 2, 3 or 1 in turn makes the frames unequally bright, which brings out
            // combs and degrees above 1 that evenly spread noise would show less often.
            for (auto& v : px) v = static_cast<std::uint8_t>(byte(gen) / (1 + (k % 3)));
        }
        return o;
    };
    const struct {
        const char* name;
        ImageObject o;
    } objects[] = {
        {"4 frames 16-bit", generated16(97, 61, 4, 0.25f, 30.0f)},
        {"6 frames 16-bit", generated16(83, 70, 6, 0.5f, 100.0f)},
        {"4 frames mean", generatedColour(120, 45, 4, 4)},
        {"6 frames weighted", generatedColour(64, 90, 6, 6)},
        {"6 frames maximum", generatedColour(31, 200, 6, 5)},
    };
    // No shift, small mixed shifts, and shifts so large that on the smaller objects whole frames
    // are read from their border.
    const std::array<int, 6> shifts[][2] = {
        {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {{0, 2, -3, 1, 4, -4}, {1, -2, 0, 3, -1, 2}},
        {{0, 90, 0, -90, 0, 0}, {0, 0, 80, 0, -80, 3}},
    };
    for (const auto& obj : objects) {
        // Shifts are given to the measurement, not to the planes, so one set of planes serves all
        // shifts and thread counts of an object.
        const auto planes = buildStatisticsPlanes(obj.o);
        for (const auto& sh : shifts) {
            const WholeImageMeasures expected = plainWalk(obj.o, sh[0], sh[1]);
            for (unsigned threads : {1u, 3u, 8u}) {
                setThreadCount(threads);
                EXPECT_EQ(measureWholeImage(*planes, sh[0], sh[1]), expected)
                    << obj.name << ", " << threads << " threads, dx2 " << sh[0][1];
            }
            // The thread count is a global setting; without this the last value, 8, would carry
            // over to whatever runs next.
            setThreadCount(0);
        }
    }
}

TEST(StatisticsWalk, PlanesFollowTheObjectsBrightnessSettings)
{
    ImageObject o = object16(10, 10, 4, 1.0f, 0.0f, [](int k, int x, int y) { return static_cast<std::uint16_t>(k + x + y); });
    const auto planes = buildStatisticsPlanes(o);
    EXPECT_TRUE(planes->matches(o));
    // Frame, x and y all count from 1: the value stored there is 3 + 4 + 5 = 12, read with gain 1
    // and offset 0.
    EXPECT_EQ(planes->at(3, 4, 5), 12.0f);
    o.ObjectBrightnessGain = 2.0f;
    EXPECT_FALSE(planes->matches(o)) << "a new gain reads other brightness";
    // The gain is put back first, so that the mismatch below is due to the rule alone.
    o.ObjectBrightnessGain = 1.0f;
    o.ObjectBrightnessRule = 5;
    EXPECT_FALSE(planes->matches(o));
    // No pixels are ever stored in this object, so its planes have no reading, and the walk must
    // return plain zeros although the size of 5 x 5 has interior pixels.
    ImageObject unread;
    unread.ObjectWidth = unread.ObjectHeight = 5;
    unread.frames.reset(5, 5, FrameFormat::BM);
    unread.frames.bitsPerPixel = 16;
    const auto none = buildStatisticsPlanes(unread);
    EXPECT_FALSE(none->hasReading);
    EXPECT_EQ(measureWholeImage(*none, {}, {}), WholeImageMeasures{});
}

}  // namespace
}  // namespace sv
