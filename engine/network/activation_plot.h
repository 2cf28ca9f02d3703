#pragma once
// The activation switches' choice of function and the plot of the chosen function: the neuron's
// output against the sum of its synapses, in a picture of W × H pixels (x right, y down).
#include <cstdint>
#include <vector>

namespace sv {

// The switch's member for the result type: the code stored (−1: none), the scale k (pixels per
// unit of output) and the row of the s axis, `y0Offset` pixels below H/2 (no s axis when `axis`
// is false).
struct ActivationChoice {
    int code = -1;
    int k = 18;
    int y0Offset = 0;
    bool axis = true;
};
// `option` is the switch's number: 12, 13, 14 or 16.
ActivationChoice chooseActivation(int option, int resultType, bool nonNegative);

enum class LabelState { Unchanged, Hidden, Shown };

struct PlotPoint {
    int x = 0;
    int y = 0;
};
struct LevelLine {
    int y = 0;
    bool grey = true;  // grey (100, 100, 100), else light (210, 210, 210)
};

struct ActivationPlot {
    double y0 = 0;                  // the s axis
    std::vector<LevelLine> levels;  // full-width lines
    std::vector<PlotPoint> curve;   // a polyline from the first point; empty: no curve
    // Label tops (−1: unchanged) and visibility of the output-axis labels.
    int label15Top = -1, label17Top = -1, label16Top = -1;
    LabelState label21 = LabelState::Unchanged;  // "π/2"
    LabelState label24 = LabelState::Unchanged;  // "-1"
};

// The plot of `choice` under direction range `range` in a W × H picture. A choice that stores no
// code gives only the output axis: no s axis, no level lines, no curve, labels unchanged.
ActivationPlot activationPlot(const ActivationChoice& choice, int range, int W, int H);

}  // namespace sv
