/*
 * Checks how one pixel of a polarization frame becomes a single intensity. A rule code is turned
 * into an IntensityRule, and that rule, the frame format and the object's weights or display gain
 * decide the value. Objects are built by hand with a few known pixels, read one pixel at a time
 * through FrameIntensity, and compared with numbers worked out in advance. The last test then
 * holds the whole-frame planes to those same pixel reads. Slots and pixel coordinates count from 1
 * throughout, while the palettes array counts from 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/model/image_object.h"
#include "engine/core/parallel.h"
#include "engine/shift/frame_intensity.h"

namespace sv {
namespace {

// A 2 x 1 object of `slots` frames of one format; pixel (1, 1) of every slot holds `rgb`.
ImageObject colourObject(FrameFormat f, int bits, int tgaType, std::array<int, 3> rgb, int slots = 4)
{
    ImageObject o;
    o.frames.reset(2, 1, f);
    o.frames.bitsPerPixel = bits;
    o.frames.tgaImageType = tgaType;
    for (int k = 1; k <= slots; ++k) {
        auto& px = o.frames.slot8(k);
        // What the three numbers mean depends on the format: colour channels for 24-bit frames,
        // while for palette frames rgb[0] is the palette index and for grey Targa frames it is the
        // level itself.
        for (int c = 0; c < 3; ++c) px[c] = static_cast<std::uint8_t>(rgb[c]);
    }
    return o;
}

TEST(FrameIntensity, RuleCodes)
{
    // Mean is the fallback as well as a choice: the negative code and 8, just past the highest
    // named code, both land on it.
    const struct { std::int16_t code; IntensityRule rule; } cases[] = {
        {0, IntensityRule::Red},   {7, IntensityRule::Red},  {5, IntensityRule::Maximum},
        {6, IntensityRule::Weighted}, {4, IntensityRule::Mean}, {1, IntensityRule::Mean},
        {3, IntensityRule::Mean},  {-1, IntensityRule::Mean}, {8, IntensityRule::Mean},
    };
    for (const auto& c : cases) EXPECT_EQ(intensityRuleOf(c.code), c.rule) << c.code;
}

TEST(FrameIntensity, ColourPixelsUnderEachRule)
{
    // The division is done in double and rounded once to single. The comparison below is exact, so
    // a mean that rounds differently on the way, such as a sum multiplied by a single-precision
    // third, could miss it by the last bit.
    const float fiveThirds = static_cast<float>(5.0 / 3.0);
    const struct {
        std::array<int, 3> rgb;
        IntensityRule rule;
        std::array<float, 3> weights;
        float expected;
    } cases[] = {
        {{7, 7, 3}, IntensityRule::Maximum, {}, 7.0f},
        {{3, 9, 9}, IntensityRule::Maximum, {}, 9.0f},
        {{0, 0, 0}, IntensityRule::Maximum, {}, 0.0f},
        {{5, 2, 5}, IntensityRule::Maximum, {}, 5.0f},
        {{10, 200, 200}, IntensityRule::Maximum, {}, 200.0f},
        {{1, 2, 2}, IntensityRule::Mean, {}, fiveThirds},
        {{255, 255, 255}, IntensityRule::Mean, {}, 255.0f},
        {{255, 255, 255}, IntensityRule::Weighted, {0.299f, 0.587f, 0.114f}, 255.0f},
        {{255, 255, 255}, IntensityRule::Weighted, {0.5f, 0.5f, 0.5f}, 382.5f},  // not clamped
        {{40, 90, 200}, IntensityRule::Red, {}, 40.0f},
    };
    for (const auto& c : cases) {
        ImageObject o = colourObject(FrameFormat::BM, 24, 0, c.rgb);
        // Cases with empty weights set all three to 0, so their expected values also show that
        // Maximum, Mean and Red take no notice of the weights.
        o.BrightnessWeightRed = c.weights[0];
        o.BrightnessWeightGreen = c.weights[1];
        o.BrightnessWeightBlue = c.weights[2];
        const auto v = FrameIntensity(o, c.rule, 3, 1, 1);
        // The assertion leaves the test when there is no value, which keeps the dereference below
        // from reading an empty optional.
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(*v, c.expected) << c.rgb[0] << "," << c.rgb[1] << "," << c.rgb[2];
    }
}

TEST(FrameIntensity, PaletteFramesReadTheirOwnSlotsPalette)
{
    ImageObject o = colourObject(FrameFormat::BA, 8, 0, {17, 0, 0}, 6);
    // Slot k reads palettes[k - 1], so entry 1 here belongs to slot 2 and entry 4 below to slot 5.
    o.frames.palettes[1].red[17] = 10;  // slot 2
    o.frames.palettes[1].green[17] = 200;
    o.frames.palettes[1].blue[17] = 30;
    o.frames.palettes[4].red[17] = 99;  // slot 5: same index, another colour
    o.BrightnessWeightRed = 1.0f;
    EXPECT_EQ(FrameIntensity(o, IntensityRule::Red, 2, 1, 1), 10.0f);
    EXPECT_EQ(FrameIntensity(o, IntensityRule::Maximum, 2, 1, 1), 200.0f);
    // The rule works on the looked-up colour, not on the index: (10 + 200 + 30) / 3 = 80.
    EXPECT_EQ(FrameIntensity(o, IntensityRule::Mean, 2, 1, 1), 80.0f);
    // Only the red weight was set, so the result of 10 relies on a new object's green and blue
    // weights being 0.
    EXPECT_EQ(FrameIntensity(o, IntensityRule::Weighted, 2, 1, 1), 10.0f);
    EXPECT_EQ(FrameIntensity(o, IntensityRule::Red, 5, 1, 1), 99.0f);
}

TEST(FrameIntensity, FormatsDecideTheReading)
{
    // Targa: 9 palette, 2 and 10 channels, 3 and 11 the level of channel 0 under every rule.
    for (int type : {2, 10}) {
        ImageObject o = colourObject(FrameFormat::TG, 24, type, {30, 60, 90});
        EXPECT_EQ(FrameIntensity(o, IntensityRule::Mean, 1, 1, 1), 60.0f) << type;
    }
    for (int type : {3, 11}) {
        ImageObject o = colourObject(FrameFormat::TG, 8, type, {120, 0, 0});
        // The weights are left unset, yet Weighted must still give 120, and Mean must not give
        // (120 + 0 + 0) / 3 = 40: the rule is bypassed for these types.
        for (auto rule : {IntensityRule::Red, IntensityRule::Maximum, IntensityRule::Weighted, IntensityRule::Mean})
            EXPECT_EQ(FrameIntensity(o, rule, 4, 1, 1), 120.0f) << type;
    }
    {
        ImageObject o = colourObject(FrameFormat::TG, 8, 9, {5, 0, 0});
        o.frames.palettes[0].red[5] = 1;
        o.frames.palettes[0].green[5] = 2;
        o.frames.palettes[0].blue[5] = 6;
        EXPECT_EQ(FrameIntensity(o, IntensityRule::Mean, 1, 1, 1), 3.0f);
    }
    // Bitmaps of another depth and unknown formats give no value; so does an empty slot.
    for (int bits : {16, 32}) {
        ImageObject o = colourObject(FrameFormat::BM, bits, 0, {1, 2, 3});
        EXPECT_FALSE(FrameIntensity(o, IntensityRule::Red, 1, 1, 1).has_value());
        // The planes report the same refusal through hasReading, so a caller has to check it
        // before using at().
        EXPECT_FALSE(frameIntensityPlanes(o, IntensityRule::Red, 4).hasReading);
    }
    EXPECT_FALSE(FrameIntensity(colourObject(FrameFormat::None, 24, 0, {1, 2, 3}), IntensityRule::Red, 1, 1, 1));
    // colourObject fills four slots by default, so slot 5 is the empty one.
    EXPECT_FALSE(FrameIntensity(colourObject(FrameFormat::BM, 24, 0, {1, 2, 3}), IntensityRule::Red, 5, 1, 1));
}

TEST(FrameIntensity, SixteenBitFramesUseTheDisplayMappingUnderEveryRule)
{
    // Low 1000 -> floor 0, high 3000 -> 255: gain 255 / 2000, offset gain x 1000.
    ImageObject o;
    o.frames.reset(3, 1, FrameFormat::ST);
    o.frames.bitsPerPixel = 16;
    auto& px = o.frames.slot16(1);
    px = {1000, 3000, 5000};
    o.ObjectBrightnessGain = static_cast<float>(255.0 / 2000.0);
    // The offset is derived from the already rounded gain, so the two cancel at 1000. A value
    // reads as level x gain - offset: 3000 x 0.1275 - 127.5 = 255, and 5000 gives 510.
    o.ObjectBrightnessOffset = o.ObjectBrightnessGain * 1000.0f;
    for (auto rule : {IntensityRule::Red, IntensityRule::Maximum, IntensityRule::Weighted, IntensityRule::Mean}) {
        EXPECT_NEAR(*FrameIntensity(o, rule, 1, 1, 1), 0.0f, 1e-4);
        EXPECT_NEAR(*FrameIntensity(o, rule, 1, 2, 1), 255.0f, 1e-3);
        EXPECT_GT(*FrameIntensity(o, rule, 1, 3, 1), 255.0f) << "not clamped";
    }
    // With gain 1 and offset 0 the raw level comes through unchanged, which allows an exact
    // comparison.
    o.ObjectBrightnessGain = 1.0f;
    o.ObjectBrightnessOffset = 0.0f;
    EXPECT_EQ(FrameIntensity(o, IntensityRule::Mean, 1, 3, 1), 5000.0f);
}

TEST(FrameIntensity, PlanesEqualThePixelReadsOnAnyThreadCount)
{
    ImageObject o;
    const int W = 37, H = 23;
    o.frames.reset(W, H, FrameFormat::BM);
    o.frames.bitsPerPixel = 24;
    for (int k = 1; k <= 6; ++k) {
        auto& px = o.frames.slot8(k);
        // Neighbouring bytes differ by 7 and neighbouring slots by 31, modulo 251, so a plane that
        // mixed up pixels, channels or frames would not match. Byte 0 of slot 1 holds 31, and byte
        // 0 of slot 2 holds 62.
        for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>((i * 7 + k * 31) % 251);
    }
    o.BrightnessWeightRed = 0.299f;
    o.BrightnessWeightGreen = 0.587f;
    o.BrightnessWeightBlue = 0.114f;
    for (unsigned threads : {1u, 0u}) {
        // The count has to be set before the planes are built, since it is their computation that
        // is being compared between the two settings.
        setThreadCount(threads);
        const auto p = frameIntensityPlanes(o, IntensityRule::Weighted, 6);
        ASSERT_TRUE(p.hasReading);
        for (int k = 1; k <= 6; ++k)
            for (int y = 1; y <= H; ++y)
                for (int x = 1; x <= W; ++x)
                    ASSERT_EQ(p.at(k, x, y), *FrameIntensity(o, IntensityRule::Weighted, k, x, y));
    }
    // The thread count is a setting outside this object and outlives the test, so it is left at 0
    // for whatever runs next.
    setThreadCount(0);
}

}  // namespace
}  // namespace sv
