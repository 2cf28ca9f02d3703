#pragma once
// Targa frame files: uncompressed colour-mapped, true-colour or grey images behind the 18-byte
// Targa header. The identification field and the colour map are skipped by their stated sizes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/progress.h"
#include "engine/core/result.h"
#include "engine/frames/byte_reader.h"
#include "engine/model/frame_store.h"
#include "engine/frames/preview.h"

namespace sv {

struct TgaHeader {
    std::uint8_t idLength = 0;
    std::uint8_t colorMapType = 0;
    std::uint8_t imageType = 0;
    std::uint16_t colorMapStart = 0;   // index of the first colour-map entry
    std::uint16_t colorMapLength = 0;  // number of entries
    std::uint8_t colorMapEntryBits = 0;
    std::uint16_t originX = 0;
    std::uint16_t originY = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t pixelDepth = 0;
    std::uint8_t descriptor = 0;
    std::uint64_t fileLength = 0;

    int rightOrigin() const { return (descriptor >> 4) & 1; }
    int topOrigin() const { return (descriptor >> 5) & 1; }
    // Bytes per colour-map entry: bits / 8 rounded half to even, 3 when the field is 0.
    int paletteEntrySize() const;
    std::uint64_t colorMapOffset() const { return 18ULL + idLength; }
    std::uint64_t colorMapBytes() const
    {
        return colorMapType == 1 ? static_cast<std::uint64_t>(colorMapLength) * paletteEntrySize() : 0;
    }
    std::uint64_t pixelOffset() const { return colorMapOffset() + colorMapBytes(); }
    int bytesPerPixel() const { return (pixelDepth + 7) / 8; }
    // Depth an object takes from this file: 24 (types 2, 10), 8 (1, 9, 3, 11), 0 otherwise.
    int objectBitsPerPixel() const;
};

// Reads the header. Fails on a file shorter than the header, a width or height of 0, or a
// colour map beyond 256 entries or beyond the end of the file.
Result<TgaHeader> parseTgaHeader(const ByteReader& file, const std::string& fileName);
// Whether the pixels can be read: types 1, 2, 3 uncompressed, rows from the left, an origin that
// matches the row order, a depth of 8 bits (24 or 32 for true colour), data inside the file.
Result<void> checkTgaReadable(const TgaHeader& h, const std::string& fileName);
// A colour-mapped file whose pixels use an index outside its colour map (before its first entry or
// past its last) is refused. Requires a file checkTgaReadable passed.
Result<void> checkTgaIndices(const ByteReader& file, const TgaHeader& h, const std::string& fileName);

std::vector<std::string> describeTga(const TgaHeader& h);
std::string tgaSizeCaption(const TgaHeader& h);  // "W x H"

// The colour map (types 1 and 9) placed at its stated start index; the other entries black.
Palette readTgaPalette(const ByteReader& file, const TgaHeader& h);
// Colour-map strip (the map in reverse order) or grey ramp; empty styles for other types.
PaletteStrip tgaPaletteStrip(const TgaHeader& h, const Palette& p);

PreviewImage previewTga(const ByteReader& file, const TgaHeader& h);

// Reads the pixels into `slot` of `store` (which must have the file's size). Paletted and grey
// files keep the index or level in channel 0. A Targa frame is never subtracted. `progress`
// follows the rows read: 7 / H a row from 1.0 (0.9 for true colour).
Result<void> readTgaPixels(const ByteReader& file, const TgaHeader& h, const std::string& fileName,
                           FrameStore& store, int slot, Progress* progress = nullptr);

}  // namespace sv
