#pragma once
// Engine rasters as Qt images (copies, so the raster may go afterwards).
#include <QImage>

namespace sv {
struct PreviewImage;
struct Raster;
}  // namespace sv

QImage toQImage(const sv::PreviewImage& image);
QImage toQImage(const sv::Raster& raster);
