#pragma once
// The brightness-gradation correction of one object: the samples of its last uncorrected
// analysis, the correction built from them, which every later refill of its table adds to the
// grey levels, and the search state a later correction goes on from. Each object keeps its own:
// a correction built from one object's samples is no correction of another's camera data.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sv {

// What the correction's search keeps between runs. A run with `corrected` set continues from here.
struct GradationCorrectionState {
    std::array<float, 256> correction{};  // c(g), added to a value of level g
    std::array<bool, 256> absent{};
    std::int16_t lowest = 255;
    std::int16_t highest = 0;
    std::array<std::int16_t, 256> next{};
    std::array<std::int16_t, 256> prev{};
    double trialError = 0.0;      // total of the last trial evaluated
    double bestErrorUp = 0.0;     // family bests survive runs
    double bestErrorDown = 0.0;
    double bestError = 1.797e308; // total of the trial applied last
    int iteration = 0;            // iterations made plus one after a run
};

struct GradationState {
    // Intensity units added to a grey intensity of each brightness level 0..255 by the refill;
    // built by the brightness-gradation window, all zeros until then.
    std::array<float, 256> GradationCorrection{};
    // The correction as its file and its listing give it: before the end levels 0 and 255 took
    // their neighbours' values.
    std::array<float, 256> GradationCorrectionListed{};
    // Set once the gradation correction has completed; later analyses reuse the categories.
    bool GradationCorrected = false;
    // Samples of the last uncorrected gradation analysis (levels at 0°, 45°, 90°, 135°, the
    // polarized intensity, the azimuth), at most 10⁶ rows, and the count of category-1 pixels,
    // which may be larger.
    std::vector<std::array<float, 6>> GradationSamples;
    std::int64_t GradationSampleCount = 0;
    // The region those samples were taken from, as the gradation window names it («выделение …»),
    // so that a correction made from them can say which region it uses.
    std::string GradationSamplesRegion;
};

}  // namespace sv
