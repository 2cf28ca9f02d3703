// A frame counts as saturated where its pixel stands at the top of the frame's range, whatever the
// scale the grey rule's weights give the levels: the clipping codes of plane 6, which the over-range
// marking of every map reads, and the maps that test the intensities themselves.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/compute/grey_conversion.h"
#include "engine/compute/object_fill.h"
#include "engine/maps/polarization_pixels.h"
#include "engine/maps/map_pixels.h"
#include "engine/model/image_object.h"

namespace sv {
namespace {

using Colour = std::array<std::uint8_t, 3>;
constexpr Colour kWhite{255, 255, 255};
constexpr Colour grey(std::uint8_t v) { return {v, v, v}; }

// One row of pixels over four 24-bit frames: pixels[x][k] is pixel x + 1 of frame k + 1. Those the
// fit-difference map is asked about have I(0°) + I(90°) ≠ I(45°) + I(135°), so that their colour is
// not black.
constexpr Colour kNearWhite{255, 255, 254};
const std::vector<std::array<Colour, 4>> kPixels = {
    {kWhite, kWhite, kWhite, kWhite},                                              // every frame at its top
    {kWhite, kWhite, kWhite, grey(200)},                                           // three of them
    {Colour{255, 0, 0}, Colour{255, 0, 0}, Colour{255, 0, 0}, Colour{255, 0, 0}},  // one channel only
    {grey(250), grey(240), grey(250), grey(250)},                                  // bright, below the top
    {grey(0), grey(100), grey(100), grey(100)},                                    // one black frame
    {kNearWhite, grey(250), kNearWhite, kNearWhite},                               // one step below white
};

ImageObject objectUnder(const GreyRule& rule)
{
    ImageObject o;
    o.ObjectWidth = static_cast<int>(kPixels.size());
    o.ObjectHeight = 1;
    o.ObjectFrameCount = 4;
    o.frames.reset(o.ObjectWidth, 1, FrameFormat::BM);
    o.frames.bitsPerPixel = 24;
    for (int k = 1; k <= 4; ++k)
        for (std::size_t x = 0; x < kPixels.size(); ++x)
            for (int c = 0; c < 3; ++c) o.frames.slot8(k)[x * 3 + c] = kPixels[x][k - 1][c];
    o.ObjectBrightnessRule = rule.rule;
    o.BrightnessWeightRed = rule.kR;
    o.BrightnessWeightGreen = rule.kG;
    o.BrightnessWeightBlue = rule.kB;
    float deficit = 0.0f;
    fillObjectTable(o, deficit);
    return o;
}

std::vector<int> clippingCodes(const ImageObject& o)
{
    std::vector<int> codes;
    for (int x = 1; x <= o.ObjectWidth; ++x) codes.push_back(static_cast<int>(o.table.at(x, 1, PlaneClipping)));
    return codes;
}

// Under the mean, as under every rule whose levels run to 255, a frame is saturated where its pixel is
// white. The weighted sum gives the same codes whatever its weights' scale (summing to 1, to 3, to a
// little less than 1, to 6·10^5): its levels run to what a white pixel gives. Weights of both signs
// reach their top where the channels of a positive weight are at 255 and the others at 0.
TEST(SaturationLevel, AFrameIsSaturatedAtTheTopOfItsLevelsWhateverTheWeights)
{
    const ImageObject mean = objectUnder(GreyRule{4});
    EXPECT_EQ(clippingCodes(mean), (std::vector<int>{40, 30, 0, 0, 1, 0}));
    EXPECT_EQ(mean.table.saturationLevel, 255.0f);
    const struct {
        const char* what;
        GreyRule rule;
        float level;
    } positive[] = {
        {"luminance", {6, 0.299f, 0.587f, 0.114f}, 255.0f},
        {"1, 1, 1", {6, 1.0f, 1.0f, 1.0f}, 765.0f},
        {"0.5 each", {6, 0.5f, 0.5f, 0.5f}, 382.5f},
        {"0.3333 each", {6, 0.3333f, 0.3333f, 0.3333f}, greyOfColour(255, 255, 255, GreyRule{6, 0.3333f, 0.3333f, 0.3333f})},
        {"0.333333 each", {6, 0.333333f, 0.333333f, 0.333333f},
         greyOfColour(255, 255, 255, GreyRule{6, 0.333333f, 0.333333f, 0.333333f})},
        {"far apart", {6, 2.0f, 0.5f, 600000.0f}, greyOfColour(255, 255, 255, GreyRule{6, 2.0f, 0.5f, 600000.0f})},
    };
    for (const auto& c : positive) {
        SCOPED_TRACE(c.what);
        const ImageObject o = objectUnder(c.rule);
        EXPECT_EQ(clippingCodes(o), clippingCodes(mean));
        EXPECT_EQ(o.table.saturationLevel, c.level);
        EXPECT_EQ(greyLevelFullScale(FrameReading::TrueColour, c.rule), c.level);
    }
    const ImageObject mixed = objectUnder(GreyRule{6, 1.0f, -1.0f, 0.0f});
    EXPECT_EQ(mixed.table.saturationLevel, 255.0f);
    EXPECT_EQ(clippingCodes(mixed), (std::vector<int>{4, 4, 40, 4, 4, 4})) << "red without green is the top";
    // Without a positive weight no level lies above 0, and none counts as saturated.
    EXPECT_EQ(greyLevelFullScale(FrameReading::TrueColour, GreyRule{6, -1.0f, -1.0f, 0.0f}), 255.0f);
    EXPECT_EQ(greyLevelFullScale(FrameReading::Palette, GreyRule{6, 1.0f, 1.0f, 1.0f}), 765.0f);
    EXPECT_EQ(greyLevelFullScale(FrameReading::Grey8, GreyRule{6, 1.0f, 1.0f, 1.0f}), 255.0f);
    EXPECT_EQ(greyLevelFullScale(FrameReading::Value16, GreyRule{6, 1.0f, 1.0f, 1.0f}), 65535.0f);
}

// The fit-difference map (42) tints the pixels of which a frame is saturated by the same level: white
// frames tint it under any weights, bright frames below white do not.
TEST(SaturationLevel, TheFitDifferenceMapTintsWhatTheTableCountsSaturated)
{
    for (const GreyRule& rule : {GreyRule{4}, GreyRule{6, 1.0f, 1.0f, 1.0f}, GreyRule{6, 0.3333f, 0.3333f, 0.3333f}}) {
        SCOPED_TRACE(rule.kR);
        const ImageObject o = objectUnder(rule);
        const MapPixelInputs in = mapPixelInputs(o, DisplayOptions{}, objectIntensityScale(o));
        const auto tinted = [&](int x) {
            const std::uint32_t c = fitDifferencePixel(in, static_cast<std::size_t>(x - 1));
            return ((c >> 16) & 0xff) != (c & 0xff);
        };
        EXPECT_TRUE(tinted(2));
        EXPECT_FALSE(tinted(4));
        EXPECT_FALSE(tinted(6));
    }
}

}  // namespace
}  // namespace sv
