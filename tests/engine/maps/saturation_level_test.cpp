// A frame counts as saturated where its pixel stands at the top of the frame's range, whatever the
// scale the grey rule's weights give the levels: the clipping codes of plane 6, which the over-range
// marking of every map reads, and the maps that test the intensities themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/compute/grey_conversion.h"
#include "engine/compute/object_fill.h"
#include "engine/compute/parameter_fill.h"
#include "engine/maps/polarization_pixels.h"
#include "engine/maps/map_pixels.h"
#include "engine/maps/scale_panel.h"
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

// The saturation rule over rules and weight sets, on frames whose every pixel is one colour: every
// channel at 255, one channel at 255 (red, green), none. Under the mean, the largest component and
// red a frame is saturated where its level reaches 255; under the weighted sum where every channel
// its weights read is at 255, whatever their signs and sizes (where the mean's grey reaches 255, and
// where red reaches it for the one channel red reads). The legend names the level every saturated
// pixel shows: 255 for the first three, that of a white pixel under the weights.
struct SaturationCase {
    const char* what;
    GreyRule rule;
    std::vector<int> codes;  // per colour of kColours: the clipping code of the pixel
    const char* legend;      // the over-range legend's level, one frame and the sum of two
    const char* legendOfTwo;
    // Whether that level bounds what the marking counts; where it does not (weights with a negative
    // one, under which pixels that are not saturated reach or pass it), the legends name the
    // channels' top instead of «превышать» a level.
    bool bounds = true;
};

const std::vector<Colour> kColours = {kWhite, Colour{255, 0, 0}, Colour{0, 255, 0}, grey(200)};

ImageObject uniformObject(const GreyRule& rule, bool palette)
{
    ImageObject o;
    o.ObjectWidth = static_cast<int>(kColours.size());
    o.ObjectHeight = 1;
    o.ObjectFrameCount = 4;
    o.frames.reset(o.ObjectWidth, 1, FrameFormat::BM);
    o.frames.bitsPerPixel = palette ? 8 : 24;
    for (int k = 1; k <= 4; ++k)
        for (std::size_t x = 0; x < kColours.size(); ++x) {
            if (palette) {
                // Index x + 7 stands for the colour, so that no index equals its colour's level.
                Palette& p = o.frames.palettes[static_cast<std::size_t>(k - 1)];
                p.red[x + 7] = kColours[x][0];
                p.green[x + 7] = kColours[x][1];
                p.blue[x + 7] = kColours[x][2];
                for (int c = 0; c < 3; ++c) o.frames.slot8(k)[x * 3 + c] = static_cast<std::uint8_t>(x + 7);
            } else {
                for (int c = 0; c < 3; ++c) o.frames.slot8(k)[x * 3 + c] = kColours[x][c];
            }
        }
    o.ObjectBrightnessRule = rule.rule;
    o.BrightnessWeightRed = rule.kR;
    o.BrightnessWeightGreen = rule.kG;
    o.BrightnessWeightBlue = rule.kB;
    float deficit = 0.0f;
    fillObjectTable(o, deficit);
    return o;
}

TEST(SaturationLevel, AFrameIsSaturatedWhereEveryChannelItsRuleReadsIsAtTheTop)
{
    const SaturationCase cases[] = {
        {"mean", {4}, {40, 0, 0, 0}, "255", "510"},
        {"maximum", {5}, {40, 40, 40, 0}, "255", "510"},
        {"red", {7}, {40, 40, 4, 0}, "255", "510"},
        {"luminance", {6, 0.299f, 0.587f, 0.114f}, {40, 0, 0, 0}, "255", "510"},
        {"the README's", {6, 0.2627f, 0.678f, 0.0593f}, {40, 0, 0, 0}, "255", "510"},
        {"1, 1, 1", {6, 1.0f, 1.0f, 1.0f}, {40, 0, 0, 0}, "765", "1530"},
        {"0.3 each", {6, 0.3f, 0.3f, 0.3f}, {40, 0, 0, 0}, "229.5", "459"},
        // Pure red gives 510, above white's 255, and is no saturated pixel; pure green gives -127.5.
        {"2, -0.5, -0.5", {6, 2.0f, -0.5f, -0.5f}, {40, 0, 4, 0}, "255", "510", false},
        // Green alone is read: a pixel of green at 255 is saturated whatever its red.
        {"green", {6, 0.0f, 1.0f, 0.0f}, {40, 4, 40, 0}, "255", "510"},
        // A white pixel gives 0 and is saturated all the same.
        {"1, -1, 0", {6, 1.0f, -1.0f, 0.0f}, {40, 0, 4, 4}, "0", "0", false},
        // A white pixel gives -255, black 0 and pure blue -765.
        {"1, 1, -3", {6, 1.0f, 1.0f, -3.0f}, {40, 0, 0, 4}, "-255", "-510", false},
        // No channel read: every level is 0, black, and none is saturated.
        {"0, 0, 0", {6, 0.0f, 0.0f, 0.0f}, {4, 4, 4, 4}, "255", "510"},
    };
    for (const SaturationCase& c : cases)
        for (const bool palette : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (palette ? ", palette" : ", 24-bit"));
            const ImageObject o = uniformObject(c.rule, palette);
            EXPECT_EQ(clippingCodes(o), c.codes);
            for (int x = 1; x <= o.ObjectWidth; ++x)
                for (int k = 1; k <= 4; ++k)
                    EXPECT_EQ(o.table.frameSaturated(o.table.index(x, 1), k), c.codes[x - 1] >= 10);
            ScaleInputs in = scaleInputsOf(o, DisplayOptions{}, 0, '.');
            EXPECT_EQ(overRangeCaptions("b ", "s ", 1, in).second, std::string("s ") + c.legend);
            EXPECT_EQ(overRangeCaptions("b ", "s ", 2, in).second, std::string("s ") + c.legendOfTwo);
            EXPECT_EQ(in.saturationLevelBounds, c.bounds);
            // The legends of the scales: «…может превышать» the level where it bounds the marking,
            // else the channels' top that the marking counts.
            const std::string intensity = intensityOverRangeLegend(in, 83).saturatedCaption;
            const std::string brightness = brightnessOverRangeLegend(in, 83).saturatedCaption;
            if (c.bounds) {
                EXPECT_EQ(intensity, std::string("На скольких кадрах может превышать ") + c.legendOfTwo);
                EXPECT_EQ(brightness, std::string("На скольких кадрах яркость может превышать ") + c.legend);
            } else {
                EXPECT_EQ(intensity, "На скольких кадрах может быть на пределе каналов (255)");
                EXPECT_EQ(brightness, "На скольких кадрах яркость может быть на пределе каналов (255)");
            }
        }
}

// The six-pixel row above under weights of every scale: the same codes as the mean, and the level a
// white pixel gives; frames read without a rule keep their own level.
TEST(SaturationLevel, WeightsOfEveryScaleMarkWhatTheMeanMarks)
{
    const ImageObject mean = objectUnder(GreyRule{4});
    EXPECT_EQ(clippingCodes(mean), (std::vector<int>{40, 30, 0, 0, 1, 0}));
    EXPECT_EQ(mean.table.saturationLevel, 255.0f);
    EXPECT_TRUE(mean.table.saturatedFrames.empty()) << "the level test keeps no bits";
    const GreyRule sets[] = {{6, 0.299f, 0.587f, 0.114f}, {6, 1.0f, 1.0f, 1.0f},    {6, 0.5f, 0.5f, 0.5f},
                             {6, 0.3333f, 0.3333f, 0.3333f}, {6, 2.0f, 0.5f, 600000.0f}};
    for (const GreyRule& rule : sets) {
        SCOPED_TRACE(rule.kR);
        const ImageObject o = objectUnder(rule);
        EXPECT_EQ(clippingCodes(o), clippingCodes(mean));
        EXPECT_EQ(o.table.saturationLevel, greyOfColour(255, 255, 255, rule));
        EXPECT_EQ(greyLevelFullScale(FrameReading::TrueColour, rule), greyOfColour(255, 255, 255, rule));
    }
    // Weights of both signs: the near-white pixel (255, 255, 254) has red and green at the top, all
    // that 1, -1, 0 reads; the grey frames beside it give 0, black.
    const ImageObject mixed = objectUnder(GreyRule{6, 1.0f, -1.0f, 0.0f});
    EXPECT_EQ(clippingCodes(mixed), (std::vector<int>{40, 31, 0, 4, 4, 31}));
    EXPECT_EQ(greyLevelFullScale(FrameReading::Palette, GreyRule{6, 1.0f, 1.0f, 1.0f}), 765.0f);
    EXPECT_EQ(greyLevelFullScale(FrameReading::Grey8, GreyRule{6, 1.0f, 1.0f, 1.0f}), 255.0f);
    EXPECT_EQ(greyLevelFullScale(FrameReading::Value16, GreyRule{6, 1.0f, 1.0f, 1.0f}), 65535.0f);
}

// The fit-difference map (42) tints the pixels of which a frame is saturated by the same level: white
// frames tint it under any weights, bright frames below white do not.
TEST(SaturationLevel, TheFitDifferenceMapTintsWhatTheTableCountsSaturated)
{
    for (const GreyRule& rule : {GreyRule{4}, GreyRule{6, 1.0f, 1.0f, 1.0f}, GreyRule{6, 0.3333f, 0.3333f, 0.3333f},
                                 GreyRule{6, 2.0f, -0.5f, -0.5f}}) {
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


// The fill tells the saturated frames by their channels in every method, at the places each frame's
// shift samples, and the vector kernels leave no saturated pixel with a level's code: every plane
// and the saturated bits are the same bits whichever way the pixels are computed.
TEST(SaturationLevel, EveryFillMethodTellsSaturationByChannelsAlike)
{
    const int W = 301, H = 9;
    ImageObject o;
    o.frames.reset(W, H, FrameFormat::BM);
    o.frames.bitsPerPixel = 24;
    std::mt19937 random(7);
    for (int k = 1; k <= 6; ++k)
        for (std::size_t i = 0; i < static_cast<std::size_t>(W) * H; ++i) {
            const unsigned r = random();
            // About one pixel in four white, the others bright colours with some channels at 255.
            for (int c = 0; c < 3; ++c)
                o.frames.slot8(k)[i * 3 + c] = (r & 3u) == 0 ? 255 : static_cast<std::uint8_t>((r >> (8 * c)) & 1u ? 255 : 200 + (r >> (4 + 8 * c)) % 55);
        }
    const GreyRule rule{6, 2.0f, -0.5f, -0.5f};
    for (const int frames : {4, 6}) {
        SCOPED_TRACE(frames);
        const FrameGreySource grey(o.frames, frames, rule);
        FillInput in;
        in.width = W;
        in.height = H;
        in.frameCount = frames;
        in.source = &grey;
        in.shiftX = {0, 2, -1, 0, 1, -3};
        in.shiftY = {0, -1, 0, 1, 0, 2};
        in.addition = frames == 4 ? 0.0f : 3.5f;
        in.fullScale = greyLevelFullScale(grey.reading(), rule);
        in.saturationByChannels = saturationByChannels(grey.reading(), rule);
        ASSERT_TRUE(in.saturationByChannels);
        std::vector<PixelParameters> tables;
        for (const FillMethod m : {FillMethod::PixelByPixel, FillMethod::Avx2, FillMethod::Fastest}) {
            in.method = m;
            tables.emplace_back();
            fillParameterTable(in, tables.back());
        }
        const PixelParameters& reference = tables.front();
        int saturatedSeen = 0;
        for (int y = 1; y <= H; ++y)
            for (int x = 1; x <= W; ++x) {
                const std::size_t i = reference.index(x, y);
                int code = 0;
                for (int k = 1; k <= frames; ++k) {
                    const int sx = std::clamp(x + in.shiftX[k - 1], 1, W), sy = std::clamp(y + in.shiftY[k - 1], 1, H);
                    const std::uint8_t* px = o.frames.slot8(k).data() + reference.index(sx, sy) * 3;
                    const bool saturated = px[0] == 255 && px[1] == 255 && px[2] == 255;
                    EXPECT_EQ(reference.frameSaturated(i, k), saturated) << x << "," << y << " frame " << k;
                    const float level = greyOfColour(px[0], px[1], px[2], rule);
                    code += saturated ? 10 : level <= 0.0f ? 1 : 0;
                    saturatedSeen += saturated;
                }
                EXPECT_EQ(reference.at(x, y, PlaneClipping), static_cast<float>(code)) << x << "," << y;
            }
        EXPECT_GT(saturatedSeen, W * H / 2);
        for (std::size_t t = 1; t < tables.size(); ++t) {
            EXPECT_EQ(tables[t].saturatedFrames, reference.saturatedFrames);
            for (int k = 1; k <= kPlaneCount; ++k)
                EXPECT_EQ(std::memcmp(tables[t].plane(k), reference.plane(k), sizeof(float) * W * H), 0) << "plane " << k;
        }
    }
}

}  // namespace
}  // namespace sv
