#pragma once
// One-pixel text interface of the analysis: a line "A I1 I2 I3 I4 [I5 I6]" in, a line of
// name=value pairs out. Used by the command-line calculator and by scripts that check values.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compute/harmonic_analysis.h"
#include "engine/core/result.h"

namespace sv {

struct PixelLine {
    float addition = 0.0f;
    std::vector<float> intensities;  // 4 or 6
};

// Parses blank-separated numbers (spaces or tabs, "." as decimal point): the brightness addition
// followed by four or six intensities. Anything else is an error with an English message.
Result<PixelLine> parsePixelLine(std::string_view line);

// The three weights "R,G,B" of the weighted-sum brightness rule (numbers with a decimal point, each
// within the weights' range), as the command-line tools take them after --weights; what they give a
// pixel line is the sum of their magnitudes, the unit of its object's deficit search.
Result<std::array<double, 3>> parseWeightsText(std::string_view text);
double weightsMagnitudeSum(const std::array<double, 3>& weights);
// The intensity at which a frame of 8-bit colour pixels counts as saturated under those weights, as
// its object's fill counts it (greyLevelFullScale): a line's `fullScale` when the line was made
// with them.
float weightsFullScale(const std::array<double, 3>& weights);

// The unit of a line's deficit search. With the weights of the line's object known (their magnitudes'
// sum `weightSum`), the unit of that object's search, so that a line gives the deficit its object's
// map shows. Without them: a line within the frames' full scale searches in unit 1, as the frames of
// every object whose weights add up to 1 do; a line beyond it in the unit of weights whose largest
// grey level is its largest |intensity| (that over the full scale).
float pixelLineDeficitUnit(const PixelLine& p, float fullScale, std::optional<double> weightSum = {});

// Runs the analysis of the right kind for the line.
HarmonicResult analysePixelLine(const PixelLine& p, float fullScale, std::optional<double> weightSum = {});

// "a0=… a2=… b2=… clip=… s1=… s2=… dolp=… dop=… docp=… k=… e=… chi=… azimuth=… status=…
// deficit=…", floats with 9 significant digits and doubles with 17. For four frames dop, docp and
// k are what the table stores for such objects (0).
std::string formatPixelLine(const HarmonicResult& r, int frameCount);

// The whole line-to-line step: a result line or a line starting "error:".
std::string processPixelLine(std::string_view line, float fullScale, std::optional<double> weightSum = {});

}  // namespace sv
