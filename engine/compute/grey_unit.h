#pragma once
// The unit in which the frames' grey levels are counted where a rounding or a threshold stands for
// so many levels of an 8-bit frame: the shift measures (measure A rounded to whole units, a pair of
// frames dark up to 5 units) and the alignment check (its texture thresholds of 14 units, its mean
// brightness in units).
#include "engine/compute/grey_conversion.h"

namespace sv {

// One grey step of frames read this way under a rule: the level one step of a grey pixel (each
// channel one higher) adds. 1 for every reading and rule but colour frames (palette ones included)
// under the weighted sum; there |kR + kG + kB|, the level of a white pixel over 255 (the level the
// saturation legends name), and where the weights add up to 0 the largest weight's magnitude, so
// that a step is never 0; 1 when every weight is 0. A sum that lies within the weights' roundings to
// singles (half a last place each) of 0 or of a power of two is that: decimal weights that add up to
// 1 but not as singles (0.299, 0.587, 0.114; 100.1, -99.1, 0) count exactly as weights adding up to
// 1 do, in the frames' own levels, while weights whose singles add up to a step no rounding explains
// count that step (600000, -599999, 0 counts 1, as 1, 0, 0 does). It depends on the weights alone,
// never on what a pixel holds, so that one coloured pixel anywhere in the frames moves no rounding
// and no threshold.
double greyLevelUnit(FrameReading reading, const GreyRule& rule);

}  // namespace sv
