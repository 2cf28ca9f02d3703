/*
 * Checks the per-pixel rules that turn polarization intensities into the angles Psi and Delta and
 * then into colours, and checks that whole maps follow the same rules. A setup is first derived
 * from the polarizer angle, the use of the 90° frame and the frame count; an angle function
 * applies it to one pixel, and a colour function turns the result into a colour. The early tests
 * feed hand-made pixels through that chain. The later ones fill an object's planes, render modes
 * 56, 57, 59 and 60, and compare the raster with the single-pixel function or check the panel
 * texts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "engine/maps/ellipsometry.h"
#include "engine/maps/map_render.h"
#include "engine/maps/scale_panel.h"
#include "map_fixture.h"

namespace sv {
namespace {

using testing::rgbText;

constexpr double kAt45 = 0.7853981625;
constexpr double kThirtyDegrees = 0.5235987756;
constexpr double kHalfPi = 1.5707963705;

EllipsometryPixel px(float i0, float i45, float i90, float i135, double chi = 1.0, float ik45 = 0,
                     float ik135 = 0)
{
    // Without an addition: the table's values are the intensities.
    EllipsometryPixel p;
    p.i0 = p.t0 = i0, p.i45 = p.t45 = i45, p.i90 = p.t90 = i90, p.i135 = p.t135 = i135;
    p.ik45 = p.tk45 = ik45, p.ik135 = p.tk135 = ik135, p.chi = chi;
    return p;
}

std::string psiOf(double angle, const EllipsometryPixel& p, bool without90 = false, int frames = 4)
{
    return rgbText(psiColour(psiAngle(ellipsometrySetup(angle, without90, frames), p)));
}

TEST(Ellipsometry, SetupSettlesTangentSignAndTheFortyFiveDegreeTest)
{
    EXPECT_TRUE(ellipsometrySetup(kAt45, false, 4).at45);
    // Both signs of 45° count, with a tolerance that lies between 4e-6 and 6e-6 radians.
    EXPECT_TRUE(ellipsometrySetup(-kAt45 + 4e-6, false, 4).at45);
    EXPECT_FALSE(ellipsometrySetup(kAt45 + 6e-6, false, 4).at45);
    EXPECT_EQ(ellipsometrySetup(0.0, false, 4).sign, 1.0f);
    EXPECT_EQ(ellipsometrySetup(-0.2, false, 4).sign, -1.0f);
    const EllipsometrySetup up = ellipsometrySetup(kHalfPi, false, 4);
    EXPECT_TRUE(up.atPlusHalfPi);
    // The tangent is taken just short of the right angle, which keeps it finite: π/2 - 1.570786325
    // is about 0.0000100018, and its inverse is about 99982.
    EXPECT_NEAR(up.tanAbs, 99982.05, 0.5);  // the Single tangent of 1.570786325
    EXPECT_FALSE(ellipsometrySetup(-kHalfPi, false, 4).atPlusHalfPi);
    EXPECT_EQ(ellipsometrySetup(-kHalfPi, false, 4).tanAbs, up.tanAbs);
}

TEST(Ellipsometry, PsiGreyAndItsSpecialCases)
{
    const std::string black = rgbText(rgb(0, 0, 0)), white = rgbText(rgb(255, 255, 255));
    const std::string darkRed = rgbText(rgb(128, 0, 0)), darkCyan = rgbText(rgb(0, 192, 192));
    struct Case {
        const char* what;
        double angle;
        EllipsometryPixel p;
        std::string colour;
    };
    // Psi follows tan Psi = √(I0 / I90) · |tan angle|, and the grey is 255 · Psi / 90°, so 30°
    // gives 85 and 45° gives 127.5, shown as 128. In the ladder rows I90 is 0 at 45° and T = I45 +
    // I135 - I0 takes its place: I0 = 25 gives T = 75, √(25 / 75) is the tangent of 30°, and the
    // grey is again 85. At I0 = 100 T is 0 and Psi is 90°.
    const Case cases[] = {
        {"45°, I0 = I90", kAt45, px(100, 80, 100, 80), rgbText(rgb(128, 128, 128))},
        {"30°, I0 = I90", kThirtyDegrees, px(100, 80, 100, 80), rgbText(rgb(85, 85, 85))},
        {"no light", 0.3, px(0, 0, 0, 0), darkRed},
        {"+90°", kHalfPi, px(0, 5, 100, 5), white},
        {"-90°, I0 = 0", -kHalfPi, px(0, 5, 100, 5), black},
        {"I90 = 0 at angle 0", 0.0, px(50, 50, 0, 50), black},
        {"I90 = 0 at 0.3 rad", 0.3, px(50, 50, 0, 50), white},
        {"ladder: I0 = 100", kAt45, px(100, 50, 0, 50), white},
        {"ladder: I0 = 50", kAt45, px(50, 50, 0, 50), rgbText(rgb(128, 128, 128))},
        {"ladder: I0 = 25", kAt45, px(25, 50, 0, 50), rgbText(rgb(85, 85, 85))},
        {"ladder: I0 = 0", kAt45, px(0, 50, 0, 50), black},
        {"ladder: I0 > I45 + I135", kAt45, px(150, 50, 0, 50), white},
        {"ladder: negative I0", kAt45, px(-10, 50, 0, 50), darkCyan},
        {"negative quotient", kAt45, px(-10, 50, 40, 50), darkCyan},
    };
    for (const Case& c : cases) EXPECT_EQ(psiOf(c.angle, c.p), c.colour) << c.what;

    // Without the 90° frame, the derived intensity decides; the angle tests are not made.
    EXPECT_EQ(psiOf(kAt45, px(100, 50, 7, 50), true), white);
    // The 7 in the 90° place must not matter. Here T = 50 + 50 - 120 = -20, which is dark cyan
    // without the 90° frame, while a measured I90 of 0 with a negative T gives white in the ladder
    // above.
    EXPECT_EQ(psiOf(kAt45, px(120, 50, 7, 50), true), darkCyan);
    EXPECT_EQ(psiOf(kAt45, px(50, 50, 0, 50), true), rgbText(rgb(128, 128, 128)));
    EXPECT_EQ(psiOf(kAt45, px(0, 0, 9, 0), true), darkRed);
    // A six-frame object without light at 45°, 90°, 135° and behind the compensator: white.
    EXPECT_EQ(psiOf(kAt45, px(10, 0, 0, 0, 1, 0, 0), false, 6), white);
}

TEST(Ellipsometry, SavedPsiWithoutThe90FrameIgnoresTheAngle)
{
    const EllipsometrySetup s = ellipsometrySetup(0.3, true, 6);
    const EllipsometryPixel p = px(50, 50, 0, 50);
    // The screen rule uses the polarizer angle: I0 equals the derived I90, so Psi is 0.3 rad and
    // the grey 255 · 0.3 / 1.5708 = 48.7. The file rule ignores it and takes Psi = arccos(r) / 2
    // with r = 1 - 2 · 50 / 100 = 0, which is 45° and grey 128.
    EXPECT_EQ(rgbText(psiColour(psiAngle(s, p))), rgbText(rgb(49, 49, 49)));
    EXPECT_EQ(rgbText(psiColour(psiFileAngle(s, p))), rgbText(rgb(128, 128, 128)));
    struct Case {
        EllipsometryPixel p;
        std::uint32_t colour;
    };
    // r is 1 - 2 · I0 / S with S = I45 + I135. I0 = 120 gives r = -1.4, outside the range of
    // arccos, hence dark cyan. In the last row S comes from the compensator pair, 10 + 10, so r =
    // 1 - 20 / 20 = 0.
    const Case cases[] = {
        {px(100, 50, 0, 50), rgb(255, 255, 255)},     // ratio -1
        {px(120, 50, 0, 50), rgb(0, 192, 192)},       // below -1
        {px(0, 50, 0, 50), rgb(0, 0, 0)},             // ratio 1
        {px(0, 0, 0, 0), rgb(128, 0, 0)},             // no light
        {px(10, 0, 0, 0), rgb(0, 192, 192)},          // no 45°/135° light, none behind the compensator
        {px(10, 0, 0, 0, 1, 10, 10), rgb(128, 128, 128)},  // the compensator pair stands in
    };
    for (const Case& c : cases) EXPECT_EQ(rgbText(psiColour(psiFileAngle(s, c.p))), rgbText(c.colour));
}

TEST(Ellipsometry, DeltaInColourAndGrey)
{
    struct Case {
        const char* what;
        double angle;
        int frames;
        EllipsometryPixel p;
        std::uint32_t colour;  // map 57
        int sixGrey, fourGrey; // map 60 with six and four frames (-1: dark cyan)
    };
    // The cosine is c = (I45 - I135) / (2 · √(I0 · I90)), cut to the range -1 to 1; the angle -45°
    // turns its sign, and a negative chi turns Delta into 360° - Delta. With c = 0 Delta is 90°:
    // six frames spread 360° over 255 levels and give 63.75, shown as 64, while four frames spread
    // 180° and give 127.5, shown as 128. Four frames therefore show the same grey for either sign
    // of chi.
    const Case cases[] = {
        {"c = 0.5", kAt45, 4, px(100, 150, 100, 50, 1), rgb(224, 224, 22), 42, 85},
        {"c = 0.5, chi < 0", kAt45, 4, px(100, 150, 100, 50, -1), rgb(224, 22, 224), 212, 85},
        {"c = 0, chi > 0", kAt45, 4, px(100, 80, 100, 80, 1), rgb(123, 224, 22), 64, 128},
        {"c = 0, chi < 0", kAt45, 4, px(100, 80, 100, 80, -1), rgb(123, 22, 224), 191, 128},
        {"c = 5 corrected to 1", kAt45, 4, px(1, 10, 1, 0, 1), rgb(224, 22, 22), 0, 0},
        {"c = 5, chi < 0", kAt45, 4, px(1, 10, 1, 0, -1), rgb(224, 22, 22), 255, 0},
        {"c = -1", kAt45, 4, px(100, 0, 100, 200, 1), rgb(22, 224, 224), 128, 255},
        {"-45° turns c", -kAt45, 4, px(100, 150, 100, 50, 1), rgb(22, 224, 22), 85, 170},
    };
    for (const Case& c : cases) {
        const EllipsometrySetup four = ellipsometrySetup(c.angle, false, 4);
        const EllipsometrySetup six = ellipsometrySetup(c.angle, false, 6);
        EXPECT_EQ(rgbText(deltaColour(deltaAngle(four, c.p))), rgbText(c.colour)) << c.what;
        EXPECT_EQ(rgbText(deltaGreyColour(six, deltaGreyAngle(six, c.p))), rgbText(rgb(c.sixGrey, c.sixGrey, c.sixGrey)))
            << c.what;
        EXPECT_EQ(rgbText(deltaGreyColour(four, deltaGreyAngle(four, c.p))),
                  rgbText(rgb(c.fourGrey, c.fourGrey, c.fourGrey)))
            << c.what;
    }
}

// The grey map without the 90° frame forms r = 1 - 2 I(0°)/S with the sum S a Single: these sums
// of two Singles are not, and the unrounded sum gives r one level off.
TEST(Ellipsometry, GreyDeltaRatioDividesByTheSingleSum)
{
    // S is 186.4714 and r about -0.9167, which puts Delta near 158.47°, or 224.50 grey levels.
    // That lies on the edge between 224 and 225, so the rounding of S decides the result.
    const EllipsometrySetup s = ellipsometrySetup(kAt45, true, 4);
    EXPECT_EQ(rgbText(deltaGreyColour(s, deltaGreyAngle(s, px(178.70372f, 58.5777473f, 0, 127.893669f, 0.3)))),
              rgbText(rgb(224, 224, 224)));
    EXPECT_EQ(rgbText(deltaGreyColour(s, deltaGreyAngle(s, px(197.818726f, 66.3880081f, 0, 138.274826f, 0.3)))),
              rgbText(rgb(237, 237, 237)));
    // The map's rows, four pixels at a time, say the same.
    ImageObject o = testing::makeObject(4, 1, 4);
    o.ObjectPolarizerAngle = kAt45;
    testing::fillPlane(o, PlaneI0, {178.70372f, 197.818726f, 178.70372f, 197.818726f});
    testing::fillPlane(o, PlaneI45, {58.5777473f, 66.3880081f, 58.5777473f, 66.3880081f});
    testing::fillPlane(o, PlaneI135, {127.893669f, 138.274826f, 127.893669f, 138.274826f});
    testing::setAll(o, PlaneEllipticityAngle, 0.3f);
    DisplayOptions opt;
    opt.ComputeWithout90Frame = true;
    const RenderResult r = renderMainMap(o, opt, 60);
    ASSERT_EQ(r.status, MapStatus::Drawn);
    EXPECT_EQ(rgbText(r.raster.at(1, 1)), rgbText(rgb(224, 224, 224)));
    EXPECT_EQ(rgbText(r.raster.at(2, 1)), rgbText(rgb(237, 237, 237)));
}

TEST(Ellipsometry, DeltaSpecialCasesDifferBetweenTheMaps)
{
    const EllipsometrySetup four = ellipsometrySetup(kAt45, false, 4);
    const EllipsometrySetup sixAt45 = ellipsometrySetup(kAt45, false, 6);
    const EllipsometrySetup sixOther = ellipsometrySetup(0.3, false, 6);
    // I90 = 0: the colour map derives it; the grey map goes through the ratio (c = 0.2 both).
    const EllipsometryPixel missing90 = px(50, 60, 0, 40, 1);
    EXPECT_EQ(rgbText(deltaColour(deltaAngle(four, missing90))), rgbText(rgb(162, 224, 22)));
    // The derived I90 is 60 + 40 - 50 = 50, so c = 20 / (2 · 50) = 0.2 and Delta = arccos 0.2,
    // about 78.46°. On the grey maps that is 111 of 255 over 180° and 56 over 360°.
    EXPECT_NEAR(deltaAngle(four, missing90).radians, 1.369438406, 1e-6);
    EXPECT_EQ(rgbText(deltaGreyColour(four, deltaGreyAngle(four, missing90))), rgbText(rgb(111, 111, 111)));
    EXPECT_EQ(rgbText(deltaGreyColour(sixAt45, deltaGreyAngle(sixAt45, missing90))), rgbText(rgb(56, 56, 56)));
    // The six-frame grey map copes with I90 = 0 at 45°, but at 0.3 rad the same pixel is undefined
    // and shown dark cyan.
    EXPECT_EQ(rgbText(deltaGreyColour(sixOther, deltaGreyAngle(sixOther, missing90))), rgbText(rgb(0, 192, 192)));
    // Undefined: chi = 0 with c = 0.
    EXPECT_EQ(rgbText(deltaColour(deltaAngle(four, px(100, 80, 100, 80, 0)))), rgbText(rgb(224, 224, 224)));
    // With c = 0 the sign of chi has to decide between 90° and 270°, and chi = 0 can't; the colour
    // map shows light grey, the grey map dark cyan.
    EXPECT_EQ(rgbText(deltaGreyColour(four, deltaGreyAngle(four, px(100, 80, 100, 80, 0)))), rgbText(rgb(0, 192, 192)));
    // No light: black / dark red, the compensator colours on six frames.
    EXPECT_EQ(rgbText(deltaColour(deltaAngle(four, px(0, 0, 0, 0)))), rgbText(rgb(0, 0, 0)));
    EXPECT_EQ(rgbText(deltaGreyColour(four, deltaGreyAngle(four, px(0, 0, 0, 0)))), rgbText(rgb(128, 0, 0)));
    const EllipsometryPixel compensator = px(0, 0, 0, 0, 1, 10, 5);
    EXPECT_EQ(rgbText(deltaColour(deltaAngle(sixAt45, compensator))), rgbText(rgb(204, 255, 230)));
    EXPECT_EQ(rgbText(deltaGreyColour(sixAt45, deltaGreyAngle(sixAt45, compensator))), rgbText(rgb(64, 64, 64)));
    EXPECT_EQ(rgbText(deltaColour(deltaAngle(sixAt45, px(0, 0, 0, 0, 1, 5, 10)))), rgbText(rgb(255, 204, 230)));
    // Without the 90° frame and I45 + I135 < I0: undefined, unless I45 = I135 in the grey map.
    const EllipsometrySetup without = ellipsometrySetup(kAt45, true, 4);
    EXPECT_EQ(rgbText(deltaColour(deltaAngle(without, px(150, 60, 0, 40)))), rgbText(rgb(224, 224, 224)));
    EXPECT_EQ(rgbText(deltaGreyColour(without, deltaGreyAngle(without, px(150, 60, 0, 40)))), rgbText(rgb(0, 192, 192)));
    // I45 = I135 makes c = 0 whatever it is divided by, so the grey map still reports 90°, the
    // middle level 128, even though the sum 100 is below I0 = 150.
    EXPECT_EQ(rgbText(deltaGreyColour(without, deltaGreyAngle(without, px(150, 50, 0, 50)))), rgbText(rgb(128, 128, 128)));
    // Negative intensities (a negative addition) give undefined, never a failure.
    EXPECT_EQ(rgbText(deltaColour(deltaAngle(four, px(-5, 10, 20, 3)))), rgbText(rgb(224, 224, 224)));
}

TEST(Ellipsometry, PsiAndDeltaTogether)
{
    const EllipsometrySetup at45 = ellipsometrySetup(kAt45, false, 4);
    struct Case {
        const char* what;
        EllipsometrySetup s;
        EllipsometryPixel p;
        std::uint32_t colour;
    };
    // Delta gives the hue and Psi the brightness. For Delta 90° the pure Delta colour is (123,
    // 224, 22); at Psi = 45° it is scaled by 128 / 224 to about (70, 128, 13). The rows with I90 =
    // 0 use T = I45 + I135 - I0, and a negative T gives black there but white in the last row,
    // where the 90° frame is left out.
    const Case cases[] = {
        {"Delta 60°", at45, px(100, 150, 100, 50, 1), rgb(128, 128, 13)},
        {"Delta 300°", at45, px(100, 150, 100, 50, -1), rgb(128, 13, 128)},
        {"Delta 90°", at45, px(100, 80, 100, 80, 1), rgb(70, 128, 13)},
        {"undefined Delta: grey at Psi", at45, px(100, 80, 100, 80, 0), rgb(128, 128, 128)},
        {"I0 = 0", at45, px(0, 80, 100, 80, 1), rgb(0, 0, 0)},
        {"I90 = 0, T = 0", at45, px(100, 50, 0, 50, 1), rgb(255, 255, 255)},
        {"I90 = 0, T < 0", at45, px(120, 50, 0, 50, 1), rgb(0, 0, 0)},
        {"I90 = 0, T = 50", at45, px(50, 50, 0, 50, 1), rgb(70, 128, 13)},
        {"+90°", ellipsometrySetup(kHalfPi, false, 4), px(30, 80, 100, 10, 1), rgb(128, 128, 128)},
        {"no light, four frames", at45, px(0, 0, 0, 0), rgb(0, 0, 0)},
        {"compensator light", ellipsometrySetup(kAt45, false, 6), px(0, 0, 0, 0, 1, 10, 5), rgb(204, 255, 230)},
        {"negative addition", at45, px(-5, 10, 20, 3, 1), rgb(0, 0, 0)},
        {"without 90°, not positive T", ellipsometrySetup(kAt45, true, 4), px(120, 50, 0, 50, 1), rgb(255, 255, 255)},
    };
    for (const Case& c : cases) EXPECT_EQ(rgbText(psiDeltaColour(psiDelta(c.s, c.p))), rgbText(c.colour)) << c.what;
}

TEST(Ellipsometry, MapAndPanelOfSixFramePsiAndDelta)
{
    ImageObject o = testing::makeObject(2, 2, 6);
    // A polarizer away from 45° leaves Delta as it is for given intensities: the colour below is
    // still that of 60°. The angle does show in the panel text, where 0.5 rad is 28.65°.
    o.ObjectPolarizerAngle = 0.5;
    testing::setAll(o, PlaneI0, 100);
    testing::setAll(o, PlaneI90, 100);
    testing::setAll(o, PlaneI45, 150);
    testing::setAll(o, PlaneI135, 50);
    testing::setAll(o, PlaneEllipticityAngle, 0.1f);
    const RenderResult r = renderMainMap(o, DisplayOptions{}, 57);
    ASSERT_EQ(r.status, MapStatus::Drawn);
    EXPECT_EQ(rgbText(r.raster.at(2, 2)), rgbText(rgb(224, 224, 22)));
    ScalePanel p = designPanel(93, 29);
    applyMapPanel(r, p, scaleInputsOf(o, DisplayOptions{}, 57, ','));
    EXPECT_EQ(p.labels[2].caption, "поляризации. Поляризатор под углом 0,5000 рад.= 28,65°");
    EXPECT_EQ(p.labelMax.caption, "360°");
    EXPECT_EQ(p.labelM2[5].caption, "Не опред.");

    // The panel filled for mode 57 is used again without a reset, so applying mode 59 has to
    // replace its captions and set which pictures are visible.
    const RenderResult both = renderMainMap(o, DisplayOptions{}, 59);
    applyMapPanel(both, p, scaleInputsOf(o, DisplayOptions{}, 59, '.'));
    EXPECT_EQ(p.labels[2].caption,
              "Поляризатор под углом 0.5000 рад.= 28.65°\r\nЦветности нет там, где сдвиг фаз не определён.");
    EXPECT_EQ(p.labelM1[5].caption, "360°");
    EXPECT_TRUE(p.picture(2).visible);
    EXPECT_FALSE(p.picture(3).visible);
}

TEST(Ellipsometry, ParallelMapEqualsTheSerialRule)
{
    // Rows of 37 leave one pixel over when taken in fours, so the remainder is compared as well.
    ImageObject o = testing::makeObject(37, 23, 4);
    o.ObjectPolarizerAngle = kAt45;
    for (std::size_t i = 0; i < o.table.planes[0].size(); ++i) {
        o.table.planes[PlaneI0 - 1][i] = static_cast<float>(i % 7) * 10;
        o.table.planes[PlaneI45 - 1][i] = static_cast<float>(i % 5) * 12;
        o.table.planes[PlaneI90 - 1][i] = static_cast<float>(i % 3) * 20;
        o.table.planes[PlaneI135 - 1][i] = static_cast<float>(i % 11) * 5;
        o.table.planes[PlaneEllipticityAngle - 1][i] = static_cast<float>(i % 3) - 1.0f;
    }
    for (int mode : {56, 57, 59, 60}) {
        const RenderResult r = renderMainMap(o, DisplayOptions{}, mode);
        const EllipsometrySetup s = *ellipsometrySetup(o, false);
        for (std::size_t i = 0; i < r.raster.pixels.size(); ++i)
            ASSERT_EQ(r.raster.pixels[i], ellipsometryPixelColour(mode, s, o.table, i, 0.0f)) << mode << " " << i;
    }
}

}  // namespace
}  // namespace sv

namespace sv {
namespace {

// The drawn maps take their ordinary pixels four at a time and their Delta and Psi arctangents a
// row at a time; every pixel must still be the one the per-pixel rule gives: cosines at ±1 and 0,
// dark pixels, either chi, whole and fractional levels, intensities below 0 through the addition,
// with and without the 90° frame, at several polarizer angles (0 and +π/2 among them).
TEST(EllipsometryMaps, DrawnRowsEqualThePixelRule)
{
    for (int frames : {4, 6}) {
        ImageObject o = testing::makeObject(301, 7, frames);
        // A fixed seed per frame count makes the pixels repeat from run to run with the same
        // standard library. The comparison doesn't depend on particular values.
        std::mt19937 gen(static_cast<unsigned>(frames));
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        auto& p = o.table.planes;
        for (std::size_t i = 0; i < p[0].size(); ++i) {
            for (int k : {PlaneI0, PlaneI45, PlaneI90, PlaneI135, PlaneIk45, PlaneIk135})
                p[k - 1][i] = unit(gen) < 0.1f ? 0.0f : (i % 3 ? std::floor(unit(gen) * 256) : unit(gen) * 255.0f);
            if (unit(gen) < 0.1f) p[PlaneI45 - 1][i] = p[PlaneI135 - 1][i];  // c = 0
            if (unit(gen) < 0.1f) {  // c = ±1: (I45 - I135)² = 4 I0 I90
                // 4 · 25 · 25 = 2500 is the square of 50, the gap between 75 and 25; I45 = 75
                // gives c = 1 and I45 = 25 gives c = -1.
                p[PlaneI0 - 1][i] = p[PlaneI90 - 1][i] = 25.0f;
                p[PlaneI45 - 1][i] = unit(gen) < 0.5f ? 75.0f : 25.0f;
                p[PlaneI135 - 1][i] = 100.0f - p[PlaneI45 - 1][i];
            }
            p[PlaneEllipticityAngle - 1][i] = unit(gen) < 0.1f ? 0.0f : unit(gen) - 0.5f;
        }
        for (double angle : {0.7853981625, 0.3, -1.2, 0.0, 1.5707963705})
            for (bool without90 : {false, true})
                for (float addition : {0.0f, -3.5f}) {
                    o.ObjectPolarizerAngle = angle;
                    o.ObjectBrightnessAddition = addition;
                    DisplayOptions opt;
                    opt.ComputeWithout90Frame = without90;
                    // The setup depends on the angle and on the use of the 90° frame, so it is
                    // rebuilt for each combination; the addition goes separately to the
                    // single-pixel function.
                    const EllipsometrySetup s = *ellipsometrySetup(o, opt.ComputeWithout90Frame);
                    for (int mode : {56, 57, 59, 60}) {
                        const RenderResult r = renderMainMap(o, opt, mode);
                        for (std::size_t i = 0; i < p[0].size(); ++i)
                            ASSERT_EQ(r.raster.pixels[i], ellipsometryPixelColour(mode, s, o.table, i, addition))
                                << "mode " << mode << " frames " << frames << " angle " << angle << " addition "
                                << addition << " pixel " << i;
                    }
                }
    }
}

}  // namespace
}  // namespace sv
