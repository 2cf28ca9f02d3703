#pragma once
// Text of the program's own files (settings, tips, localization) may come as UTF-8 or as
// Windows-1251, the code page the files were written in on Russian systems. Inside the program all
// text is UTF-8; these helpers bring file bytes to it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sv {

// True when every byte sequence of the text is well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF). Plain ASCII is UTF-8.
bool looksLikeUtf8(std::string_view bytes);

// How much of a text reads as UTF-8: its multi-byte sequences, the bytes that start none (with the
// offset of the first), and whether the only such bytes are an unfinished sequence at the very end
// (a UTF-8 text cut inside a character).
struct Utf8Census {
    std::size_t multiByte = 0;
    std::size_t invalid = 0;
    std::size_t firstInvalid = 0;
    bool cutAtEnd = false;
};
Utf8Census utf8Census(std::string_view bytes);

// Windows-1251 bytes to UTF-8. The one unassigned code, 0x98, becomes U+0098.
std::string cp1251ToUtf8(std::string_view bytes);

// The Windows-1251 bytes of a UTF-8 text, when the code page holds every character of it. A text
// cp1251ToUtf8 gave comes back as the very bytes it was made from.
std::optional<std::string> utf8ToCp1251(std::string_view text);

// A short text read as one piece (a file name) to UTF-8: kept where all of it is well-formed UTF-8,
// else read as Windows-1251 from end to end. A name in the single-byte code page then keeps every
// character: its bytes are never taken for the start of a UTF-8 sequence that swallows the next.
std::string wholeTextToUtf8(std::string_view bytes);

// Bytes of a text file to UTF-8, line by line: a leading UTF-8 byte-order mark is dropped; a line
// that is well-formed UTF-8 is kept as it is, any other line is read as Windows-1251. A damaged
// line (a character cut short, a stray byte) or a line written in the other encoding changes that
// line only. Line ends are kept as they are.
std::string decodeTextFile(std::string_view bytes);

// The lines of a text file (as splitLines cuts them), each decoded on its own as decodeTextFile
// decodes it, and whether it was UTF-8.
struct DecodedLine {
    std::string text;
    bool utf8 = true;
};
std::vector<DecodedLine> decodeTextLines(std::string_view bytes);

// Splits text into lines. A line ends at CR LF, LF or a lone CR; the end of the text after a
// final line end does not start another line, so "a\r\n" is one line and "" is none.
std::vector<std::string> splitLines(std::string_view text);

// The characters of a text, one code point each. Well-formed UTF-8 sequences give their code
// point; a byte that starts no well-formed sequence is taken as a Windows-1251 character.
std::u32string decodeUtf8Lenient(std::string_view text);

// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t c);
std::string toUtf8(std::u32string_view text);

}  // namespace sv
