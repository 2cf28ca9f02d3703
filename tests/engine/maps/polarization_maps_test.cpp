#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/session.h"
#include "engine/maps/map_render.h"
#include "engine/maps/polarization_pixels.h"
#include "engine/maps/scale_panel.h"
#include "map_fixture.h"

namespace sv {
namespace {

using testing::fillPlane;
using testing::makeObject;
using testing::makeSixteenBit;
using testing::rgbText;
using testing::setAll;

constexpr float kHalfPiSingle = 1.5707963705062866f;

// One pixel of a one-row object: the planes it sets and the colour the map must give.
struct PixelCase {
    std::vector<std::pair<int, float>> planes;
    std::uint32_t colour;
};

// Builds a one-row object with a pixel per case over `base` values and checks the map's row.
void expectPixels(int mode, int frames, const std::vector<std::pair<int, float>>& base,
                  const std::vector<PixelCase>& cases, const DisplayOptions& opt = {}, int minB = 65536,
                  int maxB = -1)
{
    ImageObject o = makeObject(static_cast<int>(cases.size()), 1, frames);
    if (maxB != -1) makeSixteenBit(o, minB, maxB);
    for (const auto& [k, v] : base) setAll(o, k, v);
    for (std::size_t i = 0; i < cases.size(); ++i)
        for (const auto& [k, v] : cases[i].planes) o.table.planes[static_cast<std::size_t>(k - 1)][i] = v;
    const RenderResult r = renderMainMap(o, opt, mode);
    ASSERT_EQ(r.status, MapStatus::Drawn) << mode;
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(rgbText(r.raster.at(static_cast<int>(i) + 1, 1)), rgbText(cases[i].colour))
            << "mode " << mode << " frames " << frames << " case " << i;
}

std::uint32_t grey(int g) { return rgb(g, g, g); }

TEST(EllipticityMap, FourAndSixFrameColoursAndMarking)
{
    const int E = PlaneEllipticity, S = PlaneStatus;
    expectPixels(2, 4, {}, {{{{E, 0.4f}}, grey(102)}, {{{E, 1.0f}}, grey(255)}, {{{E, 0.0f}}, grey(0)},
                            {{{E, -0.6f}}, rgb(86, 47, 102)}, {{{E, -1.0f}}, grey(0)}});
    expectPixels(2, 6, {}, {{{{E, 0.4f}}, rgb(102, 76, 54)}, {{{E, -0.4f}}, rgb(54, 76, 102)},
                            {{{E, 1.0f}}, rgb(255, 190, 135)}, {{{E, -1.0f}}, rgb(135, 190, 255)},
                            {{{E, 0.0f}}, grey(0)},
                            // Beyond 1 (rounding only): the status picks the tone, components stop at 255.
                            {{{E, -1.5f}, {S, 9}}, rgb(255, 255, 171)},
                            {{{E, 1.2f}, {S, 11}}, rgb(255, 142, 255)},
                            {{{E, 1.2f}, {S, 10}}, grey(255)}});
    DisplayOptions mark;
    mark.MarkOverRangePoints = true;
    expectPixels(2, 6, {{E, 0.5f}}, {{{{PlaneClipping, 2}}, rgb(180, 0, 0)}}, mark);
    expectPixels(2, 4, {{E, 0.5f}}, {{{{PlaneClipping, 2}}, rgb(110, 0, 0)}}, mark);

    // The captions come after the scale, also with the marking on.
    ImageObject o = makeObject(2, 2, 4);
    for (bool marking : {false, true}) {
        DisplayOptions opt;
        opt.MarkOverRangePoints = marking;
        for (int frames : {4, 6}) {
            o.ObjectFrameCount = static_cast<std::int16_t>(frames);
            const RenderResult r = renderMainMap(o, opt, 2);
            ScalePanel p = designPanel();
            applyMapPanel(r, p, scaleInputsOf(o, opt, 2, ','));
            EXPECT_EQ(p.labels[1].caption,
                      frames == 4 ? "4 кадров не достаточно, чтобы определить знак эллиптичности эллипса и "
                                    "степень поляризации."
                                  : "В оптике поляризация — правая, если при наблюдении навстречу лучу E "
                                    "вращается по часовой стрелке.");
            EXPECT_TRUE(p.labels[1].visible && p.labels[2].visible);
            EXPECT_EQ(p.picture(2).visible, marking);
        }
    }
}

TEST(HarmonicFaultsMap, DeviationCategoriesAndCombs)
{
    // e = 0.3 keeps the pixels out of the four-frame "e exactly 0" category unless a case sets it.
    const std::vector<std::pair<int, float>> base = {{PlaneEllipticity, 0.3f}, {PlaneDolp, 0.5f}};
    const int I0 = PlaneI0, I45 = PlaneI45, I90 = PlaneI90, I135 = PlaneI135;
    const std::vector<PixelCase> four = {
        {{{I0, 100}, {I45, 80}, {I90, 60}, {I135, 40}, {PlaneMeanIntensity, 70}, {PlaneA2, 20}, {PlaneB2, 20}}, grey(80)},
        {{{I0, 150}}, grey(255)},  // deviation 300
        {{{PlaneDolp, 1.2f}, {PlaneStatus, 9}}, rgb(144, 76, 216)},
        {{{PlaneDolp, 1.0f}}, grey(0)},
        {{{PlaneDop, 1.1f}, {PlaneDolp, 0.9f}}, grey(0)},  // only six-frame objects show it
        {{{PlaneStatus, 9}, {I0, 100}, {I90, 110}, {I135, 120}, {PlaneMeanIntensity, 110}}, rgb(235, 125, 59)},
        {{{PlaneStatus, 9}, {I0, 130}, {I90, 110}, {I135, 120}, {PlaneMeanIntensity, 110}}, rgb(255, 190, 144)},
        {{{PlaneEllipticity, 0}, {PlaneStatus, 9}}, rgb(8, 112, 0)},
    };
    expectPixels(43, 4, base, four);
    expectPixels(43, 6, base, {{{{PlaneDop, 1.1f}, {PlaneDolp, 0.9f}}, rgb(192, 128, 255)},
                               {{{PlaneEllipticity, 0}}, grey(0)}});
    DisplayOptions mark;
    mark.MarkOverRangePoints = true;
    expectPixels(43, 4, base, {{{{PlaneClipping, 20}, {PlaneDolp, 1.5f}}, rgb(255, 215, 90)}}, mark);
    // 16-bit deviations go through the gain (0.5 here), without the offset.
    expectPixels(43, 4, base, {{{{I0, 100}}, grey(100)}}, {}, 0, 510);
}

TEST(FitDifferenceMap, ResidualSumsTintAndSaturation)
{
    const int I0 = PlaneI0, I45 = PlaneI45, I90 = PlaneI90, I135 = PlaneI135;
    expectPixels(42, 4, {}, {
        {{{I0, 200}, {I90, 200}, {I45, 100}, {I135, 100}, {PlaneMeanIntensity, 150}}, grey(200)},
        {{{I0, 255}, {I45, 100}, {I90, 200}, {I135, 100}, {PlaneMeanIntensity, 163.75f}, {PlaneA2, 27.5f}},
         rgb(255, 217, 127)},
        {{{I0, 150}, {I45, 150}}, grey(255)},  // a sum of 300 is capped
        {{{I0, 100.5f}}, grey(100)},
        {{{I0, 101.5f}}, grey(102)},
        {{{I0, 254.9f}, {I45, 254.9f}, {I90, 254.9f}, {I135, 254.9f}, {PlaneMeanIntensity, 254.9f}}, grey(0)},
        {{{I0, 255}, {I45, 255}, {I90, 255}, {I135, 255}, {PlaneMeanIntensity, 255}}, grey(0)},  // tint of 0
        {{{I0, 300}}, rgb(255, 217, 127)},
    });
    EXPECT_EQ(fitDifferenceColour(100, true), rgb(100, 85, 50));
    EXPECT_EQ(fitDifferenceColour(200, true), rgb(200, 170, 100));
    // 16-bit: saturation is at 65535, the sum goes through the gain (0.5).
    expectPixels(42, 4, {}, {{{{I0, 300}}, grey(150)},
                             {{{I0, 65535}, {I45, 65435}, {I90, 65435}, {I135, 65435}, {PlaneMeanIntensity, 65435}},
                              rgb(50, 42, 25)}},
                 {}, 0, 510);
    DisplayOptions mark;
    mark.MarkOverRangePoints = true;
    expectPixels(42, 4, {}, {{{{PlaneClipping, 3}, {I0, 50}}, rgb(75, 0, 0)}}, mark);
}

TEST(PairMeanMaps, MeansOfThePairs)
{
    expectPixels(50, 4, {}, {{{{PlaneI0, 100}, {PlaneI90, 51}}, grey(76)}, {{{PlaneI0, -10}, {PlaneI90, 4}}, grey(0)},
                             {{{PlaneI45, 200}}, grey(0)}});
    expectPixels(51, 4, {}, {{{{PlaneI45, 255}, {PlaneI135, 254}}, grey(255)}, {{{PlaneI0, 200}}, grey(0)}});
    DisplayOptions mark;
    mark.MarkOverRangePoints = true;
    expectPixels(50, 4, {}, {{{{PlaneClipping, 2}, {PlaneI0, 100}}, rgb(110, 0, 0)}}, mark);
    ImageObject o = makeObject(1, 1, 4);
    EXPECT_EQ(renderMainMap(o, {}, 51).scale, MapScale::Intensity);
}

TEST(AmplitudePhaseMap, FourAndSixFrameCases)
{
    const int E = PlaneEllipticity, T = PlaneAzimuth;
    const float q = 0.7853981633974483f;
    expectPixels(28, 4, {{PlaneMeanIntensity, 50}}, {
        {{{E, 1}, {T, 0.3f}}, rgb(70, 128, 13)},
        {{{E, 0}, {T, q}}, rgb(128, 13, 13)},
        {{{E, 0}, {T, -q}}, rgb(13, 128, 128)},
        {{{E, 0}, {T, 0}}, grey(0)},
        {{{E, 0}, {T, kHalfPiSingle}}, grey(255)},
        {{{E, 0.5f}, {T, 0.3f}, {PlaneMeanIntensity, 0}}, grey(0)},
    });
    // Six frames with θ = 0.3 and e = 1 (brightness 127.5).
    const int I0 = PlaneI0, I45 = PlaneI45, I135 = PlaneI135, H = PlaneCompensatorHalfDifference, C = PlaneDocp;
    expectPixels(28, 6, {{E, 1}, {T, 0.3f}, {I0, 10}}, {
        {{{I45, 75}, {I135, 25}, {H, -1}, {C, 0.5f}}, rgb(128, 13, 99)},
        {{{I45, 50}, {I135, 50}, {C, 0}}, grey(128)},
        {{{I45, 50}, {I135, 50}, {C, 0}, {I0, 0}}, rgb(224, 224, 224)},
        {{{H, 2}}, rgb(70, 128, 13)},
        {{{H, -2}}, rgb(70, 13, 128)},
        {{{H, 0}}, grey(128)},
        {{{I0, 0}}, grey(0)},
    });
}

TEST(PhaseDifferenceMaps, FourFrameCasesInColourAndGrey)
{
    const int E = PlaneEllipticity, T = PlaneAzimuth;
    struct Case {
        float theta, e;
        std::uint32_t colour;
        std::uint32_t grey;
    };
    const std::uint32_t turquoise = rgb(0, 192, 192), light = rgb(224, 224, 224);
    const std::vector<Case> cases = {
        {0.5f, 0.2f, rgb(224, 111, 22), grey(37)},    {1.2f, 0.9f, rgb(137, 224, 22), grey(122)},
        {-1.0f, 0.5f, rgb(22, 224, 37), grey(176)},   {0.3f, 0, rgb(224, 22, 22), grey(0)},
        {-0.3f, 0, rgb(22, 224, 224), grey(255)},     {0, 0, light, turquoise},
        {0, 0.4f, rgb(123, 224, 22), grey(128)},      {0.2f, 1, rgb(123, 224, 22), grey(128)},
        {0.4f, -0.3f, rgb(224, 22, 22), grey(0)},     {-0.4f, -0.3f, rgb(22, 224, 224), grey(255)},
        {0, -0.3f, rgb(123, 224, 22), grey(128)},     {kHalfPiSingle, 0.3f, rgb(123, 224, 22), grey(128)},
        {kHalfPiSingle, -0.3f, light, grey(128)},     {kHalfPiSingle, 0, light, turquoise},
    };
    std::vector<PixelCase> colour, greys;
    for (const Case& c : cases) {
        colour.push_back({{{T, c.theta}, {E, c.e}}, c.colour});
        greys.push_back({{{T, c.theta}, {E, c.e}}, c.grey});
    }
    colour.push_back({{{PlaneI0, 0}}, rgb(0, 0, 0)});
    greys.push_back({{{PlaneI0, 0}}, rgb(128, 0, 0)});
    expectPixels(26, 4, {{PlaneI0, 10}}, colour);
    expectPixels(48, 4, {{PlaneI0, 10}}, greys);
}

TEST(PhaseDifferenceMaps, SixFrameCasesInColourAndGrey)
{
    const int I0 = PlaneI0, I45 = PlaneI45, I135 = PlaneI135, H = PlaneCompensatorHalfDifference, C = PlaneDocp;
    const int K45 = PlaneIk45, K135 = PlaneIk135;
    struct Case {
        std::vector<std::pair<int, float>> planes;
        std::uint32_t colour, grey;
    };
    const std::uint32_t turquoise = rgb(0, 192, 192), light = rgb(242, 242, 242);
    const std::vector<Case> cases = {
        {{{I45, 80}, {I135, 20}, {H, 1}, {C, 0.8f}}, rgb(224, 201, 22), grey(38)},
        {{{I45, 20}, {I135, 80}, {H, 1}, {C, 0.8f}}, rgb(22, 224, 45), grey(90)},
        {{{I45, 20}, {I135, 80}, {H, -1}, {C, 0.8f}}, rgb(22, 45, 224), grey(165)},
        {{{I45, 80}, {I135, 20}, {H, -1}, {C, 0.8f}}, rgb(224, 22, 201), grey(217)},
        {{{I45, 0}, {I135, 100}}, rgb(22, 224, 224), grey(128)},
        {{{I45, 100}, {I135, 0}}, rgb(224, 22, 22), grey(0)},
        {{{I45, 75}, {I135, 25}, {H, -1}, {C, 0.0001f}}, rgb(224, 22, 22), grey(255)},
        {{{I45, 50}, {I135, 50}}, light, turquoise},
        {{{I45, 50}, {I135, 50}, {I0, 0}}, light, turquoise},  // the compensator frames still see light
        {{{I45, 50}, {I135, 50}, {I0, 0}, {K45, 0}, {K135, 0}}, rgb(0, 0, 0), rgb(128, 0, 0)},
        {{{I0, 0}, {K45, 3}, {K135, 1}}, rgb(123, 224, 22), grey(64)},
        {{{I0, 0}, {K45, 1}, {K135, 3}}, rgb(123, 22, 224), grey(192)},
        {{{I0, 0}, {K45, 2}, {K135, 2}}, light, turquoise},
        {{{I0, 0}, {K45, 0}, {K135, 0}}, rgb(0, 0, 0), rgb(128, 0, 0)},
        {{{K45, 3}, {K135, 1}}, rgb(123, 224, 22), grey(64)},  // no 45°/135° light: H = 1.5
        {{{K45, 1}, {K135, 3}}, rgb(123, 22, 224), grey(192)},
    };
    std::vector<PixelCase> colour, greys;
    for (const Case& c : cases) {
        colour.push_back({c.planes, c.colour});
        greys.push_back({c.planes, c.grey});
    }
    const std::vector<std::pair<int, float>> base = {{I0, 10}, {K45, 5}, {K135, 5}};
    expectPixels(26, 6, base, colour);
    expectPixels(48, 6, base, greys);
}

TEST(GreyAzimuthMaps, LevelsAndSpecialColours)
{
    const int T = PlaneAzimuth, S = PlaneStatus, A = PlaneMeanIntensity;
    const std::uint32_t darkRed = rgb(128, 0, 0), turquoise = rgb(0, 192, 192);
    expectPixels(46, 4, {{A, 10}}, {{{{T, 1.0f}}, grey(209)}, {{{T, -0.5f}}, grey(87)}, {{{T, -0.001f}}, grey(127)},
                                    {{{T, 0.001f}}, grey(128)}, {{{T, kHalfPiSingle}}, grey(255)},
                                    {{{S, 10}}, turquoise}, {{{S, 10}, {A, 0}}, darkRed},
                                    {{{A, 0}}, darkRed}, {{{A, 0}, {T, kHalfPiSingle}}, grey(255)}});
    expectPixels(47, 4, {{A, 10}}, {{{{T, 1.0f}}, grey(81)}, {{{T, -0.5f}}, grey(214)}, {{{T, 0.001f}}, grey(0)},
                                    {{{T, -0.001f}}, grey(255)}, {{{T, kHalfPiSingle}}, grey(128)}});
    DisplayOptions mark;
    mark.MarkOverRangePoints = true;
    expectPixels(46, 4, {{A, 10}}, {{{{S, 10}, {PlaneClipping, 20}}, rgb(255, 215, 90)}}, mark);
}

TEST(SpinFluxMaps, DensityAndDegreeOfEllipticity)
{
    const int X = PlaneEllipticityAngle, A2 = PlaneA2, H = PlaneCompensatorHalfDifference;
    const float q = 0.7853981633974483f;
    // With χ = 0, M = -h exactly: v = ±0.5 rounds half to even.
    expectPixels(44, 6, {}, {{{{H, -63.75f}}, rgb(128, 95, 68)}, {{{H, 63.75f}}, rgb(68, 95, 128)},
                             {{{X, q}, {A2, 63.75f}}, rgb(127, 95, 67)},  // sin 2χ of a single χ is below 1
                             {{}, grey(0)}, {{{X, q}, {A2, 382.5f}}, rgb(255, 190, 135)},
                             {{{H, 382.5f}}, rgb(135, 190, 255)}});
    // A 16-bit object of one brightness has no range: its map is 0, black.
    expectPixels(44, 6, {}, {{{{X, q}, {A2, 63.75f}}, grey(0)}}, {}, 1000, 1000);

    const int I0 = PlaneI0, I90 = PlaneI90, I45 = PlaneI45, C = PlaneDocp;
    expectPixels(49, 6, {}, {
        {{{I0, 60}, {I90, 20}, {A2, 20}, {H, -10}, {C, 0.75f}}, rgb(51, 71, 96)},
        {{{I0, 60}, {I90, 20}, {A2, 20}, {H, 10}, {C, 0.75f}}, rgb(96, 71, 51)},
        {{{I0, 0}, {I90, 40}, {A2, -20}, {H, 1}, {C, 0.75f}}, rgb(255, 190, 135)},
        {{{I0, 0}, {I90, 40}, {A2, -20}, {H, -1}, {C, 0.75f}}, rgb(135, 190, 255)},
        {{{I45, 30}, {H, 1}, {C, 0.5f}}, rgb(128, 95, 68)},
        {{{I0, 60}, {I90, 20}, {A2, 20}, {H, 0}, {C, 0.75f}}, grey(0)},
        {{{H, 1}, {C, 0.5f}}, rgb(128, 95, 68)},  // no light at all: s1 = 0
    });
    EXPECT_EQ(twoSidedColour(-0.5), rgb(68, 95, 128));
}

TEST(SpinFluxGradientMap, RobertsCrossOfTheFlux)
{
    // M = a2 where χ = π/4 and h = 0: M is 0 except at (2, 1), where it is 100.
    ImageObject o = makeObject(3, 2, 6);
    setAll(o, PlaneEllipticityAngle, 0.7853981633974483f);
    fillPlane(o, PlaneA2, {0, 100, 0, 0, 0, 0});
    const RenderSettings settings{.background = rgb(9, 9, 9), .decimalSeparator = ','};
    RenderResult r = renderMainMap(o, DisplayOptions{}, 45, settings);
    EXPECT_EQ(r.status, MapStatus::Drawn);
    // (1, 1): D1 = 0, D2 = 100; (2, 1): D1 = 100, D2 = 0.
    EXPECT_EQ(rgbText(r.raster.at(1, 1)), rgbText(grey(100)));
    EXPECT_EQ(rgbText(r.raster.at(2, 1)), rgbText(grey(100)));
    for (auto [x, y] : {std::pair{3, 1}, {1, 2}, {2, 2}, {3, 2}}) EXPECT_EQ(r.raster.at(x, y), rgb(9, 9, 9));
    DisplayOptions colour;
    colour.GradientDirectionColouring = true;
    r = renderMainMap(o, colour, 45, settings);
    const IntensityScale eight{false, 0.0f, 0.0f};
    EXPECT_EQ(r.raster.at(1, 1), ЦветДляПерепада(100.0f, -0.7853981625, eight));
    EXPECT_EQ(r.raster.at(2, 1), ЦветДляПерепада(100.0f, 0.7853981625, eight));
    EXPECT_EQ(spinFluxGradientColour(-100, 0, true, eight), ЦветДляПерепада(100.0f, 0.7853981625, eight));
    EXPECT_EQ(spinFluxGradientColour(0, 254.4, false, eight), grey(254));
    EXPECT_EQ(spinFluxGradientColour(0, 254.5, false, eight), grey(255));
    // 16-bit: the gain only (0.1 here), no offset.
    EXPECT_EQ(spinFluxGradientColour(0, 1000, false, IntensityScale{true, 0.1f, 50.0f}), grey(100));

    // One row: only the legend.
    ImageObject row = makeObject(4, 1, 6);
    r = renderMainMap(row, DisplayOptions{}, 45, settings);
    EXPECT_EQ(r.status, MapStatus::TooSmall);
    for (std::uint32_t p : r.raster.pixels) EXPECT_EQ(p, rgb(9, 9, 9));
    ScalePanel p = designPanel();
    applyMapPanel(r, p, scaleInputsOf(row, DisplayOptions{}, 45, ','));
    EXPECT_EQ(p.labels[0].caption, "Перепад плотности потока момента");
    EXPECT_EQ(p.labelMed.caption, "255,0");
    EXPECT_EQ(p.labelMax.caption, "510");
    EXPECT_EQ(p.labels[2].caption, "Величина перепада в единицах градаций яркости.");
}


// ---- Legends ------------------------------------------------------------------------------------

struct Legend {
    RenderResult map;
    ScalePanel panel;
};

Legend legendOf(int mode, int frames, int width, int height, bool mark = false, int minB = 65536, int maxB = -1)
{
    ImageObject o = makeObject(2, 2, frames);
    if (maxB != -1) makeSixteenBit(o, minB, maxB);
    DisplayOptions opt;
    opt.MarkOverRangePoints = mark;
    Legend l{renderMainMap(o, opt, mode), designPanel(width, height)};
    applyMapPanel(l.map, l.panel, scaleInputsOf(o, opt, mode, ','));
    return l;
}

std::string colourAt(const ScalePanel& p, int strip, int x, int y)
{
    const Raster r = rasterizeStrip(p.picture(strip));
    return rgbText(r.pixels[static_cast<std::size_t>(y) * r.width + x]);
}

TEST(PhaseLegends, HueWedgeTicksAndLabels)
{
    struct Column {
        int x;
        std::uint32_t four, six;
    };
    const Column columns[] = {{4, rgb(224, 3, 0), rgb(224, 7, 0)},     {53, rgb(224, 168, 0), rgb(112, 224, 0)},
                              {103, rgb(112, 224, 0), rgb(0, 224, 224)}, {153, rgb(0, 224, 56), rgb(112, 0, 224)},
                              {203, rgb(0, 224, 224), rgb(224, 0, 0)},   {204, rgb(0, 255, 255), rgb(224, 0, 0)}};
    for (int frames : {4, 6}) {
        const Legend l = legendOf(26, frames, 210, 29);
        for (const Column& c : columns)
            EXPECT_EQ(colourAt(l.panel, 1, c.x, 20), rgbText(frames == 4 ? c.four : c.six)) << c.x << " " << frames;
        // Fine ticks every 10° (four frames) or 20° (six), none in between.
        for (int x : {5, 15, 16, 26, 192, 194}) EXPECT_EQ(colourAt(l.panel, 1, x, 13), "(128,128,128)") << x;
        for (int x : {10, 20, 196}) EXPECT_NE(colourAt(l.panel, 1, x, 13), "(128,128,128)") << x;
        EXPECT_EQ(l.panel.labelMed.left, 91);
        EXPECT_EQ(l.panel.labelMax.left, 180);
        EXPECT_EQ(l.panel.labelMed.caption, frames == 4 ? "±90°" : "180°");
        EXPECT_EQ(l.panel.labelMax.caption, frames == 4 ? "±180°" : "360°");
        EXPECT_EQ(l.panel.labels[1].caption.find("Сдвиг фаз" + std::string(16, ' ') + "\r\n"), 0u);
        EXPECT_FALSE(l.panel.picture(2).visible || l.panel.picture(3).visible);
    }
}

TEST(PhaseLegends, CyclicGreyWedgeAndSpecialColours)
{
    const Legend l = legendOf(48, 6, 210, 40);
    const std::pair<int, int> greys[] = {{1, 252}, {2, 253}, {3, 254}, {4, 1}, {103, 127}, {203, 254},
                                         {204, 1}, {205, 2}, {206, 3}, {207, 5}};
    for (auto [x, g] : greys) EXPECT_EQ(colourAt(l.panel, 1, x, 20), rgbText(grey(g))) << x;
    EXPECT_EQ(colourAt(l.panel, 1, 204, 12), "(0,0,0)");  // right tick
    for (auto [x, y] : {std::pair{4, 15}, {101, 35}}) EXPECT_EQ(colourAt(l.panel, 3, x, y), "(128,0,0)");
    for (auto [x, y] : {std::pair{109, 15}, {203, 35}}) EXPECT_EQ(colourAt(l.panel, 3, x, y), "(0,192,192)");
    EXPECT_NE(colourAt(l.panel, 3, 105, 20), "(128,0,0)");
    EXPECT_EQ(l.panel.labelM2[0].caption, "Тёмный");
    EXPECT_EQ(l.panel.labelM2[5].caption, "Не опред.");
    EXPECT_EQ(l.panel.labels[1].caption.find("Разность фаз" + std::string(16, ' ') + "\r\n"), 0u);
    EXPECT_EQ(l.panel.picture(1).back, 0xE0E0E0u);
}

TEST(AmplitudePhaseLegend, NinetyThreePixelStrips)
{
    for (int frames : {4, 6}) {
        const Legend l = legendOf(28, frames, 93, 29);
        EXPECT_EQ(colourAt(l.panel, 1, 4, 20), "(3,3,3)");
        EXPECT_EQ(colourAt(l.panel, 1, 86, 20), "(255,255,255)");
        EXPECT_EQ(colourAt(l.panel, 1, 87, 20), "(255,255,255)");
        EXPECT_EQ(colourAt(l.panel, 1, 44, 12), "(0,0,0)");
        const DrawOp& swatch = l.panel.picture(3).ops.back();
        EXPECT_EQ(swatch.kind, DrawOp::FilledBox);
        EXPECT_EQ(swatch.x1, 19);
        EXPECT_EQ(swatch.x2, 70);
        EXPECT_EQ(swatch.colour, (Rgb{224, 224, 224}));
        EXPECT_EQ(l.panel.labelM1[2].left, 32);
        EXPECT_EQ(l.panel.labelM1[5].left, 63);
        EXPECT_EQ(l.panel.labelM2[0].width, 97);
        EXPECT_EQ(l.panel.labelM1[2].caption, frames == 6 ? "180°" : "±90°");
        EXPECT_EQ(l.panel.labelM1[5].caption, frames == 6 ? "360°" : "±180°");
        EXPECT_EQ(l.panel.labels[1].caption, frames == 6 ? "Разность фаз между колебаниями Ey и Ex"
                                                         : "±Разность фаз между колебаниями Ey и Ex");
    }
}

TEST(GreyAzimuthLegends, WedgeCopiesLabelsAndLegends)
{
    Legend l = legendOf(46, 4, 210, 40);
    const std::pair<int, int> greys[] = {{0, 249}, {1, 251}, {2, 252}, {3, 253}, {4, 254}, {5, 1}, {204, 254},
                                         {205, 1}, {206, 2}, {207, 3}, {208, 5}};
    for (auto [x, g] : greys) EXPECT_EQ(colourAt(l.panel, 1, x, 20), rgbText(grey(g))) << x;
    EXPECT_EQ(l.panel.labelMed.left, 93);
    EXPECT_EQ(l.panel.labelMax.left, 180);
    EXPECT_EQ(l.panel.labelMin.caption, "-90°");
    EXPECT_FALSE(l.panel.picture(2).visible);
    EXPECT_EQ(colourAt(l.panel, 3, 101, 35), "(128,0,0)");
    EXPECT_EQ(colourAt(l.panel, 3, 109, 15), "(0,192,192)");

    l = legendOf(47, 4, 210, 40);
    for (auto [x, g] : {std::pair{1, 252}, {3, 254}, {4, 1}, {203, 254}, {204, 1}, {207, 5}})
        EXPECT_EQ(colourAt(l.panel, 1, x, 20), rgbText(grey(g))) << x;
    EXPECT_EQ(l.panel.labelMed.left, 91);
    EXPECT_EQ(l.panel.labelMax.caption, "180°");

    l = legendOf(46, 4, 210, 40, true);
    EXPECT_EQ(l.panel.labels[1].caption, "На скольких исходных кадрах интенсивность может быть ниже 0");
    EXPECT_EQ(l.panel.labels[2].caption, "На скольких исходных кадрах интенсивность может превышать 255");
    EXPECT_TRUE(l.panel.picture(2).visible);
    l = legendOf(47, 6, 210, 40, true, 312, 40950);
    EXPECT_EQ(l.panel.labels[1].caption, "На скольких исходных кадрах интенсив-ть может быть ниже 312");
    EXPECT_EQ(l.panel.labels[2].caption, "На скольких исходных кадрах интенсив-ть может превышать 40950");
    EXPECT_EQ(l.panel.labelM1[5].caption, "1");
}

TEST(HarmonicLegends, FitDifferenceWedgeTintAndLimits)
{
    Legend l = legendOf(42, 4, 200, 29);
    EXPECT_EQ(colourAt(l.panel, 1, 4, 20), "(1,1,1)");
    EXPECT_EQ(colourAt(l.panel, 1, 193, 20), "(255,255,255)");
    EXPECT_EQ(colourAt(l.panel, 1, 194, 20), "(255,255,255)");
    EXPECT_EQ(colourAt(l.panel, 1, 98, 12), "(0,0,0)");
    EXPECT_EQ(colourAt(l.panel, 2, 100, 20), "(130,110,65)");  // 110.5 rounds to even
    EXPECT_EQ(colourAt(l.panel, 2, 194, 20), "(255,216,127)");
    EXPECT_EQ(l.panel.labelMed.caption, "255");
    EXPECT_EQ(l.panel.labelMax.caption, "510");
    EXPECT_EQ(l.panel.labelM1[5].caption, "510");
    EXPECT_FALSE(l.panel.picture(3).visible);

    l = legendOf(42, 4, 200, 29, false, 100, 4195);
    EXPECT_EQ(l.panel.labelMed.caption, "2047,5");
    EXPECT_EQ(l.panel.labelMax.caption, "4095");
    EXPECT_EQ(l.panel.labelM1[2].caption, "2047,5");
    l = legendOf(42, 4, 200, 29, true, 100, 4195);
    EXPECT_EQ(l.panel.labels[1].caption, "На скольких кадрах яркость может быть меньше 200");
    EXPECT_EQ(l.panel.labels[2].caption, "На скольких кадрах яркость может превышать 8390");
    // Four slots over L = 190, counts 4 .. 1 from the left; the fifth label is hidden.
    EXPECT_EQ(l.panel.labelM1[0].caption, "4");
    EXPECT_EQ(l.panel.labelM1[3].caption, "1");
    EXPECT_FALSE(l.panel.labelM1[4].visible);
    EXPECT_TRUE(l.panel.picture(3).visible);
}

TEST(HarmonicLegends, FaultPictogramsAndFrameCountLabels)
{
    for (int frames : {4, 6}) {
        const Legend l = legendOf(43, frames, 200, 60);
        EXPECT_EQ(colourAt(l.panel, 1, 25, 30), "(255,190,144)");
        EXPECT_EQ(colourAt(l.panel, 1, 174, 30), "(235,125,59)");
        EXPECT_EQ(l.panel.labelM1[0].caption, frames == 4 ? "окрашены" : "Ст.пол.");
        EXPECT_EQ(l.panel.labelM1[5].visible, frames == 6);
        if (frames == 6) {
            EXPECT_EQ(l.panel.labelM1[5].caption, "Ст.лин.п.");
        }
        EXPECT_EQ(l.panel.labelM2[5].caption, "255");
        EXPECT_EQ(l.panel.labels[0].caption, "Гребенчатый сбой гармонического анализа 2 типов:");
    }
}

TEST(SpinFluxLegends, TwoSidedWedgeAndCaptions)
{
    Legend l = legendOf(44, 6, 208, 29);
    EXPECT_EQ(colourAt(l.panel, 1, 4, 20), "(134,188,252)");
    EXPECT_EQ(colourAt(l.panel, 1, 203, 20), "(255,190,135)");
    for (int x : {4, 54, 104, 153, 202}) EXPECT_EQ(colourAt(l.panel, 1, x, 12), "(0,0,0)") << x;
    EXPECT_EQ(l.panel.labelMed.left, 95);
    EXPECT_EQ(l.panel.labelMin.caption, "-255");
    EXPECT_EQ(l.panel.labelMax.caption, "255");
    EXPECT_FALSE(l.panel.picture(2).visible);

    l = legendOf(44, 6, 208, 29, true, 1000, 3001);
    EXPECT_EQ(l.panel.labelMin.caption, "-2001");
    EXPECT_EQ(l.panel.labelMax.caption, "2001");
    EXPECT_EQ(l.panel.labels[1].caption, "На скольких кадрах яркость может быть меньше 1000");
    EXPECT_EQ(l.panel.labelM1[5].caption, "1");  // six slots

    l = legendOf(49, 4, 208, 29);
    EXPECT_EQ(l.panel.labels[0].caption, "Степень эллиптичности\r\nq = - M/S0");
    EXPECT_EQ(l.panel.labelMin.caption, "-1");
    EXPECT_EQ(l.panel.labelMax.caption, "1");
    EXPECT_EQ(l.panel.labels[1].caption,
              "Характеризует отношение потока вращательного (спинового) импульса пучка к потоку энергии.");
    // The reference gives the article's title as written in it, without quotation marks.
    EXPECT_EQ(l.panel.labels[2].caption, "См. статью Вектор-параметр Стокса. Успехи физических наук т.56, вып.1, 1955, с. 86.");
}

}  // namespace
}  // namespace sv
