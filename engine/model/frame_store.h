#pragma once
// The source frames of one image object: up to six frames of one size and one format.
// Frame slots are numbered 1..6 (0°, 45°, 90°, 135°, and 45°, 135° behind the compensator);
// pixels are addressed 1-based, x from the left and y from the top, as everywhere in the program.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sv {

// What kind of file the frames came from ("BM"/"BA" bitmap, "TG" Targa, "ST" ST-6).
enum class FrameFormat : std::uint8_t { None, BM, BA, TG, ST };

const char* formatCode(FrameFormat f);  // "BM", "BA", "TG", "ST" or ""

constexpr int kFrameSlots = 6;
// The largest width or height of a frame any reader takes, in pixels.
constexpr int kMaxFrameSide = 32768;

struct Palette {
    std::array<std::uint8_t, 256> red{};
    std::array<std::uint8_t, 256> green{};
    std::array<std::uint8_t, 256> blue{};
};

struct FrameStore {
    int width = 0;
    int height = 0;
    FrameFormat format = FrameFormat::None;  // format of the last frame read into the store
    int bitsPerPixel = 0;                    // 8 or 24 for bitmap/Targa frames, 16 for ST-6
    int tgaImageType = 0;                    // Targa image type of the frames (0 for other formats)

    // 8-bit kinds: per slot width*height*3 bytes, row-major from the top, channels R,G,B
    // interleaved. Paletted and grey frames keep their index or level in channel 0.
    std::array<std::vector<std::uint8_t>, kFrameSlots> pixels8;
    // ST-6 frames: per slot width*height raw 16-bit values, row-major from the top.
    std::array<std::vector<std::uint16_t>, kFrameSlots> pixels16;
    std::array<Palette, kFrameSlots> palettes;

    // Clears every slot and sets the size and format; no slot memory is allocated until a
    // slot is written.
    void reset(int w, int h, FrameFormat f);
    bool hasSlot(int slot) const;  // slot holds pixel data
    std::vector<std::uint8_t>& slot8(int slot);         // allocates on first use
    std::vector<std::uint16_t>& slot16(int slot);       // allocates on first use

    // 1-based access; no bounds check beyond debug asserts: callers loop over the object's size.
    std::uint8_t channel(int slot, int x, int y, int c) const
    {
        return pixels8[slot - 1][(static_cast<std::size_t>(y - 1) * width + (x - 1)) * 3 + c];
    }
    std::uint16_t value16(int slot, int x, int y) const
    {
        return pixels16[slot - 1][static_cast<std::size_t>(y - 1) * width + (x - 1)];
    }
    std::size_t bytesUsed() const;
};

}  // namespace sv
