#pragma once
// The brightness-gradation correction of the run: the samples of the last uncorrected analysis
// and the correction built from them, which every later fill of a table adds to the grey levels.
#include <array>
#include <cstdint>
#include <vector>

namespace sv {

struct GradationState {
    // Intensity units added to a grey intensity of each brightness level 0..255 by the refill;
    // built by the brightness-gradation window, all zeros until then.
    std::array<float, 256> GradationCorrection{};
    // Set once the gradation correction has completed; later analyses reuse the categories.
    bool GradationCorrected = false;
    // Samples of the last uncorrected gradation analysis (levels at 0°, 45°, 90°, 135°, the
    // polarized intensity, the azimuth), at most 10⁶ rows, and the count of category-1 pixels,
    // which may be larger.
    std::vector<std::array<float, 6>> GradationSamples;
    std::int64_t GradationSampleCount = 0;
};

}  // namespace sv
