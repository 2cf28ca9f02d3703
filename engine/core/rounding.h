#pragma once
// Rounding of a real number to a whole number as the program does it everywhere: to the nearest
// one, halves to the even neighbour.
#include <cmath>
#include <cstdint>
#include <optional>

namespace sv {

// |v| below 2^51 is rounded by adding and removing 1.5 * 2^52, which drops the fraction in the
// processor's default round-to-nearest-even mode; larger values (and NaN) come back unchanged.
inline double roundHalfEven(double v)
{
    constexpr double kShift = 6755399441055744.0;
    if (!(v < 2251799813685248.0 && v > -2251799813685248.0)) return v;
    return (v + kShift) - kShift;
}

// The same as a 16-bit integer, as a project's whole numbers are read; nothing when it does not fit
// (or for NaN).
inline std::optional<std::int16_t> roundedInt16(double v)
{
    const double r = roundHalfEven(v);
    if (!(r >= -32768.0 && r <= 32767.0)) return std::nullopt;
    return static_cast<std::int16_t>(r);
}

// The same as a whole number, for geometry (values well within the range of long).
inline long roundHalfEvenToLong(double v) { return static_cast<long>(roundHalfEven(v)); }

// ⌊v⌋ held within ±2^30 (NaN as −2^30). For a position or a count formed from a ratio of a pixel:
// a half sum that a negative addition all but cancels makes a degree, and what is formed from it,
// as large as a single allows; held so, it stays far outside any chart, with room for an offset.
inline int floorWithin(double v)
{
    constexpr double kLimit = 1073741824.0;
    if (!(v > -kLimit)) return -1073741824;
    if (!(v < kLimit)) return 1073741824;
    return static_cast<int>(std::floor(v));
}

// The nearest whole number, halves away from zero (as std::lround), held within ±2^30 as floorWithin.
inline int roundAwayWithin(double v)
{
    constexpr double kLimit = 1073741824.0;
    if (!(v > -kLimit)) return -1073741824;
    if (!(v < kLimit)) return 1073741824;
    return static_cast<int>(std::lround(v));
}

}  // namespace sv
