#include "engine/pixelinfo/polar_angle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/accepted_ranges.h"
#include "engine/core/exact_decimal.h"
#include "engine/core/number_parsers.h"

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
        // The number the text shows, not its whole part's sign (0) times the fraction.
        {",5", 0.5, "28.648", "28", "38", "52"},
        {" -0.25 ", -0.25, "-14.324", "-14", "19", "26"},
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
    // An emptied box changes nothing, and neither does a text read as another number than it shows
    // (a letter skipped, a second separator, a minus sign or a blank among the digits) or one too
    // large or too small to hold.
    for (const std::string& refused : std::vector<std::string>{"", "-", ",", "abc", "1e39", "1e-6", "0,5x", "1.5,2", "1,000.5",
                                                               "5-3", "1 5", "0," + std::string(400, '0') + "1",
                                                               std::string(400, '9')})
        EXPECT_FALSE(radianBoxValue(refused).has_value()) << refused.substr(0, 40);
}

// The degree, minute and second boxes show the angle in force, negative angles too: the sign stands
// before the degrees and the magnitude is broken down, seconds rounding up into the next minute.
// Read back together, as the dialog joins them, they give the angle within half a second.
TEST(PolarAngle, DegreeBoxesShowNegativeAnglesAsPositiveOnes)
{
    struct Row {
        float d;
        const char *decimal, *degrees, *minutes, *seconds;
    } rows[] = {
        {-10.99972f, "-11.000", "-10", "59", "59"},
        {10.99972f, "11.000", "10", "59", "59"},
        {-45.99999f, "-46.000", "-46", "0", "0"},
        {45.99999f, "46.000", "46", "0", "0"},
        {-0.5f, "-0.500", "-0", "30", "0"},
        {-0.99999f, "-1.000", "-1", "0", "0"},
        {-80.0f, "-80", "-80", "0", "0"},
        {-45.0001f, "-45", "-45", "0", "0"},
        {-1e-7f, "0", "0", "0", "0"},
    };
    for (const Row& r : rows) {
        const DegreeBoxes b = degreeBreakdown(r.d, '.');
        EXPECT_EQ(b.decimal + " " + b.degrees + " " + b.minutes + " " + b.seconds,
                  std::string(r.decimal) + " " + r.degrees + " " + r.minutes + " " + r.seconds)
            << r.d;
    }
    for (float d = -90.0f; d <= 90.0f; d += 0.0173f) {
        const DegreeBoxes b = degreeBreakdown(d, ',');
        const ParsedAngle back = ПреобразованиеСимволовСГрадусамиВЧисло(b.degrees + "°" + b.minutes + "'" + b.seconds + "\"", ',');
        ASSERT_NEAR(back.ParsedDegrees, d, 0.5 / 3600 + 2e-5) << d;
        // One second less in the seconds box moves the angle by about a second, towards 0.
        if (b.seconds != "0") {
            const std::string less = std::to_string(std::stoi(b.seconds) - 1);
            const float moved = ПреобразованиеСимволовСГрадусамиВЧисло(b.degrees + "°" + b.minutes + "'" + less + "\"", ',').ParsedDegrees;
            ASSERT_NEAR(std::fabs(back.ParsedDegrees) - std::fabs(moved), 1.0 / 3600, 2e-5) << d;
        }
    }
}

// The radian box shows the angle in a text that reads back as it: four decimals where they do, the
// shortest text that does otherwise. 90° is the fold's bound 1.570796325, which four decimals
// showed as 1.5708: retyped, that folded to −1.57079265 (−90°).
TEST(PolarAngle, TheRadianTextReadsBackAsTheAngle)
{
    const struct {
        double angle;
        const char* text;
    } cases[] = {
        {degreesToRadians(90.0f), "1,570796325"},
        {degreesToRadians(-90.0f), "-1,570796325"},
        {kPolarizerPreset, "0,7853981625"},
        {-kPolarizerPreset, "-0,7853981625"},
        {0.7854, "0,7854"},
        {0.3, "0,3000"},
        {0.0, "0,0000"},
        {foldPolarizerAngle(2.0), "-1,14159265"},
        {degreesToRadians(45.5f), "0,79412480875"},
        {degreesToRadians(0.001f), "0,0000174532925"},
        {1e-9, "0,000000001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(radianText(c.angle, ','), c.text) << c.angle;
        const std::optional<double> back = radianBoxValue(radianText(c.angle, ','));
        ASSERT_TRUE(back) << c.angle;
        EXPECT_EQ(foldPolarizerAngle(*back), c.angle) << c.angle;
    }
    // Every angle a degree box gives, from −90° to 90° in steps of 0.001°, reads back as itself.
    for (int m = -90000; m <= 90000; ++m) {
        const double a = foldPolarizerAngle(degreesToRadians(static_cast<float>(m) / 1000.0f));
        const std::optional<double> back = radianBoxValue(radianText(a, '.'));
        ASSERT_TRUE(back && foldPolarizerAngle(*back) == a) << m;
    }
}

// Every whole degree from −180° to 180°, as the degree box gives it: the radian box shows a text
// that reads back, through the box's own reading and the fold, as the angle in force, and that text
// is the decimal the degrees make with the program's π (n × 0.0174532925, folded by 3.14159265), of
// at most 12 significant digits, not the binary noise of a double («0,017453292500000002»).
TEST(PolarAngle, EveryWholeDegreeShowsAShortTextThatReadsBack)
{
    const struct {
        int degrees;
        const char* text;
    } named[] = {
        {1, "0,0174532925"}, {-1, "-0,0174532925"}, {135, "-0,7853981625"}, {-135, "0,7853981625"},
        {270, "1,570796325"}, {-270, "-1,570796325"}, {90, "1,570796325"}, {-90, "-1,570796325"},
        {100, "-1,3962634"}, {180, "0,0000"}, {-180, "0,0000"}, {37, "0,6457718225"},
    };
    for (const auto& n : named)
        EXPECT_EQ(radianText(foldPolarizerAngle(degreesToRadians(static_cast<float>(n.degrees))), ','), n.text)
            << n.degrees;
    // 135° folds onto the preset −π/4 itself, as −45° gives it.
    EXPECT_EQ(foldPolarizerAngle(degreesToRadians(135.0f)), -kPolarizerPreset);
    for (int d = -180; d <= 180; ++d) {
        const double angle = foldPolarizerAngle(degreesToRadians(static_cast<float>(d)));
        for (const char separator : {',', '.'}) {
            const std::string text = radianText(angle, separator);
            const std::optional<double> back = radianBoxValue(text);
            ASSERT_TRUE(back) << d << " " << text;
            EXPECT_EQ(foldPolarizerAngle(*back), angle) << d << " " << text;
            const std::size_t first = text.find_first_not_of("-0,.");
            const std::size_t digits = first == std::string::npos
                                           ? 0
                                           : static_cast<std::size_t>(std::count_if(text.begin() + static_cast<std::ptrdiff_t>(first),
                                                                                    text.end(), [](char c) { return c >= '0' && c <= '9'; }));
            EXPECT_LE(digits, 12u) << d << " " << text;
        }
        // The degree boxes show the whole degree again (the fold's ±180° aside).
        EXPECT_EQ(std::fmod(radiansToDegrees(angle) - static_cast<float>(d) + 360.0f, 180.0f), 0.0f) << d;
    }
}

// Decimal degrees as typed or pasted: the radian box shows the decimal the degrees make with the
// program's π (the typed decimal × 0.0174532925, folded by 3.14159265), short, not the noise of the
// single's binary value («0,0017453292760074325» for 0.1°), and that text reads back as the angle in
// force. The single's shortest text gives the same angle; the degrees the angle shows are the
// single typed; the decimal-degree box's own display reads back as the angle where its three
// decimals show the degrees, and the degree, minute and second boxes where whole seconds do.
TEST(PolarAngle, DecimalDegreesShowTheirDecimalInRadians)
{
    const struct {
        const char* typed;
        const char* radians;
        bool decimalBoxShowsIt, secondsShowIt;
    } cases[] = {
        {"0.1", "0,00174532925", true, true},
        {"33.3", "0,58119464025", true, true},
        {"12.345", "0,2154608959125", true, true},
        {"-0.001", "-0,0000174532925", true, false},
        {"0.0001", "0,00000174532925", false, false},
        // Folded, the box shows the degrees of the angle in force: −0.001 and 0.001.
        {"179.999", "-0,0000174532925", true, false},
        {"-179.999", "0,0000174532925", true, false},
        {"89.999", "1,5707788717075", true, false},
        {"10.3333", "0,18035010739025", false, false},
        {"-12.5", "-0,21816615625", true, true},
        {"0.5", "0,00872664625", true, true},
        {"1000.1", "-1,39451807075", true, true},
    };
    const auto angleOf = [](const std::string& text) -> std::optional<double> {
        const std::optional<ExactDecimal> d = acceptedTypedDecimal(text, '.', angleDegreesAccepted);
        if (!d) return std::nullopt;
        return foldPolarizerAngle(degreesToRadians(*d));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<double> angle = angleOf(c.typed);
        ASSERT_TRUE(angle);
        EXPECT_EQ(radianText(*angle, ','), c.radians);
        const std::optional<double> back = radianBoxValue(radianText(*angle, '.'));
        ASSERT_TRUE(back);
        EXPECT_EQ(foldPolarizerAngle(*back), *angle);
        const float single = std::stof(c.typed);
        EXPECT_EQ(foldPolarizerAngle(degreesToRadians(single)), *angle);
        const DegreeBoxes b = degreeBreakdown(radiansToDegrees(*angle), '.');
        if (std::fabs(single) <= 90.0f) { EXPECT_EQ(radiansToDegrees(*angle), single); }
        EXPECT_EQ(angleOf(b.decimal) == angle, c.decimalBoxShowsIt) << b.decimal;
        EXPECT_EQ(angleOf(b.degrees + "°" + b.minutes + "'" + b.seconds + "\"") == angle, c.secondsShowIt)
            << b.degrees << "°" << b.minutes << "'" << b.seconds;
    }
    // An angle in degrees, minutes and seconds stands for a decimal without an end: its radian text
    // is long, but the shortest that reads back as it (one digit fewer reads as another angle).
    for (const char* dms : {"45°30'15\"", "-10°59'59\"", "0°0'1\""}) {
        SCOPED_TRACE(dms);
        const std::optional<double> angle = angleOf(dms);
        ASSERT_TRUE(angle);
        const std::string text = radianText(*angle, '.');
        const std::optional<double> back = radianBoxValue(text);
        ASSERT_TRUE(back);
        EXPECT_EQ(foldPolarizerAngle(*back), *angle) << text;
        const std::optional<double> shorter = radianBoxValue(text.substr(0, text.size() - 1));
        ASSERT_TRUE(shorter);
        EXPECT_NE(foldPolarizerAngle(*shorter), *angle) << text;
    }
}

// Typed degrees: the preset exactly, folds, and the shortest decimal text.
TEST(PolarAngle, DegreesFoldAndShortestText)
{
    EXPECT_EQ(degreesToRadians(45.0f), kPolarizerPreset);
    EXPECT_EQ(degreesToRadians(-45.0f), -kPolarizerPreset);
    const double hundred = foldPolarizerAngle(degreesToRadians(100.0f));
    EXPECT_EQ(radianText(hundred, ','), "-1,3962634");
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
    EXPECT_EQ(leadingTypedNumber(" 90"), 90);
    EXPECT_EQ(leadingTypedNumber("30.5x"), 30.5);
    EXPECT_EQ(leadingTypedNumber("x"), 0);
    EXPECT_TRUE(std::isinf(leadingTypedNumber(std::string(400, '9'))));
}

}  // namespace
}  // namespace sv
