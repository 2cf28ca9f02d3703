#include "engine/frames/bmp_rows.h"

#include "engine/frames/frame_text.h"

namespace sv {

namespace {

// The colour-space types under which a 124-byte header's profile fields name bytes of the file:
// a profile stored in it ("MBED") or the name of one stored elsewhere ("LINK").
constexpr std::uint32_t kProfileEmbedded = 0x4D424544;
constexpr std::uint32_t kProfileLinked = 0x4C494E4B;

// The padding the lengths suggest, trying the real length and the header's size field as a file
// whose two lengths disagree leaves room for either.
long long estimateFromLengths(const BmpRowFacts& r)
{
    const int W = r.width, H = r.height, B = r.bitsPerPixel;
    const long long length = static_cast<long long>(r.fileLength);
    const long long stated = static_cast<long long>(r.fileSizeField);
    const long long off = static_cast<long long>(r.dataOffset);
    const long long fallback = bmpAlignedPadding(W, B);
    if (stated < length) {
        long long p = bmpPaddingEstimate(length - off, W, H, B);
        if (p > 3) {
            p = bmpPaddingEstimate(stated - off, W, H, B);
            if (p > 3) p = fallback;
        }
        return p;
    }
    if (stated == length) return bmpPaddingEstimate(stated - off, W, H, B);
    const long long p = bmpPaddingEstimate(length - off, W, H, B);
    return p > 3 ? fallback : p;
}

}  // namespace

long long bmpPaddingEstimate(long long dataLength, int width, int height, int bitsPerPixel)
{
    const double pixels = static_cast<double>(width) * height * bitsPerPixel / 8.0;
    return roundNearestEven((static_cast<double>(dataLength) - pixels) / height);
}

long long bmpAlignedPadding(int width, int bitsPerPixel)
{
    const long long bytes = (static_cast<long long>(width) * bitsPerPixel + 7) / 8;
    return (4 - bytes % 4) % 4;
}

BmpProfilePlace readBmpProfilePlace(const ByteReader& f, std::uint32_t headerSize)
{
    if (headerSize < 124 || !f.has(14, 124)) return {};
    const std::uint32_t type = *f.u32(14 + 56);
    if (type != kProfileEmbedded && type != kProfileLinked) return {};
    // The profile's offset counts from the start of the info header, not of the file.
    const std::uint64_t begin = 14ULL + *f.u32(14 + 112);
    const std::uint64_t size = *f.u32(14 + 116);
    if (size == 0 || begin < 14ULL + headerSize || !f.has(begin, size)) return {};
    return {begin, size};
}

long long bmpRowPadding(const BmpRowFacts& r)
{
    const long long aligned = bmpAlignedPadding(r.width, r.bitsPerPixel);
    if (r.compression != 0 || r.dataOffset > r.fileLength) return aligned;
    const long long rowBytes = (static_cast<long long>(r.width) * r.bitsPerPixel + 7) / 8;
    const long long room = static_cast<long long>(r.fileLength - r.dataOffset);
    const long long alignedRows = (rowBytes + aligned) * r.height;
    if (alignedRows <= room) return aligned;
    // Too short for aligned rows. A header that states the aligned rows' size says the file is cut,
    // not written without padding.
    if (r.imageSize != 0 && r.imageSize == static_cast<unsigned long long>(alignedRows)) return aligned;
    const long long unpaddedRows = rowBytes * r.height;
    if (unpaddedRows > room) return aligned;
    // A profile after the rows ends them: the estimate is taken from the room before it. Its place
    // counts only where it leaves room for the unpadded rows.
    long long estimate;
    if (r.profile.present() && r.profile.begin >= r.dataOffset + static_cast<std::uint64_t>(unpaddedRows))
        estimate = bmpPaddingEstimate(static_cast<long long>(r.profile.begin - r.dataOffset), r.width, r.height, r.bitsPerPixel);
    else
        estimate = estimateFromLengths(r);
    // Any other estimate (1, 2 or 3 rounded down from the lengths) would read every row from the
    // wrong place: the file is taken for what its length says, cut.
    return estimate == 0 ? 0 : aligned;
}

std::uint64_t bmpPaletteEnd(std::uint64_t paletteStart, std::uint64_t dataOffset, long long entries,
                            const BmpProfilePlace& profile)
{
    if (!profile.present() || profile.begin < paletteStart || profile.begin + profile.size > dataOffset) return dataOffset;
    if (entries < 1 || static_cast<unsigned long long>(entries) > (profile.begin - paletteStart) / 3) return dataOffset;
    return profile.begin;
}

}  // namespace sv
