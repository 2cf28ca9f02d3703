/*
 * Checks the gradient maps and the derived planes some of them are built from. Small objects with
 * hand-set planes are rendered by mode; the tests then read single pixels, the untouched border,
 * the status and the captions. Sobel maps work on the neighbours around a pixel, Roberts maps on
 * the two diagonals of a 2 x 2 block, and mode 7 compares a pixel with the ring around it. The
 * derived-plane tests check the angle and phase rules on single pixels and require whole planes to
 * match those rules bit for bit. Pixel coordinates count from 1.
 */
#include <gtest/gtest.h>

#include "engine/compute/pixel_values.h"

#include <cmath>
#include <cstring>
#include <random>

#include "engine/maps/derived_planes.h"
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

// The three channels differ, so a grey pixel painted by a map can't be mistaken for background.
constexpr std::uint32_t kBg = rgb(7, 8, 9);
const RenderSettings kSettings{.background = kBg, .decimalSeparator = ','};

std::uint32_t grey(int g) { return rgb(g, g, g); }

// Every pixel outside [l..r] x [t..b] keeps the background.
void expectBorderUnpainted(const RenderResult& m, int l, int t, int r, int b)
{
    // A failure here means that a pixel outside the frame was written; whether the inside was
    // painted is left to the caller.
    for (int y = 1; y <= m.raster.height; ++y)
        for (int x = 1; x <= m.raster.width; ++x)
            if (x < l || x > r || y < t || y > b) {
                EXPECT_EQ(m.raster.at(x, y), kBg) << "mode " << m.mode << " pixel " << x << "," << y;
            }
}

// A 3 x 3 object whose left column holds `left` and the rest `rest` in plane k.
ImageObject leftEdge(int k, float left, float rest, int frames = 4)
{
    // In a 3 x 3 object only the pixel (2, 2) has eight neighbours, so it is the one a Sobel map
    // paints.
    ImageObject o = makeObject(3, 3, frames);
    fillPlane(o, k, {left, rest, rest, left, rest, rest, left, rest, rest});
    return o;
}

TEST(SobelMaps, BrightnessGreyAndColour)
{
    // Gx = 4 * 100, Gy = 0: m = 400 * 0.224 = 89.6.
    ImageObject o = leftEdge(PlaneMeanIntensity, 100, 0);
    DisplayOptions opt;
    RenderResult r = renderMainMap(o, opt, 6, kSettings);
    EXPECT_EQ(r.status, MapStatus::Drawn);
    EXPECT_EQ(rgbText(r.raster.at(2, 2)), rgbText(grey(90)));
    expectBorderUnpainted(r, 2, 2, 2, 2);
    EXPECT_EQ(r.paintedLeft, 2);
    EXPECT_EQ(r.paintedRight, 2);
    // In colour: Gy = 0 gives the direction 1.570796325, cyan.
    opt.GradientDirectionColouring = true;
    r = renderMainMap(o, opt, 6, kSettings);
    EXPECT_EQ(rgbText(r.raster.at(2, 2)), rgbText(rgb(0, 90, 90)));
    // A uniform image: black, in grey and in colour.
    setAll(o, PlaneMeanIntensity, 77);
    r = renderMainMap(o, opt, 6, kSettings);
    EXPECT_EQ(rgbText(r.raster.at(2, 2)), rgbText(grey(0)));
    opt.GradientDirectionColouring = false;
    r = renderMainMap(o, opt, 6, kSettings);
    EXPECT_EQ(rgbText(r.raster.at(2, 2)), rgbText(grey(0)));
}

TEST(SobelMaps, VerticalEdgeDirectionAndOrder)
{
    // Top row 10: Gy = 40, Gx = 0; direction atan(0) = 0: red. m = 40 * 32 = 1280 on the DOLP map.
    ImageObject o = makeObject(3, 3, 4);
    fillPlane(o, PlaneDolp, {10, 10, 10, 0, 0, 0, 0, 0, 0});
    DisplayOptions opt;
    RenderResult r = renderMainMap(o, opt, 15, kSettings);
    EXPECT_EQ(rgbText(r.raster.at(2, 2)), rgbText(grey(255)));
    opt.GradientDirectionColouring = true;
    r = renderMainMap(o, opt, 15, kSettings);
    EXPECT_EQ(rgbText(r.raster.at(2, 2)), rgbText(rgb(255, 0, 0)));
    // A diagonal: only TL is set: Gx = Gy = 0.1, direction pi/4, m = 0.1414 * 32 = 4.53.
    fillPlane(o, PlaneDolp, {0.1f, 0, 0, 0, 0, 0, 0, 0, 0});
    r = renderMainMap(o, opt, 15, kSettings);
    // At π/4 one channel is full and another half: 4.53 is shown as 5 and 2.26 as 2.
    EXPECT_EQ(rgbText(r.raster.at(2, 2)), rgbText(rgb(2, 5, 0)));
}

TEST(SobelMaps, SixteenBitGainOnlyForMarkedMembers)
{
    ImageObject o = leftEdge(PlaneMeanIntensity, 100, 0);
    // A range from 0 to 510 shown on 255 levels gives the gain 255 / 510 = 0.5.
    makeSixteenBit(o, 0, 510);  // gain 0.5
    RenderResult r = renderMainMap(o, DisplayOptions{}, 6, kSettings);
    EXPECT_EQ(rgbText(r.raster.at(2, 2)), rgbText(grey(45)));  // 89.6 * 0.5 = 44.8
    // A strong edge: m * gain far above 255 is shown as 255.
    o = leftEdge(PlaneMeanIntensity, 10000, 0);
    makeSixteenBit(o, 0, 510);
    r = renderMainMap(o, DisplayOptions{}, 6, kSettings);
    EXPECT_EQ(rgbText(r.raster.at(2, 2)), rgbText(grey(255)));
    // The ellipticity map keeps the 8-bit rule on 16-bit objects: 4 * 0.5 * 32 = 64.
    o = leftEdge(PlaneEllipticity, 0.5f, 0);
    makeSixteenBit(o, 0, 510);
    r = renderMainMap(o, DisplayOptions{}, 8, kSettings);
    // With the gain applied the result would be 32, so 64 shows that it is left out.
    EXPECT_EQ(rgbText(r.raster.at(2, 2)), rgbText(grey(64)));
    // The 16-bit colour takes its brightness through the gain as well.
    o = leftEdge(PlaneMeanIntensity, 100, 0);
    makeSixteenBit(o, 0, 510);
    DisplayOptions colour;
    colour.GradientDirectionColouring = true;
    r = renderMainMap(o, colour, 6, kSettings);
    EXPECT_EQ(rgbText(r.raster.at(2, 2)), rgbText(rgb(0, 45, 45)));
}

TEST(SobelMaps, AzimuthFoldsByHalfATurn)
{
    // L at 89°, R at -89°: folded they differ by -2°, not 178°.
    const float deg89 = static_cast<float>(89.0 * 3.14159265 / 180.0);
    ImageObject o = makeObject(3, 3, 4);
    fillPlane(o, PlaneAzimuth, {0, 0, 0, deg89, 0, -deg89, 0, 0, 0});
    RenderResult r = renderMainMap(o, DisplayOptions{}, 10, kSettings);
    // The sum is 178°, and less half a turn it is -2°, about -0.0349 rad. The middle row counts
    // twice and the map's factor is 30, so m = 2 · 0.0349 · 30 = 2.09.
    const float d = static_cast<float>(static_cast<float>(deg89 + deg89) - 3.14159265);
    const double m = std::fabs(2.0 * d) * 30;  // 2.09
    EXPECT_EQ(rgbText(r.raster.at(2, 2)), rgbText(grey(static_cast<int>(std::floor(m + 0.5)))));
    EXPECT_EQ(rgbText(r.raster.at(2, 2)), rgbText(grey(2)));
    // A pixel without modulation makes each difference it takes part in 0.
    fillPlane(o, PlaneStatus, {0, 0, 0, 0, 0, 10, 0, 0, 0});
    // The marked pixel is the right neighbour, which takes part in the one difference that isn't
    // 0.
    r = renderMainMap(o, DisplayOptions{}, 10, kSettings);
    EXPECT_EQ(rgbText(r.raster.at(2, 2)), rgbText(grey(0)));
    EXPECT_EQ(*findLabel(r.labelsBeforeScale, MapLabel::LabelMed)->caption, "4,3");
    EXPECT_EQ(*findLabel(r.labelsBeforeScale, MapLabel::LabelMax)->caption, "8,5");
    EXPECT_TRUE(findLabel(r.labelsAfterScale, MapLabel::Label3)->visible.value_or(false));
}

TEST(SobelMaps, NormalisedStokesGuardsZeroSums)
{
    // Left column s1 = 50 / (100 / 2) = 1; elsewhere I0 + I90 = 0, so s1 = 0 despite a2 = 7.
    ImageObject o = makeObject(3, 3, 4);
    // The sevens would spoil the result if the zero intensity sum weren't caught, since a2 is
    // divided by half of I0 + I90.
    fillPlane(o, PlaneA2, {50, 7, 7, 50, 7, 7, 50, 7, 7});
    fillPlane(o, PlaneI0, {100, 0, 0, 100, 0, 0, 100, 0, 0});
    RenderResult r = renderMainMap(o, DisplayOptions{}, 23, kSettings);
    // 4 · 255 / (2 · 2.82) is 180.85 and is cut to 180, not rounded to 181.
    EXPECT_EQ(rgbText(r.raster.at(2, 2)), rgbText(grey(180)));  // Int(4 / 2 * 255 / 2.82)
    EXPECT_EQ(*findLabel(r.labelsAfterScale, MapLabel::Label2)->caption, "Параметр Стокса S1 нормирован к 1.");
    // s3 = sign(half difference) * DOCP.
    ImageObject s3 = makeObject(3, 3, 6);
    fillPlane(s3, PlaneCompensatorHalfDifference, {-2, 0, 0, -2, 0, 0, -2, 0, 0});
    setAll(s3, PlaneDocp, 0.25f);
    r = renderMainMap(s3, DisplayOptions{}, 25, kSettings);
    // s3 is -0.25 in the left column, so Gx = -1; the magnitude drops the sign, and 45.2 becomes
    // 45.
    EXPECT_EQ(rgbText(r.raster.at(2, 2)), rgbText(grey(45)));  // Int(1 / 2 * 255 / 2.82) = 45
}

TEST(SobelMaps, PhaseDifferenceVectorGradient)
{
    // Left column: s2 = 0.5, s3 = 0.5, delta = pi/4; elsewhere dark pixels (0, 0).
    ImageObject o = makeObject(3, 3, 6);
    fillPlane(o, PlaneI45, {150, 0, 0, 150, 0, 0, 150, 0, 0});
    fillPlane(o, PlaneI135, {50, 0, 0, 50, 0, 0, 50, 0, 0});
    fillPlane(o, PlaneCompensatorHalfDifference, {10, 0, 0, 10, 0, 0, 10, 0, 0});
    fillPlane(o, PlaneDocp, {0.5f, 0, 0, 0.5f, 0, 0, 0.5f, 0, 0});
    DisplayOptions opt;
    RenderResult r = renderMainMap(o, opt, 29, kSettings);
    // s2 = 100 / 200 and s3 = 0.5 give a sine and cosine of 0.7071 each. Four times that in both
    // components makes a vector of length 4, since the dark side counts as (0, 0), and 4 · 28.51
    // is 114.04.
    EXPECT_EQ(rgbText(r.raster.at(2, 2)), rgbText(grey(114)));  // 4 * 28.51
    opt.GradientDirectionColouring = true;  // no vertical change: direction pi/2
    r = renderMainMap(o, opt, 29, kSettings);
    EXPECT_EQ(rgbText(r.raster.at(2, 2)), rgbText(rgb(0, 114, 114)));
}

TEST(SobelMaps, TooSmallImagesGetTextsButNoPixels)
{
    // Two columns leave no pixel with a neighbour on both sides, whatever the height. The captions
    // and the scale must still be set.
    ImageObject o = makeObject(2, 5, 4);
    const RenderResult r = renderMainMap(o, DisplayOptions{}, 6, kSettings);
    EXPECT_EQ(r.status, MapStatus::TooSmall);
    for (std::uint32_t p : r.raster.pixels) EXPECT_EQ(p, kBg);
    EXPECT_EQ(*findLabel(r.labelsBeforeScale, MapLabel::Label1)->caption, "Перепад яркости (интенсивности)");
    EXPECT_EQ(*findLabel(r.labelsBeforeScale, MapLabel::LabelMed)->caption, "570");
    EXPECT_EQ(*findLabel(r.labelsBeforeScale, MapLabel::LabelMax)->caption, "1140");
    EXPECT_EQ(r.scale, MapScale::Gradients);
}

TEST(RobertsMaps, BrightnessBlocks)
{
    struct Case {
        float tl, tr, bl, br;
        std::uint32_t colour;
    };
    // m is √(d1² + d2²) with d1 = top left - bottom right and d2 = top right - bottom left, so 255
    // in both gives 360.6, held at 255. Values are rounded by adding 0.5 and cutting: 254.49
    // becomes 254.99 and shows 254, 254.5 becomes 255.
    const Case cases[] = {
        {255, 255, 0, 0, grey(255)},  // m = 360.6
        {255, 0, 0, 0, grey(255)},    // m = 255
        {254.49f, 0, 0, 0, grey(254)},
        {254.5f, 0, 0, 0, grey(255)},
        {100.5f, 0, 0, 0, grey(101)},  // Int(m + 0.5)
        {9, 9, 9, 9, grey(0)},
    };
    for (const Case& c : cases) {
        ImageObject o = makeObject(2, 2, 4);
        fillPlane(o, PlaneMeanIntensity, {c.tl, c.tr, c.bl, c.br});
        const RenderResult r = renderMainMap(o, DisplayOptions{}, 30, kSettings);
        EXPECT_EQ(rgbText(r.raster.at(1, 1)), rgbText(c.colour)) << c.tl;
        // The result of a 2 x 2 block goes to its top left pixel; the last row and column stay
        // background.
        expectBorderUnpainted(r, 1, 1, 1, 1);
    }
}

TEST(RobertsMaps, DirectionColours)
{
    // d2 = 0, d1 != 0: minus-pi/4 members show pi/4, the others pi/2.
    ImageObject o = makeObject(2, 2, 6);
    // The one bright corner is on the first diagonal, so d1 = 300 and d2 = 0. The quotient d1 / d2
    // doesn't exist there, so this case has a fixed direction, which differs between the maps.
    fillPlane(o, PlaneMeanIntensity, {300, 0, 0, 0});
    fillPlane(o, PlaneDocp, {3, 0, 0, 0});
    DisplayOptions opt;
    opt.GradientDirectionColouring = true;
    EXPECT_EQ(rgbText(renderMainMap(o, opt, 30, kSettings).raster.at(1, 1)), rgbText(rgb(128, 255, 0)));
    EXPECT_EQ(rgbText(renderMainMap(o, opt, 35, kSettings).raster.at(1, 1)), rgbText(rgb(0, 255, 255)));
    // Uniform: angle pi/4 (or pi/2) with magnitude 0: black.
    setAll(o, PlaneMeanIntensity, 5);
    EXPECT_EQ(rgbText(renderMainMap(o, opt, 30, kSettings).raster.at(1, 1)), rgbText(rgb(0, 0, 0)));
    // d1 = 0, d2 = 100: atan(0) - pi/4 = -pi/4, shown as 3pi/4: blue-magenta, sector 4 halfway.
    fillPlane(o, PlaneMeanIntensity, {0, 100, 0, 0});
    // The magnitude is 100, so the full blue channel is 100 and the red one half of it. The
    // negative direction is moved up by half a turn before a colour is chosen.
    EXPECT_EQ(rgbText(renderMainMap(o, opt, 30, kSettings).raster.at(1, 1)), rgbText(rgb(50, 0, 100)));
}

TEST(RobertsMaps, SixteenBitBranch)
{
    ImageObject o = makeObject(2, 2, 4);
    makeSixteenBit(o, 0, 510);  // gain 0.5
    fillPlane(o, PlaneMeanIntensity, {100, 100, 0, 0});  // m = 141.42
    EXPECT_EQ(rgbText(renderMainMap(o, DisplayOptions{}, 30, kSettings).raster.at(1, 1)), rgbText(grey(71)));
    fillPlane(o, PlaneMeanIntensity, {1000, 1000, 0, 0});  // m * gain = 707: kept at 255
    EXPECT_EQ(rgbText(renderMainMap(o, DisplayOptions{}, 30, kSettings).raster.at(1, 1)), rgbText(grey(255)));
    // The azimuth map has no 16-bit branch.
    fillPlane(o, PlaneAzimuth, {1, 0, 0, 0});  // m = 114.79
    // The object still has its 16-bit range; with the gain the value would be 57.
    EXPECT_EQ(rgbText(renderMainMap(o, DisplayOptions{}, 33, kSettings).raster.at(1, 1)), rgbText(grey(115)));
}

TEST(RobertsMaps, AzimuthWrap)
{
    ImageObject o = makeObject(2, 2, 4);
    // Top left minus bottom right is 1.5 + 1.5 = 3.0, and less half a turn -0.1416: two azimuths
    // near +90° and -90° are almost the same direction.
    fillPlane(o, PlaneAzimuth, {1.5f, 0, 0, -1.5f});  // d1 = 3.0, wrapped to -0.14159265
    RenderResult r = renderMainMap(o, DisplayOptions{}, 33, kSettings);
    EXPECT_EQ(rgbText(r.raster.at(1, 1)), rgbText(grey(16)));  // 0.14159265 * 114.79 = 16.25
    fillPlane(o, PlaneStatus, {0, 0, 0, 10});
    r = renderMainMap(o, DisplayOptions{}, 33, kSettings);
    EXPECT_EQ(rgbText(r.raster.at(1, 1)), rgbText(grey(0)));
}

TEST(RobertsMaps, EllipticityVariantsAndLabels)
{
    ImageObject four = makeObject(3, 3, 4);
    setAll(four, PlaneEllipticity, 0.5f);
    RenderResult r = renderMainMap(four, DisplayOptions{}, 32, kSettings);
    // Mode 32 behaves differently by frame count: four frames paint from (1, 1) to (2, 2) and end
    // the scale at 2,83, six frames paint (2, 2) alone and end it at 2,82.
    expectBorderUnpainted(r, 1, 1, 2, 2);
    EXPECT_EQ(rgbText(r.raster.at(1, 1)), rgbText(grey(0)));
    EXPECT_EQ(*findLabel(r.labelsBeforeScale, MapLabel::LabelMax)->caption, "2,83");
    ImageObject six = makeObject(3, 3, 6);
    setAll(six, PlaneEllipticity, 0.5f);
    r = renderMainMap(six, DisplayOptions{}, 32, kSettings);
    expectBorderUnpainted(r, 2, 2, 2, 2);  // first row and column left out too
    EXPECT_EQ(rgbText(r.raster.at(2, 2)), rgbText(grey(0)));
    EXPECT_EQ(*findLabel(r.labelsBeforeScale, MapLabel::LabelMax)->caption, "2,82");
    EXPECT_EQ(*findLabel(r.labelsAfterScale, MapLabel::Label2)->caption, "Эллиптичность в диапазоне от —1 до 1.");
    // Mode 30's marks: 255 with one decimal, 510 as an integer.
    r = renderMainMap(six, DisplayOptions{}, 30, kSettings);
    EXPECT_EQ(*findLabel(r.labelsBeforeScale, MapLabel::LabelMed)->caption, "255,0");
    EXPECT_EQ(*findLabel(r.labelsBeforeScale, MapLabel::LabelMax)->caption, "510");
}

TEST(RobertsMaps, CompensatorMapsNeedSixFrames)
{
    // The image is large enough for a Roberts block, so it is the frame count that keeps these
    // maps unpainted. The title is set regardless.
    ImageObject o = makeObject(3, 3, 4);
    setAll(o, PlaneMeanIntensity, 100);
    for (int mode : {38, 39, 40, 41}) {
        const RenderResult r = renderMainMap(o, DisplayOptions{}, mode, kSettings);
        EXPECT_EQ(r.status, MapStatus::NeedsSixFrames) << mode;
        for (std::uint32_t p : r.raster.pixels) EXPECT_EQ(p, kBg);
        EXPECT_NE(findLabel(r.labelsBeforeScale, MapLabel::Label1), nullptr);
    }
    // An image of one row: nothing painted, texts set.
    ImageObject thin = makeObject(4, 1, 4);
    const RenderResult r = renderMainMap(thin, DisplayOptions{}, 31, kSettings);
    EXPECT_EQ(r.status, MapStatus::TooSmall);
    EXPECT_EQ(*findLabel(r.labelsBeforeScale, MapLabel::LabelMed)->caption, "1,41");
}

TEST(RobertsMaps, SpecialMembers)
{
    // Mode 36: s1 with a zero intensity sum counts as 0.
    ImageObject o = makeObject(2, 2, 6);
    fillPlane(o, PlaneA2, {1, 5, 5, 5});
    fillPlane(o, PlaneI0, {2, 0, 0, 0});  // s1 = 1 at (1,1), 0 elsewhere
    EXPECT_EQ(rgbText(renderMainMap(o, DisplayOptions{}, 36, kSettings).raster.at(1, 1)), rgbText(grey(90)));
    // Mode 39: the phase unit vector (0.7071, 0.7071) against dark pixels: m = 90.16.
    ImageObject p = makeObject(2, 2, 6);
    fillPlane(p, PlaneI45, {150, 0, 0, 0});
    fillPlane(p, PlaneI135, {50, 0, 0, 0});
    fillPlane(p, PlaneCompensatorHalfDifference, {10, 0, 0, 0});
    fillPlane(p, PlaneDocp, {0.5f, 0, 0, 0});
    EXPECT_EQ(rgbText(renderMainMap(p, DisplayOptions{}, 39, kSettings).raster.at(1, 1)), rgbText(grey(90)));
    DisplayOptions colour;
    colour.GradientDirectionColouring = true;  // |d2| = 0: pi/2
    EXPECT_EQ(rgbText(renderMainMap(p, colour, 39, kSettings).raster.at(1, 1)), rgbText(rgb(0, 90, 90)));
    // Mode 41: gamma = 0 for a dark pixel, pi/2 for chi = theta = 0.
    ImageObject g = makeObject(2, 2, 6);
    // One lit pixel with gamma = π/2 stands against three dark ones with gamma = 0, so d1 = π/2
    // and d2 = 0.
    fillPlane(g, PlaneMeanIntensity, {1, 0, 0, 0});
    EXPECT_EQ(rgbText(renderMainMap(g, DisplayOptions{}, 41, kSettings).raster.at(1, 1)),
              rgbText(grey(180)));  // 1.5707963 * 114.7 = 180.2
}

TEST(DerivedPlanes, AmplitudeRatioAngle)
{
    EXPECT_EQ(amplitudeRatioAngle(0.0f, 0.3f, 0.2f), 0.0f);
    // c = 1 gives arccos 0 and gamma π/2; an azimuth of π/2 makes c = -1, arccos π and gamma 0; at
    // π/4 c is 0 and gamma π/4.
    EXPECT_NEAR(amplitudeRatioAngle(1.0f, 0.0f, 0.0f), 1.5707963, 1e-6);
    EXPECT_NEAR(amplitudeRatioAngle(1.0f, 0.0f, 1.5707963f), 0.0, 1e-6);
    EXPECT_NEAR(amplitudeRatioAngle(1.0f, 0.0f, 0.7853982f), 0.7853982, 1e-5);
    // c = cos(2 chi) cos(2 theta); gamma = pi/2 - arccos(c)/2.
    const double c = std::cos(2 * 0.2f) * std::cos(2 * 0.5f);
    EXPECT_NEAR(amplitudeRatioAngle(1.0f, 0.2f, 0.5f), 1.5707963 - std::acos(c) / 2, 1e-6);
    EXPECT_NEAR(amplitudeRatioAngle(1.0f, 0.2f, 1.2f), 1.5707963 - std::acos(std::cos(0.4f) * std::cos(2.4f)) / 2, 1e-6);
}

TEST(DerivedPlanes, PhaseVector)
{
    struct Case {
        float i45, i135, half, docp;
        float sine, cosine;
    };
    // The vector is the direction of (s3, s2), where s2 = (I45 - I135) / (I45 + I135) and s3 is
    // docp with the sign of half. In the first row both are 0.5, which gives 0.7071 twice. With s2
    // = 0 the sign of half leaves a sine of 1 or -1, and with half = 0 as well the phase is
    // undefined and both parts are 0.
    const Case cases[] = {
        {150, 50, 10, 0.5f, 0.707107f, 0.707107f},
        {50, 150, 10, 0.5f, 0.707107f, -0.707107f},
        {50, 150, -10, 0.5f, -0.707107f, -0.707107f},
        {100, 100, 4, 0.3f, 1, 0},
        {100, 100, -4, 0.3f, -1, 0},
        {100, 100, 0, 0.3f, 0, 0},
        {0, 0, 4, 0.3f, 0, 0},  // all four intensities 0
    };
    for (const Case& c : cases) {
        const PhaseDifference v = phaseDifferenceOf(0, c.i45, 0, c.i135, c.half, c.docp, 0.0f);
        EXPECT_NEAR(v.PhaseSin, c.sine, 1e-6) << c.i45 << " " << c.half;
        EXPECT_NEAR(v.PhaseCos, c.cosine, 1e-6) << c.i45 << " " << c.half;
    }
    // The addition enters every intensity: s2 = 100 / 400, delta = atan(0.5 / 0.25).
    const PhaseDifference a = phaseDifferenceOf(0, 150, 0, 50, 10, 0.5f, 100.0f);
    EXPECT_NEAR(a.PhaseSin, std::sin(std::atan(2.0)), 1e-6);
    // A dark pixel lifted by the addition is no longer dark: s2 = 0, sign of s3 decides.
    const PhaseDifference lifted = phaseDifferenceOf(0, 0, 0, 0, 3, 0.2f, 5.0f);
    // Lifting each intensity to 5 makes the sum of I45 and I135 10 instead of 0, and their
    // equality leaves s2 at 0.
    EXPECT_EQ(lifted.PhaseSin, 1.0f);
}

// The planes of a whole table (their library calls made a block at a time) hold, bit for bit,
// the unit vector of every pixel taken on its own: dark, lifted, undefined and every quadrant.
TEST(DerivedPlanes, PhasePlanesEqualThePixelRule)
{
    // 1031 x 3 = 3093 pixels is an odd number, so blocks of an even size leave a remainder that
    // has to be handled like the rest.
    ImageObject o = makeObject(1031, 3, 6);
    std::mt19937 gen(9);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto& p = o.table.planes;
    for (std::size_t i = 0; i < p[0].size(); ++i) {
        const bool dark = unit(gen) < 0.05f, equal = unit(gen) < 0.05f;
        for (int k : {PlaneI0, PlaneI45, PlaneI90, PlaneI135}) p[k - 1][i] = dark ? 0.0f : std::floor(unit(gen) * 256);
        // Equal 45° and 135° values make s2 = 0; where the half difference is 0 too, the phase is
        // undefined.
        if (equal) p[PlaneI135 - 1][i] = p[PlaneI45 - 1][i];
        p[PlaneCompensatorHalfDifference - 1][i] = unit(gen) < 0.1f ? 0.0f : unit(gen) * 20 - 10;
        p[PlaneDocp - 1][i] = unit(gen);
    }
    // 2.5 lifts dark pixels to light and -1 takes them below 0.
    for (float addition : {0.0f, 2.5f, -1.0f}) {
        PlaneVector sine, cosine;
        phasePlanes(o.table, addition, sine, cosine);
        for (std::size_t i = 0; i < p[0].size(); ++i) {
            const PhaseDifference v =
                phaseDifferenceOf(p[PlaneI0 - 1][i], p[PlaneI45 - 1][i], p[PlaneI90 - 1][i], p[PlaneI135 - 1][i],
                                  p[PlaneCompensatorHalfDifference - 1][i], p[PlaneDocp - 1][i], addition);
            // Comparing bytes is stricter than ==: it tells 0 from -0, and it accepts a NaN that
            // has the same bits.
            ASSERT_EQ(std::memcmp(&sine[i], &v.PhaseSin, sizeof(float)), 0) << i << " " << addition;
            ASSERT_EQ(std::memcmp(&cosine[i], &v.PhaseCos, sizeof(float)), 0) << i << " " << addition;
        }
    }
}

// The same for the amplitude-ratio angle plane, with the edges where c = cos 2χ cos 2θ is 0, ±1
// or tiny and dark pixels.
TEST(DerivedPlanes, AmplitudeRatioPlaneEqualsThePixelRule)
{
    ImageObject o = makeObject(1024, 4, 4);
    std::mt19937 gen(4);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float edges[] = {0.0f, 0.7853982f, -0.7853982f, 0.78539815f, 1.5707964f, -1.5707964f, 1e-20f};
    auto& p = o.table.planes;
    for (std::size_t i = 0; i < p[0].size(); ++i) {
        p[PlaneMeanIntensity - 1][i] = unit(gen) < 0.05f ? 0.0f : unit(gen) * 255;
        // The two edge indexes run at different speeds, i % 7 and i / 7 % 7, so edge values of chi
        // and theta can meet in different pairs.
        p[PlaneEllipticityAngle - 1][i] = unit(gen) < 0.1f ? edges[i % 7] : unit(gen) * 1.5708f - 0.7854f;
        p[PlaneAzimuth - 1][i] = unit(gen) < 0.1f ? edges[(i / 7) % 7] : unit(gen) * 3.1416f - 1.5708f;
    }
    PlaneVector plane;
    amplitudeRatioAnglePlane(o.table, plane);
    for (std::size_t i = 0; i < p[0].size(); ++i) {
        const float v = amplitudeRatioAngle(p[PlaneMeanIntensity - 1][i], p[PlaneEllipticityAngle - 1][i],
                                            p[PlaneAzimuth - 1][i]);
        ASSERT_EQ(std::memcmp(&plane[i], &v, sizeof v), 0) << i;
    }
}

TEST(DefocusMap, SpotAndBorders)
{
    // One bright pixel in a black field shows the whole neighbourhood. A pixel is compared with
    // the mean of the 12 pixels at a step distance of 1 or 2: each of those has the bright one in
    // its own ring once, 100 / 12 · 4 = 33.3, and the centre sees a mean of 0.
    ImageObject o = makeObject(11, 11, 4);
    o.table.at(6, 6, PlaneMeanIntensity) = 100;
    const RenderResult r = renderMainMap(o, DisplayOptions{}, 7, kSettings);
    EXPECT_EQ(rgbText(r.raster.at(6, 6)), rgbText(grey(255)));  // |0 - 100| * 4 = 400
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int d = std::abs(dx) + std::abs(dy);
            if (d >= 1 && d <= 2) {
                EXPECT_EQ(rgbText(r.raster.at(6 + dx, 6 + dy)), rgbText(grey(33))) << dx << "," << dy;
            } else if (d > 2) {
                EXPECT_EQ(rgbText(r.raster.at(6 + dx, 6 + dy)), rgbText(grey(0))) << dx << "," << dy;
            }
        }
    expectBorderUnpainted(r, 3, 3, 9, 9);
    EXPECT_TRUE(r.defocusPictogram);
    // The top of the scale matches the factor 4: 255 / 4 = 63.75.
    EXPECT_EQ(*findLabel(r.labelsBeforeScale, MapLabel::LabelMax)->caption, "64");

    // The ring reaches two pixels out, so a 5 x 5 image has one paintable pixel and a 4 x 4 image
    // none; the pictogram is set even for the latter.
    ImageObject five = makeObject(5, 5, 4);
    const RenderResult f = renderMainMap(five, DisplayOptions{}, 7, kSettings);
    expectBorderUnpainted(f, 3, 3, 3, 3);
    EXPECT_EQ(rgbText(f.raster.at(3, 3)), rgbText(grey(0)));
    ImageObject four = makeObject(4, 4, 4);
    const RenderResult e = renderMainMap(four, DisplayOptions{}, 7, kSettings);
    EXPECT_EQ(e.status, MapStatus::TooSmall);
    for (std::uint32_t p : e.raster.pixels) EXPECT_EQ(p, kBg);
    EXPECT_TRUE(e.defocusPictogram);
}

}  // namespace
}  // namespace sv
