#pragma once
// Per-pixel quantities that the gradient maps difference but the parameter table does not hold:
// the normalised Stokes parameters, the unit vector of the phase difference and the
// amplitude-ratio angle. Each is computed once per pixel into a plane (x fastest, 0-based index
// (y-1)*width + (x-1)) instead of once per neighbour, with the same single-precision steps.
#include <vector>

#include "engine/core/progress.h"
#include "engine/model/pixel_parameters.h"

namespace sv {

// Each plane function writes `out`, resizing it to the table's size (a buffer of that size is
// reused as it is, new storage is not cleared first). A drawing passes its progress sink as
// `stop`: once that is cancelled, the function returns within a block of pixels per thread and
// leaves the rest of the plane unwritten, a plane of no use.
// s1 = a2 / ((I90 + I0) / 2), 0 where I0 + I90 is 0.
void normalisedS1Plane(const PixelParameters& table, PlaneVector& out, const Progress* stop = nullptr);
// s2 = b2 / ((I135 + I45) / 2), 0 where I45 + I135 is 0.
void normalisedS2Plane(const PixelParameters& table, PlaneVector& out, const Progress* stop = nullptr);
// s3 = sign(compensator half difference) * |degree of circular polarization|.
void normalisedS3Plane(const PixelParameters& table, PlaneVector& out, const Progress* stop = nullptr);

// Amplitude-ratio angle gamma in [0, pi/2]: 0 for a pixel of zero mean intensity, else
// pi/2 - arccos(cos 2chi * cos 2theta) / 2, computed through the arctangent.
float amplitudeRatioAngle(float meanIntensity, float ellipticityAngle, float azimuth);
void amplitudeRatioAnglePlane(const PixelParameters& table, PlaneVector& out,
                              const Progress* stop = nullptr);

// Unit vector of the phase difference between Ey and Ex of every pixel, as sine and cosine
// planes, with the brightness addition added to every intensity.
void phasePlanes(const PixelParameters& table, float addition, PlaneVector& sine,
                 PlaneVector& cosine, const Progress* stop = nullptr);

}  // namespace sv
