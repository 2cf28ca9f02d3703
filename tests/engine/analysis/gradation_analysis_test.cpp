/*
 * Tests the gradation analysis on small made-up images. sessionOf lays a list of pixels out as a
 * one-row object with everything selected; the tests then run the analysis and compare its
 * histograms, samples, categories and label with counts worked out by hand. Some narrow or widen
 * the selection through ObjectCornerX between runs, to tell what a run returns from what it leaves
 * in the object. Others check thread counts, cancelling, running out of memory and the angle text
 * for a pointer position.
 */
#include "engine/analysis/gradation_analysis.h"

#include <gtest/gtest.h>

#include "engine/analysis/selection_walk.h"
#include "engine/app/session.h"
#include "engine/core/memory_need.h"
#include "engine/core/parallel.h"
#include "engine/core/progress.h"
#include "tests/allocation_limit.h"

namespace sv {
namespace {

// Pins the small lookup functions at their borders, where a change of rounding or of a comparison
// would show first.
TEST(GradationTables, CategoriesColumnsAndBins)
{
    struct Cat {
        int c, category;
    } cats[] = {{0, 1}, {11, 2}, {21, 2}, {10, 3}, {20, 3}, {1, 4}, {2, 4}};
    for (const auto& c : cats) EXPECT_EQ(gradationCategory(c.c), c.category) << c.c;
    // The halves fix the rounding to the even neighbour: 3.5 goes to 4 but 2.5 to 2. With a middle
    // of 44 the last column is 88, and values just outside 0 to 88 give -1.
    struct Col {
        float xg;
        int column;
    } cols[] = {{3.4f, 3}, {3.5f, 4}, {2.5f, 2}, {3.6f, 4}, {88.0f, 88}, {0.0f, 0}, {-0.01f, -1}, {88.01f, -1}};
    for (const auto& c : cols) EXPECT_EQ(gradationChartColumn(c.xg, 44), c.column) << c.xg;
    // As a float, π/2 comes out slightly above the true value and must still land in the last bin,
    // 150.
    EXPECT_EQ(azimuthBin(static_cast<float>(1.5707963267948966)), 150);
    EXPECT_EQ(azimuthBin(-1.5707f), -150);
    EXPECT_EQ(azimuthBin(0.0f), 0);
    // Bins are rounded down, not towards zero: -0.001 scales to about -0.1 and belongs to bin -1.
    EXPECT_EQ(azimuthBin(-0.001f), -1);
}

// The analysis is expected to pair 2·a0·D with 2·a0: a0 = 50 and D = 1.01 give (101, 100), a0 = 40
// and D = 0.5 give (40, 80). A D above 1 therefore makes the point imaginary.
struct Px {
    float a0, D;
    int clipping;
    float azimuth = 0.0f;
    float status = 0.0f;
};

// A one-row object of the given pixels, rectangle-selected in full.
Session sessionOf(const std::vector<Px>& px)
{
    Session s;
    ImageObject& o = s.current();
    o.ObjectWidth = static_cast<int>(px.size());
    o.ObjectHeight = 1;
    o.ObjectFrameCount = 4;
    o.table.reset(o.ObjectWidth, 1);
    for (int x = 1; x <= o.ObjectWidth; ++x) {
        const Px& p = px[static_cast<std::size_t>(x - 1)];
        o.table.at(x, 1, PlaneMeanIntensity) = p.a0;
        // The plane holds twice the difference, so a0 = 50 and D = 1 are stored as 98.
        o.table.at(x, 1, PlaneMeanDolpDifference) = 2.0f * (p.a0 - p.D);
        o.table.at(x, 1, PlaneClipping) = static_cast<float>(p.clipping);
        o.table.at(x, 1, PlaneAzimuth) = p.azimuth;
        o.table.at(x, 1, PlaneStatus) = p.status;
        // I0 grows with x so that a sample shows which pixel it came from: the second pixel has
        // 20.8.
        o.table.at(x, 1, PlaneI0) = 10.4f * x;
        o.table.at(x, 1, PlaneI45) = 10.5f;
        o.table.at(x, 1, PlaneI90) = 3.0f;
        o.table.at(x, 1, PlaneI135) = 0.0f;
    }
    o.ObjectSelectionKind = SelectionRectangle;
    // The corners are inclusive and span the whole row; tests that need a smaller selection move
    // ObjectCornerX afterwards.
    o.ObjectPointX = 1, o.ObjectCornerX = o.ObjectWidth, o.ObjectPointY = 1, o.ObjectCornerY = 1;
    return s;
}

// Mixes unclipped pixels with one or two of each clipped category, so that each table shows which
// pixels it takes in and which it leaves out.
TEST(GradationAnalysis, SortsCountsAndSamplesARectangle)
{
    Session s = sessionOf({
        {50, 1.0f, 0},               // u = v = 100: physical
        {50, 1.01f, 0, 0.5f},        // u = 101 > v: imaginary
        {50, 1.0f, 0, 0.2f, 9.0f},   // status 9: sampled, not in the azimuth histogram
        {40, 0.5f, 20}, {40, 0.5f, 10}, {40, 0.5f, 2}, {40, 0.5f, 1}, {40, 0.5f, 11},
    });
    const GradationAnalysis a = analyseGradations(s.current(), {});
    const ImageObject& o = s.current();
    EXPECT_EQ(o.GradationPixelCategory, (std::vector<std::int16_t>{1, 1, 1, 3, 3, 4, 4, 2}));
    // The first and third pixels: status 9 does not keep a pixel out of the pair table.
    EXPECT_EQ(a.pair(100, 100, 1), 2);
    EXPECT_EQ(a.pair(101, 100, 1), 1);
    EXPECT_EQ(a.pair(40, 80, 3), 1);  // c = 10 counted, c = 20 not
    EXPECT_EQ(a.pair(40, 80, 4), 1);  // c = 1 counted, c = 2 not
    EXPECT_EQ(a.pair(40, 80, 2), 1);
    EXPECT_EQ(a.imaginary, 1);
    // Only the three unclipped pixels make up the total, which gives the 1 / 3 = 33.3% of the
    // label.
    EXPECT_EQ(a.total, 3);
    EXPECT_EQ(o.ObjectDopAboveOneCount, 1);
    EXPECT_EQ(a.pairMaximum, 2.0);
    EXPECT_EQ(a.levelSeen[101], 1);
    EXPECT_EQ(a.label32, "Точек с мнимой эллиптичностью 33.3% от всех точек, где нет зашкаливания яркости.");
    EXPECT_EQ(s.current().gradation.GradationSampleCount, 3);
    ASSERT_EQ(s.current().gradation.GradationSamples.size(), 3u);
    EXPECT_EQ(s.current().gradation.GradationSamples[1][0], 21.0f);  // 20.8 rounded half up
    EXPECT_EQ(s.current().gradation.GradationSamples[1][1], 11.0f);  // 10.5 up
    // 1.01 has no exact float, so the product is compared with a tolerance.
    EXPECT_NEAR(s.current().gradation.GradationSamples[1][4], 101.0f, 1e-3);
    // Just the first pixel. The five clipped ones have azimuth 0 as well, so a larger count would
    // mean that they had slipped into the histogram.
    EXPECT_EQ(a.azimuth(0), 1);
    // 0.5 · 150 / 1.5708 is 47.7, cut down to bin 47.
    EXPECT_EQ(a.azimuth(static_cast<int>(0.5 * 150 / 1.570796325)), 1);
    // Gradation chart: xg = 44 − (50 − D), row 255 − 50.
    int inChart = 0;
    for (int c = 0; c < a.chartColumns; ++c) inChart += a.chart(c, 205);
    EXPECT_EQ(inChart, 0);  // 44 − 49 is left of the chart
}

// In a corrected run the stored categories decide, not the clipping plane, and the samples of the
// run before are kept.
TEST(GradationAnalysis, CorrectedRunReusesCategoriesAndSkipsUncategorised)
{
    Session s = sessionOf({{50, 1.0f, 0}, {50, 1.0f, 0}, {30, 0.5f, 10}});
    analyseGradations(s.current(), {});
    const auto samples = s.current().gradation.GradationSamples;
    s.current().GradationPixelCategory[1] = 0;  // as if the selection had grown since
    // The clipping of this pixel is still 0, so finding it under category 4 below proves that the
    // stored value was used.
    s.current().GradationPixelCategory[0] = 4;
    s.current().gradation.GradationCorrected = true;
    const GradationAnalysis a = analyseGradations(s.current(), {});
    EXPECT_EQ(a.pair(100, 100, 4), 1);
    EXPECT_EQ(a.pair(100, 100, 1), 0);
    // No pixel of category 1 is left: the first was changed to 4, the second is skipped as 0 and
    // the third is 3.
    EXPECT_EQ(a.total, 0);
    EXPECT_EQ(s.current().gradation.GradationSamples, samples);
    EXPECT_NE(a.label32.find("нет"), std::string::npos);
}

// A run whose selection may be gone by its end leaves the object's samples and its count of
// imaginary points as the last kept run left them; the object takes the run's only when kept. A
// corrected run keeps the count alone.
TEST(GradationAnalysis, ARunLandsInTheObjectOnlyWhenKept)
{
    Session s = sessionOf({{50, 1.0f, 0}, {50, 1.01f, 0}, {50, 1.01f, 0}, {40, 0.5f, 10}});
    ImageObject& o = s.current();
    // Selects the first two pixels, one physical and one imaginary, to leave a known state of 2
    // samples and 1 imaginary point.
    o.ObjectCornerX = 2;
    analyseGradations(o, {});
    const auto kept = o.gradation.GradationSamples;
    ASSERT_EQ(o.gradation.GradationSampleCount, 2);
    ASSERT_EQ(o.ObjectDopAboveOneCount, 1);

    o.ObjectCornerX = 4;
    // Walks all four pixels. The result holds three samples and two imaginary points, while the
    // object must still show the numbers of the smaller selection until keepGradationRun.
    GradationAnalysis a = runGradationAnalysis(o, walkedSelectionOf(o), {});
    EXPECT_EQ(a.sampleCount, 3);
    EXPECT_EQ(a.samples.size(), 3u);
    EXPECT_EQ(a.imaginary, 2);
    EXPECT_EQ(o.gradation.GradationSamples, kept);
    EXPECT_EQ(o.gradation.GradationSampleCount, 2);
    EXPECT_EQ(o.ObjectDopAboveOneCount, 1);
    // The categories are the pixels' own, whichever run stored them.
    EXPECT_EQ(o.GradationPixelCategory, (std::vector<std::int16_t>{1, 1, 1, 3}));
    keepGradationRun(o, a);
    EXPECT_EQ(o.gradation.GradationSampleCount, 3);
    EXPECT_EQ(o.gradation.GradationSamples.size(), 3u);
    EXPECT_EQ(o.ObjectDopAboveOneCount, 2);

    o.gradation.GradationCorrected = true;
    // Leaves the first pixel alone, which is physical, so the imaginary count has to fall from 2
    // to 0 once the run is kept.
    o.ObjectCornerX = 1;
    GradationAnalysis corrected = runGradationAnalysis(o, walkedSelectionOf(o), {});
    EXPECT_EQ(o.ObjectDopAboveOneCount, 2);
    keepGradationRun(o, corrected);
    EXPECT_EQ(o.ObjectDopAboveOneCount, 0);
    EXPECT_EQ(o.gradation.GradationSampleCount, 3) << "a corrected run takes no samples";
    EXPECT_EQ(o.gradation.GradationSamples.size(), 3u);
}

// The marker belongs to the pixel named by ObjectMaxDeficitX and ObjectMaxDeficitY, here the
// second one with a0 = 60.
TEST(GradationAnalysis, PointSelectionWalksNothingAndMarkerRules)
{
    Session s = sessionOf({{40, 1.0f, 0}, {60, 1.0f, 0}});
    s.current().ObjectMaxDeficitX = 2;
    s.current().ObjectMaxDeficitY = 1;
    GradationAnalysis a = analyseGradations(s.current(), {});
    EXPECT_EQ(a.chart(5, 215), 1);  // xg = 44 − (40 − 1), row 255 − 40
    EXPECT_TRUE(a.markerShown);
    // The chart's origin is at x = 2, so 2 · 60 = 120 puts the marker at 122.
    EXPECT_EQ(a.markerX, 122);
    EXPECT_EQ(a.markerY1, 512 - 120 - 1);
    EXPECT_EQ(a.comboItem, "59");  // M / 2 = 60 − 1
    s.current().ObjectBrightnessAddition = 2.0f;
    // The brightness addition of 2 is the one thing changed, so it alone must hide the marker.
    EXPECT_FALSE(analyseGradations(s.current(), {}).markerShown);

    // A point selection has no area to walk: the counts must come out as zero, and the sample
    // count of the earlier run must be replaced by 0.
    s.current().ObjectSelectionKind = SelectionPoint;
    s.current().ObjectBrightnessAddition = 0.0f;
    a = analyseGradations(s.current(), {});
    EXPECT_FALSE(a.markerShown);
    EXPECT_EQ(a.total, 0);
    EXPECT_EQ(s.current().gradation.GradationSampleCount, 0);
    EXPECT_EQ(a.label32, "Точек с мнимой эллиптичностью нет там, где нет зашкаливания яркости.");
}

// The pixels cover 200 brightness levels, D on both sides of 1, clipped and unclipped pixels and
// azimuths from -1.5 to 1.5. Comparing whole vectors also demands the same order of samples, not
// just equal counts.
TEST(GradationAnalysis, OneThreadAndAllThreadsAgree)
{
    std::vector<Px> px;
    for (int i = 0; i < 3000; ++i)
        px.push_back({static_cast<float>(20 + i % 200), 0.9f + 0.001f * (i % 150), i % 7 == 0 ? 10 : 0,
                      -1.5f + 0.001f * i, 0.0f});
    Session a = sessionOf(px), b = sessionOf(px);
    setThreadCount(1);
    const GradationAnalysis ra = analyseGradations(a.current(), {});
    // The value 0 lifts the limit of one thread again, which also matters to the tests that run
    // afterwards.
    setThreadCount(0);
    const GradationAnalysis rb = analyseGradations(b.current(), {});
    EXPECT_EQ(ra.pairHits, rb.pairHits);
    EXPECT_EQ(ra.chartHits, rb.chartHits);
    EXPECT_EQ(ra.azimuthHits, rb.azimuthHits);
    EXPECT_EQ(a.current().gradation.GradationSamples, b.current().gradation.GradationSamples);
    EXPECT_EQ(a.current().GradationPixelCategory, b.current().GradationPixelCategory);
}

TEST(GradationReadout, AnglesOfPointerPositions)
{
    // The expected angles fit arctan √(|1 - r| / (1 + r)) with r = (x - 2) / (512 - y). At (52,
    // 412) r is 0.5 and the angle 30°; at (302, 412) r is 3, which gives 35.3° and, being above 1,
    // an imaginary angle. At x = 2.5 the text is the one for x = 2, not the 44.9° of r = 0.005.
    struct Case {
        double x, y;
        bool second;
        const char* text;  // nullptr: no reading
    } cases[] = {
        {2, 100, false, "45,0° (нет поляризации или круговая поляризация)"},
        {102, 412, false, "0,0° (линейная поляризация)"},
        {102, 412, true, "0,0° (линейно поляризованное излучение)"},
        {52, 412, false, "30,0°"},
        {2.5, 412, false, "45,0° (нет поляризации или круговая поляризация)"},
        {302, 412, false, "i·35,3° (мнимый угол)"},
        {502, 511, false, "i·44,9° (мнимый угол)"},
        {502, 511, true, "i·45,0° (мнимый угол)"},
        {1.5, 100, false, nullptr},
        {2, 512, false, nullptr},   // the origin
        {3, 530, true, nullptr},    // below the origin during a hold
    };
    for (const auto& c : cases) {
        const auto r = chartReadout(c.x, c.y, c.second, ',');
        // Positions without a reading must give an empty result, which the checks further down
        // could not dereference.
        if (!c.text) {
            EXPECT_FALSE(r) << c.x << "," << c.y;
            continue;
        }
        ASSERT_TRUE(r) << c.x << "," << c.y;
        EXPECT_EQ(r->text, c.text) << c.x << "," << c.y;
        // The flag has to agree with the text: it is set exactly when the text starts with the
        // prefix "i·".
        EXPECT_EQ(r->imaginary, std::string(c.text).rfind("i·", 0) == 0);
    }
}

TEST(GradationAnalysis, ARunWithoutMemoryLeavesTheCategoriesAndSamplesOfTheLastRun)
{
    // 200 000 unclipped pixels: their samples (4.8 MB) do not fit in what is left, the run's own
    // tables (4.3 MB) do.
    std::vector<Px> px(200000, Px{50, 1.0f, 0});
    // Clips the pixels at index 0, 3, 6 and so on, 66 667 in all, which leaves the 133 333 samples
    // expected at the end.
    for (std::size_t i = 0; i < px.size(); i += 3) px[i].clipping = 10;
    // The first round has no earlier result to protect; the second has one from a smaller
    // selection, which the failed run must not replace or resize.
    for (const bool earlierRun : {false, true}) {
        SCOPED_TRACE(earlierRun);
        Session s = sessionOf(px);
        ImageObject& o = s.current();
        if (earlierRun) {
            o.ObjectCornerX = 1000;  // a small selection first
            analyseGradations(o, {});
            o.ObjectCornerX = o.ObjectWidth;
        }
        const auto categories = o.GradationPixelCategory;
        const auto samples = s.current().gradation.GradationSamples;
        const std::int64_t count = s.current().gradation.GradationSampleCount;
        {
            // The limit applies to a single request and lies between the 4.3 MB of tables and the
            // 4.8 MB of samples, so the run fails at the samples. The inner block lifts it before
            // the comparisons and the second run need memory.
            sv::testing::AllocationLimit limit(4500 * 1000);
            try {
                analyseGradations(o, {});
                FAIL() << "the run went through";
            } catch (const OutOfMemory& e) {
                // The exception has to carry the size of the object, not merely report the
                // failure.
                EXPECT_EQ(e.need().width, 200000);
            }
        }
        EXPECT_EQ(o.GradationPixelCategory, categories);
        EXPECT_EQ(s.current().gradation.GradationSamples, samples);
        EXPECT_EQ(s.current().gradation.GradationSampleCount, count);
        // With the memory back the run goes through.
        analyseGradations(o, {});
        EXPECT_EQ(s.current().gradation.GradationSampleCount, 133333);
    }
}

// The run looks at its cancel before every row of its walk: raised, it ends with nothing counted
// and no samples; not raised, it counts and samples what it does without a sink.
TEST(GradationAnalysis, ACancelledRunEndsAndAnUnraisedOneChangesNothing)
{
    // Three equal sessions, since a run stores categories in its object and would otherwise
    // influence the next one.
    std::vector<Px> px;
    for (int i = 0; i < 3000; ++i)
        px.push_back({static_cast<float>(20 + i % 200), 0.9f + 0.001f * (i % 150), i % 7 == 0 ? 10 : 0,
                      -1.5f + 0.001f * i, 0.0f});
    Session a = sessionOf(px), b = sessionOf(px), c = sessionOf(px);
    const GradationAnalysis plain = runGradationAnalysis(a.current(), walkedSelectionOf(a.current()), {});
    // Without these two checks, comparing the watched run with an empty result would prove
    // nothing.
    ASSERT_GT(plain.total, 0);
    ASSERT_FALSE(plain.samples.empty());
    Progress idle, stop;
    // Raised before the run starts, so the stopped run must end before its first row, and with one
    // row there is nothing left to count.
    stop.cancel();
    GradationRunOptions watching, stopping;
    // The options hold plain pointers, so both Progress objects have to outlive the runs.
    watching.stop = &idle;
    stopping.stop = &stop;
    const GradationAnalysis watched = runGradationAnalysis(b.current(), walkedSelectionOf(b.current()), watching);
    EXPECT_EQ(watched.pairHits, plain.pairHits);
    EXPECT_EQ(watched.chartHits, plain.chartHits);
    EXPECT_EQ(watched.azimuthHits, plain.azimuthHits);
    EXPECT_EQ(watched.samples, plain.samples);
    EXPECT_EQ(watched.imaginary, plain.imaginary);
    EXPECT_EQ(b.current().GradationPixelCategory, a.current().GradationPixelCategory);
    const GradationAnalysis stopped = runGradationAnalysis(c.current(), walkedSelectionOf(c.current()), stopping);
    EXPECT_EQ(stopped.total, 0);
    EXPECT_TRUE(stopped.samples.empty());
    EXPECT_EQ(stopped.sampleCount, 0);
}

}  // namespace
}  // namespace sv
