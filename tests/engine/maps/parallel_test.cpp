#include <gtest/gtest.h>

#include <random>

#include "engine/core/parallel.h"
#include "engine/maps/map_render.h"
#include "map_fixture.h"

namespace sv {
namespace {

// An object with plausible random planes, including clipping codes, status 10 pixels and zeros.
ImageObject randomObject(int w, int h, int frames, bool sixteen, unsigned seed)
{
    ImageObject o = testing::makeObject(w, h, frames);
    o.ObjectZoom = 6;
    if (sixteen) testing::makeSixteenBit(o, 900, 30000);
    o.ObjectBrightnessAddition = 3.5f;
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float full = sixteen ? 30000.0f : 255.0f;
    for (std::size_t i = 0; i < o.table.planes[0].size(); ++i) {
        auto& p = o.table.planes;
        p[PlaneI0 - 1][i] = unit(gen) * full;
        p[PlaneI45 - 1][i] = unit(gen) * full;
        p[PlaneI90 - 1][i] = unit(gen) * full;
        p[PlaneI135 - 1][i] = unit(gen) * full;
        p[PlaneIk45 - 1][i] = unit(gen) * full;
        p[PlaneIk135 - 1][i] = unit(gen) * full;
        p[PlaneMeanIntensity - 1][i] = (p[PlaneI0 - 1][i] + p[PlaneI45 - 1][i] + p[PlaneI90 - 1][i] + p[PlaneI135 - 1][i]) / 4;
        p[PlaneA2 - 1][i] = (p[PlaneI0 - 1][i] - p[PlaneI90 - 1][i]) / 2;
        p[PlaneB2 - 1][i] = (p[PlaneI45 - 1][i] - p[PlaneI135 - 1][i]) / 2;
        p[PlaneCompensatorHalfDifference - 1][i] = (p[PlaneIk45 - 1][i] - p[PlaneIk135 - 1][i]) / 2;
        p[PlaneEllipticity - 1][i] = unit(gen) * 2 - 1;
        p[PlaneEllipticityAngle - 1][i] = unit(gen) * 1.5f - 0.75f;
        p[PlaneAzimuth - 1][i] = unit(gen) * 3.14159f - 1.5707f;
        p[PlaneStatus - 1][i] = unit(gen) < 0.05f ? 10.0f : 0.0f;
        p[PlaneClipping - 1][i] = static_cast<float>(static_cast<int>(unit(gen) * 3) * 10 + static_cast<int>(unit(gen) * 3));
        p[PlaneBrightnessDeficit - 1][i] = unit(gen) < 0.5f ? 0.0f : unit(gen) * 5;
        p[PlaneCompensatorTransmission - 1][i] = unit(gen) * 3.5f;
        p[PlaneDop - 1][i] = unit(gen) * 1.5f;
        p[PlaneDolp - 1][i] = unit(gen) * 1.5f;
        p[PlaneDocp - 1][i] = unit(gen) * 1.2f;
        if (unit(gen) < 0.03f) {
            p[PlaneI0 - 1][i] = p[PlaneI90 - 1][i] = 0;
            p[PlaneMeanIntensity - 1][i] = 0;
        }
    }
    return o;
}

TEST(MapParallel, EveryModeEqualsTheSerialScan)
{
    for (int frames : {4, 6}) {
        for (bool sixteen : {false, true}) {
            const ImageObject o = randomObject(67, 45, frames, sixteen, 11u + frames + (sixteen ? 100u : 0u));
            for (bool colour : {false, true}) {
                DisplayOptions opt;
                opt.MarkOverRangePoints = !colour;
                opt.GradientDirectionColouring = colour;
                opt.ShowIntensityAsBrightness = colour;
                opt.ShowEllipticityAsBrightness = !colour;
                RenderResult reused;
                for (int mode = 0; mode <= 51; ++mode) {
                    setThreadCount(1);
                    const RenderResult serial = renderMainMap(o, opt, mode);
                    setThreadCount(8);
                    const RenderResult parallel = renderMainMap(o, opt, mode);
                    setThreadCount(0);
                    ASSERT_EQ(serial.status, parallel.status) << mode;
                    EXPECT_TRUE(serial.raster.pixels == parallel.raster.pixels)
                        << "mode " << mode << " frames " << frames << " 16-bit " << sixteen;
                    EXPECT_TRUE(serial.glyphKinds == parallel.glyphKinds) << mode;
                    EXPECT_TRUE(serial.glyphColours == parallel.glyphColours) << mode;
                    // Drawing into the result of the previous mode gives the same map.
                    renderMainMapInto(reused, o, opt, mode);
                    EXPECT_EQ(reused.status, serial.status) << mode;
                    EXPECT_TRUE(reused.raster.pixels == serial.raster.pixels) << "reused, mode " << mode;
                    EXPECT_TRUE(reused.glyphKinds == serial.glyphKinds) << mode;
                    EXPECT_EQ(reused.labelsBeforeScale.size(), serial.labelsBeforeScale.size()) << mode;
                    EXPECT_EQ(reused.labelsAfterScale.size(), serial.labelsAfterScale.size()) << mode;
                }
            }
        }
    }
}

TEST(MapParallel, ReusedResultForgetsTheEarlierObject)
{
    const ImageObject big = randomObject(20, 10, 4, false, 3);
    RenderResult r;
    renderMainMapInto(r, big, DisplayOptions{}, 0);
    ASSERT_TRUE(r.glyphs);
    ImageObject small = testing::makeObject(3, 2, 4);
    renderMainMapInto(r, small, DisplayOptions{}, 6);
    EXPECT_EQ(r.raster.pixels.size(), 6u);
    EXPECT_FALSE(r.glyphs);
    EXPECT_TRUE(r.glyphKinds.empty());
    ImageObject none;
    renderMainMapInto(r, none, DisplayOptions{}, 1);
    EXPECT_EQ(r.status, MapStatus::NoTable);
    EXPECT_TRUE(r.raster.pixels.empty());
    EXPECT_TRUE(r.labelsBeforeScale.empty());
}

}  // namespace
}  // namespace sv
