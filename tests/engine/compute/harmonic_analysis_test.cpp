#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/compute/harmonic_analysis.h"
#include "engine/model/pixel_parameters.h"

namespace sv {
namespace {

constexpr double kTol = 1e-6;
constexpr double NA = 1e300;  // "not checked" in the tables below

struct Case4 {
    const char* name;
    std::array<float, 4> I;
    float A;
    int status;
    int clip;
    double azimuth, dolp, e, chi, deficit;
};

class FourFrameExamples : public ::testing::TestWithParam<Case4> {};

TEST_P(FourFrameExamples, MatchTheWorkedValues)
{
    const Case4& c = GetParam();
    const HarmonicResult r = Вычисление_a0_a2_b2(c.I, c.A);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.clippingCode, c.clip);
    if (c.azimuth != NA) { EXPECT_NEAR(r.azimuth, c.azimuth, kTol); }
    if (c.dolp != NA) { EXPECT_NEAR(r.dolpDouble, c.dolp, kTol); }
    if (c.e != NA) { EXPECT_NEAR(r.ellipticity, c.e, kTol); }
    if (c.chi != NA) { EXPECT_NEAR(r.ellipticityAngle, c.chi, kTol); }
    // The deficit's levels are whole steps of 0.2 held in double.
    if (c.deficit != NA) { EXPECT_NEAR(r.deficit, c.deficit, 1e-9); }
    EXPECT_EQ(r.dolp, static_cast<float>(r.dolpDouble));
}

INSTANTIATE_TEST_SUITE_P(
    Worked, FourFrameExamples,
    ::testing::Values(
        Case4{"equal", {100, 100, 100, 100}, 0, 10, 0, 0, 0, 1, 0.785398163397, 0},
        Case4{"saturated", {255, 255, 255, 255}, 0, 10, 40, 0, 0, 1, NA, 0},
        Case4{"black", {0, 0, 0, 0}, 0, 10, 4, 0, 0, 1, NA, 0},
        Case4{"degreeExactlyOne", {200, 100, 0, 100}, 0, 0, 1, 0, 1, 0, 0, 0},
        Case4{"row4", {100, 150, 100, 50}, 0, 0, 0, 0.7853981625, 0.5, 0.577350, 0.523599, 0},
        Case4{"row2", {60, 120, 100, 40}, 0, 0, 0, 1.017222, 0.559017, NA, NA, 0},
        Case4{"harmonicFault", {200, 50, 180, 60}, 0, 9, 0, -0.231824, 0.105045, 0.899934, NA, 0},
        Case4{"aboveOne", {200, 200, 0, 0}, 0, 11, 2, 0.392699, std::sqrt(2.0), -0.414214, 0.440687, 41.5},
        Case4{"aboveOneCorrected", {200, 200, 0, 0}, 41.5f, 0, 2, 0.392699, 0.999444, 0.016672, NA, 0},
        Case4{"additionTooSmall", {220, 220, 20, 20}, 10, 11, 0, NA, 1.087857, 0, 0, 0},
        Case4{"additionEnough", {220, 220, 20, 20}, 20, 0, 0, NA, 1.010153, 0.268142, 0.261980, 0},
        // The estimate overshoots the crossing; the search walks down from its first level.
        Case4{"searchStartsTooHigh", {200, 40, 0, 0}, 0, 11, 2, NA, std::sqrt(2.0), NA, NA, 17.9},
        // Three black frames: no deficit is estimated.
        Case4{"threeBlack", {200, 0, -1, 0}, 0, 11, 3, 0, NA, NA, NA, 0},
        // A negative addition cancelling 1 + D.
        Case4{"negativeAddition", {0, 0, 0, 0}, -1, 10, 4, 0, 0, 1, 0.7853981625, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FourFrame, ExactConstantsWhereTheRowsGiveThem)
{
    EXPECT_EQ(Вычисление_a0_a2_b2({100, 150, 100, 50}, 0).azimuth, 0.7853981625);
    EXPECT_EQ(Вычисление_a0_a2_b2({100, 50, 100, 150}, 0).azimuth, -0.7853981625);
    EXPECT_EQ(Вычисление_a0_a2_b2({50, 100, 150, 100}, 0).azimuth, 1.570796325);
    // Rows 2 and 3 add and subtract the literal π, not the full-precision one.
    const auto row2 = Вычисление_a0_a2_b2({60, 120, 100, 40}, 0);
    EXPECT_EQ(row2.azimuth, 0.5 * (std::atan(static_cast<double>(40.0f / -20.0f)) + 3.14159265));
    // Without modulation χ is the library's arctangent of 1, the full-precision π/4.
    EXPECT_EQ(Вычисление_a0_a2_b2({7, 7, 7, 7}, 0).ellipticityAngle, std::atan(1.0));
}

TEST(FourFrame, DeficitIsPerPixelWithoutCarriedState)
{
    // A pixel with a large deficit, then pixels in the branches that leave the deficit to the
    // implementer: they carry 0, whatever came before.
    const auto big = Вычисление_a0_a2_b2({200, 200, 0, 0}, 0);
    EXPECT_GT(big.deficit, 40);
    EXPECT_EQ(Вычисление_a0_a2_b2({220, 220, 20, 20}, 10).deficit, 0.0);  // status 11 with addition
    EXPECT_EQ(Вычисление_a0_a2_b2({0, 0, 0, 0}, -1).deficit, 0.0);        // 1 + A + D = 0
    const auto again = Вычисление_a0_a2_b2({200, 200, 0, 0}, 0);
    EXPECT_EQ(again.deficit, big.deficit);
    EXPECT_TRUE(big.countedAboveOne);
    EXPECT_TRUE(big.competesForMaxDeficit);
    EXPECT_FALSE(Вычисление_a0_a2_b2({220, 220, 20, 20}, 10).countedAboveOne);
    EXPECT_FALSE(Вычисление_a0_a2_b2({200, 0, -1, 0}, 0).countedAboveOne);
}

TEST(FourFrame, ClippingCodeFollowsTheFullScale)
{
    // 16-bit values: 300 is an ordinary level, not a saturated one.
    EXPECT_EQ(Вычисление_a0_a2_b2({300, 255, 65535, 0}, 0, kFullScale16).clippingCode, 11);
    EXPECT_EQ(Вычисление_a0_a2_b2({300, 255, 65535, 0}, 0, kFullScale8).clippingCode, 31);
    EXPECT_EQ(Вычисление_a0_a2_b2({255, 255, 0, 10}, 0).clippingCode, 21);
}

TEST(FourFrame, HalfSumFallbacks)
{
    // M0 = 0, M45 ≠ 0: both normalised by M45.
    const auto r = Вычисление_a0_a2_b2({10, 30, -10, 10}, 0);
    EXPECT_EQ(r.mean0And90, 0.0f);
    EXPECT_FLOAT_EQ(r.s1, 10.0f / 20.0f);
    EXPECT_FLOAT_EQ(r.s2, 10.0f / 20.0f);
    // Both half sums 0: s1 = s2 = 0, nothing divides by zero.
    const auto z = Вычисление_a0_a2_b2({10, 10, -10, -10}, 0);
    EXPECT_EQ(z.s1, 0.0f);
    EXPECT_EQ(z.s2, 0.0f);
    EXPECT_TRUE(std::isfinite(z.azimuth));
}

TEST(Searches, TerminateOnAbsurdIntensities)
{
    // Levels far from 0 cannot be advanced by 0.2 in single precision; overflowing sums give
    // infinities. Every search still ends, with finite or infinite values but no hang.
    const std::array<float, 4> fours[] = {{3e38f, 3e38f, 0, 0}, {3e38f, -3e38f, 1, 1}, {1e9f, 1e9f, -1e9f + 1, 0},
                                          {2e8f, 2e8f, 0, 0}};
    for (const auto& I : fours) {
        const auto r = Вычисление_a0_a2_b2(I, 0);
        EXPECT_FALSE(std::isnan(r.deficit));
    }
    const std::array<float, 6> sixes[] = {{3e38f, 3e38f, 0, 0, 3e38f, 0}, {2e8f, 2e8f, 0, 0, 2e8f, 0},
                                          {1e9f, 1e9f, -1e9f + 1, 0, 5, -5}};
    for (const auto& I : sixes) Вычисление_a0_a2_b2_с_Компенсатором(I, 0);
    // Four-frame objects with negative levels can have huge degrees and estimates.
    const auto big = Вычисление_a0_a2_b2({100, 100, -99.5f, -99.5f}, 0);
    EXPECT_GT(big.dolpDouble, 100);
}

struct Case6 {
    const char* name;
    std::array<float, 6> I;
    float A;
    int status;
    int clip;
    double azimuth, dolp, dop, docp, k, e, chi, deficit;
};

class SixFrameExamples : public ::testing::TestWithParam<Case6> {};

TEST_P(SixFrameExamples, MatchTheWorkedValues)
{
    const Case6& c = GetParam();
    const HarmonicResult r = Вычисление_a0_a2_b2_с_Компенсатором(c.I, c.A);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.clippingCode, c.clip);
    if (c.azimuth != NA) { EXPECT_NEAR(r.azimuth, c.azimuth, kTol); }
    if (c.dolp != NA) { EXPECT_NEAR(r.dolpDouble, c.dolp, kTol); }
    if (c.dop != NA) { EXPECT_NEAR(r.dop, c.dop, kTol); }
    if (c.docp != NA) { EXPECT_NEAR(r.docp, c.docp, kTol); }
    if (c.k != NA) { EXPECT_NEAR(r.compensatorTransmission, c.k, kTol); }
    if (c.e != NA) { EXPECT_NEAR(r.ellipticity, c.e, kTol); }
    if (c.chi != NA) { EXPECT_NEAR(r.ellipticityAngle, c.chi, kTol); }
    if (c.deficit != NA) { EXPECT_NEAR(r.deficit, c.deficit, 1e-9); }
}

INSTANTIATE_TEST_SUITE_P(
    Worked, SixFrameExamples,
    ::testing::Values(
        Case6{"equal", {100, 100, 100, 100, 100, 100}, 0, 10, 0, 0, 0, 0, 0, 1, 0, 0, 0},
        Case6{"circularOnly", {100, 100, 100, 100, 150, 50}, 0, 10, 0, 0, 0, 0.5, 0.5, NA, 0.99999999, 0.7853981625, 0},
        Case6{"row6", {150, 100, 50, 100, 120, 80}, 0, 0, 0, 0, 0.5, 0.538516, 0.2, NA, 0.192582, 0.190253, 0},
        Case6{"aboveOne", {200, 200, 0, 0, 200, 0}, 0, 0, 3, 0.392699, std::sqrt(2.0), std::sqrt(3.0), 1, NA, 0.317837, 0.307740, 73.2},
        Case6{"aboveOneWithAddition", {200, 200, 0, 0, 200, 0}, 50, 0, 3, 0.392699, NA, 1.154701, NA, NA, NA, NA, 23.2},
        Case6{"addition10", {120, 130, 80, 70, 110, 90}, 10, 0, 0, 0.491397, 0.327777, 0.340151, 0.090909, 1, NA, NA, 0},
        // Nothing recorded at the first level: the downward search finds the crossing.
        Case6{"downwardSearch", {250, 10, 0, 0, 20, 0}, 0, 0, 3, NA, NA, std::sqrt(3.0), 1, NA, NA, NA, 15.8},
        // Only the compensator frames carry light.
        Case6{"linearHalfSumsZero", {0, 0, 0, 0, 60, 20}, 0, 10, 4, 0, 0, 0.5, 0.5, 40, NA, 0.7853981625, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SixFrame, CircularOnlyStoresTheLiteralQuarterPi)
{
    const auto r = Вычисление_a0_a2_b2_с_Компенсатором({100, 100, 100, 100, 150, 50}, 0);
    EXPECT_EQ(r.ellipticityAngle, 0.7853981625);
    EXPECT_EQ(r.ellipticity, std::tan(0.7853981625));
    EXPECT_EQ(storedEllipticityAngle(r.ellipticityAngle), 0.7853981f);
    const auto neg = Вычисление_a0_a2_b2_с_Компенсатором({100, 100, 100, 100, 50, 150}, 0);
    EXPECT_EQ(storedEllipticityAngle(neg.ellipticityAngle), -0.7853982f);  // kept as it is
}

TEST(SixFrame, NeverStatusElevenAndAlwaysCounts)
{
    const auto r = Вычисление_a0_a2_b2_с_Компенсатором({200, 200, 0, 0, 200, 0}, 0);
    EXPECT_NE(r.status, StatusDolpAboveOne);
    EXPECT_TRUE(r.countedAboveOne);
    // Three black frames do not stop the count in this analysis.
    const auto b = Вычисление_a0_a2_b2_с_Компенсатором({255, 0, 0, 0, 255, 0}, 0);
    EXPECT_TRUE(b.countedAboveOne);
}

TEST(SixFrame, LinearHalfSumsZeroKeepsStokesAtZero)
{
    // Degenerate half sums with a harmonic present (only negative levels give it): the angle is
    // the signed literal π/4 and s1, s2 are 0, not whatever a previous pixel left.
    const auto r = Вычисление_a0_a2_b2_с_Компенсатором({10, 10, -10, -10, 30, 10}, 0);
    EXPECT_EQ(r.s1, 0.0f);
    EXPECT_EQ(r.s2, 0.0f);
    EXPECT_EQ(r.ellipticityAngle, 0.7853981625);
    EXPECT_FLOAT_EQ(r.a0, 20.0f);  // Mk replaces a0
}

TEST(PlaneThree, OnlyThePositiveNearestSingleToQuarterPiIsLowered)
{
    EXPECT_EQ(storedEllipticityAngle(std::atan(1.0)), 0.7853981f);
    EXPECT_EQ(storedEllipticityAngle(0.7853981625), 0.7853981f);
    EXPECT_EQ(storedEllipticityAngle(-std::atan(1.0)), -0.7853982f);
    EXPECT_EQ(storedEllipticityAngle(0.5), 0.5f);
    // 0.7853981 is the single just below 0.7853982.
    EXPECT_EQ(std::nextafter(0.7853982f, 0.0f), 0.7853981f);
}

// What bounds a deficit: a level the search keeps has s1² + s2² + s3² ≥ 1, so one of the three
// ratios, a half difference of two intensities over a half sum with the addition (or over a0) plus
// the level, has a square of at least 1/3 (1/2 for four frames). With I the pixel's largest
// |intensity|, the deficit is at most (1 + √3)·I + max(0, −A) and a step of 0.2, and for four frames
// (1 + √2)·I and half a step. A level at which light leaves a half sum with a difference over it
// still at or below 0 counts as too little, and such a half sum is at least −I + A too. Pixels at and
// between the corners of ±I, negative levels included, and additions of either sign.
TEST(Deficit, IsBoundedByTheLargestIntensity)
{
    std::uint32_t seed = 20240611u;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const float X = 1000.0f;
    const float levels[] = {-X, -X / 2, -X / 8, 0.0f, X / 8, X / 2, X};
    double largestSix = 0.0;
    for (int t = 0; t < 20000; ++t) {
        std::array<float, 6> I;
        for (float& v : I) v = next() % 3 == 0 ? levels[next() % 7] : static_cast<float>(next() % 2001) - X;
        const float A = t % 3 == 0 ? 0.0f : (t % 3 == 1 ? -static_cast<float>(next() % 500) : static_cast<float>(next() % 500));
        const HarmonicResult six = Вычисление_a0_a2_b2_с_Компенсатором(I, A);
        const double bound6 = (1.0 + std::sqrt(3.0)) * X + std::max(0.0f, -A) + 0.2;
        EXPECT_LE(six.deficit, bound6 * (1.0 + 1e-6)) << t;
        largestSix = std::max(largestSix, six.deficit - std::max(0.0f, -A));
        const HarmonicResult four = Вычисление_a0_a2_b2({I[0], I[1], I[2], I[3]}, 0);
        EXPECT_LE(four.deficit, ((1.0 + std::sqrt(2.0)) * X + 0.1) * (1.0 + 1e-6)) << t;
    }
    // Degenerate pixels (negative levels, a half sum near −I) pass the largest intensity itself: a
    // bound of I, or the (√3 − 1)·I of pixels without negative levels, would not hold.
    EXPECT_GT(largestSix, 1.25 * X);
}

}  // namespace
}  // namespace sv
