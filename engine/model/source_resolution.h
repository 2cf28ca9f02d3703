#pragma once
// The resolution of an object's frames, read from the header of its first frame: a bitmap's pixels
// per metre, or an ST-6 camera's pixel size (a Targa file has neither). The object's exported
// bitmaps and polarimetric files carry it.
#include <cstdint>

namespace sv {

struct SourceResolution {
    std::int32_t SourceXPelsPerMeter = 0;
    std::int32_t SourceYPelsPerMeter = 0;
    float SourcePixelSizeX = 0.0f;  // millimetres (ST-6)
    float SourcePixelSizeY = 0.0f;
};

}  // namespace sv
