#pragma once
// Where things stand in the frame-shift tool: which strip shows which frame, where the working
// fragment lies and where its squares are drawn, what a nudge changes and how a shift is shown.
#include <string>

namespace sv {

// Strip 1 always shows the reference frame (1..4); the other plain frames follow in increasing
// slot order; the compensator frames 5 and 6 keep strips 5 and 6.
int stripOfFrame(int frame, int referenceFrame);
int frameOfStrip(int strip, int referenceFrame);

// First and last pixel (1-based, inclusive) of the working fragment along one axis.
struct FragmentSpan {
    int first = 1;
    int last = 32;
};

// The fragment at the centre of an axis of `size` pixels: size \ 2 - 15 .. + 31, or 1..32 for an
// axis of 32 pixels or fewer.
FragmentSpan centredFragment(int size);

// The fragment picked by a click at pixel `column` (1-based) of an axis of `size` pixels: the
// clicked pixel is the 17th of the fragment, which is then moved inside the axis (widened to 32
// only when the axis has at least 32 pixels).
FragmentSpan clickedFragment(int column, int size);

// Left (or Top) of fragment square of a strip showing a frame shifted by `shift`, in strip points:
// the square covers the fragment's own pixels of that frame.
int squareOrigin(int fragmentFirst, int shift);

// The reference-frame pixel under strip point `point` of a strip whose frame is shifted by `shift`.
int referencePixelOf(int point, int shift);

// The text under the frame options and beside the nudge buttons: "Сдвиг кадра на (-x; y)".
std::string shiftCaption(int shiftX, int shiftY);

// Nudge buttons 1..4: which table changes and by how much.
struct Nudge {
    bool vertical = false;  // FrameShiftY when true, FrameShiftX otherwise
    int step = 0;
};
Nudge nudgeOf(int button);

// Whether a nudge by `button` recomputes the statistics: every shift of the object (frames 1..n,
// index slot - 1) within ±range for the up button, the chosen frame's two shifts for the others.
bool nudgeRecomputesStatistics(int button, int chosenFrame, const int* shiftX, const int* shiftY, int frameCount,
                               int range);

}  // namespace sv
