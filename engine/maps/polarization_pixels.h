#pragma once
// Per-pixel colour rules of the polarization-state maps (modes 2, 26, 28, 42 to 51). Each is pure:
// it reads pixel i of the object's parameter table through `MapPixelInputs` (map_pixels.h), so
// the map drawing and the map image export share one rule per mode. The constants are those of
// the rules (1.570796325, 3.14159265, 6.2831853, 1.04719755 ...), not pi.
#include <cstddef>
#include <cstdint>

#include "engine/maps/map_pixels.h"

namespace sv {

// The over-range marking of the maps that mark (nothing when the marking is off).
std::uint32_t markOverRange(const MapPixelInputs& in, std::size_t i, std::uint32_t colour);

// Mode 2: the ellipticity e of a four-frame (grey / violet) or six-frame (warm / blue) object.
std::uint32_t ellipticityColour(double e, float status, bool fourFrames);
std::uint32_t ellipticityPixel(const MapPixelInputs& in, std::size_t i);

// Mode 43: doubled deviation from the harmonic fit with the fault categories over it.
std::uint32_t harmonicFaultsPixel(const MapPixelInputs& in, std::size_t i);
// The same as a saved map writes it: the deviation summed in single precision.
std::uint32_t harmonicFaultsFilePixel(const MapPixelInputs& in, std::size_t i);
// Mode 42: the sum of the four residuals from the fit, capped at 255 (16-bit: times the gain).
float fitResidualSum(const MapPixelInputs& in, std::size_t i);
std::uint32_t fitDifferenceColour(float sum, bool saturated);
std::uint32_t fitDifferencePixel(const MapPixelInputs& in, std::size_t i);

// Modes 50 and 51: the mean of the 0°/90° or 45°/135° frames in grey.
std::uint32_t pairMeanPixel(int mode, const MapPixelInputs& in, std::size_t i);

// Mode 28: amplitude-ratio angle as brightness, phase difference as hue.
std::uint32_t amplitudePhaseWheel(float hue, float value);
std::uint32_t amplitudePhasePixel(const MapPixelInputs& in, std::size_t i);
// The same as a saved map writes it: a four-frame pixel with t = 0 and e = 0 is white.
std::uint32_t amplitudePhaseFilePixel(const MapPixelInputs& in, std::size_t i);

// Modes 26 (hue) and 48 (grey): the phase difference of Ey and Ex.
std::uint32_t phaseHueColour(float hue, std::uint32_t undefined);
std::uint32_t phaseDifferencePixel(int mode, const MapPixelInputs& in, std::size_t i);
// The same as a saved map writes them: a four-frame grey pixel of vertical azimuth is grey 64
// when e ≠ 0.
std::uint32_t phaseDifferenceFilePixel(int mode, const MapPixelInputs& in, std::size_t i);

// Modes 46 ((-90°; 90°]) and 47 ([0°; 180°)): the azimuth in grey.
std::uint32_t greyAzimuthPixel(int mode, const MapPixelInputs& in, std::size_t i);

// Mode 44: the spin flux density v = M / half range (MapPixelInputs::halfRange) in -1..1, 0 for a
// zero half range.
std::uint32_t twoSidedColour(double v);
double spinFlux(const PixelParameters& t, std::size_t i);  // M = a2 sin 2χ - h cos 2χ
std::uint32_t spinFluxPixel(const MapPixelInputs& in, std::size_t i);

// Mode 45: the Roberts cross of M at a pixel from its two diagonal differences.
std::uint32_t spinFluxGradientColour(double d1, double d2, bool directionColouring,
                                     const IntensityScale& scale);

// Mode 49: the degree of ellipticity q = (cos 2χ - s1) s3 in -1..1.
double ellipticityDegree(const PixelParameters& t, std::size_t i);
std::uint32_t ellipticityDegreePixel(const MapPixelInputs& in, std::size_t i);

}  // namespace sv
