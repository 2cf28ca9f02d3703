// Broken frame files are refused with a message, whatever field is out of range and wherever
// the file is cut; nothing is read past the end.
#include <gtest/gtest.h>

#include <functional>

#include "engine/frames/frame_file.h"
#include "frame_builders.h"

using namespace sv;
using namespace svtest;

namespace {

// Feeds damaged picture files to the frame parser and to the dialog's examination, and checks that
// both turn them down. A table row labels the fault, builds its bytes on demand, gives the file
// name whose suffix picks the format, and holds a fragment the error must contain. The three table
// tests pass their rows through expectRefused. The last two tests need no rows: one cuts valid
// files at each length, the other offers a pixel store of the wrong size.
struct Broken {
    const char* what;
    std::function<Bytes()> make;
    const char* name;
    const char* expectInMessage;  // a fragment of the message
};

// The ASSERT leaves just this function, so a row that is wrongly accepted is reported under its
// trace label and the calling loop goes on with the next row.
void expectRefused(const Broken& c)
{
    SCOPED_TRACE(c.what);
    const Bytes b = c.make();
    const ByteReader f(b);
    auto p = parseFrame(f, c.name);
    ASSERT_FALSE(p.ok());
    EXPECT_NE(p.error().find(c.expectInMessage), std::string::npos) << p.error();
    // The dialog refuses it as well, and changes nothing but its own result.
    ImageObject o;
    const FrameExamination e = examineFrame(f, c.name, &o, true, ',');
    EXPECT_FALSE(e.openAllowed());
    EXPECT_FALSE(e.frame.has_value());
}

// Nothing is built until the returned function is called. Both arguments are captured by value,
// and each call patches a fresh copy of the valid file, which keeps one row's damage out of the
// others.
template <typename F>
std::function<Bytes()> edit(std::function<Bytes()> base, F change)
{
    return [base, change]() {
        Bytes b = base();
        change(b);
        return b;
    };
}

}  // namespace

TEST(BrokenBitmap, EveryBadFieldIsRefused)
{
    // The 5 × 3 file takes 102 bytes: 54 of headers and three rows of 15 bytes padded to 16. So a
    // data offset of 5000 or an info header of 100000 bytes lies beyond its end.
    const std::function<Bytes()> bmp24 = [] { return makeBmp24(5, 3); };
    const std::function<Bytes()> bmp8 = [] { return makeBmp8(5, 3); };
    // The 12-byte OS/2 header keeps the width in 16 bits, so its row patches offset 18 with put16
    // instead of put32.
    const std::function<Bytes()> os2 = [] { return makeBmp24(5, 3, true); };
    // 65541 is 65536 + 5, so a reader that kept the low 16 bits would see the true width 5 and
    // accept the file. A height of 300 passes the range check and fails on the data: 300 rows of
    // 16 bytes need 4800 bytes where 48 are there. With the data offset at 54 no bytes are left
    // for the palette.
    const Broken cases[] = {
        {"signature", edit(bmp24, [](Bytes& b) { b[1] = 'X'; }), "a.bmp", "Первые два символа формата - BX"},
        {"width 0", edit(bmp24, [](Bytes& b) { put32(b, 18, 0); }), "a.bmp", "ширина изображения 0"},
        {"width negative", edit(bmp24, [](Bytes& b) { put32(b, 18, static_cast<std::uint32_t>(-4)); }), "a.bmp", "a.bmp"},
        {"width 32769", edit(bmp24, [](Bytes& b) { put32(b, 18, 32769); }), "a.bmp", "32769"},
        {"width 65541 (high word set)", edit(bmp24, [](Bytes& b) { put32(b, 18, 65541); }), "a.bmp", "65541"},
        // Quoted as the header holds them: the width is a signed number.
        {"width -5", edit(bmp24, [](Bytes& b) { put32(b, 18, static_cast<std::uint32_t>(-5)); }), "a.bmp",
         "ширина изображения -5 вне допустимого диапазона"},
        {"width 2147483647", edit(bmp24, [](Bytes& b) { put32(b, 18, 2147483647u); }), "a.bmp",
         "ширина изображения 2147483647 вне допустимого диапазона"},
        {"width -2147483648", edit(bmp24, [](Bytes& b) { put32(b, 18, 0x80000000u); }), "a.bmp",
         "ширина изображения -2147483648 вне допустимого диапазона"},
        {"height 0", edit(bmp24, [](Bytes& b) { put32(b, 22, 0); }), "a.bmp", "высота изображения 0"},
        {"height negative (top-down)", edit(bmp24, [](Bytes& b) { put32(b, 22, static_cast<std::uint32_t>(-3)); }), "a.bmp", "сверху вниз"},
        {"height 40000", edit(bmp24, [](Bytes& b) { put32(b, 22, 40000); }), "a.bmp", "40000"},
        {"os2 width 0", edit(os2, [](Bytes& b) { put16(b, 18, 0); }), "a.bmp", "ширина изображения 0"},
        {"info header 8 bytes", edit(bmp24, [](Bytes& b) { put32(b, 14, 8); }), "a.bmp", "a.bmp"},
        {"info header beyond the file", edit(bmp24, [](Bytes& b) { put32(b, 14, 100000); }), "a.bmp", "не помещается"},
        {"data offset inside the headers", edit(bmp24, [](Bytes& b) { put32(b, 10, 20); }), "a.bmp", "меньше размера заголовков"},
        {"data offset beyond the file", edit(bmp24, [](Bytes& b) { put32(b, 10, 5000); }), "a.bmp", "за концом файла"},
        {"16 bits per pixel", edit(bmp24, [](Bytes& b) { put16(b, 28, 16); }), "a.bmp", "Изображение с числом бит на пиксель 16 не поддерживается. Только 8 или 24."},
        {"1 bit per pixel", edit(bmp24, [](Bytes& b) { put16(b, 28, 1); }), "a.bmp", "Только 8 или 24."},
        {"compressed", edit(bmp24, [](Bytes& b) { put32(b, 30, 1); }), "a.bmp", "Изображение с типом сжатия 1\r\n            не поддерживается"},
        {"8-bit without room for a palette", edit(bmp8, [](Bytes& b) { put32(b, 10, 54); }), "p.bmp", "палитра"},
        {"more rows than data", edit(bmp24, [](Bytes& b) { put32(b, 22, 300); }), "a.bmp", "обрезан"},
        {"wider than the data", edit(bmp24, [](Bytes& b) { put32(b, 18, 30000); }), "a.bmp", "обрезан"},
    };
    for (const Broken& c : cases) expectRefused(c);
}

TEST(BrokenTarga, EveryBadFieldIsRefused)
{
    const std::function<Bytes()> rgb = [] { return makeTga(TgaLayout{}); };
    const std::function<Bytes()> mapped = [] {
        TgaLayout s;
        s.type = 1;
        s.mapLength = 16;
        return makeTga(s);
    };
    // A map start of 250 with 16 entries would run to 265, past the last index 255. 256 entries of
    // 3 bytes need 768 bytes, more than the 100 the file is cut to. Row direction and Y origin
    // have to agree, so the mismatch is tried from both sides.
    const Broken cases[] = {
        {"width 0", edit(rgb, [](Bytes& b) { put16(b, 12, 0); }), "t.tga", "ширина изображения 0"},
        {"width 40000", edit(rgb, [](Bytes& b) { put16(b, 12, 40000); }), "t.tga", "40000"},
        {"height 0", edit(rgb, [](Bytes& b) { put16(b, 14, 0); }), "t.tga", "высота изображения 0"},
        {"no image", edit(rgb, [](Bytes& b) { b[2] = 0; }), "t.tga", "нет изображения"},
        {"run-length coded", edit(rgb, [](Bytes& b) { b[2] = 10; }), "t.tga", "сжатием"},
        {"unknown type", edit(rgb, [](Bytes& b) { b[2] = 7; }), "t.tga", "сжатием"},
        {"X origin", edit(rgb, [](Bytes& b) { put16(b, 8, 5); }), "t.tga", "столбца 5"},
        {"right to left", edit(rgb, [](Bytes& b) { b[17] |= 0x10; }), "t.tga", "справа налево"},
        {"top-down with Y origin 0", edit(rgb, [](Bytes& b) { b[17] |= 0x20; }), "t.tga", "не соответствует"},
        {"bottom-up with Y origin", edit(rgb, [](Bytes& b) { put16(b, 10, 3); }), "t.tga", "не соответствует"},
        {"16-bit true colour", edit(rgb, [](Bytes& b) { b[16] = 16; }), "t.tga", "16 бит"},
        {"id field beyond the file", edit(rgb, [](Bytes& b) { b[0] = 255; b.resize(40); }), "t.tga", "идентификатора"},
        {"colour map of 257 entries", edit(mapped, [](Bytes& b) { put16(b, 5, 257); }), "t.tga", "257"},
        {"colour map beyond entry 255", edit(mapped, [](Bytes& b) { put16(b, 3, 250); }), "t.tga", "256"},
        {"colour map beyond the file", edit(mapped, [](Bytes& b) { put16(b, 5, 256); b.resize(100); }), "t.tga", "карта цветов"},
        {"colour-mapped without a map", edit(mapped, [](Bytes& b) { b[1] = 0; }), "t.tga", "карту цветов"},
        {"8-bit colour-map entries", edit(mapped, [](Bytes& b) { b[7] = 8; }), "t.tga", "элемента карты"},
        {"16-bit indices", edit(mapped, [](Bytes& b) { b[16] = 16; }), "t.tga", "16 бит"},
        {"taller than the data", edit(rgb, [](Bytes& b) { put16(b, 14, 30); }), "t.tga", "обрезан"},
    };
    for (const Broken& c : cases) expectRefused(c);
}

TEST(BrokenSt6, EveryBadHeaderIsRefused)
{
    auto st6 = [](std::vector<std::string> lines, int w = 2, int h = 2) {
        return std::function<Bytes()>([=] { return makeSt6(w, h, lines); });
    };
    // Writes the header text as given and pads with zeros up to total. Taking the larger size
    // keeps std::copy inside the buffer when the text is the longer of the two.
    auto raw = [](std::string head, std::size_t total) {
        return std::function<Bytes()>([=] {
            Bytes b(std::max<std::size_t>(total, head.size()), 0);
            std::copy(head.begin(), head.end(), b.begin());
            return b;
        });
    };
    // Samples start at 2048 and take two bytes, so 2050 is a complete 1 × 1 file, while 4 × 4
    // needs 32 bytes and gets 30. The 2100 filler characters push End past that start, out of the
    // header though still in the file. Dates are written month first, so 31/31/99 has no valid
    // month.
    const Broken cases[] = {
        {"no signature", raw("SX-6 Image\n\rWidth = 1\n\rHeight = 1\n\rEnd\n\r", 2050), "s.f1", "Значения первых байтов формата - 83, 88, 45"},
        {"no End", raw("ST-6 Image\n\rWidth = 1\n\rHeight = 1\n\r", 4000), "s.f1", "End"},
        {"End after the header block", raw("ST-6 Image\n\rWidth = 1\n\rHeight = 1\n\r" + std::string(2100, 'x') + "\n\rEnd\n\r", 4000), "s.f1", "End"},
        {"no Width", raw("ST-6 Image\n\rHeight = 1\n\rEnd\n\r", 2050), "s.f1", "Width"},
        {"no Height", raw("ST-6 Image\n\rWidth = 1\n\rEnd\n\r", 2050), "s.f1", "Height"},
        {"width 0", st6({}, 0, 2), "s.f1", "ширина изображения 0"},
        {"width 40000", raw("ST-6 Image\n\rWidth = 40000\n\rHeight = 1\n\rEnd\n\r", 2050), "s.f1", "40000"},
        {"negative height", raw("ST-6 Image\n\rWidth = 1\n\rHeight = -3\n\rEnd\n\r", 2050), "s.f1", "-3"},
        {"bad date", st6({"Date = 31/31/99"}), "s.f1", "Date"},
        {"bad time", st6({"Time = noon"}), "s.f1", "Time"},
        {"bad readout mode", st6({"Readout_mode = 1x1"}), "s.f1", "Readout_mode"},
        {"16-bit field overflow", st6({"File_version = 99999"}), "s.f1", "File_version"},
        {"more rows than data", raw("ST-6 Image\n\rWidth = 4\n\rHeight = 4\n\rEnd\n\r", 2048 + 30), "s.f1", "обрезан"},
    };
    for (const Broken& c : cases) expectRefused(c);
}

TEST(BrokenFiles, EveryTruncationOfAValidFileIsRefused)
{
    TgaLayout mapped;
    mapped.type = 1;
    mapped.mapLength = 16;
    mapped.idLength = 3;
    TgaLayout top;
    top.top = true;
    const struct {
        const char* name;
        Bytes bytes;
    } files[] = {
        {"a.bmp", makeBmp24(5, 3)},    {"b.bmp", makeBmp24(3, 2, true)}, {"c.bmp", makeBmp8(5, 3)},
        {"d.bmp", makeBmp8(3, 2, true)}, {"e.bmp", makeBmp8(6, 3, false, 16)}, {"t.tga", makeTga(TgaLayout{})},
        {"m.tga", makeTga(mapped)},    {"u.tga", makeTga(top)},          {"s.f1", makeSt6(3, 2)},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        // The whole file must parse first; otherwise the refusals below could have a cause other
        // than the cut.
        ASSERT_TRUE(parseFrame(ByteReader(file.bytes), file.name).ok());
        // n runs from the empty file to one byte short of the whole. The last cut of a.bmp, at 101
        // of 102 bytes, takes away just a padding byte and still counts as a truncation.
        for (std::size_t n = 0; n < file.bytes.size(); ++n) {
            // A copy of exactly n bytes, so that a sanitizer sees any read past the end.
            const Bytes prefix(file.bytes.begin(), file.bytes.begin() + static_cast<std::ptrdiff_t>(n));
            auto p = parseFrame(ByteReader(prefix), file.name);
            ASSERT_FALSE(p.ok()) << "prefix of " << n << " bytes was accepted";
            ASSERT_FALSE(p.error().empty());
            ASSERT_NE(p.error().find(file.name), std::string::npos) << p.error();
            // The result is not looked at: the call has to return for a cut file, here also
            // without an object.
            examineFrame(ByteReader(prefix), file.name, nullptr, true, '.');
        }
    }
}

TEST(BrokenFiles, ReaderRefusesAStoreOfAnotherSizeAndLeavesItAlone)
{
    const Bytes b = makeBmp24(4, 4);
    const ByteReader f(b);
    auto p = parseFrame(f, "a.bmp");
    ASSERT_TRUE(p.ok());
    ImageObject o;
    o.frames.reset(3, 4, FrameFormat::BM);
    auto r = readFramePixels(f, *p, "a.bmp", o, 1, false);
    EXPECT_FALSE(r.ok());
    // A refusal must leave no slot 1 behind, or the object would seem to hold a frame that was
    // never read.
    EXPECT_FALSE(o.frames.hasSlot(1));
}
