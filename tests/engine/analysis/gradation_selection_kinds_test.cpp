// The gradation analysis walks every rectangle kind alike: a plane's rectangle, the two cylinder
// rectangles, the sphere tool's rectangle before its boundary is fitted and the whole image on the
// same corners of real frames give the same tables, samples and categories, in an uncorrected and
// in a corrected run. The section chart and the compensator transmission keep the cylinders
// without pixels, and walk the sphere tool's rectangle as a plane's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/analysis/gradation_analysis.h"
#include "engine/analysis/gradation_correction.h"
#include "engine/analysis/poincare_section.h"
#include "engine/app/frame_load.h"
#include "engine/app/session.h"
#include "engine/compute/object_fill.h"

namespace sv {
namespace {

const std::filesystem::path kSamples = std::filesystem::path(STOKESVIEW_SOURCE_DIR) / "samples";

// The sample cylinder's four frames loaded into the current object and computed.
void loadSampleCylinder(Session& s)
{
    s.resetToStartup();
    const auto folder = kSamples / "cylinder-bmp24";
    for (int angle : {0, 45, 90, 135}) {
        const auto out = loadFrameIntoActiveSlot(s, s.CurrentObject, folder / ("vcylinder_" + std::to_string(angle) + "_pol.bmp"),
                                                 false, {});
        ASSERT_TRUE(out.loaded) << out.error;
    }
    s.current().ObjectFrameCount = s.current().loadedFrameCount();  // as the computation start sets it
    float deficit = 0.0f;
    ЗаполнениеМассива(s.current(), deficit);
    ASSERT_EQ(s.current().table.width, 120);
}

// Everything a run leaves: its tables and texts, the object's samples and categories.
struct RunLook {
    std::vector<std::int32_t> pairs, seen, chart, azimuth;
    double pairMaximum = 0;
    std::int64_t total = 0;
    std::int32_t imaginary = 0;
    std::string label32;
    bool marker = false;
    int markerX = 0;
    std::string combo;
    std::int64_t sampleCount = 0;
    std::vector<std::array<float, 6>> samples;
    std::vector<std::int16_t> categories;
    std::size_t directPoints = 0;

    bool operator==(const RunLook&) const = default;
};

RunLook lookOf(const ImageObject& o, const GradationAnalysis& a)
{
    RunLook l;
    l.pairs.assign(a.pairHits.begin(), a.pairHits.end());
    l.seen.assign(a.levelSeen.begin(), a.levelSeen.end());
    l.chart.assign(a.chartHits.begin(), a.chartHits.end());
    l.azimuth.assign(a.azimuthHits.begin(), a.azimuthHits.end());
    l.pairMaximum = a.pairMaximum;
    l.total = a.total;
    l.imaginary = a.imaginary;
    l.label32 = a.label32;
    l.marker = a.markerShown;
    l.markerX = a.markerX;
    l.combo = a.comboItem;
    l.sampleCount = o.gradation.GradationSampleCount;
    l.samples.assign(o.gradation.GradationSamples.begin(), o.gradation.GradationSamples.end());
    l.categories = o.GradationPixelCategory;
    l.directPoints = a.directPoints.size();
    return l;
}

int occupied(const std::vector<std::int32_t>& v)
{
    int n = 0;
    for (auto c : v) n += c > 0 ? 1 : 0;
    return n;
}

struct Corners {
    const char* what;
    int x0, y0, x1, y1;
    int deficitX, deficitY;  // the largest-deficit pixel, whose marker shows when it is inside
    bool deficitInside;
};

TEST(GradationSelectionKinds, EveryRectangleKindWalksItsCornersInBothRuns)
{
    if (!std::filesystem::exists(kSamples / "cylinder-bmp24")) GTEST_SKIP() << "no sample cylinder";
    Session s;
    loadSampleCylinder(s);
    if (::testing::Test::HasFatalFailure()) return;
    ImageObject& o = s.current();
    const Corners cornerSets[] = {
        {"the sample project's cylinder rectangle", 23, 5, 98, 86, 40, 50, true},
        {"a band across the middle", 1, 30, 120, 60, 5, 10, false},
        {"a rectangle reaching past the image", 100, 70, 140, 110, 110, 80, true},
    };
    const int kinds[] = {SelectionRectangle, SelectionVerticalCylinder, SelectionHorizontalCylinder, SelectionWholeImage,
                         SelectionEllipse};
    const auto run = [&o](int kind, int x0, int y0, int x1, int y1, bool corrected) {
        o.ObjectSelectionKind = static_cast<std::int16_t>(kind);
        o.ObjectPointX = x0, o.ObjectPointY = y0, o.ObjectCornerX = x1, o.ObjectCornerY = y1;
        // A corrected run reads the categories the uncorrected run before it stored.
        if (!corrected) o.GradationPixelCategory.assign(o.GradationPixelCategory.size(), 0);
        o.gradation.GradationCorrected = corrected;
        return lookOf(o, analyseGradations(o, {}));
    };
    for (const Corners& c : cornerSets) {
        SCOPED_TRACE(c.what);
        o.ObjectMaxDeficitX = c.deficitX, o.ObjectMaxDeficitY = c.deficitY;
        // The whole image walks the whole image, whatever rectangle its point and corner keep.
        const RunLook wholeRun = run(SelectionRectangle, 1, 1, o.ObjectWidth, o.ObjectHeight, false);
        const RunLook wholeCorrected = run(SelectionRectangle, 1, 1, o.ObjectWidth, o.ObjectHeight, true);
        RunLook plainRun, plainCorrected;
        for (const int kind : kinds) {
            SCOPED_TRACE(kind);
            const RunLook first = run(kind, c.x0, c.y0, c.x1, c.y1, false);
            const RunLook corrected = run(kind, c.x0, c.y0, c.x1, c.y1, true);
            if (kind == SelectionEllipse) {
                // No boundary fitted: the sphere tool stands on the chosen point and walks as the
                // point does, not the rectangle its corners keep.
                const RunLook pointRun = run(SelectionPoint, c.x0, c.y0, c.x1, c.y1, false);
                const RunLook pointCorrected = run(SelectionPoint, c.x0, c.y0, c.x1, c.y1, true);
                EXPECT_TRUE(first == pointRun) << "uncorrected run";
                EXPECT_TRUE(corrected == pointCorrected) << "corrected run";
                EXPECT_FALSE(first == plainRun) << "the rectangle is not walked";
                continue;
            }
            if (kind == SelectionWholeImage) {
                EXPECT_TRUE(first == wholeRun) << "uncorrected run";
                EXPECT_TRUE(corrected == wholeCorrected) << "corrected run";
                continue;
            }
            if (kind == SelectionRectangle) {
                plainRun = first, plainCorrected = corrected;
                // The rectangle itself has pixels to chart: the fault was an empty walk.
                EXPECT_GT(first.total, 400);
                EXPECT_GT(first.sampleCount, 400);
                EXPECT_GT(occupied(first.azimuth), 3);
                EXPECT_GT(occupied(first.seen), 3);
                EXPECT_EQ(first.marker, c.deficitInside);
                EXPECT_EQ(corrected.total, first.total);
                EXPECT_EQ(corrected.samples, first.samples) << "a corrected run keeps the samples";
                continue;
            }
            EXPECT_TRUE(first == plainRun) << "uncorrected run";
            EXPECT_TRUE(corrected == plainCorrected) << "corrected run";
        }
    }
}

TEST(GradationSelectionKinds, TheSampleCylinderCanBeCorrected)
{
    if (!std::filesystem::exists(kSamples / "cylinder-bmp24")) GTEST_SKIP() << "no sample cylinder";
    // Object 2 of the sample project: the vertical cylinder in 23;5 — 98;86; the same corners
    // typed as a horizontal cylinder.
    for (const int kind : {SelectionVerticalCylinder, SelectionHorizontalCylinder}) {
        SCOPED_TRACE(kind);
        Session s;
        loadSampleCylinder(s);
        if (::testing::Test::HasFatalFailure()) return;
        ImageObject& o = s.current();
        o.ObjectSelectionKind = static_cast<std::int16_t>(kind);
        o.ObjectPointX = 23, o.ObjectPointY = 5, o.ObjectCornerX = 98, o.ObjectCornerY = 86;
        const GradationAnalysis a = analyseGradations(o, {});
        EXPECT_GT(a.total, 1000);
        EXPECT_GT(o.gradation.GradationSampleCount, 1000);
        GradationCorrectionState state = o.gradationSearch;
        const PackedSamples packed = packGradationSamples(o.gradation.GradationSamples);
        EXPECT_TRUE(prepareGradationCorrection(state, packed));
        EXPECT_LT(state.lowest, 255);
    }
}

TEST(GradationSelectionKinds, TheSectionChartAndTheTransmissionKeepCylindersEmpty)
{
    if (!std::filesystem::exists(kSamples / "cylinder-bmp24")) GTEST_SKIP() << "no sample cylinder";
    Session s;
    loadSampleCylinder(s);
    if (::testing::Test::HasFatalFailure()) return;
    ImageObject& o = s.current();
    o.ObjectPointX = 23, o.ObjectPointY = 5, o.ObjectCornerX = 98, o.ObjectCornerY = 86;
    auto pixels = [](const SectionGrid& g) {
        long n = 0;
        for (int k = 0; k < kSectionColumns; ++k)
            for (int l = 0; l < kSectionRows; ++l) n += g.at(k, l);
        return n;
    };
    o.ObjectSelectionKind = SelectionRectangle;
    EXPECT_EQ(pixels(selectionSectionChart(o)), 76L * 82L);
    EXPECT_TRUE(compensatorTransmission(o, ',').shown);
    // The sphere tool before its fit stands on the chosen point: nothing to chart, and the
    // transmission taken over the image, as for the point.
    o.ObjectSelectionKind = SelectionEllipse;
    EXPECT_EQ(pixels(selectionSectionChart(o)), 0);
    EXPECT_TRUE(compensatorTransmission(o, ',').shown);
    for (const int kind : {SelectionVerticalCylinder, SelectionHorizontalCylinder}) {
        o.ObjectSelectionKind = static_cast<std::int16_t>(kind);
        EXPECT_EQ(pixels(selectionSectionChart(o)), 0) << kind;
        EXPECT_FALSE(compensatorTransmission(o, ',').shown) << kind;
    }
}

}  // namespace
}  // namespace sv
