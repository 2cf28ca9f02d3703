/*
 * Draws a 32 by 32 grid of squares under a tilted red ellipse on the first call, and returns that
 * same icon on later ones.
 */
#include "ui/core/pixel_window_icon.h"

#include <QPainter>
#include <QPixmap>

QIcon pixelWindowIcon()
{
    static const QIcon icon = [] {
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        // Three by three pixels, the middle one chosen.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                const bool chosen = row == 1 && col == 1;
                p.fillRect(2 + 10 * col, 2 + 10 * row, 9, 9, chosen ? QColor(255, 255, 255) : QColor(176, 176, 208));
                p.setPen(chosen ? QColor(0, 0, 192) : QColor(128, 128, 160));
                // A one-pixel outline covers a pixel more than its given size, so 8 here frames
                // the 9-pixel fill.
                p.drawRect(2 + 10 * col, 2 + 10 * row, 8, 8);
            }
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(16, 16);
        p.rotate(-35);
        p.setPen(QPen(QColor(192, 0, 0), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(-12, -5, 24, 10));
        return QIcon(pm);
    }();
    return icon;
}
