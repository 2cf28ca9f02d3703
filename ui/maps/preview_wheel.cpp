/*
 * Turns the engine's preview colour wheel into a QImage; an empty raster yields a null image, for
 * callers to test with isNull.
 */
#include "ui/maps/preview_wheel.h"

#include <algorithm>
#include <cstdint>

#include "engine/maps/colours.h"

QImage previewWheelImage(int size, float saturationRange, bool intensityAsBrightness, const QColor& background)
{
    const sv::Raster wheel =
        sv::renderPreviewWheel(size, size, saturationRange, intensityAsBrightness, background.rgb() | 0xff000000u);
    if (wheel.empty()) return {};
    QImage image(wheel.width, wheel.height, QImage::Format_RGB32);
    // Raster rows count from 1, scanlines from 0.
    for (int y = 0; y < wheel.height; ++y)
        std::copy_n(wheel.row(y + 1), wheel.width, reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
    return image;
}
