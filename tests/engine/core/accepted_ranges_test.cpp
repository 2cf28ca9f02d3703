// The one range of grey weights and brightness additions, and the range of typed angles, at and
// beside their ends, with the texts that name them.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "engine/core/accepted_ranges.h"

namespace sv {
namespace {

TEST(AcceptedRanges, WeightsAndAdditionsAreZeroOrAMagnitudeFromAMillionthToAMillion)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double v;
        bool accepted;
    } cases[] = {
        {0.0, true}, {-0.0, true}, {1e-6, true}, {-1e-6, true},
        // The single nearest 10^-6 lies just below it, and is what a typed 10^-6 becomes.
        {static_cast<double>(1e-6f), true}, {std::nextafter(static_cast<double>(1e-6f), 0.0), false},
        {9e-7, false}, {1e-30, false}, {0.299, true}, {1e6, true}, {-1e6, true},
        {std::nextafter(1e6, 2e6), false}, {3e38, false}, {inf, false}, {-inf, false}, {nan, false},
        {0x1p-17, true}, {0x1p19, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(weightAccepted(c.v), c.accepted) << c.v;
        EXPECT_EQ(additionAccepted(c.v), c.accepted) << c.v;
    }
    EXPECT_TRUE(weightsAccepted(0x1p-13, 0x1p-15, 0x1p-17));
    EXPECT_TRUE(weightsAccepted(0x1p19, 0x1p17, 0x1p15));
    EXPECT_FALSE(weightsAccepted(1.0, 1e-30, 0.0));
    EXPECT_FALSE(weightsAccepted(0x1p100, 0x1p-50, 0.0));
    EXPECT_EQ(weightRangeText(','), "0 или по модулю от 0,000001 до 1000000");
    EXPECT_EQ(additionRangeText('.'), "0 или по модулю от 0.000001 до 1000000");
    EXPECT_EQ(weightRangeCli(), "0 or a magnitude from 0.000001 to 1000000");
}

// Additions add up: the typed one and the sum must both lie within the range, the sum as the
// object keeps it, in single precision.
TEST(AcceptedRanges, AnAdditionAddedToAnotherIsJudgedWithTheSum)
{
    EXPECT_EQ(additionAfterAdding(0.0f, 12.5), 12.5f);
    EXPECT_EQ(additionAfterAdding(6e5f, -6e5), 0.0f);
    EXPECT_EQ(additionAfterAdding(6e5f, 4e5), 1e6f);
    EXPECT_FALSE(additionAfterAdding(6e5f, 6e5));
    EXPECT_FALSE(additionAfterAdding(0.0f, 2e6));
    EXPECT_FALSE(additionAfterAdding(0.0f, 1e-7));
    // Additions that all but cancel leave a sum below the smallest magnitude: refused, not kept.
    const float almost = 0.3f - 0.1f;
    EXPECT_FALSE(additionAfterAdding(almost, -0.2));
}

TEST(AcceptedRanges, TypedAnglesUpToTenThousandDegrees)
{
    EXPECT_TRUE(angleDegreesAccepted(10000.0));
    EXPECT_TRUE(angleDegreesAccepted(-10000.0));
    EXPECT_FALSE(angleDegreesAccepted(10000.001));
    EXPECT_FALSE(angleDegreesAccepted(4e37));
    EXPECT_FALSE(angleDegreesAccepted(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(angleRadiansAccepted(174.53));
    EXPECT_FALSE(angleRadiansAccepted(174.54));
    EXPECT_FALSE(angleRadiansAccepted(1e39));
    EXPECT_FALSE(angleRadiansAccepted(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(angleRangeText(','), "по модулю до 10000° (174,5329 рад.)");
}

}  // namespace
}  // namespace sv
