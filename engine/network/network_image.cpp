/*
 * Encodes a raster as bitmap bytes, hands them to an atomic file write, and pads save numbers for
 * picture names.
 */
#include "engine/network/network_image.h"

#include "engine/core/text_file.h"
#include "engine/export/map_image.h"

namespace sv {

std::string networkImageBytes(const Raster& picture)
{
    const FileBytes bytes = bmpFromRaster(picture, BmpResolution{2834, 2834});
    return std::string(bytes.data(), bytes.size());
}

Result<void> writeNetworkImage(const std::filesystem::path& path, const Raster& picture)
{
    return writeFileAtomically(path, networkImageBytes(picture));
}

std::string saveNumberText(int n)
{
    std::string t = std::to_string(n < 0 ? -n : n);
    // Zeros go in before the sign is put back, so -7 becomes "-007".
    if (t.size() < 3) t.insert(0, 3 - t.size(), '0');
    return n < 0 ? "-" + t : t;
}

}  // namespace sv
