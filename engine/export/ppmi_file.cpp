/*
 * Turns an object's intensity planes into a compact byte string: a fixed 64-byte header, then
 * difference-coded rows. ppmiFile rounds and clamps one row at a time and passes it to
 * appendPpmiRow, which walks the row once, gathering small differences into an open run and
 * writing it out when it breaks, fills up or the row ends. Rows are coded in parallel, each into
 * its own string, so the threads share no output and the final join alone sets the order. The
 * header is filled in after the coding because it holds the length of the coded data.
 */
#include "engine/export/ppmi_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/parallel.h"
#include "engine/core/rounding.h"

namespace sv {

namespace {

constexpr int kMinPacked = 7;
constexpr int kMaxPacked = 262;

void putValue(std::string& out, std::int32_t v, bool sixteenBit)
{
    out.push_back(static_cast<char>(v & 0xff));
    if (sixteenBit) out.push_back(static_cast<char>((v >> 8) & 0xff));
}

void putLe(std::string& s, std::size_t at, std::uint32_t v, int bytes)
{
    for (int k = 0; k < bytes; ++k) s[at + k] = static_cast<char>((v >> (8 * k)) & 0xff);
}

int field(int d) { return d < 0 ? 8 - d : d; }  // -1..-7 as 9..15

}  // namespace

std::uint8_t ppmiPair(int first, int second)
{
    // The first difference takes the high four bits: (-1, 8) becomes 9 * 16 + 8 = 152. Both must
    // lie in -7..8, or the two fields would overlap.
    return static_cast<std::uint8_t>(field(first) * 16 + field(second));
}

void appendPpmiRow(std::string& out, const std::int32_t* v, int count, bool sixteenBit)
{
    if (count <= 0) return;
    putValue(out, v[0], sixteenBit);
    int runStart = 1;  // index of the first pixel of the open run
    int runLength = 0;
    auto flush = [&]() {
        if (runLength == 0) return;
        if (runLength >= kMinPacked) {
            out.push_back(static_cast<char>(255));
            out.push_back(static_cast<char>(runLength - kMinPacked));
            for (int k = 0; k < runLength; k += 2) {
                const int a = v[runStart + k] - v[runStart + k - 1];
                // An odd run pads its last byte with a 0 in the low half; the count byte tells
                // this padding from a real difference of 0.
                const int b = k + 1 < runLength ? v[runStart + k + 1] - v[runStart + k] : 0;
                out.push_back(static_cast<char>(ppmiPair(a, b)));
            }
        } else {
            out.push_back(static_cast<char>(254));
            out.push_back(static_cast<char>(runLength - 1));
            for (int k = 0; k < runLength; ++k) putValue(out, v[runStart + k], sixteenBit);
        }
        runLength = 0;
    };
    for (int x = 1; x < count; ++x) {
        const int d = v[x] - v[x - 1];
        if (d >= -7 && d <= 8) {
            // 262 - 7 = 255 is the largest count one byte holds, so a full run is closed before
            // this pixel opens the next.
            if (runLength == kMaxPacked) flush();
            if (runLength == 0) runStart = x;
            ++runLength;
        } else {
            // The open run goes out first to keep the pixels in order; the next difference is then
            // taken from this raw value.
            flush();
            out.push_back(static_cast<char>(254));
            out.push_back(0);
            putValue(out, v[x], sixteenBit);
        }
    }
    flush();
}

std::string ppmiFile(const ImageObject& object, const BmpResolution& res)
{
    const PixelParameters& t = object.table;
    if (t.empty() || t.width != object.ObjectWidth || t.height != object.ObjectHeight) return {};
    const bool sixteen = object.ObjectMaxBrightness > 255;
    const int w = t.width, h = t.height;
    std::vector<int> planes = {PlaneI0, PlaneI45, PlaneI90, PlaneI135};
    if (object.ObjectFrameCount == 6) {
        planes.push_back(PlaneIk45);
        planes.push_back(PlaneIk135);
    }
    const double top = sixteen ? 65535.0 : 255.0;
    // Every row of every plane is encoded on its own and the pieces joined in order.
    const std::size_t rows = planes.size() * static_cast<std::size_t>(h);
    std::vector<std::string> pieces(rows);
    parallelChunks(rows, [&](std::size_t b, std::size_t e, std::size_t) {
        std::vector<std::int32_t> values(static_cast<std::size_t>(w));
        for (std::size_t r = b; r < e; ++r) {
            // Rows are numbered across the planes: with h = 100, r = 250 is row 50 of the third
            // plane.
            const float* src = t.plane(planes[r / h]) + (r % h) * static_cast<std::size_t>(w);
            for (int x = 0; x < w; ++x) {
                double v = src[x];
                // Written so that a NaN, which fails the comparison, becomes 0.
                v = v > 0.0 ? v : 0.0;
                v = v < top ? v : top;
                values[x] = static_cast<std::int32_t>(roundHalfEven(v));
            }
            appendPpmiRow(pieces[r], values.data(), w, sixteen);
        }
    });
    std::size_t dataLength = 0;
    for (const std::string& p : pieces) dataLength += p.size();

    std::string file(64, '\0');
    file[0] = 'P';
    file[1] = 'P';
    file[2] = 'I';
    file[3] = 1;
    putLe(file, 4, static_cast<std::uint32_t>(w), 2);
    putLe(file, 6, static_cast<std::uint32_t>(h), 2);
    putLe(file, 8, static_cast<std::uint32_t>(object.ObjectFrameCount), 2);
    file[10] = static_cast<char>(sixteen ? 16 : 8);
    file[11] = 1;
    const float eight = 8.0f;
    std::uint32_t bits;
    std::memcpy(&bits, &eight, 4);
    putLe(file, 12, bits, 4);
    putLe(file, 16, 65, 2);
    putLe(file, 18, static_cast<std::uint32_t>(res.x), 4);
    putLe(file, 22, static_cast<std::uint32_t>(res.y), 4);
    putLe(file, 34, static_cast<std::uint32_t>(std::min<std::size_t>(dataLength, 0xffffffffu)), 4);
    file.reserve(64 + dataLength);
    for (const std::string& p : pieces) file += p;
    return file;
}

}  // namespace sv
