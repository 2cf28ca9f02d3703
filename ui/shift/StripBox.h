#pragma once
// One frame strip of the frame-shift window: the frame at one image pixel per screen pixel,
// painted for the part on show straight from the frame store, with the fragment square drawn over
// it. The strip is as large as the image and moves inside its viewport when the window scrolls.
#include <functional>

#include <QColor>
#include <QWidget>

#include "engine/shift/strip_pixels.h"

namespace sv {
struct ImageObject;
}

class StripBox : public QWidget {
    Q_OBJECT
public:
    StripBox(const sv::ImageObject& object, QWidget* parent, const QColor& back);

    void setSlot(int slot) { slot_ = slot; update(); }
    int slot() const { return slot_; }
    void setLook(const sv::StripLook& look) { look_ = look; update(); }
    const sv::StripLook& look() const { return look_; }

    // The fragment square (Shape3): strip points of its top-left corner, 32 x 32.
    void setSquare(int left, int top) { squareLeft_ = left; squareTop_ = top; update(); }
    int squareLeft() const { return squareLeft_; }
    int squareTop() const { return squareTop_; }
    void setSquareVisible(bool v) { squareVisible_ = v; update(); }
    bool squareVisible() const { return squareVisible_; }
    void setSquareColour(const QColor& c) { squareColour_ = c; update(); }
    QColor squareColour() const { return squareColour_; }
    // While the fragment maps are drawn the square fills from the left, `filled` columns wide.
    void setSquareFill(int filled) { squareFill_ = filled; }
    int squareFill() const { return squareFill_; }

    std::function<void(Qt::MouseButton, double, double)> onMouseDown;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    const sv::ImageObject& o_;
    int slot_ = 1;
    sv::StripLook look_;
    QColor back_;
    int squareLeft_ = 0;
    int squareTop_ = 0;
    bool squareVisible_ = true;
    QColor squareColour_{0, 0, 255};
    int squareFill_ = 0;
};
