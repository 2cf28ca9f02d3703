#pragma once
// Several trials of the shift searches measured at once, one trial per vector lane. Every lane
// adds the pixels of its own trial in the fragment's order (columns outer, rows inner) with the
// same single- and double-precision steps as a trial measured alone, so each lane's sums equal
// that trial's sums to the bit. The AVX-512 or AVX2 code is chosen at run time where the
// processor has it (as `code` allows); the portable code is the same source compiled for the
// baseline instruction set.
#include <array>
#include <cstddef>

#include "engine/shift/shift_search.h"

namespace sv {

// The pixels of one frame as a trial reads them: `first` is the value read at the fragment's
// first pixel, the next fragment row is one value on and the next fragment column `stride` on.
struct LaneColumns {
    const float* first = nullptr;
    std::size_t stride = 0;
};

// The unit the measures count in (shiftMeasureUnit): measure A's terms are multiplied by
// `differenceScale` (its inverse) before they are added, and a pair of frames up to `darkLimit`
// (5 units) is dark for the comb test.
struct MeasureUnits {
    double differenceScale = 1.0;
    float darkLimit = 5.0f;
};

// Measures of the seven four-frame trials that differ only in the y shift of frame `laneFrame`
// (3 or 4), from -3 to 3 (out[0] for -3): frames[laneFrame - 1] is read as under y shift -3, the
// other three frames as given. The lane frame's values are read eight at a time, so its window
// must hold one value past the last one a trial reads.
void measureFourLanes(const std::array<LaneColumns, 4>& frames, int laneFrame, int cols, int rows,
                      bool combsOnlyWhereLit, MeasureUnits units, FourFrameMeasures out[7], ShiftSearchCode code);

// Measure D of the 2401 compensator trials for one placement of the 45° and 135° frames: sums[q]
// for the trial q of the search (x5 = q / 343 - 3, y5 = q / 49 % 7 - 3, x6 = q / 7 % 7 - 3,
// y6 = q % 7 - 3). k45 and k135 are read as under the shift (-3, -3); k135 eight values at a
// time, so its window must hold one value past the last one a trial reads. ceiling[c * rows + j]
// is the largest 135° value that any trial reads at the fragment pixel of column c and row j.
void compensatorAnomalies(LaneColumns i45, LaneColumns i135, LaneColumns k45, LaneColumns k135, const float* ceiling,
                          int cols, int rows, float sums[2401], ShiftSearchCode code);

}  // namespace sv
