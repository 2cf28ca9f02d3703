/*
 * Checks the Poincaré section chart, the mean compensator transmission and the states mask on
 * small tables filled by hand. The first tests call the per-value functions alone: a pixel or a
 * profile sample gives a cell, a count gives a colour or a word. The later ones fill an
 * ImageObject, set its selection and pass it whole, or pass its table with the selection taken by
 * walkedSelectionOf and, for cancelling, a Progress. That selection has to be taken after the
 * object's selection fields are set. Pixels are counted from 1, so column x takes element x − 1 of
 * a test's array.
 */
#include "engine/analysis/poincare_section.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <functional>

#include "engine/analysis/selection_walk.h"
#include "engine/core/progress.h"

namespace sv {
namespace {

TEST(SectionCell, SelectionPixelsFallIntoTheirCells)
{
    // The rows fit X = 66 + 128·a2 / (i0 + i90) and Y = 72 − 128·b2 / (i45 + i135), rounded to
    // whole cells. For {50, 0, 150, 0, 50, 0, 50} the second sum is 200, so Y = 72 − 32 = 40,
    // while the first sum is zero and leaves X at the centre. With a2 = 97 over a sum of 128, X
    // would be 66 + 97 = 163, and the pixel gets no cell.
    struct Case {
        float a0, i0, i45, i90, i135, a2, b2;
        std::optional<Cell> cell;
    } cases[] = {
        {100, 100, 100, 100, 100, 0, 0, Cell{66, 72}},       // unpolarized
        {0, 200, 100, 0, 100, 100, 0, Cell{66, 72}},         // no mean intensity: centre, whatever else
        {-1, 10, 0, 0, 0, 5, 0, Cell{66, 72}},
        {100, 200, 100, 0, 100, 100, 0, Cell{130, 72}},      // s1 = 1
        {100, 100, 200, 100, 0, 0, 100, Cell{66, 8}},        // s2 = 1, upward
        {50, 0, 150, 0, 50, 0, 50, Cell{66, 40}},            // no s1 sum: K stays 66
        {64, 64, 0, 64, 0, 0.5f, 0, Cell{67, 72}},           // X = 66.5 rounds up
        {64, 64, 0, 64, 0, 0.49f, 0, Cell{66, 72}},          // X = 66.49
        {100, 100, 0, 28, 0, 97, 0, std::nullopt},           // s1 beyond the grid
        // Negative weights: a pair sum all but cancelled puts the position past every whole number
        // of type int (X = 2^31 + 66 and Y = 72 + 2^31 as singles, then much further); such a pixel
        // lies outside the grid and is not counted.
        {1, 16777216, 0, -16777215, 0, 16777216, 0, std::nullopt},
        {1, 0, -16777215, 0, 16777216, 0, -16777216, std::nullopt},
        {1, 0x1p-40f, 0, 0x1p-40f, 0, 4.59e8f, 0, std::nullopt},
        {1, 0, 0x1p-40f, 0, 0x1p-40f, 0, -4.59e8f, std::nullopt},
    };
    // The result is an optional, so a pixel that should be dropped but gets a cell fails here too.
    for (const auto& c : cases) EXPECT_EQ(selectionSectionCell(c.a0, c.i0, c.i45, c.i90, c.i135, c.a2, c.b2), c.cell) << c.a0 << " " << c.a2;
}

TEST(SectionCell, ProfileSamplesFollowEllipticityAndAzimuth)
{
    // q is a quarter of π. The rows fit X = 66 + 64·cos(2·chi)·cos(2·psi) and Y = 72 −
    // 64·cos(2·chi)·sin(2·psi): at chi = ±q the first factor is all but zero and the azimuth no
    // longer matters, while chi = 0 with psi = 2·q turns the doubled angle to 180° and gives X =
    // 66 − 64 = 2.
    const double q = 3.14159265 / 4.0;
    struct Case {
        double chi, psi;
        Cell cell;
    } cases[] = {
        {q, 0.3, {66, 72}}, {-q, -1.0, {66, 72}},  // circular: centre
        {0, 0, {130, 72}},  {0, q, {66, 8}},  {0, -q, {66, 136}}, {0, 2 * q, {2, 72}},
    };
    for (const auto& c : cases) EXPECT_EQ(profileSectionCell(c.chi, c.psi), c.cell) << c.chi << " " << c.psi;
}

TEST(SectionChart, ColoursAndWords)
{
    // The colour darkens as n nears the maximum m. The rows fit 140·(1 − n/m) for red and blue and
    // 236·(1 − n/m) for green: 1 of 10 gives 126 and 212.4, stored as 212, and n = m gives black,
    // also when the maximum is 1.
    struct Colour {
        double n, m;
        Rgb rgb;
    } colours[] = {
        {1, 10, {126, 212, 126}}, {5, 10, {70, 118, 70}}, {10, 10, {0, 0, 0}},
        {1, 4, {105, 177, 105}},  {4, 4, {0, 0, 0}},      {1, 1, {0, 0, 0}},
    };
    for (const auto& c : colours) EXPECT_EQ(densityColour(c.n, c.m), c.rgb) << c.n << "/" << c.m;
    // The Russian word follows the last digit (1, then 2 to 4, then the rest), except that 11 to
    // 14 take the form of the rest. The exception goes by the last two digits, so 111 and 114
    // follow it while 101 and 121 do not.
    struct Word {
        double n;
        const char* word;
    } words[] = {
        {0, "точек"},   {1, "точка"},   {2, "точки"},   {4, "точки"},   {5, "точек"},   {11, "точек"},
        {12, "точек"},  {13, "точек"},  {14, "точек"},  {20, "точек"},  {21, "точка"},  {22, "точки"},
        {101, "точка"}, {111, "точек"}, {114, "точек"}, {121, "точка"}, {1004, "точки"},
    };
    for (const auto& w : words) EXPECT_EQ(pointsWord(w.n), w.word) << w.n;
}

// A 6 × 4 object whose pixels carry a2, b2 and the transmission K given per column.
ImageObject transmissionObject(const float* a2, const float* b2, const float* k)
{
    ImageObject o;
    o.ObjectWidth = 6;
    o.ObjectHeight = 4;
    o.table.reset(6, 4);
    // A column holds the same values in all its rows, so a mean over a rectangle is the mean of k
    // over the columns taken, however many rows it spans.
    for (int x = 1; x <= 6; ++x)
        for (int y = 1; y <= 4; ++y) {
            o.table.at(x, y, PlaneA2) = a2[x - 1];
            o.table.at(x, y, PlaneB2) = b2[x - 1];
            o.table.at(x, y, PlaneCompensatorTransmission) = k[x - 1];
        }
    return o;
}

TEST(Transmission, MeansOverModulatedPixels)
{
    const float one[6] = {1, 1, 1, 1, 1, 1}, zero[6] = {}, half[6] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    const float mixedA[6] = {0, 0, 0, 2, 2, 2}, mixedK[6] = {0, 0, 0, 0.8f, 0.8f, 0.8f};
    const float ramp[6] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};

    ImageObject o = transmissionObject(one, zero, half);
    EXPECT_EQ(compensatorTransmission(o, ',').text, "Средний коэффициент пропускания 0,5000");  // point: whole image

    o = transmissionObject(mixedA, zero, mixedK);
    o.ObjectSelectionKind = SelectionRectangle;
    // Rows 2 and 3 of all six columns. Only columns 4 to 6 have a non-zero a2, and their mean is
    // 0.8; averaging the zero half as well would give 0.4.
    o.ObjectPointX = 1, o.ObjectCornerX = 6, o.ObjectPointY = 2, o.ObjectCornerY = 3;
    EXPECT_EQ(compensatorTransmission(o, '.').text, "Средний коэффициент пропускания 0.8000");

    o = transmissionObject(zero, zero, ramp);  // nothing modulated: the plain mean
    o.ObjectSelectionKind = SelectionRectangle;
    // Columns 1 to 4 in every row: (0.1 + 0.2 + 0.3 + 0.4) / 4 = 0.25.
    o.ObjectPointX = 1, o.ObjectCornerX = 4, o.ObjectPointY = 1, o.ObjectCornerY = 4;
    EXPECT_EQ(compensatorTransmission(o, '.').text, "Средний коэффициент пропускания 0.2500");
    // The whole image is averaged whole, whatever rectangle its point and corner keep.
    o.ObjectSelectionKind = SelectionWholeImage;
    // All six columns give 2.1 / 6 = 0.35, although the corner still stands at column 4 from the
    // rectangle above.
    EXPECT_EQ(compensatorTransmission(o, '.').text, "Средний коэффициент пропускания 0.3500");

    // An ellipse uses only pixels with both harmonics; with none it says so.
    auto ellipse = [](ImageObject obj) {
        obj.ObjectSelectionKind = SelectionEllipse;
        obj.ObjectSphereFitted = true;
        // Equal foci make a circle around (3.5, 2.5). The corner pixels are farthest from it,
        // √(2.5² + 1.5²) ≈ 2.9 away, so a radius of 10 takes in the whole image and the harmonics
        // alone decide which pixels count.
        obj.ObjectEllipseFocusX = obj.ObjectEllipseRightFocusX = 3.5f;
        obj.ObjectEllipseFocusY = 2.5f;
        obj.ObjectEllipseRadius = 10.0f;
        obj.EllipseBoxLeft = 0.0f, obj.EllipseBoxTop = 0.0f, obj.EllipseBoxWidth = 8.0f, obj.EllipseBoxHeight = 6.0f;
        // The object came in by value, so o keeps its own selection.
        return obj;
    };
    EXPECT_EQ(compensatorTransmission(ellipse(transmissionObject(one, one, ramp)), '.').text,
              "Средний коэффициент пропускания 0.3500");
    // b2 is non-zero everywhere and a2 nowhere. A rectangle would average these pixels; the
    // ellipse takes none of them and does not fall back to the plain mean either.
    EXPECT_EQ(compensatorTransmission(ellipse(transmissionObject(zero, one, ramp)), '.').text,
              "Не найдены точки с ненулевой яркостью без компенсатора.");
    EXPECT_EQ(compensatorTransmission(ellipse(transmissionObject(zero, zero, ramp)), '.').text,
              "Не найдены точки с ненулевой яркостью без компенсатора.");

    o.ObjectSelectionKind = SelectionVerticalCylinder;
    // A cylinder gives no report at all, unlike an ellipse without usable pixels, which still
    // shows a message.
    EXPECT_FALSE(compensatorTransmission(o, '.').shown);
}

// Which pixels each selection averages. The rectangle and the image take a pixel modulated in
// either harmonic and fall back to the plain mean; the ellipse takes only pixels with both
// harmonics and otherwise has nothing to report.
TEST(Transmission, EachSelectionKindTakesItsOwnPixels)
{
    using Column = std::array<float, 6>;
    // Being std::array values, these can be named in the rows below; a built-in array member
    // cannot be initialized from another array.
    const Column one{1, 1, 1, 1, 1, 1}, zero{}, ramp{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    const Column half{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    const Column rightHalf{0, 0, 0, 2, 2, 2}, rightK{0, 0, 0, 0.8f, 0.8f, 0.8f};
    // These two share no non-zero column, so as a2 and b2 they leave no pixel with both harmonics.
    // The −1 makes sure that a harmonic is tested for being non-zero, not for being positive.
    const Column leftHalf{3, 3, 3, 0, 0, 0}, rightOnly{0, 0, 0, -1, -1, -1};
    const std::string mean = "Средний коэффициент пропускания ";
    const std::string none = "Не найдены точки с ненулевой яркостью без компенсатора.";
    struct Case {
        const char* what;
        int kind;
        // Over ramp the result tells which pixels were taken: 0.3500 is all six columns (2.1 / 6),
        // 0.5000 is columns 4 to 6 alone (1.5 / 3).
        Column a2, b2, k;
        char sep;
        std::optional<std::string> text;  // nothing: no message at all
    } cases[] = {
        {"point: the whole image", SelectionPoint, one, zero, half, ',', mean + "0,5000"},
        {"rectangle: unmodulated half left out", SelectionRectangle, rightHalf, zero, rightK, '.', mean + "0.8000"},
        {"rectangle: nothing modulated, the plain mean", SelectionRectangle, zero, zero, ramp, '.', mean + "0.3500"},
        {"rectangle: one harmonic is enough", SelectionRectangle, rightHalf, one, ramp, '.', mean + "0.3500"},
        {"ellipse: one harmonic is not enough", SelectionEllipse, rightHalf, one, ramp, '.', mean + "0.5000"},
        {"ellipse: both harmonics, negative too", SelectionEllipse, one, rightOnly, ramp, '.', mean + "0.5000"},
        {"ellipse: a2 or b2 zero in every pixel", SelectionEllipse, leftHalf, rightOnly, ramp, '.', none},
        {"ellipse: nothing modulated", SelectionEllipse, zero, zero, ramp, '.', none},
        {"vertical cylinder", SelectionVerticalCylinder, one, one, ramp, '.', std::nullopt},
        {"horizontal cylinder", SelectionHorizontalCylinder, one, one, ramp, '.', std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageObject o = transmissionObject(c.a2.data(), c.b2.data(), c.k.data());
        o.ObjectSelectionKind = static_cast<std::int16_t>(c.kind);
        // The rectangle spans the whole image, so in its rows only the harmonics can leave a pixel
        // out.
        o.ObjectPointX = 1, o.ObjectCornerX = 6, o.ObjectPointY = 1, o.ObjectCornerY = 4;
        if (c.kind == SelectionEllipse) {  // every pixel of the image lies inside
            o.ObjectSphereFitted = true;
            o.ObjectEllipseFocusX = o.ObjectEllipseRightFocusX = 3.5f;
            o.ObjectEllipseFocusY = 2.5f;
            o.ObjectEllipseRadius = 10.0f;
            o.EllipseBoxLeft = 0.0f, o.EllipseBoxTop = 0.0f, o.EllipseBoxWidth = 8.0f, o.EllipseBoxHeight = 6.0f;
        }
        const TransmissionReport r = compensatorTransmission(o, c.sep);
        EXPECT_EQ(r.shown, c.text.has_value());
        // An empty optional must not be dereferenced, so the text is compared only where one is
        // expected.
        if (c.text) { EXPECT_EQ(r.text, *c.text); }
    }
}

TEST(SectionChart, CountsOnlyTheEllipseInsideTheImage)
{
    const float one[6] = {1, 1, 1, 1, 1, 1}, zero[6] = {};
    ImageObject o = transmissionObject(one, zero, one);
    for (int x = 1; x <= 6; ++x)
        for (int y = 1; y <= 4; ++y) o.table.at(x, y, PlaneMeanIntensity) = 10.0f;
    o.ObjectSelectionKind = SelectionEllipse;
    o.ObjectSphereFitted = true;
    o.ObjectEllipseFocusX = o.ObjectEllipseRightFocusX = 1.0f;  // a circle of radius 1.5 around (1, 1)
    o.ObjectEllipseFocusY = 1.0f;
    o.ObjectEllipseRadius = 1.5f;
    // The box reaches from −1 to 3 and so beyond the image. Nine whole positions lie within 1.5 of
    // (1, 1), the diagonal ones at 1.41, but five of them have a coordinate of 0 and no pixel in
    // the table.
    o.EllipseBoxLeft = -1.0f, o.EllipseBoxTop = -1.0f, o.EllipseBoxWidth = 4.0f, o.EllipseBoxHeight = 4.0f;
    // Inside the image and the circle: (1,1), (1,2), (2,1), (2,2).
    const SectionGrid g = selectionSectionChart(o);
    // No frame intensities are set here, and pair sums of zero leave a pixel at the centre, so the
    // four pixels share one cell and the maximum equals their number.
    EXPECT_EQ(g.at(66, 72), 4);
    EXPECT_EQ(g.maximum(), 4.0);
    o.ObjectSelectionKind = SelectionHorizontalCylinder;
    EXPECT_EQ(selectionSectionChart(o).maximum(), 0.0);
}

// A selection set on an object, named for the trace.
struct Selection {
    const char* what;
    // Changes the object in place. The loops below apply the entries in turn to one object, so
    // fields an entry does not set keep the values of the entry before.
    std::function<void(ImageObject&)> set;
};

// The walks look at their cancel before every column: raised, the chart is empty and the
// transmission says nothing; not raised, both are what they are without a sink.
TEST(SectionChart, ACancelledWalkEndsAndAnUnraisedOneChangesNothing)
{
    // Neither array holds a zero, so as a2 and b2 they give the ellipse pixels with both harmonics
    // and its report is shown.
    const float one[6] = {1, 1, 1, 1, 1, 1}, ramp[6] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    ImageObject o = transmissionObject(one, ramp, ramp);
    for (int x = 1; x <= 6; ++x)
        for (int y = 1; y <= 4; ++y) o.table.at(x, y, PlaneMeanIntensity) = 10.0f;
    const Selection selections[] = {
        {"rectangle", [](ImageObject& s) {
             s.ObjectSelectionKind = SelectionRectangle;
             s.ObjectPointX = 2, s.ObjectCornerX = 5, s.ObjectPointY = 1, s.ObjectCornerY = 3;
         }},
        {"ellipse", [](ImageObject& s) {
             s.ObjectSelectionKind = SelectionEllipse;
             s.ObjectSphereFitted = true;
             s.ObjectEllipseFocusX = s.ObjectEllipseRightFocusX = 3.5f;
             s.ObjectEllipseFocusY = 2.5f;
             s.ObjectEllipseRadius = 10.0f;
             s.EllipseBoxLeft = 0.0f, s.EllipseBoxTop = 0.0f, s.EllipseBoxWidth = 8.0f, s.EllipseBoxHeight = 6.0f;
         }},
        {"point: the whole image", [](ImageObject& s) { s.ObjectSelectionKind = SelectionPoint; }},
    };
    for (const Selection& sel : selections) {
        SCOPED_TRACE(sel.what);
        sel.set(o);
        // Taken anew for each entry, after set has changed the object.
        const WalkedSelection walked = walkedSelectionOf(o);
        Progress idle, stop;
        stop.cancel();
        const SectionGrid chart = selectionSectionChart(o);
        const TransmissionReport report = compensatorTransmission(o, '.');
        // An empty chart is what the cancelled walk must give, so the uncancelled one has to hold
        // something first, or the check below would pass without any cancelling. The point
        // selection is exempt from this.
        if (o.ObjectSelectionKind != SelectionPoint) { ASSERT_GT(chart.maximum(), 0.0); }
        ASSERT_TRUE(report.shown);
        // The sink is passed but never raised: the results must equal those of the calls without
        // one.
        EXPECT_EQ(selectionSectionChart(o.table, walked, &idle).hits, chart.hits);
        EXPECT_EQ(compensatorTransmission(o.table, walked, '.', &idle).text, report.text);
        EXPECT_EQ(selectionSectionChart(o.table, walked, &stop).maximum(), 0.0);
        EXPECT_FALSE(compensatorTransmission(o.table, walked, '.', &stop).shown);
    }
}

// The fitted selection's states in the azimuthal plane: the mask holds exactly the points of a
// plain loop over the selection, pixels of status 11 and over left out, points off the picture
// dropped; a raised cancel ends the walk before its first column.
TEST(StatesMask, HoldsThePointsOfEverySelectedPixelOfAGoodStatus)
{
    ImageObject o;
    o.ObjectWidth = 7, o.ObjectHeight = 5;
    o.table.reset(7, 5);
    // States spread over the plane, some of them off a small picture.
    for (int x = 1; x <= 7; ++x)
        for (int y = 1; y <= 5; ++y) {
            // The ellipticity angle runs from −0.27 to 0.27 across the columns. 5x + y differs for
            // every pixel, as y stays within 1 to 5, so no two pixels get the same azimuth value.
            o.table.at(x, y, PlaneEllipticityAngle) = 0.09f * static_cast<float>(x - 4);
            o.table.at(x, y, PlaneAzimuth) = 0.37f * static_cast<float>(x * 5 + y);
        }
    o.table.at(3, 3, PlaneStatus) = 11.0f;  // inside both selections: left out
    o.table.at(4, 2, PlaneStatus) = 10.0f;  // kept
    o.table.at(3, 3, PlaneAzimuth) = 0.0f;
    o.table.at(3, 3, PlaneEllipticityAngle) = 0.0f;  // alone at (281, 72)
    // Works out the expected mask without the walk under test. Only the ellipse's membership comes
    // from the engine, through insideFittedEllipse.
    const auto reference = [](const ImageObject& obj, int width, int height) {
        std::vector<std::uint8_t> hits(static_cast<std::size_t>(width) * height, 0);
        for (int x = 1; x <= obj.table.width; ++x)
            for (int y = 1; y <= obj.table.height; ++y) {
                const bool in = obj.ObjectSelectionKind == SelectionRectangle
                                    ? x >= obj.ObjectPointX && x <= obj.ObjectCornerX && y >= obj.ObjectPointY && y <= obj.ObjectCornerY
                                    : insideFittedEllipse(obj, x, y);
                if (!in || obj.table.at(x, y, PlaneStatus) >= 11.0f) continue;
                const double r = std::cos(2.0 * obj.table.at(x, y, PlaneEllipticityAngle));
                const double psi = obj.table.at(x, y, PlaneAzimuth);
                // A disc of radius 65 around (216, 72), with y growing downwards, hence the minus
                // in the next line. The state with both angles zero lands at 216 + 65 = 281, 72.
                const long px = std::lround(216 + 65 * r * std::cos(2 * psi));
                const long py = std::lround(72 - 65 * r * std::sin(2 * psi));
                // The mask is stored row by row and marks points without counting them: two pixels
                // on one point still leave 1.
                if (px >= 0 && py >= 0 && px < width && py < height) hits[static_cast<std::size_t>(py) * width + px] = 1;
            }
        return hits;
    };
    const Selection selections[] = {
        {"rectangle", [](ImageObject& s) {
             s.ObjectSelectionKind = SelectionRectangle;
             s.ObjectPointX = 2, s.ObjectCornerX = 6, s.ObjectPointY = 2, s.ObjectCornerY = 4;
         }},
        {"ellipse", [](ImageObject& s) {
             s.ObjectSelectionKind = SelectionEllipse;
             s.ObjectSphereFitted = true;
             s.ObjectEllipseFocusX = 3.0f, s.ObjectEllipseRightFocusX = 5.0f;
             s.ObjectEllipseFocusY = 3.0f;
             s.ObjectEllipseRadius = 4.0f;
             s.EllipseBoxLeft = 1.0f, s.EllipseBoxTop = 1.0f, s.EllipseBoxWidth = 6.0f, s.EllipseBoxHeight = 4.0f;
         }},
    };
    for (const Selection& sel : selections) {
        SCOPED_TRACE(sel.what);
        sel.set(o);
        const WalkedSelection walked = walkedSelectionOf(o);
        // The disc covers columns 151 to 281 and rows 7 to 137. It fits whole into 432 × 144,
        // while 250 × 100 cuts it on the right and below, which brings in the dropping of points.
        for (const auto& [width, height] : {std::pair{432, 144}, std::pair{250, 100}}) {
            SCOPED_TRACE(width);
            const StatesMask mask = selectionStatesMask(o.table, walked, width, height);
            ASSERT_EQ(mask.width, width);
            ASSERT_EQ(mask.height, height);
            const std::vector<std::uint8_t> expected = reference(o, width, height);
            // Keeps the comparison from passing on two empty or nearly empty masks.
            ASSERT_GT(std::count(expected.begin(), expected.end(), 1), 3);
            EXPECT_EQ(mask.hits, expected);
        }
        // The pixel of status 11 alone would land at (281, 72).
        EXPECT_FALSE(selectionStatesMask(o.table, walked, 432, 144).at(281, 72));
        // Status 10 is still good, so the same pixel now appears. The status must go back to 11
        // afterwards, because the next selection uses the same table.
        o.table.at(3, 3, PlaneStatus) = 10.0f;
        EXPECT_TRUE(selectionStatesMask(o.table, walked, 432, 144).at(281, 72));
        o.table.at(3, 3, PlaneStatus) = 11.0f;

        Progress stop;
        stop.cancel();
        const StatesMask stopped = selectionStatesMask(o.table, walked, 432, 144, &stop);
        EXPECT_EQ(std::count(stopped.hits.begin(), stopped.hits.end(), 1), 0);
    }
}

}  // namespace
}  // namespace sv
