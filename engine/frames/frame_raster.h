#pragma once
// A loaded frame slot as an RGB raster at 1:1, for the tiles of the source-frame window.
#include "engine/app/state/image_object.h"
#include "engine/frames/preview.h"

namespace sv {

// Paletted frames (8-bit bitmaps, colour-mapped Targa) through the slot's palette, grey Targa as
// grey, 24-bit frames as stored, ST-6 frames scaled to 0..255: through the object's brightness
// gain and offset once they are set, else stretched over the object's brightness range.
// Empty when the slot holds nothing.
PreviewImage frameSlotRaster(const ImageObject& object, int slot);

}  // namespace sv
