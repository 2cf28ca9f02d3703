#include "engine/analysis/gradation_plot.h"

#include "engine/maps/raster.h"

namespace sv {

namespace {

bool inByte(int c) { return c >= 0 && c <= 255; }

void put(const PixelRows& p, int x, int y, std::uint32_t colour)
{
    if (!p.first || x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    p.first[static_cast<std::ptrdiff_t>(y) * p.stride + x] = colour;
}

}  // namespace

void plotGradationPoints(const std::vector<GradationPoint>& points, PixelRows uncorrected, PixelRows corrected)
{
    for (const GradationPoint& pt : points) {
        const Rgb& c = pt.colour;
        if (!inByte(c.r) || !inByte(c.g) || !inByte(c.b)) continue;
        const std::uint32_t colour = rgb(c.r, c.g, c.b);
        if (pt.onPicture1) put(uncorrected, pt.x, pt.y, colour);
        if (pt.onPicture3) put(corrected, pt.x, pt.y, colour);
    }
}

}  // namespace sv
