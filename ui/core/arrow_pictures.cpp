/*
 * Builds a small triangle from centred horizontal lines on a transparent pixmap.
 */
#include "ui/core/arrow_pictures.h"

#include <QPainter>

QPixmap arrowPicture(bool up)
{
    QPixmap pm(5, 3);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    for (int row = 0; row < 3; ++row) {
        // Up gives half-widths 0, 1, 2 from the top row; down gives 2, 1, 0.
        const int half = up ? row : 2 - row;
        p.drawLine(2 - half, row, 2 + half, row);
    }
    return pm;
}
