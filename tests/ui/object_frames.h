#pragma once
// 24-bit frames of `W` x `H` pixels (12 x 9 unless given) put straight into an object, as if they had
// been loaded into its first `frames` slots: `value(k, x, y)` gives the blue, green and red of slot k
// at (x, y).
#include <array>
#include <cstdint>
#include <functional>

#include "engine/model/image_object.h"

namespace svtest {

inline sv::ImageObject& putFrames(sv::ImageObject& o, int frames,
                                  const std::function<std::array<std::uint8_t, 3>(int k, int x, int y)>& value, int W = 12,
                                  int H = 9)
{
    o.ObjectWidth = W;
    o.ObjectHeight = H;
    o.frames.reset(W, H, sv::FrameFormat::BM);
    o.frames.bitsPerPixel = 24;
    o.ObjectBitsPerPixel = 24;  // as a load of 24-bit frames sets it
    for (int k = 1; k <= frames; ++k) {
        auto& p = o.frames.slot8(k);
        for (int y = 1; y <= H; ++y)
            for (int x = 1; x <= W; ++x) {
                const std::size_t i = static_cast<std::size_t>((y - 1) * W + (x - 1)) * 3;
                const std::array<std::uint8_t, 3> bgr = value(k, x, y);
                p[i] = bgr[0];
                p[i + 1] = bgr[1];
                p[i + 2] = bgr[2];
            }
        o.FrameLoaded[static_cast<std::size_t>(k - 1)] = true;
        o.CurrentFrameLoaded[static_cast<std::size_t>(k - 1)] = true;
    }
    return o;
}

}  // namespace svtest
