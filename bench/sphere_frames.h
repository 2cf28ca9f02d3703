#pragma once
// The generated sphere's frames as samplegen writes them (8-bit bitmaps with a grey palette),
// loaded into an object of that size: the object a user meets after loading them, its table not
// computed yet.
#include <cstdint>
#include <memory>

#include "engine/compute/sample_model.h"
#include "engine/model/image_object.h"

namespace sv::bench {

inline std::unique_ptr<ImageObject> sphereFrames(int width, int height, int frames)
{
    auto object = std::make_unique<ImageObject>();
    ImageObject& o = *object;
    SampleOptions opt;
    opt.width = width;
    opt.height = height;
    const auto q = quantiseSampleScene(makeSampleScene(opt), opt, 255);
    o.ObjectWidth = width;
    o.ObjectHeight = height;
    o.ObjectFrameCount = static_cast<std::int16_t>(frames);
    o.frames.reset(width, height, FrameFormat::BM);
    o.frames.bitsPerPixel = 8;
    for (int k = 1; k <= frames; ++k) {
        Palette& p = o.frames.palettes[static_cast<std::size_t>(k - 1)];
        for (int i = 0; i < 256; ++i) p.red[i] = p.green[i] = p.blue[i] = static_cast<std::uint8_t>(i);
        auto& px = o.frames.slot8(k);
        const auto& g = q[static_cast<std::size_t>(k - 1)];
        for (std::size_t i = 0; i < g.size(); ++i) px[i * 3] = static_cast<std::uint8_t>(g[i]);
        o.FrameLoaded[static_cast<std::size_t>(k - 1)] = true;
    }
    return object;
}

}  // namespace sv::bench
