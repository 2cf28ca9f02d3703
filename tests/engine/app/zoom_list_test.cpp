#include <gtest/gtest.h>

#include "engine/app/zoom_list.h"

namespace sv {
namespace {

TEST(ZoomList, PerObjectSize)
{
    struct Case {
        int w, h;
        int zoom;      // the object's zoom
        int items;     // number of entries
        int largest;   // zoom of the last entry
    } cases[] = {
        {0, 0, 1, 3, 3},         // no frames yet
        {0, 0, 3, 3, 3},
        {0, 0, 5, 5, 5},         // no size yet, the zoom taken over from another object: listed up to it
        {0, 0, 23, 23, 23},
        {0, 0, 40, 23, 23},      // never beyond 2300 %
        {160, 120, 1, 21, 21},   // 21 × 160 = 3360; 22 × 160 > 3400
        {160, 120, 5, 21, 21},   // with a size, the size alone counts
        {120, 160, 1, 21, 21},   // the larger side counts, whichever it is
        {100, 100, 1, 23, 23},   // up to 2300 %
        {1000, 800, 1, 3, 3},    // 4 × 1000 > 3400: only the basic items
        {1000, 800, 5, 3, 3},
        {850, 10, 1, 4, 4},      // 4 × 850 = 3400 is allowed
        {2048, 2048, 1, 3, 3},
    };
    for (const auto& c : cases) {
        const auto z = zoomListFor(c.w, c.h, c.zoom);
        EXPECT_EQ(static_cast<int>(z.size()), c.items) << c.w << "x" << c.h << " at " << c.zoom;
        EXPECT_EQ(z.back(), c.largest) << c.w << "x" << c.h << " at " << c.zoom;
        for (std::size_t i = 0; i < z.size(); ++i) EXPECT_EQ(z[i], static_cast<int>(i) + 1);  // index keeps its meaning
    }
}

TEST(ZoomList, ClampForSize)
{
    EXPECT_EQ(clampZoomForSize(2, 2048, 1536), 1);
    EXPECT_EQ(clampZoomForSize(2, 1700, 100), 2);
    EXPECT_EQ(clampZoomForSize(2, 1701, 100), 1);
    EXPECT_EQ(clampZoomForSize(3, 4000, 4000), 1);  // never below 1
    EXPECT_EQ(clampZoomForSize(5, 160, 120), 5);
}

}  // namespace
}  // namespace sv
