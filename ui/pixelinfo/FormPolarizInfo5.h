#pragma once
// Window 4 of the chain: the chosen pixel's state as a blinking marker on two Poincaré spheres
// (normalised by the averaged S0 and by the separate S'0, S''0), seen from one viewpoint that
// the user turns by dragging, lets rotate or sets to a plane view, with switchable constructions.
#include <QCheckBox>
#include <QRadioButton>
#include <QTimer>
#include <array>

#include "engine/pixelinfo/sphere_window.h"
#include "ui/pixelinfo/PixelWindow.h"

class SpherePicture;

class FormPolarizInfo5 : public PixelWindow {
    Q_OBJECT
public:
    explicit FormPolarizInfo5(QWidget* parent = nullptr);
    // Takes window 1's values for the pixel and shows them on both spheres.
    void render(const sv::PixelReport& report);

    const sv::sphere::SphereWindow& sphere() const { return sphere_; }

    SpherePicture* Picture1 = nullptr;
    SpherePicture* Picture2 = nullptr;
    std::array<QCheckBox*, 5> checks{};    // Check1…Check5
    std::array<QRadioButton*, 5> options{};  // Option1…Option5
    QWidget* Shape2 = nullptr;
    QWidget* Shape3 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;

    // The view's handlers, as the controls call them.
    void Option_Click(int option);
    void Check_Click(int check);
    void Check_Validate(int check);  // the focus leaves the box for another control
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Picture_MouseDown(int picture, float x);
    void Picture_MouseMove(int picture, int buttons, float x);
    void Picture_MouseUp(int picture);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void syncTimer(QTimer* t, int interval);

    sv::sphere::SphereWindow sphere_;
};
