// A drawing asked to stop: the passes a map makes before its rows (the planes it derives, the
// flux it differences, the background it lays) stop at the cancel as its rows do, nothing a
// stopped drawing leaves is taken up by the next one, and a live progress sink changes no pixel.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/parallel.h"
#include "engine/core/progress.h"
#include "engine/maps/map_frame.h"
#include "engine/maps/map_render.h"
#include "map_fixture.h"

namespace sv {
namespace {

struct ThreadCountGuard {
    ~ThreadCountGuard() { setThreadCount(0); }
};

// A six-frame object of random planes, with the polarizer angle the ellipsometric maps need.
ImageObject sixFrameObject(int w, int h, unsigned seed)
{
    ImageObject o = testing::randomObject(w, h, 6, false, seed);
    o.ObjectPolarizerAngle = 0.3;
    return o;
}

// What a plane holds where no pass wrote: a quiet NaN with a payload no rule produces.
constexpr std::uint32_t kUnwritten = 0x7fc0beefu;
constexpr std::uint64_t kUnwrittenWide = 0x7ff80000deadbeefull;

template <class Buffer>
void fillUnwritten(Buffer& plane, std::size_t n)
{
    plane.resize(n);
    for (auto& v : plane) {
        if constexpr (sizeof v == 4) std::memcpy(&v, &kUnwritten, 4);
        else std::memcpy(&v, &kUnwrittenWide, 8);
    }
}

template <class Buffer>
std::size_t writtenIn(const Buffer& plane)
{
    std::size_t written = 0;
    for (const auto& v : plane) {
        if constexpr (sizeof v == 4) written += std::memcmp(&v, &kUnwritten, 4) != 0;
        else written += std::memcmp(&v, &kUnwrittenWide, 8) != 0;
    }
    return written;
}

// The maps that make planes before their rows.
struct PrePass {
    int mode;
    const char* what;
};

const PrePass kPrePasses[] = {
    {23, "Sobel S1"},
    {24, "Sobel S2"},
    {25, "Sobel S3"},
    {29, "Sobel phase difference"},
    {36, "Roberts S1"},
    {37, "Roberts S2"},
    {38, "Roberts S3"},
    {39, "Roberts phase difference"},
    {41, "Roberts amplitude ratio"},
    {45, "spin-flux gradient"},
};

TEST(CancelledDrawing, MakesNoneOfItsPlanesAndPaintsNoRow)
{
    ThreadCountGuard guard;
    const ImageObject o = sixFrameObject(97, 61, 3);
    const std::size_t n = static_cast<std::size_t>(o.ObjectWidth) * o.ObjectHeight;
    for (unsigned threads : {1u, 4u}) {
        setThreadCount(threads);
        for (const PrePass& c : kPrePasses) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(threads) + " threads");
            RenderResult r;
            fillUnwritten(r.scratch.first, n);
            fillUnwritten(r.scratch.second, n);
            fillUnwritten(r.scratch.wide, n);
            Progress stopped;
            stopped.cancel();
            RenderSettings settings;
            settings.progress = &stopped;
            renderMainMapInto(r, o, DisplayOptions{}, c.mode, settings);
            // The drawing asked to stop before it began makes nothing of its planes nor its rows.
            EXPECT_EQ(writtenIn(r.scratch.first), 0u);
            EXPECT_EQ(writtenIn(r.scratch.second), 0u);
            EXPECT_EQ(writtenIn(r.scratch.wide), 0u);
            EXPECT_EQ(stopped.units(), 0u);

            // What it leaves in the result (planes half made, here never made) is not taken for a
            // plane: the next drawing into the same result is the map of a fresh one.
            renderMainMapInto(r, o, DisplayOptions{}, c.mode);
            const RenderResult fresh = renderMainMap(o, DisplayOptions{}, c.mode);
            EXPECT_EQ(r.status, MapStatus::Drawn);
            EXPECT_TRUE(r.raster.pixels == fresh.raster.pixels);
        }
    }
}

// A cancel raised while the rows are painted: no row begins after it on the thread that saw it,
// and at most one on each other thread (the row it was about to begin), however few bands the
// rows are cut into (one thread: a single band). The rows raising it lie inside their bands, so
// that the rest of their own band is certainly left.
TEST(CancelledDrawing, StopsWithinARowOfEachThread)
{
    ThreadCountGuard guard;
    const int rows = 400;
    for (unsigned threads : {1u, 2u, 8u}) {
        setThreadCount(threads);
        for (int cancelAt : {1, 44, 231}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, cancel at row " + std::to_string(cancelAt));
            Progress progress;
            std::atomic<int> afterCancel{0};
            std::vector<std::atomic<bool>> done(rows + 1);
            mapdraw::forRows(1, rows, [&](int y) {
                if (progress.cancelled()) ++afterCancel;
                done[static_cast<std::size_t>(y)] = true;
                if (y == cancelAt) progress.cancel();
            }, &progress);
            int painted = 0;
            for (const auto& d : done) painted += d ? 1 : 0;
            EXPECT_LE(afterCancel.load(), static_cast<int>(threads) - 1);
            EXPECT_LT(painted, rows);
            if (threads == 1) {
                EXPECT_EQ(painted, cancelAt);
            }
        }
    }
}

// The window's drawing feeds a progress sink that is never cancelled: every map is, pixel for
// pixel, the map drawn without one, on one thread and on several.
TEST(CancelledDrawing, ALiveProgressSinkChangesNoPixel)
{
    ThreadCountGuard guard;
    const ImageObject o = sixFrameObject(67, 45, 8);
    for (unsigned threads : {1u, 3u}) {
        setThreadCount(threads);
        for (int mode = 0; mode <= 64; ++mode) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", " + std::to_string(threads) + " threads");
            Progress live;
            RenderSettings settings;
            settings.progress = &live;
            const RenderResult watched = renderMainMap(o, DisplayOptions{}, mode, settings);
            const RenderResult plain = renderMainMap(o, DisplayOptions{}, mode);
            EXPECT_EQ(watched.status, plain.status);
            EXPECT_TRUE(watched.raster.pixels == plain.raster.pixels);
            EXPECT_TRUE(watched.glyphKinds == plain.glyphKinds);
        }
    }
}

}  // namespace
}  // namespace sv
