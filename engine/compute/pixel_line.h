#pragma once
// One-pixel text interface of the analysis: a line "A I1 I2 I3 I4 [I5 I6]" in, a line of
// name=value pairs out. Used by the command-line calculator and by scripts that check values.
#include <array>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compute/harmonic_analysis.h"
#include "engine/core/exact_decimal.h"
#include "engine/core/result.h"

namespace sv {

struct PixelLine {
    float addition = 0.0f;
    std::vector<float> intensities;  // 4 or 6
    // The addition as written, where the single kept shows another number (additionKeptAsAnother):
    // 16777217 is kept as 16777216.
    std::optional<ExactDecimal> additionKeptFrom;
};

// Parses blank-separated numbers (spaces or tabs, "." as decimal point): the brightness addition
// followed by four or six intensities. Anything else is an error with an English message.
Result<PixelLine> parsePixelLine(std::string_view line);

// The three weights "R,G,B" of the weighted-sum brightness rule (numbers with a decimal point, each
// within the weights' range), as the command-line tools take them after --weights.
Result<std::array<double, 3>> parseWeightsText(std::string_view text);
// The level of a white pixel under those weights (greyLevelFullScale), the level every pixel a map
// counts saturated shows, as its object's fill forms it; and whether the weights have a negative
// one, under which pixels that are not saturated reach or pass that level too (pure red, 510 under
// 2, -0.5, -0.5, above white's 255). Which frames of a line the tools count is lineSaturationOf's.
float weightsFullScale(const std::array<double, 3>& weights);
bool weightsSaturateAtLevelOnly(const std::array<double, 3>& weights);

// How the tools count a line's frames saturated under the weights its intensities were made with:
// exactly the frames a map marks, where a level tells them. A map marks a frame whose channels the
// weights read are all at 255, the pixels of the white level; a line holds levels only, and a level
// tells such a frame only where no other colour gives it (as written, six significant digits, or
// as the single the fill forms). Under weights without a negative one that holds for the white
// level and above it, which no pixel reaches (`fullScale` the white level, a frame at or above it
// counted); under weights with a negative one, for the white level alone where no other colour
// gives it (`atLevelOnly`). Where other colours give the white level too (black and every grey
// under 1, -1, 0; 128, 1, 1 under 2, -0.5, -0.5), no level tells a saturated frame and none is
// counted (`fullScale` infinite). Weights that are all 0 saturate nothing and give every line's
// frames the usual 255.
struct LineSaturation {
    float fullScale = kFullScale8;
    bool atLevelOnly = false;
};
LineSaturation lineSaturationOf(const std::array<double, 3>& weights);

// Runs the analysis of the right kind for the line. A line's intensities are what its object's rule
// made of the frames, so nothing else about that object (its rule, its weights) changes a value.
HarmonicResult analysePixelLine(const PixelLine& p, float fullScale, bool atLevelOnly = false);
// The frames of a line that count as saturated (bit k for intensity k): at or above the level, or
// only at the level itself (`atLevelOnly`); the level as the program writes it (six significant
// digits) counts as the level.
std::uint32_t lineFramesAtLevel(const PixelLine& p, float fullScale, bool atLevelOnly);

// "a0=… a2=… b2=… clip=… s1=… s2=… dolp=… dop=… docp=… k=… e=… chi=… azimuth=… status=…
// deficit=…", floats with 9 significant digits and doubles with 17. For four frames dop, docp and
// k are what the table stores for such objects (0).
std::string formatPixelLine(const HarmonicResult& r, int frameCount);

// The whole line-to-line step: a result line or a line starting "error:". `note`, when given,
// receives what the user is told of line `lineNumber` besides (keptAdditionNote), else is emptied.
std::string processPixelLine(std::string_view line, float fullScale, bool atLevelOnly = false, std::string* note = nullptr,
                             long lineNumber = 0);

// What the user is told of a line whose addition is kept as another single, in the words the
// gradation window uses (keptAdditionText), numbers with `separator`; empty for any other line.
std::string keptAdditionNote(const PixelLine& p, long lineNumber, char separator);

}  // namespace sv
