#pragma once
// Arrangement of the right-hand part of the main window's indicator panel: as many indicator
// pictures as the width allows are placed from the right edge, the first that does not fit is
// hidden, and the readout labels and level bars line up to the left of the leftmost picture.
#include <array>

#include "engine/core/rounding.h"

namespace sv {

// Indicator pictures in chain order: Picture12, Picture13, Picture14, Picture4, Picture5, Picture6.
enum IndicatorIndex { Ind12 = 0, Ind13, Ind14, Ind4, Ind5, Ind6 };

struct PanelItem {
    int left = 0;
    bool visible = true;
};

struct PanelState {
    std::array<PanelItem, 6> pictures;  // chain order
    std::array<int, 6> widths{90, 97, 101, 90, 17, 17};
    // Level bars Picture3, Picture1, Picture2 (left edges).
    int picture3Left = 498, picture1Left = 856, picture2Left = 517;
    // Label column.
    int label2Left = 320, label2Width = 169, label1Width = 169;
    int label3Left = 320, label1Left = 320, label10Left = 320, label16Left = 320, label11Left = 408;
    int label5Left = 200, label5Width = 113;
    std::array<int, 6> room{};  // r0..r5 of the last layout
    char lastCase = 'A';
};

// Lays the panel out for an outer window width `W` (pixels); `checkRight` is the sum of the left
// edge and the width of the grid check box. Pictures after the first failing one keep their
// positions and visibility, as the state passed in holds them.
void layoutIndicatorPanel(PanelState& s, double W, int checkRight);

// Start-up width fit: the widening (pixels, >= 0) that lets k = 6, 5, 4 or 3 pictures show on a
// screen of the given width; 0 when the window already has room or no k fits.
int startupWidening(const PanelState& s, double W, int checkRight, double screenWidth);

}  // namespace sv
