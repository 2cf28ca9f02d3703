#pragma once
// The 2048 x 2048 objects the benchmarks share: random planes in the ranges real tables hold
// (intensities 0..255, azimuths within half a turn, every tenth pixel clipped).
#include <random>

#include "engine/model/image_object.h"

namespace sv::bench {

inline const ImageObject& bigObject(int frames)
{
    static ImageObject objects[2];
    ImageObject& o = objects[frames == 6 ? 1 : 0];
    if (o.table.empty()) {
        const int n = 2048;
        o.ObjectWidth = n;
        o.ObjectHeight = n;
        o.ObjectFrameCount = static_cast<std::int16_t>(frames);
        o.ObjectZoom = 2;
        o.table.reset(n, n);
        std::mt19937 gen(5);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (auto& plane : o.table.planes)
            for (float& v : plane) v = unit(gen);
        for (int k : {PlaneMeanIntensity, PlaneI0, PlaneI45, PlaneI90, PlaneI135, PlaneIk45, PlaneIk135})
            for (float& v : o.table.planes[k - 1]) v *= 255.0f;
        for (float& v : o.table.planes[PlaneAzimuth - 1]) v = v * 3.14159f - 1.5707f;
        for (float& v : o.table.planes[PlaneClipping - 1]) v = v < 0.9f ? 0.0f : 1.0f;
    }
    return o;
}

}  // namespace sv::bench
