#pragma once
// A loaded frame slot as an RGB raster at 1:1, for the tiles of the source-frame window; the tile
// zooms it when it paints.
#include "engine/model/image_object.h"
#include "engine/frames/preview.h"

namespace sv {

// Paletted frames (8-bit bitmaps, colour-mapped Targa) through the slot's own palette, grey Targa
// as grey, 24-bit frames as stored. ST-6 frames go through the display stretch of the object's
// brightness range, which is stored in the object (gain and offset) and clamped to 0..255; a flat
// frame shows the stretch's floor grey. Empty when the slot holds nothing.
PreviewImage frameTileRaster(ImageObject& object, int slot);

// Colour of the grid lines between zoomed pixels of the object's tiles.
std::uint32_t frameTileGridColour(const FrameStore& store);

}  // namespace sv
