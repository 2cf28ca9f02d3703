#pragma once
// Engine rasters as Qt images: copies (the raster may go afterwards) or the raster's own pixels.
#include <QImage>

namespace sv {
struct PreviewImage;
struct Raster;
}  // namespace sv

QImage toQImage(const sv::PreviewImage& image);
QImage toQImage(const sv::Raster& raster);
// The raster's pixels as an image without a copy: the image owns them from now on, and the
// raster keeps its size but no pixels.
QImage takeQImage(sv::Raster& raster);
