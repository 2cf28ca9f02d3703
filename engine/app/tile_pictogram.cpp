/*
 * Turns a tile number and size into line segments for the caller to draw. Each tile maps to a
 * multiple of 45°; tiles from 4 up get a hatched disc first, and five parallel chords across a
 * circle of a third of the width follow.
 */
#include "engine/app/tile_pictogram.h"

#include <cmath>

#include "engine/app/panel_layout.h"

namespace sv {

std::vector<PictogramLine> tilePlaceholder(int tile, int w, int h)
{
    std::vector<PictogramLine> out;
    const int cx = w / 2;
    const int cy = h / 2;
    // Tile 4 reuses the direction of tile 1 (45°) and tile 5 that of tile 3 (135°).
    const int a = tile <= 3 ? tile : (tile == 4 ? 1 : 3);
    const double t = a * 0.7853981625;
    if (tile >= 4) {
        constexpr std::uint32_t disc = (144u << 16) | (152u << 8) | 255u;
        const int R = w / 3;
        for (int k = -R; k <= R; k += 5) {
            const int m = static_cast<int>(roundHalfEvenToLong(std::sqrt(static_cast<double>(R) * R - static_cast<double>(k) * k)));
            // From the point (cx+m, cy-k): down the right side, across, and up the left side.
            out.push_back({cx + m, cy - k, cx + m, cy + k, disc});
            out.push_back({cx + m, cy + k, cx - m, cy + k, disc});
            out.push_back({cx - m, cy + k, cx - m, cy - k, disc});
        }
    }
    constexpr std::uint32_t grid = (255u << 16) | (251u << 8) | 134u;
    const double ds[] = {0.0, 0.523598775, -0.523598775, 1.04719755, -1.04719755};
    for (double d : ds) {
        auto third = [w](double v) { return static_cast<int>(roundHalfEvenToLong(w * v)) / 3; };
        // Ends at angles t + d and t − d + 180° keep each chord parallel to t, shifted sideways by
        // d.
        const int x1 = cx + third(std::cos(t + d));
        const int y1 = cy - third(std::sin(t + d));
        const int x2 = cx - third(std::cos(t - d));
        const int y2 = cy + third(std::sin(t - d));
        out.push_back({x1, y1, x2, y2, grid});
    }
    return out;
}

}  // namespace sv
