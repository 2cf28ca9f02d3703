/*
 * Cuts the first line out of a header block, judges whether it announces plain pixel rows, and
 * makes such a line fit to quote in a message. The functions share no state: the first yields
 * UTF-8 text, and the other two work on any text of that kind.
 */
#include "engine/frames/st6_first_line.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/text_codec.h"
#include "engine/frames/st6_file.h"

namespace sv {

std::string st6FirstLine(const ByteReader& f)
{
    // A file shorter than the header block is scanned only to its own end; an empty one gives an
    // empty line.
    const std::size_t limit = std::min<std::size_t>(f.size(), kSt6DataOffset);
    std::string line;
    for (std::size_t i = 0; i < limit; ++i) {
        const char c = static_cast<char>(f.byteAt(i));
        if (c == '\n' || c == '\r') break;
        line.push_back(c);
    }
    return wholeTextToUtf8(line);
}

bool isSt6PlainImageLine(std::string_view line)
{
    // Blanks and tabs a writer left at the line's end say nothing.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    constexpr std::string_view head = "ST-", tail = " Image";
    // The two fixed parts take 3 + 6 characters, so "ST- Image" with its 9 is refused for want of
    // a camera name. "ST-6 Compressed Image" passes here but leaves "6 Compressed", whose blank
    // fails the test below.
    if (line.size() <= head.size() + tail.size() || !line.starts_with(head) || !line.ends_with(tail)) return false;
    const std::string_view camera = line.substr(head.size(), line.size() - head.size() - tail.size());
    return std::all_of(camera.begin(), camera.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

std::string quotedHeaderLine(std::string_view line)
{
    constexpr std::size_t kShown = 60;
    // Counting decoded characters instead of bytes keeps the cut from splitting a multi-byte
    // letter.
    const std::u32string chars = decodeUtf8Lenient(line);
    std::string out;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (i == kShown) {
            out += "…";
            break;
        }
        const char32_t c = chars[i];
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(c));
            out += buf;
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

}  // namespace sv
