// Valid frame files of every kind are read pixel by pixel into the frame store.
#include <gtest/gtest.h>

#include "engine/frames/frame_file.h"
#include "engine/frames/frame_text.h"
#include "frame_builders.h"
#include "frame_reading.h"

using namespace sv;
using namespace svtest;

namespace {

// Builds image files in memory, reads them back and compares the frame store with the functions
// that gave the pixels their values. readFresh returns an ImageObject with the frame in the chosen
// slot; tests that put further frames into the same object call parseFrame and then
// readFramePixels on one ByteReader. Slots and pixel coordinates count from 1, but the palettes
// and pixels8 arrays from 0, so slot 4 owns palettes[3].
void expectRgb(const FrameStore& s, int slot, int w, int h, const std::function<Rgb(int, int)>& px)
{
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x) {
            const Rgb c = px(x, y);
            ASSERT_EQ(s.channel(slot, x, y, 0), c.r) << x << "," << y;
            ASSERT_EQ(s.channel(slot, x, y, 1), c.g) << x << "," << y;
            ASSERT_EQ(s.channel(slot, x, y, 2), c.b) << x << "," << y;
        }
}

}  // namespace

TEST(BitmapReader, TwentyFourBitWidthsAndLayoutsReadExactly)
{
    // Widths 1..6 cover every row padding (0..3 bytes); both info-header layouts.
    for (bool os2 : {false, true})
        for (int w = 1; w <= 6; ++w)
            for (int h : {1, 2, 5}) {
                SCOPED_TRACE(testing::Message() << "os2=" << os2 << " w=" << w << " h=" << h);
                const Bytes b = makeBmp24(w, h, os2);
                auto hdr = parseBmpHeader(ByteReader(b), "a.bmp");
                ASSERT_TRUE(hdr.ok()) << hdr.error();
                // A row takes 3w bytes, and 3w + w is a multiple of 4, so the padding equals w mod
                // 4: w = 5 gives 15 + 1 = 16 bytes, w = 6 gives 18 + 2 = 20.
                EXPECT_EQ(hdr->rowPadding, w % 4);
                EXPECT_EQ(hdr->windowsLayout, !os2);
                const ImageObject o = readFresh(b, "a.bmp", 3);
                EXPECT_EQ(o.frames.bitsPerPixel, 24);
                expectRgb(o.frames, 3, w, h, testColour);
            }
}

TEST(BitmapReader, EightBitKeepsIndexAndPalette)
{
    for (bool os2 : {false, true})
        for (int w : {1, 3, 4, 7}) {
            SCOPED_TRACE(testing::Message() << "os2=" << os2 << " w=" << w);
            const int h = 3;
            const Bytes b = makeBmp8(w, h, os2);
            auto hdr = parseBmpHeader(ByteReader(b), "p.bmp");
            ASSERT_TRUE(hdr.ok());
            // At one byte a pixel, w = 1 needs 3 bytes and w = 7 needs 1; the outer mod turns the
            // 4 that w = 4 would give into 0.
            EXPECT_EQ(hdr->rowPadding, (4 - w % 4) % 4);
            EXPECT_EQ(hdr->paletteEntrySize, os2 ? 3 : 4);
            const ImageObject o = readFresh(b, "p.bmp", 2);
            // Channel 0 must hold the stored index itself, not a colour looked up from it, as the
            // palette is kept beside the pixels.
            for (int y = 1; y <= h; ++y)
                for (int x = 1; x <= w; ++x) ASSERT_EQ(o.frames.channel(2, x, y, 0), testIndex(x, y));
            for (int i = 0; i < 256; ++i) {
                const Rgb c = paletteColour(i);
                ASSERT_EQ(o.frames.palettes[1].red[i], c.r);
                ASSERT_EQ(o.frames.palettes[1].green[i], c.g);
                ASSERT_EQ(o.frames.palettes[1].blue[i], c.b);
            }
        }
}

TEST(BitmapReader, PartialPaletteReadsOnlyTheEntriesItHolds)
{
    const Bytes b = makeBmp8(5, 2, false, 16);
    auto hdr = parseBmpHeader(ByteReader(b), "p.bmp");
    ASSERT_TRUE(hdr.ok());
    EXPECT_EQ(hdr->paletteEntrySize, 4);
    EXPECT_EQ(hdr->paletteEntryCount(), 16);
    const Palette p = readBmpPalette(ByteReader(b), *hdr);
    EXPECT_EQ(p.red[15], paletteColour(15).r);
    // Entry 16 would lie in the pixel data: it stays black instead of taking pixel bytes.
    EXPECT_EQ(p.red[16], 0);
    EXPECT_EQ(p.green[16], 0);
    EXPECT_EQ(p.blue[16], 0);
}

TEST(BitmapReader, SecondLoadSubtractsPerChannelClampedAtZero)
{
    auto first = [](int x, int y) { return Rgb{200, 50, static_cast<std::uint8_t>(x + y)}; };
    // Subtracted from the first picture, red gives 200 - 50 = 150, green 50 - 200 is held at 0
    // where eight-bit wrapping would leave 106, and the equal blues cancel.
    auto second = [](int x, int y) { return Rgb{50, 200, static_cast<std::uint8_t>(x + y)}; };
    const Bytes a = makeBmp24(3, 2, false, first), b = makeBmp24(3, 2, false, second);
    ImageObject o = readFresh(a, "a.bmp", 1);
    const ByteReader f(b);
    auto p = parseFrame(f, "b.bmp");
    ASSERT_TRUE(p.ok());
    // The last argument asks for subtraction; slot 1 must still hold the first frame, so the
    // object is not reset between the two reads.
    ASSERT_TRUE(readFramePixels(f, *p, "b.bmp", o, 1, true).ok());
    expectRgb(o.frames, 1, 3, 2, [](int, int) { return Rgb{150, 0, 0}; });
}

TEST(BitmapReader, PaddingEstimateFallsBackWhenBothLengthsDisagree)
{
    // A 5 × 2 24-bit file whose stated size is too small and that carries 40 extra bytes: both
    // estimates exceed 3, so the padding is the 4-byte alignment of a 24-bit row (1).
    Bytes b = makeBmp24(5, 2);
    b.resize(b.size() + 40, 0);
    put32(b, 2, 60);
    auto hdr = parseBmpHeader(ByteReader(b), "a.bmp");
    ASSERT_TRUE(hdr.ok());
    EXPECT_EQ(hdr->rowPadding, 1);
    const ImageObject o = readFresh(b, "a.bmp");
    expectRgb(o.frames, 1, 5, 2, testColour);
}

TEST(BitmapReader, PaddingFallbackOfEightBitRowsIsTheirOwnAlignment)
{
    // An 8-bit 5-pixel row is padded with 3 bytes, not W mod 4 = 1.
    Bytes b = makeBmp8(5, 2);
    b.resize(b.size() + 40, 0);
    put32(b, 2, 60);
    auto hdr = parseBmpHeader(ByteReader(b), "p.bmp");
    ASSERT_TRUE(hdr.ok());
    EXPECT_EQ(hdr->rowPadding, 3);
    const ImageObject o = readFresh(b, "p.bmp");
    EXPECT_EQ(o.frames.channel(1, 5, 2, 0), testIndex(5, 2));
}

TEST(TargaReader, AllKindsAndRowOrdersReadExactly)
{
    struct Case {
        int type;
        bool top;
        int id;
        int mapStart, mapLength, entryBits, depth;
    };
    // Type 1 is colour-mapped, 2 true colour and 3 grey. The cases vary the row order, an id field
    // that pushes the data back, 32-bit pixels and map entries, and maps that start above 0 or end
    // at the last index, as 200 + 56 = 256 does.
    const Case cases[] = {
        {2, false, 0, 0, 0, 24, 24}, {2, true, 0, 0, 0, 24, 24},  {2, false, 7, 0, 0, 24, 32},
        {3, false, 0, 0, 0, 24, 8},  {3, true, 5, 0, 0, 24, 8},   {1, false, 0, 0, 256, 24, 8},
        {1, true, 3, 0, 16, 24, 8},  {1, false, 0, 10, 20, 32, 8}, {1, false, 2, 200, 56, 24, 8},
    };
    for (const Case& c : cases)
        for (int w : {1, 3, 6}) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " top " << c.top << " id " << c.id << " map "
                                            << c.mapStart << "+" << c.mapLength << " w " << w);
            TgaLayout s;
            s.type = c.type;
            s.top = c.top;
            s.idLength = c.id;
            s.mapStart = c.mapStart;
            s.mapLength = c.mapLength;
            s.entryBits = c.entryBits;
            s.depth = c.depth;
            s.width = w;
            s.height = 4;
            const Bytes b = makeTga(s);
            const ImageObject o = readFresh(b, "t.tga", 4);
            EXPECT_EQ(o.frames.tgaImageType, c.type);
            if (c.type == 2) {
                EXPECT_EQ(o.frames.bitsPerPixel, 24);
                expectRgb(o.frames, 4, w, 4, testColour);
            } else {
                EXPECT_EQ(o.frames.bitsPerPixel, 8);
                for (int y = 1; y <= 4; ++y)
                    for (int x = 1; x <= w; ++x) {
                        // The pixels of a mapped file are absolute palette indices, not offsets
                        // into the map: with start 10 and length 20, a test index of 25 is
                        // expected as 10 + 25 % 20 = 15.
                        const int expected = c.type == 3 ? testIndex(x, y) : c.mapStart + testIndex(x, y) % c.mapLength;
                        ASSERT_EQ(o.frames.channel(4, x, y, 0), expected);
                    }
            }
            if (c.type == 1) {
                // A map fills only its own range: start 10 and length 20 give entries 10 to 29,
                // and entry 0 below them must keep its zero.
                for (int i = c.mapStart; i < c.mapStart + c.mapLength; ++i) {
                    ASSERT_EQ(o.frames.palettes[3].red[i], paletteColour(i).r);
                    ASSERT_EQ(o.frames.palettes[3].blue[i], paletteColour(i).b);
                }
                if (c.mapStart > 0) { EXPECT_EQ(o.frames.palettes[3].green[0], 0); }
            }
        }
}

TEST(TargaReader, BottomUpAndTopDownGiveTheSameStore)
{
    TgaLayout s;
    s.width = 5;
    s.height = 3;
    const ImageObject a = readFresh(makeTga(s), "a.tga");
    s.top = true;
    const ImageObject b = readFresh(makeTga(s), "b.tga");
    EXPECT_EQ(a.frames.pixels8[0], b.frames.pixels8[0]);
}

TEST(TargaReader, GreyRowsFromTheBottomStartAfterTheHeader)
{
    // A 3 × 2 grey file: the bottom row is the bytes at 19..21 (1-based), the top row at 22..24.
    TgaLayout s;
    s.type = 3;
    s.width = 3;
    s.height = 2;
    Bytes b = makeTga(s);
    // The pixels begin right after the 18-byte header. Values 10 to 15 in file order let each
    // pixel show which byte it came from: (1, 1) opens the second stored row at offset 18 + 3 =
    // 21, hence 13.
    for (int i = 0; i < 6; ++i) b[18 + i] = static_cast<std::uint8_t>(10 + i);
    const ImageObject o = readFresh(b, "g.tga");
    EXPECT_EQ(o.frames.channel(1, 1, 2, 0), 10);
    EXPECT_EQ(o.frames.channel(1, 3, 2, 0), 12);
    EXPECT_EQ(o.frames.channel(1, 1, 1, 0), 13);
    EXPECT_EQ(o.frames.channel(1, 3, 1, 0), 15);
}

TEST(TargaReader, SixteenBitColourMapEntriesAreUnpacked)
{
    TgaLayout s;
    s.type = 1;
    s.width = 2;
    s.height = 1;
    s.mapLength = 2;
    s.entryBits = 16;
    // The header is written by hand: a colour map of two 16-bit entries at offsets 18 and 20, then
    // one row of two 8-bit indices.
    Bytes b(18, 0);
    b[1] = 1;
    b[2] = 1;
    put16(b, 5, 2);
    b[7] = 16;
    put16(b, 12, 2);
    put16(b, 14, 1);
    b[16] = 8;
    // Each colour has five bits, with red above green and blue: 0x7C00 is 31 << 10. The full 31
    // must widen to 255; a plain shift by 3 would stop at 248.
    put16(b, 18, 0x7C00);  // pure red
    put16(b, 20, 0x001F);  // pure blue
    b.push_back(1);
    b.push_back(0);
    const ImageObject o = readFresh(b, "m.tga");
    EXPECT_EQ(o.frames.palettes[0].red[0], 255);
    EXPECT_EQ(o.frames.palettes[0].blue[0], 0);
    EXPECT_EQ(o.frames.palettes[0].blue[1], 255);
    EXPECT_EQ(o.frames.channel(1, 1, 1, 0), 1);
    EXPECT_EQ(o.frames.channel(1, 2, 1, 0), 0);
}

TEST(St6Reader, ValuesAndBrightnessRange)
{
    for (int w : {1, 2, 7})
        for (int h : {1, 4}) {
            const Bytes b = makeSt6(w, h);
            ImageObject o = readFresh(b, "s.f1", 5);
            for (int y = 1; y <= h; ++y)
                for (int x = 1; x <= w; ++x) ASSERT_EQ(o.frames.value16(5, x, y), st6Value(x, y));
            // These two checks rely on st6Value being smallest at (1, 1) and largest at (w, h); in
            // a 1 × 1 frame both ends are the same pixel.
            EXPECT_EQ(o.ObjectMinBrightness, st6Value(1, 1));
            EXPECT_EQ(o.ObjectMaxBrightness, st6Value(w, h));
            EXPECT_EQ(o.frames.bitsPerPixel, 16);
        }
}

TEST(St6Reader, FirstFrameSeedsRangeAndLaterFramesOnlyWidenIt)
{
    ImageObject o;
    o.frames.reset(2, 2, FrameFormat::ST);
    auto read = [&](const Bytes& b, int slot) {
        const ByteReader f(b);
        auto p = parseFrame(f, "s.f1");
        ASSERT_TRUE(p.ok());
        ASSERT_TRUE(readFramePixels(f, *p, "s.f1", o, slot, false).ok());
    };
    // Start-up values (65536 / -1) must not leak into the range.
    read(makeSt6(2, 2, {}, [](int x, int y) { return static_cast<std::uint16_t>(100 + x + y); }), 1);
    EXPECT_EQ(o.ObjectMinBrightness, 102);
    EXPECT_EQ(o.ObjectMaxBrightness, 104);
    // 103 lies inside the range so far, so the minimum must stay 102; a range started anew would
    // give 103. 60000 is above 32767 and would turn negative in a signed 16-bit value.
    read(makeSt6(2, 2, {}, [](int x, int) { return static_cast<std::uint16_t>(x == 1 ? 103 : 60000); }), 2);
    EXPECT_EQ(o.ObjectMinBrightness, 102);
    EXPECT_EQ(o.ObjectMaxBrightness, 60000);
}

TEST(St6Reader, AcceptsOtherLineEnds)
{
    for (const char* end : {"\r\n", "\n", "\r"}) {
        std::string head = std::string("ST-6 Image") + end + "Width = 2" + end + "Height = 1" + end + "End" + end;
        // The text header sits in a zero-filled block of 2048 bytes, and the pixels start right
        // after that block, wherever the text ends.
        Bytes b(2048, 0);
        std::copy(head.begin(), head.end(), b.begin());
        // Two bytes a pixel, low byte first: 6, 0 is 6, while the other order would read 1536.
        for (int v : {5, 0, 6, 0}) b.push_back(static_cast<std::uint8_t>(v));
        const ImageObject o = readFresh(b, "x.f0");
        EXPECT_EQ(o.frames.value16(1, 2, 1), 6);
    }
}
