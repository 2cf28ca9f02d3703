#include "engine/pixelinfo/polar_angle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace sv {
namespace {

// Typed radians → folded angle → the four degree boxes.
TEST(PolarAngle, RadianBoxToDegreeBoxes)
{
    struct Case {
        const char* typed;
        double angle;  // after folding
        const char *decimal, *degrees, *minutes, *seconds;
    } cases[] = {
        {"2", 2 - 3.14159265, "-65.408", "-65", "24", "30"},
        // 45.0001°: the thousandths are 0, so the decimal box shows a whole number.
        {"0,7854", 0.7854, "45", "45", "0", "0"},
        {"0.7854", 0.7854, "45", "45", "0", "0"},
        {"-0,5", -0.5, "-28.648", "-28", "38", "52"},
        {"5,", 5 - 2 * 3.14159265, "-73.521", "-73", "31", "16"},
        {",5", 0, "0", "0", "0", "0"},
        // The last separator splits: 1.5 and 2 tenths.
        {"1.5,2", 1.7 - 3.14159265, "-82.597", "-82", "35", "50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto v = radianBoxValue(c.typed);
        ASSERT_TRUE(v.has_value());
        const double folded = foldPolarizerAngle(*v);
        EXPECT_NEAR(folded, c.angle, 1e-12);
        const DegreeBoxes b = degreeBreakdown(radiansToDegrees(folded), '.');
        EXPECT_EQ(b.decimal, c.decimal);
        EXPECT_EQ(b.degrees, c.degrees);
        EXPECT_EQ(b.minutes, c.minutes);
        EXPECT_EQ(b.seconds, c.seconds);
    }
    // An emptied box changes nothing.
    EXPECT_FALSE(radianBoxValue("").has_value());
    EXPECT_EQ(*radianBoxValue("abc"), 0.0);
}

// Typed degrees: the preset exactly, folds, and the shortest decimal text.
TEST(PolarAngle, DegreesFoldAndShortestText)
{
    EXPECT_EQ(degreesToRadians(45.0f), kPolarizerPreset);
    EXPECT_EQ(degreesToRadians(-45.0f), -kPolarizerPreset);
    const double hundred = foldPolarizerAngle(degreesToRadians(100.0f));
    EXPECT_EQ(radianText(hundred, ','), "-1,3963");
    const DegreeBoxes b = degreeBreakdown(radiansToDegrees(hundred), '.');
    EXPECT_EQ(b.degrees + " " + b.minutes + " " + b.seconds, "-80 0 0");
    // 180° folds to exactly 0 (the zero test runs before folding, so no warning).
    EXPECT_EQ(foldPolarizerAngle(degreesToRadians(180.0f)), 0.0);

    struct Row { float d; const char* text; } rows[] = {
        {46.5f, "46.5"}, {45.0f, "45"}, {45.25f, "45.25"}, {-45.125f, "-45.125"}, {10.3333f, "10.333"}};
    for (const Row& r : rows) EXPECT_EQ(shortestDegrees(r.d, '.'), r.text) << r.d;
    EXPECT_EQ(shortestDegrees(46.5f, ','), "46,5");

    const DegreeBoxes a = degreeBreakdown(45.5f, '.');
    EXPECT_EQ(a.degrees + " " + a.minutes + " " + a.seconds, "45 30 0");
    const DegreeBoxes n = degreeBreakdown(-45.25f, '.');
    EXPECT_EQ(n.degrees + " " + n.minutes + " " + n.seconds, "-45 15 0");
}

TEST(PolarAngle, FoldKeepsEndsAndReturnsForHugeValues)
{
    EXPECT_EQ(foldPolarizerAngle(1.570796325), 1.570796325);
    EXPECT_EQ(foldPolarizerAngle(-1.570796325), -1.570796325);
    EXPECT_EQ(foldPolarizerAngle(0.3), 0.3);
    for (double big : {1e30, -1e30, 1e12, 7.5e8}) {
        const double f = foldPolarizerAngle(big);
        EXPECT_LE(std::fabs(f), 1.570796325) << big;
    }
    EXPECT_EQ(foldPolarizerAngle(INFINITY), 0.0);
    EXPECT_EQ(foldPolarizerAngle(NAN), 0.0);
}

TEST(PolarAngle, PresetTestToleranceAndDial)
{
    EXPECT_TRUE(isPolarizerAt45(0.7854));
    EXPECT_TRUE(isPolarizerAt45(-0.7853981625));
    EXPECT_FALSE(isPolarizerAt45(0.785));
    EXPECT_FALSE(isPolarizerAt45(1001.0));

    // 45°: both lines rise to the right through the centre (4680, 2100).
    const Dial d = polarizerDial(kPolarizerPreset);
    EXPECT_EQ(d.white.x1, 4680 - 255);
    EXPECT_EQ(d.white.y1, 2100 + 255);
    EXPECT_EQ(d.white.x2, 4680 + 255);
    EXPECT_EQ(d.white.y2, 2100 - 255);
    EXPECT_EQ(d.red.x2, 4680 + 233);
    // −1.14159265 rad falls to the right.
    const Dial f = polarizerDial(2 - 3.14159265);
    EXPECT_GT(f.white.x2, f.white.x1);
    EXPECT_GT(f.white.y2, f.white.y1);
}

TEST(PolarAngle, LeadingNumber)
{
    EXPECT_EQ(leadingAngleNumber(" 90"), 90);
    EXPECT_EQ(leadingAngleNumber("30.5x"), 30.5);
    EXPECT_EQ(leadingAngleNumber("x"), 0);
    EXPECT_TRUE(std::isinf(leadingAngleNumber(std::string(400, '9'))));
}

}  // namespace
}  // namespace sv
