#pragma once
// The exhaustive search for whole-pixel frame shifts over the working fragment: every shift
// -3..3 in x and y of the frames other than the reference frame is tried, and the trial with the
// smallest value of each error measure is recorded in the tool state with its shifts.
//
// Measures of one trial, summed over the fragment (columns outer, rows inner):
//   A  |I90 + I0 - I45 - I135|, the running total rounded half to even after every pixel;
//   B  comb pixels: both intensities of one orthogonal pair strictly above both of the other;
//   C  the degree of polarization's excess over 1 (single precision);
//   D  six frames: the compensator pair's excess over the plain 45° and 135° pair.
// Trials are measured in parallel; their minima are then taken in the loop order, so that ties
// go to the same trial as in a serial scan. Every read is clamped to the frame, so a trial at the
// image's edge repeats the frame's border, and inside the image clamping changes nothing.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/shift/frame_intensity.h"
#include "engine/shift/shift_state.h"

namespace sv {

struct ImageObject;

// How a search measures its trials; the results are the same to the bit in every case. Best runs
// several trials at once in vector lanes, in the widest registers the processor has (AVX-512 or
// AVX2), and works out the compensator trials' measures once for what they share; Avx2 and
// Portable are the same with at most AVX2 and without either; Plain measures one trial after
// another, the reference the others are tested against.
enum class ShiftSearchCode { Best, Avx2, Portable, Plain };

// Progress as the busy cursor shows it, and a request to stop (looked at between trials).
struct SearchProgress {
    std::function<void(int picture)> picture;  // the progress picture 1..7 to show
    const std::atomic<bool>* cancel = nullptr;
};

// The busy-cursor advance of the long loops: after the outermost loop's value v (from -n to n),
// position = (v + n) x step + 1.6, shown when it passes the shown position by more than 1.
class BusyCursorSteps {
public:
    explicit BusyCursorSteps(float step) : step_(step) {}
    void restart() { shown_ = 0.0f; }
    // The picture to show after value v, or 0 when the cursor stays.
    int advance(int v, int n);

private:
    float step_;
    float shown_ = 0.0f;
};

// The fragment's bounds rounded as the loops use them.
struct FragmentBounds {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return left > right || top > bottom; }
};
FragmentBounds roundedFragment(const ShiftToolState& s);

// True when the fragment widened by the search range 3 leaves the image: the edge variant.
bool fragmentAtEdge(const ShiftToolState& s, const ImageObject& o);

// Measures of one trial of the four plain frames, over a fragment of at most 32 x 32 pixels (the
// window's and the command line's): measure A in whole units of shiftMeasureUnit, held at
// kDifferenceSumLimit = 2^51, below which its running total is rounded exactly. A fragment reaches
// it only where the grey step is far below what the levels' singles resolve: weights that all but
// cancel (600000, -600000, 0.000001 count in steps of 10^-6 while a colour pixel's level reaches
// 1.5·10^8); the trials that reach it tie. The comb counts at most 1024 each; the excess a single of
// at most 1024 x 4.6·10^22 (a degree whose half sum is at its smallest, 2^-45), far inside single
// precision.
inline constexpr double kDifferenceSumLimit = 2251799813685248.0;  // 2^51
struct FourFrameMeasures {
    std::int64_t sumA = 0;
    std::int32_t comb1 = 0, comb2 = 0;
    float excess = 0.0f;
};
// Measures of one trial of all six frames, singles over at most 1024 pixels: a degree of
// polarization at most 6.5·10^22 (a difference of 9.2·10^8 over a half sum of 2^-45) and a
// compensator's transmission as large, so at most 7·10^25 each, inside single precision; measure D
// of a pixel may be negative as far (a plain pair below 0, possible with 16-bit frames and an offset).
struct SixFrameMeasures {
    float excess = 0.0f;   // with the full degree of polarization
    float anomaly = 0.0f;  // measure D
};

// Measures trials over one fragment of one object's intensity planes. Each frame k may be shifted
// within [lo, hi] in x and y; reads outside the frame take the nearest border pixel.
class TrialMeasurer {
public:
    struct Range {
        int lo = 0, hi = 0;
    };
    TrialMeasurer(const FrameIntensityPlanes& planes, FragmentBounds fragment, int frameCount,
                  const std::array<Range, 6>& rangeX, const std::array<Range, 6>& rangeY);
    // The same windows read straight from the frames: only the pixels the fragment and its
    // shifts reach are converted, however large the frames are.
    TrialMeasurer(const FrameIntensityReader& frames, FragmentBounds fragment, int frameCount,
                  const std::array<Range, 6>& rangeX, const std::array<Range, 6>& rangeY);

    // dx, dy: the trial shift of slots 1..6 at index slot - 1. With `combsOnlyWhereLit` a pixel
    // whose half sum is not positive is no comb pixel (the six-frame preliminary pass).
    FourFrameMeasures four(const std::array<int, 6>& dx, const std::array<int, 6>& dy, bool combsOnlyWhereLit) const;
    SixFrameMeasures six(const std::array<int, 6>& dx, const std::array<int, 6>& dy) const;
    // The seven trials of four() whose y shift of frame `laneFrame` (3 or 4) runs from -3 to 3,
    // dy[laneFrame - 1] being ignored; out[i] for the y shift i - 3. The frame's range must be -3..3.
    void fourLanes(const std::array<int, 6>& dx, const std::array<int, 6>& dy, int laneFrame, bool combsOnlyWhereLit,
                   FourFrameMeasures out[7], ShiftSearchCode code) const;

    FragmentBounds fragment() const { return f_; }
    // Where frame k (1..6) is read under the shift (dx, dy) within its range: the value at the
    // fragment's first pixel, a column of the window on at every next fragment column.
    const float* first(int k, int dx, int dy) const
    {
        const Window& w = w_[static_cast<std::size_t>(k - 1)];
        return w.v.data() + static_cast<std::size_t>(f_.left + dx - w.x0) * static_cast<std::size_t>(w.rows) +
               static_cast<std::size_t>(f_.top + dy - w.y0);
    }
    std::size_t stride(int k) const { return static_cast<std::size_t>(w_[static_cast<std::size_t>(k - 1)].rows); }

private:
    struct Window {
        std::vector<float> v;  // column-major, with a few spare values at the end for wide reads
        int x0 = 0, y0 = 0, rows = 0;
    };
    // Fills the windows of frames 1..frameCount with value(k, X, Y), every read clamped to the
    // W x H frame; a frame that is not readable keeps zeros.
    void fill(int W, int H, const std::array<Range, 6>& rangeX, const std::array<Range, 6>& rangeY,
              const std::function<bool(int k)>& readable, const std::function<float(int k, int x, int y)>& value);
    FragmentBounds f_;
    int frames_;
    std::array<Window, 6> w_;
    double differenceScale_ = 1.0;  // 1 / shiftMeasureUnit: measure A's terms in whole units
    float darkLimit_ = 5.0f;         // 5 units: a pair of frames this dark makes no comb pixel
};

// What the search found, besides the records in the tool state.
struct ShiftSearchOutcome {
    bool ran = false;          // false for a reference frame outside 1..4 or another frame count
    bool six = false;
    bool edge = false;
    long passing = 0;          // six frames: combinations that go on to the compensator frames
    bool cancelled = false;
    // Every trial gave the same measure A: counted in grey steps, the fragment's levels change
    // by less than one step between the trials, and the row's shifts are the zero-shift trial's
    // by the tie rule, not a finding.
    bool balanceUnseen = false;
    // Every trial gave the same value of every measure (six frames: of the plain frames' pass,
    // after which no combination goes on): no row's shifts are a finding.
    bool nothingSeen = false;
};

// What the window and the command line say after a search that could not see the picture under
// the object's rule (its grey step `unit`): nothing for a search that could.
std::string unseenShiftText(bool balanceUnseen, bool nothingSeen, double unit, char separator);

// Four frames: every trial of the three other frames, the reference frame held at 0. Records
// BestA/BestB/BestC with their shifts (18.104's rule: the zero-shift trial takes a record on
// equality). The two procedures differ only in the variant the border test chose.
ShiftSearchOutcome ПереборДля4Кадров(ShiftToolState& s, const ImageObject& o, const SearchProgress& p = {},
                                     ShiftSearchCode code = ShiftSearchCode::Best);
ShiftSearchOutcome ПереборДля4КадровУКрая(ShiftToolState& s, const ImageObject& o, const SearchProgress& p = {},
                                          ShiftSearchCode code = ShiftSearchCode::Best);
// Six frames: the preliminary pass over the three other plain frames into the tables, the
// thresholds, then the compensator frames for each combination that passes. The reference frame
// is held at its applied shift.
ShiftSearchOutcome ПереборДля6Кадров(ShiftToolState& s, const ImageObject& o, const SearchProgress& p = {},
                                     ShiftSearchCode code = ShiftSearchCode::Best);
ShiftSearchOutcome ПереборДля6КадровУКрая(ShiftToolState& s, const ImageObject& o, const SearchProgress& p = {},
                                          ShiftSearchCode code = ShiftSearchCode::Best);

// The search command's work without its window: the tables afresh, the minima reset, the border
// test and the search for the object's frame count.
ShiftSearchOutcome runShiftSearch(ShiftToolState& s, const ImageObject& o, const SearchProgress& p = {},
                                  ShiftSearchCode code = ShiftSearchCode::Best);

// Texts of the result boxes Text4..Text39 (index = box number); no value leaves a box as it is.
using ShiftGridTexts = std::array<std::optional<std::string>, 40>;
// After the search of the fragment: x negated, the reference frame's boxes empty. Rows 2 to 4 of
// a six-frame search in which no combination passed are emptied.
ShiftGridTexts fragmentSearchGrid(const ShiftToolState& s, int reference, const ShiftSearchOutcome& r);
// After the search over the applied shifts: x and y as recorded.
ShiftGridTexts appliedSearchGrid(const ShiftToolState& s, int reference, int frameCount);

// The recorded shift of frame k (1..6) under a measure 'A', 'B', 'C' or 'D', as stored.
std::array<int, 2> recordedShift(const ShiftToolState& s, char measure, int k);

// The search over the shifts applied to the whole frames: every combination -N..N of the frames
// other than the reference frame is written into the object and measured by the statistics of
// the present shifts; the applied shifts are put back on every exit, cancelled or not.
struct AppliedSearchOutcome {
    bool ran = false;
    bool cancelled = false;
    long trials = 0;
    bool balanceUnseen = false;  // every combination filed the same measure A (ShiftSearchOutcome)
    bool nothingSeen = false;    // every combination filed the same value of every measure
};
AppliedSearchOutcome fullShiftSearch(ShiftToolState& s, ImageObject& o, const SearchProgress& p = {});

}  // namespace sv
