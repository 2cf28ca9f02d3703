#pragma once
// Which brightness additions and grey-rule weights an object can take: those with which every
// intensity the fill computes, and every intensity the readers of its table form with the
// addition, is a finite single-precision number. An input outside them is refused where it is
// typed or read (the gradation window, the grey-rule dialog, the project reader, the command
// line), so that no pass ever stores or shows an infinite intensity.
//
// Where the values come from, in single precision unless said otherwise:
// - a grey intensity g: a frame value (at most 255, or 65535 for 16-bit values), or the weighted
//   sum R·kR + G·kG + B·kB of 8-bit components taken in double and rounded to single; then the
//   gradation correction of its level is added;
// - the fill: the sum of the four linear frames and its quarter a0, the half differences a2, b2
//   and V, the half sums plus the addition M = (Ia + Ib)/2 + A, and 2·(a0 − D) in double rounded
//   to single;
// - the readers: up to six intensities of a pixel each with the addition added and summed
//   (readouts, phase maps), pairs of them with 2·A (the value tables), and 2·(a0 + A) (the
//   intensity readout).
// So every intensity is bounded by six times (largest |g| + |A|), with the roundings of a few
// additions on top.
//
// Squares and products of intensities do not fit that bound: in single precision they overflow
// for intensities above about 1.8·10^19, which accepted weights reach (К = 10^18 gives 2.55·10^20).
// None of them is shown or stored as it is; each serves a value of degree 0 in the intensities:
// - the fill divides before it squares (s1 = a2/M0, s2 = b2/M45, the degrees from s1, s2 and
//   V/Mk), and its harmonic square a2² + b2² is only compared with 0;
// - the pixel windows form a2² + b2², a0² − a2² − b2², S'0²/4 − a2² − b2² and the products of the
//   ellipsometric window, and the Psi and Delta maps and table columns their products I(90°)·I(0°)
//   and the like, on intensities scaled by a power of two (intensityScale, engine/compute/intensity_scale.h), which leaves
//   every ratio as it is for the same pixel scaled down;
// - √(a2² + b2²) itself is kept in double (at most √2 times the largest intensity).
#include <array>
#include <cfloat>
#include <optional>

#include "engine/compute/grey_conversion.h"
#include "engine/model/image_object.h"

namespace sv {

// The largest |grey intensity| + |addition| accepted: a sixteenth of the single-precision range.
// That leaves the factor six above with room to spare, and room for an addition and weights that
// were each accepted on their own (a project's addition line knows nothing of the weights) to meet
// in one object: twice the limit times six is still within range.
inline constexpr double kLargestIntensityWithAddition = static_cast<double>(FLT_MAX) / 16.0;

// The largest |grey intensity| the weighted sum gives from 8-bit components: 255·(|kR| + |kG| + |kB|).
double largestWeightedGrey(float kR, float kG, float kB);

// The largest |grey intensity| an object's frames give its fill: by how its frames are read, its
// rule and weights, plus the largest |entry| of its gradation correction. Objects without frames
// count as 8-bit ones.
double largestGreyOf(const FrameStore& frames, const GreyRule& rule, const std::array<float, 256>& correction);
double largestGreyOf(const ImageObject& o);

// Whether every intensity of a fill with grey intensities up to `largestGrey` and this addition
// is finite (both finite, and their magnitudes together within the limit above).
bool intensitiesStayFinite(double largestGrey, double addition);

// The addition alone, for frames not known yet (a project, the command line): as for the largest
// frame value of any depth.
bool additionAccepted(double addition);

// The object's addition after `typed` is added to it (additions add up, in single precision as
// the object keeps them), or nothing when that sum is refused for the object's frames.
std::optional<float> additionAfterAdding(const ImageObject& o, float typed);

// Weights for an object with this addition (colour frames of 8-bit components).
bool weightsAccepted(float kR, float kG, float kB, double addition);

}  // namespace sv
