#pragma once
// Windows 2 and 2B of the pixel chain: the polarization ellipse of the chosen pixel for both
// estimates, side by side, with the case of its state explained and the small diagram of a state
// outside the Poincaré ball. Window 2B shows the imaginary ellipse of such a state.
#include "ui/pixelinfo/PixelWindow.h"

class EllipseWindow : public PixelWindow {
    Q_OBJECT
public:
    EllipseWindow(const QString& formName, bool imaginary, QWidget* parent = nullptr);
    void render(const sv::PixelReport& report);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void placeLimitNote();
};

class FormPolarizInfo2 : public EllipseWindow {
    Q_OBJECT
public:
    explicit FormPolarizInfo2(QWidget* parent = nullptr);
};

class FormPolarizInfo2b : public EllipseWindow {
    Q_OBJECT
public:
    explicit FormPolarizInfo2b(QWidget* parent = nullptr);
};
