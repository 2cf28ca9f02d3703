// What the open dialog shows for a file: description lines, size line, notes, palette strip and
// preview, for small example files of every kind.
#include <gtest/gtest.h>

#include <limits>

#include "engine/frames/frame_file.h"
#include "engine/frames/frame_text.h"
#include "frame_builders.h"

using namespace sv;
using namespace svtest;

namespace {

// Checks what examining a frame file hands to the open dialog, from description lines to the
// scaled preview, together with the text and number helpers behind those lines. The tests build
// small files in memory, sometimes patch a header field, and pass the bytes through examine;
// fields of the returned result are then compared with exact texts and colours. Tests of header
// numbers go through parseFrame instead, to tell which values are refused and which are read.
std::vector<std::string> lines(const FrameExamination& e) { return e.description; }

bool hasLine(const FrameExamination& e, const std::string& l)
{
    return std::find(e.description.begin(), e.description.end(), l) != e.description.end();
}

// A comma is the decimal sign in the numbers this yields, as in "Выдержка 0,5". Callers often pass
// a temporary Bytes and read the result afterwards, so a FrameExamination must not point back into
// the bytes. With o left null there is no object to compare the size with.
FrameExamination examine(const Bytes& b, const std::string& name, const ImageObject* o = nullptr)
{
    return examineFrame(ByteReader(b), name, o, true, ',');
}

}  // namespace

TEST(FrameText, WordReadAndNumberAgreement)
{
    // u16(1) joins bytes 1 and 2 with the low byte first: 16 + 2 × 256 = 528. Reads that would run
    // past the four bytes return no value instead.
    const Bytes b{0, 16, 2, 0};
    EXPECT_EQ(*ByteReader(b).u16(1), 528);  // bytes 16 and 2
    EXPECT_FALSE(ByteReader(b).u16(3).has_value());
    EXPECT_FALSE(ByteReader(b).u32(1).has_value());
    // Adding 2 to the largest offset wraps round to 1, which would look like a position inside the
    // buffer, so the bounds test must not rely on that sum.
    EXPECT_FALSE(ByteReader(b).has(~0ULL, 2));
    for (long long n : {1, 21, 101}) EXPECT_EQ(russianNumberForm(n), NumberForm::Singular) << n;
    for (long long n : {2, 24, 33}) EXPECT_EQ(russianNumberForm(n), NumberForm::Paucal) << n;
    // 11, 12, 14 and 111 end in 1, 2 or 4 but take the plural: the last two digits decide before
    // the last one does.
    for (long long n : {0, 5, 11, 12, 14, 16, 111, 256}) EXPECT_EQ(russianNumberForm(n), NumberForm::Plural) << n;
    EXPECT_EQ(roundNearestEven(2.5), 2);
    EXPECT_EQ(roundNearestEven(3.5), 4);
    EXPECT_EQ(formatFixedPattern(3.316, 1, ','), "3,3");
    EXPECT_EQ(formatFixedPattern(0.05, 1, '.'), "0.1");
    EXPECT_EQ(formatSingle(0.5f, ','), "0,5");
    EXPECT_EQ(formatSingle(-12.25f, '.'), "-12.25");
    EXPECT_EQ(formatSingle(3.0f, ','), "3");
}

TEST(BitmapDescription, WindowsTwentyFourBitFile)
{
    // 64 × 48, 9270 bytes, data at 54: the size line carries 9270 and the padding estimate is 0.
    const Bytes b = makeBmp24(64, 48);
    ASSERT_EQ(b.size(), 9270u);
    const FrameExamination e = examine(b, "a.bmp");
    ASSERT_TRUE(e.openAllowed()) << e.error;
    // The whole list is compared, so order and number of lines count too. The two resolutions
    // differ by one, which would show a swap of the axes.
    const std::vector<std::string> expected = {
        "BMP формат - растр Windows",
        "Размер файла 9270 байт",
        "Ширина 64",
        "Высота 48",
        "Число плоскостей 1",
        "24 бита на каждый пиксель",
        "Сжатия нет",
        "Горизонтальное разрешение устройства 2835 пикселей/метр",
        "Вертикальное разрешение устройства 2836 пикселей/метр",
        "Используются все цвета палитры",
        "Число важных цветов 0",
        "Есть выравнивание строк по границе, кратной 4 байтам.",
    };
    EXPECT_EQ(lines(e), expected);
    EXPECT_EQ(e.sizeCaption, "64 x 48   16 млн.цветов");
    EXPECT_EQ(e.scaleText, ". Масштаб 1:1");
    EXPECT_FALSE(e.strip.has_value());
}

TEST(BitmapDescription, SizeLineWhenTheHeaderDisagrees)
{
    Bytes b = makeBmp24(4, 2);
    // Offset 2 holds the file size in the header. The 4 × 2 file really has 78 bytes, 54 of
    // headers and two rows of 12, and the line must quote both figures.
    put32(b, 2, 10);
    const FrameExamination e = examine(b, "a.bmp");
    EXPECT_EQ(e.description[1], "Размер файла " + std::to_string(b.size()) + " байт, а в заголовке указано 10");
}

TEST(BitmapDescription, EightBitPalettes)
{
    // Full palette: 4-byte entries after the Windows header, entry 0 at positions 55..57.
    Bytes b = makeBmp8(8, 4);
    // Array indexes count from 0, so positions 55 to 57 above are b[54] to b[56]. The file stores
    // blue first while packRgb takes red first; three different values make a mixed-up channel
    // visible.
    b[54] = 1;   // blue of entry 0
    b[55] = 2;   // green
    b[56] = 3;   // red
    const FrameExamination e = examine(b, "p.bmp");
    EXPECT_TRUE(hasLine(e, "Используются все цвета палитры"));
    EXPECT_TRUE(hasLine(e, "8 бит на каждый пиксель"));
    EXPECT_TRUE(hasLine(e, "В палитре каждый индекс цвета занимает 4 байта."));
    EXPECT_EQ(e.sizeCaption, "8 x 4   256 цветов");
    ASSERT_TRUE(e.strip.has_value());
    EXPECT_EQ(e.strip->colour[0], packRgb(3, 2, 1));
    for (int i = 0; i < 256; ++i) ASSERT_EQ(e.strip->style[i], PaletteStrip::Filled);

    // 16 of 256 colours: 16 filled boxes and 240 outlines; 16 takes the plural.
    const FrameExamination p16 = examine(makeBmp8(8, 4, false, 16), "p.bmp");
    EXPECT_TRUE(hasLine(p16, "Используется 16 цветов из 256 цветной палитры"));
    // The caption counts by depth, 2^8 = 256, not by the 16 colours the header says are used.
    EXPECT_EQ(p16.sizeCaption, "8 x 4   256 цветов");
    ASSERT_TRUE(p16.strip.has_value());
    EXPECT_EQ(std::count(p16.strip->style.begin(), p16.strip->style.end(), PaletteStrip::Filled), 16);
    EXPECT_EQ(std::count(p16.strip->style.begin(), p16.strip->style.end(), PaletteStrip::Outlined), 240);

    const FrameExamination p21 = examine(makeBmp8(8, 4, false, 21), "p.bmp");
    EXPECT_TRUE(hasLine(p21, "Используется 21 цвет из 256 цветной палитры"));
    const FrameExamination p3 = examine(makeBmp8(8, 4, false, 3), "p.bmp");
    EXPECT_TRUE(hasLine(p3, "Используется 3 цвета из 256 цветной палитры"));
}

TEST(BitmapDescription, Os2File)
{
    const Bytes b = makeBmp8(4, 2, true);
    auto h = parseBmpHeader(ByteReader(b), "o.bmp");
    ASSERT_TRUE(h.ok());
    EXPECT_EQ(h->headerLevel, 0);
    // 14 bytes of file header, 12 of info header and 256 palette entries of 3 bytes: 26 + 768 =
    // 794.
    EXPECT_EQ(h->dataOffset, 794u);
    EXPECT_EQ(h->paletteEntrySize, 3);  // after the 12-byte header
    const FrameExamination e = examine(b, "o.bmp");
    EXPECT_EQ(e.description.front(), "BMP формат - растр OS/2");
    // The 12-byte header has no fields for compression or colours used, so the lines drawn from
    // them must be absent.
    EXPECT_FALSE(hasLine(e, "Сжатия нет"));
    EXPECT_FALSE(hasLine(e, "Используются все цвета палитры"));
    EXPECT_TRUE(e.openAllowed());
}

TEST(BitmapDescription, UnsupportedDepthsAndCompression)
{
    struct Case {
        int bits;
        const char* caption;
        const char* note;
        bool entryLine;
    };
    // The colour count is 2 to the power of the depth. At 32 bits that is 4294967296, one more
    // than a 32-bit unsigned number holds, so it needs a wider type.
    const Case cases[] = {
        {1, "4 x 2   2 цветов", "2-х цветное изображение\r\nне поддерживается.\r\n", false},
        {4, "4 x 2   16 цветов", "16-ти цветное изображение\r\nне поддерживается.\r\n", false},
        {7, "4 x 2   128 цветов", "128-ми цветное изображение\r\nне поддерживается.\r\n", true},
        {16, "4 x 2   65536 цветов", "", true},
        {32, "4 x 2   4294967296 цветов", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        Bytes b = makeBmp24(4, 2);
        put16(b, 28, c.bits);
        const FrameExamination e = examine(b, "a.bmp");
        EXPECT_FALSE(e.openAllowed());
        EXPECT_EQ(e.sizeCaption, c.caption);
        EXPECT_EQ(e.note, c.note);
        EXPECT_EQ(e.previewNote, "Изображение с числом бит на пиксель " + std::to_string(c.bits) +
                                     " не поддерживается. Только 8 или 24.");
        bool entry = false;
        for (const auto& l : e.description) entry |= l.rfind("В палитре каждый", 0) == 0;
        EXPECT_EQ(entry, c.entryLine);
    }
    // Starts again from a valid 24-bit file, so the compression code is the one fault. The message
    // box, the preview and the note each word the refusal differently and are checked separately.
    Bytes b = makeBmp24(4, 2);
    put32(b, 30, 4);
    const FrameExamination e = examine(b, "a.bmp");
    EXPECT_TRUE(hasLine(e, "4 тип сжатия - JPEG"));
    EXPECT_EQ(e.messageBox, "Изображение с типом сжатия 4\r\n            не поддерживается");
    EXPECT_EQ(e.messageBoxTitle, "Не поддерживаемый формат");
    EXPECT_EQ(e.previewNote, "Изображение со сжатием не поддерживается.");
    EXPECT_EQ(e.note, "4 тип сжатия JPEG\r\n");
    EXPECT_FALSE(e.openAllowed());
}

TEST(BitmapPreview, ScaleBoxesAndSampling)
{
    struct Case {
        int w, h, cols, rows;
        const char* scaleText;
    };
    // A picture too large for 193 × 169 points is reduced by the larger of its two ratios, and the
    // resulting size is cut to whole points. For 1000 × 900 these are 5.18 and 5.33; the second
    // wins, and 1000 / 5.325 = 187.8 gives 187 columns. For 640 × 480 the width decides: 480 /
    // 3.316 = 144.8 gives 144 rows.
    const Case cases[] = {
        {640, 480, 193, 144, ". Уменьшено в 3,3 раза"},
        {300, 200, 193, 128, ". Уменьшено в 1,6 раза"},
        {100, 80, 100, 80, ". Масштаб 1:1"},
        {1000, 900, 187, 169, ". Уменьшено в 5,3 раза"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        const Bytes b = makeBmp24(c.w, c.h);
        const FrameExamination e = examine(b, "a.bmp");
        EXPECT_EQ(e.preview.width, c.cols);
        EXPECT_EQ(e.preview.height, c.rows);
        EXPECT_EQ(e.scaleText, c.scaleText);
    }
    // At full size every preview point is the pixel itself.
    const Bytes b = makeBmp24(20, 10);
    const FrameExamination e = examine(b, "a.bmp");
    for (int y = 1; y <= 10; ++y)
        for (int x = 1; x <= 20; ++x) {
            const Rgb c = testColour(x, y);
            ASSERT_EQ(e.preview.at(x - 1, y - 1), packRgb(c.r, c.g, c.b));
        }
    // 640 × 480: rows sampled at round(r × 3.316), columns at the integer part of c × 3.316.
    const Bytes big = makeBmp24(640, 480);
    const FrameExamination eb = examine(big, "a.bmp");
    const double f = static_cast<float>(640.0f / 193.0f);
    const int r = 10, c = 7;
    // Worked out: 7 × 3.316 = 23.2 gives column 23, and 10 × 3.316 = 33.2 gives row 33 from the
    // bottom, which is row 480 + 1 − 33 = 448 from the top. The preview point is column 6 and row
    // 144 − 10 = 134, both counted from 0.
    const int sx = static_cast<int>(c * f), sy = static_cast<int>(roundNearestEven(r * f));
    const Rgb px = testColour(sx, 480 + 1 - sy);  // source rows count from the bottom
    EXPECT_EQ(eb.preview.at(c - 1, eb.preview.height - r), packRgb(px.r, px.g, px.b));
}

TEST(TargaDescription, TrueColourFile)
{
    TgaLayout s;
    s.width = 100;
    s.height = 80;
    const FrameExamination e = examine(makeTga(s), "t.tga");
    ASSERT_TRUE(e.openAllowed()) << e.error;
    const std::vector<std::string> expected = {
        "Поле идентификатора не используется.",
        "Не содержит карту цветов.",
        "Полноцветное изображение 16 млн. цветов.",
        "Без сжатия",
        "Начало изображения слева",
        "Начало изображения снизу",
        "Порядок обхода: Cнизу вверх и",
        "слева направо.",
        "Ширина 100",
        "Высота 80",
        "Глубина цвета 24 бит на пиксель.",
        "Число атрибутивных бит на пиксель 0",
    };
    EXPECT_EQ(lines(e), expected);
    EXPECT_EQ(e.sizeCaption, "100 x 80");
    EXPECT_EQ(e.scaleText, "     Масштаб 1:1");
    EXPECT_EQ(e.preview.width, 100);
    EXPECT_EQ(e.preview.height, 80);
    const Rgb c = testColour(1, 1);
    EXPECT_EQ(e.preview.at(0, 0), packRgb(c.r, c.g, c.b));
}

TEST(TargaDescription, ColourMappedFile)
{
    TgaLayout s;
    s.type = 1;
    s.width = 256;
    s.height = 256;
    s.mapLength = 256;
    const Bytes b = makeTga(s);
    const FrameExamination e = examine(b, "m.tga");
    ASSERT_TRUE(e.openAllowed()) << e.error;
    EXPECT_EQ(e.description[1], "Файл с картой цветов, которая содержит 256 цветов");
    EXPECT_EQ(e.description[2], "и начинается по адресу 0 байт после заголовка (обычно с 19 байта от начала).");
    EXPECT_EQ(e.description[3], "На каждый цвет палитры отведено по 24 бита. В палитре каждый индекс цвета занимает 3 байта.");
    EXPECT_EQ(e.scaleText, "     Уменьшено в 1,5 раза");
    EXPECT_EQ(e.preview.width, 169);
    EXPECT_EQ(e.preview.height, 169);
    ASSERT_TRUE(e.strip.has_value());
    const Rgb last = paletteColour(255);
    EXPECT_EQ(e.strip->colour[0], packRgb(last.r, last.g, last.b));  // the map in reverse order
    // Entry 0 is at positions 19 (blue), 20 (green), 21 (red).
    auto h = parseTgaHeader(ByteReader(b), "m.tga");
    ASSERT_TRUE(h.ok());
    EXPECT_EQ(h->paletteEntrySize(), 3);
    // Offset 18 is the first byte after the 18-byte header; with no id field in between, the map
    // starts there, blue first.
    EXPECT_EQ(b[18], paletteColour(0).b);
    EXPECT_EQ(readTgaPalette(ByteReader(b), *h).blue[0], b[18]);
}

TEST(TargaDescription, FieldLines)
{
    auto first = [](int id) {
        TgaLayout s;
        s.idLength = id;
        return examine(makeTga(s), "t.tga").description.front();
    };
    EXPECT_EQ(first(5), "5 байт содержатся в поле Идентификатора.");
    EXPECT_EQ(first(1), "1 байт содержится в поле Идентификатора.");
    EXPECT_EQ(first(21), "21 байт содержится в поле Идентификатора.");
    EXPECT_EQ(first(3), "3 байта содержатся в поле Идентификатора.");
    EXPECT_EQ(first(11), "11 байт содержатся в поле Идентификатора.");

    TgaLayout m;
    m.type = 1;
    m.mapLength = 4;
    m.mapStart = 3;
    m.entryBits = 32;
    const FrameExamination e = examine(makeTga(m), "m.tga");
    // Start 3 takes the short wording; the note about the 19th byte in the test above came with
    // start 0. 32-bit entries give 4 bytes each.
    EXPECT_EQ(e.description[2], "и начинается по адресу 3 байта.");
    EXPECT_EQ(e.description[3], "На каждый цвет палитры отведено по 32 бита. В палитре каждый индекс цвета занимает 4 байта.");

    TgaLayout c;
    Bytes b = makeTga(c);
    b[2] = 10;
    const FrameExamination rle = examine(b, "r.tga");
    EXPECT_TRUE(hasLine(rle, "Используется сжатие"));
    EXPECT_EQ(rle.previewNote, "Изображение со сжатием не поддерживается");
    EXPECT_FALSE(rle.openAllowed());

    TgaLayout top;
    top.top = true;
    Bytes tb = makeTga(top);
    // A top-down file must have a Y origin that fits its direction; resetting it to 0 breaks the
    // match. The lines are still shown, while the preview stays empty and opening is refused.
    put16(tb, 10, 0);
    const FrameExamination mismatch = examine(tb, "t.tga");
    EXPECT_TRUE(hasLine(mismatch, "Порядок обхода: Cверху вниз и"));
    EXPECT_FALSE(mismatch.openAllowed());
    EXPECT_TRUE(mismatch.preview.empty());
}

TEST(St6Description, HeaderLinesInFileOrder)
{
    // The last two lines, an unknown key and one without a sign, must neither show up nor stop the
    // reading.
    const Bytes b = makeSt6(4, 3, {"Exposure = 0.5", "Focal_length = 50.1234", "Aperture = 2.8", "Response_factor = 1",
                                   "Note = дом", "Background = 100", "Date = 10/15/98", "Time = 13:05:07",
                                   "Filter = None", "X_pixel_size = 0.023", "Readout_mode = 2", "Unknown_key = 7",
                                   "no equals sign"});
    const FrameExamination e = examine(b, "s.f1");
    ASSERT_TRUE(e.openAllowed()) << e.error;
    // The number of decimals depends on the field: 50.1234 is shown with three, 2.8 with four. The
    // date changes from month first with a two-digit year to 15.10.1998. File order puts width and
    // height last here, after the lines given above.
    const std::vector<std::string> expected = {
        "Тип файла - ST-6 Image - формат ПЗС матрицы ST-6",
        "Версия файла 3",
        "Выдержка 0,5",
        "Фокусное расстояние 50,123",
        "Апертура 2,8000",
        "Коэффициент отклика 1,000",
        "Комментарий дом",
        "Уровень фоновой яркости 100",
        "Дата 15.10.1998",
        "Время 13:05:07",
        "Без фильтра",
        "Размер пикселя по Х = 0,023 мм",
        "Режим считывания = 2",
        "Ширина = 4",
        "Высота = 3",
    };
    EXPECT_EQ(lines(e), expected);
    EXPECT_EQ(e.sizeCaption, "4 x 3");
    EXPECT_EQ(e.scaleText, "     Масштаб 1:1");
    const FrameExamination f = examine(makeSt6(2, 2, {"Filter = Red"}), "s.f1");
    EXPECT_TRUE(hasLine(f, "Фильтр Red"));
    // Reads the longest number at the front, after blanks: -12.5e1 is -125 and "abc" is left over.
    // An E without digits is not an exponent, so "7E" is 7.
    EXPECT_DOUBLE_EQ(st6LeadingNumber("  -12.5e1abc"), -125.0);
    EXPECT_DOUBLE_EQ(st6LeadingNumber("abc"), 0.0);
    EXPECT_DOUBLE_EQ(st6LeadingNumber("7E"), 7.0);
}

TEST(St6Preview, BoxesAndStretch)
{
    const FrameExamination big = examine(makeSt6(765, 510), "s.f1");
    // 765 / 193 = 3.96 is shown as 4,0. The preview is two points smaller than its box each way,
    // one for the border on each side.
    EXPECT_EQ(big.scaleText, "     Уменьшено в 4,0 раза");
    EXPECT_EQ(big.preview.width, 191);  // a 193 × 129 box less its border
    EXPECT_EQ(big.preview.height, 127);

    auto grey = [](std::uint32_t rgb) { return static_cast<int>(rgb & 0xFF); };
    // Any sample at or below 32768: stretched from 0 to 255.
    const FrameExamination low = examine(makeSt6(3, 1, {}, [](int x, int) { return static_cast<std::uint16_t>(x == 1 ? 100 : x == 2 ? 150 : 200); }), "s.f1");
    EXPECT_EQ(grey(low.preview.at(0, 0)), 0);
    EXPECT_EQ(grey(low.preview.at(1, 0)), 128);  // 127.5 rounds to even
    EXPECT_EQ(grey(low.preview.at(2, 0)), 255);
    // All samples above 32768: stretched from 50.
    const FrameExamination high = examine(makeSt6(2, 1, {}, [](int x, int) { return static_cast<std::uint16_t>(x == 1 ? 40000 : 50000); }), "s.f1");
    EXPECT_EQ(grey(high.preview.at(0, 0)), 50);
    EXPECT_EQ(grey(high.preview.at(1, 0)), 255);
    // A flat frame has nothing to stretch: uniform grey at the floor, no division by zero.
    const FrameExamination flat = examine(makeSt6(3, 2, {}, [](int, int) { return std::uint16_t{40000}; }), "s.f1");
    for (std::uint32_t v : flat.preview.rgb) EXPECT_EQ(v, packRgb(50, 50, 50));
}

TEST(FrameExamination, FitAgainstTheObject)
{
    ImageObject bmpObject;
    bmpObject.ObjectWidth = 4;
    bmpObject.ObjectHeight = 3;
    bmpObject.ObjectBitsPerPixel = 24;
    EXPECT_FALSE(examine(makeBmp24(4, 3), "a.bmp", &bmpObject).sizeMismatch);
    EXPECT_TRUE(examine(makeBmp24(4, 4), "a.bmp", &bmpObject).sizeMismatch);
    // Same 4 × 3 size, but the depth of 8 bits differs from the object's 24, and that alone is a
    // mismatch. The camera frame below is one too, in spite of its equal size.
    EXPECT_TRUE(examine(makeBmp8(4, 3), "p.bmp", &bmpObject).sizeMismatch);
    EXPECT_TRUE(examine(makeSt6(4, 3), "s.f1", &bmpObject).sizeMismatch);
    TgaLayout grey;
    grey.type = 3;
    EXPECT_TRUE(examine(makeTga(grey), "g.tga", &bmpObject).sizeMismatch);
    EXPECT_FALSE(examine(makeTga(TgaLayout{}), "t.tga", &bmpObject).sizeMismatch);
    EXPECT_FALSE(examine(makeTga(TgaLayout{}), "t.tga", &bmpObject).openAllowed() == false);
    // Examining changes no object.
    EXPECT_EQ(bmpObject.ObjectWidth, 4);
    EXPECT_FALSE(bmpObject.frames.hasSlot(1));
}

TEST(FrameExamination, DispatchBySuffixAndSignature)
{
    const Bytes st = makeSt6(2, 2);
    EXPECT_EQ(guessFrameFormat("x.F12", ByteReader(st)).format, FrameFormat::ST);
    EXPECT_EQ(guessFrameFormat("x.f1", ByteReader(st)).format, FrameFormat::ST);
    EXPECT_TRUE(guessFrameFormat("x.fit", ByteReader(st)).clearSilently);
    const Bytes bmp = makeBmp24(2, 2);
    EXPECT_EQ(guessFrameFormat("x.BMP", ByteReader(bmp)).format, FrameFormat::BM);
    // The bytes are quoted in decimal: 66 and 77 are B and M, and 70 is the low byte of the file
    // size that follows, 54 + 2 rows of 8 bytes.
    EXPECT_EQ(guessFrameFormat("x.f3", ByteReader(bmp)).message,
              "Файл x.f3 не является растровым изображением формата ST-6 Image).\r\nЗначения первых байтов формата - 66, 77, 70");
    EXPECT_EQ(guessFrameFormat("x.bmp", ByteReader(st)).message,
              "Файл x.bmp не является растровым изображением формата bmp.\r\nПервые два символа формата - ST");
    // The Targa format has no signature at its start, so the suffix decides even for a file that
    // begins with BM.
    EXPECT_EQ(guessFrameFormat("x.tga", ByteReader(bmp)).format, FrameFormat::TG);
    EXPECT_EQ(guessFrameFormat("x.png", ByteReader(bmp)).format, FrameFormat::None);
    // An unrecognised file cannot be opened (it would fill the slot with nothing).
    EXPECT_FALSE(examine(bmp, "x.png").openAllowed());
}

TEST(St6Description, HugeNumbersAreRefusedNotOverflowed)
{
    // Converting a double outside the range of long long is undefined in C++, so the result is
    // held at the limits.
    EXPECT_EQ(roundNearestEven(6.7e46), std::numeric_limits<long long>::max());
    EXPECT_EQ(roundNearestEven(-1e300), std::numeric_limits<long long>::min());
    const Bytes b = makeSt6(2, 2, {"Number_exposures = 66666666666666666666666666666666666666666666666"});
    auto p = parseFrame(ByteReader(b), "s.f1");
    ASSERT_FALSE(p.ok());
    EXPECT_NE(p.error().find("Number_exposures"), std::string::npos);
    const Bytes w = makeSt6(2, 2, {"Temperature = 1e39"});
    EXPECT_FALSE(parseFrame(ByteReader(w), "s.f1").ok());
}

// A number too large or too small to hold is refused as 1e39 is, not read as 0: beyond a double,
// below one, and below a single in a single's field. Small numbers a field holds, and those a
// whole-number field rounds to 0 as it rounds 0.3, are read.
TEST(St6Description, NumbersTooLargeOrTooSmallToHoldAreRefused)
{
    // Different limits are crossed: 1e400 and 1e-400 lie outside a double, while 1e-50 fits a
    // double and is lost in a single, whose smallest value is about 1.4e-45.
    for (const char* line : {"Temperature = 1e400", "Temperature = -1e400", "Temperature = 1e-400",
                             "Temperature = 1e-50", "Exposure = 0.0000000000000000000000000000000000000000000000001",
                             "Background = 1e400", "File_version = -1e400"}) {
        SCOPED_TRACE(line);
        auto p = parseFrame(ByteReader(makeSt6(2, 2, {line})), "s.f1");
        ASSERT_FALSE(p.ok());
        EXPECT_NE(p.error().find("вне допустимого диапазона"), std::string::npos) << p.error();
    }
    // 1e-40 is still held by a single with reduced precision, and a zero stays zero whatever its
    // exponent. 1e-400 passes here because Background is a whole number, although Temperature
    // refuses it above.
    for (const char* line : {"Temperature = 1e-40", "Temperature = -0.0e400", "Temperature = 0e-999",
                             "Background = 1e-400", "Exposure = 3.5e-20"}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(parseFrame(ByteReader(makeSt6(2, 2, {line})), "s.f1").ok());
    }
}

TEST(St6Description, WindowsCodePageText)
{
    // The escapes are Windows-1251 letters; they must come out as the same text as a note written
    // in UTF-8.
    const FrameExamination e = examine(makeSt6(2, 2, {"Note = \xE4\xEE\xEC", "Observer = \xC8\xE2\xE0\xED"}), "s.f1");
    EXPECT_TRUE(hasLine(e, "Комментарий дом"));
    EXPECT_TRUE(hasLine(e, "Наблюдатель = Иван"));
}
