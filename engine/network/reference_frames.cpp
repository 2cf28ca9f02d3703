/*
 * Decides whether a frame file may be read for a reference object and words the refusal if not.
 * The path's suffix, backed for some kinds by the first bytes, picks the bitmap checks, the Targa
 * checks or none; the first failed check becomes the message and an empty result lets the file
 * through. Header fields are read at 0-based offsets but reported at 1-based file positions. Apart
 * from that decision, the code finds the first bitmap pixel cut off by a short file and builds the
 * texts for read faults and missing frames. Nothing is kept between calls.
 */
#include "engine/network/reference_frames.h"

#include <cstdint>

namespace sv {

namespace {

constexpr const char* kBr = "\r\n";

// A header field at the 1-based file position `field` lies past the end: the point of the raster
// names the field's position, as the header's reading counts it.
BuildMessage readPastEnd(const std::string& path, long field)
{
    return frameReadFault(62, "Ввод за пределами конца файла", path, field, 0);
}

// A byte the file is too short to hold is shown as 0, so the text has three numbers even for an
// empty file.
std::string firstBytes(const ByteReader& f)
{
    const auto b = [&](std::uint64_t i) { return std::to_string(f.u8(i).value_or(0)); };
    return std::string("Значения первых байтов формата - ") + b(0) + ", " + b(1) + ", " + b(2);
}

BuildMessage unsupported(const std::string& path, const std::string& what)
{
    return {"Неподдерживаемый формат", path + kBr + what, MessageIcon::None};
}

// Bitmap header fields in the builder's order: size, the project's size, planes, compression,
// colour depth.
std::optional<BuildMessage> bitmapRefusal(const std::string& P, const ByteReader& f, int objectWidth, int objectHeight)
{
    const auto headerSize = f.u32(14);
    // Tells the two header layouts apart. The 16-bit header keeps its height at offset 20; in the
    // 32-bit one these bytes are the upper half of the width, which is 0 for a width below 65536.
    const auto shortHeight = f.u16(20);
    if (!headerSize) return readPastEnd(P, 15);
    if (!shortHeight) return readPastEnd(P, 21);
    std::int64_t W = 0, H = 0;
    int s = 0;  // the shift of the fields after the size: 0 for the 16-bit header, 4 for the 32-bit one
    if (*shortHeight > 0) {
        H = *shortHeight;
        // Needs no check of its own: the height two bytes further on has already been read, so the
        // width lies inside the file.
        W = *f.u16(18);
    } else {
        const auto w = f.i32(18), h = f.i32(22);
        if (!w) return readPastEnd(P, 19);
        if (!h) return readPastEnd(P, 23);
        W = *w, H = *h, s = 4;
    }
    const std::string size = std::to_string(W) + " x " + std::to_string(H);
    // Runs before the size comparison, so a negative height, which marks a bitmap stored from the
    // top down, is refused here and not as a size mismatch.
    if (W < 1 || H < 1)
        return BuildMessage{"Неподдерживаемый формат или неположительный размер изображения",
                            P + kBr + "Неподдерживаемый формат или неположительный размер изображения:  " + size + kBr +
                                "Ошибка типа П2а",
                            MessageIcon::Error};
    if (W != objectWidth || H != objectHeight) return frameSizeMismatch(P, W, H, objectWidth, objectHeight);
    // With s = 0 the planes and depth are at offsets 22 and 24, with s = 4 at 26 and 28.
    const auto planes = f.u16(static_cast<std::uint64_t>(22 + s));
    const auto bits = f.u16(static_cast<std::uint64_t>(24 + s));
    if (!planes) return readPastEnd(P, 23 + s);
    if (!bits) return readPastEnd(P, 25 + s);
    if (*planes > 1)
        return unsupported(P, "Это изображение имеет " + std::to_string(*planes) + " плоскостей, а нужно 1." + kBr +
                                  "Формат не поддерживается." + kBr + "Ошибка типа П3");
    // The compression field is read only when the header reaches it. A header of 12 bytes gives 27
    // > 27, false, and the field is skipped; one of 40 bytes with s = 4 gives 55 > 31, and it is
    // read. The sum is 64-bit so that a huge header size cannot wrap round and skip the check.
    if (static_cast<std::uint64_t>(*headerSize) + 15 > static_cast<std::uint64_t>(27 + s)) {
        const auto compression = f.u32(static_cast<std::uint64_t>(26 + s));
        if (!compression) return readPastEnd(P, 27 + s);
        if (*compression != 0)
            return BuildMessage{"Неподдерживаемый формат",
                                P + kBr + "имеет " + std::to_string(*compression) +
                                    " тип сжатия. Поддерживаются только файлы без сжатия." + kBr + "Ошибка № П4",
                                MessageIcon::Error};
    }
    // The number of colours is shifted in 64 bits, since a depth of 32 already needs 4294967296;
    // from 64 on the shift would be undefined, so the power is written as text.
    if (*bits != 8 && *bits != 24) {
        // 2 to the power of the depth, written whole (65536, 4294967296, ...).
        const std::string colours = *bits < 64 ? std::to_string(std::uint64_t{1} << *bits) : "2^" + std::to_string(*bits);
        return BuildMessage{"Не поддерживаемый формат",
                            P + kBr + colours + "-ти цветное изображение не поддерживается." + kBr + "Ошибка № П5",
                            MessageIcon::None};
    }
    return std::nullopt;
}

std::optional<BuildMessage> targaRefusal(const std::string& P, const ByteReader& f)
{
    // All fields are fetched first, and the order of the tests below decides which position is
    // named. The descriptor is tested ahead of the depth, so a file of 10 to 17 bytes names
    // position 18.
    const auto mapType = f.u8(1), imageType = f.u8(2), depth = f.u8(16), descriptor = f.u8(17);
    const auto originX = f.u16(8);
    if (!mapType) return readPastEnd(P, 2);
    if (!imageType) return readPastEnd(P, 3);
    if (!originX) return readPastEnd(P, 9);
    if (!descriptor) return readPastEnd(P, 18);
    if (!depth) return readPastEnd(P, 17);
    const std::string later = std::string(kBr) + "данный тип изображений пока не поддерживается.";
    const BuildMessage colourMap =
        unsupported(P, "Это изображение содержит карту цветов, данный тип изображений пока не поддерживается.");
    if (*mapType == 1) return colourMap;
    // Image type 2 is the one that passes. Types 1 and 9 are refused as colour-mapped even when
    // the map field is not 1, and the remaining types above 3 get the compression text.
    switch (*imageType) {
    case 0: return unsupported(P, "Этот файл не содержит изображения. Данный тип изображений не поддерживается.");
    case 1:
    case 9: return colourMap;
    case 3:
    case 11: return unsupported(P, "Это чёрно-белое изображение (в градациях серого)," + later);
    default:
        if (*imageType > 3) return unsupported(P, "Это изображение имеет сжатие," + later);
    }
    if (*originX != 0)
        return unsupported(P, "Начало изображения со столбца " + std::to_string(*originX) +
                                  " от левого края не поддерживается." + kBr +
                                  "Поддерживается только сразу от первого левого столбца, когда = 0.");
    if (*descriptor & 0x10) return unsupported(P, "Обход изображения справа налево не поддерживается.");
    if (*depth != 24)
        return unsupported(P, "Не поддерживается изображение с числом бит на цвет каждой точки " + std::to_string(*depth) +
                                  kBr + "Поддерживается только 24 бита на цвет.");
    return std::nullopt;
}

}  // namespace

std::optional<BuildMessage> referenceFrameRefusal(const std::string& P, const ByteReader& f, int objectWidth, int objectHeight)
{
    // The kind from the last four characters of the path, then from the first bytes.
    std::string ext = P.size() >= 4 ? P.substr(P.size() - 4) : P;
    // Stays empty for a suffix such as ".fit", which then passes without any header check here.
    std::string format;
    if (ext == ".bmp" || ext == ".BMP") {
        if (!f.has(0, 2)) return readPastEnd(P, 1);
        format = {static_cast<char>(f.byteAt(0)), static_cast<char>(f.byteAt(1))};
    } else if (ext == ".tga" || ext == ".TGA") {
        format = "TG";
    } else {
        // Makes room for a suffix of two characters: a path ending in "a.f1" is cut to ".f1".
        if (ext.size() == 4 && ext[0] != '.' && ext[1] == '.') ext = ext.substr(1);
        const bool fSuffix = ext.size() >= 2 && ext[0] == '.' && (ext[1] == 'f' || ext[1] == 'F');
        if (!fSuffix)
            return BuildMessage{"Неизвестный формат файла", "Формат файла " + P + " не поддерживается." + kBr + firstBytes(f),
                                MessageIcon::Warning};
        // A suffix ending in a digit must belong to a file that starts with "ST" and byte 45, the
        // character "-".
        if (ext.back() >= '0' && ext.back() <= '9') {
            if (!f.has(0, 3)) return readPastEnd(P, 1);
            format = {static_cast<char>(f.byteAt(0)), static_cast<char>(f.byteAt(1))};
            if (format != "ST" || f.byteAt(2) != 45)
                return BuildMessage{"Неизвестный формат файла",
                                    "Файл " + P + " не является растровым изображением формата ST-6 Image)." + kBr + firstBytes(f),
                                    MessageIcon::Warning};
        }
    }
    if (format == "BM" || format == "BA") return bitmapRefusal(P, f, objectWidth, objectHeight);
    if (format == "TG") return targaRefusal(P, f);
    return std::nullopt;  // ST-6, or a kind the common readers judge
}

std::optional<RasterPoint> bitmapPixelPastEnd(const ByteReader& f)
{
    if (!f.has(0, 2) || !(f.byteAt(0) == 'B' && (f.byteAt(1) == 'M' || f.byteAt(1) == 'A'))) return std::nullopt;
    const auto offset = f.u32(10);
    const auto shortHeight = f.u16(20);
    if (!offset || !shortHeight) return std::nullopt;
    std::int64_t W = 0, H = 0;
    int s = 0;
    if (*shortHeight > 0) {
        const auto w = f.u16(18);
        if (!w) return std::nullopt;
        W = *w, H = *shortHeight;
    } else {
        const auto w = f.i32(18), h = f.i32(22);
        if (!w || !h) return std::nullopt;
        W = *w, H = *h, s = 4;
    }
    const auto bits = f.u16(static_cast<std::uint64_t>(24 + s));
    if (!bits || (*bits != 8 && *bits != 24) || W < 1 || H < 1) return std::nullopt;
    const std::int64_t bytesPerPixel = *bits / 8;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes, and (120 + 31)
    // / 32 * 4 gives 16.
    const std::int64_t rowLength = (W * *bits + 31) / 32 * 4;
    const std::int64_t size = static_cast<std::int64_t>(f.size());
    const std::int64_t available = size - static_cast<std::int64_t>(*offset);
    if (available < 0) return RasterPoint{1, 1};
    // With 5 pixels of 24 bits and 26 bytes of data, 26 / 16 + 1 gives row 2, and the 10 bytes
    // left give column 10 / 3 + 1 = 4, the first pixel not wholly present.
    std::int64_t row = available / rowLength + 1;
    std::int64_t column = (available - (row - 1) * rowLength) / bytesPerPixel + 1;
    if (column > W) ++row, column = 1;  // the row's pixels are whole; only its padding is cut
    // Reached when the data covers every row, or lacks no more than the last row's padding.
    if (row > H) return std::nullopt;
    return RasterPoint{static_cast<long>(column), static_cast<long>(row)};
}

// Also used by bitmapRefusal, which passes the size from the header once both sides are known to
// be at least 1.
BuildMessage frameSizeMismatch(const std::string& P, std::int64_t width, std::int64_t height, int objectWidth, int objectHeight)
{
    return {"Ошибка размера",
            P + kBr + "Это изображение не совпадает размерами с заданным в файле проекта:  " + std::to_string(width) + " x " +
                std::to_string(height) + kBr + "А нужно  " + std::to_string(objectWidth) + " x " +
                std::to_string(objectHeight) + kBr + "Ошибка типа П2б.",
            MessageIcon::None};
}

BuildMessage frameReadFault(int number, const std::string& description, const std::string& path, long x, long y)
{
    return {"Ошибка",
            "Ошибка №" + std::to_string(number) + " " + description + " при загрузке файла" + kBr + path + kBr +
                "Ошибка № П7 + смотри индекс ошибки в первой строке." + kBr + "Ошибка произошла на точке растра [" +
                std::to_string(x) + " , " + std::to_string(y) + "]",
            MessageIcon::Error};
}

std::string missingFramePathQuestion(int object, int slot)
{
    return "У объекта № " + std::to_string(object) + " для кадра № " + std::to_string(slot) +
           "не найден путь к файлу изображения в файле координат." + kBr + "Продолжить работу программы?";
}

BuildMessage noFrameFilesMessage(int object)
{
    return {"Не найдено файлов",
            "Для " + std::to_string(object) + " объекта не найдено ни одного файла изображения в файле координат." + kBr +
                "Ошибка № П6",
            MessageIcon::None};
}

}  // namespace sv
