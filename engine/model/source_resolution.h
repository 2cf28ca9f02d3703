#pragma once
// The resolution of the source frames, from the first frame of the object loaded last; the
// exported bitmaps carry it.
#include <cstdint>

namespace sv {

struct SourceResolution {
    std::int32_t SourceXPelsPerMeter = 0;
    std::int32_t SourceYPelsPerMeter = 0;
    float SourcePixelSizeX = 0.0f;  // millimetres (ST-6)
    float SourcePixelSizeY = 0.0f;
};

}  // namespace sv
