/*
 * Checks the wording and rounding of the ellipsometric angle texts against literal Russian
 * strings. A table of intensities, each with a polarizer angle, goes through ellipsometricAngles,
 * and both columns of ψ, Δ and cos Δ are compared. Two smaller tests cover the cosine that
 * replaces an out-of-range one, then the angle line and the title. The tests share only the
 * constant and the helper below, so they can run in any order.
 */
#include "engine/pixelinfo/ellipsometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sv {
namespace {

// π/4 to ten decimals, where the tangent is practically 1 and drops out of the expected ratios;
// the π/2 row uses exactly twice this value.
constexpr double kP = 0.7853981625;
// An absent text becomes a visible marker, so a missing label fails the comparison instead of
// dereferencing an empty optional.
std::string v(const std::optional<std::string>& t) { return t ? *t : "<kept>"; }

// Every value label gets a text of the pixel's own: none is left for a label to keep.
TEST(Ellipsometry, ColumnsOfTypicalPixels)
{
    struct Case {
        const char* what;
        // Initialised as angle, I0, I45, I90, I135, χ, frame count. With 100, 150, 100, 50 the
        // cosine is (150 − 50) / (2·√(100·100)) = 0.5: ±60° from four frames, but 300° from six
        // with negative χ.
        EllipsometryInput in;
        // The left column uses the measured I90, the right one I45 + I135 − I0 in its place. For
        // 10, 100, 0, 0 that gives 90, so the right ψ is atan √(10/90) = 18.435° while the left is
        // 90°.
        const char *psiL, *psiR, *deltaL, *cosL, *deltaR, *cosR;
    } cases[] = {
        {"I0 = I90, preset", {kP, 100, 100, 100, 100, 0, 4},
         "= 0.785 рад. = 45.000°", "= 0.785 рад. = 45.000°",
         "= ±п/2 рад. = ±90°", "= 0", "= ±п/2 рад. = ±90°", "= 0"},
        {"six frames, c = 0.5, negative χ", {kP, 100, 150, 100, 50, -0.2f, 6},
         "= 0.785 рад. = 45.000°", "= 0.785 рад. = 45.000°",
         "= 5.236 рад. = 300.000°", "= 0.500", "= 5.236 рад. = 300.000°", "= 0.500"},
        {"four frames, c = 0.5", {kP, 100, 150, 100, 50, 0.3f, 4},
         "= 0.785 рад. = 45.000°", "= 0.785 рад. = 45.000°",
         "= ±1.047 рад. = ±60.000°", "= 0.500", "= ±1.047 рад. = ±60.000°", "= 0.500"},
        {"six frames, c < 0, positive χ", {kP, 100, 50, 100, 150, 0.3f, 6},
         "= 0.785 рад. = 45.000°", "= 0.785 рад. = 45.000°",
         "= 2.094 рад. = 120.000°", "= -0.500", "= 2.094 рад. = 120.000°", "= -0.500"},
        {"I90 = 0, c > 1 left: unknown", {kP, 10, 100, 0, 0, 0, 4},
         "= п/2 = 90°,   т.к. I(90°) = 0", "= 0.322 рад. = 18.435°",
         " угол неизвестен", "= 1.667 (!)", "= 0 рад. = 0°", "= 1.667 (!)"},
        {"pairs below I0: complex right", {kP, 100, 30, 100, 30, 0, 4},
         "= 0.785 рад. = 45.000°", " мнимый угол",
         "= ±п/2 рад. = ±90°", "= 0", " угол комплексный", " мнимый"},
        {"pairs equal I0", {kP, 100, 60, 100, 40, 0, 4},
         "= 0.785 рад. = 45.000°", "= п/2 = 90°,   т.к. I(90°) = 0",
         "= ±1.471 рад. = ±84.261°", "= 0.100", " угол неизвестен", " ±бесконечность"},
        // The left column has no cosine; the right one, without I(90°), still has its own case.
        {"angle 0, I90 = 0", {0, 100, 60, 0, 40, 0, 4},
         "= 0, т.к. угол поляризатора = 0", "= 0, т.к. угол поляризатора = 0",
         " угол неизвестен", " мнимый", " угол неизвестен", " ±бесконечность"},
        {"angle π/2", {1.570796325, 100, 100, 100, 100, 0, 4},
         "= п/2 = 90°,   т.к. Угол поляризатора = п/2 = 90°", "= п/2 = 90°,   т.к. Угол поляризатора = п/2 = 90°",
         "= ±п/2 рад. = ±90°", "= 0", "= ±п/2 рад. = ±90°", "= 0"},
        {"−π/4 divides both by −1", {-kP, 100, 150, 100, 50, 0, 4},
         "= 0.785 рад. = 45.000°", "= 0.785 рад. = 45.000°",
         "= ±2.094 рад. = ±120.000°", "= -0.500", "= ±2.094 рад. = ±120.000°", "= -0.500"},
        {"no radiation", {kP, 0, 0, 0, 0, 0, 4},
         " угол неизвестен, т.к. нет излучения.", " угол неизвестен, т.к. нет излучения.",
         " угол неизвестен", "= ?", " угол неизвестен", "= ?"},
        {"negative intensities: no cosine at all", {kP, -5, 0, 0, 0, 0, 4},
         "= п/2 = 90°,   т.к. I(90°) = 0", " мнимый угол",
         " угол неизвестен", " мнимый", " угол комплексный", " мнимый"},
        {"corrected cosine without the pair sum", {kP, 10, 25, 10, -25, 0, 4},
         "= 0.785 рад. = 45.000°", " мнимый угол",
         " угол неизвестен", "= 2.500 (!)", " угол комплексный", " мнимый"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EllipsometryTexts t = ellipsometricAngles(c.in, '.');
        EXPECT_EQ(v(t.psiLeft), c.psiL);
        EXPECT_EQ(v(t.psiRight), c.psiR);
        EXPECT_EQ(v(t.deltaLeft), c.deltaL);
        EXPECT_EQ(v(t.cosLeft), c.cosL);
        EXPECT_EQ(v(t.deltaRight), c.deltaR);
        EXPECT_EQ(v(t.cosRight), c.cosR);
    }
}

// c = 1.02 on the left: the cosine corrected from both pairs takes its place, without "(!)".
TEST(Ellipsometry, CorrectedCosineReplacesAnOutOfRangeOne)
{
    // I0 = 100, I90 = 25: 2·√2500 = 100, so I45 − I135 = 102 gives c = 1.02.
    const EllipsometryInput in{kP, 100, 152, 25, 50, 0, 4};
    const EllipsometryTexts t = ellipsometricAngles(in, ',');
    // (I45 − I135)(I0 + I90) / (2·√(I0·I90)·(I45 + I135)), about 0.631 here.
    const double corrected = 102.0 * 125.0 / (100.0 * 202.0);
    // The row only shows a replacement while the corrected value is itself a possible cosine.
    ASSERT_LE(corrected, 1.0);
    char expect[32];
    std::snprintf(expect, sizeof expect, "= %.3f", corrected);
    std::string e(expect);
    // Index 3 is the decimal point of "= 0.631"; this holds only for a non-negative value with one
    // digit before the point.
    e[3] = ',';
    EXPECT_EQ(*t.cosLeft, e);
    EXPECT_EQ(t.deltaLeft->find("(!)"), std::string::npos);
}

TEST(Ellipsometry, AngleLineAndTitle)
{
    // The angle is a hair under 45° and reaches 45,000 by rounding to three decimals.
    EXPECT_EQ(polarizerAngleLine(kP, ','), "Угол поляризатора = 0,785рад. = 45,000°");
    EXPECT_EQ(ellipsometryTitle(120, 45), "Эллипсометрические параметры пикселя (120 ; 45)");
}

}  // namespace
}  // namespace sv
