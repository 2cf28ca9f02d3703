// Bitmaps as other writers store them: a 124-byte header, a colour profile or other bytes after the
// rows, rows left unpadded. Each is read to the pixels it holds, or refused as cut with numbers
// that bear the refusal out.
#include <gtest/gtest.h>

#include <regex>

#include "engine/frames/bmp_file.h"
#include "engine/frames/frame_file.h"
#include "frame_builders.h"

using namespace sv;
using namespace svtest;

namespace {

struct Foreign {
    int bits = 24;
    int width = 5;
    int height = 30;
    std::uint32_t info = 40;        // 40 or 124
    bool padded = true;             // rows padded to 4 bytes
    std::size_t trailer = 0;        // bytes after the rows
    bool sizeCountsTrailer = true;  // the header's file size counts them
    bool trailerIsProfile = false;  // the 124-byte header names them as an embedded profile
    std::size_t gap = 0;            // bytes between the palette and the rows (8-bit)
    bool gapIsProfile = false;      // the 124-byte header names the gap as an embedded profile
    std::uint32_t imageSize = 0;    // the header's image size field
};

std::size_t rowBytes(const Foreign& s) { return static_cast<std::size_t>(s.width) * s.bits / 8; }
std::size_t rowLength(const Foreign& s) { return s.padded ? (rowBytes(s) + 3) / 4 * 4 : rowBytes(s); }

void putProfile(Bytes& b, std::size_t begin, std::size_t size)
{
    put32(b, 14 + 56, 0x4D424544);  // "MBED": the profile is stored in the file
    put32(b, 14 + 112, static_cast<std::uint32_t>(begin - 14));
    put32(b, 14 + 116, static_cast<std::uint32_t>(size));
}

// The bitmap of the test pixels (testColour, testIndex with paletteColour) written as `s` says.
Bytes makeForeign(const Foreign& s)
{
    const std::size_t palette = s.bits == 8 ? 256 * 4 : 0;
    const std::size_t off = 14 + s.info + palette + s.gap;
    const std::size_t rows = rowLength(s) * s.height;
    Bytes b(off + rows + s.trailer, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<std::uint32_t>(b.size() - (s.sizeCountsTrailer ? 0 : s.trailer)));
    put32(b, 10, static_cast<std::uint32_t>(off));
    put32(b, 14, s.info);
    put32(b, 18, static_cast<std::uint32_t>(s.width));
    put32(b, 22, static_cast<std::uint32_t>(s.height));
    put16(b, 26, 1);
    put16(b, 28, static_cast<unsigned>(s.bits));
    put32(b, 34, s.imageSize);
    for (int i = 0; s.bits == 8 && i < 256; ++i) {
        const Rgb c = paletteColour(i);
        b[14 + s.info + 4 * i] = c.b;
        b[14 + s.info + 4 * i + 1] = c.g;
        b[14 + s.info + 4 * i + 2] = c.r;
    }
    for (std::size_t i = 0; i < s.gap; ++i) b[14 + s.info + palette + i] = static_cast<std::uint8_t>(0xA5 ^ i);
    for (int i = 0; i < s.height; ++i)
        for (int x = 1; x <= s.width; ++x) {
            const std::size_t p = off + i * rowLength(s) + static_cast<std::size_t>(x - 1) * (s.bits / 8);
            if (s.bits == 8) {
                b[p] = testIndex(x, s.height - i);
            } else {
                const Rgb c = testColour(x, s.height - i);
                b[p] = c.b;
                b[p + 1] = c.g;
                b[p + 2] = c.r;
            }
        }
    // Bytes that would shear the picture if taken for pixels.
    for (std::size_t i = 0; i < s.trailer; ++i) b[off + rows + i] = static_cast<std::uint8_t>(0x5A + 7 * i);
    if (s.trailerIsProfile) putProfile(b, off + rows, s.trailer);
    if (s.gapIsProfile) putProfile(b, off - s.gap, s.gap);
    return b;
}

// Reads the file and checks every pixel (and an 8-bit file's palette) against the test pixels.
void expectReadsThePixels(const Bytes& b, const Foreign& s)
{
    const ByteReader f(b);
    auto p = parseFrame(f, "f.bmp");
    ASSERT_TRUE(p.ok()) << p.error();
    ImageObject o;
    o.frames.reset(p->width, p->height, p->format);
    auto r = readFramePixels(f, *p, "f.bmp", o, 1, false);
    ASSERT_TRUE(r.ok()) << r.error();
    for (int y = 1; y <= s.height; ++y)
        for (int x = 1; x <= s.width; ++x) {
            if (s.bits == 8) {
                ASSERT_EQ(o.frames.channel(1, x, y, 0), testIndex(x, y)) << x << "," << y;
            } else {
                const Rgb c = testColour(x, y);
                ASSERT_EQ(o.frames.channel(1, x, y, 0), c.r) << x << "," << y;
                ASSERT_EQ(o.frames.channel(1, x, y, 1), c.g) << x << "," << y;
                ASSERT_EQ(o.frames.channel(1, x, y, 2), c.b) << x << "," << y;
            }
        }
    if (s.bits == 8)
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(o.frames.palettes[0].red[i], paletteColour(i).r) << i;
            ASSERT_EQ(o.frames.palettes[0].blue[i], paletteColour(i).b) << i;
        }
}

std::string alignmentLine(const Bytes& b)
{
    auto h = parseBmpHeader(ByteReader(b), "f.bmp");
    EXPECT_TRUE(h.ok());
    if (!h) return {};
    for (const std::string& line : describeBmp(*h))
        if (line.find("выравнивани") != std::string::npos) return line;
    return {};
}

}  // namespace

TEST(ForeignBitmaps, BytesAfterTheRowsNeverMoveThem)
{
    // Widths whose rows need no padding (8) and 1, 2 or 3 bytes of it; trailers around every
    // multiple of the height that the estimate from the lengths would round to a padding.
    const std::size_t trailers[] = {0, 1, 2, 3, 14, 15, 16, 29, 30, 31, 45, 60, 61, 89, 90, 119, 120, 150, 180, 239, 240, 360, 1000};
    for (int bits : {8, 24})
        for (int width : {8, 5, 6, 7})
            for (std::uint32_t info : {40u, 124u})
                for (bool counted : {true, false})
                    for (std::size_t t : trailers) {
                        Foreign s;
                        s.bits = bits;
                        s.width = width;
                        s.info = info;
                        s.trailer = t;
                        s.sizeCountsTrailer = counted;
                        SCOPED_TRACE(testing::Message() << bits << "-bit, width " << width << ", header " << info << ", "
                                                        << t << " bytes after the rows, counted " << counted);
                        const Bytes b = makeForeign(s);
                        expectReadsThePixels(b, s);
                        EXPECT_EQ(alignmentLine(b), "Есть выравнивание строк по границе, кратной 4 байтам.");
                    }
}

TEST(ForeignBitmaps, ProfileAfterTheRowsIsNoPixels)
{
    // A 124-byte header naming an embedded profile stored after the rows and counted in the file
    // size, as converters write a picture that carries one.
    for (int bits : {8, 24})
        for (int width : {8, 5, 6})
            for (std::size_t profile : {128u, 540u, 3048u}) {
                Foreign s;
                s.bits = bits;
                s.width = width;
                s.info = 124;
                s.trailer = profile;
                s.trailerIsProfile = true;
                SCOPED_TRACE(testing::Message() << bits << "-bit, width " << width << ", profile " << profile);
                const Bytes b = makeForeign(s);
                auto h = parseBmpHeader(ByteReader(b), "f.bmp");
                ASSERT_TRUE(h.ok());
                EXPECT_EQ(h->profile.size, profile);
                expectReadsThePixels(b, s);
            }
}

TEST(ForeignBitmaps, UnpaddedRowsOfAFileTooShortForPaddedOnesStillRead)
{
    struct Case {
        const char* what;
        int bits, width;
        std::size_t trailer;
        bool trailerIsProfile;
    };
    const Case cases[] = {
        {"24-bit, exactly the rows", 24, 5, 0, false},
        {"8-bit, exactly the rows", 8, 5, 0, false},
        {"8-bit, one row byte short of padding", 8, 7, 0, false},
        {"24-bit, a byte after the rows", 24, 5, 1, false},
        // The profile ends the rows: without it the estimate from the file's length would say 1.
        {"24-bit, a profile after the rows", 24, 5, 20, true},
        {"8-bit, a profile after the rows", 8, 6, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Foreign s;
        s.bits = c.bits;
        s.width = c.width;
        s.padded = false;
        s.trailer = c.trailer;
        s.info = c.trailerIsProfile ? 124 : 40;
        s.trailerIsProfile = c.trailerIsProfile;
        const Bytes b = makeForeign(s);
        auto h = parseBmpHeader(ByteReader(b), "f.bmp");
        ASSERT_TRUE(h.ok());
        EXPECT_EQ(h->rowPadding, 0);
        expectReadsThePixels(b, s);
        EXPECT_EQ(alignmentLine(b), "Нет выравнивания строк по границе, кратной 4 байтам.");
    }
}

TEST(ForeignBitmaps, CutFilesAreRefusedWithNumbersThatBearItOut)
{
    // 24-bit, 5 × 30: padded rows take 16 × 30 = 480 bytes, unpadded ones 450.
    struct Case {
        const char* what;
        std::size_t room;         // bytes after the data offset
        std::uint32_t imageSize;  // the header's image size field
    };
    const Case cases[] = {
        {"most of a padded row short", 470, 0},
        {"one byte short", 479, 0},
        // More left after the unpadded rows than a writer's rounding: a padded file cut by a row,
        // whose size field was written for the cut length, is no file of unpadded rows.
        {"a padded row short, the size field saying so", 464, 0},
        {"four bytes past the unpadded rows", 454, 0},
        {"short of the unpadded rows as well", 440, 0},
        {"stating the padded size, short of it", 460, 480},
        {"stating the padded size, exactly the unpadded rows", 450, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Foreign s;
        s.imageSize = c.imageSize;
        Bytes b = makeForeign(s);
        b.resize(54 + c.room);
        put32(b, 2, static_cast<std::uint32_t>(b.size()));
        auto p = parseFrame(ByteReader(b), "f.bmp");
        ASSERT_FALSE(p.ok());
        const std::string error = p.error();
        ASSERT_NE(error.find("файл обрезан"), std::string::npos) << error;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(error, m, std::regex("занимают (\\d+) байт.* не меньше (\\d+)"))) << error;
        EXPECT_EQ(std::stoul(m[1]), c.room);
        EXPECT_EQ(std::stoul(m[2]), 480u);
    }
}

TEST(ForeignBitmaps, AProfilePlaceAtOddsWithTheFileDecidesNothing)
{
    // Padded rows with 100 bytes after them, the header naming a profile inside the rows: the rows
    // stay where the alignment puts them.
    {
        Foreign s;
        s.info = 124;
        s.trailer = 100;
        Bytes b = makeForeign(s);
        putProfile(b, 14 + 124 + 450, 100);
        expectReadsThePixels(b, s);
    }
    // The same file without the trailer, named a profile inside the rows that reaches past the end:
    // no profile at all.
    {
        Foreign s;
        s.info = 124;
        Bytes b = makeForeign(s);
        putProfile(b, 14 + 124 + 450, 100);
        auto h = parseBmpHeader(ByteReader(b), "f.bmp");
        ASSERT_TRUE(h.ok());
        EXPECT_FALSE(h->profile.present());
        expectReadsThePixels(b, s);
    }
    // 8-bit: the palette is the header's 256 entries whether a profile lies between it and the
    // rows (the room before the rows would hold 6 bytes an entry) or inside it.
    {
        Foreign s;
        s.bits = 8;
        s.info = 124;
        s.gap = 500;
        s.gapIsProfile = true;
        const Bytes b = makeForeign(s);
        auto h = parseBmpHeader(ByteReader(b), "f.bmp");
        ASSERT_TRUE(h.ok());
        EXPECT_EQ(h->paletteEntrySize, 4);
        expectReadsThePixels(b, s);
    }
    {
        Foreign s;
        s.bits = 8;
        s.info = 124;
        Bytes b = makeForeign(s);
        putProfile(b, 14 + 124 + 100, 50);
        auto h = parseBmpHeader(ByteReader(b), "f.bmp");
        ASSERT_TRUE(h.ok());
        EXPECT_EQ(h->paletteEntrySize, 4);
        EXPECT_EQ(h->paletteEntryCount(), 256);
        expectReadsThePixels(b, s);
    }
}
