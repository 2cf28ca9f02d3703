#pragma once
// Where the frame-shift window puts its controls once every strip is drawn: the reference
// viewport sized to the image (169 pixels at most), scroll bars for larger images, the shift
// boxes and nudge buttons around it, the comparison viewports at their shifted places, the
// column of fragment maps with its legends and the rows of the shift statistics, and the
// window's size. All positions are pixels of the window's client area.
#include <array>

namespace sv {

struct LayoutRect {
    double left = 0, top = 0, width = 0, height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

struct ShiftLayoutInput {
    int width = 0;        // image size W x H
    int height = 0;
    int frameCount = 4;   // 4 or 6
    int referenceFrame = 1;
    std::array<int, 6> shiftX{};  // per frame slot
    std::array<int, 6> shiftY{};
    double command5Width = 89;    // the contrast button may be wider for its caption
    double text3Width = 361;
};

struct ShiftLayout {
    LayoutRect Picture1, Text2, Command1, Command2, Frame1, Text1, Command3, Command4, Label1, Label2;
    LayoutRect Command5, Command6, Command8, Text3, HScroll1, VScroll1;
    bool hScrollVisible = false, vScrollVisible = false;
    int hScrollMax = 0, vScrollMax = 0;
    std::array<LayoutRect, 7> Option1;  // [1..6], inside Frame1
    std::array<LayoutRect, 7> Text40, Text41;  // [2..6], inside Frame1
    LayoutRect Label37;                 // over option 1, inside Frame1
    std::array<LayoutRect, 7> Picture2; // [2..6] comparison viewports
    LayoutRect Label3, Picture4, Picture5, Picture6, Picture7;
    LayoutRect Label4, Label5, Label6, Label7, Label8, Label9, Shape1, Shape4, Picture8, Picture9, Picture10;
    LayoutRect Label18, Label19, Label20, Label25, Picture11, Picture12, Picture13, Picture14;
    double fragmentColumnX = 0;
    double outerWidth = 0, outerHeight = 0;  // the window with its title bar and borders
};

// half(v): v rounded half to even, then halved toward zero.
int layoutHalf(double v);

ShiftLayout computeShiftLayout(const ShiftLayoutInput& in);

}  // namespace sv
