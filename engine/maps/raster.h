#pragma once
// A map rendered at one image pixel per raster pixel. Pixels are 0xffRRGGBB, the layout of
// QImage::Format_RGB32, so the window can wrap the buffer without copying and scale it when it
// paints. Pixels a map leaves unpainted keep the background colour the raster was made with.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/large_buffer.h"

namespace sv {

constexpr std::uint32_t rgb(int r, int g, int b)
{
    return 0xff000000u | (static_cast<std::uint32_t>(r & 0xff) << 16) |
           (static_cast<std::uint32_t>(g & 0xff) << 8) | static_cast<std::uint32_t>(b & 0xff);
}
constexpr int redOf(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xff); }
constexpr int greenOf(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xff); }
constexpr int blueOf(std::uint32_t c) { return static_cast<int>(c & 0xff); }

// The window background of the map picture: what unpainted borders and grid lines show.
constexpr std::uint32_t kMapBackground = rgb(240, 240, 240);

// The pixels of a raster: not cleared by resize(n), so that a drawing that paints every pixel (on
// all cores) is not preceded by one thread clearing them.
using RasterPixels = std::vector<std::uint32_t, OverwriteAllocator<std::uint32_t>>;

struct Raster {
    int width = 0;
    int height = 0;
    RasterPixels pixels;  // row-major from the top, width * height

    Raster() = default;
    Raster(int w, int h, std::uint32_t background) { reset(w, h, background); }

    void reset(int w, int h, std::uint32_t background)
    {
        width = w > 0 ? w : 0;
        height = h > 0 ? h : 0;
        pixels.assign(static_cast<std::size_t>(width) * height, background);
    }
    bool empty() const { return width == 0 || height == 0; }
    // 1-based image coordinates, as the parameter table.
    std::uint32_t at(int x, int y) const { return pixels[index(x, y)]; }
    std::uint32_t& at(int x, int y) { return pixels[index(x, y)]; }
    std::uint32_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y - 1) * width; }
    const std::uint32_t* row(int y) const
    {
        return pixels.data() + static_cast<std::size_t>(y - 1) * width;
    }
    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y - 1) * width + static_cast<std::size_t>(x - 1);
    }
};

}  // namespace sv
