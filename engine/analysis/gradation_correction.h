#pragma once
// Correction of the camera's brightness gradations from a region lit by linearly polarized light.
// Every sample holds the levels of one pixel behind the analyzer at 0°, 45°, 90° and 135°; the
// search shifts the correction of the occurring levels in steps of 0.1 until the degree of linear
// polarization of the samples comes as close to 1 as it can, then completes the correction for
// all 256 levels.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/model/gradation_state.h"

namespace sv {

class Progress;

constexpr std::size_t kMaxGradationSamples = 1000000;

// One sample: its levels at 0°, 45°, 90°, 135°, then its polarized intensity and its azimuth
// (the last two are kept for the charts; the correction reads the levels only).
using GradationSample = std::array<float, 6>;

// The sample levels the correction reads: at most 10⁶ rows; a row with a level outside 0..255
// (16-bit data, damaged input) cannot be corrected by a 256-level table and is left out.
struct PackedSamples {
    std::vector<std::uint16_t> pair0_90;    // l0 * 256 + l90
    std::vector<std::uint16_t> pair45_135;  // l45 * 256 + l135
    std::size_t size() const { return pair0_90.size(); }
};
PackedSamples packGradationSamples(const std::vector<GradationSample>& samples);

// Total error of a correction over the samples: Σ (D > 1 ? D − 1 : 0.9·(1 − D)), D the degree
// of linear polarization after correction, summed in sample order.
double gradationTotalError(const std::array<float, 256>& correction, const PackedSamples& samples);

// Marks the occurring levels and builds the chain (first run only). Returns false when no level
// among 1..253 occurs: then nothing can be corrected.
bool prepareGradationCorrection(GradationCorrectionState& state, const PackedSamples& samples);

struct GradationProgress {
    int iteration;          // number of the iteration just finished (1-based)
    bool applied;           // a trial was applied in it
    double trialError;      // total of its last down-trial
};

// The most iterations the search makes.
constexpr int kGradationSearchIterations = 100;

// The iterative search (at most 100 iterations). `corrected` tells whether an earlier run has
// completed (the first trial of each sweep is then recorded only when it beats the family's best).
// Trials of one iteration are evaluated in parallel; the result is the serial one. A cancel of
// `stop`, looked at before every group of trials, ends the search early: the state it leaves then
// stands for nothing.
void runGradationSearch(GradationCorrectionState& state, const PackedSamples& samples, bool corrected,
                        const std::function<void(const GradationProgress&)>& progress = {},
                        int maxIterations = kGradationSearchIterations, const Progress* stop = nullptr);

// Fills the levels outside and between the occurring ones (cubic below, straight lines between,
// constant above).
void completeGradationCorrection(GradationCorrectionState& state);

// c(0) takes c(1) and c(255) takes c(254) when they are 0 and the neighbour occurs.
void applyGradationEndLevels(GradationCorrectionState& state);

// "#.#" with the given decimal separator: 12.34 → "12.3", 12 → "12.", 0.5 → ".5".
std::string formatHashDotHash(double value, char separator);

// The 256 CRLF lines "g corrected-level" of the gradation file.
std::string gradationFileText(const std::array<float, 256>& correction, char separator);

// One listing line: level, tab, corrected level ("0.0" or "0"), CRLF.
std::string gradationListingLine(int level, float correction, char separator);

}  // namespace sv
