/*
 * Paints the exposed part of a frame strip and passes mouse presses on to a callback. For each
 * paint event sv::stripPixels fills a tightly packed buffer for just that rectangle, which is
 * copied row by row into an image and drawn; the square then goes on top. Presses are dropped
 * while onMouseDown is empty.
 */
#include "ui/shift/StripBox.h"

#include <vector>

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "engine/model/image_object.h"

StripBox::StripBox(const sv::ImageObject& object, QWidget* parent, const QColor& back)
    : QWidget(parent), o_(object), back_(back)
{
    // Qt then skips erasing the background, so paintEvent must cover the whole exposed rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StripBox::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    // Only the part the viewport shows is read from the frames.
    const QRect r = e->rect().intersected(rect());
    if (r.isEmpty()) return;
    QImage img(r.width(), r.height(), QImage::Format_RGB32);
    std::vector<std::uint32_t> px(static_cast<std::size_t>(r.width()) * r.height());
    sv::stripPixels(o_, slot_, look_, r.x(), r.y(), r.width(), r.height(), back_.rgb(), px.data());
    for (int y = 0; y < r.height(); ++y)
        std::copy_n(px.data() + static_cast<std::size_t>(y) * r.width(), r.width(),
                    reinterpret_cast<std::uint32_t*>(img.scanLine(y)));
    p.drawImage(r.topLeft(), img);
    if (!squareVisible_) return;
    if (squareFill_ > 0) p.fillRect(squareLeft_, squareTop_, squareFill_, 32, squareColour_);
    p.setPen(squareColour_);
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws an outline one pixel larger than the given size, so 31 covers 32
    // pixels.
    p.drawRect(squareLeft_, squareTop_, 31, 31);
}

void StripBox::mousePressEvent(QMouseEvent* e)
{
    if (onMouseDown) onMouseDown(e->button(), e->position().x(), e->position().y());
}
