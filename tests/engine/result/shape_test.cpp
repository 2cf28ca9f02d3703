#include "engine/result/shape.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "engine/core/accepted_ranges.h"
#include "engine/core/number_format.h"

namespace sv {
namespace {

TEST(SlopeAndDirection, FoldedByRemainder)
{
    struct Case {
        double in;
        float out;
    } slopes[] = {{45, 45}, {90, 89.99f}, {-90, -89.99f}, {270, 89.99f}, {200, 20}, {-200, -20},
                  {360, 180}, {-360, -180}, {180, 180}, {9e12, 180}, {9e12 + 30, 30}};
    for (const auto& c : slopes) EXPECT_NEAR(foldSlope(c.in), c.out, 1e-3) << c.in;
    // Values far beyond the float step still end (the typed text can hold any number of digits).
    const float big = foldSlope(4.3e9 + 45.0);
    EXPECT_GT(big, -180.0f);
    EXPECT_LE(big, 180.0f);
    struct Dir {
        double in;
        float out;
    } dirs[] = {{450, 90}, {-90, 270}, {360, 0}, {0, 0}, {-720, 0}, {8.6e9 + 10, 330}};
    for (const auto& c : dirs) EXPECT_NEAR(foldDirection(c.in), c.out, 1e-3) << c.in;
}

// The shape question's boxes show the slope and the direction in force as texts that read back, as
// the boxes read a typed text, as exactly those values: «ОК» without typing, or the text typed
// again, keeps them. A project's slope in radians is held in degrees as a single, whose two
// decimals would read as another angle: the box shows as many decimals as give it back.
TEST(SlopeAndDirection, AnAngleInForceIsShownAsATextThatReadsBackAsIt)
{
    const auto degreesOf = [](double radians) { return static_cast<float>(static_cast<double>(static_cast<float>(radians)) * (180.0 / 3.14159265)); };
    const struct {
        float degrees;
        const char* comma;
    } shown[] = {{degreesOf(0.3), "17,188734"}, {degreesOf(1.2), "68,75494"}, {0.0f, "0"},      {45.0f, "45"},
                 {12.5f, "12,5"},               {89.99f, "89,99"},          {-20.0f, "-20"}, {359.5f, "359,5"}};
    for (const auto& c : shown) {
        EXPECT_EQ(singleInForceText(c.degrees, 2, ','), c.comma);
        std::string point = c.comma;
        for (char& ch : point)
            if (ch == ',') ch = '.';
        EXPECT_EQ(singleInForceText(c.degrees, 2, '.'), point);
    }
    // Every slope and direction a project's radians give, and the folds of typed ones, read back.
    for (const char sep : {',', '.'}) {
        for (int i = -3000; i <= 3000; i += 7) {
            const float slope = foldSlope(degreesOf(i * 0.0005));
            const float direction = foldDirection(degreesOf(i * 0.0021));
            for (const auto& [value, fold] : {std::pair{slope, &foldSlope}, std::pair{direction, &foldDirection}}) {
                const std::string text = singleInForceText(value, 2, sep);
                const std::optional<float> typed = acceptedTypedNumber(text, sep, angleDegreesAccepted);
                ASSERT_TRUE(typed) << text;
                EXPECT_EQ(fold(*typed), value) << text;
            }
        }
    }
}

TEST(Pictograms, RadiusAndProfile)
{
    auto r = directionRadius(90.0f);
    EXPECT_EQ(r.x2, 32.0f);
    EXPECT_EQ(r.y2, 0.0f);
    r = directionRadius(270.0f);
    EXPECT_EQ(r.x2, 32.0f);
    EXPECT_EQ(r.y2, 64.0f);
    r = directionRadius(0.0f);
    EXPECT_EQ(r.x2, 64.0f);
    EXPECT_EQ(r.y2, 32.0f);

    auto l = slopeProfile(45.0f, 0.0f);
    EXPECT_NEAR(l.x1, 15.0, 0.1);
    EXPECT_NEAR(l.y1, 7.0, 0.1);
    EXPECT_NEAR(l.x2, 49.0, 0.1);
    EXPECT_NEAR(l.y2, 41.0, 0.1);
    l = slopeProfile(0.0f, 0.0f);
    EXPECT_EQ(l.x1, 8.0f);
    EXPECT_EQ(l.x2, 56.0f);
    EXPECT_EQ(l.y1, 24.0f);
    // Direction 180 negates the tilt: the right end is the upper one.
    l = slopeProfile(30.0f, 180.0f);
    EXPECT_LT(l.x2, l.x1);
    EXPECT_GT(l.y2, l.y1);
    l = slopeProfile(90.0f, 0.0f);
    EXPECT_EQ(l.x1, 32.0f);
    EXPECT_EQ(l.y2, 48.0f);
}

}  // namespace
}  // namespace sv
