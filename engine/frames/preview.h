#pragma once
// What the open dialog draws for a frame file: a reduced RGB preview and a strip of palette boxes.
// The readers compute both from the file's bytes; the window only paints them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sv {

constexpr int kPreviewAreaWidth = 193;
constexpr int kPreviewAreaHeight = 169;

// 0xRRGGBB per pixel, row-major from the top.
struct PreviewImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
    double scale = 1.0;  // image pixels per preview pixel

    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
    bool empty() const { return width <= 0 || height <= 0; }
};

inline std::uint32_t packRgb(int r, int g, int b)
{
    auto c = [](int v) { return static_cast<std::uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

// Reduction of an image into the 193 × 169 preview area: 1 when it fits, else width / 193 for
// a relatively wide image and height / 169 for a relatively tall one.
double previewReduction(int width, int height);
bool previewIsRelativelyWide(int width, int height);  // 169 / 193 ≥ height / width

// The 8 × 32 boxes of the palette strip, each 8 × 8 pixels on a 10-pixel grid.
struct PaletteStrip {
    enum Style : std::uint8_t { None = 0, Filled = 1, Outlined = 2 };
    std::array<std::uint32_t, 256> colour{};
    std::array<std::uint8_t, 256> style{};
};

}  // namespace sv
