#pragma once
// Window 3 of the chain: the chosen pixel's intensities with the addition written out, the full
// intensities of the frame pairs and the polarized, unpolarized and circular parts of the light.
#include "ui/pixelinfo/PixelWindow.h"

class FormPolarizInfo3 : public PixelWindow {
    Q_OBJECT
public:
    explicit FormPolarizInfo3(QWidget* parent = nullptr);
    void render(const sv::PixelReport& report);
};
