/*
 * Measures how well frames fit together over a fragment under trial shifts. The constructors copy
 * the pixels that the permitted shifts can reach into one window per frame, stored column by
 * column, so that a trial is mere pointer arithmetic. four and six then walk the fragment for one
 * trial, while fourLanes points measureFourLanes at the same windows for seven trials at once. The
 * shifts passed to them are not checked and must lie within the ranges given to the constructor.
 * The measuring methods only read the windows.
 */
#include "engine/shift/shift_search.h"

#include <algorithm>
#include <cmath>

#include "engine/core/rounding.h"
#include "engine/shift/trial_lanes.h"

namespace sv {

// The unit of the planes sets both limits: with a unit of 2 the differences are scaled by 0.5 and
// the dark limit is 10. It divides, so it must not be zero. A plane that is empty counts as
// unreadable on its own, without affecting the other frames.
TrialMeasurer::TrialMeasurer(const FrameIntensityPlanes& planes, FragmentBounds fragment, int frameCount,
                             const std::array<Range, 6>& rangeX, const std::array<Range, 6>& rangeY)
    : f_(fragment), frames_(std::clamp(frameCount, 0, 6)), differenceScale_(1.0 / planes.measureUnit),
      darkLimit_(static_cast<float>(5.0 * planes.measureUnit))
{
    fill(planes.width, planes.height, rangeX, rangeY,
         [&](int k) { return planes.hasReading && !planes.planes[k - 1].empty(); },
         [&](int k, int x, int y) { return planes.at(k, x, y); });
}

// Does the same from a reader, whose hasReading answers for all frames together.
TrialMeasurer::TrialMeasurer(const FrameIntensityReader& frames, FragmentBounds fragment, int frameCount,
                             const std::array<Range, 6>& rangeX, const std::array<Range, 6>& rangeY)
    : f_(fragment), frames_(std::clamp(frameCount, 0, 6)), differenceScale_(1.0 / frames.measureUnit()),
      darkLimit_(static_cast<float>(5.0 * frames.measureUnit()))
{
    fill(frames.width(), frames.height(), rangeX, rangeY, [&](int) { return frames.hasReading(); },
         [&](int k, int x, int y) { return frames.at(k, x, y); });
}

// Sizes each window for the fragment widened by the frame's shift range. For fragment columns 10
// to 14 and shifts -3 to 3, x0 is 7 and cols is 5 + 6 = 11, which covers columns 7 to 17. An empty
// fragment leaves the windows unfilled, so the measuring methods test for it before they touch
// them.
void TrialMeasurer::fill(int W, int H, const std::array<Range, 6>& rangeX, const std::array<Range, 6>& rangeY,
                         const std::function<bool(int)>& readable, const std::function<float(int, int, int)>& value)
{
    if (f_.empty()) return;
    for (int k = 1; k <= frames_; ++k) {
        Window& w = w_[static_cast<std::size_t>(k - 1)];
        const Range rx = rangeX[static_cast<std::size_t>(k - 1)], ry = rangeY[static_cast<std::size_t>(k - 1)];
        w.x0 = f_.left + rx.lo;
        w.y0 = f_.top + ry.lo;
        const int cols = (f_.right - f_.left + 1) + (rx.hi - rx.lo);
        w.rows = (f_.bottom - f_.top + 1) + (ry.hi - ry.lo);
        // Eight values to spare: the lanes read eight rows at a time past a window's last row.
        w.v.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(w.rows) + 8, 0.0f);
        // The window keeps its zeros, so trials can still index it when the frame has no readable
        // pixels.
        if (W <= 0 || H <= 0 || !readable(k)) continue;
        for (int c = 0; c < cols; ++c) {
            // Beyond the image the nearest edge pixel is repeated: with W = 15, columns 16 and 17
            // both read column 15.
            const int X = std::clamp(w.x0 + c, 1, W);
            float* column = w.v.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(w.rows);
            for (int r = 0; r < w.rows; ++r) column[r] = value(k, X, std::clamp(w.y0 + r, 1, H));
        }
    }
}

FourFrameMeasures TrialMeasurer::four(const std::array<int, 6>& dx, const std::array<int, 6>& dy,
                                      bool combsOnlyWhereLit) const
{
    FourFrameMeasures m;
    if (f_.empty()) return m;
    const int rows = f_.bottom - f_.top + 1;
    std::array<const float*, 4> col{};
    // Measure A is carried as a whole number in a double: the running total is rounded after
    // every pixel, and keeping it out of the integer unit shortens that per-pixel chain.
    double sumA = 0.0;
    for (int x = f_.left; x <= f_.right; ++x) {
        for (std::size_t k = 0; k < 4; ++k) {
            const Window& w = w_[k];
            // Column and row are taken relative to the window's corner. With the fragment's top at
            // 20 and a lowest shift of -3, y0 is 17, so a shift of 0 starts at row 3 of the
            // column.
            col[k] = w.v.data() + static_cast<std::size_t>(x + dx[k] - w.x0) * static_cast<std::size_t>(w.rows) +
                     static_cast<std::size_t>(f_.top + dy[k] - w.y0);
        }
        for (int j = 0; j < rows; ++j) {
            const float I0 = col[0][j], I45 = col[1][j], I90 = col[2][j], I135 = col[3][j];
            const double term = std::fabs(static_cast<double>(I90) + I0 - I45 - I135) * differenceScale_;
            // Because of the rounding at each pixel, small terms do not accumulate: ten terms of
            // 0.4 starting from 0 give 0, not 4. Summing first and rounding once would change the
            // measure, and so can another pixel order.
            const double rounded = roundHalfEven(term + sumA);
            // The total stays at the limit once it gets there, since the terms are not negative.
            sumA = rounded < kDifferenceSumLimit ? rounded : kDifferenceSumLimit;
            const float S0 = static_cast<float>((static_cast<double>(I90) + I0 + I45 + I135) / 2.0);
            // Guards the division by S0 below and leaves unlit pixels out of the excess.
            if (S0 > 0.0f) {
                const float S1 = static_cast<float>(static_cast<double>(I0) - I90);
                const float S2 = static_cast<float>(static_cast<double>(I45) - I135);
                const double q = static_cast<double>(S2) * S2 + static_cast<double>(S1) * S1;
                // A degree well below 1 needs no root: most pixels of a real fragment.
                if (q > 0.99 * static_cast<double>(S0) * S0) {
                    const float dolp = static_cast<float>(std::sqrt(q) / S0);
                    // Adds just the part above 1: a degree of 1.1 adds about 0.1. The sum is
                    // formed in double and rounded to float once per pixel, a step the lanes have
                    // to repeat exactly.
                    if (dolp > 1.0f) m.excess = static_cast<float>(static_cast<double>(dolp) + m.excess - 1.0);
                }
            }
            // Comb pixels, counted without branches: on a textured fragment the tests fall either
            // way at random.
            const bool first = (I0 > I45) & (I90 > I45) & (I90 > I135) & (I0 > I135);
            // A comb over a black pair is ignored when its bright pair is faint. With a unit of 1,
            // I45 = I135 = 0 and I0 = 2, I90 = 3 sum to 5 and are dark; I90 = 4 makes 6, which
            // counts.
            const bool dark1 = (I45 <= 0.0f) & (I135 <= 0.0f) &
                               (static_cast<float>(static_cast<double>(I90) + I0) <= darkLimit_);
            const bool second = !first & (I0 < I45) & (I0 < I135) & (I90 < I45) & (I90 < I135);
            const bool dark2 = (I0 <= 0.0f) & (I90 <= 0.0f) &
                               (static_cast<float>(static_cast<double>(I135) + I45) <= darkLimit_);
            // Without combsOnlyWhereLit each pixel qualifies; with it, S0 must be positive.
            const bool counted = !combsOnlyWhereLit | (S0 > 0.0f);
            m.comb1 += static_cast<int>(first & !dark1 & counted);
            m.comb2 += static_cast<int>(second & !dark2 & counted);
        }
    }
    m.sumA = static_cast<std::int64_t>(sumA);
    return m;
}

// Entry i of out belongs to the y shift i - 3 of laneFrame, so that frame's own dy is ignored and
// its window must cover shifts -3 to 3. An empty fragment gives seven default measures.
void TrialMeasurer::fourLanes(const std::array<int, 6>& dx, const std::array<int, 6>& dy, int laneFrame,
                              bool combsOnlyWhereLit, FourFrameMeasures out[7], ShiftSearchCode code) const
{
    if (f_.empty()) {
        for (int i = 0; i < 7; ++i) out[i] = FourFrameMeasures{};
        return;
    }
    std::array<LaneColumns, 4> frames;
    for (int k = 1; k <= 4; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        // The lane frame starts at shift -3, and the seven trials are consecutive values from
        // there. The eighth value of a load can lie one past the window's data, which is what the
        // spare values added in fill are for.
        frames[i] = {first(k, dx[i], k == laneFrame ? -3 : dy[i]), stride(k)};
    }
    measureFourLanes(frames, laneFrame, f_.right - f_.left + 1, f_.bottom - f_.top + 1, combsOnlyWhereLit,
                     {differenceScale_, darkLimit_}, out, code);
}

// Returns default measures when fewer than six frames were loaded, as windows 5 and 6 are then
// unfilled.
SixFrameMeasures TrialMeasurer::six(const std::array<int, 6>& dx, const std::array<int, 6>& dy) const
{
    SixFrameMeasures m;
    if (f_.empty() || frames_ < 6) return m;
    const int rows = f_.bottom - f_.top + 1;
    std::array<const float*, 6> col{};
    for (int x = f_.left; x <= f_.right; ++x) {
        for (std::size_t k = 0; k < 6; ++k) {
            const Window& w = w_[k];
            col[k] = w.v.data() + static_cast<std::size_t>(x + dx[k] - w.x0) * static_cast<std::size_t>(w.rows) +
                     static_cast<std::size_t>(f_.top + dy[k] - w.y0);
        }
        for (int j = 0; j < rows; ++j) {
            const float I0 = col[0][j], I45 = col[1][j], I90 = col[2][j], I135 = col[3][j];
            const float K45 = col[4][j], K135 = col[5][j];
            const float S0 = static_cast<float>((static_cast<double>(I0) + I45 + I90 + I135) / 2.0);
            const float pair = static_cast<float>(static_cast<double>(K45) + K135);
            // The pair is the divisor of S3; a zero sum takes the branch below, which works
            // without S3.
            if (pair != 0.0f) {
                const float S3 = static_cast<float>((static_cast<double>(K45) - K135) / pair);
                const float plain = static_cast<float>(static_cast<double>(I45) + I135);
                // Counts pixels where the fifth and sixth frames together outshine the second and
                // fourth. For pair = 12 and I45 = I135 = 4 it adds 12 / 8 - 1 = 0.5. The second
                // condition keeps the divisor from being zero.
                if (plain < pair && I45 != -I135)
                    m.anomaly = static_cast<float>(static_cast<double>(m.anomaly) +
                                                   static_cast<double>(pair) / (static_cast<double>(I45) + I135) - 1.0);
                if (S0 > 0.0f) {
                    const float S1 = static_cast<float>(static_cast<double>(I0) - I90);
                    const float S2 = static_cast<float>(static_cast<double>(I45) - I135);
                    // With S1² + S2² = 64, S0 = 10 and S3 = 0.8 this is √(0.64 + 0.64), about
                    // 1.13, so the excess grows by 0.13. Dividing by S0 twice is a rounding step
                    // of its own; dividing by the square could differ in the last bit.
                    const float dop = static_cast<float>(std::sqrt(
                        (static_cast<double>(S1) * S1 + static_cast<double>(S2) * S2) / S0 / S0 + static_cast<double>(S3) * S3));
                    if (dop > 1.0f) m.excess = static_cast<float>(static_cast<double>(m.excess) + dop - 1.0);
                }
            } else if (S0 > 0.0f) {
                const float S1 = static_cast<float>(static_cast<double>(I0) - I90);
                const float S2 = static_cast<float>(static_cast<double>(I45) - I135);
                const float dop =
                    static_cast<float>(std::sqrt(static_cast<double>(S1) * S1 + static_cast<double>(S2) * S2) / S0);
                if (dop > 1.0f) m.excess = static_cast<float>(static_cast<double>(m.excess) + dop - 1.0);
            }
        }
    }
    return m;
}

}  // namespace sv
