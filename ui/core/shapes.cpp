/*
 * Two child widgets that paint one figure each and let the mouse through. A line is kept in its
 * parent's coordinates: setEnds() derives the widget's box from it, and painting shifts it back by
 * the widget's position.
 */
#include "ui/core/shapes.h"

#include <QPainter>
#include <cmath>

LineShape::LineShape(QWidget* parent, const QString& name, const QColor& colour, int penWidth)
    : QWidget(parent), colour_(colour), width_(std::max(penWidth, 1))
{
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void LineShape::setEnds(QPointF p1, QPointF p2)
{
    line_ = QLineF(p1, p2);
    // Half the pen and a spare pixel: with a pen of 3 the margin is 2, so ends at x 10.5 and 20.2
    // give a box from 8 to 23, 16 pixels wide.
    const int margin = width_ / 2 + 1;
    const int left = static_cast<int>(std::floor(std::min(p1.x(), p2.x()))) - margin;
    const int top = static_cast<int>(std::floor(std::min(p1.y(), p2.y()))) - margin;
    const int right = static_cast<int>(std::ceil(std::max(p1.x(), p2.x()))) + margin;
    const int bottom = static_cast<int>(std::ceil(std::max(p1.y(), p2.y()))) + margin;
    setGeometry(left, top, right - left + 1, bottom - top + 1);
    update();
}

void LineShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(QPen(colour_, width_, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(line_.translated(-x(), -y()));
}

CircleShape::CircleShape(QWidget* parent, const QString& name, const QColor& border, const QColor& fill)
    : QWidget(parent), border_(border), fill_(fill)
{
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void CircleShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border_, 1));
    p.setBrush(fill_);
    // The pen is centred on the path, so half a pixel inwards keeps the whole border inside the
    // widget.
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
