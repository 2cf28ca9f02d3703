#pragma once
// ST-6 camera frames: a text header ("ST-6 Image", "key = value" lines, "End") in the first 2048
// bytes, then 16-bit little-endian pixel values row by row from the top.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/progress.h"
#include "engine/core/result.h"
#include "engine/frames/byte_reader.h"
#include "engine/model/frame_store.h"
#include "engine/frames/preview.h"

namespace sv {

constexpr std::size_t kSt6DataOffset = 2048;

struct St6Header {
    // Header lines in file order (key, value) up to "End"; the description follows this order.
    std::vector<std::pair<std::string, std::string>> entries;
    std::int16_t fileVersion = 0;
    std::int16_t dataVersion = 0;
    float exposure = 0, focalLength = 0, aperture = 0, responseFactor = 0;
    std::string note;
    std::int32_t background = 0;
    float range = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string date;  // as dd.mm.yyyy
    std::string time;  // as h:mm:ss
    float exposureState = 0, temperature = 0;
    std::int16_t numberExposures = 0;
    float eachExposure = 0;
    std::string history, observer;
    float xPixelSize = 0, yPixelSize = 0;  // millimetres
    float pedestal = 0, eGain = 0;
    std::string user1, user2, user3, user4, filter;
    std::int16_t readoutMode = 0;
    std::uint64_t fileLength = 0;
};

// Reads the text header. Fails on a file that does not start with "ST-", a first line other than a
// plain image's ("ST-6 Image"; "ST-6 Compressed Image" is refused), a header without "End"
// within its 2048 bytes, an unreadable date, time or number, and a missing or out-of-range
// width or height (1..32768).
Result<St6Header> parseSt6Header(const ByteReader& file, const std::string& fileName);
// Whether the pixel block fits in the file.
Result<void> checkSt6Readable(const St6Header& h, const std::string& fileName);

std::vector<std::string> describeSt6(const St6Header& h, char decimalSeparator);
std::string st6SizeCaption(const St6Header& h);

// Leading decimal number of a value (point as separator); 0 when there is none.
double st6LeadingNumber(const std::string& value);
// The same number with what it could not hold: too large for a double (1e400, read as 0 above) or
// not 0 but too small for one (1e-400, read as 0).
struct St6Number {
    double value = 0.0;
    bool tooLarge = false;
    bool tooSmall = false;
};
St6Number st6LeadingNumberRead(const std::string& value);

// Size keys only, for the sibling search: reads lines until "End" and both sizes are known;
// empty when the header is not an ST-6 header or ends before that.
std::optional<std::pair<int, int>> st6SizeFromHeader(const ByteReader& file);

// The contrast-stretched grey preview.
PreviewImage previewSt6(const ByteReader& file, const St6Header& h);

// Reads the raw values into `slot`; widens [minBrightness, maxBrightness] over them (a maximum
// of -1 means no ST-6 frame yet: both start from the first pixel). `progress` follows the rows
// read: 7 / H a row from 1.0.
Result<void> readSt6Pixels(const ByteReader& file, const St6Header& h, const std::string& fileName,
                           FrameStore& store, int slot, std::int32_t& minBrightness, std::int32_t& maxBrightness,
                           Progress* progress = nullptr);

}  // namespace sv
