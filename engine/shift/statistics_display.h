#pragma once
// The statistics maps of the frame-shift window: for the chosen frame, each measure over all
// its candidate shifts -N..N with the other frames at their applied shifts, drawn grey from the
// map's lowest value (black) to its highest (white), the lowest value green, and captioned with
// the value at the applied shifts and where the lowest one lies. Besides drawing, the displays
// keep the per-combination minima, maxima and their positions and lower the best records that
// the window's searches share.
#include <array>
#include <cstdint>
#include <string>

#include "engine/shift/statistics_view.h"

namespace sv {

struct ImageObject;
struct ShiftToolState;

// The applied shift of every frame slot, [0] unused.
struct AppliedShifts {
    std::array<int, 7> x{};
    std::array<int, 7> y{};
};
AppliedShifts appliedShiftsOf(const ImageObject& o);

// Reference frame 1 or 2 (`ОтобразитьРезультатСтатистики1_2`) and 3 or 4 (`…3_4`): chosen frames
// 1..4 other than the reference. Any other combination, or an applied shift that a table read
// here would be indexed with lying outside -N..N, changes nothing.
void ОтобразитьРезультатСтатистики1_2(ShiftToolState& s, const ImageObject& o, StatisticsView& view,
                                      char decimalSeparator);
void ОтобразитьРезультатСтатистики3_4(ShiftToolState& s, const ImageObject& o, StatisticsView& view,
                                      char decimalSeparator);
// The compensator frames 5 and 6 of a six-frame object chosen; the same rules otherwise.
void ОтобразитьРезультатСтатистики5_6(ShiftToolState& s, const ImageObject& o, StatisticsView& view,
                                      char decimalSeparator);

// Grey level of a cell `above` the map's lowest value at `scale`: rounded half to even, 0..255.
std::uint32_t statisticsGrey(double above, float scale);

}  // namespace sv
