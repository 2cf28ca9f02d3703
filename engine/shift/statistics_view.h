#pragma once
// What the shift statistics hand to the frame-shift window: for each of the four statistics maps
// (Picture11 balance error, Picture12 comb count, Picture13 degree excess, Picture14 compensator
// excess) whether it is cleared, shown or hidden and which cells are painted, in painting order;
// and the new texts of the four caption rows. Anything left empty stays as it is.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sv {

inline constexpr std::uint32_t kStatisticsGreen = 0x00F000;  // RGB(0, 240, 0) as 0xRRGGBB

struct StatisticsCell {
    int a = 0;  // candidate x shift of the chosen frame
    int b = 0;  // candidate y shift
    std::uint32_t rgb = 0;  // 0xRRGGBB
};

struct StatisticsMapView {
    bool cleared = false;              // filled with white first
    std::optional<bool> visible;
    std::vector<StatisticsCell> cells;  // painted in this order over what the map holds
};

struct StatisticsView {
    // [0] Picture11, [1] Picture12, [2] Picture13, [3] Picture14.
    std::array<StatisticsMapView, 4> maps;
    std::optional<std::string> Label18, Label19, Label20, Label25;
    bool measured = false;  // the whole image was walked in this call
};

inline StatisticsMapView& statisticsMap(StatisticsView& v, int picture)
{
    return v.maps[static_cast<std::size_t>(picture - 11)];
}

// The pixel of candidate (a, b) in a map picture of w x h pixels: a larger a lies further left,
// a larger b higher up, the zero shift at (w \ 2 - 1, h \ 2 - 1).
struct MapPoint {
    int x = 0, y = 0;
};
inline MapPoint statisticsCellPoint(int w, int h, int a, int b) { return {w / 2 - a - 1, h / 2 - b - 1}; }

}  // namespace sv
