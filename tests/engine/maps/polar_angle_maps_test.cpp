#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/maps/polar_angle_maps.h"
#include "engine/maps/scale_panel.h"
#include "map_fixture.h"

namespace sv {
namespace {

using testing::rgbText;

TEST(PolarizerAngleMap, AngleOfTheFourIntensities)
{
    struct Case {
        float i0, i45, i90, i135;
        double angle;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0.7853981633974483, rgb(112, 224, 0)},
        {100, 50, 0, 50, 0.09823, rgb(224, 42, 0)},
        {4, 2, 0, 2, 0.3747, rgb(224, 160, 0)},
        {200, 150, 100, 150, 0.0, rgb(224, 0, 0)},
        {1, 1, 1, 1, 0.0, rgb(224, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(polarizerAngleOfIntensities(c.i0, c.i45, c.i90, c.i135), c.angle, 5e-5) << c.i0 << " " << c.i45;
        ImageObject o = testing::makeObject(1, 1, 4);
        testing::setAll(o, PlaneI0, c.i0);
        testing::setAll(o, PlaneI45, c.i45);
        testing::setAll(o, PlaneI90, c.i90);
        testing::setAll(o, PlaneI135, c.i135);
        EXPECT_EQ(rgbText(ПодпрогрОтрисовкиУглаПоляризатора(o, DisplayOptions{}).raster.at(1, 1)), rgbText(c.colour));
    }
    // Intensities made negative by the addition have no root: no failure.
    EXPECT_TRUE(std::isfinite(polarizerAngleOfIntensities(-100, -50, 0, -50)));
}

TEST(PolarizerAngleMap, EllipticityColours)
{
    EXPECT_EQ(rgbText(ellipticityRuleColour(-0.5, 0)), rgbText(rgb(68, 95, 128)));
    EXPECT_EQ(rgbText(ellipticityRuleColour(0.5, 0)), rgbText(rgb(128, 95, 68)));
    EXPECT_EQ(rgbText(ellipticityRuleColour(1.5, 9)), rgbText(rgb(255, 255, 171)));
    EXPECT_EQ(rgbText(ellipticityRuleColour(-1.2, 11)), rgbText(rgb(255, 142, 255)));
    EXPECT_EQ(rgbText(ellipticityRuleColour(1.01, 10)), rgbText(rgb(255, 255, 255)));

    // A four-frame object with marking on shows ellipticity colours, not the angle map.
    ImageObject o = testing::makeObject(2, 1, 4);
    testing::fillPlane(o, PlaneEllipticity, {0.5f, -0.5f});
    DisplayOptions opt;
    opt.MarkOverRangePoints = true;
    const RenderResult r = ПодпрогрОтрисовкиУглаПоляризатора(o, opt);
    EXPECT_EQ(rgbText(r.raster.at(1, 1)), rgbText(rgb(128, 128, 128)));
    EXPECT_EQ(rgbText(r.raster.at(2, 1)), rgbText(rgb(108, 59, 128)));
    EXPECT_EQ(r.scale, MapScale::Ellipticity);
}

TEST(S2S3Map, AnglesInColourAndGrey)
{
    struct Case {
        const char* what;
        float i0, i45, i90, i135, half, docp;
        std::uint32_t colour, grey;
    };
    const Case cases[] = {
        {"s2 > 0, s3 = 0", 0, 100, 0, 0, 0, 0, rgb(224, 22, 22), rgb(0, 0, 0)},
        {"s2 < 0, s3 = 0", 0, 0, 0, 100, 0, 0, rgb(22, 224, 224), rgb(128, 128, 128)},
        {"s2 = s3 > 0", 0, 100, 0, 0, 1, 1, rgb(224, 174, 22), rgb(32, 32, 32)},
        {"s2 = -s3, s3 > 0", 0, 0, 0, 100, 1, 1, rgb(22, 224, 73), rgb(96, 96, 96)},
        {"tiny negative s3", 0, 100, 0, 0, -1, 1e-9f, rgb(224, 22, 22), rgb(255, 255, 255)},
        {"s2 = 0, s3 > 0", 0, 50, 0, 50, 1, 0.5f, rgb(123, 224, 22), rgb(64, 64, 64)},
        {"s2 = 0, s3 < 0", 0, 50, 0, 50, -1, 0.5f, rgb(123, 22, 224), rgb(192, 192, 192)},
        {"s2 = s3 = 0 with light", 10, 50, 0, 50, 0, 0, rgb(224, 22, 22), rgb(0, 0, 0)},
        {"s2 = s3 = 0 without", 0, 50, 0, 50, 0, 0, rgb(224, 224, 224), rgb(0, 192, 192)},
        {"no radiation", 0, 0, 0, 0, 1, 1, rgb(0, 0, 0), rgb(128, 0, 0)},
        {"S0'' = 0", 10, 0, 10, 0, 1, 1, rgb(224, 224, 224), rgb(0, 192, 192)},
    };
    for (const Case& c : cases) {
        const S2S3Angle a = s2s3Angle(c.i0, c.i45, c.i90, c.i135, c.half, c.docp);
        EXPECT_EQ(rgbText(s2s3Colour(a)), rgbText(c.colour)) << c.what;
        EXPECT_EQ(rgbText(s2s3Grey(a)), rgbText(c.grey)) << c.what;
    }
}

TEST(S2S3Map, RenderersDrawTheirOwnScale)
{
    ImageObject o = testing::makeObject(3, 1, 6);
    testing::setAll(o, PlaneI45, 100);
    const RenderResult colour = ПодпрогрОтрисовкиПолярнУглаВПлоскS2S3(o);
    const RenderResult grey = ПодпрогрОтрисовкиПолярнУглаВПлоскS2S3ЧБ(o);
    EXPECT_EQ(rgbText(colour.raster.at(3, 1)), rgbText(rgb(224, 22, 22)));
    EXPECT_EQ(rgbText(grey.raster.at(3, 1)), rgbText(rgb(0, 0, 0)));
    ScalePanel p = designPanel(93, 29);
    applyMapPanel(grey, p, ScaleInputs{});
    EXPECT_EQ(p.labelMax.caption, "360°");
    EXPECT_EQ(p.labels[2].caption, "Если не определён — бирюзовым, нет излучения — бордовым.");
    EXPECT_TRUE(p.picture(3).visible);
    // The wedge repeats its dark start right of its end, so it reads as cyclic.
    const Raster s = rasterizeStrip(p.picture(1));
    EXPECT_EQ(s.pixels[16 * 93 + 4], s.pixels[16 * 93 + 87]);
    EXPECT_EQ(s.pixels[16 * 93 + 5], s.pixels[16 * 93 + 88]);
    applyMapPanel(colour, p, ScaleInputs{});
    EXPECT_FALSE(p.picture(3).visible);
}


// The maps take their ordinary pixels four at a time; every pixel must still be the one the
// per-pixel rule gives: no light, I(45°) + I(135°) of 0, s2 of 0 with s3 either side or 0,
// compensator half-differences of 0, whole and fractional levels, an addition below 0.
TEST(S2S3Map, DrawnRowsEqualThePixelRule)
{
    ImageObject o = testing::makeObject(203, 9, 6);
    std::mt19937 gen(17);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto& p = o.table.planes;
    for (std::size_t i = 0; i < p[0].size(); ++i) {
        for (int k : {PlaneI0, PlaneI45, PlaneI90, PlaneI135})
            p[k - 1][i] = unit(gen) < 0.1f ? 0.0f : (i % 2 ? std::floor(unit(gen) * 256) : unit(gen) * 255.0f);
        if (unit(gen) < 0.1f) p[PlaneI45 - 1][i] = p[PlaneI135 - 1][i];  // s2 = 0
        if (unit(gen) < 0.05f) p[PlaneI45 - 1][i] = p[PlaneI135 - 1][i] = p[PlaneI0 - 1][i] = p[PlaneI90 - 1][i] = 0.0f;
        p[PlaneCompensatorHalfDifference - 1][i] = unit(gen) < 0.15f ? 0.0f : unit(gen) - 0.5f;
        p[PlaneDocp - 1][i] = unit(gen) < 0.1f ? 0.0f : unit(gen) * 1.2f;
    }
    for (float addition : {0.0f, -2.5f}) {
        o.ObjectBrightnessAddition = addition;
        const RenderResult colour = ПодпрогрОтрисовкиПолярнУглаВПлоскS2S3(o);
        const RenderResult grey = ПодпрогрОтрисовкиПолярнУглаВПлоскS2S3ЧБ(o);
        for (std::size_t i = 0; i < p[0].size(); ++i) {
            ASSERT_EQ(colour.raster.pixels[i], s2s3Pixel(false, o.table, i, addition)) << i << " addition " << addition;
            ASSERT_EQ(grey.raster.pixels[i], s2s3Pixel(true, o.table, i, addition)) << i << " addition " << addition;
        }
    }
}

}  // namespace
}  // namespace sv
