#pragma once
// How the mean degree of linear polarization of a selection changes when every frame but the
// reference frame is shifted right by a fraction of a pixel (0.0, 0.1, ..., 0.9). A diagnostic of
// sub-pixel misalignment: it changes nothing.
#include <array>
#include <string>

namespace sv {

class FrameGreySource;
class Progress;

struct DolpScanArea {
    int x0, y0, x1, y1;  // inclusive corners, in any order (1-based)
};

// The ten means, for shifts s/10 pixel, s = 0..9. The rectangle is clipped to the frames; the
// last image column, which has no right neighbour to interpolate with, keeps its unshifted levels
// (so it does not pull the means towards 0). Returns all zeros for an empty rectangle.
// `progress` (optional) advances over the ten passes' columns; once it is cancelled the scan stops
// at the next column and what it returns means nothing.
std::array<float, 10> selectionDolpScan(const FrameGreySource& grey, DolpScanArea area, int referenceFrame,
                                        Progress* progress = nullptr);

// The report: the note, then one line per shift, lines ended by CR LF.
std::string dolpScanReport(const std::array<float, 10>& means, char decimalSeparator);

}  // namespace sv
