/*
 * Looks a display mode up in a fixed list of modes that rely on six frames, and turns such a mode
 * into 0 when the object has four; other frame counts keep their mode.
 */
#include "engine/result/activation.h"

#include <algorithm>
#include <array>

namespace sv {

bool displayModeNeedsSixFrames(int mode)
{
    static constexpr std::array<int, 24> kSix = {12, 13, 14, 16, 17, 18, 22, 25, 29, 34, 35, 38,
                                                 39, 40, 41, 44, 45, 49, 52, 53, 55, 61, 63, 64};
    return std::find(kSix.begin(), kSix.end(), mode) != kSix.end();
}

int displayModeForObject(int mode, int frameCount)
{
    if (frameCount == 4 && displayModeNeedsSixFrames(mode)) return 0;
    return mode;
}

}  // namespace sv
