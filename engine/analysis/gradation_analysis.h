#pragma once
// Analysis of the brightness gradations of a selection lit by linearly polarized light: each pixel
// is sorted by the clipping of its frames and placed at (u, v), u = 2·a0·D its polarized intensity
// and v = 2·(a0 + addition) its total brightness, so that u > v is a degree of polarization above
// 1 — a point no linear camera could give. The tables feed the charts of the gradation window and
// the samples of its correction.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/analysis/poincare_section.h"
#include "engine/model/image_object.h"

namespace sv {

class Progress;

constexpr int kPairCells = 516;  // u and v from −1 to 514

enum GradationCategoryCode : int {
    GradationUnclipped = 1,
    GradationBothClipped = 2,
    GradationSaturated = 3,
    GradationBlack = 4,
};

// Category of a clipping code c = 10·saturated + black.
int gradationCategory(int clippingCode);

// Column of the gradation chart for xg; −1 when outside 0..2·mid. Halves go to the even column.
int gradationChartColumn(float xg, int mid);

// Bin of an azimuth (radians) in the histogram of −150..150.
int azimuthBin(float azimuth);

// A point drawn directly on the two-dimensional chart by the elliptic walk.
struct GradationPoint {
    int x = 0, y = 0;
    Rgb colour;
    bool onPicture1 = false;  // the uncorrected chart
    bool onPicture3 = false;  // the corrected chart
};

struct GradationAnalysis {
    bool corrected = false;
    int mid = 44;
    int chartColumns = 90;  // columns 0..chartColumns−1 of the gradation chart
    // Counts per category 1..4 over (u, v): index ((k−1)·516 + u+1)·516 + v+1.
    std::vector<std::int32_t> pairHits = std::vector<std::int32_t>(4u * kPairCells * kPairCells, 0);
    std::array<std::int32_t, kPairCells> levelSeen{};
    std::vector<std::int32_t> chartHits;  // column·256 + row, 32-bit
    std::array<std::int32_t, 301> azimuthHits{};  // bin + 150
    std::vector<GradationPoint> directPoints;    // in drawing order
    double pairMaximum = 0.0;
    std::int64_t total = 0;
    std::int32_t imaginary = 0;
    std::string label13;
    std::string label32;
    // Largest-deficit marker.
    bool markerShown = false;
    int markerX = 0, markerY1 = 0, markerY2 = 0;
    std::string comboItem;
    // The samples an uncorrected run took and its count of unclipped pixels, until the object
    // keeps them (keepGradationRun).
    std::vector<std::array<float, 6>> samples;
    std::int64_t sampleCount = 0;

    std::int32_t pair(int u, int v, int k) const
    {
        return pairHits[(static_cast<std::size_t>(k - 1) * kPairCells + (u + 1)) * kPairCells + (v + 1)];
    }
    std::int32_t chart(int column, int row) const { return chartHits[static_cast<std::size_t>(column) * 256 + row]; }
    std::int32_t azimuth(int bin) const { return azimuthHits[static_cast<std::size_t>(bin + 150)]; }
};

struct GradationRunOptions {
    int mid = 44;            // half the chart's width
    int chartWidth = 89;     // Int(width) of the gradation chart: columns 0..chartWidth
    char decimalSeparator = '.';
    // Looked at before every column (an ellipse) or row (a rectangle) of the walk: once it is
    // cancelled the run ends early, and what it returns stands for nothing. The categories it
    // stored meanwhile are those every run stores (a pixel's follows from its clipping code).
    const Progress* stop = nullptr;
};

// One run over the object's selection, by the object's own gradation state. An uncorrected run
// (GradationCorrected false) stores the categories in the object and replaces its samples; a
// corrected run reads the categories.
GradationAnalysis analyseGradations(ImageObject& object, const GradationRunOptions& options);
// The same over the selection `walked` (a copy of the object's, taken when the run started).
GradationAnalysis analyseGradations(ImageObject& object, const WalkedSelection& walked, const GradationRunOptions& options);
// The run alone, for work that may end after its selection is gone: the samples of an uncorrected
// run and the count of imaginary points stay in the result, and the object keeps them only when
// the run is the one shown (keepGradationRun). The categories an uncorrected run stores go to the
// object at once: a pixel's category follows from its clipping code alone, so that every run
// stores the same one.
GradationAnalysis runGradationAnalysis(ImageObject& object, const WalkedSelection& walked, const GradationRunOptions& options);
// The object takes the run's samples (an uncorrected run) and its count of imaginary points; the
// run's samples are moved out.
void keepGradationRun(ImageObject& object, GradationAnalysis& run);

// The texts of the imaginary share (label on the chart, short label under it).
void gradationShareTexts(std::int32_t imaginary, std::int64_t total, char sep, std::string& label13,
                         std::string& label32);

// The pointer readout of the two-dimensional chart at (X, Y) in chart pixels: the ellipticity angle
// a state of mean intensity 512 − Y and amplitude X − 2 would have. `second` selects the wording
// of the corrected chart. Nothing where there is no reading: left of the origin, or where the
// mean plus the amplitude is not above 0 (the origin, and below it during a hold).
struct ChartReadout {
    std::string text;
    bool imaginary = false;
};
std::optional<ChartReadout> chartReadout(double X, double Y, bool second, char separator);

}  // namespace sv
