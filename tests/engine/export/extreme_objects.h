#pragma once
// Small objects whose frames reach both ends of their depth, for tests of extreme additions and
// grey weights.
#include <array>
#include <cfloat>
#include <cmath>

#include "engine/compute/intensity_limits.h"
#include "engine/model/image_object.h"

namespace sv::testing_extremes {

enum class Frames { Grey8, Colour24, Value16 };

// Frames of 4 x 3 pixels whose values reach both ends of their depth: every frame at full scale,
// every frame black, the two pairs of analyzer frames opposite (full modulation), and mixtures.
inline ImageObject objectOf(Frames kind, int frameCount)
{
    constexpr int W = 4, H = 3;
    ImageObject o;
    o.ObjectWidth = W;
    o.ObjectHeight = H;
    o.ObjectFrameCount = static_cast<std::int16_t>(frameCount);
    o.ObjectZoom = 1;
    switch (kind) {
    case Frames::Grey8:
        o.frames.reset(W, H, FrameFormat::TG);
        o.frames.bitsPerPixel = 8;
        o.frames.tgaImageType = 3;
        break;
    case Frames::Colour24:
        o.frames.reset(W, H, FrameFormat::BM);
        o.frames.bitsPerPixel = 24;
        break;
    case Frames::Value16:
        o.frames.reset(W, H, FrameFormat::ST);
        o.frames.bitsPerPixel = 16;
        o.ObjectMinBrightness = 0;
        o.ObjectMaxBrightness = 65535;
        o.ObjectBrightnessRange = 65535;
        break;
    }
    // Per pixel, whether frame k (0-based) is lit.
    const std::array<unsigned, W * H> lit = {0x3f, 0x00, 0x05, 0x0a, 0x03, 0x0c, 0x11, 0x22, 0x3e, 0x01, 0x14, 0x29};
    for (int k = 1; k <= frameCount; ++k) {
        for (int i = 0; i < W * H; ++i) {
            const bool on = (lit[static_cast<std::size_t>(i)] >> (k - 1) & 1) != 0;
            if (kind == Frames::Value16) {
                o.frames.slot16(k)[static_cast<std::size_t>(i)] = on ? 65535 : 0;
            } else {
                std::uint8_t* p = o.frames.slot8(k).data() + static_cast<std::size_t>(i) * 3;
                p[0] = on ? 255 : 0;
                // Colour pixels: green the other way round, blue always full.
                p[1] = kind == Frames::Colour24 ? static_cast<std::uint8_t>(on ? 0 : 255) : p[0];
                p[2] = kind == Frames::Colour24 ? 255 : p[0];
            }
        }
        o.CurrentFrameLoaded[static_cast<std::size_t>(k - 1)] = true;
    }
    o.ObjectBrightnessRule = kind == Frames::Colour24 ? 6 : 4;
    o.BrightnessWeightRed = 0.299f;
    o.BrightnessWeightGreen = 0.587f;
    o.BrightnessWeightBlue = 0.114f;
    return o;
}

// The largest addition accepted with grey intensities up to `grey`, and the next single above it.
inline float largestAddition(double grey)
{
    float a = static_cast<float>(kLargestIntensityWithAddition - grey);
    while (!intensitiesStayFinite(grey, a)) a = std::nextafter(a, 0.0f);
    while (intensitiesStayFinite(grey, std::nextafter(a, FLT_MAX))) a = std::nextafter(a, FLT_MAX);
    return a;
}

}  // namespace sv::testing_extremes
