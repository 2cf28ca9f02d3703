#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <vector>

#include "engine/core/memory_need.h"
#include "engine/core/parallel.h"
#include "engine/core/progress.h"

namespace sv {
namespace {

// The pictures a loop shows, in order, when it reaches 1..units with the given step.
std::vector<int> picturesOfRows(float step, int units, float offset = 1.6f)
{
    Progress p;
    std::vector<int> shown;
    p.onShown = [&](float position) { shown.push_back(std::min(10, static_cast<int>(std::floor(position)))); };
    p.start(step, offset);
    for (int k = 1; k <= units; ++k) p.reach(k);
    return shown;
}

TEST(Progress, PicturesOfTheBusyCursorLoops)
{
    struct Case {
        const char* loop;
        float step;
        int units;
        float offset;
        std::vector<int> pictures;
    } cases[] = {
        // A map of 8 rows: 8 / 8 a row from 1.6 shows every second picture.
        {"map of 8 rows", stepOver(8, 8), 8, 1.6f, {2, 4, 6, 8}},
        // A map of one row shows picture 9 (position 9.6).
        {"map of 1 row", stepOver(8, 1), 1, 1.6f, {9}},
        // A synthesised frame of 2 rows, step 8 / (2 - 1): 9.6 then 17.6, kept at the last picture.
        {"synthesis of 2 rows", stepOver(8, 1), 2, 1.6f, {9, 10}},
        // The frame reader, 7 / H from 1.0: a picture for every seventh of a tall frame.
        {"frame read of 700 rows", stepOver(7, 700), 700, 1.0f, {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) EXPECT_EQ(picturesOfRows(c.step, c.units, c.offset), c.pictures) << c.loop;
}

TEST(Progress, SearchPositionsFollowTheShownRule)
{
    // The four-frame search: (v + 3)·1 + 1.6 for v = -3..3 shows 1, 3, 5, 7 (a gain of exactly 1
    // does not change the picture); the six-frame search's 7 / 9 step shows 1, 3, 4, 6, 7.
    const auto run = [](float step, int n) {
        Progress p;
        std::vector<int> shown;
        p.onShown = [&](float position) { shown.push_back(static_cast<int>(std::floor(position))); };
        p.start(step);
        for (int v = -n; v <= n; ++v) p.set(static_cast<float>(static_cast<double>(static_cast<float>(v + n)) * step + 1.6));
        return shown;
    };
    EXPECT_EQ(run(1.0f, 3), (std::vector<int>{1, 3, 5, 7}));
    EXPECT_EQ(run(static_cast<float>(7.0 / 9), 4), (std::vector<int>{1, 3, 4, 6, 7}));
}

TEST(Progress, PicturesStayWithinTheTenAndStartAgainWithEachLoop)
{
    Progress p;
    EXPECT_EQ(p.picture(), 1);  // before any advance
    p.start(stepOver(8, 1));
    p.reach(1);
    EXPECT_EQ(p.picture(), 9);
    p.reach(6);  // 49.6: a frame of very few rows
    EXPECT_EQ(p.picture(), 10);
    const unsigned before = p.loop();
    p.start(1.0f);
    EXPECT_EQ(p.picture(), 1);
    EXPECT_NE(p.loop(), before);
    // The tile drawing goes on from the reader's position - 1.
    p.continueFrom(stepOver(3, 100), 6.9f, 7.0f);
    p.reach(30);  // 7.8: not more than 1 past 7
    EXPECT_EQ(p.picture(), 7);
    p.reach(100);
    EXPECT_EQ(p.picture(), 9);
}

TEST(Progress, BandsFinishingOutOfOrderOnlyMoveForward)
{
    Progress p;
    const int rows = 4096;
    p.start(stepOver(8, rows));
    std::mutex m;
    std::vector<float> shown;
    p.onShown = [&](float position) {
        std::lock_guard<std::mutex> lock(m);
        shown.push_back(position);
    };
    parallelChunks(static_cast<std::size_t>(rows), [&](std::size_t b, std::size_t e, std::size_t) { p.advance(e - b); }, 64);
    EXPECT_FLOAT_EQ(p.position(), 9.6f);
    EXPECT_FALSE(shown.empty());
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GT(shown[i] - shown[i - 1], 1.0f);
    EXPECT_EQ(p.picture(), 9);
}

TEST(OutOfMemory, TheTextSaysWhatTheObjectNeeds)
{
    struct Case {
        MemoryNeed need;
        const char* says;
    } cases[] = {
        {{8192, 8192, 25}, "Объекту нужно 6,2 ГБ: 8192 × 8192 точек × 25 плоскостей по 4 байта."},
        {{1000, 1000, 21}, "Объекту нужно 80 МБ: 1000 × 1000 точек × 21 плоскость по 4 байта."},
        {{100, 100, 23}, "Объекту нужно 1 МБ: 100 × 100 точек × 23 плоскости по 4 байта."},
    };
    for (const Case& c : cases) {
        const std::string text = outOfMemoryText(c.need);
        EXPECT_EQ(text.rfind("Не хватило памяти", 0), 0u) << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
    EXPECT_EQ(outOfMemoryText({}), "Не хватило памяти: команда не выполнена, объект остался прежним.");
    EXPECT_EQ(memoryAmountText(67109942.0), "64 МБ");
    EXPECT_EQ(memoryAmountText(1.5 * 1024 * 1024 * 1024), "1,5 ГБ");
}

TEST(OutOfMemory, AFailedAllocationLeavesWithTheObjectsNeed)
{
    const MemoryNeed need{4096, 4096, 25};
    try {
        withMemoryNeed(need, []() -> int { throw std::bad_alloc(); });
        FAIL() << "no refusal";
    } catch (const OutOfMemory& e) {
        EXPECT_EQ(e.need().bytes(), need.bytes());
        EXPECT_EQ(std::string(e.what()), outOfMemoryText(need));
    }
    // An inner refusal that already names its need keeps it.
    try {
        withMemoryNeed(need, [] { withMemoryNeed(MemoryNeed{10, 10, 1}, []() -> int { throw std::bad_alloc(); }); });
        FAIL() << "no refusal";
    } catch (const OutOfMemory& e) {
        EXPECT_EQ(e.need().width, 10);
    }
    EXPECT_EQ(withMemoryNeed(need, [] { return 7; }), 7);
}

}  // namespace
}  // namespace sv
