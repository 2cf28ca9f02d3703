/*
 * Paints one of three small tool icons on a transparent square and returns it, each case of the
 * switch laying out its own picture from the edge length s.
 */
#include "ui/result/selection_tool_pictures.h"

#include <QPainter>

QPixmap selectionToolPicture(SelectionToolPicture tool)
{
    constexpr int s = kSelectionToolPictureSize;
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    switch (tool) {
    case SelectionToolPicture::Point: {
        // Cross hairs meeting at one marked pixel.
        p.setPen(QPen(QColor(110, 110, 110), 1));
        // Each arm stops 3 short of the centre: with s = 18 this one runs from y 1.5 to 6 and the
        // lower one from 12 to 16.5, which leaves a gap around the dot of radius 2.2.
        p.drawLine(QPointF(s / 2.0, 1.5), QPointF(s / 2.0, s / 2.0 - 3.0));
        p.drawLine(QPointF(s / 2.0, s / 2.0 + 3.0), QPointF(s / 2.0, s - 1.5));
        p.drawLine(QPointF(1.5, s / 2.0), QPointF(s / 2.0 - 3.0, s / 2.0));
        p.drawLine(QPointF(s / 2.0 + 3.0, s / 2.0), QPointF(s - 1.5, s / 2.0));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(192, 0, 0));
        p.drawEllipse(QPointF(s / 2.0, s / 2.0), 2.2, 2.2);
        break;
    }
    case SelectionToolPicture::Ellipse: {
        // The fitted boundary and the four clicked rim points on it.
        const QRectF e(1.5, 3.5, s - 3.0, s - 7.0);
        p.setPen(QPen(QColor(0, 0, 160), 1.4));
        p.setBrush(QColor(200, 210, 255));
        p.drawEllipse(e);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(192, 0, 0));
        const QPointF c = e.center();
        for (const QPointF& at : {QPointF(c.x(), e.top()), QPointF(e.right(), c.y()), QPointF(c.x(), e.bottom()),
                                  QPointF(e.left(), c.y())})
            p.drawRect(QRectF(at.x() - 1.5, at.y() - 1.5, 3.0, 3.0));
        break;
    }
    case SelectionToolPicture::Rectangle: {
        // A dashed selection frame over part of a plane.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(QRect(3, 5, s - 6, s - 10), QColor(200, 235, 200));
        QPen dash(QColor(0, 110, 0), 1, Qt::DashLine);
        dash.setDashPattern({2.0, 2.0});
        p.setPen(dash);
        p.setBrush(Qt::NoBrush);
        // An unsmoothed one-pixel pen covers one pixel more than the width and height given. With
        // s = 18 the frame takes columns 2 to 15 and rows 4 to 13, just outside the filled columns
        // 3 to 14 and rows 5 to 12.
        p.drawRect(QRect(2, 4, s - 5, s - 9));
        break;
    }
    }
    return pm;
}
