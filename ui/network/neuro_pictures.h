#pragma once
// The network window's drawings: the activation plot, the output colour legend, the example and
// pictogram pictures and the receptive-field boxes of the step rows, each as a QImage.
#include <QImage>
#include <QPushButton>

#include "engine/network/activation_plot.h"

// A push button whose caption wraps over several lines, as the window's tall buttons show it.
class WrapButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* e) override;
};

namespace neuro {

// The plot in a W × H picture with the background `paper`; `outputAxisOnly` draws the output axis alone.
QImage activationPlotImage(const sv::ActivationPlot& plot, int W, int H, QColor paper, bool outputAxisOnly);
// The legend of `height` pixels, labelled 2, 1, 0 when `fromZero`, else 1, 0, −1.
QImage outputScaleImage(int width, int height, bool fromZero, QColor paper, QColor ink);
// Picture `n` of the window (Image1..Image22) at the size the window gives it.
QImage windowPicture(int n);
// The receptive-field box of ring `ring` (1..3) of step group `group` (0 intensity, 1 ellipticity,
// 2 azimuth, 3 feedback).
QImage receptiveFieldPicture(int group, int ring);

}  // namespace neuro
