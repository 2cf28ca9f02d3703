#pragma once
// The bar of the network window's output colour legend: one row per pixel line, coloured by the
// depth scale, labelled 1, 0, −1 or (slope directions in [0; 2π)) 2, 1, 0.
#include <cstdint>
#include <vector>

namespace sv {

struct ScaleRow {
    int y = 0;  // from the top of the legend; rows below it are drawn but not seen
    float value = 0.0f;
    std::uint32_t colour = 0;
};

// Whether the legend is labelled 2, 1, 0: result type 3 with range 0.
bool outputScaleFromZero(int resultType, int directionRange);

// The bar of a legend `height` pixels high (height above 3).
std::vector<ScaleRow> outputScaleRows(int height, bool fromZero);

}  // namespace sv
