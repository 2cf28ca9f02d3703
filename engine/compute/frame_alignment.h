#pragma once
// The texture of an object's frames and the choice of the reference frame, which stays fixed
// while the user shifts the others into line with it. A frame's texture is measured on the sharp
// local peaks of its neighbour differences: the steeper a peak stands out from its neighbours,
// the better the frame lends itself to comparing positions.
#include <array>
#include <cstdint>

#include "engine/compute/grey_conversion.h"

namespace sv {

// A row (column) whose largest step is below this many grey levels is searched with the lower
// threshold kTextureThreshold / 1.3. Both are grey levels of 8-bit frames: in the levels of frames
// whose grey step is another (greyLevelUnit: colour frames under weighted sums not adding up to 1)
// they are that many of its steps.
inline constexpr float kTextureThreshold = 14.0f;
inline const float kTextureLowThreshold = static_cast<float>(14.0 / 1.3);
// A frame whose texture ratio is below this is too flat to compare without a contrast stretch.
inline constexpr float kLowContrastRatio = 0.2f;

struct FrameTexture {
    std::int64_t brightnessSum = 0;  // sum of the grey levels in units of their grey level, each rounded
    std::int32_t meanBrightness = 0; // brightnessSum / (W × H), remainder dropped (0..255 for 8-bit frames)
    float sumX = 0.0f;               // relative sharpness of the peaks along rows
    std::int32_t countX = 0;         // number of those peaks
    float sumY = 0.0f;               // the same along columns
    std::int32_t countY = 0;
};

// The texture of one frame slot from its grey levels, judged in `unit`s, one grey level of the
// frames (greyLevelUnit of the source's reading and rule, 1 for 8-bit frames under the usual rules).
// Deterministic: the sums accumulate in the order rows-then-columns of the frame whatever the number
// of threads. A cancel of `stop`, looked at before every row and every block of columns, ends the
// measure early with a texture that stands for nothing.
FrameTexture measureTexture(const FrameGreySource& grey, int slot, double unit, const Progress* stop = nullptr);
// Slots 1..frameCount, measured in parallel (one frame per thread); index slot-1.
std::array<FrameTexture, 6> measureTextures(const FrameGreySource& grey, int frameCount, double unit,
                                            const Progress* stop = nullptr);

// sumX / countX + sumY / countY, a missing part counting 0.
float textureRatio(const FrameTexture& t);

// The reference frame before any measurement: 2 when slot 1 was synthesised, else 1.
int defaultReferenceFrame(int synthesizedFrame);

struct ReferenceChoice {
    int referenceFrame = 1;
    int runnerUp = 0;
    std::array<float, 4> ratio{};                 // slots 1..4
    std::array<bool, 6> lowContrast{};            // slots 1..4 can be flagged
    std::array<std::int32_t, 6> meanBrightness{}; // slots 1..6
};

// The frame with the best texture ratio among slots 1..4 (never the synthesised one; ties keep
// the lower slot), replaced by the runner-up when the runner-up has more than one and a half
// times its peaks, or when only the runner-up's mean brightness lies within 30..226.
ReferenceChoice chooseReferenceFrame(const std::array<FrameTexture, 6>& textures, int synthesizedFrame);

}  // namespace sv
