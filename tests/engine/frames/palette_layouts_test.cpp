// A bitmap's palette is the entries its header says, wherever the pixels start: writers that leave
// spare entries, a gap or a profile between the palette and the pixels, a colours-used count below
// the table they wrote, the 3-byte entries of the OS/2 header. Each layout is read to the colours
// its writer gave every pixel.
#include <gtest/gtest.h>

#include "engine/app/frame_load.h"
#include "engine/app/session.h"
#include "engine/compute/grey_conversion.h"
#include "engine/compute/object_fill.h"
#include "engine/frames/bmp_file.h"
#include "engine/frames/frame_file.h"
#include "frame_builders.h"
#include "frame_reading.h"

using namespace sv;
using namespace svtest;

namespace {

struct PaletteLayout {
    std::uint32_t info = 40;         // 12 (OS/2), 40, 64, 124
    int bits = 8;
    std::uint32_t coloursUsed = 0;   // the header's field (not in the 12-byte header)
    int written = -1;                // entries written; -1: the header's count
    int entrySize = 0;               // bytes an entry is written in; 0: the header kind's own
    std::size_t gap = 0;             // bytes between the entries written and the pixels
    int width = 7, height = 5;

    bool os2() const { return info == 12; }
    // The entries the header says the palette holds.
    int declared() const { return coloursUsed != 0 && !os2() ? static_cast<int>(std::min<std::uint32_t>(coloursUsed, 256)) : 256; }
    int entriesWritten() const { return written < 0 ? (bits == 8 ? declared() : 0) : written; }
    int entryBytes() const { return entrySize != 0 ? entrySize : os2() ? 3 : 4; }
};

std::string layoutName(const PaletteLayout& s)
{
    std::string n = "info" + std::to_string(s.info) + "_bits" + std::to_string(s.bits) + "_used" + std::to_string(s.coloursUsed) +
                    "_written" + std::to_string(s.entriesWritten()) + "x" + std::to_string(s.entryBytes()) + "_gap" + std::to_string(s.gap);
    return n;
}

// Colour entry i of the writer's palette; entries past the header's count are another colour, so
// that a reader taking them shows.
Rgb entryColour(const PaletteLayout& s, int i)
{
    if (i < s.declared()) return paletteColour(i);
    return {static_cast<std::uint8_t>(250 - i % 7), static_cast<std::uint8_t>(i * 5 + 1), 99};
}

// The palette index of pixel (x, y): one the header's palette holds.
int layoutIndex(const PaletteLayout& s, int x, int y) { return testIndex(x, y) % s.declared(); }

Bytes makeLayout(const PaletteLayout& s)
{
    const std::size_t table = static_cast<std::size_t>(s.entriesWritten()) * s.entryBytes();
    const std::uint32_t off = static_cast<std::uint32_t>(14 + s.info + table + s.gap);
    const std::size_t rowBytes = static_cast<std::size_t>(s.width) * s.bits / 8;
    const std::size_t row = (rowBytes + 3) / 4 * 4;
    Bytes b(off + row * s.height, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<std::uint32_t>(b.size()));
    put32(b, 10, off);
    put32(b, 14, s.info);
    if (s.os2()) {
        put16(b, 18, static_cast<unsigned>(s.width));
        put16(b, 20, static_cast<unsigned>(s.height));
        put16(b, 22, 1);
        put16(b, 24, static_cast<unsigned>(s.bits));
    } else {
        put32(b, 18, static_cast<std::uint32_t>(s.width));
        put32(b, 22, static_cast<std::uint32_t>(s.height));
        put16(b, 26, 1);
        put16(b, 28, static_cast<unsigned>(s.bits));
        put32(b, 46, s.coloursUsed);
    }
    for (int i = 0; i < s.entriesWritten(); ++i) {
        const Rgb c = entryColour(s, i);
        const std::size_t p = 14 + s.info + static_cast<std::size_t>(i) * s.entryBytes();
        b[p] = c.b;
        b[p + 1] = c.g;
        b[p + 2] = c.r;
        if (s.entryBytes() == 4) b[p + 3] = 0;
    }
    for (std::size_t i = 0; i < s.gap; ++i) b[14 + s.info + table + i] = static_cast<std::uint8_t>(0xA5 ^ (i * 31));
    for (int i = 0; i < s.height; ++i)
        for (int x = 1; x <= s.width; ++x) {
            const int y = s.height - i;  // the first stored row is the bottom row
            const std::size_t p = off + i * row + static_cast<std::size_t>(x - 1) * (s.bits / 8);
            if (s.bits == 8) {
                b[p] = static_cast<std::uint8_t>(layoutIndex(s, x, y));
            } else {
                const Rgb c = testColour(x, y);
                b[p] = c.b;
                b[p + 1] = c.g;
                b[p + 2] = c.r;
            }
        }
    return b;
}

// Reads the file and checks the colour of every pixel (index and palette entry of an 8-bit one).
void expectColoursAsWritten(const Bytes& b, const PaletteLayout& s)
{
    const ImageObject o = readFresh(b, "p.bmp");
    ASSERT_TRUE(o.frames.hasSlot(1));
    const Palette& pal = o.frames.palettes[0];
    for (int y = 1; y <= s.height; ++y)
        for (int x = 1; x <= s.width; ++x) {
            if (s.bits == 8) {
                const int i = o.frames.channel(1, x, y, 0);
                ASSERT_EQ(i, layoutIndex(s, x, y)) << x << "," << y;
                const Rgb c = paletteColour(i);
                ASSERT_EQ(pal.red[i], c.r) << "entry " << i;
                ASSERT_EQ(pal.green[i], c.g) << "entry " << i;
                ASSERT_EQ(pal.blue[i], c.b) << "entry " << i;
            } else {
                const Rgb c = testColour(x, y);
                ASSERT_EQ(o.frames.channel(1, x, y, 0), c.r) << x << "," << y;
                ASSERT_EQ(o.frames.channel(1, x, y, 1), c.g) << x << "," << y;
                ASSERT_EQ(o.frames.channel(1, x, y, 2), c.b) << x << "," << y;
            }
        }
    if (s.bits == 8) {
        auto h = parseBmpHeader(ByteReader(b), "p.bmp");
        ASSERT_TRUE(h.ok());
        EXPECT_EQ(h->paletteEntryCount(), s.declared());
        // No entry past the header's count is taken from the bytes after the palette.
        for (int i = s.declared(); i < 256; ++i) ASSERT_EQ(pal.red[i] | pal.green[i] | pal.blue[i], 0) << "entry " << i;
    }
}

// Header kinds × colours used × spare entries × gap × depth, every entry in its kind's own size.
std::vector<PaletteLayout> headerLayouts()
{
    std::vector<PaletteLayout> all;
    for (std::uint32_t info : {12u, 40u, 64u, 124u})
        for (int bits : {8, 24})
            for (std::uint32_t used : {0u, 16u, 200u, 256u, 1000u})
                for (bool spare : {false, true})
                    for (std::size_t gap : {0u, 10u, 300u}) {
                        if (info == 12 && used != 0) continue;  // the 12-byte header has no such field
                        PaletteLayout s;
                        s.info = info;
                        s.bits = bits;
                        s.coloursUsed = used;
                        // A 24-bit file's table of the colours it uses (none where it says 0);
                        // spare entries after the header's count: the whole 256-entry table a
                        // writer keeps, or 40 more.
                        const int own = bits == 8 ? s.declared() : used == 0 ? 0 : std::min<int>(static_cast<int>(used), 256);
                        s.written = !spare ? own : own < 256 && bits == 8 ? 256 : own + 40;
                        s.gap = gap;
                        all.push_back(s);
                    }
    return all;
}

class PaletteAsTheHeaderSays : public testing::TestWithParam<PaletteLayout> {};

TEST_P(PaletteAsTheHeaderSays, EveryPixelHasTheColourItsWriterGaveIt)
{
    const PaletteLayout& s = GetParam();
    expectColoursAsWritten(makeLayout(s), s);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PaletteAsTheHeaderSays, testing::ValuesIn(headerLayouts()),
                         [](const testing::TestParamInfo<PaletteLayout>& i) { return layoutName(i.param); });

TEST(PaletteLayouts, TheRoomDecidesOnlyWhereItCannotHoldTheHeadersEntries)
{
    // 3-byte entries after a Windows header: the room holds fewer than its 4-byte entries, so the
    // entry size comes from the room.
    for (std::uint32_t used : {0u, 16u, 100u}) {
        SCOPED_TRACE(used);
        PaletteLayout s;
        s.coloursUsed = used;
        s.entrySize = 3;
        const Bytes b = makeLayout(s);
        auto h = parseBmpHeader(ByteReader(b), "p.bmp");
        ASSERT_TRUE(h.ok());
        EXPECT_EQ(h->paletteEntrySize, 3);
        expectColoursAsWritten(b, s);
    }
    // A room far too small for any entry the header says: refused in words.
    PaletteLayout s;
    s.written = 2;
    const Bytes b = makeLayout(s);
    auto h = parseBmpHeader(ByteReader(b), "p.bmp");
    ASSERT_TRUE(h.ok());
    const auto readable = checkBmpReadable(*h, "p.bmp");
    ASSERT_FALSE(readable.ok());
    EXPECT_NE(readable.error().find("палитра не помещается"), std::string::npos) << readable.error();
}

TEST(PaletteLayouts, AnIndexPastTheHeadersCountIsRefusedThoughTheTableHoldsIt)
{
    // A full table written, the header saying 16 colours, a pixel using entry 200: the writer gave
    // that pixel no colour of its palette.
    PaletteLayout s;
    s.coloursUsed = 16;
    s.written = 256;
    Bytes b = makeLayout(s);
    b[b.size() - 4 * ((s.width + 3) / 4)] = 200;  // the first pixel of the top row
    const ByteReader f(b);
    auto h = parseBmpHeader(f, "p.bmp");
    ASSERT_TRUE(h.ok());
    const auto r = checkBmpIndices(f, *h, "p.bmp");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("индексом 200, а в палитре файла 16 цветов"), std::string::npos) << r.error();
    EXPECT_FALSE(parseFrame(f, "p.bmp").ok());
}

// The grey levels of a frame as the computation reads it, loaded as the window loads a frame.
std::vector<int> loadedLevels(const Bytes& b)
{
    Session session;
    session.current().ObjectActiveFrame = 1;
    const FrameLoadOutcome out = loadFrameIntoActiveSlot(session, 1, b, "/data/frame.bmp", false, {});
    EXPECT_TRUE(out.loaded) << out.error;
    if (!out.loaded) return {};
    const ImageObject& o = session.current();
    const FrameGreySource grey(o.frames, 1, greyRuleOf(o));
    std::vector<int> levels;
    for (int y = 1; y <= o.ObjectHeight; ++y)
        for (int x = 1; x <= o.ObjectWidth; ++x) levels.push_back(static_cast<int>(grey.at(1, x, y)));
    return levels;
}

TEST(PaletteLayouts, OtherWritersFramesGiveTheLevelsTheyHold)
{
    // 160 × 120 grey frames whose levels are known: entry i of the palette is grey g(i).
    constexpr int W = 160, H = 120;
    const auto grey = [](int i) { return static_cast<std::uint8_t>((i * 37 + 11) & 255); };
    struct Row {
        const char* what;
        std::uint32_t info;
        std::uint32_t used;
        int written;
        std::size_t gap;
    } rows[] = {
        {"256 grey entries, then 300 bytes before the pixels", 40, 0, 256, 300},
        {"a full 256-entry table saying 16 colours", 40, 16, 256, 0},
        {"16 entries and a 10-byte gap", 40, 16, 16, 10},
        {"the 12-byte header's 3-byte entries", 12, 0, 256, 0},
        {"the 12-byte header's 3-byte entries, then 300 bytes", 12, 0, 256, 300},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const bool os2 = row.info == 12;
        const int entry = os2 ? 3 : 4;
        const int colours = row.used == 0 ? 256 : static_cast<int>(row.used);
        const std::uint32_t off = static_cast<std::uint32_t>(14 + row.info + row.written * entry + row.gap);
        Bytes b(off + static_cast<std::size_t>(W) * H, 0);
        std::fill(b.begin() + (off - row.gap), b.begin() + off, 0x3C);
        putBmpHeaders(b, W, H, os2, 8, off);
        if (!os2) put32(b, 46, row.used);
        for (int i = 0; i < row.written; ++i)
            for (int c = 0; c < 3; ++c) b[14 + row.info + static_cast<std::size_t>(i) * entry + c] = grey(i);
        if (!os2)
            for (int i = 0; i < row.written; ++i) b[14 + row.info + static_cast<std::size_t>(i) * 4 + 3] = 0;
        std::vector<int> truth;  // rows from the top
        for (int y = 1; y <= H; ++y)
            for (int x = 1; x <= W; ++x) truth.push_back(grey((x * 7 + y * 3) % colours));
        for (int i = 0; i < H; ++i)
            for (int x = 1; x <= W; ++x) b[off + static_cast<std::size_t>(i) * W + (x - 1)] = static_cast<std::uint8_t>((x * 7 + (H - i) * 3) % colours);
        const std::vector<int> got = loadedLevels(b);
        if (got.size() != truth.size()) continue;  // not loaded: said above
        int wrong = 0;
        for (std::size_t k = 0; k < got.size(); ++k) wrong += got[k] != truth[k] ? 1 : 0;
        EXPECT_EQ(wrong, 0) << "of " << got.size() << " pixels";
    }
}

}  // namespace
