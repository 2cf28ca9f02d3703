/*
 * Pins down how the values of one pixel become label texts, bars, figures and a cursor picture
 * number. The tests fill a ReadoutPixel by hand, from harmonic analysis or from a parameter table,
 * and compare the resulting strings, picture numbers and DrawOp entries with literal expectations.
 * Nothing is rendered: a drawing is a list of ops, so a shift of one unit or one colour step can
 * fail a test. Bars stand on y = 84 and grow towards smaller y. The tests share no state, but
 * within a test one pixel is often altered step by step, so the order of its assignments matters.
 */
#include "engine/result/readout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/compute/harmonic_analysis.h"
#include "engine/model/pixel_parameters.h"

namespace sv {
namespace {

// Fields not named here keep the defaults of ReadoutObject. Tests of brightness scaling or
// addition set those fields themselves.
ReadoutObject four(char sep = '.') { return ReadoutObject{.frameCount = 4, .decimalSeparator = sep}; }
ReadoutObject six(char sep = '.') { return ReadoutObject{.frameCount = 6, .decimalSeparator = sep}; }

// The four frames are equal, so i0 + i90 = i45 + i135 = 200, and a0 = 100 is their mean. The
// degree and azimuth are simply assigned, not derived from the frames, so a test can vary one
// input without keeping the pixel physically consistent.
ReadoutPixel linearPixel(float dolp, double az = 0.3)
{
    ReadoutPixel p;
    p.a0 = 100;
    p.dolp = dolp;
    p.azimuth = az;
    p.i0 = p.i45 = p.i90 = p.i135 = 100;
    return p;
}

// Looks for one op equal to the given one, wherever it stands in the list. Extra ops and their
// order go unnoticed, so tests that need an exact content also check ops.size().
bool hasOp(const Drawing& d, const DrawOp& op)
{
    for (const auto& o : d.ops)
        if (o == op) return true;
    return false;
}

TEST(PanelReadout, TextsForATableOfFourFramePixels)
{
    // Angles are given in radians and printed in degrees as well: 0.3 * 180 / pi = 17.19, and chi
    // = 0.2 gives 11.5. With four frames a non-zero chi is printed as a range of both signs. At
    // degree 0 the azimuth is called arbitrary although the pixel still holds 0.3.
    struct Case {
        float dolp;
        double e, chi;
        const char *label1, *label2, *label3;
    } cases[] = {
        {0.0f, 0.0, 0.0, "Степень линейной поляризации 0", "Угол эллип-ти 0° - линейная поляризация", "Азимут произвольный"},
        {0.5f, 0.0, 0.0, "Степень линейной поляризации 0.500", "Угол эллип-ти 0° - линейная поляризация",
         "Азимут = 0.300 рад.(17.19°)"},
        {1.25f, 0.2, 0.2, "Степень линейной поляризации 1.250", "Угол эллип-ти -11.5° — 11.5°", "Азимут = 0.300 рад.(17.19°)"},
    };
    for (const auto& c : cases) {
        ReadoutPixel p = linearPixel(c.dolp);
        p.e = c.e;
        p.chi = c.chi;
        const auto r = panelReadout(p, four(), 12, 34, ReadoutKind::Live);
        EXPECT_EQ(r.label10, "X:  12");
        EXPECT_EQ(r.label11, "Y:  34");
        EXPECT_EQ(r.label1, c.label1);
        EXPECT_EQ(r.label2, c.label2);
        EXPECT_EQ(r.label3, c.label3);
    }
    // Degree above 1: the full bar and the excess drawn from the top, (1.25 - 1) * 84 = 21.
    const auto r = panelReadout(linearPixel(1.25f), four(), 1, 1, ReadoutKind::Live);
    EXPECT_TRUE(hasOp(r.picture1, DrawOp{DrawOp::FilledBox, 0, 84, 12, 0, {0, 0, 128}, 1, false}));
    EXPECT_TRUE(hasOp(r.picture1, DrawOp{DrawOp::Box, 0, 0, 12, 21, {0, 32, 255}, 1, false}));
    // Degree 0: only the zero glyph.
    const auto z = panelReadout(linearPixel(0.0f), four(), 1, 1, ReadoutKind::Live);
    // The exact count is what proves that no bar was added beside the glyph; hasOp could not show
    // that.
    EXPECT_EQ(z.picture1.ops.size(), 7u);
}

TEST(PanelReadout, TextsForATableOfSixFramePixels)
{
    // The circular text needs e at 1 or -1: 0.9999 already prints the angle from chi, 0.5 rad =
    // 28.65°. The last two rows differ in dop alone, which decides between the linear text and the
    // arbitrary one when e and chi are 0.
    struct Case {
        double e, chi;
        float dop;
        const char* label2;
    } cases[] = {
        {1.0, 0.7853981625, 1.0f, "Угол эллип-ти 45° - круговая поляризация"},
        {-1.0, -0.7853981625, 1.0f, "Угол эллип-ти -45° - круговая поляризация"},
        {0.9999, 0.5, 1.0f, "Угол эллип-ти = 28.65°"},
        {0.0, 0.0, 0.4f, "Угол эллип-ти 0° - линейная поляризация"},
        {0.0, 0.0, 0.0f, "Угол эллип-ти произв-ый"},
    };
    for (const auto& c : cases) {
        ReadoutPixel p = linearPixel(0.0f);
        p.e = c.e;
        p.chi = c.chi;
        p.dop = c.dop;
        const auto r = panelReadout(p, six(), 1, 1, ReadoutKind::Live);
        EXPECT_EQ(r.label2, c.label2);
        if (c.dop > 0.0f) {
            // rfind with start position 0 can match at the beginning alone, so this is a prefix
            // test. The number after the prefix is left open.
            EXPECT_EQ(r.label1.rfind("Степень поляризации ", 0), 0u);
        }
    }
}

TEST(PanelReadout, IntensityPatternsAndChosenPointDifferences)
{
    // The printed figure is 2 * a0. The live text drops trailing zeros and the chosen point keeps
    // two decimals: 6.25 gives 12,5 and 12,50. 6.1234 gives 12.2468, rounded to 12,25 in both.
    struct Case {
        float a0;
        const char* live;
        const char* chosen;
    } cases[] = {{6.0f, "Интенсивность = 12", "Интенсивность = 12,00"},
                 {6.25f, "Интенсивность = 12,5", "Интенсивность = 12,50"},
                 {6.125f, "Интенсивность = 12,25", "Интенсивность = 12,25"},
                 {6.1234f, "Интенсивность = 12,25", "Интенсивность = 12,25"}};
    for (const auto& c : cases) {
        ReadoutPixel p = linearPixel(0.0f);
        p.a0 = c.a0;
        EXPECT_EQ(panelReadout(p, four(','), 1, 1, ReadoutKind::Live).label16, c.live);
        EXPECT_EQ(panelReadout(p, four(','), 1, 1, ReadoutKind::ChosenPoint).label16, c.chosen);
    }
    // Status 10 is worded differently in the two kinds of readout, and so is a zero degree: a bare
    // 0 live, 0,000 at the chosen point. The comma comes from the object's separator.
    ReadoutPixel p = linearPixel(0.0f);
    p.status = 10;
    const auto live = panelReadout(p, four(','), 1, 1, ReadoutKind::Live);
    const auto chosen = panelReadout(p, four(','), 1, 1, ReadoutKind::ChosenPoint);
    EXPECT_EQ(*live.label5, "S1 = S2");
    EXPECT_EQ(*chosen.label5, "Компоненты равны");
    EXPECT_EQ(live.label1, "Степень линейной поляризации 0");
    EXPECT_EQ(chosen.label1, "Степень линейной поляризации 0,000");
    EXPECT_EQ(chosen.label3, "Азимут произвольный");
    // The full intensity bar differs in colour.
    p.a0 = 600;
    EXPECT_TRUE(hasOp(panelReadout(p, four(), 1, 1, ReadoutKind::Live).picture3,
                      DrawOp{DrawOp::FilledBox, 0, 84, 12, 0, {205, 255, 255}, 1, false}));
    EXPECT_TRUE(hasOp(panelReadout(p, four(), 1, 1, ReadoutKind::ChosenPoint).picture3,
                      DrawOp{DrawOp::FilledBox, 0, 84, 12, 0, {255, 255, 205}, 1, false}));
}

// «Интенсивность» is the whole intensity, polarized and unpolarized parts together: for the pixel
// 0 | 200 120 40 120 the harmonic mean is 120 and the parts are 160 and 80, so both readouts of the
// pixel say 240 (with the brightness addition counted in each frame).
TEST(PanelReadout, IntensityIsTheSameFigureUnderThePointerAndAtTheChosenPoint)
{
    struct Case {
        std::array<float, 4> frames;
        float addition;
        const char* live;
        const char* chosen;
    } cases[] = {{{200, 120, 40, 120}, 0.0f, "Интенсивность = 240", "Интенсивность = 240.00"},
                 {{200, 120, 40, 120}, 2.5f, "Интенсивность = 245", "Интенсивность = 245.00"},
                 {{201, 120, 40, 120}, 0.0f, "Интенсивность = 240.5", "Интенсивность = 240.50"}};
    for (const auto& c : cases) {
        // The addition goes both to the analysis and to the object. The expected 245 = 2 * (120 +
        // 2.5) holds it once per frame; counting it again in the readout would give 250. In the
        // last row the mean is 481 / 4 = 120.25, hence 240.5.
        const HarmonicResult h = Вычисление_a0_a2_b2(c.frames, c.addition);
        ReadoutPixel p = linearPixel(h.dolp);
        p.a0 = h.a0;
        ReadoutObject o = four();
        o.add = c.addition;
        EXPECT_EQ(panelReadout(p, o, 1, 1, ReadoutKind::Live).label16, c.live);
        EXPECT_EQ(panelReadout(p, o, 1, 1, ReadoutKind::ChosenPoint).label16, c.chosen);
    }
}

TEST(PanelReadout, IntensityBarOfHighDepthObjects)
{
    ReadoutObject o{.frameCount = 4, .maxBrightness = 4000, .minBrightness = 100, .brightnessRange = 3900};
    ReadoutPixel p = linearPixel(0.0f);
    p.a0 = 2050;  // (2050 - 100) * 85 / 3900 = 42.5 -> 42
    auto r = panelReadout(p, o, 1, 1, ReadoutKind::Live);
    // Stops the test here if the list has another size, since the next line indexes ops[0].
    ASSERT_EQ(r.picture3.ops.size(), 1u);
    // The bar runs from the base 84 up to 84 - 42 = 42, so the last coordinate is the top edge and
    // not the height, though here the two happen to be equal.
    EXPECT_EQ(r.picture3.ops[0], (DrawOp{DrawOp::FilledBox, 0, 84, 12, 42, {128, 128, 128}, 1, false}));
    p.a0 = 50;  // below the range: no bar
    EXPECT_TRUE(panelReadout(p, o, 1, 1, ReadoutKind::Live).picture3.ops.empty());
    o.brightnessRange = 0;  // a flat object never divides by zero
    // Exactly minBrightness: the 50 left from the step above would lie below the range and draw no
    // bar, hiding what the zero range does.
    p.a0 = 100;
    EXPECT_EQ(panelReadout(p, o, 1, 1, ReadoutKind::Live).picture3.ops.size(), 1u);
}

TEST(PanelReadout, StatusTextsBarsAndClampedColour)
{
    ReadoutPixel p = linearPixel(0.5f);
    p.status = 9;
    p.e = 0.25;
    auto r = panelReadout(p, four(), 1, 1, ReadoutKind::Live);
    EXPECT_EQ(*r.label5, "Сбой гармонического анализа из-за высших гармоник");
    EXPECT_EQ(*r.label2Colour, (Rgb{128, 8, 0}));
    // e = 0.25 takes a quarter of the 84-unit scale, 21, so the top is at 84 - 21 = 63.
    EXPECT_TRUE(hasOp(r.picture2, DrawOp{DrawOp::FilledBox, 0, 84, 12, 63, {0, 64, 0}, 1, false}));

    p.status = 11;
    p.e = -2.0;  // far beyond the colour's byte range
    p.chi = 0.1;
    // The offered amount is cut to whole units, not rounded: 7.8 gives 7.
    p.deficit = 7.8;
    // 20 is the last clipping value at which the offer is made; 21 below gives the short text.
    p.clipping = 20;
    r = panelReadout(p, four(), 1, 1, ReadoutKind::ChosenPoint);
    EXPECT_EQ(*r.label5, "Сбой гарм. анализа - можно добавить 7 ед. интенсивности");
    // A negative e with four frames is written as an imaginary angle: 0.1 rad = 5.7°.
    EXPECT_EQ(r.label2, "Угол эллип-ти ±i·5.7°");
    EXPECT_EQ(*r.label2Colour, (Rgb{106, 0, 255}));
    // The magnitude 2 * 84 = 168 runs past the 84-unit scale and is drawn as an outline from the
    // top, not cut to the scale.
    EXPECT_TRUE(hasOp(r.picture2, DrawOp{DrawOp::Box, 0, 0, 12, 168, {255, 180, 255}, 1, false}));
    p.clipping = 21;  // a black frame: no offer
    EXPECT_EQ(*panelReadout(p, four(), 1, 1, ReadoutKind::Live).label5, "Сбой гарм. анализа");

    p.status = 3;  // unknown status: the fault text and the bar are left as they are
    r = panelReadout(p, four(), 1, 1, ReadoutKind::Live);
    EXPECT_FALSE(r.label5.has_value());
    EXPECT_FALSE(r.label2Colour.has_value());
}

TEST(CursorPicture, SectorsAndBands)
{
    // Bounds are inclusive: azimuth 0.196 stays in S0 while 0.1961 moves on, and with six frames e
    // = 0.166 and 0.1661 fall in different bands. The six-frame rows also show that the sign of e
    // picks the picture: 66 for 0.95 and 45 for -0.95 at the same azimuth.
    struct Case {
        int frames;
        double az, e;
        int index;
    } cases[] = {
        {4, 0.196, 0.1, 1},      // 0.196 still in S0
        {4, 0.1961, 0.2, 5},     // S+1
        {4, 0.55, 0.1, 170},     // S+1 inner, near-linear
        {4, 0.3, 0.1, 4},
        {4, 1.5, 0.6, 47},       // S4
        {4, -1.5, 0.95, 46},     // above every bound
        {4, -0.7, 0.3, 110},     // S-2
        {6, 0.0, 0.166, 63},
        {6, 0.0, 0.1661, 118},
        {6, 0.0, -0.166, 30},
        {6, 0.0, 0.0, 1},
        {6, 0.55, 0.0, 170},
        {6, 1.0, 0.1, 179},      // S+3 inner, e > 0
        {6, 1.2, 0.95, 66},
        {6, 1.2, -0.95, 45},
        {6, -0.3, -0.5, 213},
    };
    for (const auto& c : cases) {
        ReadoutPixel p = linearPixel(0.5f, c.az);
        p.e = c.e;
        // Without a non-zero harmonic the six-frame rows with e = 0 would count as flat and give
        // picture 0, as the last check of this test shows.
        p.a2 = 1;
        EXPECT_EQ(cursorPictureIndex(p, c.frames, 0.0f), c.index) << c.frames << " " << c.az << " " << c.e;
    }
    ReadoutPixel dark = linearPixel(0.5f);
    // Zero in all four frames gives picture 0 even though the degree is still 0.5.
    dark.i0 = dark.i45 = dark.i90 = dark.i135 = 0;
    EXPECT_EQ(cursorPictureIndex(dark, 4, 0.0f), 0);
    ReadoutPixel flat = linearPixel(0.5f);
    EXPECT_EQ(cursorPictureIndex(flat, 6, 0.0f), 0);  // a2 = b2 = S3 = 0
}

TEST(PixelFetch, ReadsPlanesAndRefusesOutsideTheTable)
{
    PixelParameters t;
    // Coordinates start at 1: in a 3 by 2 table (3, 2) is the last cell, while x = 4 and x = 0 are
    // refused. A table that was never reset refuses (1, 1) too.
    t.reset(3, 2);
    t.at(3, 2, PlaneMeanIntensity) = 42;
    t.at(3, 2, PlaneDolp) = 5;
    t.at(3, 2, PlaneI45) = 7;
    auto p = readoutPixelAt(t, 3, 2);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->a0, 42);
    EXPECT_EQ(p->dolp, 3);  // limited to 3
    EXPECT_EQ(p->i45, 7);
    EXPECT_FALSE(readoutPixelAt(t, 4, 2).has_value());
    EXPECT_FALSE(readoutPixelAt(t, 0, 1).has_value());
    EXPECT_FALSE(readoutPixelAt(PixelParameters{}, 1, 1).has_value());
}

// The visibility under which figureReadout draws the difference bars, picture5 and picture6. The
// default visibility leaves both undrawn.
FigureVisibility withRosette()
{
    FigureVisibility v;
    v.picture13 = true;
    v.picture12 = false;
    return v;
}

// Splits each sum evenly over its two frames, so i0 + i90 = S1 and i45 + i135 = S2, and sets a0 to
// the mean of the four. For 100 and 80 the frames are 50, 40, 50, 40 and a0 is 45.
ReadoutPixel pairs(double S1, double S2)
{
    ReadoutPixel p;
    p.a0 = static_cast<float>((S1 + S2) / 4);
    p.i0 = static_cast<float>(S1 / 2);
    p.i90 = static_cast<float>(S1 / 2);
    p.i45 = static_cast<float>(S2 / 2);
    p.i135 = static_cast<float>(S2 / 2);
    return p;
}

TEST(Figures, DifferenceBars)
{
    // The zero line is y = 42: a larger S1 goes up, here to 38, and a larger S2 goes down.
    auto f = figureReadout(pairs(100, 80), four(), withRosette(), 0.0f);
    EXPECT_TRUE(hasOp(f.picture6, DrawOp{DrawOp::FilledBox, 0, 42, 12, 38, {25, 12, 0}, 1, false}));
    f = figureReadout(pairs(10, 9.5), four(), withRosette(), 0.0f);
    // The shape is fixed, one unit above the zero line, but either of two colours is accepted.
    EXPECT_TRUE(hasOp(f.picture6, DrawOp{DrawOp::Box, 2, 42, 10, 41, {1, 0, 0}, 1, false}) ||
                hasOp(f.picture6, DrawOp{DrawOp::Box, 2, 42, 10, 41, {6, 3, 0}, 1, false}));
    // The difference is 0.5 as in the case above, yet here it shrinks to the zero line: this bar
    // follows the difference relative to the sums, not its absolute size.
    f = figureReadout(pairs(100, 99.5), four(), withRosette(), 0.0f);
    EXPECT_TRUE(hasOp(f.picture6, DrawOp{DrawOp::Line, 0, 42, 12, 42, {0, 0, 0}, 1, false}));
    // S' = 0 with a large S'': a defined bar, whatever was read before.
    f = figureReadout(pairs(0, 50), four(), withRosette(), 0.0f);
    EXPECT_TRUE(hasOp(f.picture6, DrawOp{DrawOp::Box, 2, 42, 10, 84, {0, 128, 255}, 1, false}));

    // These ends agree with half the difference, rounded with halves away from zero: 2.5 gives 42
    // - 3 = 39, -2.5 gives 45, and 2.4 gives 42 - 2 = 40.
    struct Half {
        double S1, S2;
        float end;
    } halves[] = {{5, 0, 39}, {0, 5, 45}, {4.8, 0, 40}, {0, 0, 42}};
    for (const auto& h : halves) {
        f = figureReadout(pairs(h.S1, h.S2), four(), withRosette(), 0.0f);
        ASSERT_EQ(f.picture5.ops.size(), 1u);
        EXPECT_EQ(f.picture5.ops[0].y2, h.end) << h.S1 << " " << h.S2;
    }
    // Without the rosette the bars keep what they show.
    FigureVisibility noRosette;
    f = figureReadout(pairs(100, 80), four(), noRosette, 0.0f);
    EXPECT_FALSE(f.picture6.drawn);
    EXPECT_FALSE(f.picture5.drawn);
}

TEST(Figures, EllipseCasesAndFaultTexts)
{
    FigureVisibility v;
    // With e left at its default the ellipse collapses to a single line. Its style tells the
    // degree: dotted with a fault text at 0.6, solid without one at 1.
    ReadoutPixel p = linearPixel(0.6f, 0.0);
    auto f = figureReadout(p, four(), v, 0.0f);
    ASSERT_EQ(f.picture12.ops.size(), 1u);
    EXPECT_TRUE(f.picture12.ops[0].dotted);
    EXPECT_EQ(f.picture12.ops[0].colour, (Rgb{8, 112, 0}));
    EXPECT_EQ(*f.label5, "Сбой гарм. анализа - смесь с ортогональным состоянием.");
    p.dolp = 1.0f;
    f = figureReadout(p, four(), v, 0.0f);
    ASSERT_EQ(f.picture12.ops.size(), 1u);
    EXPECT_FALSE(f.picture12.ops[0].dotted);
    EXPECT_FALSE(f.label5.has_value());

    // Six frames, e = 1, status 10: the circle and an arrow, no azimuth line.
    ReadoutPixel c = linearPixel(0.0f, 0.0);
    c.e = 1.0;
    c.chi = 0.785;
    c.status = 10;
    c.dop = 1;
    f = figureReadout(c, six(), v, 0.0f);
    int circles = 0, lines = 0;
    for (const auto& op : f.picture12.ops) {
        // The comparison adds 0 or 1. An azimuth line, if drawn, would raise the line count from 2
        // to 3.
        circles += op.kind == DrawOp::Circle;
        lines += op.kind == DrawOp::Line;
    }
    EXPECT_EQ(circles, 1);
    EXPECT_EQ(lines, 2);  // the two strokes of the arrow
    // An ordinary ellipse closes on itself and ends with the black azimuth line.
    ReadoutPixel el = linearPixel(0.8f, 0.4);
    el.e = 0.5;
    // Chosen to match e, since atan(0.5) = 0.46.
    el.chi = 0.46;
    f = figureReadout(el, four(), v, 0.0f);
    const auto& last = f.picture12.ops.back();
    // The last op starts at the figure's centre (44, 44), which singles it out as the azimuth
    // line; the order matters, as it must lie on top of the outline.
    EXPECT_EQ(last.x1, 44.0f);
    EXPECT_EQ(last.y1, 44.0f);
    for (const auto& op : f.picture12.ops) {
        EXPECT_GE(op.x2, -1.0f);
        EXPECT_LE(op.x2, 91.0f);
    }
}

TEST(Figures, SectionAndS3Range)
{
    FigureVisibility v;
    // s1 = a2 / (S'/2) = 1.1, s2 = 0: q = 1.21, the purple segment of half-length 44 * sqrt(0.21).
    ReadoutPixel p = pairs(100, 100);
    // pairs gives S' = 100, so a2 / (S' / 2) = 55 / 50 = 1.1, a point outside the unit circle.
    p.a2 = 55;
    auto f = figureReadout(p, four(), v, 0.0f);
    const float h = static_cast<float>(44.0 * std::sqrt(0.21));
    // Without this flag the loop would pass silently if no purple segment were drawn. hasOp is no
    // use here, because the ends come from a square root and need a tolerance.
    bool found = false;
    for (const auto& op : f.picture4.ops)
        if (op.kind == DrawOp::Line && op.colour == Rgb{176, 96, 208}) {
            // 44 * sqrt(0.21) = 20.16, so the segment runs from about 28.84 to 70.16.
            EXPECT_NEAR(op.y1, 49 - h, 1e-3);
            EXPECT_NEAR(op.y2, 50 + h, 1e-3);
            found = true;
        }
    EXPECT_TRUE(found);
    EXPECT_TRUE(f.picture4.hemisphereAzimuth.has_value());
    // The section point of s1 = 1.1: px = Int(2.1 * 44 + 0.5) = 92, py = 44, drawn at (94, 49).
    EXPECT_TRUE(hasOp(f.picture14, DrawOp{DrawOp::Point, 94, 49, 94, 49, {112, 32, 144}, 3, false}));
    // A dark pixel draws only the centre.
    ReadoutPixel dark;
    f = figureReadout(dark, four(), v, 0.0f);
    ASSERT_EQ(f.picture14.ops.size(), 1u);
    EXPECT_EQ(f.picture14.ops[0].colour, (Rgb{40, 100, 40}));
}

}  // namespace
}  // namespace sv
