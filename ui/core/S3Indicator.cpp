/*
 * Draws the indicator as columns one unit wide that the engine computes from azimuth and
 * saturation range. The painter overload does the drawing; the image overload scales to it, and
 * renderS3Indicator fills a new image before calling that.
 */
#include "ui/core/S3Indicator.h"

#include "engine/compute/pixel_values.h"

namespace sv::ui {

void paintS3Indicator(QPainter& painter, double azimuth, float saturationRange)
{
    const S3Indicator s = ЗакраскаПолусферыДляОтображS3(azimuth, saturationRange);
    if (!s.drawn) return;
    painter.save();
    painter.setPen(Qt::NoPen);
    // Both end rows belong to the column: yTop 10 and yBottom 12 give a height of 3.
    for (const S3IndicatorColumn& c : s.columns)
        painter.fillRect(QRect(c.x, c.yTop, 1, c.yBottom - c.yTop + 1), QColor(c.red, c.green, c.blue));
    painter.restore();
}

void paintS3Indicator(QImage& image, double azimuth, float saturationRange)
{
    QPainter p(&image);
    p.scale(static_cast<double>(image.width()) / kS3IndicatorWidth,
            static_cast<double>(image.height()) / kS3IndicatorHeight);
    paintS3Indicator(p, azimuth, saturationRange);
}

QImage renderS3Indicator(double azimuth, float saturationRange, QSize size, QColor background)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    paintS3Indicator(image, azimuth, saturationRange);
    return image;
}

}  // namespace sv::ui
