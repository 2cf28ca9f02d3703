/*
 * Builds BMP, TGA and ST-6 files as byte vectors whose every pixel follows from a formula in its
 * 1-based coordinates, so a test can compute the expected value instead of storing it. The bitmap
 * builders size the buffer first and then fill it at fixed offsets, while the TGA and ST-6
 * builders append their pixels in stored order. Multi-byte numbers are written low byte first. The
 * builders share no mutable state, and a test may patch the returned bytes before parsing them or
 * writing them to disk.
 */
#pragma once
// Small frame files built in memory, with every pixel known, for the reader tests.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace svtest {

using Bytes = std::vector<std::uint8_t>;

// Grows the buffer with zeros when the field lies past its end, and keeps only the low 16 bits of
// `v`: 0x1234 is stored as 34 12.
inline void put16(Bytes& b, std::size_t at, unsigned v)
{
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
inline void put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    if (b.size() < at + 4) b.resize(at + 4);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

// Writes `b` as the whole file at `path`.
inline void writeBytes(const std::filesystem::path& path, const Bytes& b)
{
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the caller goes on. Binary mode keeps 0x0A bytes from being translated on
    // Windows.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Members run red, green, blue, but BMP and TGA store blue first, so the builders write c.b, c.g,
// c.r.
struct Rgb {
    std::uint8_t r, g, b;
};

// Pixel of the test images at 1-based (x, y) from the top: distinct in every channel.
inline Rgb testColour(int x, int y) { return {static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(x + y * 11), static_cast<std::uint8_t>(x * 3 + y * 5 + 1)}; }
// Both factors are odd, so a value repeats along a row or column only after 256 pixels. At (10, 5)
// the sum 275 wraps to 19.
inline std::uint8_t testIndex(int x, int y) { return static_cast<std::uint8_t>((x * 13 + y * 29) % 256); }

// The file header and the info header (OS/2 layout when os2) of the bitmap `b` with `bits` per
// pixel stored from `off`.
inline void putBmpHeaders(Bytes& b, int w, int h, bool os2, unsigned bits, std::uint32_t off)
{
    b[0] = 'B';
    b[1] = 'M';
    // The size field takes the buffer's length at this moment, so the buffer must already have its
    // final size when this is called.
    put32(b, 2, static_cast<std::uint32_t>(b.size()));
    put32(b, 10, off);
    put32(b, 14, os2 ? 12 : 40);
    // The 12-byte header holds width and height in 16 bits, which moves the planes and bit count
    // up to offsets 22 and 24.
    if (os2) {
        put16(b, 18, w);
        put16(b, 20, h);
        put16(b, 22, 1);
        put16(b, 24, bits);
    } else {
        put32(b, 18, w);
        put32(b, 22, h);
        put16(b, 26, 1);
        put16(b, 28, bits);
    }
}

// 24-bit bitmap, rows bottom-up padded to 4 bytes. OS/2 layout when os2.
inline Bytes makeBmp24(int w, int h, bool os2 = false, const std::function<Rgb(int, int)>& px = testColour)
{
    const std::uint32_t info = os2 ? 12 : 40;
    const std::uint32_t off = 14 + info;
    // Rounds up to a multiple of 4: 5 pixels take 15 bytes, stored as 16, and 4 pixels take
    // exactly 12.
    const std::size_t row = (static_cast<std::size_t>(w) * 3 + 3) / 4 * 4;
    Bytes b(off + row * h, 0);
    putBmpHeaders(b, w, h, os2, 24, off);
    // Horizontal and vertical resolution differ by one, so a reader that swaps them gives a
    // visible mismatch. With the 12-byte header these offsets already belong to the rows.
    if (!os2) {
        put32(b, 38, 2835);
        put32(b, 42, 2836);
    }
    for (int i = 0; i < h; ++i) {
        const int y = h - i;  // first stored row is the bottom row
        for (int x = 1; x <= w; ++x) {
            const Rgb c = px(x, y);
            const std::size_t p = off + i * row + (x - 1) * 3;
            b[p] = c.b;
            b[p + 1] = c.g;
            b[p + 2] = c.r;
        }
    }
    return b;
}

inline Rgb paletteColour(int i) { return {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 3)}; }

// 8-bit bitmap with `colours` palette entries (0 = full 256 written, colorsUsed 0).
inline Bytes makeBmp8(int w, int h, bool os2 = false, int colours = 0)
{
    const std::uint32_t info = os2 ? 12 : 40;
    const int entry = os2 ? 3 : 4;
    const int n = colours == 0 ? 256 : colours;
    // The rows follow the palette directly: 14 + 40 + 256 * 4 = 1078 for a full palette, 118 for
    // 16 colours.
    const std::uint32_t off = 14 + info + n * entry;
    const std::size_t row = (static_cast<std::size_t>(w) + 3) / 4 * 4;
    Bytes b(off + row * h, 0);
    putBmpHeaders(b, w, h, os2, 8, off);
    if (!os2) put32(b, 46, static_cast<std::uint32_t>(colours));
    for (int i = 0; i < n; ++i) {
        const Rgb c = paletteColour(i);
        const std::size_t p = 14 + info + i * entry;
        b[p] = c.b;
        b[p + 1] = c.g;
        b[p + 2] = c.r;
    }
    // The index is reduced modulo n to stay inside a short palette, so expected values need the
    // same reduction: with 16 colours, pixel (1, 1) holds 42 % 16 = 10.
    for (int i = 0; i < h; ++i)
        for (int x = 1; x <= w; ++x)
            b[off + i * row + (x - 1)] = static_cast<std::uint8_t>(testIndex(x, h - i) % n);
    return b;
}

// Type 1 needs a positive mapLength, since pixel values are taken modulo it, and mapStart +
// mapLength of at most 256 to fit a byte.
struct TgaLayout {
    int type = 2;
    int width = 4;
    int height = 3;
    bool top = false;
    int idLength = 0;
    int mapStart = 0;
    int mapLength = 0;   // colour-map entries written (type 1)
    int entryBits = 24;
    int depth = 0;       // 0: 24 for type 2, 8 otherwise
};

inline Bytes makeTga(const TgaLayout& s)
{
    Bytes b(18, 0);
    const bool mapped = s.type == 1;
    const int depth = s.depth ? s.depth : (s.type == 2 ? 24 : 8);
    b[0] = static_cast<std::uint8_t>(s.idLength);
    b[1] = mapped ? 1 : 0;
    b[2] = static_cast<std::uint8_t>(s.type);
    if (mapped) {
        put16(b, 3, s.mapStart);
        put16(b, 5, s.mapLength);
        b[7] = static_cast<std::uint8_t>(s.entryBits);
    }
    put16(b, 10, s.top ? s.height : 0);
    put16(b, 12, s.width);
    put16(b, 14, s.height);
    b[16] = static_cast<std::uint8_t>(depth);
    // Bit 0x20 marks the first stored row as the top one, and must agree with the row order chosen
    // in the pixel loop.
    b[17] = s.top ? 0x20 : 0;
    for (int i = 0; i < s.idLength; ++i) b.push_back(static_cast<std::uint8_t>('#'));
    if (mapped) {
        const int e = s.entryBits / 8;
        for (int i = 0; i < s.mapLength; ++i) {
            const Rgb c = paletteColour(s.mapStart + i);
            b.push_back(c.b);
            b.push_back(c.g);
            b.push_back(c.r);
            // Fills an entry beyond its three colour bytes: one 255 for 32-bit entries, none for
            // 24-bit ones.
            for (int k = 3; k < e; ++k) b.push_back(255);
        }
    }
    for (int r = 0; r < s.height; ++r) {
        const int y = s.top ? r + 1 : s.height - r;
        for (int x = 1; x <= s.width; ++x) {
            if (s.type == 2) {
                const Rgb c = testColour(x, y);
                b.push_back(c.b);
                b.push_back(c.g);
                b.push_back(c.r);
                for (int k = 24; k < depth; k += 8) b.push_back(255);
            } else if (s.type == 1) {
                // Pixel values count from mapStart, not from the first stored entry: with mapStart
                // 10 and mapLength 4, pixel (1, 1) is 10 + 42 % 4 = 12, which shows
                // paletteColour(12).
                b.push_back(static_cast<std::uint8_t>(s.mapStart + testIndex(x, y) % s.mapLength));
            } else {
                b.push_back(testIndex(x, y));
            }
        }
    }
    return b;
}

// Values are distinct in images of up to 300 rows as long as the sum stays within 65535; (1, 1)
// gives 1307.
inline std::uint16_t st6Value(int x, int y) { return static_cast<std::uint16_t>(1000 + x * 300 + y * 7); }

// ST-6 file: text header with lines ended LF CR, pixels from offset 2048.
inline Bytes makeSt6(int w, int h, const std::vector<std::string>& extraLines = {},
                     const std::function<std::uint16_t(int, int)>& px = st6Value)
{
    std::string head = "ST-6 Image\n\r";
    head += "File_version = 3\n\r";
    for (const auto& l : extraLines) head += l + "\n\r";
    head += "Width = " + std::to_string(w) + "\n\r";
    head += "Height = " + std::to_string(h) + "\n\r";
    head += "End\n\r";
    Bytes b(2048, 0);
    // The text, extra lines included, must fit in the 2048 bytes; the rest of the block stays
    // zero.
    std::copy(head.begin(), head.end(), b.begin());
    // Rows are stored top to bottom, unlike those of the bitmaps.
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x) {
            const std::uint16_t v = px(x, y);
            b.push_back(static_cast<std::uint8_t>(v & 0xFF));
            b.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    return b;
}

// A camera file (makeSt6's) with its first line "ST-6 Image" replaced by `line`; the header block
// keeps its 2048 bytes.
inline Bytes withSt6FirstLine(const Bytes& st6, const std::string& line)
{
    const std::size_t header = 2048, plain = std::string("ST-6 Image").size();
    Bytes out(line.begin(), line.end());
    out.insert(out.end(), st6.begin() + static_cast<std::ptrdiff_t>(plain), st6.begin() + static_cast<std::ptrdiff_t>(header));
    // Brings the header back to 2048 bytes, so the pixels keep their offset. A longer first line
    // pushes bytes off the end, which are only zeros while the text leaves enough room; a shorter
    // one is made up with zeros.
    out.resize(header, 0);
    out.insert(out.end(), st6.begin() + static_cast<std::ptrdiff_t>(header), st6.end());
    return out;
}

}  // namespace svtest
