#pragma once
// Small objects for tests of the ends of the accepted additions and grey weights: frames that reach
// both ends of their depth, and frames whose pixels have red, green and blue apart and degrees
// across 0 to 1 and above.
#include <array>
#include <cfloat>
#include <cmath>

#include "engine/core/accepted_ranges.h"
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

// Frames of 4 x 2 pixels, each pixel with its own (red, green, blue) in each of the six frames:
// no modulation; a partial linear state whose channels share one pattern; channels of different
// patterns (their weights decide the degree); a degree above 1 (a deficit to find, 41.5 units at
// the red pixel's weight 1); a degree of exactly 1; saturated frames; a black frame; and a circular
// part behind the compensator. Grey and 16-bit frames take the red values (×257 for 16 bits).
inline ImageObject sweepObject(Frames kind, int frameCount)
{
    constexpr int W = 4, H = 2;
    using RGB = std::array<int, 3>;
    // [pixel][frame] with frames I0, I45, I90, I135, Ik45, Ik135.
    static const std::array<std::array<RGB, 6>, W * H> pixels = {{
        {{{150, 100, 50}, {150, 100, 50}, {150, 100, 50}, {150, 100, 50}, {150, 100, 50}, {150, 100, 50}}},
        {{{120, 60, 30}, {100, 50, 25}, {80, 40, 20}, {100, 50, 25}, {110, 55, 27}, {90, 45, 23}}},
        {{{200, 100, 50}, {100, 100, 80}, {0, 100, 50}, {100, 100, 20}, {130, 90, 40}, {70, 110, 60}}},
        {{{200, 180, 100}, {200, 180, 100}, {0, 0, 0}, {0, 0, 0}, {200, 180, 100}, {0, 0, 0}}},
        {{{200, 150, 60}, {100, 75, 30}, {0, 0, 0}, {100, 75, 30}, {100, 75, 30}, {100, 75, 30}}},
        {{{255, 255, 255}, {255, 200, 10}, {60, 30, 90}, {120, 140, 160}, {255, 120, 60}, {90, 90, 90}}},
        {{{0, 40, 80}, {90, 30, 200}, {180, 160, 140}, {70, 20, 10}, {40, 60, 80}, {120, 100, 80}}},
        {{{140, 130, 120}, {150, 60, 90}, {100, 120, 110}, {90, 170, 80}, {200, 10, 30}, {40, 220, 150}}},
    }};
    ImageObject o = objectOf(kind, frameCount);
    o.ObjectWidth = W;
    o.ObjectHeight = H;
    switch (kind) {
    case Frames::Grey8: o.frames.reset(W, H, FrameFormat::TG); o.frames.bitsPerPixel = 8; o.frames.tgaImageType = 3; break;
    case Frames::Colour24: o.frames.reset(W, H, FrameFormat::BM); o.frames.bitsPerPixel = 24; break;
    case Frames::Value16: o.frames.reset(W, H, FrameFormat::ST); o.frames.bitsPerPixel = 16; break;
    }
    for (int k = 1; k <= frameCount; ++k) {
        for (int i = 0; i < W * H; ++i) {
            const RGB& c = pixels[static_cast<std::size_t>(i)][static_cast<std::size_t>(k - 1)];
            if (kind == Frames::Value16) {
                o.frames.slot16(k)[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(c[0] * 257);
            } else {
                std::uint8_t* p = o.frames.slot8(k).data() + static_cast<std::size_t>(i) * 3;
                for (int ch = 0; ch < 3; ++ch)
                    p[ch] = static_cast<std::uint8_t>(kind == Frames::Colour24 ? c[static_cast<std::size_t>(ch)] : c[0]);
            }
        }
        o.CurrentFrameLoaded[static_cast<std::size_t>(k - 1)] = true;
    }
    return o;
}

}  // namespace sv::testing_extremes
