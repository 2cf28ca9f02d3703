// The one range of grey weights and brightness additions, and the range of typed angles, at and
// beside their ends, with the texts that name them.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "engine/core/accepted_ranges.h"

namespace sv {
namespace {

// Weights are 0 or a magnitude from 10^-6 to 6·10^5, additions 0 or a magnitude from 10^-6 to
// 1.5·10^9, judged on the number a text gives before it is made a single: 600000.01 and
// 0.00000099999999, which a single would round onto the ends, are outside.
TEST(AcceptedRanges, WeightsAndAdditionsAreZeroOrAMagnitudeWithinTheirEnds)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double v;
        bool weight, addition;
    } cases[] = {
        {0.0, true, true}, {-0.0, true, true}, {1e-6, true, true}, {-1e-6, true, true},
        // The single nearest 10^-6 lies just below it, and is what a typed 10^-6 becomes.
        {static_cast<double>(1e-6f), true, true}, {std::nextafter(static_cast<double>(1e-6f), 0.0), false, false},
        {0.00000099999999, false, false}, {9e-7, false, false}, {1e-30, false, false}, {0.299, true, true},
        {6e5, true, true}, {-6e5, true, true}, {600000.01, false, true}, {1e6, false, true},
        {1.5e9, false, true}, {-1.5e9, false, true}, {1500000000.01, false, false}, {2e9, false, false},
        {3e38, false, false}, {inf, false, false}, {-inf, false, false}, {nan, false, false},
        {0x1p-17, true, true}, {0x1p19, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(weightAccepted(c.v), c.weight) << c.v;
        EXPECT_EQ(additionAccepted(c.v), c.addition) << c.v;
    }
    EXPECT_TRUE(weightsAccepted(0x1p-13, 0x1p-15, 0x1p-17));
    EXPECT_TRUE(weightsAccepted(0x1p19, 0x1p17, 0x1p15));
    EXPECT_FALSE(weightsAccepted(1.0, 1e-30, 0.0));
    EXPECT_FALSE(weightsAccepted(0x1p100, 0x1p-50, 0.0));
    EXPECT_EQ(weightRangeText(','), "0 или по модулю от 0,000001 до 600000");
    EXPECT_EQ(additionRangeText('.'), "0 или по модулю от 0.000001 до 1500000000");
    EXPECT_EQ(weightRangeCli(), "0 or a magnitude from 0.000001 to 600000");
    EXPECT_EQ(additionRangeCli(), "0 or a magnitude from 0.000001 to 1500000000");
    EXPECT_EQ(intensityRangeCli(), "-500000000 to 500000000");
}

// Every deficit accepted weights can give is an addition the range takes: at most (1 + √3) times the
// largest grey level 255·3·6·10^5, and a step of the search (0.2 of a unit of at most 3·6·10^5).
TEST(AcceptedRanges, TheAdditionsHoldEveryDeficitOfTheWeights)
{
    const double largestGrey = 255.0 * 3.0 * kLargestWeight;
    const double largestDeficit = (1.0 + std::sqrt(3.0)) * largestGrey + 0.2 * 3.0 * kLargestWeight;
    EXPECT_LT(largestDeficit, 1.26e9);
    EXPECT_TRUE(additionAccepted(largestDeficit));
    EXPECT_TRUE(additionAccepted(static_cast<float>(largestDeficit)));
    EXPECT_LE(largestGrey, kLargestIntensity);
    // An intensity with the largest addition is still a whole number of type int.
    EXPECT_LT(largestGrey + kLargestAddition, 2147483647.0);
}

// Additions add up: the typed one and the sum must both lie within the range, the sum as the
// object keeps it, in single precision.
TEST(AcceptedRanges, AnAdditionAddedToAnotherIsJudgedWithTheSum)
{
    EXPECT_EQ(additionAfterAdding(0.0f, 12.5), 12.5f);
    EXPECT_EQ(additionAfterAdding(1e9f, -1e9), 0.0f);
    EXPECT_EQ(additionAfterAdding(1e9f, 5e8), 1.5e9f);
    EXPECT_FALSE(additionAfterAdding(1e9f, 1e9));
    EXPECT_FALSE(additionAfterAdding(0.0f, 2e9));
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
    EXPECT_EQ(angleRangeText(','), "по модулю до 10000° (174,532925 рад.)");
    // The bound the texts name is the one kept: it is accepted, and the next decimal beyond it is not.
    EXPECT_EQ(angleRadiansRangeCli(), "a magnitude up to 174.532925");
    EXPECT_TRUE(angleRadiansAccepted(174.532925));
    EXPECT_TRUE(angleRadiansAccepted(-174.532925));
    EXPECT_FALSE(angleRadiansAccepted(174.5329251));
}

}  // namespace
}  // namespace sv
