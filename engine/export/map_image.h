#pragma once
// The displayed map saved as an uncompressed 24-bit bitmap: one file pixel per image pixel, rows
// bottom-up, each padded to a multiple of four bytes. The file is built in memory; the caller
// writes it atomically.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/app/state/image_object.h"
#include "engine/app/state/session.h"
#include "engine/maps/raster.h"

namespace sv {

// Pixels per metre written into the header.
struct BmpResolution {
    std::int32_t x = 2834;
    std::int32_t y = 2834;
};
// One axis: the bitmap frame's own value when above 0, else 1000 / pixel size (mm) rounded with
// halves up when the pixel size is above 0, else 2834.
std::int32_t pixelsPerMetre(std::int32_t sourcePelsPerMetre, float pixelSizeMm);
BmpResolution bmpResolution(const Session& session);

// The 54-byte header of a width x height 24-bit bitmap.
std::string bmpHeader(int width, int height, const BmpResolution& resolution);
// A whole file of a raster (the screen's map at 1:1).
std::string bmpFromRaster(const Raster& raster, const BmpResolution& resolution);

// Whether the map of `mode` can be saved (it has a pixel writer).
bool hasMapWriter(int mode);

// The file of the map of `mode` for `object`, every pixel from the mode's per-pixel colour rule;
// nullopt when the mode has no writer or the object has no parameter table of its size.
std::optional<std::string> mapImageFile(const ImageObject& object, const DisplayOptions& options,
                                        int mode, const BmpResolution& resolution);

}  // namespace sv
