#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/model/pixel_parameters.h"
#include "engine/core/parallel.h"

namespace sv {
namespace {

struct ThreadCountGuard {
    ~ThreadCountGuard() { setThreadCount(0); }
};

// Every chunk runs exactly once over its own contiguous range, whatever the number of threads and
// chunks, including more chunks than threads and more threads than items.
TEST(ParallelChunks, EveryChunkOnceWithItsOwnRange)
{
    ThreadCountGuard guard;
    struct Case {
        unsigned threads;
        std::size_t n, maxChunks;
    } cases[] = {{1, 100, 0}, {1, 100, 7}, {3, 100, 0}, {3, 1000, 37}, {8, 5, 32}, {4, 64, 4}};
    for (const Case& c : cases) {
        setThreadCount(c.threads);
        std::vector<std::atomic<int>> seen(c.n);
        std::vector<std::pair<std::size_t, std::size_t>> ranges(64, {0, 0});
        std::atomic<int> calls{0};
        const std::size_t chunks = parallelChunks(
            c.n,
            [&](std::size_t b, std::size_t e, std::size_t k) {
                ranges[k] = {b, e};
                ++calls;
                for (std::size_t i = b; i < e; ++i) ++seen[i];
            },
            c.maxChunks);
        EXPECT_EQ(calls.load(), static_cast<int>(chunks)) << c.threads << " " << c.maxChunks;
        std::size_t expectedBegin = 0;
        for (std::size_t k = 0; k < chunks; ++k) {
            EXPECT_EQ(ranges[k].first, expectedBegin) << k;
            expectedBegin = ranges[k].second;
        }
        EXPECT_EQ(expectedBegin, c.n);
        for (std::size_t i = 0; i < c.n; ++i) ASSERT_EQ(seen[i].load(), 1) << i;
    }
}

TEST(ParallelChunks, AnExceptionInAnyChunkReachesTheCaller)
{
    ThreadCountGuard guard;
    setThreadCount(3);
    EXPECT_THROW(parallelChunks(
                     90, [](std::size_t b, std::size_t, std::size_t) { if (b >= 80) throw std::runtime_error("x"); }, 9),
                 std::runtime_error);
}

// The workers outlive a call: many calls in a row, with the thread count switched between them,
// a call made from inside a chunk and calls from two threads at once all cover every index once.
TEST(ParallelChunks, RepeatedNestedAndConcurrentCallsCoverEveryIndexOnce)
{
    ThreadCountGuard guard;
    const auto sumOfIndices = [](std::size_t n, std::size_t maxChunks) {
        std::vector<std::atomic<int>> seen(n);
        parallelChunks(n, [&](std::size_t b, std::size_t e, std::size_t) {
            for (std::size_t i = b; i < e; ++i) ++seen[i];
        }, maxChunks);
        std::size_t once = 0;
        for (auto& s : seen) once += s.load() == 1 ? 1 : 0;
        return once;
    };
    for (int round = 0; round < 200; ++round) {
        setThreadCount(round % 3 == 0 ? 1u : (round % 3 == 1 ? 8u : 3u));
        ASSERT_EQ(sumOfIndices(1000, round % 5 == 0 ? 0 : 37), 1000u) << round;
    }
    setThreadCount(8);
    // Nested: every chunk of the outer call runs an inner call of its own.
    std::vector<std::size_t> inner(16, 0);
    parallelChunks(16, [&](std::size_t b, std::size_t, std::size_t) { inner[b] = sumOfIndices(500, 0); }, 16);
    for (std::size_t v : inner) EXPECT_EQ(v, 500u);
    // Two callers at once.
    std::atomic<int> good{0};
    const auto caller = [&] {
        for (int i = 0; i < 200; ++i)
            if (sumOfIndices(2000, 0) == 2000u) ++good;
    };
    std::thread other(caller);
    caller();
    other.join();
    EXPECT_EQ(good.load(), 400);
    // Chunks of a call that throws still all finish before the caller goes on.
    std::atomic<int> ran{0};
    EXPECT_THROW(parallelChunks(64, [&](std::size_t b, std::size_t, std::size_t) {
        ++ran;
        if (b == 0) throw std::runtime_error("first");
    }, 64),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 64);
}

// The table sized for a pass keeps storage of the right size as it is and gives new storage of
// any other size; reset still clears.
TEST(PixelParametersStorage, ResizeForOverwriteKeepsOrReplaces)
{
    PixelParameters t;
    t.resizeForOverwrite(300, 200);
    for (const auto& p : t.planes) EXPECT_EQ(p.size(), 60000u);
    t.at(300, 200, PlaneDolp) = 0.5f;
    const float* before = t.plane(PlaneDolp);
    t.resizeForOverwrite(200, 300);  // same number of values: kept
    EXPECT_EQ(t.plane(PlaneDolp), before);
    EXPECT_EQ(t.planes[PlaneDolp - 1][59999], 0.5f);
    t.resizeForOverwrite(1024, 1024);  // a large block
    EXPECT_EQ(t.planes[0].size(), 1024u * 1024u);
    t.at(1024, 1024, PlaneStatus) = 9.0f;
    EXPECT_EQ(t.at(1024, 1024, PlaneStatus), 9.0f);
    t.reset(1024, 1024);
    for (const auto& p : t.planes)
        for (float v : p) ASSERT_EQ(v, 0.0f);
    const PixelParameters copy = t;
    EXPECT_EQ(copy.planes[3], t.planes[3]);
}

}  // namespace
}  // namespace sv
