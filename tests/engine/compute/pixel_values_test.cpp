#include <gtest/gtest.h>

#include <cmath>

#include "engine/compute/pixel_values.h"
#include "engine/core/parallel.h"

namespace sv {
namespace {

TEST(PixelFetch, TheTwoFetchesDifferInDegreeCapAndPlanes)
{
    PixelParameters t;
    t.reset(2, 2);
    for (int k = 1; k <= kPlaneCount; ++k) t.at(2, 1, k) = 0.5f + k;
    t.at(2, 1, PlaneDolp) = 4.2f;
    t.at(2, 1, PlaneClipping) = 21.0f;
    const PixelParameters copy = t;

    const PixelValues a = ОпределениеИнтенсивностей(t, 2, 1);
    const PixelValues b = ОпределениеИнтенсивностей_a2_b2(t, 2, 1);
    EXPECT_EQ(a.CurDolp, 4.2f);
    EXPECT_EQ(b.CurDolp, 3.0f);
    EXPECT_EQ(a.CurClippingCode, 21);
    EXPECT_EQ(a.CurMeanIntensity, 1.5f);
    EXPECT_EQ(a.CurEllipticity, 2.5);
    EXPECT_EQ(a.CurAzimuth, 4.5);
    EXPECT_EQ(a.CurBrightnessDeficit, 7.5);
    EXPECT_EQ(a.CurMeanDolpDifference, 9.5f);
    EXPECT_EQ(a.CurDop, 16.5f);
    EXPECT_EQ(a.CurDocp, 19.5f);
    EXPECT_EQ(a.CurA2, 0.0f);  // not fetched by the read-out fetch
    EXPECT_EQ(b.CurA2, 14.5f);
    EXPECT_EQ(b.CurB2, 15.5f);
    EXPECT_EQ(b.CurS3, 18.5f);
    EXPECT_EQ(b.CurDop, 0.0f);  // not fetched by the indicator fetch
    // Fetching again gives the same and never changes the table.
    const PixelValues a2 = ОпределениеИнтенсивностей(t, 2, 1);
    EXPECT_EQ(a2.CurDolp, a.CurDolp);
    for (int k = 0; k < kPlaneCount; ++k) EXPECT_EQ(t.planes[k], copy.planes[k]);
    // A value the fetch does not touch keeps what the caller had.
    PixelValues prior;
    prior.CurA2 = 42.0f;
    EXPECT_EQ(ОпределениеИнтенсивностей(t, 2, 1, prior).CurA2, 42.0f);
    EXPECT_EQ(a.CurPixelX, 2);
    EXPECT_EQ(a.CurPixelY, 1);
}

TEST(PixelFetch, OutsideTheTableReadsNothing)
{
    // The table may belong to a smaller object than the position the caller holds.
    PixelParameters t;
    t.reset(3, 2);
    PixelValues prior;
    prior.CurDolp = 0.25f;
    for (auto [x, y] : {std::pair{0, 1}, std::pair{4, 1}, std::pair{1, 3}, std::pair{1, 0}}) {
        EXPECT_EQ(ОпределениеИнтенсивностей(t, x, y, prior).CurDolp, 0.25f);
        EXPECT_EQ(ОпределениеИнтенсивностей_a2_b2(t, x, y, prior).CurDolp, 0.25f);
        EXPECT_EQ(ВычислениеРазностиФаз(t, x, y, 0.0f).PhaseSin, 0.0f);
    }
    EXPECT_EQ(ОпределениеИнтенсивностей(PixelParameters{}, 1, 1, prior).CurDolp, 0.25f);
}

struct PhaseCase {
    float i45, i135, p18, p19;
    bool hasDelta;
    double delta, sin, cos;
};

class PhaseDifferenceCases : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(PhaseDifferenceCases, UnitVector)
{
    const PhaseCase& c = GetParam();
    PixelParameters t;
    t.reset(1, 1);
    t.at(1, 1, PlaneI0) = 100;
    t.at(1, 1, PlaneI90) = 100;
    t.at(1, 1, PlaneI45) = c.i45;
    t.at(1, 1, PlaneI135) = c.i135;
    t.at(1, 1, PlaneCompensatorHalfDifference) = c.p18;
    t.at(1, 1, PlaneDocp) = c.p19;
    const PhaseDifference p = ВычислениеРазностиФаз(t, 1, 1, 0.0f);
    EXPECT_EQ(p.CurPhaseDifference.has_value(), c.hasDelta);
    if (c.hasDelta) { EXPECT_NEAR(*p.CurPhaseDifference, c.delta, 1e-6); }
    EXPECT_NEAR(p.PhaseSin, c.sin, 1e-6);
    EXPECT_NEAR(p.PhaseCos, c.cos, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Worked, PhaseDifferenceCases,
    ::testing::Values(PhaseCase{150, 50, 10, 0.5f, true, 0.785398, 0.707107, 0.707107},
                      PhaseCase{50, 150, 10, 0.5f, true, 2.356194, 0.707107, -0.707107},
                      PhaseCase{50, 150, -10, 0.5f, true, -2.356194, -0.707107, -0.707107},
                      PhaseCase{100, 100, 4, 0.3f, false, 0, 1, 0},
                      PhaseCase{100, 100, -4, 0.3f, false, 0, -1, 0},
                      PhaseCase{100, 100, 0, 0.3f, false, 0, 0, 0}));

TEST(PhaseDifference, NoLightAndTheAdditiveTerm)
{
    PixelParameters t;
    t.reset(2, 1);
    t.at(1, 1, PlaneCompensatorHalfDifference) = 5;
    t.at(1, 1, PlaneDocp) = 0.5f;
    const PhaseDifference dark = ВычислениеРазностиФаз(t, 1, 1, 0.0f);
    EXPECT_EQ(dark.PhaseSin, 0.0f);
    EXPECT_EQ(dark.PhaseCos, 0.0f);
    EXPECT_FALSE(dark.CurNormS3.has_value());
    EXPECT_FALSE(dark.CurNormS2.has_value());
    // The addition enters every intensity: with it the same pixel has light and s2 = 0.
    const PhaseDifference lit = ВычислениеРазностиФаз(t, 1, 1, 10.0f);
    EXPECT_EQ(lit.CurI45, 10.0f);
    EXPECT_EQ(lit.CurMean45And135, 20.0f);
    EXPECT_EQ(lit.PhaseSin, 1.0f);
    ASSERT_TRUE(lit.CurNormS2.has_value());
    EXPECT_EQ(*lit.CurNormS2, 0.0f);
    // I45 = 150 and I135 = 50 plus 50 each: s2 = 100/300.
    t.at(2, 1, PlaneI45) = 150;
    t.at(2, 1, PlaneI135) = 50;
    t.at(2, 1, PlaneCompensatorHalfDifference) = 1;
    t.at(2, 1, PlaneDocp) = 1.0f / 3.0f;
    const PhaseDifference p = ВычислениеРазностиФаз(t, 2, 1, 50.0f);
    EXPECT_NEAR(*p.CurPhaseDifference, std::atan(1.0), 1e-6);
}

TEST(S3Indicator, GeometryAndColours)
{
    const S3Indicator s = ЗакраскаПолусферыДляОтображS3(0.0, 1.0f);
    ASSERT_TRUE(s.drawn);
    const S3IndicatorColumn& outer = s.columns[0];  // r = 1
    EXPECT_EQ(outer.x, 48);
    EXPECT_EQ(outer.yTop, 40);
    EXPECT_EQ(outer.yBottom, 58);
    EXPECT_EQ(outer.red, 254);
    EXPECT_EQ(outer.green, 6);
    EXPECT_EQ(outer.blue, 6);
    const S3IndicatorColumn& flat = s.columns[43];  // r = 44
    EXPECT_EQ(flat.x, 5);
    EXPECT_EQ(flat.yTop, 5);
    EXPECT_EQ(flat.yBottom, 93);
    EXPECT_EQ(flat.red, 191);
    EXPECT_EQ(flat.green, 191);
    EXPECT_EQ(flat.blue, 191);
    // Every column stays inside the 90 × 96 box.
    for (const auto& c : s.columns) {
        EXPECT_GE(c.yTop, 0);
        EXPECT_LT(c.yBottom, kS3IndicatorHeight);
        EXPECT_LT(c.x, kS3IndicatorWidth);
    }
}

TEST(S3Indicator, SaturationRangeAndHue)
{
    // With the range 0.5 every column with r ≤ 22 is fully saturated: one component is 0.
    const S3Indicator half = ЗакраскаПолусферыДляОтображS3(0.0, 0.5f);
    for (int r = 1; r <= 22; ++r) EXPECT_EQ(half.columns[r - 1].blue, 0) << r;
    EXPECT_GT(half.columns[22].blue, 0);
    // A negative azimuth is taken modulo π: −15° is the magenta side.
    const S3Indicator neg = ЗакраскаПолусферыДляОтображS3(-0.2617993875, 1.0f);
    EXPECT_EQ(neg.columns[0].red, 254);
    EXPECT_GT(neg.columns[0].blue, neg.columns[0].green);
    // A range of 0 does not divide by zero: the columns are saturated, the flat side grey.
    const S3Indicator zero = ЗакраскаПолусферыДляОтображS3(0.0, 0.0f);
    EXPECT_EQ(zero.columns[0].blue, 0);
    EXPECT_EQ(zero.columns[43].blue, zero.columns[43].red);
    EXPECT_FALSE(ЗакраскаПолусферыДляОтображS3(std::nan(""), 1.0f).drawn);
}

class ApproximationTest : public ::testing::Test {
protected:
    PixelParameters t;
    void SetUp() override { t.reset(12, 3); }
    void saturate(int x, int y) { t.at(x, y, PlaneClipping) = 10; }
    void set(int x, int y, float az, float e)
    {
        t.at(x, y, PlaneAzimuth) = az;
        t.at(x, y, PlaneEllipticity) = e;
    }
};

TEST_F(ApproximationTest, RunBetweenGoodPixelsIsInterpolated)
{
    set(4, 1, 0.2f, 0.5f);
    set(8, 1, 0.6f, 0.1f);
    for (int x = 5; x <= 7; ++x) {
        saturate(x, 1);
        set(x, 1, 9, 9);
    }
    // A single saturated pixel between two good ones gets their mean.
    set(10, 1, 1.0f, 0.2f);
    set(12, 1, 1.4f, 0.6f);
    saturate(11, 1);
    EXPECT_EQ(approximateSaturatedRuns(t), 4);
    const float az[] = {0.3f, 0.4f, 0.5f}, el[] = {0.4f, 0.3f, 0.2f};
    for (int x = 5; x <= 7; ++x) {
        EXPECT_FLOAT_EQ(t.at(x, 1, PlaneAzimuth), az[x - 5]);
        EXPECT_FLOAT_EQ(t.at(x, 1, PlaneEllipticity), el[x - 5]);
    }
    EXPECT_FLOAT_EQ(t.at(11, 1, PlaneAzimuth), 1.2f);
    EXPECT_FLOAT_EQ(t.at(11, 1, PlaneEllipticity), 0.4f);
    // Running it again finds the same runs and gives the same values.
    const PixelParameters once = t;
    approximateSaturatedRuns(t);
    for (int k = 0; k < kPlaneCount; ++k) EXPECT_EQ(t.planes[k], once.planes[k]);
}

TEST_F(ApproximationTest, EdgeRunsBlackPixelsAndOtherPlanesStay)
{
    for (int x = 1; x <= 3; ++x) saturate(x, 2), set(x, 2, 9, 9);      // from the left edge
    for (int x = 10; x <= 12; ++x) saturate(x, 2), set(x, 2, 9, 9);    // to the right edge
    t.at(6, 3, PlaneClipping) = 4;  // black frames only: never saturated
    set(6, 3, 9, 9);
    for (int x = 1; x <= 12; ++x) t.at(x, 2, PlaneDolp) = 0.25f;
    const PixelParameters before = t;
    EXPECT_EQ(approximateSaturatedRuns(t), 0);
    for (int k = 0; k < kPlaneCount; ++k) EXPECT_EQ(t.planes[k], before.planes[k]);
}

TEST(Approximation, WideRowsHaveNoRunLimitAndRowsRunInParallel)
{
    // 2500 runs in one row of 7501 pixels: more than a fixed table of 2000 would hold.
    PixelParameters t;
    t.reset(7501, 2);
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 7501; ++x) {
            t.at(x, y, PlaneAzimuth) = static_cast<float>(x);
            if (x % 3 == 2) t.at(x, y, PlaneClipping) = 20;
        }
    PixelParameters serial = t;
    setThreadCount(1);
    EXPECT_EQ(approximateSaturatedRuns(serial), 2 * 2500);
    setThreadCount(4);
    approximateSaturatedRuns(t);
    setThreadCount(0);
    EXPECT_EQ(t.planes[PlaneAzimuth - 1], serial.planes[PlaneAzimuth - 1]);
    EXPECT_FLOAT_EQ(serial.at(7499, 2, PlaneAzimuth), 7499.0f);
}

}  // namespace
}  // namespace sv
