#pragma once
// The network's pictures: uncompressed 24-bit bitmaps at 2834 pixels per metre, rows bottom-up,
// each padded with width mod 4 zero bytes. A picture is built as a raster and written atomically.
#include <filesystem>
#include <string>

#include "engine/core/result.h"
#include "engine/maps/raster.h"

namespace sv {

// The bytes of the file of `picture`.
std::string networkImageBytes(const Raster& picture);

// Replaces the file at `path` with `picture`; a failure names the file.
Result<void> writeNetworkImage(const std::filesystem::path& path, const Raster& picture);

// The save number at the head of the pictures' names: "000" pattern (7 → "007", 1000 → "1000").
std::string saveNumberText(int saveNumber);

}  // namespace sv
