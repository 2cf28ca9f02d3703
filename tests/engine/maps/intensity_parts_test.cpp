/*
 * Checks how a mean intensity and a polarization degree become map values, grey levels, overlay
 * colours and legend captions. The first tests call the value, level and colour functions directly
 * with literal numbers. The later ones fill an object's planes, draw a whole map with
 * renderMainMap and read back its pixels, its labels or the scale panel it drives. The expected
 * numbers are worked out by hand, so a changed rounding, clamp or order of steps shows up as a
 * difference of a level or more.
 */
#include <gtest/gtest.h>

#include "engine/maps/intensity_parts.h"
#include "engine/maps/map_render.h"
#include "engine/maps/scale_panel.h"
#include "map_fixture.h"

namespace sv {
namespace {

using testing::makeObject;
using testing::rgbText;
using testing::setAll;

// Modes 52 and 54 expect a0 * d with the degree held to at most 1, so d = 1.3 still gives 100, and
// 52 gives 0 for d = -0.03. Modes 53, 58 and 61 expect the remainder, 100 * (1 - 0.25) = 75, which
// stops at 0 once d passes 1. Mode 55 alone lets the value exceed the mean: 100 * 1.3 = 130.
TEST(IntensityParts, ValueOfEachModeAtTheDegreeLimits)
{
    struct Case {
        int mode;
        float a0, d, v;
    };
    const Case cases[] = {
        {52, 100, 1.0f, 100}, {52, 100, 1.3f, 100}, {52, 100, 0.5f, 50}, {54, 100, 1.3f, 100},
        {53, 100, 1.3f, 0},   {58, 100, 1.3f, 0},   {58, 100, 0.25f, 75}, {55, 100, 1.3f, 130},
        {61, 100, 0.25f, 75}, {53, 100, 1.03f, 0},  {52, 100, -0.03f, 0}, {61, 100, 1.03f, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(intensityPartValue(c.mode, c.a0, c.d), c.v, 1e-4) << c.mode << " d=" << c.d;
}

TEST(IntensityParts, EightBitLevelsRoundHalvesUpAndStopAt255)
{
    const IntensityScale eight{};
    EXPECT_EQ(intensityPartLevel(254.49f, eight), 254);
    EXPECT_EQ(intensityPartLevel(254.5f, eight), 255);
    EXPECT_EQ(intensityPartLevel(300.0f, eight), 255);
    // Half-to-even rounding would give 2 here, so this case pins halves going up.
    EXPECT_EQ(intensityPartLevel(2.5f, eight), 3);
    EXPECT_EQ(intensityPartLevel(-3.0f, eight), 0);
    // A 16-bit stretch that leaves the byte range is clamped.
    const IntensityScale wide{true, 2.0f, 100.0f};
    // The stretch is factor * value - offset: 2 * 10 - 100 = -80 stops at 0, and 2 * 1000 - 100 =
    // 1900 below stops at 255.
    EXPECT_EQ(intensityPartLevel(10.0f, wide), 0);
    EXPECT_EQ(intensityPartLevel(1000.0f, wide), 255);
}

TEST(IntensityParts, OverRangeMarkingReplacesTheGrey)
{
    struct Case {
        int frames;
        float code;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {4, 2, rgb(110, 0, 0)},     {4, 1, rgb(50, 50, 50)},    {4, 20, rgb(255, 215, 90)},
        {4, 40, rgb(255, 255, 130)}, {4, 22, rgb(255, 100, 10)}, {4, 21, rgb(255, 217, 92)},
        {6, 6, rgb(40, 0, 0)},      {6, 60, rgb(255, 255, 170)},
    };
    // The unmarked grey is 100 * 0.5 = 50. With the minimum at 2, code 1 keeps that grey while
    // code 2 replaces it. Code 21 gives neither the colour of 20 nor that of 22, but one two
    // levels off 20 in green and blue.
    for (const Case& c : cases) {
        ImageObject o = makeObject(1, 1, c.frames);
        setAll(o, PlaneMeanIntensity, 100.0f);
        setAll(o, PlaneDop, 0.5f);
        setAll(o, PlaneClipping, c.code);
        DisplayOptions opt;
        opt.MarkOverRangePoints = true;
        opt.OverRangeMinFrames = 2;
        const MapPixelInputs in = mapPixelInputs(o, opt, IntensityScale{});
        EXPECT_EQ(rgbText(intensityPartPixel(52, in, 0)), rgbText(c.colour)) << "code " << c.code;
    }
}

// Green is a0 * d, blue is a0 * (1 - d), and red is a third of green with the fraction dropped:
// 200 at 0.25 gives 50, 150 and 50 / 3 = 16. Above degree 1 green keeps growing until the level
// clamp (250 * 1.2 = 300 becomes 255), while the negative blue becomes 0.
TEST(IntensityOverlays, PartsGoToGreenAndBlueWithoutBoundingTheDegree)
{
    struct Case {
        float a0, d;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {200, 0.25f, rgb(16, 50, 150)}, {0, 0.7f, rgb(0, 0, 0)},     {120, 0.0f, rgb(0, 0, 120)},
        {200, 1.0f, rgb(66, 200, 0)},   {100, 1.2f, rgb(40, 120, 0)}, {250, 1.2f, rgb(85, 255, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rgbText(intensityOverlayColour(c.a0, c.d, IntensityScale{})), rgbText(c.colour)) << c.a0 << " " << c.d;
    // Map 52 keeps a degree above 1 at the mean intensity, unlike the overlay.
    EXPECT_EQ(intensityPartValue(52, 100, 1.2f), 100.0f);
}

TEST(IntensityOverlays, SavedOverlayBoundsThePartsBeforeTheStretch)
{
    const IntensityScale wide{true, 0.5f, 10.0f};
    // p = 400 is bounded to 255 first: 0.5 * 255 - 10 = 117.5 -> 118; on the screen 190.
    EXPECT_EQ(rgbText(intensityOverlayFileColour(400, 1.0f, wide)), rgbText(rgb(39, 118, 0)));
    // Without the early bound, green is 0.5 * 400 - 10 = 190 and red 190 / 3 = 63. Blue starts
    // from 0, so the offset takes it to -10 and it is clamped to 0.
    EXPECT_EQ(rgbText(intensityOverlayColour(400, 1.0f, wide)), rgbText(rgb(63, 190, 0)));
    // 8-bit data: file and screen agree (200 and 55 give (66, 200, 55)).
    EXPECT_EQ(intensityOverlayFileColour(255, 200.0f / 255.0f, IntensityScale{}),
              intensityOverlayColour(255, 200.0f / 255.0f, IntensityScale{}));
}

// Although PlaneDolp is 0.5, maps 63 and 64 put the whole mean of 90 into blue for four frames.
// Map 62 does split it: 45 green, 45 blue and 45 / 3 = 15 red.
TEST(IntensityOverlays, FourFrameObjectDrawsOnlyTheUnpolarizedBlueInMaps63And64)
{
    ImageObject o = makeObject(2, 1, 4);
    setAll(o, PlaneMeanIntensity, 90.0f);
    setAll(o, PlaneDolp, 0.5f);
    for (int mode : {63, 64}) {
        const RenderResult r = renderMainMap(o, DisplayOptions{}, mode);
        ASSERT_EQ(r.status, MapStatus::Drawn);
        // Raster coordinates count from 1, so (2, 1) is the last pixel of this 2 by 1 object.
        EXPECT_EQ(rgbText(r.raster.at(2, 1)), rgbText(rgb(0, 0, 90)));
    }
    EXPECT_EQ(rgbText(renderMainMap(o, DisplayOptions{}, 62).raster.at(1, 1)), rgbText(rgb(15, 45, 45)));
}

TEST(IntensityOverlays, LegendWedgesAndValueLabels)
{
    ImageObject o = makeObject(1, 1, 6);
    const RenderResult r = renderMainMap(o, DisplayOptions{}, 63);
    ScalePanel p = designPanel(93, 29);
    // The panel must be applied before the strips are rasterized, because they are built from its
    // pictures.
    applyMapPanel(r, p, scaleInputsOf(o, DisplayOptions{}, 63, ','));
    const Raster s1 = rasterizeStrip(p.picture(1));
    const Raster s2 = rasterizeStrip(p.picture(2));
    // Columns 4..86 with floor levels in the first wedge, rounded ones in the second.
    EXPECT_EQ(greenOf(s1.pixels[16 * 93 + 4]), 3);
    // Each strip row is 93 pixels wide, so 16 * 93 + x is column x of row 16. The wedge has 83
    // steps: column 85 is step 82, 82 * 255 / 83 = 251.9, which is 251 floored here and 252
    // rounded in the second strip.
    EXPECT_EQ(greenOf(s1.pixels[16 * 93 + 85]), 251);
    EXPECT_EQ(greenOf(s1.pixels[16 * 93 + 86]), 255);
    EXPECT_EQ(rgbText(s1.pixels[16 * 93 + 87]), rgbText(rgb(85, 255, 0)));
    EXPECT_EQ(blueOf(s2.pixels[16 * 93 + 85]), 252);
    EXPECT_EQ(blueOf(s2.pixels[16 * 93 + 86]), 255);
    EXPECT_EQ(p.labelMin.caption, "0");
    EXPECT_EQ(p.labelMed.caption, "255");
    EXPECT_EQ(p.labelM1[5].caption, "510");
    EXPECT_EQ(p.labels[0].caption, "Интенсивность поляризованного излучения");
    EXPECT_TRUE(p.picture(2).visible);
    EXPECT_FALSE(p.picture(3).visible);

    testing::makeSixteenBit(o, 1000, 40001);
    // The same panel is used again, so the captions of the 8-bit drawing have to be overwritten.
    // The middle of 1000 and 40001 is 20500.5, shown as 20500.
    applyMapPanel(renderMainMap(o, DisplayOptions{}, 63), p, scaleInputsOf(o, DisplayOptions{}, 63, ','));
    EXPECT_EQ(p.labelMin.caption, "1000");
    EXPECT_EQ(p.labelM1[2].caption, "20500");
    EXPECT_EQ(p.labelMax.caption, "40001");
}

TEST(IntensityParts, MapNamesTheIntensityPartScaleAndItsCaptions)
{
    ImageObject o = makeObject(3, 2, 6);
    setAll(o, PlaneMeanIntensity, 200.0f);
    setAll(o, PlaneDocp, 0.25f);
    const RenderResult r = renderMainMap(o, DisplayOptions{}, 61);
    EXPECT_EQ(r.scale, MapScale::IntensityPart);
    // The map takes its degree from PlaneDocp: 200 * (1 - 0.25) = 150, equal in all three
    // channels.
    EXPECT_EQ(rgbText(r.raster.at(3, 2)), rgbText(rgb(150, 150, 150)));
    const LabelWrite* l2 = testing::findLabel(r.labelsBeforeScale, MapLabel::Label2);
    // A fatal assertion, since the next line dereferences the pointer.
    ASSERT_NE(l2, nullptr);
    EXPECT_EQ(*l2->caption, "ного по кругу.\r\n\r\nI неполяр.по кр.=\r\n=(1 — Степень круг. поляр-ции)·S0");
}

}  // namespace
}  // namespace sv
