#pragma once
// Where the pixel rows and the palette of a bitmap lie. Rows are padded to 4 bytes; a file may hold
// other bytes after them (a colour profile, a writer's trailer), so the rows are taken at that
// alignment wherever the file holds them; only a file too short for them, whose unpadded rows end
// where its data ends, is one whose writer left the padding out.
#include <cstdint>

#include "engine/frames/byte_reader.h"

namespace sv {

// Padding of a row of the given depth on a 4-byte boundary.
long long bmpAlignedPadding(int width, int bitsPerPixel);

// The colour profile a 124-byte info header places in the file (offsets from the start of the
// file). Empty (size 0) when the header names none, or names one that does not lie wholly inside
// the file after the info header.
struct BmpProfilePlace {
    std::uint64_t begin = 0;
    std::uint64_t size = 0;
    bool present() const { return size > 0; }
};
BmpProfilePlace readBmpProfilePlace(const ByteReader& file, std::uint32_t headerSize);

struct BmpRowFacts {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;      // the header's image size, 0 when not stated
    std::uint64_t dataOffset = 0;     // not beyond the file's end
    std::uint64_t fileLength = 0;
    std::uint64_t fileSizeField = 0;
    BmpProfilePlace profile;
};

// The padding after each row: the 4-byte alignment wherever the file holds the aligned rows after
// the data offset, whatever follows them. A file too short for them is read with unpadded rows
// only where those end within a writer's rounding of where the file says its data ends (a profile
// named after them, the header's file size, the file's end); otherwise the aligned padding is kept,
// which leaves the file too short for its rows: a cut file.
long long bmpRowPadding(const BmpRowFacts& facts);

// Where the palette's room ends: the data offset, or a profile stored between the palette and the
// pixel data when the room before it holds `entries` entries of at least 3 bytes.
std::uint64_t bmpPaletteEnd(std::uint64_t paletteStart, std::uint64_t dataOffset, long long entries,
                            const BmpProfilePlace& profile);

}  // namespace sv
