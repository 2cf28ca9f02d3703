/*
 * Colours single pixels of two charts from a list of points, either straight into a picture or by
 * way of a layer that is copied later. Both ways go through the same clipping and the same point
 * order, so they end in the same pixels. The layer starts as all zero words, and the copy passes
 * over whatever is still zero.
 */
#include "engine/analysis/gradation_plot.h"

#include <algorithm>

#include "engine/maps/raster.h"

namespace sv {

namespace {

bool inByte(int c) { return c >= 0 && c <= 255; }

void put(const PixelRows& p, int x, int y, std::uint32_t colour)
{
    // A view without pixels is refused here too, so callers may pass an empty picture.
    if (!p.first || x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    p.first[static_cast<std::ptrdiff_t>(y) * p.stride + x] = colour;
}

// The view borrows the layer's storage, so the vector must not be resized while it is used.
PixelRows rowsOf(GradationPointLayer& l) { return {l.pixels.data(), l.width, l.height, l.width}; }

GradationPointLayer emptyLayer(int width, int height)
{
    GradationPointLayer l;
    // A negative size becomes 0; put then rejects every point.
    l.width = std::max(width, 0);
    l.height = std::max(height, 0);
    l.pixels.assign(static_cast<std::size_t>(l.width) * l.height, 0u);
    return l;
}

}  // namespace

void plotGradationPoints(const std::vector<GradationPoint>& points, PixelRows uncorrected, PixelRows corrected)
{
    for (const GradationPoint& pt : points) {
        const Rgb& c = pt.colour;
        // One component out of range drops the point from both charts.
        if (!inByte(c.r) || !inByte(c.g) || !inByte(c.b)) continue;
        const std::uint32_t colour = rgb(c.r, c.g, c.b);
        if (pt.onPicture1) put(uncorrected, pt.x, pt.y, colour);
        if (pt.onPicture3) put(corrected, pt.x, pt.y, colour);
    }
}

GradationPointLayers layGradationPoints(const std::vector<GradationPoint>& points, int uncorrectedWidth,
                                        int uncorrectedHeight, int correctedWidth, int correctedHeight)
{
    GradationPointLayers out{emptyLayer(uncorrectedWidth, uncorrectedHeight), emptyLayer(correctedWidth, correctedHeight)};
    plotGradationPoints(points, rowsOf(out.uncorrected), rowsOf(out.corrected));
    return out;
}

bool drawGradationLayer(const GradationPointLayer& layer, PixelRows target)
{
    if (!target.first || layer.width != target.width || layer.height != target.height) return false;
    // Every colour drawn is opaque, so 0 marks a pixel no point covers.
    for (int y = 0; y < layer.height; ++y) {
        const std::uint32_t* from = layer.pixels.data() + static_cast<std::size_t>(y) * layer.width;
        std::uint32_t* to = target.first + static_cast<std::ptrdiff_t>(y) * target.stride;
        for (int x = 0; x < layer.width; ++x)
            if (from[x] != 0u) to[x] = from[x];
    }
    return true;
}

}  // namespace sv
