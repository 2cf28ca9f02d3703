#pragma once
// Painting of the S3 hemisphere indicator (the main window's indicator picture `Picture4`): a half
// disc in the hue of the current pixel's azimuth, drawn over what the target already shows.
#include <QImage>
#include <QPainter>
#include <QSize>

namespace sv::ui {

// Paints in the indicator's own 90 × 96 pixel coordinates; callers scale the painter to fit
// another size.
void paintS3Indicator(QPainter& painter, double azimuth, float saturationRange);

// Paints onto an image of any size, scaled from the 90 × 96 box.
void paintS3Indicator(QImage& image, double azimuth, float saturationRange);

// A fresh image of the given size (90 × 96 by default) filled with `background`, indicator drawn.
QImage renderS3Indicator(double azimuth, float saturationRange, QSize size = QSize(90, 96),
                         QColor background = Qt::white);

}  // namespace sv::ui
