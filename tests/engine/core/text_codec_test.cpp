#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/text_codec.h"

namespace sv {
namespace {

TEST(TextCodec, RecognisesWellFormedUtf8Only)
{
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"plain = 1\r\n", true},
        {"Путь = C:\\Кадры", true},
        {"12°30'", true},
        {"\xF0\x9F\x98\x80", true},               // four bytes
        {"\xCF\xF3\xF2\xFC", false},              // "Путь" in Windows-1251
        {"\xB0", false},                          // a lone continuation byte
        {"\xD0", false},                          // cut short
        {"\xC0\x80", false},                      // overlong
        {"\xE0\x80\xAF", false},                  // overlong
        {"\xED\xA0\x80", false},                  // surrogate
        {"\xF4\x90\x80\x80", false},              // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", false},
    };
    for (const auto& [bytes, utf8] : cases) EXPECT_EQ(looksLikeUtf8(bytes), utf8) << bytes;
}

TEST(TextCodec, DecodesWindows1251)
{
    std::string all;
    for (int b = 0xC0; b <= 0xFF; ++b) all += static_cast<char>(b);
    EXPECT_EQ(cp1251ToUtf8(all), "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя");
    EXPECT_EQ(cp1251ToUtf8("\xA8\xB8\xB9\xB0\xAB\xBB\x96\x97\x92\x94\x88 x"), "Ёё№°«»–—’”€ x");
    EXPECT_EQ(cp1251ToUtf8("\x98"), "\xC2\x98");
    EXPECT_EQ(cp1251ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

// Text the code page gave goes back to the very bytes it came from, every byte of the code page
// (0x98 included); text with a character the code page lacks has no such bytes.
TEST(TextCodec, TextGoesBackToTheCodePagesBytes)
{
    std::string all;
    for (int b = 1; b <= 0xFF; ++b) all += static_cast<char>(b);
    EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(all)), all);
    EXPECT_EQ(utf8ToCp1251("C:\\Снимки\\шар №1.bmp"), "C:\\\xD1\xED\xE8\xEC\xEA\xE8\\\xF8\xE0\xF0 \xB9" "1.bmp");
    EXPECT_EQ(utf8ToCp1251("plain"), "plain");
    EXPECT_EQ(utf8ToCp1251("шар 日"), std::nullopt);
    EXPECT_EQ(utf8ToCp1251("\xF0\x9F\x98\x80"), std::nullopt);
}

TEST(TextCodec, TextFileIsUtf8OrWindows1251)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Совет дня = 0", "Совет дня = 0"},
        {"\xEF\xBB\xBFСовет", "Совет"},
        {"\xD1\xEE\xE2\xE5\xF2", "Совет"},
        {"\xEF\xBB\xBF\xD1\xEE", "Со"},
        {"", ""},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(decodeTextFile(bytes), text) << bytes;
}

// Each line is UTF-8 or Windows-1251 on its own: one damaged line, or one line in the other
// encoding, leaves the others as they were written. Line ends stay as they are.
TEST(TextCodec, EachLineIsDecodedOnItsOwn)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Путь = /a\r\nСовет дня = 0\r\n", "Путь = /a\r\nСовет дня = 0\r\n"},
        // A letter cut short at the end of the text: that line alone is read as Windows-1251.
        {"Путь = /a\r\nСовет д\xD0", "Путь = /a\r\nРЎРѕРІРµС‚ Рґ\xD0\xA0"},
        // A stray byte inside the second of three lines.
        {"Путь\nя\xFFя\nдня", "Путь\nСЏяСЏ\nдня"},
        // One line written in Windows-1251 among UTF-8 lines: both read right.
        {"Путь = /a\r\xD1\xEE\xE2\xE5\xF2\r\n", "Путь = /a\rСовет\r\n"},
        {"\xEF\xBB\xBF\xD1\xEE\nСо", "Со\nСо"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(decodeTextFile(bytes), text) << bytes;

    const std::vector<DecodedLine> lines = decodeTextLines("Путь\r\n\xD1\xEE\n\nя\xFF");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "Путь");
    EXPECT_TRUE(lines[0].utf8);
    EXPECT_EQ(lines[1].text, "Со");
    EXPECT_FALSE(lines[1].utf8);
    EXPECT_TRUE(lines[2].utf8);
    EXPECT_FALSE(lines[3].utf8);
}

TEST(TextCodec, SplitsLinesAtAnyLineEnd)
{
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
        {"\n\n", {"", ""}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\r\n", {"a", ""}},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(splitLines(text), lines) << text;
}

TEST(TextCodec, LenientDecodingTakesStrayBytesAsWindows1251)
{
    EXPECT_EQ(decodeUtf8Lenient("°\xB0ш\xF8"), U"°°шш");
    EXPECT_EQ(decodeUtf8Lenient("\xD0" "a"), U"Рa");
    EXPECT_EQ(toUtf8(decodeUtf8Lenient("Путь 😀 ok")), "Путь 😀 ok");
}

}  // namespace
}  // namespace sv
