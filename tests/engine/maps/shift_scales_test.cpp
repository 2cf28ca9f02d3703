#include "engine/maps/shift_scales.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

std::uint32_t px(const Raster& r, int x, int y) { return r.pixels[static_cast<std::size_t>(y) * r.width + x]; }

// A 100 × 30 degree scale: L = 92, half 46. Grey in columns 4 to 49 up to degree 1, violet
// fading towards black at 2 in columns 51 to 96, the last three columns green; ticks above, a
// black border round it.
TEST(ShiftScales, DegreeScaleColumnsTicksAndBorder)
{
    const std::uint32_t back = rgb(240, 240, 240);
    const Raster r = shiftDegreeScale(100, 30, back);
    ASSERT_EQ(r.width, 100);
    ASSERT_EQ(r.height, 30);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{99, 0}, std::pair{0, 29}, std::pair{99, 29}, std::pair{50, 0}})
        EXPECT_EQ(px(r, x, y), rgb(0, 0, 0)) << x << "," << y;
    EXPECT_EQ(px(r, 4, 12), rgb(0, 0, 0));   // the tick at 0
    EXPECT_EQ(px(r, 4, 11), back);
    EXPECT_EQ(px(r, 4, 15), rgb(5, 5, 5));   // 255 / 46, cut to a whole number
    EXPECT_EQ(px(r, 5, 28), rgb(11, 11, 11));
    EXPECT_EQ(px(r, 49, 20), rgb(255, 255, 255));
    EXPECT_EQ(px(r, 50, 12), rgb(0, 0, 0));  // the tick at 1
    EXPECT_EQ(px(r, 50, 20), back);
    EXPECT_EQ(px(r, 51, 20), rgb(216, 118, 255));  // violet at degree 1
    EXPECT_EQ(px(r, 95, 20), rgb(9, 5, 11));       // nearly black towards 2
    EXPECT_EQ(px(r, 96, 20), rgb(116, 218, 155));  // green beyond 2
    EXPECT_EQ(px(r, 97, 20), rgb(113, 213, 152));
    EXPECT_EQ(px(r, 73, 13), rgb(0, 0, 0));  // the tick at 1.5
    EXPECT_EQ(px(r, 27, 13), rgb(0, 0, 0));  // and at 0.5
}

TEST(ShiftScales, DifferenceScaleRunsFromBlueThroughBlackToOrange)
{
    const Raster r = shiftDifferenceScale(100, 30, rgb(200, 200, 200));
    EXPECT_EQ(px(r, 4, 20), rgb(108, 186, 249));  // V = 1 - 2/92
    EXPECT_EQ(px(r, 49, 20), rgb(0, 0, 0));
    EXPECT_EQ(px(r, 50, 20), rgb(6, 4, 2));
    EXPECT_EQ(px(r, 95, 20), rgb(255, 190, 110));
    EXPECT_EQ(px(r, 49, 13), rgb(0, 0, 0));  // the middle tick
    EXPECT_EQ(px(r, 20, 5), rgb(200, 200, 200));
}

}  // namespace
}  // namespace sv
