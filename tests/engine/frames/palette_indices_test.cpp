// A palette frame whose pixels use a colour index its palette does not hold (a bitmap of 100
// palette entries with a pixel of index 200, a Targa pixel before its colour map's first entry or
// past its last) has no colour its writer gave those pixels: the file is refused in words naming
// the file, the index and the palette, by the dialog and the reader alike, and the object's slot
// is left as it was. Indices inside the palette read as ever, in small frames and in large ones
// read in parallel bands.
#include <gtest/gtest.h>

#include "engine/frames/frame_file.h"
#include "frame_builders.h"

using namespace sv;
using namespace svtest;

namespace {

// Offset of the pixel (x, y) from the top, 1-based, of a bottom-up bitmap or Targa.
std::size_t bmpPixel(const Bytes& b, int w, int h, int x, int y)
{
    const std::uint32_t off = b[10] | (b[11] << 8) | (b[12] << 16) | (static_cast<std::uint32_t>(b[13]) << 24);
    const std::size_t row = (static_cast<std::size_t>(w) + 3) / 4 * 4;
    return off + static_cast<std::size_t>(h - y) * row + static_cast<std::size_t>(x - 1);
}
std::size_t tgaPixel(const Bytes& b, int w, int h, int x, int y) { return b.size() - static_cast<std::size_t>(w) * h + static_cast<std::size_t>(h - y) * w + (x - 1); }

struct Case {
    const char* what;
    Bytes file;
    const char* name;
    std::vector<std::string> words;  // empty: the file is read
};

// The dialog and the loader agree; a refused file changes nothing in an object whose slot holds
// a frame of its size; a read file gives its pixels.
void expectCase(const Case& c, int w, int h)
{
    SCOPED_TRACE(c.what);
    const ByteReader f(c.file);
    const FrameExamination e = examineFrame(f, c.name, nullptr, true, ',');
    auto p = parseFrame(f, c.name);
    if (c.words.empty()) {
        ASSERT_TRUE(p.ok()) << p.error();
        EXPECT_TRUE(e.openAllowed()) << e.error;
        ImageObject o;
        o.frames.reset(p->width, p->height, p->format);
        EXPECT_TRUE(readFramePixels(f, *p, c.name, o, 1, false).ok());
        return;
    }
    ASSERT_FALSE(p.ok()) << "read although its pixels leave the palette";
    for (const std::string& word : c.words) EXPECT_NE(p.error().find(word), std::string::npos) << word << " in: " << p.error();
    EXPECT_FALSE(e.openAllowed());
    EXPECT_EQ(e.error, p.error());
    EXPECT_TRUE(e.preview.rgb.empty()) << "the dialog previews what it will not open";

    // The reader itself refuses the file, before it writes anything into the slot.
    auto h8 = c.file[0] == 'B' ? parseBmpHeader(f, c.name) : Result<BmpHeader>(fail(""));
    ImageObject o;
    o.frames.reset(w, h, c.file[0] == 'B' ? FrameFormat::BM : FrameFormat::TG);
    auto& slot = o.frames.slot8(1);
    std::fill(slot.begin(), slot.end(), std::uint8_t{77});
    o.frames.palettes[0].red[0] = 77;
    const auto before = slot;
    Result<void> r = fail("");
    if (h8) {
        r = readBmpPixels(f, *h8, c.name, o.frames, 1, false);
    } else {
        auto t = parseTgaHeader(f, c.name);
        ASSERT_TRUE(t.ok());
        r = readTgaPixels(f, *t, c.name, o.frames, 1);
    }
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), p.error());
    EXPECT_TRUE(o.frames.slot8(1) == before) << "the refused file changed the slot";
    EXPECT_EQ(o.frames.palettes[0].red[0], 77) << "the refused file changed the slot's palette";
}

Bytes with(Bytes b, std::size_t at, std::uint8_t v)
{
    b[at] = v;
    return b;
}

}  // namespace

TEST(PaletteIndices, ABitmapPixelPastItsPaletteIsRefused)
{
    // Small frames are read in one piece, large ones (300 × 300) in bands: a pixel in the first
    // row, the middle and the last row of either is found.
    for (const auto& [w, h] : {std::pair{7, 5}, std::pair{300, 300}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        const Bytes hundred = makeBmp8(w, h, false, 100);  // indices 0..99 only
        const Bytes full = makeBmp8(w, h, false, 0);
        const Case cases[] = {
            {"100 entries, indices below 100", hundred, "p.bmp", {}},
            {"100 entries, index 99 (the last entry)", with(hundred, bmpPixel(hundred, w, h, w, h), 99), "p.bmp", {}},
            {"256 entries, index 255", with(full, bmpPixel(full, w, h, 1, 1), 255), "p.bmp", {}},
            {"100 entries, index 200 in the top row", with(hundred, bmpPixel(hundred, w, h, 2, 1), 200), "p.bmp",
             {"Файл p.bmp не может быть загружен", "индексом 200", "в палитре файла 100 цветов (индексы 0..99)"}},
            {"100 entries, index 100 in the middle", with(hundred, bmpPixel(hundred, w, h, w / 2 + 1, h / 2 + 1), 100),
             "p.bmp", {"p.bmp", "индексом 100", "100 цветов"}},
            {"100 entries, index 255 in the bottom row", with(hundred, bmpPixel(hundred, w, h, w, h), 255), "p.bmp",
             {"p.bmp", "индексом 255", "100 цветов"}},
            {"one entry, index 1", with(makeBmp8(w, h, false, 1), bmpPixel(makeBmp8(w, h, false, 1), w, h, 1, h), 1), "p.bmp",
             {"индексом 1,", "в палитре файла 1 цвет (индекс 0)"}},
            {"three entries, index 3", with(makeBmp8(w, h, false, 3), bmpPixel(makeBmp8(w, h, false, 3), w, h, 1, h), 3), "p.bmp",
             {"индексом 3,", "3 цвета (индексы 0..2)"}},
        };
        for (const Case& c : cases) expectCase(c, w, h);
    }
}

TEST(PaletteIndices, ATargaPixelOutsideItsColourMapIsRefused)
{
    for (const auto& [w, h] : {std::pair{7, 5}, std::pair{300, 300}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        TgaLayout from10;  // entries 10..59
        from10.type = 1;
        from10.width = w;
        from10.height = h;
        from10.mapStart = 10;
        from10.mapLength = 50;
        const Bytes m = makeTga(from10);
        TgaLayout first100 = from10;  // entries 0..99
        first100.mapStart = 0;
        first100.mapLength = 100;
        const Bytes n = makeTga(first100);
        TgaLayout whole = first100;
        whole.mapLength = 256;
        const Bytes all = makeTga(whole);
        const Case cases[] = {
            {"map 10..59, indices inside", m, "t.tga", {}},
            {"map 10..59, its first and last entries", with(with(m, tgaPixel(m, w, h, 1, 1), 10), tgaPixel(m, w, h, w, h), 59),
             "t.tga", {}},
            {"map of 256, index 255", with(all, tgaPixel(all, w, h, 1, h), 255), "t.tga", {}},
            {"map 10..59, index 5 before it", with(m, tgaPixel(m, w, h, w, 1), 5), "t.tga",
             {"Файл t.tga не может быть загружен", "индексом 5,", "50 элементов с индексами 10..59"}},
            {"map 10..59, index 60 past it", with(m, tgaPixel(m, w, h, 1, h), 60), "t.tga", {"индексом 60,", "10..59"}},
            {"map 0..99, index 200", with(n, tgaPixel(n, w, h, w / 2 + 1, h / 2 + 1), 200), "t.tga",
             {"t.tga", "индексом 200,", "100 элементов с индексами 0..99"}},
        };
        for (const Case& c : cases) expectCase(c, w, h);
    }
}
