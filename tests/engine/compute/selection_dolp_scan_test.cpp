#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/compute/grey_conversion.h"
#include "engine/compute/selection_dolp_scan.h"
#include "engine/core/parallel.h"
#include "engine/core/progress.h"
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

// The scan as a plain serial loop over the rectangle, columns outer and rows inner, reading the
// grey levels pixel by pixel: the means the scan must give to the last bit, however it runs.
std::array<float, 10> serialScan(const FrameGreySource& grey, DolpScanArea a, int referenceFrame)
{
    std::array<float, 10> means{};
    const int W = grey.width(), H = grey.height();
    const int x0 = std::max(1, std::min(a.x0, a.x1)), x1 = std::min(W, std::max(a.x0, a.x1));
    const int y0 = std::max(1, std::min(a.y0, a.y1)), y1 = std::min(H, std::max(a.y0, a.y1));
    if (x0 > x1 || y0 > y1) return means;
    const double n = static_cast<double>(x1 - x0 + 1) * (y1 - y0 + 1);
    for (int s = 0; s <= 9; ++s) {
        const double f = 0.1 * s;
        float sum = 0.0f;
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) {
                float A[4];
                for (int k = 0; k < 4; ++k) {
                    const float g = grey.at(k + 1, x, y);
                    A[k] = k + 1 == referenceFrame || x == W ? g : static_cast<float>((1.0 - f) * g + f * grey.at(k + 1, x + 1, y));
                }
                const float t = A[0] + A[2];
                const float q = t != 0.0f ? (A[0] - A[2]) / t : A[0] - A[2];
                const float t2 = A[1] + A[3];
                const float u = t2 != 0.0f ? (A[1] - A[3]) / t2 : A[1] - A[3];
                sum = static_cast<float>(static_cast<double>(sum) + std::sqrt(static_cast<double>(q * q + u * u)));
            }
        means[static_cast<std::size_t>(s)] = static_cast<float>(static_cast<double>(sum) / n);
    }
    return means;
}

// Levels that vary from pixel to pixel and frame to frame without a pattern the sum could hide,
// zeros included.
int scatteredLevel(int slot, int x, int y)
{
    unsigned v = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^ static_cast<unsigned>(slot) * 83492791u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    return (v % 7 == 0) ? 0 : static_cast<int>(v % 256);
}

struct ThreadsRestored {
    ~ThreadsRestored() { setThreadCount(0); }
};

TEST(SelectionDolpScan, GivesTheSerialScansMeansBitForBitWithAnyNumberOfThreads)
{
    const ThreadsRestored restore;
    FrameStore st = greyStore(97, 61, scatteredLevel);
    FrameGreySource grey(st, 4, GreyRule{});
    struct Area {
        DolpScanArea area;
        int reference;
    };
    const Area areas[] = {
        {{1, 1, 97, 61}, 1},    // the whole image, the last column included
        {{90, 50, 12, 3}, 2},   // dragged leftwards and upwards
        {{40, 7, 97, 7}, 3},    // one row up to the last column
        {{33, 1, 33, 61}, 4},   // one column
        {{5, 5, 60, 40}, 0},    // no reference frame among the four: every frame shifts
    };
    for (unsigned threads : {1u, 3u, 8u}) {
        setThreadCount(threads);
        for (const Area& c : areas) {
            SCOPED_TRACE(::testing::Message() << threads << " threads, " << c.area.x0 << ";" << c.area.y0 << " - " << c.area.x1
                                              << ";" << c.area.y1 << ", reference " << c.reference);
            const auto expected = serialScan(grey, c.area, c.reference);
            Progress progress;
            const auto got = selectionDolpScan(grey, c.area, c.reference, &progress);
            for (std::size_t s = 0; s < 10; ++s) EXPECT_EQ(got[s], expected[s]) << "shift " << s;
            // Every column of the ten passes moved the progress on.
            const int w = std::abs(std::min(c.area.x1, 97) - std::min(c.area.x0, 97)) + 1;
            EXPECT_EQ(progress.units(), static_cast<std::size_t>(10 * w));
        }
    }
}

TEST(SelectionDolpScan, StopsSoonAfterItIsCancelled)
{
    FrameStore st = greyStore(200, 30, scatteredLevel);
    FrameGreySource grey(st, 4, GreyRule{});
    Progress progress;
    // Cancelled as the pointer first moves on, from the scanning thread itself.
    progress.onShown = [&progress](float) { progress.cancel(); };
    selectionDolpScan(grey, {1, 1, 200, 30}, 1, &progress);
    EXPECT_TRUE(progress.cancelled());
    EXPECT_LT(progress.units(), 200u) << "the scan went on past its first pass";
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
