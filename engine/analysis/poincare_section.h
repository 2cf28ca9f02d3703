#pragma once
// Charts of polarization states on the equatorial section of the Poincaré sphere (the plane of
// the normalised s1 and s2): the grid of 163 × 141 cells around cell (66, 72), 64 cells to a unit,
// s1 to the right and s2 upward, and the colours and words that present its counts. Also the mean
// compensator transmission over a selection.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/analysis/selection_walk.h"
#include "engine/model/image_object.h"
#include "engine/result/readout.h"  // Rgb

namespace sv {

constexpr int kSectionColumns = 163;
constexpr int kSectionRows = 141;

struct SectionGrid {
    std::vector<std::int32_t> hits = std::vector<std::int32_t>(kSectionColumns * kSectionRows, 0);
    std::int32_t& at(int k, int l) { return hits[static_cast<std::size_t>(k) * kSectionRows + l]; }
    std::int32_t at(int k, int l) const { return hits[static_cast<std::size_t>(k) * kSectionRows + l]; }
    void clear() { std::fill(hits.begin(), hits.end(), 0); }
    // The largest count (the first of equal counts in column-outer order does not matter here).
    double maximum() const;
};

struct Cell {
    int k = 0;
    int l = 0;
    bool operator==(const Cell&) const = default;
};

// Cell of a selection pixel from its table values; nothing when it falls outside the grid.
std::optional<Cell> selectionSectionCell(float a0, float i0, float i45, float i90, float i135, float a2, float b2);

// Cell of a profile sample from its ellipticity angle χ and azimuth ψ (radians): r = cos 2χ.
Cell profileSectionCell(double ellipticityAngle, double azimuth);

// Counts every pixel of the object's selection into a fresh grid; the second form walks the
// selection `s` over the object's table, and ends early once `stop` is cancelled (the grid it
// returns then stands for nothing).
SectionGrid selectionSectionChart(const ImageObject& o);
SectionGrid selectionSectionChart(const PixelParameters& table, const WalkedSelection& s, const Progress* stop = nullptr);

// The states of a selection's pixels as points of the azimuthal plane in a picture of
// `width` × `height`, about (216, 72) with 65 points to a unit: r = cos 2χ, at (216 + 65·r·cos 2ψ,
// 72 − 65·r·sin 2ψ) rounded to the nearest. Pixels of status 11 or more are left out, and so are
// points off the picture. `hits` is row-major, 1 where a point falls. Ends early once `stop` is
// cancelled (the mask it returns then stands for nothing).
struct StatesMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> hits;
    bool at(int x, int y) const { return hits[static_cast<std::size_t>(y) * width + x] != 0; }
};
StatesMask selectionStatesMask(const PixelParameters& table, const WalkedSelection& s, int width, int height,
                               const Progress* stop = nullptr);

// Density colour of a count n against the largest count m: light green for the fewest, black for
// the fullest (single precision, rounded down).
Rgb densityColour(double n, double m);

// The word after the largest count: "точка", "точки" or "точек".
std::string pointsWord(double n);

// Mean compensator transmission of the selection. Empty for the cylinder rectangles (nothing is
// reported); `text` is the message to show.
struct TransmissionReport {
    bool shown = false;
    std::string text;
};
TransmissionReport compensatorTransmission(const ImageObject& o, char decimalSeparator);
// The second form ends early once `stop` is cancelled, and reports nothing then.
TransmissionReport compensatorTransmission(const PixelParameters& table, const WalkedSelection& s, char decimalSeparator,
                                           const Progress* stop = nullptr);

}  // namespace sv
