#pragma once
// Bitmap frame files: uncompressed 8-bit paletted or 24-bit images with the Windows or the OS/2
// info header. Rows are stored bottom-up.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/progress.h"
#include "engine/core/result.h"
#include "engine/frames/bmp_rows.h"
#include "engine/frames/byte_reader.h"
#include "engine/model/frame_store.h"
#include "engine/frames/preview.h"

namespace sv {

struct BmpHeader {
    FrameFormat format = FrameFormat::BM;  // "BM" or "BA": both share one layout
    std::uint32_t fileSizeField = 0;       // the file size the header states
    std::uint64_t fileLength = 0;          // the real length of the file
    std::uint32_t dataOffset = 0;
    std::uint32_t headerSize = 0;          // info header size (40 Windows, 12 OS/2)
    bool windowsLayout = true;             // chosen by the word at bytes 21-22 (1-based)
    int headerFieldShift = 4;              // 4 Windows, 0 OS/2
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitsPerPixel = 0;
    int headerLevel = 0;  // 1 when the fields from the compression code on were read
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t colorsImportant = 0;
    BmpProfilePlace profile;      // a colour profile a 124-byte header places in the file
    long long rowPadding = 0;     // bytes after each row: the 4-byte alignment, or 0 (bmpRowPadding)
    long long paletteEntrySize = 0;  // bytes per palette entry (depths below 24)
    int paletteEntries = 0;          // entries the palette holds, right after the info header (at most 256)

    long long rowBytes() const { return (static_cast<long long>(width) * bitsPerPixel + 7) / 8; }
    long long rowLength() const { return rowBytes() + rowPadding; }
    int paletteEntryCount() const { return paletteEntries; }
};

// Reads the headers. Fails (with a message naming the file) on a file too short for its headers,
// a width or height outside 1..32768, or header sizes and data offsets that do not fit the file.
Result<BmpHeader> parseBmpHeader(const ByteReader& file, const std::string& fileName);

// Whether the pixels can be read: compression 0, 8 or 24 bits, a palette that fits before the
// data, and pixel rows that fit in the file (a file too short for its rows is refused as cut, with
// the room it holds and the length its rows need).
Result<void> checkBmpReadable(const BmpHeader& h, const std::string& fileName);

// The description lines of the open dialog, in order.
std::vector<std::string> describeBmp(const BmpHeader& h);
// Compression description line; `note` selects the shorter note form.
std::string bmpCompressionText(std::uint32_t code, bool note);
// "W x H" followed by the colour count ("   256 цветов", "   16 млн.цветов", …).
std::string bmpSizeCaption(const BmpHeader& h);
// The note shown for depths other than 8 and 24 (may be empty).
std::string bmpDepthNote(const BmpHeader& h);

// An 8-bit file whose pixels use a colour index beyond the entries its palette holds is refused
// (such a pixel has no colour its writer gave it). Requires a file checkBmpReadable passed.
Result<void> checkBmpIndices(const ByteReader& file, const BmpHeader& h, const std::string& fileName);

// Palette of an 8-bit file: the entries the file holds, the others black.
Palette readBmpPalette(const ByteReader& file, const BmpHeader& h);
PaletteStrip bmpPaletteStrip(const BmpHeader& h, const Palette& p);

// Reduced preview sampled as the dialog draws it (requires a readable file).
PreviewImage previewBmp(const ByteReader& file, const BmpHeader& h);

// Reads the pixels into `slot` of `store` (which must have the file's size). With `subtract`
// a 24-bit frame is subtracted per channel from the one in the slot, clamped at 0. `progress`
// follows the rows read: 7 / H a row from 1.0 (1.1 for 24-bit frames).
Result<void> readBmpPixels(const ByteReader& file, const BmpHeader& h, const std::string& fileName,
                           FrameStore& store, int slot, bool subtract, Progress* progress = nullptr);

}  // namespace sv
