#pragma once
// The preview colour wheel of the display options as an image.
#include <QColor>
#include <QImage>

// `size` × `size` pixels; the points outside the disc (and the first row and column) show the
// background.
QImage previewWheelImage(int size, float saturationRange, bool intensityAsBrightness, const QColor& background);
