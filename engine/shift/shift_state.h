#pragma once
// The state of the frame-shift tool: everything its window, its searches, its statistics and
// their displays share. It lives in the session for the whole run, so the values that a new
// opening of the window does not reset carry over from the previous opening. Per-pixel loop
// counters, shifted coordinates and trial shifts are locals of the procedures that use them.
#include <array>
#include <cstdint>
#include <climits>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/shift/shift_tables.h"
#include "engine/shift/statistics_view.h"
#include "engine/shift/statistics_walk.h"

namespace sv {

struct ImageObject;

// Text shown when the tool's tables cannot be created.
inline constexpr const char* kShiftToolOutOfMemory =
    "Недостаточно памяти для таблиц сравнения смещений кадров.";

// The start of a search for the smallest measure A: above every sum a search can meet (64 bits:
// the whole image's sum reaches 7.2·10^16, WholeImageMeasures).
inline constexpr std::int64_t kNoDifferenceSum = INT64_MAX;
// A cell of CacheA not yet measured (every measured cell holds a sum of 0 or more).
inline constexpr std::int64_t kDifferenceNotMeasured = -2147483646;

struct ShiftToolState {
    // Half range N of the tables and of the full search; 4 from the first opening on.
    std::int16_t ShiftSearchRange = 0;

    // Working fragment: first and last column and row (1-based, inclusive) in the reference
    // frame's pixels.
    float FragmentLeft = 0.0f;
    float FragmentTop = 0.0f;
    float FragmentRight = 0.0f;
    float FragmentBottom = 0.0f;

    // Window state.
    std::int16_t ChosenStrip = 1;      // option and strip last chosen, 1..6
    std::int16_t ChosenFrame = 1;      // frame slot of the chosen strip (kept when option 1 is chosen)
    std::int16_t StatisticsFrame = 0;  // last chosen frame other than the reference (kept)
    std::array<std::int16_t, 6> StripShiftX{};  // per frame slot, copied when laid out (kept)
    std::array<std::int16_t, 6> StripShiftY{};
    std::uint8_t DrawStrip = 0;        // strip the last DrawShift drew into (kept)
    std::int32_t DrawWidth = 0;        // object size as taken by DrawShift (kept)
    std::int32_t DrawHeight = 0;

    // Contrast view of each strip (0 unstretched, 1 linear, 2 quadratic); outlives the window.
    std::array<std::uint8_t, 6> FrameContrastMode{};
    // Brightness range of the contrast stretch and the 16-bit display stretch.
    std::int32_t StretchLow = 0;
    std::int32_t StretchHigh = 0;
    float StretchFloor = 0.0f;

    // Measure accumulators, set to 0 before each computation of the measures. Measure A counts in
    // whole units of shiftMeasureUnit (one grey step of the object's rule); the
    // bounds of the sums are given at FourFrameMeasures (a fragment) and WholeImageMeasures (the
    // whole image).
    std::int64_t SumA = 0;        // measure A, rounded half to even after each pixel
    std::int32_t CombCount1 = 0;  // comb pixels, first kind
    std::int32_t CombCount2 = 0;  // comb pixels, second kind
    float ExcessSum = 0.0f;       // measure C with the degree of linear polarization
    float ExcessFullSum = 0.0f;   // measure C with the full degree (six frames)
    float SumD = 0.0f;            // measure D

    // Search results.
    std::int64_t BestA = kNoDifferenceSum;
    std::int32_t BestAX1 = 0, BestAY1 = 0, BestAX2 = 0, BestAY2 = 0;
    std::int32_t BestAX3 = 0, BestAY3 = 0, BestAX4 = 0, BestAY4 = 0;
    std::int32_t BestB = 2147483647;
    std::int16_t BestBX1 = 0, BestBY1 = 0, BestBX2 = 0, BestBY2 = 0;
    std::int16_t BestBX3 = 0, BestBY3 = 0, BestBX4 = 0, BestBY4 = 0;
    float BestC = 1e7f;
    std::int32_t BestCX1 = 0, BestCY1 = 0, BestCX2 = 0, BestCY2 = 0;
    std::int32_t BestCX3 = 0, BestCY3 = 0, BestCX4 = 0, BestCY4 = 0;
    std::int32_t BestCX5 = 0, BestCY5 = 0, BestCX6 = 0, BestCY6 = 0;
    float BestD = 1e7f;
    std::array<std::int32_t, 7> BestDX{};  // index = frame slot 2, 4, 5, 6 (0, 1, 3 unused)
    std::array<std::int32_t, 7> BestDY{};
    std::int32_t MaxComb1 = 0, MaxComb2 = 0;
    std::int64_t ZeroSumA = 0;
    float ZeroExcess = 0.0f;
    std::int32_t CombThreshold1 = 0, CombThreshold2 = 0;
    std::int16_t SavedX1 = 0, SavedY1 = 0, SavedX2 = 0, SavedY2 = 0, SavedX3 = 0, SavedY3 = 0;
    std::int16_t SavedX4 = 0, SavedY4 = 0, SavedX5 = 0, SavedY5 = 0, SavedX6 = 0, SavedY6 = 0;
    std::int16_t FullSearchRunning = 0;  // -1 while the hidden full search runs
    std::int16_t StatisticsCached = 0;   // -1 when the present measures came from the caches

    // Display scratch of the statistics maps: cells and minima of the tables below (A up to 2^60,
    // B up to 1.07·10^9); a scale is 255 over a table's spread, a single of at least 2·10^-16.
    std::int64_t MapCellA = 0;
    std::int32_t MapCellB = 0;
    float MapCellC = 0.0f, MapCellD = 0.0f;
    std::int64_t MapMinA = 0;
    std::int32_t MapMinB = 0;
    float MapMinD = 0.0f;
    float MapMaxC = 0.0f;
    float MapScaleA = 0.0f, MapScaleB = 0.0f, MapScaleC = 0.0f, MapScaleD = 0.0f;

    // Tables; every index -N..N. CacheA/CacheB: X, Y of the three non-reference plain frames in
    // increasing slot order. MinA1..MinA4 etc.: per chosen frame k, over the other two frames.
    // The whole image's sums (bounds at WholeImageMeasures): half of measure A, at most 2^60, needs
    // 64 bits; measure B, at most one a pixel (a pixel is a comb of one kind at most), 1.07·10^9.
    ShiftTable<std::int64_t, 6> CacheA;  // measure A / 2 (rounded down); kDifferenceNotMeasured not yet
    ShiftTable<std::int32_t, 6> CacheB;  // measure B; -1 not yet
    std::array<ShiftTable<std::int64_t, 4>, 4> MinA, MaxA;  // [k-1] is MinA<k> ...
    std::array<ShiftTable<std::int32_t, 4>, 4> MinB, MaxB;
    // Where each minimum was met, per chosen frame k ([k-1]) like the minima themselves, so that a
    // caption names the green cell of its own map.
    std::array<ShiftTable<std::int16_t, 4>, 4> ArgMinAX, ArgMinAY, ArgMinBX, ArgMinBY;
    ShiftTable<float, 2> MapC;  // measure C per shift of the chosen frame; -1 not yet computed
    // Measure C of every measured combination of all frames' shifts, so that a combination found
    // in the caches shows its own C again after MapC was emptied by a change of frame.
    std::unordered_map<std::uint64_t, float> CacheC;
    // Six-frame objects: eight indices for reference frame 1 or 3, six for 2 or 4; the Min/Max/
    // ArgMin tables two fewer, one set per chosen frame k ([k-1], k = 2, 4, 5, 6). Only the cells
    // a search writes take memory.
    SparseShiftTable<float> CacheD;
    std::array<SparseShiftTable<float>, 6> MinD, MaxD, ArgMinDX, ArgMinDY;
    // Preliminary six-frame search (created by it, bounds -3..3): a fragment's sums, bounded at
    // FourFrameMeasures (measure A up to 2^51, each comb count up to 1024).
    ShiftTable<std::int64_t, 6> PreSumA;
    std::array<ShiftTable<std::int32_t, 6>, 2> PreComb;  // [0] first kind, [1] second kind
    ShiftTable<float, 6> PreExcess;

    // The frames' brightness planes of the last measured object, built at its first measurement.
    std::shared_ptr<const StatisticsPlanes> Planes;
};

// What a new opening of the window sets: N = 4, every table of the opening afresh with its
// start value (the compensator tables for six-frame objects only), the best values, the chosen
// strip and frame, and the fragment at the centre of the image. The kept values stay.
// Throws std::bad_alloc when the tables do not fit in memory.
void loadShiftTool(ShiftToolState& s, const ImageObject& o);

// The statistics of the present shifts over the whole image: measures the combination unless the
// caches hold it, files it, writes the degree-excess caption and brings the statistics maps up to
// date (shift_statistics.cpp). The callers set the six accumulators to 0 first. Captions write
// reals with `decimalSeparator`.
StatisticsView ВычислениеСтатистики(ShiftToolState& s, const ImageObject& o, char decimalSeparator = ',');
// The measures the tables file for the present shifts, as the search over them compares them: half
// of measure A (kDifferenceNotMeasured when not filed), measure B (-1) and measure C (-1).
struct FiledMeasures {
    std::int64_t a = kDifferenceNotMeasured;
    std::int32_t b = -1;
    float c = -1.0f;
    bool operator==(const FiledMeasures&) const = default;
};
FiledMeasures filedMeasures(ShiftToolState& s, const ImageObject& o);

}  // namespace sv
