/*
 * Paints the icon on a transparent square, with shapes and pen widths as fractions of the side so
 * that it keeps its proportions at any size.
 */
#include "ui/app/program_icon.h"

#include <QPainter>

QPixmap programIcon(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    p.setPen(QPen(QColor(0, 0, 128), s / 24));
    p.setBrush(QColor(200, 220, 255));
    p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
    // The origin moves to the centre first, so the rotation turns the ellipse and its axis about
    // the middle.
    p.translate(s / 2, s / 2);
    p.rotate(-30);
    p.setPen(QPen(QColor(192, 0, 0), s / 16));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(-s * 0.36, -s * 0.16, s * 0.72, s * 0.32));
    p.setPen(QPen(QColor(0, 64, 0), s / 24));
    p.drawLine(QPointF(-s * 0.42, 0), QPointF(s * 0.42, 0));
    return pm;
}
