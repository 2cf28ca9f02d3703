#include "engine/analysis/gradation_correction.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/parallel.h"
#include "engine/core/progress.h"

namespace sv {
namespace {

// Samples of linearly polarized light seen through a camera whose levels grow as a power of the
// intensity: the degrees computed from them miss 1 until the levels are corrected.
std::vector<GradationSample> gammaSamples(double gamma, int count)
{
    std::vector<GradationSample> out;
    for (int i = 0; i < count; ++i) {
        const double psi = 0.37 * i;
        const double peak = 60.0 + (i * 7) % 180;
        GradationSample s{};
        for (int k = 0; k < 4; ++k) {
            const double c = std::cos(psi - k * 0.7853981625);
            const double intensity = peak * c * c;
            s[k] = static_cast<float>(std::floor(255.0 * std::pow(intensity / 255.0, gamma) + 0.5));
        }
        out.push_back(s);
    }
    return out;
}

struct Corrected {
    GradationCorrectionState state;
    bool prepared = false;
};

Corrected correct(const std::vector<GradationSample>& samples)
{
    Corrected r;
    const auto packed = packGradationSamples(samples);
    r.prepared = prepareGradationCorrection(r.state, packed);
    if (!r.prepared) return r;
    runGradationSearch(r.state, packed, false);
    completeGradationCorrection(r.state);
    return r;
}

TEST(GradationError, WeighsDegreesBelowOneByNineTenths)
{
    const std::array<float, 256> none{};
    struct Case {
        GradationSample s;
        double error;
    } cases[] = {
        {{200, 100, 0, 100}, 0.0},                      // fully polarized
        {{100, 100, 100, 100}, 0.9},                    // unpolarized
        {{200, 200, 0, 0}, std::sqrt(2.0) - 1.0},       // degree above 1
        {{0, 50, 0, 50}, 0.9},                          // both sums 0 or s1 sum 0: D = |s2| = 0
        {{150, 0, 50, 0}, 0.45},                        // s2 sum 0: D = |s1| = 0.5 → 0.9·0.5
    };
    for (const auto& c : cases) {
        const double e = gradationTotalError(none, packGradationSamples({c.s}));
        EXPECT_NEAR(e, c.error, 1e-6) << c.s[0] << " " << c.s[1] << " " << c.s[2] << " " << c.s[3];
    }
    // Rows with levels outside 0..255 or fractional levels are left out.
    EXPECT_EQ(packGradationSamples({{256, 1, 1, 1}, {-1, 1, 1, 1}, {1.5f, 1, 1, 1}, {1, 1, 1, 1}}).size(), 1u);
}

TEST(GradationCorrection, NothingToCorrectWithoutLevelsOneTo253)
{
    EXPECT_FALSE(correct({}).prepared);
    const Corrected r = correct({{0, 255, 0, 255}, {255, 255, 0, 0}});
    EXPECT_FALSE(r.prepared);
    EXPECT_EQ(r.state.lowest, 255);
}

TEST(GradationCorrection, OneLevelSpreadsItsCorrectionToAllLevels)
{
    const Corrected r = correct({{100, 100, 100, 100}, {100, 0, 100, 0}});
    ASSERT_TRUE(r.prepared);
    EXPECT_EQ(r.state.lowest, 100);
    EXPECT_EQ(r.state.highest, 100);
    for (int g = 0; g < 256; ++g) EXPECT_EQ(r.state.correction[g], r.state.correction[100]) << g;
}

TEST(GradationCorrection, GapBetweenTenAndFourteenIsAStraightLine)
{
    std::vector<GradationSample> samples;
    for (int i = 0; i < 50; ++i) samples.push_back({14, 10, 10, 14});
    samples.push_back({14, 14, 10, 10});
    const Corrected r = correct(samples);
    ASSERT_TRUE(r.prepared);
    const auto& c = r.state.correction;
    EXPECT_EQ(c[13], c[14]);
    for (int y = 11; y <= 13; ++y)
        EXPECT_NEAR(c[y], c[10] + (c[14] - c[10]) * (y - 10) / 3.0f, 1e-5) << y;
}

TEST(GradationCorrection, ReducesTheErrorOfANonLinearCamera)
{
    const auto samples = gammaSamples(0.7, 1500);
    const auto packed = packGradationSamples(samples);
    const double before = gradationTotalError({}, packed);
    Corrected r = correct(samples);
    ASSERT_TRUE(r.prepared);
    EXPECT_LT(r.state.bestError, before * 0.8);
    EXPECT_GT(r.state.iteration, 2);
    EXPECT_LE(r.state.iteration, 101);
    // Corrected levels of the chain keep their order.
    for (int g = r.state.lowest; g < r.state.highest; g = r.state.next[g])
        EXPECT_LT(g + r.state.correction[g], r.state.next[g] + r.state.correction[r.state.next[g]]) << g;
}

TEST(GradationCorrection, OneThreadAndAllThreadsWriteTheSameFile)
{
    // Enough samples for the grouped table passes on all threads; two iterations suffice to
    // compare the replayed sweeps.
    const auto packed = packGradationSamples(gammaSamples(1.3, 40000));
    auto run = [&](unsigned threads) {
        setThreadCount(threads);
        GradationCorrectionState s;
        EXPECT_TRUE(prepareGradationCorrection(s, packed));
        runGradationSearch(s, packed, false, {}, 2);
        completeGradationCorrection(s);
        setThreadCount(0);
        return s;
    };
    const GradationCorrectionState serial = run(1), parallel = run(0);
    EXPECT_EQ(gradationFileText(serial.correction, ','), gradationFileText(parallel.correction, ','));
    EXPECT_EQ(serial.trialError, parallel.trialError);
    EXPECT_EQ(serial.bestError, parallel.bestError);
    EXPECT_EQ(serial.iteration, 3);
}

TEST(GradationError, TableAndDirectSumsAgree)
{
    // 40000 samples take the 256² table; its quarters are summed straight from the levels.
    const auto all = gammaSamples(0.8, 40000);
    std::array<float, 256> c{};
    for (int g = 0; g < 256; ++g) c[g] = 0.1f * static_cast<float>(g % 5) - 0.2f;
    double quarters = 0.0;
    for (int q = 0; q < 4; ++q)
        quarters += gradationTotalError(c, packGradationSamples({all.begin() + q * 10000, all.begin() + (q + 1) * 10000}));
    const double whole = gradationTotalError(c, packGradationSamples(all));
    EXPECT_NEAR(whole, quarters, 1e-9 * whole);
}

TEST(GradationFile, HashDotHashPattern)
{
    struct Case {
        double v;
        char sep;
        const char* text;
    } cases[] = {
        {12.34, '.', "12.3"}, {12.0, '.', "12."}, {0.5, '.', ".5"},  {0.0, '.', "."},
        {-3.26, ',', "-3,3"}, {254.96, ',', "255,"}, {-0.02, '.', "."}, {0.05, '.', ".1"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatHashDotHash(c.v, c.sep), c.text) << c.v;
}

TEST(GradationFile, HoldsTheLevelsBeforeTheEndLevelRule)
{
    GradationCorrectionState s;
    s.absent.fill(false);
    s.correction[1] = 0.5f;
    s.correction[254] = -1.25f;
    const std::string before = gradationFileText(s.correction, '.');
    applyGradationEndLevels(s);
    EXPECT_EQ(s.correction[0], 0.5f);
    EXPECT_EQ(s.correction[255], -1.25f);
    // 256 CRLF lines; the first and last keep c = 0.
    EXPECT_EQ(std::count(before.begin(), before.end(), '\n'), 256);
    EXPECT_EQ(before.substr(0, 10), "0 .\r\n1 1.5");
    EXPECT_NE(before.find("\r\n254 252.8\r\n255 255.\r\n"), std::string::npos);
    EXPECT_EQ(gradationListingLine(7, 0.25f, ','), "7\t7,3\r\n");
    EXPECT_EQ(gradationListingLine(7, 0.02f, ','), "7\t7\r\n");
}

// The search looks at its cancel before each group of trials: raised, it ends within the iteration
// it is in; not raised, it finds what it finds without a sink.
TEST(GradationCorrection, ACancelEndsTheSearchAndAnUnraisedOneChangesNothing)
{
    const auto packed = packGradationSamples(gammaSamples(1.3, 4000));
    auto search = [&](Progress* stop, const std::function<void()>& afterIteration) {
        GradationCorrectionState s;
        EXPECT_TRUE(prepareGradationCorrection(s, packed));
        int iterations = 0;
        runGradationSearch(s, packed, false, [&](const GradationProgress&) {
            ++iterations;
            if (afterIteration) afterIteration();
        }, kGradationSearchIterations, stop);
        return std::make_pair(s, iterations);
    };
    const auto [plain, plainIterations] = search(nullptr, {});
    ASSERT_GT(plainIterations, 2);
    Progress idle;
    const auto [watched, watchedIterations] = search(&idle, {});
    EXPECT_EQ(watchedIterations, plainIterations);
    EXPECT_EQ(watched.correction, plain.correction);
    EXPECT_EQ(watched.bestError, plain.bestError);

    Progress before;
    before.cancel();
    EXPECT_EQ(search(&before, {}).second, 0) << "a search cancelled before it began made an iteration";
    // Raised as the first iteration ends (from the search's own thread): no second one.
    Progress midway;
    EXPECT_EQ(search(&midway, [&] { midway.cancel(); }).second, 1);
}

}  // namespace
}  // namespace sv
