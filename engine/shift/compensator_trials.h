#pragma once
// The compensator trials of the six-frame search's second pass, measured for what they share.
// A trial there is a combination of the plain frames that passed the first pass together with one
// of the 2401 placements of the compensator frames 5 and 6.
//
// Measure D reads only frames 2, 4, 5 and 6: the 2401 sums of one placement of frames 2 and 4
// serve every combination with that placement, and they are measured in vector lanes. Measure C
// reads all six frames, but a pixel adds to it only where the degree of polarization exceeds 1:
// the compensator frames' circular part of every pixel and placement is worked out once, and at
// each pixel a combination visits, largest circular part first, only the trials that can exceed 1
// there. Every trial still adds its pixels in the fragment's order with the same roundings as the
// trial measured alone, so the sums are equal to the bit, and bounded as SixFrameMeasures are.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/shift/shift_search.h"

namespace sv {

// The smallest of the 2401 sums of a combination, as a scan in trial order takes it.
struct TrialMinimum {
    float value = 0.0f;
    int trial = -1;     // the first trial with the smallest value; -1 when no sum is below infinity
    float last = 0.0f;  // the sum of the last trial (every compensator shift 3)
};

// The first trial of `sums` with the smallest value below infinity, and the last sum.
TrialMinimum minimumOf(const float sums[2401]);

class CompensatorTrials {
public:
    // The measurer's ranges of frames 5 and 6 must be -3..3.
    CompensatorTrials(const TrialMeasurer& m, ShiftSearchCode code);

    // Measure D with frame 2 under (dx2, dy2) and frame 4 under (dx4, dy4).
    void anomalies(int dx2, int dy2, int dx4, int dy4, float sums[2401]) const;
    // Measure C with the plain frames under dx[0..3], dy[0..3]. Safe to call from several threads.
    void excesses(const std::array<int, 6>& dx, const std::array<int, 6>& dy, float sums[2401]) const;

private:
    void sortPixel(std::size_t p) const;

    const TrialMeasurer& m_;
    ShiftSearchCode code_;
    int cols_ = 0, rows_ = 0;
    // Per fragment pixel, 2401 entries: first the trials whose compensator pair is not 0 with their
    // |S3| (sorted largest first once a combination needs it), last the trials whose pair is 0.
    // Left uninitialised: every entry that is read is written first, by the threads that fill the
    // pixels (some 15 MB that a clearing on one thread would otherwise hold the others up for).
    std::unique_ptr<float[]> circular_;
    std::unique_ptr<std::uint16_t[]> trial_;
    std::vector<std::uint16_t> paired_;    // per pixel: the number of trials with a pair
    std::vector<std::uint16_t> unpaired_;  // per pixel: where the trials without a pair begin
    std::vector<float> largest_;         // per pixel: the largest |S3|
    std::unique_ptr<std::once_flag[]> sorted_;
    std::vector<float> ceiling_;  // per pixel: the largest 135° compensator value of any trial
};

}  // namespace sv
