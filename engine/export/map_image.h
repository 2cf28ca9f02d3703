#pragma once
// The displayed map saved as an uncompressed 24-bit bitmap: one file pixel per image pixel, rows
// bottom-up, each padded to a multiple of four bytes. The file is built in memory; the caller
// writes it atomically.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/result.h"
#include "engine/core/text_file.h"
#include "engine/model/image_object.h"
#include "engine/model/display_options.h"
#include "engine/model/source_resolution.h"
#include "engine/maps/raster.h"

namespace sv {

class Progress;

// An allocator that leaves new bytes unset: a file builder writes every byte itself, and its
// threads then touch the pages of their own rows first instead of one thread zeroing them all.
template <typename T>
struct UnsetAllocator : std::allocator<T> {
    using std::allocator<T>::allocator;
    template <typename U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
// The bytes of a built file.
using FileBytes = std::vector<char, UnsetAllocator<char>>;
inline std::string_view bytesOf(const FileBytes& b) { return {b.data(), b.size()}; }

// Pixels per metre written into the header.
struct BmpResolution {
    std::int32_t x = 2834;
    std::int32_t y = 2834;
};
// One axis: the bitmap frame's own value when above 0, else 1000 / pixel size (mm) rounded with
// halves up when the pixel size is above 0, else 2834.
std::int32_t pixelsPerMetre(std::int32_t sourcePelsPerMetre, float pixelSizeMm);
BmpResolution bmpResolution(const SourceResolution& source);

// The 54-byte header of a width x height 24-bit bitmap.
std::string bmpHeader(int width, int height, const BmpResolution& resolution);
// A whole file of a raster (the screen's map at 1:1).
FileBytes bmpFromRaster(const Raster& raster, const BmpResolution& resolution);

// Whether the map of `mode` can be saved (it has a pixel writer).
bool hasMapWriter(int mode);
// Whether the map of `mode` can be saved for `object`: the mode has a writer, the object a
// parameter table of its size, and for the ellipsometric maps a polarizer angle in force (the
// caller asks for it first).
bool mapImageWritable(const ImageObject& object, int mode);

// The file of the map of `mode` for `object`, every pixel from the mode's per-pixel colour rule;
// nullopt when the map cannot be saved for it (mapImageWritable). The rows written are counted in
// `progress` when one is given.
std::optional<FileBytes> mapImageFile(const ImageObject& object, const DisplayOptions& options,
                                        int mode, const BmpResolution& resolution, Progress* progress = nullptr);

// The same file written atomically to `path` (writeFileAtomically, with `overwrite`) while it is
// built: pieces of rows are built on all cores while the ones before them are written. For a map
// that can be saved (mapImageWritable). The rows built are counted in `progress` when one is given.
Result<void> writeMapImageFile(const std::filesystem::path& path, const ImageObject& object,
                               const DisplayOptions& options, int mode, const BmpResolution& resolution,
                               Progress* progress = nullptr, Overwrite overwrite = Overwrite::Replace);

}  // namespace sv
