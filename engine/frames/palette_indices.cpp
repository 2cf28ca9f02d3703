/*
 * Finds the smallest and largest palette index by scanning bands of rows, possibly in parallel,
 * and then merging the results of the bands. Bytes between the width and the stride are never
 * looked at.
 */
#include "engine/frames/palette_indices.h"

#include <algorithm>
#include <vector>

#include "engine/core/parallel.h"

namespace sv {

IndexRange indexRange(const std::uint8_t* rows, int width, int height, std::size_t stride)
{
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t pixels = w * static_cast<std::size_t>(height);
    // As the readers do: small frames on the calling thread, large ones in bands.
    const std::size_t chunks = pixels >= (std::size_t{1} << 16) ? 4 * std::size_t{threadCount()} : 1;
    // Each band writes only its own element, so the threads need no lock.
    std::vector<IndexRange> part(chunks);
    const std::size_t used = parallelChunks(static_cast<std::size_t>(height), [&](std::size_t begin, std::size_t end, std::size_t c) {
        std::uint8_t lo = 255, hi = 0;
        for (std::size_t r = begin; r < end; ++r) {
            const std::uint8_t* row = rows + r * stride;
            // Both iterators are dereferenced, so the width must be at least 1.
            const auto [mn, mx] = std::minmax_element(row, row + w);
            lo = std::min(lo, *mn);
            hi = std::max(hi, *mx);
        }
        part[c] = {lo, hi};
    }, chunks);
    // Starts at 255 and 0, so without rows lowest stays above highest.
    IndexRange all;
    for (std::size_t c = 0; c < used && c < part.size(); ++c) {
        all.lowest = std::min(all.lowest, part[c].lowest);
        all.highest = std::max(all.highest, part[c].highest);
    }
    return all;
}

}  // namespace sv
