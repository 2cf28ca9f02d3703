/*
 * Builds, once per fragment, tables of what each compensator placement contributes at each pixel,
 * then sums two error measures over all 2401 placements for a given placement of the plain frames.
 * The constructor fills the tables in parallel; anomalies hands frame pointers and the ceiling to
 * the lane code, while excesses walks the tables itself. Both write one sum per trial, the form
 * minimumOf reduces to a winner. Pixels are numbered column by column, p = c * rows + j, in every
 * table. The tables stay fixed after construction except for the order of a pixel's paired trials,
 * which excesses sorts on first need.
 */
#include "engine/shift/compensator_trials.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/parallel.h"
#include "engine/shift/trial_lanes.h"

namespace sv {

namespace {
constexpr std::size_t kTrials = 2401;
}

TrialMinimum minimumOf(const float sums[2401])
{
    TrialMinimum m;
    // Starting at infinity with a strict comparison keeps the earliest of equal sums and passes
    // over sums that are not numbers; if nothing qualifies, the value returned is infinity.
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t q = 0; q < kTrials; ++q)
        if (sums[q] < best) {
            best = sums[q];
            m.trial = static_cast<int>(q);
        }
    m.value = best;
    m.last = sums[kTrials - 1];
    return m;
}

CompensatorTrials::CompensatorTrials(const TrialMeasurer& m, ShiftSearchCode code) : m_(m), code_(code)
{
    const FragmentBounds f = m.fragment();
    // An empty fragment leaves cols_ at 0 and the tables unallocated; anomalies and excesses then
    // both deliver zeros.
    if (f.empty()) return;
    cols_ = f.right - f.left + 1;
    rows_ = f.bottom - f.top + 1;
    const auto pixels = static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_);
    circular_ = std::make_unique_for_overwrite<float[]>(pixels * kTrials);
    trial_ = std::make_unique_for_overwrite<std::uint16_t[]>(pixels * kTrials);
    paired_.resize(pixels);
    unpaired_.resize(pixels);
    largest_.resize(pixels);
    // A once_flag can be neither copied nor moved, so the flags live in a plain array instead of a
    // vector.
    sorted_ = std::make_unique<std::once_flag[]>(pixels);

    const float* k45 = m.first(5, -3, -3);
    const float* k135 = m.first(6, -3, -3);
    const std::size_t s5 = m.stride(5), s6 = m.stride(6);
    // The largest 135° compensator value any trial reads at each fragment pixel (infinite where
    // one is not a number, so that nothing is passed over there).
    ceiling_.resize(pixels);
    for (std::size_t c = 0; c < static_cast<std::size_t>(cols_); ++c)
        for (std::size_t j = 0; j < static_cast<std::size_t>(rows_); ++j) {
            float top = -std::numeric_limits<float>::infinity();
            for (std::size_t x = 0; x < 7; ++x)
                for (std::size_t y = 0; y < 7; ++y) {
                    const float v = k135[(c + x) * s6 + j + y];
                    top = std::isnan(v) ? std::numeric_limits<float>::infinity() : std::max(top, v);
                }
            ceiling_[c * static_cast<std::size_t>(rows_) + j] = top;
        }
    parallelChunks(pixels, [&](std::size_t p0, std::size_t p1, std::size_t) {
        for (std::size_t p = p0; p < p1; ++p) {
            const std::size_t c = p / static_cast<std::size_t>(rows_), j = p % static_cast<std::size_t>(rows_);
            float* circular = circular_.get() + p * kTrials;
            std::uint16_t* trial = trial_.get() + p * kTrials;
            // Each pixel's slice is filled from both ends: paired trials grow upward from 0,
            // unpaired ones downward from 2401. A trial skipped below leaves a gap between the
            // two, so the counts need not add up to 2401.
            std::size_t paired = 0, unpaired = kTrials;
            float largest = 0.0f;
            for (std::size_t q = 0; q < kTrials; ++q) {
                // The trial number is four base-7 digits: column and row of frame 5, then column
                // and row of frame 6, each counted from shift -3. Trial 1200 has the digits 3, 3,
                // 3, 3, which is no shift at all; trial 2400 has 6 throughout, every shift 3.
                const float K45 = k45[(c + q / 343) * s5 + j + q / 49 % 7];
                const float K135 = k135[(c + q / 7 % 7) * s6 + j + q % 7];
                const float pair = static_cast<float>(static_cast<double>(K45) + K135);
                if (pair != 0.0f) {
                    const float S3 = static_cast<float>((static_cast<double>(K45) - K135) / pair);
                    // A degree that is not a number exceeds nothing: such a trial adds nothing here.
                    if (std::isnan(S3)) continue;
                    // The sign is dropped because only the square is used later. Values 150 and 50
                    // give 100 / 200 = 0.5.
                    circular[paired] = std::fabs(S3);
                    trial[paired++] = static_cast<std::uint16_t>(q);
                    largest = std::max(largest, std::fabs(S3));
                } else {
                    trial[--unpaired] = static_cast<std::uint16_t>(q);
                }
            }
            paired_[p] = static_cast<std::uint16_t>(paired);
            unpaired_[p] = static_cast<std::uint16_t>(unpaired);
            largest_[p] = largest;
        }
    });
}

// Reorders magnitudes and trial numbers together, so entry i of both arrays still describes one
// trial. Equal magnitudes may land in any order: a pixel adds to a trial at most once. It rewrites
// shared tables although it is const, so it must run only through the pixel's once_flag.
void CompensatorTrials::sortPixel(std::size_t p) const
{
    const std::size_t n = paired_[p];
    float* circular = circular_.get() + p * kTrials;
    std::uint16_t* trial = trial_.get() + p * kTrials;
    std::vector<std::pair<float, std::uint16_t>> e(n);
    for (std::size_t i = 0; i < n; ++i) e[i] = {circular[i], trial[i]};
    std::sort(e.begin(), e.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < n; ++i) {
        circular[i] = e[i].first;
        trial[i] = e[i].second;
    }
}

void CompensatorTrials::anomalies(int dx2, int dy2, int dx4, int dy4, float sums[2401]) const
{
    if (cols_ == 0) {
        std::fill(sums, sums + kTrials, 0.0f);
        return;
    }
    compensatorAnomalies({m_.first(2, dx2, dy2), m_.stride(2)}, {m_.first(4, dx4, dy4), m_.stride(4)},
                         {m_.first(5, -3, -3), m_.stride(5)}, {m_.first(6, -3, -3), m_.stride(6)},
                         ceiling_.data(), cols_, rows_, sums, code_);
}

void CompensatorTrials::excesses(const std::array<int, 6>& dx, const std::array<int, 6>& dy, float sums[2401]) const
{
    std::fill(sums, sums + kTrials, 0.0f);
    const float* frame[4];
    std::size_t stride[4];
    for (int k = 1; k <= 4; ++k) {
        frame[k - 1] = m_.first(k, dx[static_cast<std::size_t>(k - 1)], dy[static_cast<std::size_t>(k - 1)]);
        stride[k - 1] = m_.stride(k);
    }
    auto add = [sums](std::size_t q, float dop) {
        // The sum is narrowed to float after each addition, so the result depends on pixel order;
        // reordering or splitting the c and j loops could change the last bits.
        sums[q] = static_cast<float>(static_cast<double>(sums[q]) + dop - 1.0);
    };
    for (int c = 0; c < cols_; ++c) {
        const float* col[4];
        for (std::size_t k = 0; k < 4; ++k) col[k] = frame[k] + static_cast<std::size_t>(c) * stride[k];
        for (int j = 0; j < rows_; ++j) {
            const float I0 = col[0][j], I45 = col[1][j], I90 = col[2][j], I135 = col[3][j];
            const float S0 = static_cast<float>((static_cast<double>(I0) + I45 + I90 + I135) / 2.0);
            // Written as a negation so that a sum that is not a number is skipped along with zero
            // and negative ones, before anything is divided by S0.
            if (!(S0 > 0.0f)) continue;
            const float S1 = static_cast<float>(static_cast<double>(I0) - I90);
            const float S2 = static_cast<float>(static_cast<double>(I45) - I135);
            const double linear = static_cast<double>(S1) * S1 + static_cast<double>(S2) * S2;
            const std::size_t p = static_cast<std::size_t>(c) * static_cast<std::size_t>(rows_) + static_cast<std::size_t>(j);
            const std::size_t paired = paired_[p], unpaired = unpaired_[p];
            const std::uint16_t* trial = trial_.get() + p * kTrials;
            if (unpaired < kTrials) {
                // Trials without a compensator pair here: the linear degree alone.
                const float dop = static_cast<float>(std::sqrt(linear) / S0);
                // With intensities 200, 0, 0, 0 the sum S0 is 100 and S1 is 200, so the degree is
                // 2 and each of these trials gains 1.
                if (dop > 1.0f)
                    for (std::size_t i = unpaired; i < kTrials; ++i) add(trial[i], dop);
            }
            if (paired == 0) continue;
            const double L = linear / S0 / S0;
            // The square below rounds no further than the sum: while L + S3² stays at or below 1
            // for the largest |S3|, no trial's degree exceeds 1 here.
            const double top = static_cast<double>(largest_[p]) * largest_[p];
            if (!(L + top > 1.0)) continue;
            // Threads meeting the same pixel wait here until one has sorted it, so the paired
            // entries may be read only after this call. The unpaired tail read above is not moved
            // by the sort and needs no wait.
            std::call_once(sorted_[p], [this, p] { sortPixel(p); });
            const float* circular = circular_.get() + p * kTrials;
            for (std::size_t i = 0; i < paired; ++i) {
                const double v = L + static_cast<double>(circular[i]) * circular[i];
                // The descending order makes the first miss final. With L = 0.75, a magnitude of
                // 0.6 gives 1.11 and counts, while 0.4 gives 0.91 and ends the loop.
                if (!(v > 1.0)) break;
                const float dop = static_cast<float>(std::sqrt(v));
                if (dop > 1.0f) add(trial[i], dop);
            }
        }
    }
}

}  // namespace sv
