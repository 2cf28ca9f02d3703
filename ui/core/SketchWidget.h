#pragma once
// A white drawing area for the explanatory sketches of the dialogs (curves over two axes).
#include <QPainter>
#include <QWidget>

class SketchWidget : public QWidget {
public:
    SketchWidget(const QSize& minimum, QWidget* parent) : QWidget(parent)
    {
        setMinimumSize(minimum);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::white);
        setPalette(pal);
    }

protected:
    // The coordinate axis along the bottom and the value axis along the left, in black.
    static void drawAxes(QPainter& p, double left, double bottom, double right, double top)
    {
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(QPointF(left, bottom), QPointF(right, bottom));
        p.drawLine(QPointF(left, bottom), QPointF(left, top));
    }
};
