#pragma once
// The forward pass's sums S of the training pixels whose whole 7 × 7 window lies in the region
// and the mask, computed a column's run at a time.
#include <vector>

#include "engine/network/neuron.h"

namespace sv {

// Fills work.sums[k] and sets work.done[k] for every such pixel k of `masked`; leaves the others
// to the pixel-by-pixel sum (done[k] = 0). work.sums has one element per masked pixel; the other
// buffers of `work` are working memory.
void fullWindowSums(const TrainingSet& set, const MaskedPixels& masked, const WeightSet& w, const Field7& aperture,
                    PassScratch& work);

}  // namespace sv
