#include <gtest/gtest.h>

#include <cmath>

#include "engine/maps/colours.h"
#include "map_fixture.h"

namespace sv {
namespace {

using testing::rgbText;

TEST(MapColours, ComponentRoundsHalfToEvenAndClamps)
{
    EXPECT_EQ(componentByte(127.5), 128);
    EXPECT_EQ(componentByte(126.5), 126);
    EXPECT_EQ(componentByte(0.5), 0);
    EXPECT_EQ(componentByte(254.5), 254);
    EXPECT_EQ(componentByte(-3.0), 0);
    EXPECT_EQ(componentByte(300.0), 255);
    EXPECT_EQ(componentByte(std::nan("")), 0);
}

TEST(MapColours, BrightnessStretchLimits)
{
    struct Case {
        int minB, maxB;
        float low, high, floor;
    };
    const Case cases[] = {
        {39, 1000, 0, 1000, 0},       {40, 1000, 40, 1000, 0},
        {100, 65496, 100, 65535, 0},  {100, 65495, 100, 65495, 0},
        {32769, 40000, 32769, 40000, 50}, {32768, 40000, 32768, 40000, 0},
    };
    for (const Case& c : cases) {
        const BrightnessStretch s = computeBrightnessStretch(c.minB, c.maxB);
        EXPECT_EQ(s.low, c.low) << c.minB;
        EXPECT_EQ(s.high, c.high) << c.maxB;
        EXPECT_EQ(s.floor, c.floor) << c.minB;
        EXPECT_FLOAT_EQ(s.gain, static_cast<float>((255.0 - c.floor) / (c.high - c.low)));
    }
    // Frames of one brightness: no division by zero, every intensity shows the floor grey.
    const BrightnessStretch flat = computeBrightnessStretch(1000, 1000);
    EXPECT_EQ(flat.gain, 0.0f);
    const IntensityScale flatScale{true, flat.gain, flat.offset};
    EXPECT_EQ(intensityGrey(1000.0f, flatScale), 0);
    const BrightnessStretch flatHigh = computeBrightnessStretch(40000, 40000);
    EXPECT_EQ(intensityGrey(40000.0f, {true, flatHigh.gain, flatHigh.offset}), 50);
}

TEST(MapColours, IntensityGreyRule)
{
    const IntensityScale eight{};
    EXPECT_EQ(intensityGrey(254.5f, eight), 255);
    EXPECT_EQ(intensityGrey(254.49f, eight), 254);
    EXPECT_EQ(intensityGrey(100.5f, eight), 101);  // Int(v + 0.5): halves round up here
    EXPECT_EQ(intensityGrey(-4.0f, eight), 0);
    EXPECT_EQ(intensityGrey(std::nanf(""), eight), 0);
    EXPECT_EQ(intensityGrey(1000.0f, eight), 255);

    // 16-bit: the low end of the stretch shows the floor grey, the high end white.
    const BrightnessStretch s = computeBrightnessStretch(40000, 50000);
    const IntensityScale sixteen{true, s.gain, s.offset};
    EXPECT_EQ(intensityGrey(40000.0f, sixteen), 50);
    EXPECT_EQ(intensityGrey(50000.0f, sixteen), 255);
    EXPECT_EQ(intensityGrey(60000.0f, sixteen), 255);  // beyond the range: clamped
    EXPECT_EQ(intensityGrey(30000.0f, sixteen), 0);
    const IntensityScale half{true, 0.5f, 0.0f};
    EXPECT_EQ(intensityGrey(255.0f, half), 128);  // 127.5 to the even neighbour
    EXPECT_EQ(intensityGrey(257.0f, half), 128);  // 128.5 likewise
}

TEST(MapColours, OverRangeColours)
{
    const std::uint32_t own = rgb(1, 2, 3);
    struct Case {
        int code, minFrames, frames;
        bool marked;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {3, 2, 4, true, rgb(75, 0, 0)},        {20, 2, 4, true, rgb(255, 215, 90)},
        {22, 2, 4, true, rgb(255, 100, 10)},   {1, 2, 4, false, own},
        {1, 1, 4, true, rgb(145, 0, 0)},       {1, 1, 6, true, rgb(215, 0, 0)},
        {6, 1, 6, true, rgb(40, 0, 0)},        {10, 2, 4, false, own},
        {11, 2, 4, false, own},                {21, 2, 4, true, rgb(255, 217, 92)},
        {51, 1, 6, true, rgb(255, 100, 10)},   {51, 2, 6, true, rgb(255, 255, 152)},
        {10, 1, 4, true, rgb(255, 195, 70)},   {40, 1, 4, true, rgb(255, 255, 130)},
        {0, 1, 4, false, own},                 {2, 1, 5, false, own},  // no black base for 5 frames
    };
    for (const Case& c : cases) {
        const OverRange o = overRangeColour(c.code, c.minFrames, c.frames, own);
        EXPECT_EQ(o.marked, c.marked) << c.code << " m=" << c.minFrames;
        EXPECT_EQ(rgbText(o.colour), rgbText(c.colour)) << c.code << " m=" << c.minFrames;
    }
    EXPECT_FALSE(overRangeColour(0, 0, 4, own).marked);  // a count of 0 is taken as 1
    EXPECT_EQ(clippingCodeOf(2.5f), 2);
    EXPECT_EQ(clippingCodeOf(3.5f), 4);
}

TEST(MapColours, CompositeColourFourFrames)
{
    const IntensityScale eight{};
    struct Case {
        double azimuth;
        float dolp, a0, range;
        bool showIntensity;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {0.0, 0.5f, 10, 1.0f, false, rgb(224, 112, 112)},
        {-0.2617993875, 0.5f, 10, 1.0f, false, rgb(224, 112, 168)},
        {0.7853981625, 1.3f, 10, 1.0f, false, rgb(128, 255, 0)},
        {0.0, 0.25f, 10, 0.5f, false, rgb(224, 112, 112)},
        {0.0, 0.6f, 10, 0.5f, false, rgb(224, 0, 0)},
        {0.0, 0.0f, 300, 1.0f, true, rgb(255, 255, 255)},  // a0 capped at 255
        {0.0, 0.5f, 100, 1.0f, true, rgb(100, 50, 50)},
        {1.570796325, 1.0f, 10, 1.0f, false, rgb(0, 224, 224)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rgbText(ЦветДляЭллипса(c.azimuth, c.dolp, c.a0, c.range, c.showIntensity, eight)),
                  rgbText(c.colour))
            << c.azimuth << " " << c.dolp;

    // A stretched 16-bit intensity beyond 255 is kept at 255 instead of overflowing.
    const IntensityScale sixteen{true, 1.0f, -200.0f};
    EXPECT_EQ(rgbText(ЦветДляЭллипса(0.0, 0.0f, 100.0f, 1.0f, true, sixteen)), rgbText(rgb(255, 255, 255)));
    const IntensityScale dark{true, 1.0f, 200.0f};
    EXPECT_EQ(rgbText(ЦветДляЭллипса(0.0, 0.0f, 100.0f, 1.0f, true, dark)), rgbText(rgb(0, 0, 0)));
    // A saturation range of 0 saturates instead of dividing by zero.
    EXPECT_EQ(rgbText(ЦветДляЭллипса(0.0, 0.2f, 10, 0.0f, false, eight)), rgbText(rgb(224, 0, 0)));
    EXPECT_EQ(rgbText(ЦветДляЭллипса(0.0, 0.0f, 10, 0.0f, false, eight)), rgbText(rgb(224, 224, 224)));
}

TEST(MapColours, CompositeColourSixFrames)
{
    const IntensityScale eight{};
    // Brightness from the signed ellipticity.
    EXPECT_EQ(rgbText(ЦветДляЭллипса2(0.0, 0.0f, -1.0, 50, 1.0f, true, eight)), rgbText(rgb(1, 1, 1)));
    EXPECT_EQ(rgbText(ЦветДляЭллипса2(0.0, 0.0f, 0.0, 50, 1.0f, true, eight)), rgbText(rgb(128, 128, 128)));
    EXPECT_EQ(rgbText(ЦветДляЭллипса2(0.0, 0.0f, 1.0, 50, 1.0f, true, eight)), rgbText(rgb(255, 255, 255)));
    // Intensity as brightness, clamped.
    EXPECT_EQ(rgbText(ЦветДляЭллипса2(0.0, 0.0f, 0.3, 300, 1.0f, false, eight)), rgbText(rgb(255, 255, 255)));
    // Saturation from the degree of polarization; degrees above 1 simply saturate.
    EXPECT_EQ(rgbText(ЦветДляЭллипса2(0.0, 0.5f, 1.0, 0, 1.0f, true, eight)), rgbText(rgb(255, 128, 128)));
    EXPECT_EQ(rgbText(ЦветДляЭллипса2(0.0, 1.7f, 1.0, 0, 1.0f, true, eight)), rgbText(rgb(255, 0, 0)));
    const IntensityScale sixteen{true, 0.5f, 10.0f};
    EXPECT_EQ(rgbText(ЦветДляЭллипса2(0.0, 0.0f, 0.0, 100, 1.0f, false, sixteen)), rgbText(rgb(40, 40, 40)));
}

TEST(MapColours, GradientDirectionColour)
{
    const IntensityScale eight{};
    struct Case {
        float m;
        double direction;
        std::uint32_t colour;
    };
    const double pi = 3.141592653589793;
    const Case cases[] = {
        {0.0f, 1.0, rgb(0, 0, 0)},
        {300.0f, 0.0, rgb(255, 0, 0)},
        {254.5f, 0.0, rgb(254, 0, 0)},  // full component rounds half to even
        {254.6f, 0.0, rgb(255, 0, 0)},
        {100.0f, -pi / 2, rgb(0, 100, 100)},
        {100.0f, pi / 2, rgb(0, 100, 100)},
        {100.0f, pi / 4, rgb(50, 100, 0)},
        {255.0f, 0.7853981625, rgb(128, 255, 0)},
        {100.0f, pi, rgb(100, 0, 0)},
        {100.0f, -3.0, rgb(100, 27, 0)},
        {100.0f, 1.570796325, rgb(0, 100, 100)},
        {100.0f, 2.0 * 0.523598775 + 0.25 * 0.523598775, rgb(0, 100, 25)},
        {100.0f, 4.5 * 0.523598775, rgb(50, 0, 100)},
        {100.0f, 5.25 * 0.523598775, rgb(100, 0, 75)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rgbText(ЦветДляПерепада(c.m, c.direction, eight)), rgbText(c.colour))
            << c.m << " " << c.direction;

    const IntensityScale sixteen{true, 0.5f, 123.0f};  // the offset plays no part here
    EXPECT_EQ(rgbText(ЦветДляПерепада(100.0f, 0.0, sixteen)), rgbText(rgb(50, 0, 0)));
    EXPECT_EQ(rgbText(ЦветДляПерепада(-10.0f, 0.0, sixteen)), rgbText(rgb(0, 0, 0)));
    EXPECT_EQ(rgbText(ЦветДляПерепада(4000.0f, 0.7853981625, sixteen)), rgbText(rgb(128, 255, 0)));
    // A direction that is not a number gives black, not a colour left from before.
    EXPECT_EQ(rgbText(ЦветДляПерепада(100.0f, std::nan(""), eight)), rgbText(rgb(0, 0, 0)));
}

TEST(MapColours, PreviewWheel)
{
    const std::uint32_t bg = rgb(1, 2, 3);
    const Raster w = renderPreviewWheel(81, 81, 1.0f, false, bg);
    ASSERT_EQ(w.width, 81);
    ASSERT_EQ(w.height, 81);
    // Box coordinates are 0-based: point (px, py) is raster pixel (px + 1, py + 1).
    auto at = [&](const Raster& r, int px, int py) { return rgbText(r.at(px + 1, py + 1)); };
    EXPECT_EQ(at(w, 40, 40), rgbText(rgb(0, 224, 224)));   // centre: full saturation, azimuth pi/2
    EXPECT_EQ(at(w, 80, 40), rgbText(rgb(224, 224, 224)));  // on the rim: degree 0
    EXPECT_EQ(at(w, 50, 40), rgbText(rgb(224, 56, 56)));    // degree 0.75, azimuth 0
    EXPECT_EQ(at(w, 40, 1), rgbText(rgb(218, 224, 224)));   // degree 0.025 straight up
    EXPECT_EQ(at(w, 30, 40), at(w, 50, 40));                // opposite points share a colour
    // Column 0, row 0 and the corners are never drawn.
    for (int i = 0; i < 81; ++i) {
        EXPECT_EQ(w.at(1, i + 1), bg);
        EXPECT_EQ(w.at(i + 1, 1), bg);
    }
    EXPECT_EQ(w.at(3, 3), bg);
    EXPECT_EQ(w.at(81, 81), bg);

    const Raster lit = renderPreviewWheel(81, 81, 1.0f, true, bg);
    EXPECT_EQ(at(lit, 40, 40), rgbText(rgb(0, 235, 235)));
    EXPECT_EQ(at(lit, 80, 40), rgbText(rgb(235, 235, 235)));

    // A smaller saturation range keeps full colour farther out.
    const Raster narrow = renderPreviewWheel(81, 81, 0.5f, false, bg);
    EXPECT_EQ(at(narrow, 50, 40), rgbText(rgb(224, 0, 0)));
    EXPECT_EQ(at(narrow, 59, 40), rgbText(rgb(224, 0, 0)));   // degree 0.525: still full
    EXPECT_EQ(at(narrow, 70, 40), rgbText(rgb(224, 112, 112)));  // degree 0.25: saturation 0.5
}

}  // namespace
}  // namespace sv
