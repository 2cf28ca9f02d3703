#pragma once
// The first line of a camera file's header says what follows it: "ST-6 Image", "ST-7 Image" … for
// plain rows of 16-bit values, "ST-6 Compressed Image" for rows of another coding, which are no
// pixels as they stand.
#include <string>
#include <string_view>

#include "engine/frames/byte_reader.h"

namespace sv {

// The first line of the header block up to its first line end, decoded as the header lines are
// (UTF-8 where it is, else the Windows code page).
std::string st6FirstLine(const ByteReader& file);

// Whether a first line is a plain image's: "ST-", a camera name of letters and digits, " Image",
// and perhaps blanks or tabs after it.
bool isSt6PlainImageLine(std::string_view line);

// A line as a message quotes it: control characters written as \xNN, so that none vanishes or
// breaks the message, and a long line cut after 60 characters with "…".
std::string quotedHeaderLine(std::string_view line);

}  // namespace sv
