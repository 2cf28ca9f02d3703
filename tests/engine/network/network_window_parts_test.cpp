/*
 * Pins the numbers and colours behind the network window's controls, so that a change in rounding,
 * scale or text parsing shows up as a named case. An activation chosen from an option and a result
 * type is fed straight into the plot builder, whose levels, curve points and label states are
 * compared with hand-worked rows. The output scale, the typed step fields and the small example
 * pictures are checked on their own. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/network/activation_plot.h"
#include "engine/network/example_pictures.h"
#include "engine/network/output_scale.h"
#include "engine/network/step_fields.h"

namespace sv {
namespace {

// Gives the row of the first curve point in column x. The fallback -9999 equals none of the rows
// asked for here, so a missing point fails the comparison instead of passing by chance.
int pointAt(const ActivationPlot& p, int x)
{
    for (const PlotPoint& q : p.curve)
        if (q.x == x) return q.y;
    return -9999;
}

TEST(ActivationPlot, ChoiceByResultType)
{
    // k and offset come back in the plots below: at height 96 a curve is centred on row 48 +
    // offset and its unit level lies k rows away. A code of -1 goes with axis false and leads to
    // an empty plot.
    struct Case {
        int option, type;
        bool nonNegative;
        int code, k, offset;
        bool axis;
    } cases[] = {
        {12, 1, true, 0, 18, 0, true},  {12, 3, true, 3, 18, 0, true},  {13, 2, true, 1, 18, 0, true},
        {13, 3, true, 4, 18, 0, true},  {14, 1, true, 2, 35, 17, true}, {14, 4, true, 2, 35, 17, true},
        {14, 5, false, 8, 31, 9, true}, {14, 10, true, 8, 31, 9, true}, {14, 3, true, 5, 18, 0, true},
        {14, 7, true, -1, 18, 0, false}, {14, 12, true, -1, 18, 0, false}, {16, 2, true, 9, 18, 0, true},
        {16, 9, true, 7, 18, 0, true},  {16, 4, true, 6, 18, 0, true},  {16, 8, true, 6, 18, 0, true},
    };
    for (const Case& c : cases) {
        const ActivationChoice a = chooseActivation(c.option, c.type, c.nonNegative);
        EXPECT_EQ(a.code, c.code) << c.option << " type " << c.type;
        EXPECT_EQ(a.k, c.k) << c.option << " type " << c.type;
        EXPECT_EQ(a.y0Offset, c.offset) << c.option << " type " << c.type;
        EXPECT_EQ(a.axis, c.axis) << c.option << " type " << c.type;
    }
}

TEST(ActivationPlot, PointsAndLevelsAtTheWorkedValues)
{
    const ActivationPlot sine = activationPlot(chooseActivation(12, 1, true), 1, 425, 96);
    EXPECT_EQ(sine.y0, 48);
    EXPECT_EQ(pointAt(sine, 212), 48);  // x = 213: d = 0.5 rounds to 0
    ASSERT_EQ(sine.curve.size(), 425u);
    // The unit level lies k = 18 rows above the middle: 48 - 18 = 30.
    EXPECT_EQ(sine.levels.front().y, 30);
    // Halves round to even around the centre 212.5: 2 - 212.5 = -210.5 and 3 - 212.5 = -209.5 both
    // become -210. Index i of the curve stands for x = i + 1.
    EXPECT_EQ(sine.curve[1].y, sine.curve[2].y);  // x = 2 and 3 share r = -210

    const ActivationPlot sigmoid = activationPlot(chooseActivation(14, 1, true), 1, 425, 96);
    EXPECT_EQ(pointAt(sigmoid, 213), 47);
    EXPECT_EQ(sigmoid.label15Top, 67);

    const ActivationPlot wide = activationPlot(chooseActivation(13, 1, true), 1, 425, 96);
    ASSERT_EQ(wide.levels.size(), 2u);
    EXPECT_EQ(wide.levels[1].y, 12);
    EXPECT_FALSE(wide.levels[1].grey);

    const ActivationPlot signedSigmoid = activationPlot(chooseActivation(14, 6, true), 1, 425, 96);
    ASSERT_EQ(signedSigmoid.levels.size(), 2u);
    // Offset 9 puts the centre on row 48 + 9 = 57, and k = 31 puts the levels at 57 - 31 = 26 and
    // 57 + 31 = 88.
    EXPECT_EQ(signedSigmoid.levels[0].y, 26);
    EXPECT_EQ(signedSigmoid.levels[1].y, 88);
    EXPECT_EQ(signedSigmoid.label24, LabelState::Shown);

    const ActivationPlot halfPi = activationPlot(chooseActivation(13, 3, true), 1, 425, 96);
    EXPECT_TRUE(std::any_of(halfPi.levels.begin(), halfPi.levels.end(), [](LevelLine l) { return l.y == 19 && l.grey; }));
    EXPECT_EQ(halfPi.label16Top, 21);
    EXPECT_EQ(halfPi.label21, LabelState::Shown);
    const ActivationPlot saw = activationPlot(chooseActivation(14, 3, true), 1, 425, 96);
    EXPECT_EQ(saw.label16Top, -1);  // the sawtooth leaves the "1" where it was
    EXPECT_EQ(saw.label21, LabelState::Shown);
    const ActivationPlot pi = activationPlot(chooseActivation(13, 3, true), 0, 425, 96);
    // 18 · π is about 56.5 rows, more than the 48 above the middle, so the level gets a negative
    // row and is kept, not clipped.
    EXPECT_TRUE(std::any_of(pi.levels.begin(), pi.levels.end(), [](LevelLine l) { return l.y == -9; }));
    EXPECT_EQ(pi.curve[1].x, 0);  // this member draws to x − 2

    const ActivationPlot none = activationPlot(chooseActivation(14, 7, true), 1, 425, 96);
    EXPECT_TRUE(none.levels.empty());
    EXPECT_TRUE(none.curve.empty());
    // This pair differs from the one before: it has a code (6) and an axis, yet it yields neither
    // levels nor a curve.
    const ActivationPlot empty = activationPlot(chooseActivation(16, 4, true), 1, 425, 96);
    EXPECT_TRUE(empty.levels.empty());
    EXPECT_TRUE(empty.curve.empty());
    EXPECT_EQ(activationPlot(chooseActivation(12, 3, true), 1, 425, 96).label24, LabelState::Unchanged);
    EXPECT_TRUE(activationPlot(chooseActivation(12, 3, true), 5, 425, 96).curve.empty());
}

TEST(OutputScale, RowsAndLabelling)
{
    EXPECT_TRUE(outputScaleFromZero(3, 0));
    EXPECT_FALSE(outputScaleFromZero(3, 1));
    EXPECT_FALSE(outputScaleFromZero(1, 0));
    const auto rowAt = [](const std::vector<ScaleRow>& rows, int y) {
        return *std::find_if(rows.begin(), rows.end(), [y](const ScaleRow& r) { return r.y == y; });
    };
    const auto zero = outputScaleRows(33, true);
    ASSERT_EQ(zero.size(), 34u);
    const ScaleRow bottom = rowAt(zero, 32);
    EXPECT_NEAR(bottom.value, 1.048f, 1e-3);
    EXPECT_EQ(bottom.colour, 0xff01012eu);  // (1, 1, 46)
    EXPECT_NEAR(rowAt(zero, 1).value, -1.018f, 1e-3);
    EXPECT_EQ(rowAt(zero, 1).colour, 0xffff1923u);  // (255, 25, 35)
    const auto one = outputScaleRows(33, false);
    EXPECT_EQ(rowAt(one, 1).colour, 0xfffffb32u);   // (255, 251, 50)
    EXPECT_EQ(rowAt(one, 32).colour, 0xff46f0ffu);  // (70, 240, 255)
    // On the scale from zero this value stands in row 32, so the two scales are shifted against
    // each other by 15 rows, about 1.0 in value.
    EXPECT_NEAR(rowAt(one, 17).value, 1.048f, 1e-3);
}

TEST(StepFields, ReadingRules)
{
    struct Degree {
        const char* text;
        bool ok;
        float value;
    } degrees[] = {
        {"0.002", true, 0.002f}, {"0,002", true, 0.002f}, {"-0.01", true, -0.01f}, {"0°30'", true, 0.5f},
        {"5.", true, 5.0f},      {" 3 ", true, 3.0f},     {"", false, 0},          {"-", false, 0},
        {".", false, 0},         {"abc", false, 0},
        // The parser's own reading of a minus sign after a digit: skipped.
        {"5-3", true, 53.0f},    {"5-", true, 5.0f},
        // Texts the parser would read as another number than they show: 1e-3 as 13, 3.5.1 and
        // 1,000.5 as 0, 1 000 as 1000, and a number that would read as 0.
        {"1e-3", false, 0},      {"3.5.1", false, 0},
        {"1,000.5", false, 0},   {"1.2.3", false, 0},     {"1 000", false, 0},
        {"0.00000000000000000000000000000000000000000000001", false, 0},
    };
    for (const Degree& d : degrees) {
        const auto v = readDegreeField(d.text, '.');
        EXPECT_EQ(v.has_value(), d.ok) << d.text;
        // The value is read only when it is present and expected; a wrong has_value is already
        // reported by the check above.
        if (v && d.ok) { EXPECT_FLOAT_EQ(*v, d.value) << d.text; }
    }
    double exact = 0.002;
    storeDegreeValue(exact, 0.002f);
    EXPECT_EQ(exact, 0.002);  // equal in single precision: untouched
    storeDegreeValue(exact, 0.003f);
    // The stored double is the widened single, which differs from the double 0.003, hence the cast
    // in the expectation.
    EXPECT_EQ(exact, static_cast<double>(0.003f));

    // The field starts at 0.7. An empty text is accepted and leaves that value, and a refused text
    // must leave it too. 1e39 and 1e-50 fit a double but not a single, and are refused.
    struct Own {
        const char* text;
        bool ok;
        double value;
    } own[] = {
        {"1e-3", true, 0.001}, {"0,005", true, 0.005}, {"1D-3", true, 0.001}, {"1,5e2", true, 150.0},
        {"", true, 0.7},       {"5.", true, 5.0},      {"-0.01", true, -0.01}, {" 2 ", true, 2.0},
        {"1e999", false, 0.7}, {"1e39", false, 0.7},
        // Refused rather than read as another number: letters alone (0), a second separator (the
        // last one decided), a blank inside the number (2 5 as 25), and one that would read as 0.
        {"abc", false, 0.7},   {"1,5,7", false, 0.7},  {"1.5,2", false, 0.7}, {"1,000.5", false, 0.7},
        {"2 5", false, 0.7},   {"12abc", false, 0.7},  {"1e-400", false, 0.7}, {"1e-50", false, 0.7},
    };
    for (const Own& o : own) {
        const OwnScanResult r = readOwnScanField(o.text, 0.7);
        EXPECT_EQ(r.ok, o.ok) << o.text;
        EXPECT_DOUBLE_EQ(r.changed ? r.value : 0.7, o.value) << o.text;
    }
}

TEST(ExamplePictures, DiscsFollowTheScales)
{
    const Raster depth = exampleSpherePicture(13);
    ASSERT_EQ(depth.width, 33);
    ASSERT_EQ(depth.height, 29);
    EXPECT_EQ(depth.at(17, 15), rgb(255, 255, 255));  // flat centre: depth 0 is white
    EXPECT_EQ(depth.at(1, 1) >> 24, 0u);               // transparent corner
    const Raster signX = exampleSpherePicture(17);
    // Column 8 is nine pixels left of the centre column 17 and column 26 nine pixels right of it,
    // so the two checks see opposite signs.
    EXPECT_EQ(signX.at(8, 15), rgb(0, 100, 255));
    EXPECT_EQ(signX.at(26, 15), rgb(255, 255, 255));
    EXPECT_TRUE(exampleSpherePicture(1).empty());
}

}  // namespace
}  // namespace sv
