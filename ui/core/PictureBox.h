#pragma once
// A widget with a retained drawing surface: what is drawn into it stays until it is cleared or
// the widget is resized. Maps, tiles and indicators draw into the surface with QPainter or by
// pixels; the widget paints the surface.
// A picture keeps the mouse: a press, release, click or move on it is its own and never reaches
// the picture or window it lies in (a chart inside a clickable picture does not click that picture).
// A double click is one click and a double click: its second press and release click nothing.
#include <QColor>
#include <QImage>
#include <QWidget>

#include "ui/core/double_click.h"

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr, const QColor& back = QColor(255, 255, 255));

    // The surface to draw into, made (in the back colour) when nothing has been drawn yet, even
    // while the box is hidden and has had no resize of its own.
    QImage& surface()
    {
        if (surface_.isNull()) clear();
        return surface_;
    }
    const QImage& surface() const { return surface_; }
    QColor backColor() const { return back_; }
    void setBackColor(const QColor& c);
    void clear();  // fills the surface with the back colour
    void pset(int x, int y, const QColor& c);
    void line(int x1, int y1, int x2, int y2, const QColor& c);  // both end points drawn

signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    QImage surface_;
    QColor back_;
    PressRecord presses_;
};
