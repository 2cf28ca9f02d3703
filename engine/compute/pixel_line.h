#pragma once
// One-pixel text interface of the analysis: a line "A I1 I2 I3 I4 [I5 I6]" in, a line of
// name=value pairs out. Used by the command-line calculator and by scripts that check values.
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

// The unit of a line's deficit search. A line knows no weights: a line within the frames' full scale
// searches in unit 1, as the frames of every ordinary object do; a line beyond it in the unit of
// weights whose largest grey level is its largest |intensity| (that over the full scale), which is
// the unit of its object when one of its frames reaches that level.
float pixelLineDeficitUnit(const PixelLine& p, float fullScale);

// Runs the analysis of the right kind for the line.
HarmonicResult analysePixelLine(const PixelLine& p, float fullScale);

// "a0=… a2=… b2=… clip=… s1=… s2=… dolp=… dop=… docp=… k=… e=… chi=… azimuth=… status=…
// deficit=…", floats with 9 significant digits and doubles with 17. For four frames dop, docp and
// k are what the table stores for such objects (0).
std::string formatPixelLine(const HarmonicResult& r, int frameCount);

// The whole line-to-line step: a result line or a line starting "error:".
std::string processPixelLine(std::string_view line, float fullScale);

}  // namespace sv
