/*
 * Computes where the frame-shift window's controls go, from the image size, the frame count and
 * the shifts, without touching a window. The single pass builds on itself: the width of the frame
 * chooser centres the reference viewport, the viewport places the boxes and bars around it, their
 * right edges decide where the fragment column starts, and that column leads to the window size. A
 * rectangle must have its final edges before another is derived from them, so the steps can't be
 * reordered freely.
 */
#include "engine/shift/shift_layout.h"

#include <algorithm>

#include "engine/core/rounding.h"
#include "engine/shift/shift_geometry.h"

namespace sv {

// The integer division drops a half pixel, so a margin of 69 gives 34; a negative one is cut
// toward zero too, -7 giving -3.
int layoutHalf(double v) { return static_cast<int>(roundHalfEven(v)) / 2; }

namespace {

constexpr double kTwips = 15.0;  // twips per pixel of the frame-choice group's own placement

}  // namespace

ShiftLayout computeShiftLayout(const ShiftLayoutInput& in)
{
    ShiftLayout L;
    // Any count but 6 is laid out as four frames.
    const int W = in.width, H = in.height, n = in.frameCount == 6 ? 6 : 4;

    // Design sizes.
    L.Picture1 = {0, 0, 169, 169};
    L.Text2 = {0, 0, 33, 27};
    L.Command1 = {0, 0, 17, 13};
    L.Command2 = {0, 0, 17, 13};
    L.Text1 = {0, 0, 33, 27};
    L.Command3 = {0, 0, 26, 17};
    L.Command4 = {0, 0, 26, 17};
    L.Label1 = {0, 0, 54, 13};
    L.Label2 = {0, 0, 105, 13};
    L.Frame1 = {16, 24, 0, 65};
    L.Command5 = {0, 96, in.command5Width, 105};
    L.Command6 = {0, 0, 145, 33};
    L.Command8 = {0, 0, 145, 49};
    L.Text3 = {8, 8, in.text3Width, 17};
    L.HScroll1 = {0, 0, 169, 17};
    L.VScroll1 = {0, 0, 17, 169};

    // The frame chooser (placed inside Frame1): options of 40 pixels, the compensator options
    // wider for their captions, each with its two shift boxes above it.
    const double step = 40.0 + 40.0 / kTwips;
    L.Option1[1] = {8, 32, 40, 17};
    for (int k = 2; k <= 6; ++k) {
        const double w = k <= 4 ? 40.0 : 81.0;
        // Options 1 to 5 start at equal steps, but option 5 is 81 wide, so option 6 has to start
        // from its right edge.
        const double left = k <= 5 ? L.Option1[1].left + (k - 1) * step : L.Option1[5].right() + 40.0 / kTwips;
        L.Option1[k] = {left, 32, w, 17};
        const double half = w / 2;
        L.Text40[k] = {left, 230.0 / kTwips, half, 17};
        L.Text41[k] = {left + w - (w - half), 230.0 / kTwips, w - half, 17};
    }
    L.Label37 = {L.Option1[1].left, 16, L.Option1[1].width, 13};

    // 1-2. Reference viewport height and the vertical shift column.
    if (H < 169) {
        L.Picture1.height = H;
        // A lower image is centred in the 169-pixel slot: H = 100 gives top 96 + 34 = 130.
        L.Picture1.top = 96 + layoutHalf(169 - H);
    } else {
        L.Picture1.top = 96;
    }
    L.Text2.top = L.Picture1.top + layoutHalf(L.Picture1.height - L.Text2.height);
    L.Command1.top = L.Text2.top - L.Command1.height - 6;
    L.Command2.top = L.Text2.bottom() + 6;

    // 3. Frame-choice group.
    L.Frame1.width = L.Option1[n].right() + 225.0 / kTwips;

    // 4. Reference viewport width and the horizontal shift row.
    L.Picture1.width = W < 169 ? W : 169;
    L.Picture1.left = L.Frame1.left + (L.Frame1.width - L.Picture1.width) / 2;
    L.Text1.left = L.Picture1.left + layoutHalf(L.Picture1.width - L.Text1.width);
    L.Command4.left = L.Text1.left - L.Command4.width - 6;
    L.Command3.left = L.Text1.right() + 6;
    L.Label1.left = L.Command4.left - L.Label1.width - 6;
    L.Label2.left = L.Command3.right() + 5 - L.Label2.width;
    L.Command6.left = L.Frame1.left + (L.Frame1.width - L.Command6.width) / 2;
    L.Command8.left = L.Command6.left;

    // 7. Horizontal shift row heights.
    L.Text1.top = std::max(static_cast<float>(L.Picture1.bottom() + 8), static_cast<float>(L.Command2.bottom() + 3));
    // Without a scroll bar the row clears both the viewport and the lower nudge button: at H = 20
    // the button ends at 213, so the row starts at 216 rather than 198. A wider image puts the bar
    // in between, and the row starts below that.
    if (W > 169) {
        L.hScrollVisible = true;
        // The range is the number of hidden columns, capped at the largest signed 16-bit value.
        L.hScrollMax = std::min(W - 169, 32767);
        L.HScroll1.left = L.Picture1.left;
        L.HScroll1.top = L.Picture1.bottom() + 1;
        L.Text1.top = L.HScroll1.bottom() + 8;
    }
    L.Command3.top = L.Text1.top + 2;
    L.Command4.top = L.Command3.top;
    L.Label1.top = L.Command3.top;
    L.Label2.top = L.Text1.bottom() + 3;
    L.Command6.top = L.Label2.bottom() + 5;
    L.Command8.top = L.Command6.bottom() + 3;

    // 8. Vertical scroll bar.
    if (H > 169) {
        L.vScrollVisible = true;
        L.vScrollMax = std::min(H - 169, 32767);
        L.VScroll1.top = 96;
        L.VScroll1.left = L.Picture1.right() + 4;
        // The shift box moves right to make room for the bar, and the nudge buttons and Command5
        // follow it.
        L.Text2.left = L.VScroll1.right() + 2;
    } else {
        L.Text2.left = L.Picture1.right() + 4;
    }
    L.Command1.left = L.Text2.left + 2;
    L.Command2.left = L.Command1.left;
    L.Command5.left = L.Text2.right() + 7;

    // 9. Fragment column.
    const double X = std::max({static_cast<float>(L.Frame1.right() + 4), static_cast<float>(L.Command5.right() + 4),
                               static_cast<float>(L.Text3.right() + 2)});
    L.fragmentColumnX = X;
    // Two points per fragment pixel plus 2: 66 for the full 32 pixels, 42 for an image 20 wide.
    // The rows below keep their fixed spacing whatever the map size.
    const double mapW = W >= 32 ? 66 : 2.0 * W + 2, mapH = H >= 32 ? 66 : 2.0 * H + 2;
    L.Label3 = {X, 1, 217, 13};
    L.Picture6 = {X, L.Label3.bottom(), mapW, mapH};
    L.Picture4 = {X, L.Picture6.top + 96, mapW, mapH};
    L.Picture5 = {X, L.Picture4.top + 79, mapW, mapH};
    L.Picture7 = {X, L.Picture5.top + 79, mapW, mapH};

    // 10. Statistics rows.
    const double rowLeft = L.Command6.right() + 30;
    L.Label18 = {rowLeft, L.Picture7.top + 67, 300, 13};
    L.Label19 = {rowLeft, L.Label18.top + 20, 300, 13};
    L.Label20 = {rowLeft, L.Label19.top + 20, 300, 13};
    L.Label25 = {rowLeft, L.Label20.top + 20, 300, 13};
    // The left edge waits for Label8, which is placed further down; the bottom lines up with that
    // of a full-size Picture7.
    L.Picture10 = {0, L.Picture7.top + 66 - 57, 57, 57};
    const double mapLeft = L.Command6.right() + 10;
    L.Picture11 = {mapLeft, L.Label18.top - 1, 19, 19};
    L.Picture13 = {mapLeft, L.Label19.top - 1, 19, 19};
    L.Picture12 = {mapLeft, L.Label20.top - 1, 19, 19};
    L.Picture14 = {mapLeft, L.Label25.top - 1, 19, 19};

    // 11-12. Legends and pictograms; the width of the legend column is 217.
    L.Label4 = {L.Picture6.left + mapW + 3, L.Picture6.top, 217, 27};
    L.Shape1 = {L.Label4.left - 1, L.Label4.bottom() + 1, 17, 17};
    L.Shape4 = {L.Shape1.left, L.Shape1.bottom() + 3, 17, 17};
    L.Label5 = {L.Shape1.right() + 2, L.Shape1.top, 0, L.Picture4.top - L.Shape1.top - 2};
    // Label5 starts 18 pixels into the legend column, so 199 remain.
    L.Label5.width = 217 - (L.Label5.left - L.Label4.left);
    L.Label6 = {L.Label4.left, L.Picture4.top, 217, 45};
    L.Label7 = {L.Label4.left, L.Picture5.top, 217, 19};
    L.Label9 = {L.Label7.left, L.Label7.bottom() + 1, 217, 33};
    L.Label9.width = 217 - (L.Label9.left - L.Label4.left);
    L.Picture8 = {L.Label9.left + 19, L.Label9.bottom(), 81, 22};

    // 14-15. Azimuth legend and the difference scale.
    L.Label8 = {L.Label4.left, L.Picture7.top, 217, 66};
    L.Picture10.left = L.Label8.right() - L.Picture10.width + 1;
    L.Picture9 = {L.Picture8.left, L.Label6.bottom(), L.Picture8.width, L.Picture8.height};

    // 16. Window size.
    L.outerWidth = L.Label4.right() + 20;
    // Four frames end at whichever is lower, the third statistics row or Command8; six end at the
    // fourth row.
    if (n == 4) {
        L.outerHeight = static_cast<float>(L.Label20.bottom()) < static_cast<float>(L.Command8.bottom())
                            ? L.Command8.bottom() + 45
                            : L.Label20.top + 18 + 45;
    } else {
        L.outerHeight = L.Label25.top + 18 + 45;
    }

    // 17-18. Comparison viewports at the reference viewport's place minus each frame's shift.
    for (int k = 2; k <= 6; ++k) {
        // The shifts are stored by frame, not by strip, hence the conversion. They are subtracted:
        // (2, -1) moves the viewport 2 left and 1 down.
        const int f = frameOfStrip(k, in.referenceFrame);
        L.Picture2[k] = {L.Picture1.left - in.shiftX[f - 1], L.Picture1.top - in.shiftY[f - 1], L.Picture1.width,
                         L.Picture1.height};
    }
    return L;
}

}  // namespace sv
