/*
 * Turns bytes in UTF-8 or Windows-1251 into UTF-8 or code points, and back. Everything rests on
 * two private readers: one recognises a single well-formed UTF-8 sequence, the other maps a single
 * Windows-1251 byte. The functions differ in how much text one decision covers: the whole text,
 * one line, or one byte at a time. No state is kept between calls, and malformed input is never an
 * error here, only a reason to read it as Windows-1251 or to count it.
 */
#include "engine/core/text_codec.h"

#include <array>
#include <cstdint>
#include <optional>

namespace sv {
namespace {

// Code points of Windows-1251 bytes 0x80..0xBF; 0xC0..0xFF are А..я in order.
constexpr std::array<char16_t, 64> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// Three ranges: ASCII maps to itself, 0x80 to 0xBF go through the table, and the rest is an offset
// from U+0410, so 0xC0 gives U+0410 and 0xFF gives U+044F.
char32_t cp1251Char(unsigned char b)
{
    if (b < 0x80) return b;
    if (b < 0xC0) return kCp1251High[b - 0x80];
    return 0x0410 + (b - 0xC0);
}

// Length of the well-formed UTF-8 sequence at the start of s and its code point, or 0 when the
// bytes there form none.
std::size_t utf8Sequence(std::string_view s, char32_t& cp)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // Read before any size check, so s must not be empty; the callers here test that first. On a
    // return of 0, cp may hold a partial value and must not be used.
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t len;
    char32_t min;
    // Leads 0xC0 and 0xC1 are left out because they could only begin overlong forms, and those
    // above 0xF4 because they would pass U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < len) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    // The lead byte alone does not rule out every bad form: E0 80 80 decodes to 0, below the
    // minimum 0x800, and ED A0 80 decodes to the surrogate U+D800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

bool looksLikeUtf8(std::string_view bytes)
{
    while (!bytes.empty()) {
        char32_t cp;
        const std::size_t n = utf8Sequence(bytes, cp);
        if (n == 0) return false;
        bytes.remove_prefix(n);
    }
    return true;
}

// Picks the shortest form by range and spreads the bits six to a continuation byte: U+0416 gives
// 0xC0 | 0x10 = D0, then 0x80 | 0x16 = 96. The value is not checked, so the caller answers for
// surrogates and for anything above U+10FFFF.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

Utf8Census utf8Census(std::string_view bytes)
{
    Utf8Census c;
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t cp;
        const std::size_t n = utf8Sequence(bytes.substr(at), cp);
        if (n > 1) ++c.multiByte;
        if (n > 0) {
            at += n;
            continue;
        }
        // The old count is tested, so the offset is stored for the first bad byte only.
        if (c.invalid++ == 0) c.firstInvalid = at;
        // An unfinished sequence: a lead byte whose continuation bytes run to the end of the text.
        const unsigned char b0 = static_cast<unsigned char>(bytes[at]);
        const std::size_t need = b0 >= 0xC2 && b0 <= 0xDF ? 2 : b0 >= 0xE0 && b0 <= 0xEF ? 3 : b0 >= 0xF0 && b0 <= 0xF4 ? 4 : 0;
        bool tail = need > 0 && bytes.size() - at < need;
        for (std::size_t i = at + 1; tail && i < bytes.size(); ++i)
            tail = (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80;
        if (tail) {
            // A cut tail counts as one invalid byte however many bytes it has, and is reported as
            // a cut only if nothing before it was bad. For "a" followed by E2 82, invalid is 1,
            // firstInvalid is 1 and cutAtEnd is true.
            c.cutAtEnd = c.invalid == 1;
            break;
        }
        ++at;
    }
    return c;
}

std::string toUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) appendUtf8(out, c);
    return out;
}

std::string cp1251ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char b : bytes) appendUtf8(out, cp1251Char(static_cast<unsigned char>(b)));
    return out;
}

std::optional<std::string> utf8ToCp1251(std::string_view text)
{
    // Lenient decoding means a byte outside any well-formed sequence becomes its Windows-1251
    // character, which the search below turns back into the same byte.
    const std::u32string chars = decodeUtf8Lenient(text);
    std::string out;
    out.reserve(chars.size());
    for (const char32_t c : chars) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        int b = 0x80;
        while (b <= 0xFF && cp1251Char(static_cast<unsigned char>(b)) != c) ++b;
        // The search ran past 0xFF, so no byte stands for this character; the whole conversion is
        // given up rather than returning a text with a gap.
        if (b > 0xFF) return std::nullopt;
        out.push_back(static_cast<char>(b));
    }
    return out;
}

std::string wholeTextToUtf8(std::string_view bytes)
{
    return looksLikeUtf8(bytes) ? std::string(bytes) : cp1251ToUtf8(bytes);
}

namespace {

std::string_view withoutByteOrderMark(std::string_view bytes)
{
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
    return bytes;
}

// One line's bytes (no line end) as UTF-8. Line ends are single bytes below 0x80 in both
// encodings and inside no UTF-8 sequence, so a text may be cut into lines before it is decoded.
DecodedLine decodeLine(std::string_view line)
{
    if (looksLikeUtf8(line)) return {std::string(line), true};
    return {cp1251ToUtf8(line), false};
}

}  // namespace

std::string decodeTextFile(std::string_view bytes)
{
    bytes = withoutByteOrderMark(bytes);
    std::string out;
    out.reserve(bytes.size());
    std::size_t start = 0;
    // The extra step at i == size handles the last line when no line end follows it. CR and LF are
    // cut separately here: "a\r\nb" gives the pieces "a", "" and "b", and the empty one adds
    // nothing, so both end bytes are copied in place.
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') continue;
        out += decodeLine(bytes.substr(start, i - start)).text;
        if (i < bytes.size()) out += bytes[i];
        start = i + 1;
    }
    return out;
}

std::vector<DecodedLine> decodeTextLines(std::string_view bytes)
{
    std::vector<DecodedLine> lines;
    // The mark goes before the cutting, otherwise it would stay at the head of the first line's
    // text.
    for (const std::string& line : splitLines(withoutByteOrderMark(bytes))) lines.push_back(decodeLine(line));
    return lines;
}

std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            // CR LF is stepped over as one end; taking the CR alone would make the LF end an
            // additional, empty line.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    // Adds a last line that has no line end; after a final line end start equals the size and
    // nothing is added.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::u32string decodeUtf8Lenient(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    while (!text.empty()) {
        char32_t cp;
        std::size_t n = utf8Sequence(text, cp);
        if (n == 0) {
            cp = cp1251Char(static_cast<unsigned char>(text[0]));
            // Only the one byte is consumed, so the following bytes get a fresh try as UTF-8: D0
            // 41 gives U+0420 and then "A".
            n = 1;
        }
        out += cp;
        text.remove_prefix(n);
    }
    return out;
}

}  // namespace sv
