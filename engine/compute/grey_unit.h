#pragma once
// The unit in which the frames' grey levels are counted where a rounding or a threshold stands for
// so many levels of an 8-bit frame: the shift measures (measure A rounded to whole units, a pair of
// frames dark up to 5 units) and the alignment check (its texture thresholds of 14 units, its mean
// brightness in units).
#include "engine/compute/grey_conversion.h"
#include "engine/model/frame_store.h"

namespace sv {

// One grey level of the frames in slots 1..frameCount as the rule reads them. 1 for every reading
// and rule but colour frames (palette ones included) under the weighted sum. There it follows the
// levels the frames hold: the weights' grey scale (weightedGreyScale, the sum of their magnitudes:
// what one step of every component adds when the components move apart), times the share of it
// the frames show, the span of their levels under the weights against the span the same frames give
// under the weights' magnitudes, at most 1. Where the channels move together, weights of both signs
// cancel and the frames show only that share: grey frames count |kR + kG + kB|, so that (1, 0, 0),
// (10, -9, 0) and (3, -1, -1) count alike in them, as the levels are alike. Weights without a
// negative one give the two spans alike and keep their grey scale, 1 for weights adding up to 1.
// A channel that holds one value over all the frames' pixels moves no level against another: its
// weight is left out of both the grey scale and the magnitudes, so that 1, 5, 0 counts as 1, 0, 0 on
// frames without green (and 1, 1, 0 as 1, 0, 0, the same levels plus a constant); frames of which no
// channel varies keep the grey scale of all three. Weights scaled by a positive factor scale the
// unit by it. A unit within 2^-20 of a power of two is that power (the weights and levels are
// singles). Frames whose levels do not vary keep the grey scale (of the channels that vary).
// Computed over every pixel of the frames, in parallel.
double greyLevelUnit(const FrameStore& store, int frameCount, const GreyRule& rule);

}  // namespace sv
