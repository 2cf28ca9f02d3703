/*
 * Advances the caller's two counters by one tick and derives the colours and styles from them, so
 * a state should be stepped once per tick.
 */
#include "engine/app/blink.h"

#include <algorithm>

namespace sv {

namespace {
std::uint32_t rgb(int r, int g, int b)
{
    auto c = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}
}  // namespace

BlinkTick blinkTick(BlinkState& s, bool ellipseSelected, bool fitRunning)
{
    BlinkTick t{};
    // Phase 11 wraps to −9. Mode 13 then holds for five ticks, −9 to −1, and mode 11 for six, 1 to
    // 11.
    if (s.colourPhase >= 10) {
        s.colourPhase = -9;
        t.gradationLinesMode = 13;
    } else {
        s.colourPhase += 2;
    }
    if (s.colourPhase == 1) t.gradationLinesMode = 11;
    const int c2 = s.colourPhase * s.colourPhase;
    // Reaches 255 at phase ±9 (2 · 81 + 93); phase 11 gives 335, which rgb clamps.
    const int blue = 2 * c2 + 93;
    t.blinkColour = rgb(0, c2, blue);
    t.lineColour = rgb(c2, blue, 0);
    t.ellipseColour = rgb(0, blue, c2);
    if (ellipseSelected) {
        s.ellipsePhase += 1;
        if (s.ellipsePhase >= 19) s.ellipsePhase = 0;
        if (!fitRunning) {
            static constexpr int styles[5] = {0, 4, 2, 3, 1};
            // Phases 1 to 4 apply styles 4, 2, 3 and 1; the other fifteen leave the border
            // unchanged.
            if (s.ellipsePhase >= 1 && s.ellipsePhase <= 4) t.borderStyle = styles[s.ellipsePhase];
        }
    }
    return t;
}

}  // namespace sv
