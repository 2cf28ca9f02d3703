#pragma once
// Drawing helpers shared by the scale drawers and the map families that paint their own panel.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/maps/scale_panel.h"

namespace sv::scaledraw {

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr std::uint32_t kLightGrey = 0xE0E0E0u;
inline constexpr std::uint32_t kWhiteBack = 0xFFFFFFu;
inline const std::string kCrLf = "\r\n";

long nearest(double v);  // half to even
int byteOf(double v);    // half to even, clamped to 0..255
Rgb scaled(int r, int g, int b, double v);
// The level of wedge column i: the step is held in single precision and multiplied in double,
// so the last column of some widths is 254.
int floorLevel(long i, float step);
// Shows or hides several labels at once.
void show(ScalePanel& p, std::initializer_list<MapLabel> labels, bool visible);
// Starts a drawer: the window's formulas go, Picture1 gets its back colour and is cleared.
PanelStrip& startScale(ScalePanel& p, std::uint32_t back);
// The one-sided grey wedge at x = 4 .. n + 3 for a length L; returns n (the rounded length).
long greyWedge(PanelStrip& s, double length, int bottom);
void tick(PanelStrip& s, double x, double from, double to);
std::string whole(long long v);
void placeMax(ScalePanel& p, int width);
// The hue-saturation-value rule of the composite map at the value v.
Rgb hsv(double h, double s, double v);
// Dark red "Тёмный" and turquoise "Не опред." swatches in Picture3 with LabelM2(6) shown and
// LabelM2(2..5) hidden; Picture3's visibility and LabelM2(1)'s are the caller's.
void darkAndUndefinedLegend(ScalePanel& p);

}  // namespace sv::scaledraw

namespace sv::scaledraw {
// The grey wedge of the cyclic scales (azimuth, phase difference): columns i = 1 .. n at x = i + d
// from Picture1's top 15 to its height - 2, the columns after `copyAfter` repeated at the left end
// (x = i + d - L), the right-end tick, and the first four steps again after the right end.
// Returns n + 1, the column after the wedge.
long cyclicGreyWedge(PanelStrip& s, double length, int d, double copyAfter);
// Black ticks at the middle (rows 11..13) and the quarters (rows 10..13) of a wedge of length L.
void middleAndQuarterTicks(PanelStrip& s, double length);
// LabelMin, LabelMed and LabelMax of the degree scales: LabelMed centred at Int(L/2) - medShift.
void degreeScaleLabels(ScalePanel& p, double length, int medShift, const std::string& min, const std::string& med,
                       const std::string& max);
// The hue wedge at value 224 and saturation 1: columns i = 1 .. n at x = i + 3 down to `bottom`,
// hue i * span / L, with a grey fine tick where the fraction of hue * k is below 0.22. Returns n + 1.
long hueWedge(PanelStrip& s, double length, double span, int k, int bottom);
// The two-sided wedge of the signed scales over L = width - 8: light blue to black to warm, with
// its five ticks (the first from row `firstTickTop` to 14).
void twoSidedWedge(PanelStrip& s, double length, int firstTickTop);
void twoSidedTicks(PanelStrip& s, double length, int firstTickTop);
}  // namespace sv::scaledraw
