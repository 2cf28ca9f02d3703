/*
 * Checks that sharing a map among threads changes no pixel and that a RenderResult can be drawn
 * into repeatedly. For each mode the reference comes from renderMainMap on one thread; the map is
 * then drawn on 8 threads and once more into a reused result, and both must agree with it.
 * setThreadCount also holds for later draws, so it is set before each timed choice of threads and
 * put back to 0, all cores, afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/parallel.h"
#include "engine/maps/map_render.h"
#include "map_fixture.h"

namespace sv {
namespace {

using testing::randomObject;

TEST(MapParallel, EveryModeEqualsTheSerialScan)
{
    for (int frames : {4, 6}) {
        for (bool sixteen : {false, true}) {
            // 45 rows cannot be divided evenly among 8 threads, so the shares differ in size.
            const ImageObject o = randomObject(67, 45, frames, sixteen, 11u + frames + (sixteen ? 100u : 0u));
            for (bool colour : {false, true}) {
                DisplayOptions opt;
                opt.MarkOverRangePoints = !colour;
                opt.GradientDirectionColouring = colour;
                opt.ShowIntensityAsBrightness = colour;
                opt.ShowEllipticityAsBrightness = !colour;
                // Lives across the modes, so each draw but the first finds the pixels, glyphs and
                // labels of the one before.
                RenderResult reused;
                for (int mode = 0; mode <= 51; ++mode) {
                    setThreadCount(1);
                    const RenderResult serial = renderMainMap(o, opt, mode);
                    setThreadCount(8);
                    const RenderResult parallel = renderMainMap(o, opt, mode);
                    // Reset before the ASSERT below, which leaves the test at once when it fails.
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
    // Has no table: even a draw that is refused must clear what the previous one left.
    ImageObject none;
    renderMainMapInto(r, none, DisplayOptions{}, 1);
    EXPECT_EQ(r.status, MapStatus::NoTable);
    EXPECT_TRUE(r.raster.pixels.empty());
    EXPECT_TRUE(r.labelsBeforeScale.empty());
}

}  // namespace
}  // namespace sv
