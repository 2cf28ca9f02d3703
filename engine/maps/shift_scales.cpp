/*
 * Paints two colour scales straight into a raster and returns it. Each wedge fills columns from
 * row 15 to the bottom, with black ticks in rows 12 to 14 above it. The border goes on last
 * because the wedges run into the bottom row and would cover it.
 */
#include "engine/maps/shift_scales.h"

#include <algorithm>
#include <cmath>

#include "engine/core/rounding.h"

namespace sv {

namespace {

// half(v): v rounded half to even, then halved toward zero.
int half(double v) { return static_cast<int>(roundHalfEven(v)) / 2; }

int component(double v) { return std::clamp(static_cast<int>(roundHalfEven(v)), 0, 255); }

// A vertical line from row y1 to row y2 (either order, both ends drawn), clipped to the raster;
// 0-based pixels.
void column(Raster& r, int x, int y1, int y2, std::uint32_t c)
{
    if (x < 0 || x >= r.width) return;
    if (y1 > y2) std::swap(y1, y2);
    for (int y = std::max(y1, 0); y <= std::min(y2, r.height - 1); ++y)
        r.pixels[static_cast<std::size_t>(y) * r.width + x] = c;
}

// Both end rows are painted. A half rounds away from zero here, unlike in component(); at width 93
// the quarter tick at 25.25 lands on column 25.
void tick(Raster& r, double x) { column(r, static_cast<int>(std::lround(x)), 14, 12, rgb(0, 0, 0)); }

void border(Raster& r)
{
    const std::uint32_t black = rgb(0, 0, 0);
    column(r, 0, 0, r.height - 1, black);
    column(r, r.width - 1, 0, r.height - 1, black);
    for (int x = 0; x < r.width; ++x) {
        r.pixels[static_cast<std::size_t>(x)] = black;
        if (r.height > 0) r.pixels[static_cast<std::size_t>(r.height - 1) * r.width + x] = black;
    }
}

}  // namespace

Raster shiftDegreeScale(int w, int h, std::uint32_t background)
{
    Raster r(w, h, background);
    // Used as a divisor below, so w must exceed 8.
    const double Ls = w - 8;
    const int C = half(Ls);
    tick(r, 4);
    const double greyStep = 255.0 / (Ls / 2);
    for (int x = 1; x <= C; ++x) {
        // Truncates instead of rounding: at width 93 the step is 6, so x = 1 gives 6 and x = 42
        // gives 252.
        const int g = static_cast<int>(static_cast<float>(x * greyStep));
        column(r, x + 3, 15, h - 1, rgb(g, g, g));
    }
    tick(r, C + 4);
    const double step = 2.0 / Ls;
    for (int x = 1; x <= C; ++x) {
        // Falls from 1 at x = 1 towards 0: at width 93, x = 42 gives 3 / 85, which makes the
        // colour (8, 4, 9).
        const double V = 2 - (x + Ls / 2 - 1) * step;
        column(r, C + x + 4, 15, h - 1, rgb(component(216 * V), component(118 * V), component(255 * V)));
    }
    // x restarts at 1, so V stays near 1; at width 93 these are columns 89 to 91, just inside the
    // border.
    for (int x = 1; x <= 3; ++x) {
        const double V = 2 - (x + Ls / 2 - 1) * step;
        column(r, static_cast<int>(Ls) + x + 3, 15, h - 1, rgb(component(116 * V), component(218 * V), component(155 * V)));
    }
    tick(r, Ls + 4);
    tick(r, 0.75 * Ls + 4);
    tick(r, 0.25 * Ls + 4);
    border(r);
    return r;
}

Raster shiftDifferenceScale(int w, int h, std::uint32_t background)
{
    Raster r(w, h, background);
    const double Ls = w - 8;
    const int C = half(Ls);
    const double step = 2.0 / Ls;
    tick(r, 4);
    for (int x = 1; x <= C; ++x) {
        // Fades to near black at the middle: at width 93, x = 42 gives 1 / 85 and the colour (1,
        // 2, 3). The second half then brightens from there.
        const double V = 1 - x * step;
        column(r, x + 3, 15, h - 1, rgb(component(110 * V), component(190 * V), component(255 * V)));
    }
    tick(r, C + 3);
    for (int x = 1; x <= C; ++x) {
        const double V = x * step;
        column(r, C + x + 3, 15, h - 1, rgb(component(255 * V), component(190 * V), component(110 * V)));
    }
    tick(r, Ls + 2);
    border(r);
    return r;
}

}  // namespace sv
