/*
 * Turns the bytes of a Targa file into a checked header, a Russian description, a palette, a
 * preview and finally pixels in a frame store. Parsing comes first and accepts more than can be
 * read, compressed types included, so that such files can still be described. The readability
 * check then narrows this to the layouts the pixel loops handle; both the preview and the pixel
 * reader run it themselves before touching pixel data. Offsets to the colour map and the pixels
 * are derived from the header's fields, and only the pixel reader changes a store.
 */
#include "engine/frames/tga_file.h"

#include <algorithm>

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
    // The limit is 65536 pixels, which a 256 x 256 frame just reaches; with 8 threads such a frame
    // is cut into 32 bands.
    return pixels >= (std::size_t{1} << 16) ? 4 * std::size_t{threadCount()} : 1;
}
}  // namespace

int TgaHeader::paletteEntrySize() const
{
    if (colorMapEntryBits == 0) return 3;
    // 15 and 16 bits both give 2 bytes, 24 gives 3 and 32 gives 4. A half goes to the even
    // neighbour: 20 bits are 2.5 and become 2. The palette reader steps through the map by this
    // size, and the pixel offset depends on it too.
    return static_cast<int>(roundNearestEven(colorMapEntryBits / 8.0));
}

int TgaHeader::objectBitsPerPixel() const
{
    // Types 9, 10 and 11 are the run-length coded counterparts of 1, 2 and 3 and share their
    // depths, although their pixels are refused later.
    switch (imageType) {
    case 2: case 10: return 24;
    case 1: case 9: case 3: case 11: return 8;
    default: return 0;
    }
}

Result<TgaHeader> parseTgaHeader(const ByteReader& f, const std::string& name)
{
    // Every field below lies at a fixed offset within these 18 bytes, so this one test covers all
    // the reads that follow.
    if (!f.has(0, 18)) return fail(frameFault(name, "файл короче 18-байтного заголовка Targa."));
    TgaHeader h;
    h.fileLength = f.size();
    h.idLength = f.byteAt(0);
    h.colorMapType = f.byteAt(1);
    h.imageType = f.byteAt(2);
    h.colorMapStart = f.wordAt(3);
    h.colorMapLength = f.wordAt(5);
    h.colorMapEntryBits = f.byteAt(7);
    h.originX = f.wordAt(8);
    h.originY = f.wordAt(10);
    h.width = f.wordAt(12);
    h.height = f.wordAt(14);
    h.pixelDepth = f.byteAt(16);
    h.descriptor = f.byteAt(17);
    // The fields are 16 bits wide and can state up to 65535, so the upper limit has to be tested
    // as well as zero.
    if (h.width < 1 || h.width > kMaxFrameSide)
        return fail(frameFault(name, "ширина изображения " + std::to_string(h.width) + " вне допустимого диапазона 1..32768."));
    if (h.height < 1 || h.height > kMaxFrameSide)
        return fail(frameFault(name, "высота изображения " + std::to_string(h.height) + " вне допустимого диапазона 1..32768."));
    if (!f.has(0, h.colorMapOffset()))
        return fail(frameFault(name, "поле идентификатора длиной " + std::to_string(h.idLength) +
                                          " байт выходит за конец файла."));
    // The sum may be 256 at most: a start of 16 with 240 entries ends at index 255 and passes, 241
    // entries fail. Only images that use their map are held to this; a map attached to another
    // type is merely skipped.
    if (h.colorMapType == 1 && (h.imageType == 1 || h.imageType == 9) &&
        static_cast<int>(h.colorMapStart) + h.colorMapLength > 256)
        return fail(frameFault(name, "карта цветов из " + std::to_string(h.colorMapLength) +
                                          " элементов, начиная с " + std::to_string(h.colorMapStart) +
                                          ", не помещается в палитру из 256 цветов."));
    // This holds for every image type, because the pixel data begins behind the map even when its
    // colours are not used.
    if (h.colorMapType == 1 && !f.has(h.colorMapOffset(), h.colorMapBytes()))
        return fail(frameFault(name, "карта цветов выходит за конец файла."));
    return h;
}

// Works from the header alone, so the order of the tests decides which fault is reported when a
// file has several.
Result<void> checkTgaReadable(const TgaHeader& h, const std::string& name)
{
    if (h.imageType == 0) return fail(frameFault(name, "нет изображения."));
    // From here on only types 1, 2 and 3 remain, which is why the last depth test below can take
    // whatever is neither 1 nor 2 as grey.
    if (h.imageType > 3) return fail(frameFault(name, "изображение со сжатием не поддерживается."));
    if (h.originX != 0)
        return fail(frameFault(name, "начало изображения со столбца " + std::to_string(h.originX) +
                                          " от левого края не поддерживается."));
    if (h.rightOrigin()) return fail(frameFault(name, "порядок обхода справа налево не поддерживается."));
    // The origin has to agree with the row order: 0 for rows stored from the bottom, the full
    // height for rows stored from the top. A top-down image of height 480 therefore needs an
    // origin row of 480, and 0 is refused.
    if (!((h.topOrigin() == 0 && h.originY == 0) || (h.topOrigin() == 1 && h.originY == h.height)))
        return fail(frameFault(name, "начало изображения со строки " + std::to_string(h.originY) +
                                          " не соответствует порядку строк (" +
                                          (h.topOrigin() ? "сверху вниз" : "снизу вверх") + ")."));
    if (h.imageType == 1) {
        if (h.colorMapType != 1) return fail(frameFault(name, "изображение с палитрой не содержит карту цветов."));
        const int e = h.paletteEntrySize();
        // The palette reader can decode entries of 2, 3 or 4 bytes only; an 8-bit entry would come
        // out as 1 and stops here.
        if (e < 2 || e > 4)
            return fail(frameFault(name, "размер элемента карты цветов " + std::to_string(h.colorMapEntryBits) +
                                              " бит не поддерживается."));
        if (h.pixelDepth != 8)
            return fail(frameFault(name, "глубина цвета " + std::to_string(h.pixelDepth) +
                                              " бит на пиксель не поддерживается для изображения с палитрой (нужно 8)."));
    } else if (h.imageType == 2) {
        if (h.pixelDepth != 24 && h.pixelDepth != 32)
            return fail(frameFault(name, "глубина цвета " + std::to_string(h.pixelDepth) +
                                              " бит на пиксель не поддерживается для полноцветного изображения (нужно 24 или 32)."));
    } else if (h.pixelDepth != 8) {
        return fail(frameFault(name, "глубина цвета " + std::to_string(h.pixelDepth) +
                                          " бит на пиксель не поддерживается для изображения в градациях серого (нужно 8)."));
    }
    // The product is formed in 64 bits: 32768 x 32768 pixels of 4 bytes make 4294967296, one more
    // than 32 bits can hold.
    const std::uint64_t need = static_cast<std::uint64_t>(h.width) * h.height * h.bytesPerPixel();
    // The offset is compared first because the subtraction is unsigned and would wrap to a huge
    // number if the pixel data began beyond the end of the file.
    if (h.pixelOffset() > h.fileLength || need > h.fileLength - h.pixelOffset())
        return fail(frameFault(name, "файл обрезан: для " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                                          " пикселей нужно " + std::to_string(need) + " байт данных, а в файле " +
                                          std::to_string(h.fileLength > h.pixelOffset() ? h.fileLength - h.pixelOffset() : 0) +
                                          "."));
    return {};
}

Result<void> checkTgaIndices(const ByteReader& f, const TgaHeader& h, const std::string& name)
{
    if (h.imageType != 1) return {};
    const int first = h.colorMapStart, count = h.colorMapLength;
    // A map covering 0..255 has an entry for any byte, so the scan over the pixels can be skipped.
    if (first == 0 && count >= 256) return {};
    // Lowest and highest index are enough, since the map is one unbroken range. The rows are
    // packed without padding, so the stride equals the width.
    const IndexRange used = indexRange(f.data() + h.pixelOffset(), h.width, h.height, static_cast<std::size_t>(h.width));
    const int last = first + count - 1;
    if (count > 0 && used.lowest >= first && used.highest <= last) return {};
    // The message names an index that really lies outside. With a map of 10..19, pixels spanning
    // 12..25 report 25, while pixels spanning 3..25 report 3. For an empty map the lowest index is
    // named, as every index is outside.
    const int outside = count > 0 && used.lowest >= first ? used.highest : used.lowest;
    const std::string map = count == 0 ? "карта цветов файла пуста."
                                       : "карта цветов файла содержит " + std::to_string(count) +
                                             pickForm(count, " элемент", " элемента", " элементов") +
                                             (count == 1 ? " с индексом " + std::to_string(first)
                                                         : " с индексами " + std::to_string(first) + ".." + std::to_string(last)) +
                                             ".";
    return fail(frameFault(name, "пиксели ссылаются на цвет с индексом " + std::to_string(outside) + ", а " + map));
}

// Needs only a parsed header, so compressed or otherwise unreadable files get their description
// too.
std::vector<std::string> describeTga(const TgaHeader& h)
{
    std::vector<std::string> lines;
    const int id = h.idLength;
    // The branches choose the Russian form of "byte" and of its verb to suit the number.
    if (id == 0)
        lines.push_back("Поле идентификатора не используется.");
    else if (id >= 2 && id <= 4)
        lines.push_back(std::to_string(id) + " байта содержатся в поле Идентификатора.");
    else if (id == 1 || id == 21 || id == 31 || id == 41)
        lines.push_back(std::to_string(id) + " байт содержится в поле Идентификатора.");
    else
        lines.push_back(std::to_string(id) + " байт содержатся в поле Идентификатора.");
    if (h.colorMapType == 0) {
        lines.push_back("Не содержит карту цветов.");
    } else if (h.colorMapType == 1) {
        lines.push_back("Файл с картой цветов, которая содержит " + std::to_string(h.colorMapLength) + " цветов");
        if (h.colorMapStart != 0)
            lines.push_back("и начинается по адресу " + std::to_string(h.colorMapStart) +
                            (russianNumberForm(h.colorMapStart) == NumberForm::Paucal ? " байта." : " байт."));
        else
            lines.push_back("и начинается по адресу 0 байт после заголовка (обычно с 19 байта от начала).");
        lines.push_back("На каждый цвет палитры отведено по " + std::to_string(h.colorMapEntryBits) +
                        pickForm(h.colorMapEntryBits, " биту.", " бита.", " бит."));
    }
    switch (h.imageType) {
    case 0: lines.push_back("Нет изображения."); break;
    case 1: case 9:
        // The sentence is appended to the line before it. There is always one, because the
        // identification field has added a line whatever its length.
        lines.back() += " В палитре каждый индекс цвета занимает " + std::to_string(h.paletteEntrySize()) + " байта.";
        break;
    case 2: case 10: lines.push_back("Полноцветное изображение 16 млн. цветов."); break;
    case 3: case 11: lines.push_back("Изображение в градациях серого."); break;
    default: break;
    }
    lines.push_back(h.imageType > 3 ? "Используется сжатие" : "Без сжатия");
    if (h.originX != 0)
        lines.push_back("Начало изображения со столбца " + std::to_string(h.originX) + " от левого края.");
    else
        lines.push_back("Начало изображения слева");
    if (h.originY != 0)
        lines.push_back("Начало изображения со строки " + std::to_string(h.originY) + " от низа.");
    else
        lines.push_back("Начало изображения снизу");
    // The third word starts with a Latin capital C in both texts.
    lines.push_back(h.topOrigin() ? "Порядок обхода: Cверху вниз и" : "Порядок обхода: Cнизу вверх и");
    lines.push_back(h.rightOrigin() ? "справа налево." : "слева направо.");
    lines.push_back("Ширина " + std::to_string(h.width));
    lines.push_back("Высота " + std::to_string(h.height));
    lines.push_back("Глубина цвета " + std::to_string(h.pixelDepth) + " бит на пиксель.");
    // The low four bits of the descriptor hold the attribute bit count: a value of 40 gives 8, and
    // its remaining 32 is the row order flag.
    lines.push_back("Число атрибутивных бит на пиксель " + std::to_string(h.descriptor % 16));
    return lines;
}

std::string tgaSizeCaption(const TgaHeader& h) { return std::to_string(h.width) + " x " + std::to_string(h.height); }

// Fills only the entries the file supplies. With no map, or with an entry size it cannot decode,
// the palette is returned as constructed.
Palette readTgaPalette(const ByteReader& f, const TgaHeader& h)
{
    Palette p;
    if (h.colorMapType != 1) return p;
    const int e = h.paletteEntrySize();
    if (e < 2 || e > 4) return p;
    for (int i = 0; i < h.colorMapLength; ++i) {
        const int index = h.colorMapStart + i;
        // The parser limits the map's range only for colour-mapped images, so another type may
        // state a map running past index 255; the surplus is dropped.
        if (index > 255) break;
        const std::uint64_t pos = h.colorMapOffset() + static_cast<std::uint64_t>(i) * e;
        if (!f.has(pos, static_cast<std::uint64_t>(e))) break;
        if (e == 2) {  // 5-5-5 packed, high bit unused
            const unsigned v = f.wordAt(pos);
            // Widens 5 bits to 8 by repeating the top bits at the bottom, so that the ends of the
            // scale are kept: 31 becomes 248 + 7 = 255, 16 becomes 128 + 4 = 132, and 0 stays 0.
            auto widen = [](unsigned c) { return static_cast<std::uint8_t>((c << 3) | (c >> 2)); };
            p.red[index] = widen((v >> 10) & 31);
            p.green[index] = widen((v >> 5) & 31);
            p.blue[index] = widen(v & 31);
        } else {
            // Colours are stored blue first. In a 4-byte entry the last byte is not read; the step
            // by entry size passes over it.
            p.blue[index] = f.byteAt(pos);
            p.green[index] = f.byteAt(pos + 1);
            p.red[index] = f.byteAt(pos + 2);
        }
    }
    return p;
}

PaletteStrip tgaPaletteStrip(const TgaHeader& h, const Palette& p)
{
    PaletteStrip s;
    if (h.imageType == 1 || h.imageType == 9) {
        // The map in reverse order: the first box shows the last entry of the map.
        const int n = std::min(256, static_cast<int>(h.colorMapLength));
        // A map of 16 entries from index 0 gives a last index of 15, so box 0 shows entry 15 and
        // box 15 shows entry 0. The limits matter because the header may state a length without
        // having a map of type 1, in which case the parser has not checked the range.
        const int last = std::min(255, h.colorMapStart + n - 1);
        for (int i = 0; i < n && last - i >= 0; ++i) {
            const int e = last - i;
            s.colour[i] = packRgb(p.red[e], p.green[e], p.blue[e]);
            s.style[i] = PaletteStrip::Filled;
        }
    } else if (h.imageType == 3 || h.imageType == 11) {
        for (int i = 0; i < 256; ++i) {
            s.colour[i] = packRgb(i, i, i);
            s.style[i] = PaletteStrip::Filled;
        }
    }
    return s;
}

PreviewImage previewTga(const ByteReader& f, const TgaHeader& h)
{
    PreviewImage img;
    // An unreadable file yields an empty preview. The error text is discarded, so no name is
    // passed, and the sampling below may rely on the data lying inside the file.
    if (!checkTgaReadable(h, {}).ok()) return img;
    const int W = h.width, H = h.height;
    int cols = W, rows = H;
    double scale = 1.0;
    if (!(W <= kPreviewAreaWidth && H <= kPreviewAreaHeight)) {
        if (previewIsRelativelyWide(W, H)) {
            // The dimension that is relatively larger fills the area and the other follows in
            // proportion. If the area were 100 wide, a 400 x 200 image would get 100 columns, 50
            // rows and a scale of 4 source pixels per preview pixel.
            cols = kPreviewAreaWidth;
            rows = static_cast<int>(roundNearestEven(static_cast<double>(H) * kPreviewAreaWidth / W));
            scale = static_cast<float>(static_cast<float>(W) / cols);
        } else {
            rows = kPreviewAreaHeight;
            cols = static_cast<int>(roundNearestEven(static_cast<double>(W) * kPreviewAreaHeight / H));
            scale = static_cast<float>(static_cast<float>(H) / rows);
        }
        // No row before the pixel data is sampled.
        if (rows > 1 && roundNearestEven(rows * scale) > H) --rows;
    }
    // A very long, thin image can round to zero columns or rows; one is kept so that something is
    // shown.
    cols = std::max(cols, 1);
    rows = std::max(rows, 1);
    img.width = cols;
    img.height = rows;
    img.scale = scale;
    img.rgb.assign(static_cast<std::size_t>(cols) * rows, 0);
    const Palette pal = readTgaPalette(f, h);
    const int bpp = h.bytesPerPixel();
    for (int r = 1; r <= rows; ++r) {
        const long long y = std::clamp<long long>(scale == 1.0 ? r : roundNearestEven(r * scale), 1, H);
        // Here y counts from 1 at the top of the picture. In a bottom-up file the top row is
        // stored last, so y = 1 maps to stored row H - 1, and in a top-down file to row 0.
        const long long stored = h.topOrigin() ? y - 1 : H - y;
        const std::uint64_t rowOff = h.pixelOffset() + static_cast<std::uint64_t>(stored) * W * bpp;
        for (int c = 1; c <= cols; ++c) {
            long long x;
            if (scale == 1.0) x = c;
            else if (h.imageType == 2) x = roundNearestEven(c * scale);
            else x = roundNearestEven((c - 1) * scale) + 1;
            x = std::clamp<long long>(x, 1, W);
            const std::size_t p = static_cast<std::size_t>(rowOff + static_cast<std::uint64_t>(x - 1) * bpp);
            std::uint32_t colour;
            if (h.imageType == 2) colour = packRgb(f.byteAt(p + 2), f.byteAt(p + 1), f.byteAt(p));
            else if (h.imageType == 1) {
                const std::uint8_t i = f.byteAt(p);
                colour = packRgb(pal.red[i], pal.green[i], pal.blue[i]);
            } else {
                const std::uint8_t g = f.byteAt(p);
                colour = packRgb(g, g, g);
            }
            img.rgb[static_cast<std::size_t>(r - 1) * cols + (c - 1)] = colour;
        }
    }
    return img;
}

Result<void> readTgaPixels(const ByteReader& f, const TgaHeader& h, const std::string& name, FrameStore& store, int slot,
                           Progress* progress)
{
    // All checks come before the first write, so a refused file leaves the store as it was. The
    // index check relies on the readability check having passed, as it scans the pixel data
    // without testing bounds again.
    if (auto ok = checkTgaReadable(h, name); !ok) return ok;
    if (auto ok = checkTgaIndices(f, h, name); !ok) return ok;
    if (slot < 1 || slot > kFrameSlots) return fail(frameFault(name, "неверный номер кадра."));
    // The store is not resized here; the caller must have set it to the file's dimensions
    // beforehand.
    if (store.width != h.width || store.height != h.height)
        return fail(frameFault(name, "размер " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                                          " не совпадает с размером кадров объекта " + std::to_string(store.width) +
                                          " x " + std::to_string(store.height) + "."));
    const int W = h.width, H = h.height, bpp = h.bytesPerPixel();
    const std::uint8_t* src = f.data() + h.pixelOffset();
    auto& dst = store.slot8(slot);
    // The palette is kept for each slot, as the pixels hold only indices into it.
    if (h.imageType == 1) store.palettes[slot - 1] = readTgaPalette(f, h);
    const bool top = h.topOrigin() == 1;
    if (progress) progress->start(stepOver(7, H), h.imageType == 2 ? 0.9f : 1.0f);
    // Each band covers its own stored rows, and these map to distinct target rows, so the threads
    // write without locking.
    parallelChunks(static_cast<std::size_t>(H), [&](std::size_t begin, std::size_t end, std::size_t) {
        for (std::size_t r = begin; r < end; ++r) {  // stored row r in file order
            const std::uint8_t* row = src + r * static_cast<std::size_t>(W) * bpp;
            // The store holds rows from the top: with 4 rows stored bottom-up, stored row 0 goes
            // to row 3.
            const std::size_t y = top ? r : static_cast<std::size_t>(H - 1) - r;
            std::uint8_t* out = dst.data() + y * static_cast<std::size_t>(W) * 3;
            if (h.imageType == 2) {
                for (int x = 0; x < W; ++x) {
                    // Blue, green, red in the file become red, green, blue in the store; at 32
                    // bits the fourth byte is left out.
                    out[3 * x] = row[bpp * x + 2];
                    out[3 * x + 1] = row[bpp * x + 1];
                    out[3 * x + 2] = row[bpp * x];
                }
            } else {
                // Only the first of the three channels is written; the other two keep what the
                // slot held.
                for (int x = 0; x < W; ++x) out[3 * x] = row[x];
            }
        }
        advance(progress, end - begin);
    }, readerChunks(static_cast<std::size_t>(W) * static_cast<std::size_t>(H)));
    // These fields belong to the store as a whole, not to a slot, so the frame read last
    // determines them. They are set only once the pixels are in place.
    store.bitsPerPixel = h.objectBitsPerPixel();
    store.format = FrameFormat::TG;
    store.tgaImageType = h.imageType;
    return {};
}

}  // namespace sv
