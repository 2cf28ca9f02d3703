// The intensity tables of the polarized and unpolarized parts take the frames' mean as the frames
// hold it: a brightness addition lies in every frame once, so it lies once in their mean. An object
// with an addition writes the tables of an object whose frames hold that addition in every pixel.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/compute/object_fill.h"
#include "engine/export/value_table.h"
#include "engine/model/image_object.h"

namespace {

using namespace sv;

constexpr int kW = 4, kH = 3;

// Grey frames of 4 × 3 pixels, well below saturation and above black even with `raise` added.
// Each pixel's frames are {I0, I45, I90, I135, Ik45, Ik135}. The first row keeps I0 + I90 = I45 +
// I135 = Ik45 + Ik135, where light added equally to every frame adds nothing polarized; the other
// rows have their pairs apart.
ImageObject framesObject(int frameCount, int raise, float addition)
{
    using Pixel = std::array<int, 6>;
    static const std::array<Pixel, kW * kH> pixels = {{
        {100, 100, 100, 100, 100, 100}, {120, 110, 80, 90, 130, 70},  {60, 90, 140, 110, 150, 50},
        {30, 10, 20, 40, 20, 30},       {130, 100, 50, 40, 90, 60},    {70, 120, 75, 20, 40, 110},
        {150, 60, 40, 90, 100, 110},    {20, 22, 24, 26, 30, 10},      {100, 140, 100, 60, 40, 160},
        {90, 60, 30, 60, 70, 50},       {160, 150, 140, 150, 155, 145}, {15, 15, 15, 15, 25, 5},
    }};
    ImageObject o;
    o.ObjectWidth = kW;
    o.ObjectHeight = kH;
    o.ObjectFrameCount = static_cast<std::int16_t>(frameCount);
    o.ObjectZoom = 1;
    o.frames.reset(kW, kH, FrameFormat::TG);
    o.frames.bitsPerPixel = 8;
    o.frames.tgaImageType = 3;
    for (int k = 1; k <= frameCount; ++k) {
        for (int i = 0; i < kW * kH; ++i) {
            std::uint8_t* p = o.frames.slot8(k).data() + static_cast<std::size_t>(i) * 3;
            const int v = pixels[static_cast<std::size_t>(i)][static_cast<std::size_t>(k - 1)] + raise;
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(v);
        }
        o.CurrentFrameLoaded[static_cast<std::size_t>(k - 1)] = true;
    }
    o.ObjectBrightnessRule = 4;
    o.ObjectBrightnessAddition = addition;
    float deficit = 0.0f;
    fillObjectTable(o, deficit);
    return o;
}

std::string cell(const ImageObject& o, int mode, int x, int y)
{
    ValueTableOptions opt;
    opt.separator = '.';
    return valueTableCell(o, mode, x, y, opt);
}

double number(const std::string& s) { return std::stod(s); }

struct Tables {
    int frames;
    std::vector<int> modes;
};
const Tables kTables[] = {
    {4, {54, 58, 62}},
    {6, {52, 53, 54, 55, 58, 61, 62, 63, 64}},
};

TEST(IntensityTables, AnAdditionReadsAsTheSameLightWrittenIntoTheFrames)
{
    constexpr int A = 40;
    for (const Tables& t : kTables) {
        const ImageObject added = framesObject(t.frames, 0, A);
        const ImageObject written = framesObject(t.frames, A, 0);
        ASSERT_EQ(added.table.width, kW);
        ASSERT_EQ(written.table.width, kW);
        for (int mode : t.modes)
            for (int y = 1; y <= kH; ++y)
                for (int x = 1; x <= kW; ++x)
                    EXPECT_EQ(cell(added, mode, x, y), cell(written, mode, x, y))
                        << t.frames << " frames, mode " << mode << " at (" << x << ";" << y << ")";
    }
}

// Where the pairs' sums agree, the addition leaves the polarized intensities as they are and adds
// itself whole to the unpolarized ones.
TEST(IntensityTables, AnAdditionAddsOnlyUnpolarizedLight)
{
    const ImageObject plain = framesObject(6, 0, 0.0f);
    for (float addition : {40.0f, 2.5e5f}) {
        SCOPED_TRACE(addition);
        const ImageObject added = framesObject(6, 0, addition);
        // Two cells rounded to hundredths, and the single precision the cells are held in.
        const double within = 0.011 + 3e-7 * addition;
        for (int x = 1; x <= kW; ++x) {
            SCOPED_TRACE(x);
            for (int polarized : {52, 54, 55, 62, 63, 64})
                EXPECT_NEAR(number(cell(added, polarized, x, 1)), number(cell(plain, polarized, x, 1)), 0.011) << polarized;
            for (int unpolarized : {53, 58, 61})
                EXPECT_NEAR(number(cell(added, unpolarized, x, 1)), number(cell(plain, unpolarized, x, 1)) + addition, within)
                    << unpolarized;
        }
    }
}

}  // namespace
