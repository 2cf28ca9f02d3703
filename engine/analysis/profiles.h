#pragma once
// Profiles of one quantity along the column, the row, the ellipse or the radius through the pixel
// under the cursor, as drawing steps for the graph window's chart (x 2..427, y 137 for 0 and 7
// for 1) or as cells of the Poincaré-section chart.
#include <optional>
#include <vector>

#include "engine/analysis/poincare_section.h"
#include "engine/model/image_object.h"

namespace sv {

enum AnalysisModeCode : int {
    AnalysisNone = 0,
    AnalysisVertical = 1,
    AnalysisHorizontal = 2,
    AnalysisCircle = 3,
    AnalysisRadius = 4,
    AnalysisSection = 5,
};

enum AnalysisGraphCode : int {
    GraphEllipticity = 0,
    GraphIntensity = 1,
    GraphAzimuth = 2,
    GraphSection = 3,
    GraphFrameIntensities = 4,
    GraphFrameDifferences = 5,
};

// One drawing step: a point, or a line joined from the pen's last position.
struct ProfileStep {
    bool join = false;
    int x = 0, y = 0;
    Rgb colour;
};

struct ProfileDrawing {
    bool drawn = false;               // false: nothing to do for this mode
    bool section = false;             // graph kind 3: `cells` holds the counted samples
    std::vector<ProfileStep> steps;   // other kinds; empty clears the chart
    std::vector<Cell> cells;
    // Figures on the result map (map pixels × zoom).
    bool lineSet = false;
    double lineX1 = 0, lineY1 = 0, lineX2 = 0, lineY2 = 0;
    bool ellipseSet = false;
    int ellipseLeft = 0, ellipseTop = 0, ellipseWidth = 0, ellipseHeight = 0;
};

// Normalised value of a sample for graph kinds 0..2 (nothing when the sample has none).
std::optional<double> profileValue(const ImageObject& o, int graphKind, int x, int y);

// The profile of `mode` through (mapX, mapY) of object `o` for `graphKind`.
ProfileDrawing profileAt(const ImageObject& o, int mode, int graphKind, int mapX, int mapY);

}  // namespace sv
