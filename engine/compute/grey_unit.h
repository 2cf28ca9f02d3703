#pragma once
// The unit in which the frames' grey levels are counted where a rounding or a threshold stands for
// so many levels of an 8-bit frame: the shift measures (measure A rounded to whole units, a pair of
// frames dark up to 5 units) and the alignment check (its texture thresholds of 14 units, its mean
// brightness in units).
#include "engine/compute/grey_conversion.h"
#include "engine/core/exact_decimal.h"

namespace sv {

// One grey step of frames read this way under a rule: the level one step of a grey pixel (each
// channel one higher) adds. 1 for every reading and rule but colour frames (palette ones included)
// under the weighted sum; there |kR + kG + kB|, the level of a white pixel over 255 (the level the
// saturation legends name), and where the weights add up to 0 the largest weight's magnitude, so
// that a step is never 0; 1 when every weight is 0. Whether the weights add up to 0, or to a power
// of two (which is then the step, exactly), is decided on their exact decimal sum (weightSum), with
// no allowance: 0.299, 0.587, 0.114 and 100.1, -99.1, 0 count exactly as weights adding up to 1 do,
// 0.1, 0.2, -0.3 add up to 0, while 600000, -600000, 0.000001 count a step of 0.000001 and
// 600000, -599999, 0 one of 1, as 1, 0, 0 does. It depends on the weights alone, never on what a
// pixel holds, so that one coloured pixel anywhere in the frames moves no rounding and no
// threshold.
double greyLevelUnit(FrameReading reading, const GreyRule& rule);

// What the weights add up to as decimals, exactly: each single stands for the shortest text that
// reads back as it, which is the number typed for every weight of up to seven significant digits
// (the objects keep singles, not the texts typed).
ExactDecimal weightSum(const GreyRule& rule);
// Whether that sum is 0: a grey pixel reads as 0 under the weights as typed.
bool weightsAddUpToZero(const GreyRule& rule);

}  // namespace sv
