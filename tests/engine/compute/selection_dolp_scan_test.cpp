#include <gtest/gtest.h>

#include <cmath>

#include "engine/compute/grey_conversion.h"
#include "engine/compute/selection_dolp_scan.h"
#include "engine/model/frame_store.h"

namespace sv {
namespace {

// A grey 8-bit store (grey Targa kind: the level in channel 0) from per-slot level functions.
FrameStore greyStore(int w, int h, int (*level)(int slot, int x, int y))
{
    FrameStore st;
    st.reset(w, h, FrameFormat::TG);
    st.bitsPerPixel = 8;
    st.tgaImageType = 3;
    for (int slot = 1; slot <= 4; ++slot) {
        auto& p = st.slot8(slot);
        for (int y = 1; y <= h; ++y)
            for (int x = 1; x <= w; ++x) p[(static_cast<std::size_t>(y - 1) * w + (x - 1)) * 3] = static_cast<std::uint8_t>(level(slot, x, y));
    }
    return st;
}

float dolp(float i0, float i45, float i90, float i135)
{
    const float t = i0 + i90, t2 = i45 + i135;
    const float q = t != 0 ? (i0 - i90) / t : i0 - i90;
    const float u = t2 != 0 ? (i45 - i135) / t2 : i45 - i135;
    return std::sqrt(q * q + u * u);
}

TEST(SelectionDolpScan, OnePixelReportsItsOwnDegree)
{
    // Slot 2 brightens to the right, so shifting it changes the degree; slots 1, 3, 4 are flat.
    FrameStore st = greyStore(4, 3, [](int slot, int x, int) { return slot == 1 ? 200 : slot == 3 ? 100 : slot == 2 ? 100 + 20 * x : 150; });
    FrameGreySource grey(st, 4, GreyRule{});
    const auto m = selectionDolpScan(grey, {2, 2, 2, 2}, 1);
    EXPECT_FLOAT_EQ(m[0], dolp(200, 140, 100, 150));
    // At 0.5 pixel slot 2 reads halfway between columns 2 and 3: 150.
    EXPECT_NEAR(m[5], dolp(200, 150, 100, 150), 1e-6);
    EXPECT_NEAR(m[9], dolp(200, 158, 100, 150), 1e-6);
}

TEST(SelectionDolpScan, ZeroSumsAndCornerOrder)
{
    // Slots 1 and 3 black: q = 0; slots 2 and 4 of opposite sign cannot happen with levels, so use
    // 0 and 0 for an exact zero degree.
    FrameStore st = greyStore(3, 3, [](int, int, int) { return 0; });
    FrameGreySource grey(st, 4, GreyRule{});
    const auto m = selectionDolpScan(grey, {3, 3, 1, 1}, 2);  // dragged leftwards and upwards
    for (float v : m) EXPECT_EQ(v, 0.0f);
}

TEST(SelectionDolpScan, LastColumnKeepsItsLevelsInsteadOfZeros)
{
    // Uniform frames: every shift gives the same degree everywhere, also in the last column.
    FrameStore st = greyStore(5, 2, [](int slot, int, int) { return slot == 1 ? 180 : slot == 2 ? 120 : slot == 3 ? 60 : 120; });
    FrameGreySource grey(st, 4, GreyRule{});
    const auto m = selectionDolpScan(grey, {1, 1, 5, 2}, 1);
    for (float v : m) EXPECT_NEAR(v, 0.5f, 1e-6f);
    // A rectangle reaching past the frames is clipped to them.
    const auto clipped = selectionDolpScan(grey, {4, 1, 50, 9}, 1);
    for (float v : clipped) EXPECT_NEAR(v, 0.5f, 1e-6f);
}

TEST(SelectionDolpScan, ReportLines)
{
    std::array<float, 10> means{};
    for (int s = 0; s < 10; ++s) means[static_cast<std::size_t>(s)] = 0.25f + 0.01f * s;
    const std::string r = dolpScanReport(means, ',');
    EXPECT_EQ(r.rfind("Алгоритм находится в разработке\r\n", 0), 0u);
    EXPECT_NE(r.find("Степень линейной поляризации = 0,2500 без смещения,\r\n"), std::string::npos);
    EXPECT_NE(r.find("Степень линейной поляризации = 0,2600 при смещении вправо на 0,1 пикселя\r\n"), std::string::npos);
    EXPECT_NE(r.find("при смещении вправо на 0,9 пикселя\r\n"), std::string::npos);
    int lines = 0;
    for (std::size_t p = r.find("\r\n"); p != std::string::npos; p = r.find("\r\n", p + 2)) ++lines;
    EXPECT_EQ(lines, 11);
}

}  // namespace
}  // namespace sv
