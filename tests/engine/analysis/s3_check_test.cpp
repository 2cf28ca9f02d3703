#include "engine/analysis/s3_check.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(S3Check, RuleAStopsTheFineSearchAtTheFullyPolarizedState)
{
    const auto r = s3Check({5.0f, 1.5f, 2.0f, 0.3, 0}, 264, '.');  // S0 = 10, S1 = 3, S2 = 4
    ASSERT_TRUE(r);
    EXPECT_EQ(r->steps, 264);
    EXPECT_NE(r->message1.find(" , шагов 264 , S3 = "), std::string::npos);
    EXPECT_FALSE(r->message2);
    // The fine search ends where S1² + S2² + S3² passes 100: S3 near √75.
    EXPECT_LE(r->final, 8.67f);
    EXPECT_EQ(r->points.size(), 2u * 264u);
    EXPECT_EQ(r->points.front().x, 265);
    EXPECT_EQ(r->points[1].x, 263);
}

TEST(S3Check, NothingWithoutLinearPartAndRuleBReportsTwice)
{
    EXPECT_FALSE(s3Check({5.0f, 0.0f, 0.0f, 0.3, 0}, 264, '.'));
    EXPECT_FALSE(s3Check({0.0f, 1.0f, 1.0f, 0.3, 0}, 264, '.'));
    // Rule B with whole numbers 3, 4 and an S3 of 5 meets a zero modulus: the step is skipped.
    const auto r = s3Check({5.0f, 1.5f, 2.0f, 0.3, 11}, 264, ',');
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->message2);
    EXPECT_EQ(r->message2->rfind("S1^2 + S2^2 - S3^2 = ", 0), 0u);
    EXPECT_EQ(r->points.size(), 2u * 263u);
    for (const auto& p : r->points) EXPECT_TRUE(p.y > -100000 && p.y < 100000);
}

// A mean intensity that weights of both signs all but cancel, against the largest harmonic: R / S0
// near 10^21, past every whole number of type long. The points stay whole rows far above the chart.
TEST(S3Check, APixelFarOutsideTheBallPlotsFarOffTheChart)
{
    const auto r = s3Check({0x1p-41f, 4.59e8f, 0.0f, 0.3, 0}, 264, '.');
    ASSERT_TRUE(r);
    ASSERT_FALSE(r->points.empty());
    for (const auto& p : r->points) EXPECT_EQ(p.y, 1 << 30);
}

TEST(S3Check, PlainNumbers)
{
    EXPECT_EQ(plainNumber(0.0, ','), "0");
    EXPECT_EQ(plainNumber(12.5, ','), "12,5");
    EXPECT_EQ(plainNumber(-3.0, '.'), "-3");
    EXPECT_EQ(plainNumber(8.660254, '.'), "8.660254");
}

}  // namespace
}  // namespace sv
