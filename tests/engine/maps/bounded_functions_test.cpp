#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "engine/maps/bounded_functions.h"

namespace sv {
namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Angles where a fast tangent would most likely slip: zeros of both signs, tiny and subnormal
// values, the Singles next to ±π/2 and ±π/4, non-finite values, and many random ones.
std::vector<float> testAngles()
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> a = {0.0f, -0.0f, 1e-45f, -1e-45f, 1e-30f, 1e-8f, 0.7853982f, -0.7853982f, 0.78539815f,
                            1.5707963f, 1.5707964f, -1.5707964f, 1.570796f, 3.1415927f, -3.1415927f, 100.0f,
                            inf, -inf, std::numeric_limits<float>::quiet_NaN()};
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> unit(-1.5708f, 1.5708f);
    for (int k = 0; k < 200000; ++k) a.push_back(unit(gen));
    for (int k = 0; k < 1000; ++k) a.push_back(std::nextafter(1.5707964f, 0.0f) - static_cast<float>(k) * 1e-7f);
    return a;
}

TEST(BoundedFunctions, FloatTangentsEqualTheLibraryToTheBit)
{
    const std::vector<float> a = testAngles();
    std::vector<float> t(a.size());
    // Odd lengths too: the tail after the last group of four.
    for (std::size_t n : {a.size(), a.size() - 1, std::size_t{3}, std::size_t{0}}) {
        floatTangents(a.data(), n, t.data());
        for (std::size_t k = 0; k < n; ++k)
            ASSERT_TRUE(sameBits(t[k], static_cast<float>(std::tan(static_cast<double>(a[k]))))) << a[k];
    }
}

TEST(BoundedFunctions, ArctangentBracketsHoldTheLibraryValueAndSettleTheSameAnswers)
{
    std::vector<double> x = {0.0, -0.0, 1e-300, -1e-300, 5e-324, 1.0, -1.0, 1e300, -1e300,
                             std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int k = 0; k < 200000; ++k) x.push_back(std::tan(unit(gen) * 1.5707963));
    std::vector<double> lo(x.size()), hi(x.size());
    arctangentBrackets(x.data(), x.size(), lo.data(), hi.data());
    for (std::size_t k = 0; k < x.size(); ++k) {
        const double exact = std::atan(x[k]);
        if (lo[k] < hi[k]) {
            EXPECT_LE(lo[k], exact) << x[k];
            EXPECT_GE(hi[k], exact) << x[k];
        }
        // A Single, a grey level and a decreasing step: each as the library's value gives it.
        const auto single = [](double d) { return static_cast<float>(d); };
        const auto level = [](double d) { return static_cast<int>(std::floor(d * 81.16902106961575 + 0.5)); };
        const auto falling = [](double d) { return static_cast<float>(3.14159265 - d); };
        const float s = settledArctangent(x[k], lo[k], hi[k], single);
        EXPECT_TRUE(sameBits(s, single(exact)) || (std::isnan(s) && std::isnan(exact))) << x[k];
        if (std::isfinite(x[k])) {
            EXPECT_EQ(settledArctangent(x[k], lo[k], hi[k], level), level(exact)) << x[k];
            EXPECT_TRUE(sameBits(settledArctangent(x[k], lo[k], hi[k], falling), falling(exact))) << x[k];
        }
    }
    // Zeros, tiny and non-finite arguments have no bracket and go to the library.
    EXPECT_FALSE(lo[0] < hi[0]);
    EXPECT_FALSE(lo[1] < hi[1]);
    EXPECT_FALSE(lo[4] < hi[4]);
    EXPECT_FALSE(lo[10] < hi[10]);
}

}  // namespace
}  // namespace sv
