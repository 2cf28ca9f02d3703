#pragma once
// The elliptic walk's own points drawn into the gradation window's charts. A walk over a large
// ellipse leaves millions of points: they are written straight into the pictures' rows, one word
// each, rather than one colour call at a time.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/analysis/gradation_analysis.h"

namespace sv {

// The pixels of a picture as the window holds them: rows of 0xffRRGGBB words from the top,
// `stride` words apart. No pixels: nothing is drawn into it.
struct PixelRows {
    std::uint32_t* first = nullptr;
    int width = 0, height = 0;
    std::ptrdiff_t stride = 0;
};

// Draws each point in its colour on the uncorrected chart, the corrected one or both, as the point
// says, in the walk's order (a later point covers an earlier one). Points outside a picture, and
// colours with a component outside 0..255, are left out.
void plotGradationPoints(const std::vector<GradationPoint>& points, PixelRows uncorrected, PixelRows corrected);

// The points as they end on one chart: the colour of the last point at each pixel (0xffRRGGBB),
// 0 where none falls.
struct GradationPointLayer {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};
struct GradationPointLayers {
    GradationPointLayer uncorrected, corrected;
};

// The points laid out for charts of the given sizes, off the window thread: the window then only
// copies what they cover (drawGradationLayer), some half a million pixels however many points.
GradationPointLayers layGradationPoints(const std::vector<GradationPoint>& points, int uncorrectedWidth,
                                        int uncorrectedHeight, int correctedWidth, int correctedHeight);

// Writes the pixels a layer covers into a picture of its size, as drawing its points there would;
// false, with nothing written, for a picture of another size.
bool drawGradationLayer(const GradationPointLayer& layer, PixelRows target);

}  // namespace sv
