#include "engine/frames/bmp_rows.h"

namespace sv {

namespace {

// The colour-space types under which a 124-byte header's profile fields name bytes of the file:
// a profile stored in it ("MBED") or the name of one stored elsewhere ("LINK").
constexpr std::uint32_t kProfileEmbedded = 0x4D424544;
constexpr std::uint32_t kProfileLinked = 0x4C494E4B;

}  // namespace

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
    // Rows written without padding fill the room up to where the file says its data ends: the profile
    // after them, the header's file size or the file's end, give or take a writer's rounding of the
    // block to 4 bytes. Anything more left over is what a cut file of aligned rows leaves (the old
    // estimate rounded such a remainder to no padding and read every row from the wrong place): the
    // file is taken for what its length says, cut.
    const std::uint64_t rowsEnd = r.dataOffset + static_cast<std::uint64_t>(unpaddedRows);
    const auto closeBehind = [&](std::uint64_t end) { return end >= rowsEnd && end - rowsEnd < 4; };
    const bool profileEndsThem = r.profile.present() && closeBehind(r.profile.begin);
    const bool lengthEndsThem = closeBehind(r.fileLength) ||
                                (r.fileSizeField < r.fileLength && closeBehind(r.fileSizeField));
    return profileEndsThem || lengthEndsThem ? 0 : aligned;
}

std::uint64_t bmpPaletteEnd(std::uint64_t paletteStart, std::uint64_t dataOffset, long long entries,
                            const BmpProfilePlace& profile)
{
    if (!profile.present() || profile.begin < paletteStart || profile.begin + profile.size > dataOffset) return dataOffset;
    if (entries < 1 || static_cast<unsigned long long>(entries) > (profile.begin - paletteStart) / 3) return dataOffset;
    return profile.begin;
}

}  // namespace sv
