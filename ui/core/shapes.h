#pragma once
// Line and circle controls drawn over a window: a line between two end points in the parent's
// pixels, with a pen colour and width, and a circle with a border and a solid fill. Neither takes
// the mouse, so a press on them reaches what lies underneath.
#include <QColor>
#include <QLineF>
#include <QWidget>

class LineShape : public QWidget {
public:
    LineShape(QWidget* parent, const QString& name, const QColor& colour, int penWidth = 1);
    // End points in the parent's pixels; the widget covers the line with its pen.
    void setEnds(QPointF p1, QPointF p2);
    QLineF ends() const { return line_; }
    QColor colour() const { return colour_; }
    int penWidth() const { return width_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QLineF line_;
    QColor colour_;
    int width_;
};

class CircleShape : public QWidget {
public:
    CircleShape(QWidget* parent, const QString& name, const QColor& border, const QColor& fill);
    QColor borderColour() const { return border_; }
    QColor fillColour() const { return fill_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor border_, fill_;
};
