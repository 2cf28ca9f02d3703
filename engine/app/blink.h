#pragma once
// The 200 ms blink of the selection markers: a colour phase that cycles -9..11 in steps of 2,
// and the marching border of an elliptic selection.
#include <cstdint>

namespace sv {

struct BlinkState {
    int colourPhase = 0;       // c
    int ellipsePhase = 0;      // 0..18
};

// Pen styles of the marching border, as the old border-style codes: 1 solid, 2 dash, 3 dot, 4 dash-dot.
struct BlinkTick {
    std::uint32_t blinkColour;    // 0xRRGGBB for markers and the pixel windows' frames
    std::uint32_t lineColour;     // the selection line
    std::uint32_t ellipseColour;  // the ellipse shape
    int gradationLinesMode;       // 13 drawn, 11 not drawn, 0 unchanged this tick
    int borderStyle;              // 1..4 to apply to the ellipse outline, 0 unchanged
};

// Advances the state by one tick. `ellipseSelected` is the current object's selection being an
// ellipse; `fitRunning` keeps the outline's style while the ellipse is being fitted.
BlinkTick blinkTick(BlinkState& s, bool ellipseSelected, bool fitRunning);

}  // namespace sv
