#pragma once
// Window 1 of the chain of pixel windows: every parameter of the chosen pixel, recomputed from
// its intensities in two estimates (normalised by S0, and by the sum of each pair of frames).
#include "ui/pixelinfo/PixelWindow.h"

class PictureBox;

class FormPolarizInfo : public PixelWindow {
    Q_OBJECT
public:
    explicit FormPolarizInfo(QWidget* parent = nullptr);
    PictureBox* Picture1 = nullptr;  // first estimate's ellipse
    PictureBox* Picture2 = nullptr;  // second estimate's ellipse
    QFrame* Line14 = nullptr;        // marks S'''0 differing from S''0
    QFrame* Line15 = nullptr;        // marks S'0 differing from S''0

    void render(const sv::PixelReport& report);

private:
    // Sets the S0 line's formula, addition term and value in the room their texts need.
    void layOutS0Line();
    bool s0LineTipped_ = false;  // the line's parts carry it whole as their tool tip
};
