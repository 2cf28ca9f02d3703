/*
 * Pins the main map renderer pixel by pixel: a test builds a tiny object, often one row high,
 * fills the few planes its map reads, draws it with renderMainMap and compares colours, scales,
 * labels and glyphs with literal values. Objects and options are often changed and drawn again
 * within a test, so a later expectation can depend on planes and flags set earlier. The units
 * digit of the clipping plane counts black frames and selects a red, while a 2 in the tens digit
 * gives orange or yellow; these colours show when MarkOverRangePoints is on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/maps/map_render.h"
#include "map_fixture.h"

namespace sv {
namespace {

using testing::fillPlane;
using testing::findLabel;
using testing::makeObject;
using testing::makeSixteenBit;
using testing::rgbText;
using testing::setAll;

// Row of expected colours of a one-row map.
void expectRow(const RenderResult& r, int y, std::initializer_list<std::uint32_t> colours)
{
    // Raster coordinates start at 1. Pixels past the end of the list are not checked.
    int x = 1;
    for (std::uint32_t c : colours) {
        EXPECT_EQ(rgbText(r.raster.at(x, y)), rgbText(c)) << "mode " << r.mode << " pixel " << x << "," << y;
        ++x;
    }
}

TEST(IntensityMap, GreyLevelsAndOverRange)
{
    ImageObject o = makeObject(6, 1, 4);
    // Halves go up here, not to even: 100.5 gives 101 and 254.5 gives 255, while 254.49 stays at
    // 254 and -5 is clamped to 0.
    fillPlane(o, PlaneMeanIntensity, {-5.0f, 254.49f, 254.5f, 100.5f, 40.0f, 40.0f});
    fillPlane(o, PlaneClipping, {0, 0, 0, 0, 3, 22});
    DisplayOptions opt;
    RenderResult r = renderMainMap(o, opt, 1);
    EXPECT_EQ(r.status, MapStatus::Drawn);
    EXPECT_EQ(r.scale, MapScale::Intensity);
    expectRow(r, 1, {rgb(0, 0, 0), rgb(254, 254, 254), rgb(255, 255, 255), rgb(101, 101, 101),
                     rgb(40, 40, 40), rgb(40, 40, 40)});
    opt.MarkOverRangePoints = true;
    r = renderMainMap(o, opt, 1);
    expectRow(r, 1, {rgb(0, 0, 0), rgb(254, 254, 254), rgb(255, 255, 255), rgb(101, 101, 101),
                     rgb(75, 0, 0), rgb(255, 100, 10)});
    // Six frames: black frames start from a lighter red.
    o.ObjectFrameCount = 6;
    r = renderMainMap(o, opt, 1);
    // A third black frame takes 35 off the red of two: 145 against 180 with six frames, as 75
    // against 110 with four.
    EXPECT_EQ(rgbText(r.raster.at(5, 1)), rgbText(rgb(145, 0, 0)));
}

TEST(IntensityMap, SixteenBitStretch)
{
    ImageObject o = makeObject(4, 1, 4);
    // The stretch takes 100..400 to 0..255: gain 255 / 300 = 0.85, offset 100 * 0.85 = 85. 20000
    // and 50 lie outside and are clamped to 255 and 0.
    makeSixteenBit(o, 100, 400);
    fillPlane(o, PlaneMeanIntensity, {100.0f, 400.0f, 20000.0f, 50.0f});
    const RenderResult r = renderMainMap(o, DisplayOptions{}, 1);
    ASSERT_TRUE(r.stretch.has_value());
    EXPECT_FLOAT_EQ(r.stretch->gain, 0.85f);
    expectRow(r, 1, {rgb(0, 0, 0), rgb(255, 255, 255), rgb(255, 255, 255), rgb(0, 0, 0)});
    storeBrightnessStretch(o, r);
    EXPECT_FLOAT_EQ(o.ObjectBrightnessGain, 0.85f);
    EXPECT_FLOAT_EQ(o.ObjectBrightnessOffset, 85.0f);

    // Frames of one brightness: the stretch has no range; the map is the floor grey, not a crash.
    ImageObject flat = makeObject(2, 1, 4);
    makeSixteenBit(flat, 40000, 40000);
    setAll(flat, PlaneMeanIntensity, 40000.0f);
    const RenderResult f = renderMainMap(flat, DisplayOptions{}, 1);
    // 255 / (max - min) would divide by zero here, so the gain must be 0.
    EXPECT_EQ(f.stretch->gain, 0.0f);
    expectRow(f, 1, {rgb(50, 50, 50), rgb(50, 50, 50)});
}

TEST(CompositeMap, FourFramesAtLowZoom)
{
    ImageObject o = makeObject(4, 1, 4);
    o.ObjectZoom = 4;
    fillPlane(o, PlaneMeanIntensity, {100, 100, 100, 100});
    fillPlane(o, PlaneDolp, {0.5f, 1.3f, 0.5f, 0.5f});
    // The hue is twice the azimuth: 45° gives hue 90°, (128,255,0), and -15° gives -30°, whose
    // blue 168 lies midway between 112 and 224. A DOLP of 1.3 draws as full saturation, with blue
    // at 0.
    fillPlane(o, PlaneAzimuth, {0.0f, 0.7853981625f, -0.2617993875f, 0.0f});
    fillPlane(o, PlaneClipping, {0, 0, 1, 2});
    DisplayOptions opt;
    RenderResult r = renderMainMap(o, opt, 0);
    EXPECT_EQ(r.scale, MapScale::AzimuthAndDolp);
    EXPECT_FALSE(r.glyphs);
    expectRow(r, 1, {rgb(224, 112, 112), rgb(128, 255, 0), rgb(224, 112, 168), rgb(224, 112, 112)});
    // Marking on, two black frames needed: one black frame keeps the polarization colour.
    opt.MarkOverRangePoints = true;
    r = renderMainMap(o, opt, 0);
    expectRow(r, 1, {rgb(224, 112, 112), rgb(128, 255, 0), rgb(224, 112, 168), rgb(110, 0, 0)});
}

TEST(CompositeMap, FourFramesAboveZoomFourShowGreyAndGlyphs)
{
    ImageObject o = makeObject(4, 1, 4);
    // One step above zoom 4 the raster turns to grey intensity and the colour moves to the glyphs:
    // (224,112,112) is what the same azimuth and DOLP gave as a pixel at zoom 4.
    o.ObjectZoom = 5;
    fillPlane(o, PlaneMeanIntensity, {100, 100, -3, 60});
    fillPlane(o, PlaneDolp, {0.5f, 1.0f, 0.5f, 0.5f});
    fillPlane(o, PlaneEllipticity, {0.5f, 0.0f, 0.5f, 0.2f});
    fillPlane(o, PlaneClipping, {0, 0, 0, 2});
    DisplayOptions opt;
    opt.MarkOverRangePoints = true;
    const RenderResult r = renderMainMap(o, opt, 0);
    EXPECT_TRUE(r.glyphs);
    EXPECT_EQ(r.gapX, 1);
    expectRow(r, 1, {rgb(100, 100, 100), rgb(100, 100, 100), rgb(0, 0, 0), rgb(110, 0, 0)});
    EXPECT_EQ(r.glyphKinds[0], GlyphKind::Ellipse);
    EXPECT_EQ(rgbText(r.glyphColours[0]), rgbText(rgb(224, 112, 112)));
    EXPECT_EQ(r.glyphKinds[1], GlyphKind::Segment);  // ellipticity 0
    EXPECT_EQ(r.glyphKinds[2], GlyphKind::None);     // no intensity
    EXPECT_EQ(r.glyphKinds[3], GlyphKind::None);     // marked pixel
}

TEST(CompositeMap, SixFrameCases)
{
    // Pixels: clip 0; clip 2 (marked with m = 2); clip 1 (not marked); dark pixel of dop 0.
    ImageObject o = makeObject(4, 1, 6);
    fillPlane(o, PlaneMeanIntensity, {100, 100, 100, 100});
    fillPlane(o, PlaneDop, {0.5f, 0.5f, 0.5f, 0.0f});
    // The signed ellipticity sets the brightness: 1 gives 255, 0 gives 128 and -1 gives 1. A
    // degree of 0.5 puts the lesser channels at half, so 255 goes with 128, and a degree of 0
    // leaves grey.
    fillPlane(o, PlaneEllipticity, {1.0f, -1.0f, 1.0f, 0.0f});
    fillPlane(o, PlaneClipping, {0, 2, 1, 0});
    DisplayOptions opt;  // ellipticity as brightness
    o.ObjectZoom = 2;
    RenderResult r = renderMainMap(o, opt, 0);
    expectRow(r, 1, {rgb(255, 128, 128), rgb(1, 0, 0), rgb(255, 128, 128), rgb(128, 128, 128)});

    opt.MarkOverRangePoints = true;
    r = renderMainMap(o, opt, 0);  // low zoom: marked pixels in the over-range colour
    expectRow(r, 1, {rgb(255, 128, 128), rgb(180, 0, 0), rgb(255, 128, 128), rgb(128, 128, 128)});

    o.ObjectZoom = 6;
    r = renderMainMap(o, opt, 0);  // high zoom with marking: code 0 polarization colour, no glyphs
    // Code 1 is neither 0 nor marked, so it gets its grey intensity 100; the pixel of degree 0
    // keeps 128, its polarization colour.
    expectRow(r, 1, {rgb(255, 128, 128), rgb(180, 0, 0), rgb(100, 100, 100), rgb(128, 128, 128)});
    for (GlyphKind k : r.glyphKinds) EXPECT_EQ(k, GlyphKind::None);

    opt.MarkOverRangePoints = false;
    r = renderMainMap(o, opt, 0);  // grey boxes; a segment only where the degree is not 0
    expectRow(r, 1, {rgb(100, 100, 100), rgb(100, 100, 100), rgb(100, 100, 100), rgb(100, 100, 100)});
    EXPECT_EQ(r.glyphKinds[0], GlyphKind::Ellipse);
    EXPECT_EQ(r.glyphKinds[1], GlyphKind::Ellipse);  // |e| is used for the glyph
    EXPECT_EQ(rgbText(r.glyphColours[1]), rgbText(rgb(1, 0, 0)));  // the colour from the signed e
    EXPECT_EQ(r.glyphKinds[3], GlyphKind::None);
}

TEST(CompositeMap, SixteenBitIntensityAsBrightnessAndGrid)
{
    ImageObject o = makeObject(3, 1, 4);
    makeSixteenBit(o, 0, 510);  // gain 0.5, no offset
    fillPlane(o, PlaneMeanIntensity, {300, 600, 20});
    fillPlane(o, PlaneDolp, {0.5f, 0.5f, 0.5f});
    DisplayOptions opt;
    opt.ShowIntensityAsBrightness = true;
    RenderResult r = renderMainMap(o, opt, 0);
    // 300 * 0.5 = 150 and 20 * 0.5 = 10, while 600 gives 300 and is clamped to 255. DOLP 0.5
    // halves the other channels to 75, 128 and 5.
    expectRow(r, 1, {rgb(150, 75, 75), rgb(255, 128, 128), rgb(10, 5, 5)});
    // Frames of one brightness: gain 0, the brightness is the floor (0 here): black, no crash.
    makeSixteenBit(o, 1000, 1000);
    r = renderMainMap(o, opt, 0);
    expectRow(r, 1, {rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0)});
    // The grid narrows the glyphs only above zoom 2.
    opt.GridOnMaps = true;
    o.ObjectZoom = 2;
    EXPECT_EQ(renderMainMap(o, opt, 0).gapX, 1);
    o.ObjectZoom = 5;
    r = renderMainMap(o, opt, 0);
    EXPECT_EQ(r.gapX, 2);
    EXPECT_EQ(r.gapY, 2);
}

TEST(CompositeMap, GlyphGeometry)
{
    // Zoom 5 without the grid: a = 2; a circle of radius a around the pixel's box.
    std::vector<GlyphPoint> circle = glyphOutline(GlyphKind::Ellipse, 0.0, 1.0, 1, 1, 5, 1, 1);
    ASSERT_EQ(circle.size(), 23u);  // the start point and 22 line ends
    EXPECT_FLOAT_EQ(circle[0].x, 4.0f);
    EXPECT_FLOAT_EQ(circle[0].y, 2.0f);
    for (std::size_t i = 1; i < circle.size(); ++i)
        EXPECT_NEAR(std::hypot(circle[i].x - 2.0, circle[i].y - 2.0), 2.0, 1e-4) << i;
    // 6.597 is about 0.314 past 2π, so the outline overlaps its start and ends at y = 2 + 2 *
    // sin(0.314), about 2.62.
    EXPECT_NEAR(circle.back().x, 2.0 + 2.0 * std::cos(6.5971494), 1e-3);  // a little more than a full turn
    EXPECT_GT(circle.back().y, 2.0f);
    // A vertical segment for azimuth pi/2.
    std::vector<GlyphPoint> seg = glyphOutline(GlyphKind::Segment, 1.5707963267948966, 0.0, 3, 2, 8, 1, 1);
    // CInt rounds halves to even, so 4.5 becomes 4 and 11.5 becomes 12; the ends are then 12 ±
    // 3.5.
    ASSERT_EQ(seg.size(), 2u);
    // a = 3.5, centre x = 24 - CInt(4.5) = 20, y = CInt(16 - 1 - 3.5) = 12 (11.5 to even)
    EXPECT_NEAR(seg[0].x, 20.0, 1e-5);
    EXPECT_NEAR(seg[0].y, 8.5, 1e-5);
    EXPECT_NEAR(seg[1].x, 20.0, 1e-5);
    EXPECT_NEAR(seg[1].y, 15.5, 1e-5);
    // Grid at zoom 5: a = 1.5.
    std::vector<GlyphPoint> small = glyphOutline(GlyphKind::Ellipse, 0.0, 1.0, 1, 1, 5, 2, 2);
    EXPECT_NEAR(std::hypot(small[5].x - 2.0, small[5].y - 2.0), 1.5, 1e-4);

    ImageObject o = makeObject(2, 1, 4);
    o.ObjectZoom = 5;
    fillPlane(o, PlaneMeanIntensity, {100, 100});
    fillPlane(o, PlaneEllipticity, {1.0f, 0.0f});
    const RenderResult r = renderMainMap(o, DisplayOptions{}, 0);
    const CompositeGlyph g = compositeGlyph(o, r, 1, 1);
    EXPECT_EQ(g.kind, GlyphKind::Ellipse);
    EXPECT_EQ(g.points.size(), 23u);
    EXPECT_EQ(compositeGlyph(o, r, 3, 1).kind, GlyphKind::None);  // outside the map
}

TEST(BrightnessChangeMaps, AbsoluteChange)
{
    // A - B of 0, 1, 3, 600, -600, and a clipped pixel.
    ImageObject o = makeObject(6, 1, 4);
    // A is I0 + I90 and B is I45 + I135. The fourth pixel gives 700 - 100 = 600 and the fifth 0 -
    // 700 = -700; both lie beyond ±510 and take the end colours, which swap red and blue with the
    // sign.
    fillPlane(o, PlaneI0, {50, 51, 53, 400, 0, 10});
    fillPlane(o, PlaneI90, {50, 50, 50, 300, 0, 0});
    fillPlane(o, PlaneI45, {50, 50, 50, 50, 300, 0});
    fillPlane(o, PlaneI135, {50, 50, 50, 50, 400, 0});
    fillPlane(o, PlaneClipping, {0, 0, 0, 0, 0, 20});
    DisplayOptions opt;
    RenderResult r = renderMainMap(o, opt, 3);
    // Within the range the end colour is scaled by the share of 510: a difference of 10 gives 255
    // * 10 / 510 = 5, 191 * 10 / 510 ≈ 4 and 133 * 10 / 510 ≈ 3.
    expectRow(r, 1, {rgb(0, 0, 0), rgb(0, 0, 0), rgb(2, 1, 1), rgb(255, 191, 133), rgb(133, 191, 255),
                     rgb(5, 4, 3)});
    opt.MarkOverRangePoints = true;
    r = renderMainMap(o, opt, 3);
    EXPECT_EQ(rgbText(r.raster.at(6, 1)), rgbText(rgb(255, 215, 90)));
    // Scale labels: 8-bit +-510; ST-6 by the object's range.
    EXPECT_EQ(*findLabel(r.labelsBeforeScale, MapLabel::LabelMin)->caption, "-510");
    EXPECT_EQ(*findLabel(r.labelsBeforeScale, MapLabel::LabelMax)->caption, "510");
    // The bound becomes max - min = 300 instead of 2 * 255.
    makeSixteenBit(o, 100, 400);
    r = renderMainMap(o, opt, 3);
    EXPECT_EQ(*findLabel(r.labelsBeforeScale, MapLabel::LabelMin)->caption, "-300");
    EXPECT_EQ(*findLabel(r.labelsBeforeScale, MapLabel::LabelMax)->caption, "300");
    EXPECT_EQ(r.scale, MapScale::StokesParameters);
    EXPECT_EQ(*findLabel(r.labelsBeforeScale, MapLabel::Label1)->caption,
              "Изменение яркости (S'0 — S\"0) при повороте");
    EXPECT_EQ(*findLabel(r.labelsAfterScale, MapLabel::Label3)->caption,
              "S'0 = I(0°) + I(90°)\r\nS\"0 = I(45°) + I(135°)\r\n"
              "I(A) — интенсивность при угле анализатора A без компенсатора.");
}

TEST(BrightnessChangeMaps, RelativeChange)
{
    struct Case {
        float a, b;
        int r;
        std::uint32_t colour;
    };
    // The result is 128 * (A - B) / A: (10 - 50) / 10 = -4 gives -512, and a negative A is used as
    // it is, -30 / -10 = 3 giving 384. A of 0 cannot divide, so (0, 3) has its own result, -128.
    // The differences of 0.5, 1 and 2 count as no change, and so does B = 0, where the formula
    // would give 128.
    const Case cases[] = {
        {0, 3, -128, rgb(64, 95, 128)},  {0, 2, 0, rgb(0, 0, 0)},
        {100, 0, 0, rgb(0, 0, 0)},       {100, 99, 0, rgb(0, 0, 0)},
        {10, 50, -512, rgb(135, 255, 255)}, {100, 200, -128, rgb(64, 95, 128)},
        {10, 9.5f, 0, rgb(0, 0, 0)},     {-10, 20, 384, rgb(255, 255, 192)},
    };
    ImageObject o = makeObject(static_cast<int>(std::size(cases)), 1, 4);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(relativeBrightnessChange(cases[i].a, cases[i].b), cases[i].r) << i;
        // I90 and I135 stay 0, so the sums A and B equal the case's a and b.
        o.table.planes[PlaneI0 - 1][i] = cases[i].a;
        o.table.planes[PlaneI45 - 1][i] = cases[i].b;
    }
    const RenderResult r = renderMainMap(o, DisplayOptions{}, 4);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(rgbText(r.raster.at(static_cast<int>(i) + 1, 1)), rgbText(cases[i].colour)) << i;
    // The colour bands at their bounds.
    EXPECT_EQ(rgbText(relativeBrightnessChangeColour(255)), rgbText(rgb(255, 189, 127)));
    EXPECT_EQ(rgbText(relativeBrightnessChangeColour(256)), rgbText(rgb(255, 189, 128)));
    EXPECT_EQ(rgbText(relativeBrightnessChangeColour(344)), rgbText(rgb(255, 255, 172)));
    EXPECT_EQ(rgbText(relativeBrightnessChangeColour(511)), rgbText(rgb(255, 255, 255)));
    EXPECT_EQ(rgbText(relativeBrightnessChangeColour(512)), rgbText(rgb(255, 255, 135)));
    EXPECT_EQ(rgbText(relativeBrightnessChangeColour(-300)), rgbText(rgb(150, 222, 255)));
    EXPECT_EQ(*findLabel(r.labelsAfterScale, MapLabel::Label6)->caption, "S'");
}

TEST(BrightnessChangeMaps, DeficitUsesTheObjectsAddition)
{
    ImageObject o = makeObject(5, 1, 4);
    // The factor is 255 / addition = 25.5: 10 gives 255, 5 gives 127.5 and so 128, and 0.01 gives
    // 0.255, drawn black.
    fillPlane(o, PlaneBrightnessDeficit, {10, 5, 0.01f, 0, -2});
    fillPlane(o, PlaneClipping, {22, 22, 22, 22, 22});
    o.ObjectBrightnessAddition = 10;
    DisplayOptions opt;
    opt.MarkOverRangePoints = true;  // no over-range colour on this map
    RenderResult r = renderMainMap(o, opt, 5);
    expectRow(r, 1, {rgb(255, 255, 255), rgb(128, 128, 128), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0)});
    EXPECT_EQ(r.scale, MapScale::BrightnessDeficit);
    EXPECT_EQ(r.maxBrightnessDeficit, 10.0f);
    // No addition: k = 1.
    o.ObjectBrightnessAddition = 0;
    // With k = 1 the deficit is itself the grey level: 300 is clamped to 255 and 0.5 rounds up to
    // 1.
    fillPlane(o, PlaneBrightnessDeficit, {3, 300, 0.5f, 0.49f, 1.5f});
    r = renderMainMap(o, opt, 5);
    expectRow(r, 1, {rgb(3, 3, 3), rgb(255, 255, 255), rgb(1, 1, 1), rgb(0, 0, 0), rgb(2, 2, 2)});
}

TEST(DegreeMaps, ColourBands)
{
    struct Case {
        int mode;
        float x;
        std::uint32_t colour;
    };
    // Up to 1 the maps are grey, 0.25 giving 64. Above that (216,118,255) fades to black, so 1.5
    // shows half of it, (108,59,128). Modes 12 and 14 stay white a little longer, to just under
    // 1.001 and 1.002. They also have a second fade that reaches black at 3: their 2.5 shows
    // (58,109,78), half of the (116,218,155) that modes 11 and 13 show there, and 3.5 is white.
    const Case cases[] = {
        {11, 0.5f, rgb(128, 128, 128)},  {11, 1.0f, rgb(255, 255, 255)}, {11, 1.5f, rgb(108, 59, 128)},
        {11, 2.0f, rgb(0, 0, 0)},        {11, 2.5f, rgb(116, 218, 155)},
        {12, 1.0005f, rgb(255, 255, 255)}, {12, 1.0009f, rgb(255, 255, 255)}, {12, 1.001f, rgb(216, 118, 255)},
        {12, 2.5f, rgb(58, 109, 78)},    {12, 3.0f, rgb(0, 0, 0)},       {12, 3.5f, rgb(255, 255, 255)},
        {13, 1.5f, rgb(108, 59, 128)},   {13, 0.25f, rgb(64, 64, 64)},   {13, 2.5f, rgb(116, 218, 155)},
        {14, 1.001f, rgb(255, 255, 255)}, {14, 1.0019f, rgb(255, 255, 255)}, {14, 1.002f, rgb(216, 118, 254)},
        {14, 2.5f, rgb(58, 109, 78)},    {14, 3.0f, rgb(0, 0, 0)},       {14, 3.5f, rgb(255, 255, 255)},
        {11, -0.5f, rgb(0, 0, 0)},
    };
    for (const Case& c : cases) {
        ImageObject o = makeObject(1, 1, 6);
        const int plane = c.mode == 11 ? PlaneDolp : c.mode == 12 ? PlaneDop : c.mode == 13 ? PlaneDocp
                                                                             : PlaneCompensatorTransmission;
        fillPlane(o, plane, {c.x});
        const RenderResult r = renderMainMap(o, DisplayOptions{}, c.mode);
        EXPECT_EQ(rgbText(r.raster.at(1, 1)), rgbText(c.colour)) << c.mode << " x=" << c.x;
    }
}

TEST(DegreeMaps, OverRangeAndTitles)
{
    ImageObject o = makeObject(1, 1, 6);
    fillPlane(o, PlaneDolp, {0.5f});
    fillPlane(o, PlaneCompensatorTransmission, {0.5f});
    fillPlane(o, PlaneClipping, {2});
    DisplayOptions opt;
    opt.MarkOverRangePoints = true;
    RenderResult r = renderMainMap(o, opt, 11);
    EXPECT_EQ(rgbText(r.raster.at(1, 1)), rgbText(rgb(180, 0, 0)));
    EXPECT_EQ(*findLabel(r.labelsBeforeScale, MapLabel::Label1)->caption, "Степень линейной поляризации");
    EXPECT_EQ(r.scale, MapScale::DegreesOfPolarization);
    r = renderMainMap(o, opt, 14);  // the transmission map has no over-range colour
    EXPECT_EQ(rgbText(r.raster.at(1, 1)), rgbText(rgb(128, 128, 128)));
    EXPECT_EQ(r.scale, MapScale::CompensatorTransmission);
    EXPECT_TRUE(r.labelsBeforeScale.empty());
}

TEST(StokesMaps, ColourComposite)
{
    ImageObject o = makeObject(3, 1, 4);
    // A channel is 127.5 plus the value, with halves rounded to even: 128.5 gives 128, 137.5 gives
    // 138 and, with six frames, 126.5 gives 126. Four frames leave blue at 128 although the
    // compensator plane holds -1.
    fillPlane(o, PlaneA2, {0.0f, -127.5f, 10.0f});
    fillPlane(o, PlaneB2, {1.0f, 127.5f, 10.0f});
    fillPlane(o, PlaneCompensatorHalfDifference, {-1.0f, -1.0f, -1.0f});
    RenderResult r = renderMainMap(o, DisplayOptions{}, 19);
    expectRow(r, 1, {rgb(128, 128, 128), rgb(0, 255, 128), rgb(138, 138, 128)});
    o.ObjectFrameCount = 6;  // blue from the compensator half difference
    r = renderMainMap(o, DisplayOptions{}, 19);
    expectRow(r, 1, {rgb(128, 128, 126), rgb(0, 255, 126), rgb(138, 138, 126)});
    EXPECT_EQ(r.scale, MapScale::ColourStokesParameters);
    // ST-6: gain applied, clamped at both ends.
    makeSixteenBit(o, 0, 510);  // gain 0.5
    // The gain is applied before 127.5 is added: 3 * 0.5 + 127.5 = 129, and blue is -0.5 + 127.5 =
    // 127.
    fillPlane(o, PlaneA2, {254.0f, -300.0f, 3.0f});
    fillPlane(o, PlaneB2, {1000.0f, -255.0f, 1.0f});
    r = renderMainMap(o, DisplayOptions{}, 19);
    expectRow(r, 1, {rgb(255, 255, 127), rgb(0, 0, 127), rgb(129, 128, 127)});
}

TEST(StokesMaps, SingleParameters)
{
    // Map 20 (S2): b2 against (I45 + I135)/2 + addition.
    ImageObject o = makeObject(5, 1, 6);
    // The ratios are 5 / 10 = 0.5, then -1, then 2 limited to 1, then a zero normaliser drawn
    // black, then 4 / 4 = 1. The end colour (255,190,135) is scaled by the ratio: 0.5 gives
    // (128,95,68).
    fillPlane(o, PlaneB2, {5, -10, 20, 5, 4});
    fillPlane(o, PlaneI45, {10, 10, 10, 0, 4});
    fillPlane(o, PlaneI135, {10, 10, 10, 0, 4});
    RenderResult r = renderMainMap(o, DisplayOptions{}, 20);
    expectRow(r, 1, {rgb(128, 95, 68), rgb(135, 190, 255), rgb(255, 190, 135), rgb(0, 0, 0),
                     rgb(255, 190, 135)});
    // The brightness addition enters the normaliser.
    o.ObjectBrightnessAddition = 4;
    r = renderMainMap(o, DisplayOptions{}, 20);
    EXPECT_EQ(rgbText(r.raster.at(5, 1)), rgbText(rgb(128, 95, 68)));
    EXPECT_EQ(*findLabel(r.labelsBeforeScale, MapLabel::Label5)->caption, "2");
    EXPECT_EQ(*findLabel(r.labelsBeforeScale, MapLabel::LabelMin)->caption, "-255,0");
    EXPECT_EQ(*findLabel(r.labelsBeforeScale, MapLabel::LabelMax)->caption, "255,0");

    // Map 22 (S3): a zero normaliser falls back to sign * |DOCP|; a negative one is used as it is.
    ImageObject s3 = makeObject(3, 1, 6);
    // In the first pixel both compensator frames are 0, so the sign of -3 times 0.4 gives -0.4,
    // and (135,190,255) scaled by 0.4 is (54,76,102). In the second the sign of 0 is 0, hence
    // black. In the third 5 / -10 = -0.5 is used and the DOCP of 0.1 is not.
    fillPlane(s3, PlaneCompensatorHalfDifference, {-3, 0, 5});
    fillPlane(s3, PlaneDocp, {0.4f, 0.4f, 0.1f});
    fillPlane(s3, PlaneIk45, {0, 0, -10});
    fillPlane(s3, PlaneIk135, {0, 0, -10});
    DisplayOptions opt;
    r = renderMainMap(s3, opt, 22);
    expectRow(r, 1, {rgb(54, 76, 102), rgb(0, 0, 0), rgb(68, 95, 128)});
    // Over-range marking replaces the colour.
    fillPlane(s3, PlaneClipping, {0, 0, 22});
    opt.MarkOverRangePoints = true;
    r = renderMainMap(s3, opt, 22);
    EXPECT_EQ(rgbText(r.raster.at(3, 1)), rgbText(rgb(255, 100, 10)));
}

TEST(StokesMaps, AmplitudeRatioAngle)
{
    struct Case {
        float a0, ik45, ik135, e, theta;
        std::uint32_t colour;
    };
    // The grey is the angle's share of 90°, times 255. Ellipticity 1 gives 45° for either azimuth,
    // so 128; ellipticity 0 gives the azimuth itself, so 0.5 rad is 0.5 / 1.5708 * 255 = 81. For
    // ellipticity 0.5 at 90° the angle is atan(1 / 0.5) = 63.4°, grey 180. Dark red stands for
    // neither mean intensity nor compensator light; light in the compensator frames alone is
    // enough to draw the angle.
    const Case cases[] = {
        {1, 0, 0, 1.0f, 0.3f, rgb(128, 128, 128)},  {1, 0, 0, 1.0f, -1.2f, rgb(128, 128, 128)},
        {1, 0, 0, 0.0f, 0.0f, rgb(0, 0, 0)},        {1, 0, 0, 0.0f, 0.7853982f, rgb(128, 128, 128)},
        {1, 0, 0, 0.0f, 1.5707964f, rgb(255, 255, 255)}, {1, 0, 0, 0.5f, 1.5707964f, rgb(180, 180, 180)},
        {0, 2, 3, 0.0f, 0.5f, rgb(81, 81, 81)},     {0, 0, 0, 0.3f, 0.5f, rgb(128, 0, 0)},
    };
    ImageObject o = makeObject(static_cast<int>(std::size(cases)), 1, 6);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        o.table.planes[PlaneMeanIntensity - 1][i] = cases[i].a0;
        o.table.planes[PlaneIk45 - 1][i] = cases[i].ik45;
        o.table.planes[PlaneIk135 - 1][i] = cases[i].ik135;
        o.table.planes[PlaneEllipticity - 1][i] = cases[i].e;
        o.table.planes[PlaneAzimuth - 1][i] = cases[i].theta;
        o.table.planes[PlaneClipping - 1][i] = 22;
    }
    DisplayOptions opt;
    opt.MarkOverRangePoints = true;  // not used by this map
    const RenderResult r = renderMainMap(o, opt, 27);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(rgbText(r.raster.at(static_cast<int>(i) + 1, 1)), rgbText(cases[i].colour)) << i;
    EXPECT_EQ(r.scale, MapScale::AmplitudeRatio);
}

TEST(MainMapDispatch, CountsFinishedRows)
{
    ImageObject o = makeObject(5, 6, 4);
    struct Case {
        int mode, rows;
    };
    // Of the object's 6 rows some maps count fewer, such as 4 in mode 6 and 2 in mode 7, so the
    // units to expect are given per mode.
    for (const Case c : {Case{1, 6}, Case{0, 6}, Case{6, 4}, Case{30, 5}, Case{7, 2}, Case{2, 6}, Case{45, 5}, Case{52, 6}}) {
        Progress rows;
        RenderSettings settings;
        settings.progress = &rows;
        renderMainMap(o, DisplayOptions{}, c.mode, settings);
        EXPECT_EQ(rows.units(), static_cast<std::size_t>(c.rows)) << c.mode;
    }
}

TEST(MainMapDispatch, StatusesAndStandIns)
{
    ImageObject o = makeObject(3, 2, 4);
    const RenderSettings settings{.background = rgb(9, 9, 9), .decimalSeparator = ','};
    // Every mode now has its own renderer: none falls to the background-only stand-in.
    for (int mode = 0; mode <= 64; ++mode)
        EXPECT_NE(renderMainMap(o, DisplayOptions{}, mode, settings).status, MapStatus::OtherRenderer) << mode;
    // Mode 9 lies inside the range but draws nothing; it passes the loop above because
    // NothingDrawn is not OtherRenderer.
    for (int mode : {9, 65, -1}) EXPECT_EQ(renderMainMap(o, DisplayOptions{}, mode).status, MapStatus::NothingDrawn);
    // An object without its table draws nothing.
    ImageObject empty;
    empty.ObjectWidth = 3;
    empty.ObjectHeight = 2;
    const RenderResult none = renderMainMap(empty, DisplayOptions{}, 0);
    EXPECT_EQ(none.status, MapStatus::NoTable);
    EXPECT_TRUE(none.raster.empty());
    // A table of another size than the object is not read.
    ImageObject mismatched = makeObject(3, 2, 4);
    mismatched.ObjectWidth = 5;
    EXPECT_EQ(renderMainMap(mismatched, DisplayOptions{}, 1).status, MapStatus::NoTable);
}

}  // namespace
}  // namespace sv
