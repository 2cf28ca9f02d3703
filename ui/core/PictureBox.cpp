#include "ui/core/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(QWidget* parent, const QColor& back) : QWidget(parent), back_(back)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoMousePropagation);
}

void PictureBox::setBackColor(const QColor& c)
{
    back_ = c;
    clear();
}

void PictureBox::clear()
{
    if (surface_.size() != size()) surface_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    surface_.fill(back_);
    update();
}

void PictureBox::pset(int x, int y, const QColor& c)
{
    if (surface_.isNull()) clear();
    if (x >= 0 && y >= 0 && x < surface_.width() && y < surface_.height()) surface_.setPixelColor(x, y, c);
    update();
}

void PictureBox::line(int x1, int y1, int x2, int y2, const QColor& c)
{
    if (surface_.isNull()) clear();
    QPainter p(&surface_);
    p.setPen(c);
    p.drawLine(x1, y1, x2, y2);
    p.drawPoint(x2, y2);
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (surface_.isNull()) {
        p.fillRect(rect(), back_);
        return;
    }
    p.drawImage(0, 0, surface_);
    if (surface_.width() < width()) p.fillRect(surface_.width(), 0, width() - surface_.width(), height(), back_);
    if (surface_.height() < height()) p.fillRect(0, surface_.height(), width(), height() - surface_.height(), back_);
}

void PictureBox::resizeEvent(QResizeEvent*)
{
    // Keep what was drawn where it still fits; new area gets the back colour.
    QImage grown(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    grown.fill(back_);
    if (!surface_.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, surface_);
    }
    surface_ = grown;
}

void PictureBox::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    presses_.pressed(this, *e);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    // The release of a double click ends no click: the first press and release made the click.
    if (presses_.endsDoubleClick(*e)) return;
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    e->accept();
    if (presses_.continuesClick(this, *e)) {
        emit doubleClicked();
        return;
    }
    // Its first press went elsewhere: here it is a press, whose release clicks.
    mousePressEvent(e);
}
