/*
 * Turns engine pixel buffers into 32-bit Qt images, by copying the pixels or by handing their
 * vector over.
 */
#include "ui/core/images.h"

#include "engine/frames/preview.h"
#include "engine/maps/raster.h"

QImage toQImage(const sv::PreviewImage& p)
{
    if (p.empty()) return {};
    QImage img(p.width, p.height, QImage::Format_RGB32);
    for (int y = 0; y < p.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        // Format_RGB32 wants the top byte at 0xFF: 0x00112233 is stored as 0xFF112233.
        for (int x = 0; x < p.width; ++x) line[x] = 0xFF000000u | p.at(x, y);
    }
    return img;
}

QImage toQImage(const sv::Raster& r)
{
    if (r.empty()) return {};
    const QImage view(reinterpret_cast<const uchar*>(r.pixels.data()), r.width, r.height,
                      static_cast<qsizetype>(r.width) * 4, QImage::Format_RGB32);
    return view.copy();
}

QImage takeQImage(sv::Raster& r)
{
    // A raster taken before keeps its size without pixels: 4 by 3 against 0 gives a null image.
    if (r.empty() || r.pixels.size() != static_cast<std::size_t>(r.width) * r.height) return {};
    auto* pixels = new std::vector<std::uint32_t>(std::move(r.pixels));
    r.pixels = {};
    // The vector lives until the last image sharing its pixels goes, when the cleanup function
    // deletes it.
    return QImage(
        reinterpret_cast<uchar*>(pixels->data()), r.width, r.height, static_cast<qsizetype>(r.width) * 4,
        QImage::Format_RGB32, [](void* p) { delete static_cast<std::vector<std::uint32_t>*>(p); }, pixels);
}
