/*
 * Converts between frame numbers, strip numbers, fragment spans and strip points, by arithmetic on
 * the arguments with no state kept. stripOfFrame and frameOfStrip undo each other for the same
 * reference frame, and a clicked column becomes a span that squareOrigin places on a shifted
 * strip.
 */
#include "engine/shift/shift_geometry.h"

namespace sv {

// With reference 3, frames 1, 2, 3, 4 take strips 2, 3, 1, 4.
int stripOfFrame(int frame, int referenceFrame)
{
    if (frame >= 5) return frame;
    if (frame == referenceFrame) return 1;
    return frame < referenceFrame ? frame + 1 : frame;
}

int frameOfStrip(int strip, int referenceFrame)
{
    if (strip >= 5) return strip;
    if (strip == 1) return referenceFrame;
    return strip - 1 < referenceFrame ? strip - 1 : strip;
}

FragmentSpan centredFragment(int size)
{
    if (size > 32) return {size / 2 - 15, size / 2 - 15 + 31};
    return {1, 32};
}

FragmentSpan clickedFragment(int column, int size)
{
    FragmentSpan f{column - 16, column + 15};
    if (f.first < 1) f.first = 1;
    if (f.last > size) {
        f.last = size;
        // Keeps 32 pixels at the far end: a click at 98 of 100 gives 82..100, then 69..100.
        if (f.last - f.first < 31 && size > 31) f.first = f.last - 31;
    } else if (f.first == 1 && size > 31) {
        f.last = 32;
    }
    return f;
}

int squareOrigin(int fragmentFirst, int shift) { return fragmentFirst + shift - 1; }

int referencePixelOf(int point, int shift) { return point + 1 - shift; }

std::string shiftCaption(int shiftX, int shiftY)
{
    return "Сдвиг кадра на (" + std::to_string(-shiftX) + "; " + std::to_string(shiftY) + ")";
}

Nudge nudgeOf(int button)
{
    switch (button) {
    case 1: return {true, +1};
    case 2: return {true, -1};
    case 3: return {false, -1};
    case 4: return {false, +1};
    default: return {};
    }
}

bool nudgeRecomputesStatistics(int button, int chosenFrame, const int* shiftX, const int* shiftY, int frameCount,
                               int range)
{
    auto within = [range](int v) { return v >= -range && v <= range; };
    const int f = chosenFrame - 1;
    bool ok = within(shiftX[f]) && within(shiftY[f]);
    // The up button also needs every frame's shifts in range, not just the chosen frame's.
    if (button == 1)
        for (int g = 0; g < frameCount; ++g) ok = ok && within(shiftX[g]) && within(shiftY[g]);
    return ok;
}

}  // namespace sv
