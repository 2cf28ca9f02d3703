/*
 * Turns the width left beside the grid check box into pixel positions for the indicator row. The
 * layout works out the room left after each picture, lets the first room at or below 0 choose one
 * of seven cases, then lines up the bars and labels from the leftmost picture. It updates the
 * passed state in place, so whatever a case does not set carries over from the previous layout.
 * The start-up fit runs the same sums the other way to find a widening.
 */
#include "engine/app/panel_layout.h"

#include <cfenv>
#include <cmath>

namespace sv {

void layoutIndicatorPanel(PanelState& s, double W, int checkRight)
{
    const auto& P = s.widths;
    double r = W - P[Ind12] - 222 - checkRight;
    // Each room is what remains once picture k and a 1 pixel gap are taken off. With the default
    // widths, W 600 and checkRight 100 the rooms start 188, 90, -12, so Picture14 fails and case C
    // applies.
    s.room[0] = static_cast<int>(roundHalfEvenToLong(r));
    for (int k = 1; k < 6; ++k) s.room[k] = static_cast<int>(roundHalfEvenToLong(s.room[k - 1] - P[k] - 1.0));

    int failing = 6;
    for (int k = 0; k < 6; ++k)
        if (s.room[k] <= 0) {
            failing = k;
            break;
        }
    const int Wi = static_cast<int>(roundHalfEvenToLong(W));
    auto& pic = s.pictures;
    auto placeLeftPair = [&] {  // Picture13, Picture12 as in case D and beyond
        pic[Ind13].left = pic[Ind14].left - P[Ind13] - 2;
        pic[Ind12].left = pic[Ind13].left - P[Ind12] - 1;
    };
    switch (failing) {
    case 0:  // A
        s.lastCase = 'A';
        break;
    case 1:  // B
        s.lastCase = 'B';
        pic[Ind13].visible = false;
        pic[Ind12].left = Wi - P[Ind12] - 19;
        pic[Ind13].left = pic[Ind12].left;
        s.label2Left = Wi - P[Ind12] - 221;
        break;
    case 2:  // C
        s.lastCase = 'C';
        pic[Ind14].visible = false;
        pic[Ind13].left = Wi - P[Ind13] - 19;
        pic[Ind12].left = pic[Ind13].left - P[Ind12] - 1;
        pic[Ind13].visible = true;
        s.label2Left = Wi - P[Ind12] - P[Ind13] - 222;
        break;
    case 3:  // D
        s.lastCase = 'D';
        pic[Ind4].visible = false;
        pic[Ind14].left = Wi - P[Ind14] - 19;
        // Picture14 must already be placed, since the pair is positioned from its left edge.
        placeLeftPair();
        // Shown again explicitly, because an earlier, narrower layout may have hidden them.
        pic[Ind13].visible = pic[Ind14].visible = true;
        s.label2Left = Wi - P[Ind12] - P[Ind13] - P[Ind14] - 222;
        break;
    case 4:  // E
        s.lastCase = 'E';
        pic[Ind5].visible = false;
        pic[Ind4].left = Wi - P[Ind4] - 19;
        pic[Ind14].left = Wi - P[Ind14] - P[Ind4] - 20;
        placeLeftPair();
        pic[Ind13].visible = pic[Ind14].visible = pic[Ind4].visible = true;
        s.label2Left = Wi - P[Ind12] - P[Ind13] - P[Ind14] - P[Ind4] - 223;
        break;
    case 5:  // F
        s.lastCase = 'F';
        pic[Ind6].visible = false;
        pic[Ind5].left = Wi - P[Ind5] - 19;
        pic[Ind4].left = Wi - P[Ind4] - P[Ind5] - 19;
        pic[Ind14].left = Wi - P[Ind14] - P[Ind4] - P[Ind5] - 21;
        placeLeftPair();
        for (int k = Ind13; k <= Ind5; ++k) pic[k].visible = true;
        s.label2Left = Wi - P[Ind12] - P[Ind13] - P[Ind14] - P[Ind4] - P[Ind5] - 224;
        break;
    default:  // G
        s.lastCase = 'G';
        pic[Ind6].left = Wi - P[Ind6] - 19;
        pic[Ind5].left = Wi - P[Ind5] - P[Ind6] - 19;
        pic[Ind4].left = Wi - P[Ind4] - P[Ind5] - P[Ind6] - 21;
        pic[Ind14].left = Wi - P[Ind14] - P[Ind4] - P[Ind5] - P[Ind6] - 22;
        placeLeftPair();
        for (int k = Ind13; k <= Ind6; ++k) pic[k].visible = true;
        s.label2Left = Wi - P[Ind12] - P[Ind13] - P[Ind14] - P[Ind4] - P[Ind5] - P[Ind6] - 225;
        break;
    }
    if (failing >= 1) pic[Ind12].visible = true;

    // Case A reaches this too, with the picture positions it kept. In the case C example Picture12
    // lands at 393, the bars at 374, 355 and 336, and the labels at 191 with width 144.
    s.picture2Left = pic[Ind12].left - 19;
    s.picture1Left = s.picture2Left - 19;
    s.picture3Left = s.picture1Left - 19;
    s.label2Width = s.picture3Left - s.label2Left - 1;
    s.label1Width = s.label2Width;
    s.label3Left = s.label1Left = s.label10Left = s.label16Left = s.label2Left;
    s.label11Left = s.label10Left + 88;
    s.label5Left = s.label2Left - 135;
    s.label5Width = 132;
}

int startupWidening(const PanelState& s, double W, int checkRight, double screenWidth)
{
    for (int k = 6; k >= 3; --k) {
        double sum = 0;
        for (int i = 0; i < k; ++i) sum += s.widths[i];
        // One less than the room the layout finds after k pictures, so widening by -R leaves a
        // room of 1, the smallest that passes. With W 600, checkRight 100 and a 700 pixel screen,
        // k = 6, 5 and 4 would need 740, 722 and 704; k = 3 needs 613 and returns 13.
        const long R = roundHalfEvenToLong(W - sum - (k - 1) - 223 - checkRight);
        if (R < 0 && W - R < screenWidth) return static_cast<int>(-R);
    }
    return 0;
}

}  // namespace sv
