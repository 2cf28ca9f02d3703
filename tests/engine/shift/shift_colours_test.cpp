/*
 * Checks the colours, timer phases and contrast curves of the shift tool against fixed expected
 * values. The colour tests turn the intensities of one fragment pixel into a colour for each of
 * four maps, and the wheel test reads single pixels of the azimuth legend. The timer tests hold
 * the phase themselves and feed each returned phase back in. The contrast tests work in two steps:
 * contrastStretchStep takes the mode before the press, the level range and the mean, and
 * stretchedLevel then applies the resulting curve to one level.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/shift/contrast_stretch.h"
#include "engine/shift/shift_colours.h"

namespace sv {
namespace {

// The hue turns at twice the azimuth, so 0 and pi share red. An azimuth of pi/4 is a quarter turn
// of hue, pi/2 is half a turn to cyan, and -pi/4 is a quarter turn the other way, to violet.
TEST(ShiftColours, AzimuthHues)
{
    struct Case {
        double azimuth;
        std::uint32_t colour;
    };
    for (const Case c : {Case{0.0, rgb(225, 34, 34)}, Case{0.7853981625, rgb(129, 225, 34)},
                         Case{1.570796325, rgb(34, 225, 225)}, Case{-0.7853981625, rgb(129, 34, 225)},
                         Case{3.14159265, rgb(225, 34, 34)}})
        EXPECT_EQ(azimuthColour(c.azimuth), c.colour) << c.azimuth;
}

// The first four intensities stand for 0, 45, 90 and 135 degrees: S1 is the first less the third,
// S2 the second less the fourth, S0 half the sum of the four. {100, 50, 0, 50} gives S1 = 100, S2
// = 0, S0 = 100 and so degree 1. The difference sets 0 + 90 against 45 + 135: 201 against 200
// leaves 1, which halves to 0. A comb is a pixel where one of these pairs is dark and the other
// lit.
TEST(ShiftColours, FragmentPixelColours)
{
    struct Case {
        const char* name;
        FragmentIntensities p;
        bool six;
        std::uint32_t difference, degree, intensity, azimuth;
    };
    // Cannot be mistaken for a colour to check, because colours carry 0xff in their top byte.
    const std::uint32_t any = 1;  // not checked
    const Case cases[] = {
        {"equal", {100, 100, 100, 100, 0, 0}, false, rgb(0, 0, 0), rgb(0, 0, 0), rgb(100, 100, 100), rgb(225, 225, 225)},
        {"black", {0, 0, 0, 0, 0, 0}, false, rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(225, 225, 225)},
        {"difference of one halves to 0", {101, 100, 100, 100, 0, 0}, false, rgb(0, 0, 0), any, any, any},
        {"largest positive difference", {255, 0, 255, 0, 0, 0}, false, rgb(255, 190, 111), any, any, any},
        {"largest negative difference", {0, 255, 0, 255, 0, 0}, false, rgb(111, 190, 255), any, any, any},
        {"near-dark 0/90 comb stays grey", {3, 0, 2, 0, 0, 0}, false, any, any, rgb(1, 1, 1), any},
        {"0/90 comb, four frames", {4, 0, 2, 0, 0, 0}, false, any, any, rgb(255, 190, 114), any},
        {"0/90 comb, six frames", {4, 0, 2, 0, 1, 1}, true, any, any, rgb(255, 190, 144), any},
        {"45/135 comb", {0, 50, 0, 50, 0, 0}, false, any, any, rgb(235, 125, 59), any},
        {"azimuth 0 by rule 6", {200, 100, 0, 100, 0, 0}, false, any, any, any, rgb(225, 34, 34)},
        {"azimuth 45 by rule 4", {100, 200, 100, 0, 0, 0}, false, any, any, any, rgb(129, 225, 34)},
        {"degree 1 is white", {100, 50, 0, 50, 0, 0}, false, any, rgb(255, 255, 255), any, any},
    };
    for (const Case& c : cases) {
        const FragmentColours got = fragmentColours(c.p, c.six);
        if (c.difference != any) { EXPECT_EQ(got.difference, c.difference) << c.name; }
        if (c.degree != any) { EXPECT_EQ(got.degree, c.degree) << c.name; }
        if (c.intensity != any) { EXPECT_EQ(got.intensity, c.intensity) << c.name; }
        if (c.azimuth != any) { EXPECT_EQ(got.azimuth, c.azimuth) << c.name; }
    }
}

TEST(ShiftColours, DegreeBandsAndTheSixFrameThreshold)
{
    // A degree just above 1: violet for four frames, still white under the six-frame threshold.
    // S1 = 100.1, S2 = 0, S0 = 100.05 gives P = 1.0005.
    const FragmentIntensities p{100.1f, 50.0f, 0.0f, 50.0f, 10.0f, 10.0f};
    EXPECT_EQ(fragmentColours(p, false).degree, rgb(216, 118, 255));
    EXPECT_EQ(fragmentColours(p, true).degree, rgb(255, 255, 255));
    // P = 2 is black, P = 2.5 green; intensities far out of range clamp instead of wrapping.
    EXPECT_EQ(fragmentColours({200, 0, 0, 0, 0, 0}, false).degree, rgb(0, 0, 0));
    // S1 = 100 over S0 = 40 is the 2.5.
    EXPECT_EQ(fragmentColours({90, 0, -10, 0, 0, 0}, false).degree, rgb(58, 109, 78));
    // Only the top byte is checked: a channel that ran past its eight bits could spill over into
    // its neighbours.
    const FragmentColours big = fragmentColours({-900, 4000, 5000, -70, 0, 0}, false);
    for (std::uint32_t c : {big.difference, big.degree, big.intensity, big.azimuth}) EXPECT_EQ(c >> 24, 0xffu);
    // S1 = 180 over S0 = 10 gives a degree of 18.
    EXPECT_EQ(fragmentColours({100, 0, -80, 0, 0, 0}, false).degree, rgb(0, 0, 0)) << "degree above 3 clamps to black";
}

TEST(ShiftColours, AzimuthOfAPixelWithoutIntensityUsesItsOwnStokesValues)
{
    // S0 = 0 here (possible with the 16-bit mapping): S1 = 10 and S2 = -6 still come from this
    // pixel, never from the one drawn before it.
    const FragmentIntensities p{5, -3, -5, 3, 0, 0};
    double az = 0;
    ASSERT_TRUE(fragmentAzimuth(p, az));
    EXPECT_DOUBLE_EQ(az, std::atan(-0.6) / 2);
    // The result is dropped; the call only puts a pixel with S1 = 200 and S2 = 0 in front. Stokes
    // values left over from it would give azimuth 0, which is red, instead of about -0.27 radians.
    fragmentColours({200, 0, 0, 0, 0, 0}, false);  // a pixel drawn before
    EXPECT_EQ(fragmentColours(p, false).azimuth, azimuthColour(std::atan(-0.6) / 2));
}

TEST(ShiftColours, AzimuthWheel)
{
    const Raster w = azimuthWheel(rgb(240, 240, 240));
    // Must hold before any pixel is read, since px steps through the rows with a fixed width of
    // 57.
    ASSERT_EQ(w.width, 57);
    auto px = [&w](int x, int y) { return w.pixels[static_cast<std::size_t>(y) * 57 + x]; };
    EXPECT_EQ(px(38, 36), rgb(225, 34, 34)) << "right of the centre is red";
    EXPECT_EQ(px(1, 36), rgb(225, 34, 34)) << "left of the centre is red too";
    EXPECT_EQ(px(19, 18), rgb(34, 225, 225)) << "above the centre is cyan";
    // The centre has no direction of its own; it takes the cyan of the column above it.
    EXPECT_EQ(px(19, 36), rgb(34, 225, 225)) << "the centre";
    EXPECT_EQ(px(0, 18), rgb(240, 240, 240)) << "outside the disc";
    EXPECT_EQ(px(50, 36), rgb(64, 64, 64)) << "the x axis";
}

TEST(ShiftTimers, PhaseSequences)
{
    std::vector<int> border;
    int p = 0;
    // The phase climbs by 2 to 10, jumps to -9 and climbs again through the odd numbers, so its
    // size swells and shrinks without a separate direction flag.
    for (int i = 0; i < 13; ++i) border.push_back(p = nextBorderPhase(p));
    EXPECT_EQ(border, (std::vector<int>{2, 4, 6, 8, 10, -9, -7, -5, -3, -1, 1, 3, 5}));
    // Green is the square of the phase in these three colours (1, 81, 121), so the sign of the
    // phase does not show.
    EXPECT_EQ(squareBorderColour(1), rgb(0, 1, 95));
    EXPECT_EQ(squareBorderColour(-9), rgb(0, 81, 255));
    EXPECT_EQ(squareBorderColour(11), rgb(0, 121, 255));

    std::vector<int> cursor;
    int c = 0;
    // The picture is taken from the new phase, not the old one. The round is seven ticks long and
    // both starts and ends with picture 1, which therefore shows twice running at the seam.
    for (int i = 0; i < 9; ++i) cursor.push_back(cursorPictureOfPhase(c = nextCursorPhase(c)));
    EXPECT_EQ(cursor, (std::vector<int>{1, 2, 3, 4, 3, 2, 1, 1, 2}));

    int b = 0;
    std::vector<int> flashes;
    // Thirteen ticks reach past the second flash, so the spacing of six is seen and not only the
    // first wait.
    for (int i = 1; i <= 13; ++i) {
        const BlinkStep s = nextBlinkPhase(b);
        b = s.phase;
        if (s.flash) flashes.push_back(i);
        if (s.flashEnd) { EXPECT_EQ(b, 1); }
    }
    EXPECT_EQ(flashes, (std::vector<int>{6, 12})) << "five ticks on the chosen frame, one on the reference";
}

TEST(ContrastStretch, LinearAndTheCaptionCycle)
{
    // Maps L to 1 and H to 255: b = 254 / (120 - 80) = 6.35 and c = 1 - 6.35 * 80 = -507, so level
    // 100 becomes 635 - 507 = 128. The caption names what the next press will do, not what this
    // one did.
    const ContrastStretch lin = contrastStretchStep(0, 80, 120, 90);
    EXPECT_EQ(lin.modeAfter, 1);
    EXPECT_EQ(lin.caption, "Квадратично усилить контраст (временно для сравнения смещений)");
    EXPECT_FLOAT_EQ(lin.b, 6.35f);
    EXPECT_FLOAT_EQ(lin.c, -507.0f);
    EXPECT_EQ(stretchedLevel(lin, 80), 1);
    EXPECT_EQ(stretchedLevel(lin, 100), 128);
    EXPECT_EQ(stretchedLevel(lin, 120), 255);
    EXPECT_EQ(stretchedLevel(lin, 121), 255) << "brighter than H clamps";
    EXPECT_EQ(stretchedLevel(lin, 10), 0) << "darker than L clamps";
    // The general rule would lift L to 1; black is the exception.
    EXPECT_EQ(stretchedLevel(contrastStretchStep(0, 0, 100, 50), 0), 0) << "L = 0 keeps level 0";

    const ContrastStretch back = contrastStretchStep(2, 80, 120, 90);
    EXPECT_EQ(back.modeAfter, 0);
    EXPECT_EQ(back.caption, "Линейно усилить контраст (временно для сравнения смещений на кадре)");
    // The fraction is cut off, not rounded.
    EXPECT_EQ(stretchedLevel(back, 99.7f), 99);
    EXPECT_EQ(contrastStretchStep(1, 80, 120, 90).caption, "Показать исходный вид кадра");
}

TEST(ContrastStretch, QuadraticKeepsItsExtremeWithinTheLevels)
{
    struct Case {
        float mean;
        float middle;
        int at80, at120;
    };
    // The middle input starts at the mean and moves towards the centre of the range while the
    // curve leaves the levels. A parabola through 1 at 80, 128 at 90 and 255 at 120 peaks near 260
    // at 115; with the middle at 91 the peak stays just below 256. A mean of 95 needs no move, as
    // that peak lies beyond 120.
    for (const Case c : {Case{90, 91, 1, 255}, Case{110, 109, 1, 255}, Case{95, 95, 1, 255}}) {
        const ContrastStretch q = contrastStretchStep(1, 80, 120, c.mean);
        EXPECT_FALSE(q.fellBack) << c.mean;
        EXPECT_EQ(q.middle, c.middle) << c.mean;
        EXPECT_NEAR(stretchedLevel(q, 80), c.at80, 1) << c.mean;
        EXPECT_NEAR(stretchedLevel(q, 120), c.at120, 1) << c.mean;
        // Evaluates the bare polynomial, because stretchedLevel clamps and would hide an overshoot
        // between the ends.
        for (int v = 80; v <= 120; ++v) {
            const double g = static_cast<double>(q.a) * v * v + static_cast<double>(q.b) * v + q.c;
            EXPECT_GE(g, -1.0) << c.mean << " at " << v;
            EXPECT_LT(g, 256.0) << c.mean << " at " << v;
        }
    }
}

TEST(ContrastStretch, UndefinedCurvesFallBack)
{
    struct Case {
        const char* name;
        int mode, L, H;
        float mean;
        float b;  // the slope used
    };
    // With L = H the slope 254 / (H - L) has no value, and slope 1 is used. With the mean at 100
    // the three points lie on one line. A mean at or beyond an end leaves no usable middle point,
    // so the linear slope of 6.35 is used.
    for (const Case c : {Case{"empty range, linear", 0, 100, 100, 100, 1.0f},
                         Case{"empty range, quadratic", 1, 100, 100, 100, 1.0f},
                         Case{"mean midway: a line", 1, 80, 120, 100, 6.35f},
                         Case{"mean at an end", 1, 80, 120, 80, 6.35f},
                         Case{"mean outside the range", 1, 80, 120, 130, 6.35f}}) {
        const ContrastStretch s = contrastStretchStep(c.mode, c.L, c.H, c.mean);
        EXPECT_TRUE(s.fellBack) << c.name;
        EXPECT_EQ(s.a, 0.0f) << c.name;
        EXPECT_FLOAT_EQ(s.b, c.b) << c.name;
    }
    // A correction loop that would reach an end of the range: a mean just beside L on a narrow
    // range overshoots at every middle input, and the press ends on the linear stretch.
    const ContrastStretch edge = contrastStretchStep(1, 100, 103, 100.5f);
    for (int v = 100; v <= 103; ++v) EXPECT_LE(stretchedLevel(edge, v), 255);
}

}  // namespace
}  // namespace sv
