/*
 * Checks the text table saved from a map: the text of single cells, how cells are joined into
 * rows, which rectangle is taken, and the dialog texts that go with it. The cell tests are driven
 * by lists: each entry sets a few planes of a 1 x 1 object and compares valueTableCell with an
 * exact string, since an empty cell, a fixed "0" and a computed "0,0000" mean different things.
 * valueTable is then tested for separators, order and refusal. The rectangle comes from
 * clampSelection for the corners, or from valueTableRect for a fitted ellipse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/number_format.h"
#include "engine/analysis/selection_walk.h"
#include "engine/export/map_image.h"
#include "engine/export/value_table.h"
#include "engine/maps/map_render.h"
#include "engine/result/ellipse_fit.h"
#include "tests/engine/export/export_fixture.h"

namespace {

using namespace sv;
using sv::test::objectOf;
using sv::test::randomObject;

// One cell of a given mode, worked out from the listed planes of a single pixel.
struct CellCase {
    const char* what;
    int mode;
    int frames;
    // Goes into ObjectBrightnessAddition; the cases show that some modes add it twice, some once
    // and some not at all.
    float addition;
    std::vector<std::pair<int, float>> planes;
    std::string cell;
    // Last and with a default, so only the cases for raw Stokes values have to name it.
    bool normalise = true;
};

TEST(ValueTable, CellsOfTheModes)
{
    const float halfPi = 1.5707964f;
    // Some results by hand: the azimuth -1 folds to pi - 1 = 2,142; the intensity is 2 * (10 +
    // 1,5) = 23; S1 is 2 * 25 / (60 + 40) = 0,5. The harmonic sum adds the distances of the four
    // intensities from 100 ± 10 and 100 ± 5, that is 2 + 1 + 0 + 0 = 3. The unpolarized part is
    // (10 + 2) * (1 - 0,25) = 9. A phase taken from its sign rule prints a bare "0", without
    // decimals.
    const std::vector<CellCase> cases = {
        {"azimuth", 0, 4, 0, {{PlaneAzimuth, -0.5f}}, "-0,500"},
        {"azimuth folded to 0..pi", 47, 4, 0, {{PlaneAzimuth, -1.0f}}, "2,142"},
        {"intensity doubled with the addition", 1, 4, 1.5f, {{PlaneMeanIntensity, 10.0f}}, "23,00"},
        {"brightness change without addition", 3, 4, 5, {{PlaneI0, 10}, {PlaneI45, 4}}, "6,0"},
        {"relative change", 4, 4, 0, {{PlaneI0, 10}, {PlaneI45, 5}}, "0,500"},
        {"relative change, no 0/90 light", 4, 4, 0, {{PlaneI45, 5}}, "-1,000"},
        {"relative change, no light", 4, 4, 0, {}, "0,000"},
        {"S1 raw", 21, 4, 0, {{PlaneA2, 3.25f}}, "6,5", false},
        {"S1 normalised", 19, 4, 0, {{PlaneA2, 25}, {PlaneI0, 60}, {PlaneI90, 40}}, "0,500"},
        {"S1 normalised by the other pair", 21, 4, 0, {{PlaneA2, 25}, {PlaneI45, 100}}, "0,500"},
        {"S2 without light", 20, 4, 0, {{PlaneB2, 25}}, "0,000"},
        {"S3 normalised", 22, 6, 0, {{PlaneCompensatorHalfDifference, -2}, {PlaneDocp, 0.25f}}, "-0,250"},
        {"S3 raw", 22, 6, 0, {{PlaneCompensatorHalfDifference, -2}}, "-4,0", false},
        {"harmonic sum", 42, 4, 0, {{PlaneMeanIntensity, 100}, {PlaneA2, 10}, {PlaneB2, 5}, {PlaneI0, 112},
                                    {PlaneI45, 104}, {PlaneI90, 90}, {PlaneI135, 95}}, "3,00"},
        {"no harmonic fault: empty", 43, 4, 0, {}, ""},
        {"harmonic faults joined",
         43,
         6,
         0,
         {{PlaneI0, 1.0f}, {PlaneDolp, 1.2f}, {PlaneStatus, 9}},
         "Отличие гарм. анализа от интенс-й 2,0 и Степень лин-й поляр-и > 1 (степень поляр-и>1) и Гребёнка "
         "интенс-ей с максимумами в 0° и 90°"},
        {"harmonic error raised by 0.1", 43, 4, 0, {{PlaneI0, 0.03f}}, "Отличие гарм. анализа от интенс-й 0,2"},
        {"comb alone", 43, 4, 0, {{PlaneStatus, 9}}, "Гребёнка интенсивностей с максимумами в 0° и 90°"},
        {"phase, six frames, no s2 and no s3: empty", 26, 6, 0, {{PlaneI0, 10}, {PlaneI45, 5}, {PlaneI135, 5}}, ""},
        {"phase, six frames, s3 > 0", 48, 6, 0,
         {{PlaneI45, 5}, {PlaneI135, 5}, {PlaneCompensatorHalfDifference, 1}, {PlaneDocp, 0.5f}}, "1,5708"},
        {"phase, six frames, dark", 26, 6, 0, {{PlaneIk45, 1}}, "1,5708"},
        {"phase, four frames, e < 0 and t > 0", 26, 4, 0,
         {{PlaneI0, 1}, {PlaneAzimuth, 0.5f}, {PlaneEllipticity, -0.2f}}, "0"},
        {"phase, four frames, e < 0 and t < 0", 26, 4, 0,
         {{PlaneI0, 1}, {PlaneAzimuth, -0.5f}, {PlaneEllipticity, -0.2f}}, "3,1416"},
        {"phase, four frames, dark", 26, 4, 0, {{PlaneEllipticity, 0.2f}}, ""},
        {"amplitude ratio at pi/2 without ellipticity", 27, 6, 0, {{PlaneAzimuth, halfPi}, {PlaneIk45, 3}}, "1,5708"},
        {"amplitude ratio without compensator light", 28, 4, 0, {{PlaneMeanIntensity, 3}}, ""},
        {"polarized part, degree 1: the mean with the addition once", 52, 6, 1,
         {{PlaneMeanIntensity, 10}, {PlaneDop, 1.0f}}, "11,00"},
        {"unpolarized part with the addition once", 53, 6, 2, {{PlaneMeanIntensity, 10}, {PlaneDop, 0.25f}}, "9,00"},
        {"unpolarized part above degree 1", 53, 6, 0, {{PlaneMeanIntensity, 10}, {PlaneDop, 1.5f}}, "0,00"},
        {"not linearly polarized at degree 1", 58, 4, 0, {{PlaneMeanIntensity, 10}, {PlaneDolp, 1.0f}}, "0,00"},
        {"circular part without limit", 55, 6, 0, {{PlaneMeanIntensity, 10}, {PlaneDocp, 1.5f}}, "15,00"},
        {"mean of 0 and 90", 50, 4, 1, {{PlaneI0, 10}, {PlaneI90, 4}}, "16,00"},
        {"degree of ellipticity without s3", 49, 4, 0, {{PlaneI0, 10}}, "0,000"},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, so that no plane value is carried over from the one before.
        ImageObject o = objectOf(1, 1, c.frames);
        o.ObjectBrightnessAddition = c.addition;
        for (const auto& [k, v] : c.planes) o.table.at(1, 1, k) = v;
        ValueTableOptions opt;
        // This is the decimal separator, which is why the expected numbers are written with a
        // comma.
        opt.separator = ',';
        opt.normalise = c.normalise;
        EXPECT_EQ(valueTableCell(o, c.mode, 1, 1, opt), c.cell);
    }
}

TEST(ValueTable, EllipsometricAnglesAndTheirFixedTexts)
{
    struct Case {
        const char* what;
        int mode;
        int frames;
        // In radians, and set for each case, because psi with I90 = 0 depends on it: "0" at the
        // angle 0 but "1,5708" at 0.3.
        double angle;
        // Passed on as the without90 option. With it the same compensator intensities that give
        // "1,5708" give an empty cell.
        bool without90;
        std::vector<std::pair<int, float>> planes;
        std::string cell;
    };
    const double at45 = 0.7853981625;
    // For "delta 60°" the cosine is (150 - 50) / (2 * sqrt(100 * 100)) = 0.5, which gives 1,0472.
    // A cosine of 0 leaves the ellipticity angle to decide: positive gives pi/2, zero an empty
    // cell. The texts tell apart a psi computed as zero, "0,0000", and the fixed answer "0". In
    // "psi undefined" the three given intensities leave 50 + 50 - 150 = -50 for the fourth, so the
    // cell is empty.
    const std::vector<Case> cases = {
        {"psi 45°", 56, 4, at45, false, {{PlaneI0, 100}, {PlaneI90, 100}}, "0,7854"},
        {"psi, I90 = 0 at angle 0", 59, 4, 0.0, false, {{PlaneI0, 50}, {PlaneI45, 50}}, "0"},
        {"psi computed as 0", 56, 4, at45, false, {{PlaneI90, 50}}, "0,0000"},
        {"psi, no light", 56, 4, at45, false, {}, ""},
        {"psi, I90 = 0 off 45°", 56, 4, 0.3, false, {{PlaneI0, 50}, {PlaneI45, 50}}, "1,5708"},
        {"psi undefined", 56, 4, at45, true, {{PlaneI0, 150}, {PlaneI45, 50}, {PlaneI135, 50}}, ""},
        {"delta 60°", 57, 4, at45, false,
         {{PlaneI0, 100}, {PlaneI90, 100}, {PlaneI45, 150}, {PlaneI135, 50}, {PlaneEllipticityAngle, 1}}, "1,0472"},
        {"delta c = 0, chi > 0", 60, 4, at45, false,
         {{PlaneI0, 100}, {PlaneI90, 100}, {PlaneI45, 80}, {PlaneI135, 80}, {PlaneEllipticityAngle, 1}}, "1,5708"},
        {"delta c = 0, chi = 0", 60, 4, at45, false,
         {{PlaneI0, 100}, {PlaneI90, 100}, {PlaneI45, 80}, {PlaneI135, 80}}, ""},
        {"delta corrected to 1", 57, 4, at45, false, {{PlaneI0, 1}, {PlaneI90, 1}, {PlaneI45, 10}}, "0,0000"},
        {"delta beyond the correction", 57, 4, at45, false, {{PlaneI0, 4}, {PlaneI90, 1}, {PlaneI45, 10}}, "0"},
        {"delta, compensator light", 57, 6, at45, false, {{PlaneIk45, 10}, {PlaneIk135, 5}}, "1,5708"},
        {"delta, compensator light without 90°", 57, 6, at45, true, {{PlaneIk45, 10}, {PlaneIk135, 5}}, ""},
        {"delta out of range without 90°", 60, 4, at45, true,
         {{PlaneI0, 1}, {PlaneI45, 100}, {PlaneI135, 0}}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageObject o = objectOf(1, 1, c.frames);
        // The angle has to be set before the cell is asked for; without one, these modes give an
        // empty text whatever the planes hold.
        o.ObjectPolarizerAngle = c.angle;
        for (const auto& [k, v] : c.planes) o.table.at(1, 1, k) = v;
        ValueTableOptions opt;
        opt.separator = ',';
        opt.without90 = c.without90;
        EXPECT_EQ(valueTableCell(o, c.mode, 1, 1, opt), c.cell);
    }
}

// The ellipsometric tables, maps and saved maps of an object whose polarizer angle was never set
// (or was cleared) are not computed at all: the "not set" value is never taken for an angle,
// folded or not. The other modes need no angle and are written as ever.
TEST(ValueTable, NothingEllipsometricIsComputedWithoutAPolarizerAngle)
{
    for (int frames : {4, 6}) {
        ImageObject o = randomObject(5, 4, frames, 91u + static_cast<unsigned>(frames));
        // The corners are x1, y1, x2, y2, counted from 1 and both included, so this covers the
        // whole 5 x 4 image.
        const TableRect whole{1, 1, 5, 4};
        ValueTableOptions opt;
        // The first pass uses the object as created, the second one whose angle was set and then
        // cleared; both must behave alike.
        for (bool cleared : {false, true}) {
            SCOPED_TRACE(std::to_string(frames) + (cleared ? " frames, angle cleared" : " frames, angle never set"));
            if (cleared) {
                o.ObjectPolarizerAngle = 0.3;
                o.ObjectPolarizerAngle.clear();
            }
            // Makes sure the precondition really holds, so the refusals below are due to the
            // missing angle.
            ASSERT_FALSE(o.ObjectPolarizerAngle.inForce());
            for (int mode : {56, 57, 59, 60}) {
                SCOPED_TRACE(mode);
                // The ways of asking refuse differently: the table and the file are absent, the
                // single cell is an empty text, and the drawn map reports NoAngle with an empty
                // raster.
                EXPECT_FALSE(valueTable(o, mode, whole, opt));
                EXPECT_EQ(valueTableCell(o, mode, 2, 2, opt), "");
                EXPECT_FALSE(mapImageWritable(o, mode));
                EXPECT_FALSE(mapImageFile(o, DisplayOptions{}, mode, {}));
                const RenderResult r = renderMainMap(o, DisplayOptions{}, mode);
                EXPECT_EQ(r.status, MapStatus::NoAngle);
                EXPECT_TRUE(r.raster.pixels.empty());
            }
            // The control case: mode 47 needs no angle, so the same object still gives a table and
            // can be saved.
            EXPECT_TRUE(valueTable(o, 47, whole, opt));
            EXPECT_TRUE(mapImageWritable(o, 47));
        }
        // Set, the same object has every one of them.
        o.ObjectPolarizerAngle = 0.3;
        // Only the angle has changed since the refusals, so the planes of this object cannot have
        // been their cause.
        for (int mode : {56, 57, 59, 60}) {
            SCOPED_TRACE(mode);
            EXPECT_TRUE(valueTable(o, mode, whole, opt));
            EXPECT_TRUE(mapImageFile(o, DisplayOptions{}, mode, {}));
            EXPECT_EQ(renderMainMap(o, DisplayOptions{}, mode).status, MapStatus::Drawn);
        }
    }
}

TEST(ValueTable, LayoutSeparatorsAndLineEnds)
{
    ImageObject o = objectOf(3, 2, 6);
    // Two opposite corners get different values, so an exchange of rows and columns would change
    // the text.
    o.table.at(1, 1, PlaneDop) = 0.25f;
    o.table.at(3, 2, PlaneDop) = 1.0f;
    ValueTableOptions opt;
    opt.separator = '.';
    // Cells are separated by semicolons, with none at the end of a row, and each row ends in CR
    // LF, the last one included. The separator option changes only the decimal sign.
    EXPECT_EQ(*valueTable(o, 12, {1, 1, 3, 2}, opt), "0.250;0.000;0.000\r\n0.000;0.000;1.000\r\n");
    // A rectangle of one cell is valid and still gets its line end.
    EXPECT_EQ(*valueTable(o, 12, {3, 2, 3, 2}, opt), "1.000\r\n");
    // Empty cells stand as nothing between their separators.
    EXPECT_EQ(*valueTable(o, 26, {1, 1, 3, 1}, opt), ";;\r\n");
    EXPECT_FALSE(valueTable(o, 6, {1, 1, 3, 2}, opt));   // a gradient map has no table
    EXPECT_FALSE(valueTable(o, 12, {0, 1, 3, 2}, opt));  // outside the image
}

TEST(ValueTable, CellsRoundAsTheNumberPatternsAndRowsJoinInOrder)
{
    // Enough rows that a table put together in the wrong order would be noticed; the rectangle
    // below leaves out a border on each side, so an offset error shows as well.
    ImageObject o = randomObject(37, 29, 4, 5);
    ValueTableOptions opt;
    // The separator is left at its default, and the comma in the expected text shows what that
    // default is.
    const std::string t = *valueTable(o, 11, {2, 3, 36, 28}, opt);
    std::string expected;
    for (int y = 3; y <= 28; ++y) {
        for (int x = 2; x <= 36; ++x) {
            // The expected text comes from the shared formatter, so this test fixes the layout and
            // the agreement with formatFixedPattern, not the digits themselves.
            expected += formatFixedPattern(o.table.at(x, y, PlaneDolp), 3, ',');
            expected += x < 36 ? ";" : "\r\n";
        }
    }
    EXPECT_EQ(t, expected);
    // Near-halves go the way the exact value says.
    ImageObject h = objectOf(2, 1, 4);
    h.table.at(1, 1, PlaneDolp) = 0.0005f;  // slightly above 0.0005
    h.table.at(2, 1, PlaneDolp) = 0.0015f;  // slightly below 0.0015
    // A value near a half must not be rounded beforehand on its way into the table; the cell has
    // to match what the formatter makes of the stored float.
    EXPECT_EQ(*valueTable(h, 11, {1, 1, 2, 1}, opt),
              formatFixedPattern(0.0005f, 3, ',') + ";" + formatFixedPattern(0.0015f, 3, ',') + "\r\n");
}

TEST(ValueTable, SelectionIsClampedAndOrdered)
{
    // The point lies right of the image and below the corner, and the corner lies left of the
    // image, so clamping and ordering are both needed: x 12 and -3 become 10 and 1, then 1..10.
    ImageObject o = objectOf(10, 8, 4);
    o.ObjectPointX = 12;
    o.ObjectPointY = 7;
    o.ObjectCornerX = -3;
    o.ObjectCornerY = 2;
    const TableRect r = clampSelection(o);
    EXPECT_EQ(r.x1, 1);
    EXPECT_EQ(r.x2, 10);
    EXPECT_EQ(r.y1, 2);
    EXPECT_EQ(r.y2, 7);
    // The object itself is changed along with the returned rectangle: its point becomes the top
    // left end and its corner the bottom right one.
    EXPECT_EQ(o.ObjectPointX, 1);
    EXPECT_EQ(o.ObjectCornerX, 10);
    EXPECT_EQ(o.ObjectPointY, 2);
    EXPECT_EQ(o.ObjectCornerY, 7);
}

// The table of a fitted ellipse spans every pixel inside it, clipped to the image; other kinds and
// an ellipse not fitted yet keep the corners.
TEST(ValueTable, RectangleOfAFittedEllipseHoldsItsInside)
{
    struct Case {
        const char* what;
        // Four points on the boundary as x, y pairs. In the first case they are the ends of the
        // axes, around the centre (15, 13) with half axes 10 and 8.
        RimPoints rim;
        // The box before the code's own half-pixel allowance would be 5..25 by 5..21 in the first
        // case; the left and top sides come out one lower, at 4.
        TableRect expected;
    } cases[] = {
        {"inside the image", {{{15, 5}, {25, 13}, {15, 21}, {5, 13}}}, {4, 4, 25, 21}},
        {"past the left edge", {{{21, 13}, {11, 3}, {11, 23}, {3, 7}}}, {1, 2, 21, 23}},
        {"past the right and bottom edges", {{{11, 16}, {21, 6}, {29, 22}, {27, 24}}}, {10, 5, 30, 25}},
    };
    for (const Case& c : cases) {
        ImageObject o = objectOf(30, 25, 4);
        const Result<EllipseFit> fit = fitSphereBoundary(c.rim, 30, 25);
        ASSERT_TRUE(fit) << c.what;
        // The fit alone does not touch the object; its result has to be stored there before
        // insideFittedEllipse and valueTableRect can use it.
        applyEllipseFit(o, *fit);
        o.ObjectSelectionKind = SelectionEllipse;
        // Point and corner are put on the same click, so the rectangle of the corners is one pixel
        // and cannot be mistaken for that of the ellipse.
        o.ObjectPointX = o.ObjectCornerX = c.rim[3][0];
        o.ObjectPointY = o.ObjectCornerY = c.rim[3][1];
        const TableRect r = valueTableRect(o);
        EXPECT_EQ(r.x1, c.expected.x1) << c.what;
        EXPECT_EQ(r.y1, c.expected.y1) << c.what;
        EXPECT_EQ(r.x2, c.expected.x2) << c.what;
        EXPECT_EQ(r.y2, c.expected.y2) << c.what;
        // Every pixel inside the ellipse is in the table; its right and bottom sides touch the
        // ellipse, its left and top sides lie at most a pixel further out (the box's half pixel).
        int minX = 31, maxX = 0, minY = 26, maxY = 0;
        for (int y = 1; y <= 25; ++y)
            for (int x = 1; x <= 30; ++x)
                if (insideFittedEllipse(o, x, y)) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        EXPECT_LE(r.x1, minX) << c.what;
        EXPECT_GE(r.x1, minX - 1) << c.what;
        EXPECT_EQ(r.x2, maxX) << c.what;
        EXPECT_LE(r.y1, minY) << c.what;
        EXPECT_GE(r.y1, minY - 1) << c.what;
        EXPECT_EQ(r.y2, maxY) << c.what;
        // The chosen point is left where the clicks put it.
        EXPECT_EQ(o.ObjectPointX, c.rim[3][0]) << c.what;
        EXPECT_EQ(o.ObjectCornerY, c.rim[3][1]) << c.what;
        // Not fitted, or another kind: the corners.
        o.ObjectSphereFitted = false;
        const TableRect corners = valueTableRect(o);
        EXPECT_EQ(corners.x1, c.rim[3][0]) << c.what;
        EXPECT_EQ(corners.x2, c.rim[3][0]) << c.what;
        o.ObjectSphereFitted = true;
        // The fitted boundary stays the sphere tool's selection (the one the charts walk and the
        // project keeps) when its outline was put away by another tool and the sphere tool chosen
        // again.
        o.EllipseOutlineShown = false;
        EXPECT_EQ(valueTableRect(o).x2, c.expected.x2) << c.what << ", outline put away";
        o.EllipseOutlineShown = true;
        // The fit is still stored and marked as valid here, so the kind of the selection alone
        // must be enough to go back to the corners.
        o.ObjectSelectionKind = SelectionRectangle;
        EXPECT_EQ(valueTableRect(o).y2, c.rim[3][1]) << c.what;
    }
}

TEST(ValueTable, DialogTexts)
{
    // The mode chooses the wording, and the result is optional: a mode without a table, such as 7
    // below, has no texts at all.
    EXPECT_EQ(valueTableTexts(2, 6, SelectionPoint)->fileName, "Эллиптичности эллипсов поляризации");
    EXPECT_EQ(valueTableTexts(1, 4, SelectionEllipse)->title, "Сохранить таблицу значений интенсивности");
    EXPECT_EQ(valueTableTexts(1, 4, SelectionWholeImage)->title,
              "Сохранить таблицу значений интенсивности из выделения");
    EXPECT_EQ(valueTableTexts(5, 4, SelectionRectangle)->fileName,
              "Возможные недостатки яркости в местах ошибок степени лин-й поляризации");
    EXPECT_EQ(valueTableTexts(63, 6, SelectionPoint)->fileName, "Интенсивности полностью поляризованного излучения");
    EXPECT_FALSE(valueTableTexts(7, 4, SelectionPoint));
    ImageObject o = objectOf(1, 1, 4);
    // The separator is passed in because the question quotes the range of raw values, here -127,5
    // to 127,5, in the same decimal form as the table.
    const Question q8 = normalisationQuestion(20, o, ',');
    EXPECT_EQ(q8.title, "Нормировать S2 к 1 ?");
    // Asked about one object of several, the title names it after its parameter.
    EXPECT_EQ(normalisationQuestion(19, o, ',', 3).title, "Нормировать S1 объекта № 3 к 1 ?");
    EXPECT_EQ(q8.text,
              "Нормировать параметр Стокса S2 к 1 (S2/S0 в диапазоне от -1 до 1)?\r\nПри отказе сохранится "
              "исходный S2 (в диапазоне от -127,5 до 127,5)");
    // The quoted limit is half the brightness range: (4101 - 100) / 2 = 2000,5. The odd difference
    // makes sure that the half is printed and not cut off.
    o.ObjectMinBrightness = 100;
    o.ObjectMaxBrightness = 4101;
    EXPECT_NE(normalisationQuestion(22, o, ',').text.find("от -2000,5 до 2000,5)"), std::string::npos);
}

}  // namespace
