#pragma once
// Window 5 of the chain: the complex polarization variable of both estimates on Cartesian
// planes (drawn for window 1's pixel) and on circular planes.
#include "ui/pixelinfo/PixelWindow.h"

class PictureBox;

class LineShape;

class FormPolarizInfo4 : public PixelWindow {
    Q_OBJECT
public:
    explicit FormPolarizInfo4(QWidget* parent = nullptr);
    PictureBox* Picture1 = nullptr;
    PictureBox* Picture2 = nullptr;
    PictureBox* Picture3 = nullptr;
    PictureBox* Picture4 = nullptr;
    LineShape* Line5 = nullptr;  // the slash that turns S'0 = S''0 into ≠

    void render(const sv::PixelReport& report);
    // The placing that the report's unit labels assume: the design sizes of "i" and "1".
    static sv::PixelReportOptions layoutOptions(char decimalSeparator);
};
