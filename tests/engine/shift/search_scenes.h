#pragma once
// Frame sets for the shift-search tests: a textured scene cut with known displacements, in the
// formats the searches read.
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/model/image_object.h"
#include "engine/compute/sample_model.h"
#include "engine/shift/shift_state.h"

namespace sv {
namespace {

enum class Kind { Palette8, Colour24, Value16, GreyTga };

// A polarized, strongly textured scene rendered `margin` pixels larger than the frames, from
// which the frames are cut with known displacements: frame k shows at (x + dx, y + dy) what the
// undisplaced frames show at (x, y). Plain frames obey I0 + I90 = I45 + I135 up to rounding.
ImageObject scene(Kind kind, int w, int h, int frames, const std::array<int, 6>& dx, const std::array<int, 6>& dy,
                  std::uint32_t seed = 7)
{
    const int margin = 4, bw = w + 2 * margin, bh = h + 2 * margin;
    const double scale = kind == Kind::Value16 ? 200.0 : 1.0;
    std::array<std::vector<std::uint16_t>, 6> big;
    for (int k = 0; k < frames; ++k) big[static_cast<std::size_t>(k)].resize(static_cast<std::size_t>(bw) * bh);
    // Smooth, non-periodic texture: a shift of one pixel changes every frame noticeably, while
    // the zero shift of slightly displaced frames stays better than most far trials (as in real
    // scenes), which keeps the six-frame second pass small.
    const double ph = seed * 0.37;
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            const double a = 110 + 35 * std::sin(0.55 * x + 0.3 * y + ph) + 25 * std::cos(0.42 * y - 0.2 * x);
            const double b = 0.2 * a * (1 + 0.5 * std::sin(0.37 * x + 0.61 * y));
            const double phi = 0.8 * std::sin(0.23 * x + ph) + 0.5 * std::cos(0.31 * y);
            const double c = std::cos(2 * phi), s = std::sin(2 * phi);
            const double v[6] = {a + b * c, a + b * s, a - b * c, a - b * s, a + 0.5 * b * s, a - 0.5 * b * s};
            const std::size_t i = static_cast<std::size_t>(y) * bw + x;
            for (int k = 0; k < frames; ++k)
                big[static_cast<std::size_t>(k)][i] = static_cast<std::uint16_t>(std::lround(v[k] * scale));
        }
    const auto cut = cutShiftedFrames(big, bw, w, h, margin, dx, dy);

    ImageObject o;
    o.ObjectWidth = w;
    o.ObjectHeight = h;
    o.ObjectFrameCount = static_cast<std::int16_t>(frames);
    const FrameFormat f = kind == Kind::Value16 ? FrameFormat::ST : kind == Kind::GreyTga ? FrameFormat::TG : FrameFormat::BM;
    o.frames.reset(w, h, f);
    o.frames.bitsPerPixel = kind == Kind::Palette8 || kind == Kind::GreyTga ? 8 : kind == Kind::Colour24 ? 24 : 16;
    o.frames.tgaImageType = kind == Kind::GreyTga ? 3 : 0;
    o.BrightnessWeightRed = 0.299f;
    o.BrightnessWeightGreen = 0.587f;
    o.BrightnessWeightBlue = 0.114f;
    o.ObjectBrightnessGain = 1.0f / 200.0f;
    o.ObjectBrightnessOffset = 0.0f;
    for (int k = 1; k <= frames; ++k) {
        const auto& c = cut[static_cast<std::size_t>(k - 1)];
        o.FrameLoaded[static_cast<std::size_t>(k - 1)] = true;
        if (kind == Kind::Value16) {
            o.frames.slot16(k).assign(c.begin(), c.end());
            continue;
        }
        auto& px = o.frames.slot8(k);
        for (std::size_t i = 0; i < c.size(); ++i) {
            const int v = c[i];
            px[3 * i] = static_cast<std::uint8_t>(v);
            if (kind == Kind::Colour24) {
                // Red is the largest channel, so every rule keeps the sum identity.
                px[3 * i + 1] = static_cast<std::uint8_t>(v * 4 / 5);
                px[3 * i + 2] = static_cast<std::uint8_t>(v * 3 / 5);
            }
        }
        if (kind == Kind::Palette8) {
            Palette& p = o.frames.palettes[static_cast<std::size_t>(k - 1)];
            for (int i = 0; i < 256; ++i) {
                p.red[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
                p.green[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 4 / 5);
                p.blue[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 3 / 5);
            }
        }
    }
    return o;
}

void placeFragment(ShiftToolState& s, int left, int top, int size)
{
    s.FragmentLeft = static_cast<float>(left);
    s.FragmentTop = static_cast<float>(top);
    s.FragmentRight = static_cast<float>(left + size - 1);
    s.FragmentBottom = static_cast<float>(top + size - 1);
}

}  // namespace
}  // namespace sv
