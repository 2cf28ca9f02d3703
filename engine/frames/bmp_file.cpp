/*
 * Turns the bytes of a BMP file into a header record, and from that record produces description
 * texts, a palette strip, a reduced preview or a frame in the store. Parsing comes first, since
 * the other public steps work from the header it fills. Parsing accepts depths and compressions
 * that cannot be read, so such a file can still be described; checkBmpReadable is the gate the
 * preview and the frame reader pass before they touch pixels. Both then find rows by the data
 * offset and row length, and turn the file's bottom-up, blue-first pixels into top-down, red-first
 * ones. Failures come back as a Result with a Russian message for the user.
 */
#include "engine/frames/bmp_file.h"

#include <algorithm>
#include <cmath>

#include "engine/core/parallel.h"
#include "engine/frames/frame_text.h"
#include "engine/frames/palette_indices.h"
#include "engine/model/frame_store.h"

namespace sv {

namespace {
// Small frames are read on the calling thread; starting threads would cost more than the read.
// Large ones in four bands of rows a thread, so that the busy pointer moves while they are read.
std::size_t readerChunks(std::size_t pixels)
{
    // The split begins at 65536 pixels, so a 256 x 256 frame is already divided and a 255 x 256
    // one is not.
    return pixels >= (std::size_t{1} << 16) ? 4 * std::size_t{threadCount()} : 1;
}
}  // namespace
namespace {

// 2 to the power b as text; depths far beyond any real file are written as a power.
std::string powerOfTwoText(unsigned b)
{
    // The depth is a 16-bit field straight from the file and can be as large as 65535. Shifting a
    // 64-bit value by 64 or more is undefined, so the bound must stay below that.
    if (b <= 62) return std::to_string(1ULL << b);
    return "2^" + std::to_string(b);
}

// The number of colours by which placePalette divides the palette room when it has to work out the
// entry size. The colours-used field counts only from 1 to 512; otherwise the depth decides, for
// example 16 for 4 bits. The result is at least 1, so the division cannot be by zero, and the cap
// at 62 bits keeps the shift inside a signed 64-bit number.
long long paletteDivisor(const BmpHeader& h)
{
    if (h.colorsUsed >= 1 && h.colorsUsed <= 512) return h.colorsUsed;
    if (h.bitsPerPixel >= 62) return 1LL << 62;
    return 1LL << h.bitsPerPixel;
}

// Entries of `size` bytes from `start` up to `end` (only the first 3 bytes of an entry are read),
// at most `wanted` and 256.
long long entriesWithin(std::uint64_t start, std::uint64_t end, long long size, long long wanted)
{
    // Besides refusing a room without one whole colour, this keeps the unsigned subtraction below
    // from wrapping round to a huge count when `end` lies before `start`.
    if (size < 3 || end < start + 3) return 0;
    // The last entry needs just its 3 colour bytes, hence the -3 and +1. With start 54, end 1078
    // and size 4: 1021 / 4 = 255, plus 1 gives 256. An end of 1077 still gives 256, because the
    // missing byte is the unused fourth one.
    return std::min<long long>({wanted, 256, static_cast<long long>((end - start - 3) / static_cast<std::uint64_t>(size)) + 1});
}

// The palette as the header describes it: 3-byte entries after the 12-byte header, 4-byte ones
// after every longer one; as many as the colours-used field says, all the depth allows where it
// says 0. Where the room before the pixels holds them, that is the palette, whatever follows it
// (another writer's spare entries, a gap, a profile). Only a room too small for them leaves the
// entry size to be worked out from the room.
void placePalette(BmpHeader& h, std::uint64_t infoEnd)
{
    // Depths of 8 and more go straight to 256, which also keeps a nonsense depth such as 200 out
    // of the shift. Since the count is at most 256, the equality test below can be met in spite of
    // the same cap in entriesWithin.
    const long long declared = h.colorsUsed != 0 ? std::min<long long>(h.colorsUsed, 256)
                                                  : h.bitsPerPixel >= 8 ? 256 : 1LL << h.bitsPerPixel;
    const long long size = h.windowsLayout ? 4 : 3;
    if (entriesWithin(infoEnd, h.dataOffset, size, declared) == declared) {
        h.paletteEntrySize = size;
        h.paletteEntries = static_cast<int>(declared);
        return;
    }
    // Reached when the declared entries do not fit. For example, 256 colours from byte 54 with
    // pixels at 822 leave room for only 192 entries of 4 bytes; if the palette end is also 822,
    // 768 / 256 gives an entry size of 3 and all 256 entries fit. A size that comes out below 3
    // yields no entries, and checkBmpReadable refuses such an 8-bit file.
    const long long n = paletteDivisor(h);
    const std::uint64_t end = bmpPaletteEnd(infoEnd, h.dataOffset, n, h.profile);
    h.paletteEntrySize = roundNearestEven(static_cast<double>(end - infoEnd) / static_cast<double>(n));
    h.paletteEntries = static_cast<int>(entriesWithin(infoEnd, end, h.paletteEntrySize, n));
}

}  // namespace

// Each group of fields is read only after a check that its bytes are present, so the order of the
// checks matters: the dereferenced reads rely on them. Size, offset and layout faults are refused
// here; unsupported depth and compression are left to checkBmpReadable.
Result<BmpHeader> parseBmpHeader(const ByteReader& f, const std::string& name)
{
    BmpHeader h;
    if (f.size() < 2) return fail(frameFault(name, "файл слишком короткий для заголовка bmp."));
    const char s0 = static_cast<char>(f.byteAt(0)), s1 = static_cast<char>(f.byteAt(1));
    if (s0 == 'B' && s1 == 'M')
        h.format = FrameFormat::BM;
    else if (s0 == 'B' && s1 == 'A')
        h.format = FrameFormat::BA;
    else
        return fail("Файл " + name + " не является растровым изображением формата bmp.\r\nПервые два символа формата - " +
                    std::string{s0, s1});
    h.fileLength = f.size();
    // 26 bytes are the 14-byte file header and the shortest information header of 12. They cover
    // the reads up to and including the width and height in either layout.
    if (!f.has(0, 26)) return fail(frameFault(name, "файл обрезан: заголовки bmp неполны."));
    h.fileSizeField = *f.u32(2);
    h.dataOffset = *f.u32(10);
    h.headerSize = *f.u32(14);
    if (h.headerSize < 12) return fail(frameFault(name, "размер информационного заголовка " + std::to_string(h.headerSize) + " байт меньше допустимого (12)."));
    // The sum is made in 64 bits, as a header size near the 32-bit limit would otherwise wrap to a
    // small number and pass.
    if (!f.has(0, 14ULL + h.headerSize))
        return fail(frameFault(name, "файл обрезан: информационный заголовок длиной " + std::to_string(h.headerSize) +
                                          " байт не помещается в файл."));
    // Bytes 20 and 21 tell the layouts apart. In the longer header they are the high half of a
    // 4-byte width, which is 0 for a width within the limit; in the 12-byte header they are the
    // height. A 12-byte header with height 0 therefore takes the first branch and is refused there
    // as too short.
    const std::uint16_t layoutWord = *f.u16(20);
    if (layoutWord == 0) {
        // 16 bytes of header reach to byte 30 of the file, just past the bit depth at 28 and 29,
        // which is read below without a further check.
        if (h.headerSize < 16) return fail(frameFault(name, "информационный заголовок слишком короткий."));
        h.windowsLayout = true;
        h.headerFieldShift = 4;
        h.width = *f.i32(18);
        h.height = *f.i32(22);
    } else {
        if (h.headerSize != 12)
            // A Windows header whose width has a non-zero high word: negative, or far wider than any
            // frame. The width is quoted as the header holds it, a signed number.
            return fail(frameFault(name, "ширина изображения " + std::to_string(*f.i32(18)) +
                                              " вне допустимого диапазона 1..32768."));
        h.windowsLayout = false;
        h.headerFieldShift = 0;
        h.height = layoutWord;
        h.width = *f.u16(18);
    }
    // Later products of width, height and bytes per pixel rely on both sides being positive and
    // limited.
    if (h.width < 1 || h.width > kMaxFrameSide)
        return fail(frameFault(name, "ширина изображения " + std::to_string(h.width) + " вне допустимого диапазона 1..32768."));
    if (h.height < 1 || h.height > kMaxFrameSide) {
        if (h.height < 0)
            return fail(frameFault(name, "строки записаны сверху вниз (отрицательная высота " + std::to_string(h.height) +
                                              "); такой порядок строк не поддерживается."));
        return fail(frameFault(name, "высота изображения " + std::to_string(h.height) + " вне допустимого диапазона 1..32768."));
    }
    // Width and height take 4 bytes each in the Windows layout and 2 each in the other, so the
    // fields behind them lie 4 bytes further on.
    const int s = h.headerFieldShift;
    const std::uint64_t infoEnd = 14ULL + h.headerSize;
    h.planes = *f.u16(22 + s);
    h.bitsPerPixel = *f.u16(24 + s);
    // True when the header goes on past the bit depth. With a shift of 4 it reads 31 < headerSize
    // + 15, so a header of 17 bytes or more passes; the 12-byte header gives 27 < 27 and does not.
    if (static_cast<std::uint64_t>(27 + s) < h.headerSize + 15ULL) {
        h.headerLevel = 1;
        // `pos` counts from 1. A field that the header ends before or within reads as 0 instead of
        // taking bytes of the palette or pixels: a 20-byte header ends at byte 34, so compression
        // at offset 30 is read and the image size at 34 is not.
        auto field = [&](int pos) -> std::uint32_t {
            const std::uint64_t off = static_cast<std::uint64_t>(pos - 1);
            return off + 4 <= infoEnd ? *f.u32(off) : 0;
        };
        h.compression = field(27 + s);
        h.imageSize = field(31 + s);
        h.xPelsPerMeter = static_cast<std::int32_t>(field(35 + s));
        h.yPelsPerMeter = static_cast<std::int32_t>(field(39 + s));
        h.colorsUsed = field(43 + s);
        h.colorsImportant = field(47 + s);
    }
    // With the next check this gives infoEnd <= dataOffset <= fileLength. The palette room and the
    // pixel room are found by subtraction and depend on that order.
    if (h.dataOffset < infoEnd)
        return fail(frameFault(name, "смещение данных изображения " + std::to_string(h.dataOffset) +
                                          " меньше размера заголовков (" + std::to_string(infoEnd) + ")."));
    if (h.dataOffset > h.fileLength)
        return fail(frameFault(name, "смещение данных изображения " + std::to_string(h.dataOffset) +
                                          " за концом файла длиной " + std::to_string(h.fileLength) + " байт."));

    // Must come before the row padding and the palette are worked out, as both take the profile's
    // place into account.
    h.profile = readBmpProfilePlace(f, h.headerSize);
    h.rowPadding = bmpRowPadding({.width = h.width,
                                  .height = h.height,
                                  .bitsPerPixel = h.bitsPerPixel,
                                  .compression = h.compression,
                                  .imageSize = h.imageSize,
                                  .dataOffset = h.dataOffset,
                                  .fileLength = h.fileLength,
                                  .fileSizeField = h.fileSizeField,
                                  .profile = h.profile});
    if (h.bitsPerPixel < 24) placePalette(h, infoEnd);
    return h;
}

// Decides whether the pixels can be read with this header. Once it succeeds, height times row
// length fits between the data offset and the end of the file, which lets readBmpPixels use a bare
// pointer without testing each row.
Result<void> checkBmpReadable(const BmpHeader& h, const std::string& name)
{
    // Compression is judged only for the two supported depths; a compressed 4-bit file is reported
    // for its depth by the next check.
    if ((h.bitsPerPixel == 8 || h.bitsPerPixel == 24) && h.compression != 0)
        return fail("Изображение с типом сжатия " + std::to_string(h.compression) + "\r\n            не поддерживается");
    if (h.bitsPerPixel != 8 && h.bitsPerPixel != 24)
        return fail("Изображение с числом бит на пиксель " + std::to_string(h.bitsPerPixel) +
                    " не поддерживается. Только 8 или 24.");
    // A palette colour is 3 bytes, so a smaller entry size means placePalette found too little
    // room.
    if (h.bitsPerPixel == 8 && h.paletteEntrySize < 3)
        return fail(frameFault(name,
                               "палитра не помещается между заголовком и данными изображения."));
    const long long need = h.rowLength() * h.height;
    const long long room = static_cast<long long>(h.fileLength) - h.dataOffset;
    // A file shorter than its header states is cut unless its rows, aligned as usual, are all
    // there: the padding estimate alone would take a cut file for one with narrower padding.
    if (h.fileSizeField > h.fileLength &&
        (h.rowBytes() + bmpAlignedPadding(h.width, h.bitsPerPixel)) * h.height > room)
        return fail(frameFault(name, "файл обрезан: в заголовке указан размер " + std::to_string(h.fileSizeField) +
                                          " байт, а в файле " + std::to_string(h.fileLength) + "."));
    // Negative padding would make rows shorter than their own pixels, and such a row length could
    // slip under the room test by itself.
    if (h.rowPadding < 0 || need > room)
        return fail(frameFault(name, "файл обрезан: данные изображения занимают " + std::to_string(room) +
                                          " байт, а для " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                                          " пикселей нужно не меньше " + std::to_string(need) + "."));
    return {};
}

// Refuses 8-bit pixels that point past the file's palette. Call it after checkBmpReadable: the
// scan goes over the raw pixel bytes and has no length check of its own.
Result<void> checkBmpIndices(const ByteReader& f, const BmpHeader& h, const std::string& name)
{
    if (h.bitsPerPixel != 8) return {};
    const int entries = h.paletteEntries;
    // A byte cannot exceed 255, so a full palette needs no scan of the pixels.
    if (entries >= 256) return {};
    const IndexRange used = indexRange(f.data() + h.dataOffset, h.width, h.height, static_cast<std::size_t>(h.rowLength()));
    // Indices count from 0: with 16 entries a highest index of 15 passes and 16 fails.
    if (used.highest < entries) return {};
    return fail(frameFault(name, "пиксели ссылаются на цвет с индексом " + std::to_string(used.highest) + ", а в палитре файла " +
                                      std::to_string(entries) + pickForm(entries, " цвет", " цвета", " цветов") +
                                      (entries == 1 ? " (индекс 0)." : " (индексы 0.." + std::to_string(entries - 1) + ").")));
}

// `note` selects the shorter wording, in which code 0 gives an empty string rather than a
// statement that there is no compression.
std::string bmpCompressionText(std::uint32_t code, bool note)
{
    const std::string c = std::to_string(code);
    switch (code) {
    case 0: return note ? std::string() : "Сжатия нет";
    case 1: return c + (note ? " тип сжатия 8 битное RLE" : " тип сжатия - 8 битное RLE");
    case 2: return c + (note ? " тип сжатия 4 битное RLE" : " тип сжатия - 4 битное RLE");
    case 3:
        return c + " тип сжатия - битовые поля (обычно используется, когда больше 8 разрядов на цветовую составляющую)";
    case 4: return c + (note ? " тип сжатия JPEG" : " тип сжатия - JPEG");
    case 5: return c + (note ? " тип сжатия PNG" : " тип сжатия - PNG");
    default: return c + " тип сжатия";
    }
}

// Needs a parsed header but not a readable one, so depths and compressions that the frame reader
// refuses must still give sensible lines here.
std::vector<std::string> describeBmp(const BmpHeader& h)
{
    std::vector<std::string> lines;
    lines.push_back(h.windowsLayout ? "BMP формат - растр Windows" : "BMP формат - растр OS/2");
    if (h.fileSizeField == h.fileLength)
        lines.push_back("Размер файла " + std::to_string(h.fileSizeField) + " байт");
    else
        lines.push_back("Размер файла " + std::to_string(h.fileLength) + " байт, а в заголовке указано " +
                        std::to_string(h.fileSizeField));
    lines.push_back("Ширина " + std::to_string(h.width));
    lines.push_back("Высота " + std::to_string(h.height));
    lines.push_back("Число плоскостей " + std::to_string(h.planes));
    // Two word forms are enough, because in Russian 1 bit and 8 bits share one form while 4 and 24
    // take the other.
    lines.push_back(std::to_string(h.bitsPerPixel) +
                    (russianNumberForm(h.bitsPerPixel) == NumberForm::Paucal ? " бита на каждый пиксель"
                                                                             : " бит на каждый пиксель"));
    if (h.headerLevel == 1) {
        lines.push_back(bmpCompressionText(h.compression, false));
        lines.push_back("Горизонтальное разрешение устройства " + std::to_string(h.xPelsPerMeter) + " пикселей/метр");
        lines.push_back("Вертикальное разрешение устройства " + std::to_string(h.yPelsPerMeter) + " пикселей/метр");
        const std::string all = powerOfTwoText(h.bitsPerPixel);
        // Compared as text because for great depths `all` is a power such as "2^70" that no
        // integer here could hold. An 8-bit file stating 256 colours thus counts as using the
        // whole palette, the same as one stating 0.
        if (h.colorsUsed != 0 && std::to_string(h.colorsUsed) != all)
            lines.push_back("Используется " + std::to_string(h.colorsUsed) +
                            pickForm(h.colorsUsed, " цвет из ", " цвета из ", " цветов из ") + all + " цветной палитры");
        else
            lines.push_back("Используются все цвета палитры");
        lines.push_back("Число важных цветов " + std::to_string(h.colorsImportant));
    }
    // Rows are aligned where their padding is the format's own: 0 says they are not, unless the
    // row length is a multiple of 4 already.
    if (h.rowPadding == bmpAlignedPadding(h.width, h.bitsPerPixel))
        lines.push_back("Есть выравнивание строк по границе, кратной 4 байтам.");
    else
        lines.push_back("Нет выравнивания строк по границе, кратной 4 байтам.");
    if (h.bitsPerPixel < 24 && h.bitsPerPixel > 4)
        lines.push_back("В палитре каждый индекс цвета занимает " + std::to_string(h.paletteEntrySize) + " байта.");
    return lines;
}

std::string bmpSizeCaption(const BmpHeader& h)
{
    std::string s = std::to_string(h.width) + " x " + std::to_string(h.height);
    if (h.bitsPerPixel == 8)
        s += "   256 цветов";
    else if (h.bitsPerPixel == 24)
        s += "   16 млн.цветов";
    else
        s += "   " + powerOfTwoText(h.bitsPerPixel) + " цветов";
    return s;
}

// An empty result does not mean the depth is supported: it is returned for 8 and 24 bits, but also
// for depths without a wording here, such as 16 or 32.
std::string bmpDepthNote(const BmpHeader& h)
{
    if (h.bitsPerPixel == 8 || h.bitsPerPixel == 24) return {};
    const unsigned b = h.bitsPerPixel;
    const char* ending = nullptr;
    if (b == 1 || b == 2 || b == 5 || b == 6) ending = "-х цветное изображение";  // 2, 4, 32, 64
    else if (b == 3 || b == 7) ending = "-ми цветное изображение";                  // 8, 128
    else if (b == 4) ending = "-ти цветное изображение";                            // 16
    if (!ending) return {};
    return powerOfTwoText(b) + ending + "\r\nне поддерживается.\r\n";
}

// Entries beyond those in the file keep the value a new Palette has. The count comes from
// placePalette, which limits it to 256.
Palette readBmpPalette(const ByteReader& f, const BmpHeader& h)
{
    Palette p;
    for (int i = 0; i < h.paletteEntries; ++i) {
        // Stepping by the entry size serves both kinds of palette: after a 40-byte header, entry 2
        // starts at byte 62 with 4-byte entries and at 60 with 3-byte ones.
        const std::uint64_t pos = 14ULL + h.headerSize + static_cast<std::uint64_t>(i) * h.paletteEntrySize;
        if (!f.has(pos, 3)) break;
        p.blue[i] = f.byteAt(pos);
        p.green[i] = f.byteAt(pos + 1);
        p.red[i] = f.byteAt(pos + 2);
    }
    return p;
}

PaletteStrip bmpPaletteStrip(const BmpHeader& h, const Palette& p)
{
    PaletteStrip s;
    // 255 is treated as a full palette too, so cell 255 is not outlined for it. With 16 colours
    // used, cells 0 to 15 are filled and 16 to 255 outlined.
    const bool all = h.colorsUsed == 0 || h.colorsUsed == 255 || h.colorsUsed == 256;
    for (int i = 0; i < 256; ++i) {
        s.colour[i] = packRgb(p.red[i], p.green[i], p.blue[i]);
        s.style[i] = (all || static_cast<std::uint32_t>(i) < h.colorsUsed) ? PaletteStrip::Filled : PaletteStrip::Outlined;
    }
    return s;
}

// Builds the preview by picking one source pixel for each preview pixel, without averaging. An
// unreadable file gives a default PreviewImage and the reason is dropped, so a caller who wants
// the message must call checkBmpReadable itself. Palette indices are not checked here, unlike in
// readBmpPixels.
PreviewImage previewBmp(const ByteReader& f, const BmpHeader& h)
{
    PreviewImage img;
    if (!checkBmpReadable(h, {}).ok()) return img;
    const int W = h.width, H = h.height;
    const double scale = previewReduction(W, H);
    int cols = W, rows = H;
    if (scale != 1.0) {
        if (previewIsRelativelyWide(W, H)) {
            cols = kPreviewAreaWidth;
            // Multiplying before dividing keeps the proportion, and 64 bits keep the product from
            // overflowing. The fraction is dropped.
            rows = static_cast<int>(static_cast<long long>(H) * kPreviewAreaWidth / W);
        } else {
            rows = kPreviewAreaHeight;
            cols = static_cast<int>(static_cast<long long>(W) * kPreviewAreaHeight / H);
        }
    }
    // A very long, thin frame can divide down to 0 on its short side; at least one row and column
    // must remain.
    cols = std::max(cols, 1);
    rows = std::max(rows, 1);
    img.width = cols;
    img.height = rows;
    img.scale = scale;
    img.rgb.assign(static_cast<std::size_t>(cols) * rows, 0);
    const long long L = h.rowLength();
    const Palette pal = h.bitsPerPixel == 8 ? readBmpPalette(f, h) : Palette{};
    for (int r = 1; r <= rows; ++r) {
        // Rows count from 1 here. At a scale of 3.4, preview row 1 takes file row 3 and row 2
        // takes row 7 (6.8 rounded). The clamp is needed because rounding can step past the last
        // row, whose bytes may end the file.
        const long long sr = std::clamp<long long>(roundNearestEven(r * scale), 1, H);
        const std::size_t rowOff = h.dataOffset + static_cast<std::size_t>((sr - 1) * L);
        const int y = rows - r;  // the first file row is the bottom row
        for (int c = 1; c <= cols; ++c) {
            long long sc;
            // The column is cut down for 8-bit frames and for scales from 2 up, and rounded
            // otherwise. At a scale of 1.6, column 1 comes from source column 1 in an 8-bit frame
            // and from column 2 in a 24-bit one.
            if (h.bitsPerPixel == 8 || scale >= 2.0)
                sc = static_cast<long long>(std::floor(c * scale));
            else
                sc = roundNearestEven(c * scale);
            sc = std::clamp<long long>(sc, 1, W);
            std::uint32_t colour;
            if (h.bitsPerPixel == 8) {
                const std::uint8_t i = f.byteAt(rowOff + static_cast<std::size_t>(sc - 1));
                colour = packRgb(pal.red[i], pal.green[i], pal.blue[i]);
            } else {
                const std::size_t p = rowOff + static_cast<std::size_t>(3 * (sc - 1));
                colour = packRgb(f.byteAt(p + 2), f.byteAt(p + 1), f.byteAt(p));
            }
            img.rgb[static_cast<std::size_t>(y) * cols + (c - 1)] = colour;
        }
    }
    return img;
}

// Reads the frame into a 1-based slot, or subtracts it from the frame already there. The checks
// all come before the first write, so a failure leaves the store as it was. The caller must have
// set the store's width and height beforehand.
Result<void> readBmpPixels(const ByteReader& f, const BmpHeader& h, const std::string& name, FrameStore& store,
                           int slot, bool subtract, Progress* progress)
{
    if (auto ok = checkBmpReadable(h, name); !ok) return ok;
    if (auto ok = checkBmpIndices(f, h, name); !ok) return ok;
    if (slot < 1 || slot > kFrameSlots) return fail(frameFault(name, "неверный номер кадра."));
    if (store.width != h.width || store.height != h.height)
        return fail(frameFault(name, "размер " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                                          " не совпадает с размером кадров объекта " + std::to_string(store.width) +
                                          " x " + std::to_string(store.height) + "."));
    const int W = h.width, H = h.height;
    const long long L = h.rowLength();
    const std::uint8_t* src = f.data() + h.dataOffset;
    // Has to be asked before slot8 is called, so that the answer describes the slot as it was
    // before this read.
    const bool hadSlot = store.hasSlot(slot);
    auto& dst = store.slot8(slot);
    // Subtraction applies to 24-bit colours only, since palette indices are not brightness values.
    // With 8 bits or no earlier frame the request is passed over and the pixels are stored as they
    // are.
    const bool sub = subtract && h.bitsPerPixel == 24 && hadSlot;
    if (h.bitsPerPixel == 8) store.palettes[slot - 1] = readBmpPalette(f, h);
    if (progress) progress->start(stepOver(7, H), h.bitsPerPixel == 24 ? 1.1f : 1.0f);
    // Each file row goes to a store row of its own, so the chunks write to separate bytes and need
    // no lock.
    parallelChunks(static_cast<std::size_t>(H), [&](std::size_t begin, std::size_t end, std::size_t) {
        for (std::size_t i = begin; i < end; ++i) {  // file row i (0-based) is store row H - i
            const std::uint8_t* row = src + static_cast<std::size_t>(i) * L;
            // Flips the frame: with a height of 480, file row 0 goes to store row 479. The store
            // uses 3 bytes per pixel for 8-bit frames as well.
            std::uint8_t* out = dst.data() + (static_cast<std::size_t>(H - 1 - i) * W) * 3;
            if (h.bitsPerPixel == 8) {
                // The index goes into the first of the pixel's 3 bytes; the other two are not
                // written.
                for (int x = 0; x < W; ++x) out[3 * x] = row[x];
            } else if (!sub) {
                for (int x = 0; x < W; ++x) {
                    out[3 * x] = row[3 * x + 2];
                    out[3 * x + 1] = row[3 * x + 1];
                    out[3 * x + 2] = row[3 * x];
                }
            } else {
                for (int x = 0; x < W; ++x)
                    for (int c = 0; c < 3; ++c) {
                        // 2 - c reverses the colour order, so c = 0 pairs the stored red with the
                        // file's red, its third byte.
                        const std::uint8_t b = row[3 * x + 2 - c];
                        std::uint8_t& v = out[3 * x + c];
                        // Stops at 0 instead of wrapping: 200 - 50 gives 150, while 10 - 25 gives
                        // 0 and not 241.
                        v = v > b ? static_cast<std::uint8_t>(v - b) : 0;
                    }
            }
        }
        advance(progress, end - begin);
    }, readerChunks(static_cast<std::size_t>(W) * static_cast<std::size_t>(H)));
    // These fields belong to the whole store and not to the slot, so they describe the frame read
    // last.
    store.bitsPerPixel = h.bitsPerPixel;
    store.format = h.format;
    store.tgaImageType = 0;
    return {};
}

}  // namespace sv
