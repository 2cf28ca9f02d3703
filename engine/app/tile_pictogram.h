#pragma once
// The placeholder drawn into an empty frame tile: a grid of five chords in the direction of the
// tile's analyzer angle and, for the two compensator tiles, a hatched disc under it.
#include <cstdint>
#include <vector>

namespace sv {

struct PictogramLine {
    int x1, y1, x2, y2;
    std::uint32_t rgb;  // 0xRRGGBB
};

// Lines of the placeholder of tile 0..5 for a tile of w x h pixels, in drawing order (the disc
// first, then the grid). Each line includes both end points.
std::vector<PictogramLine> tilePlaceholder(int tile, int w, int h);

}  // namespace sv
