#pragma once
// Colours of the frame-shift tool: the azimuth hue, the four fragment-map colours of a pixel,
// the azimuth wheel, and the pulsing border of the chosen fragment square.
#include <cstdint>

#include "engine/maps/raster.h"

namespace sv {

inline constexpr double kShiftPi = 3.14159265;
inline constexpr double kShiftSector = 0.523598775;  // 30° in radians

// Hue of an azimuth in radians, one turn of the colour circle per 180°; components 34..225.
std::uint32_t azimuthColour(double azimuth);

// The four intensities of a pixel (and the two behind the compensator for six frames).
struct FragmentIntensities {
    float I0 = 0, I45 = 0, I90 = 0, I135 = 0, Ik45 = 0, Ik135 = 0;
};

struct FragmentColours {
    std::uint32_t difference = 0;  // S0(0°;90°) against S0(45°;135°)
    std::uint32_t degree = 0;      // degree of (linear) polarization
    std::uint32_t intensity = 0;   // mean intensity with the comb marks
    std::uint32_t azimuth = 0;
};

// The colours of one fragment pixel; every component clamped to 0..255.
FragmentColours fragmentColours(const FragmentIntensities& p, bool sixFrames);

// The azimuth (radians) by the rules of the fragment maps; false when all four intensities are
// equal (the pixel has no direction and shows light grey).
bool fragmentAzimuth(const FragmentIntensities& p, double& azimuth);

// The 57 x 57 legend of the azimuth map: the colour disc of radius 19 centred at (19, 36) over
// two grey axes, on `background`.
Raster azimuthWheel(std::uint32_t background);

// Border colour of the chosen fragment square at border phase p.
std::uint32_t squareBorderColour(int phase);

// Phase steps of the window's three timers.
int nextBorderPhase(int phase);  // 2, 4, ... 10, -9, -7, ... 11
int nextCursorPhase(int phase);  // 1..7
int cursorPictureOfPhase(int phase);  // 1 2 3 4 3 2 1
struct BlinkStep {
    int phase = 0;
    bool flash = false;     // the reference strip shows alone
    bool flashEnd = false;  // the chosen strip shows again
};
BlinkStep nextBlinkPhase(int phase);

}  // namespace sv
