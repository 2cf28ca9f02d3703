#pragma once
// The colour indices a palette frame's pixels use. A pixel whose index lies outside the palette
// the file holds has no colour its writer gave it: such a file is refused, not read as black.
#include <cstddef>
#include <cstdint>

namespace sv {

struct IndexRange {
    std::uint8_t lowest = 255;
    std::uint8_t highest = 0;
};

// The lowest and highest byte of `height` rows of `width` bytes each, the rows `stride` bytes
// apart from `rows` on (the caller has checked that they lie in the file). Large frames are
// scanned in parallel bands.
IndexRange indexRange(const std::uint8_t* rows, int width, int height, std::size_t stride);

}  // namespace sv
