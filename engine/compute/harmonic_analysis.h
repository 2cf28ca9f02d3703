#pragma once
// Harmonic analysis of one pixel: the intensities behind a linear analyzer at 0°, 45°, 90° and
// 135° (and, for six-frame objects, behind a quarter-wave compensator at 45° and 135°) give the
// second harmonic I(θ) = a0 + a2·cos 2θ + b2·sin 2θ, the normalised Stokes parameters, the
// degrees of polarization, the polarization ellipse and the brightness deficit.
//
// Both analyses are pure: the result depends only on the pixel's intensities, the object's
// brightness addition and the frames' full scale. Nothing is carried from one pixel to the next.
#include <array>
#include <cstdint>

namespace sv {

// Angle constants as the program has always written them (not the full-precision values): maps
// and exports reproduce these exact numbers.
inline constexpr double kPi = 3.14159265;
inline constexpr double kHalfPi = 1.570796325;
inline constexpr double kQuarterPi = 0.7853981625;
inline constexpr double kSixthPi = 0.523598775;

// Full scale of a frame value: saturation is "value ≥ full scale", black is "value ≤ 0".
inline constexpr float kFullScale8 = 255.0f;
inline constexpr float kFullScale16 = 65535.0f;

struct HarmonicResult {
    // Coefficients of the second harmonic (without the brightness addition).
    float a0 = 0;  // mean intensity; for a six-frame pixel with both linear half sums 0, Mk
    float a2 = 0;
    float b2 = 0;
    // 10 × (frames at or above full scale) + (frames at or below 0).
    std::int16_t clippingCode = 0;
    // Half sums including the brightness addition.
    float mean0And90 = 0;    // M0 = (I0 + I90)/2 + A
    float mean45And135 = 0;  // M45 = (I45 + I135)/2 + A
    float meanIk = 0;        // Mk = (Ik45 + Ik135)/2 + A (six frames)
    // Normalised Stokes parameters; after a deficit search, their values at the last level tried.
    float s1 = 0;
    float s2 = 0;
    float s3 = 0;  // six frames, only when a deficit search ran
    // Degree of linear polarization D (P_L for six frames).
    double dolpDouble = 0;
    float dolp = 0;
    // Six frames only (0 for four): V = (Ik45 − Ik135)/2, degrees, transmission.
    float compensatorHalfDifference = 0;  // V, the sign of S3
    float dop = 0;
    float docp = 0;
    float compensatorTransmission = 0;
    // Ellipse.
    double ellipticity = 0;       // e
    double ellipticityAngle = 0;  // χ
    double azimuth = 0;           // θ, (−π/2, π/2]
    float status = 0;             // PixelStatusCode
    double deficit = 0;           // brightness deficit, 0 when the degree does not exceed 1
    // Divisors of the deficit search (0 when no search ran).
    float s0ForS1 = 0;
    float s0ForS2 = 0;
    float s0ForS3 = 0;
    float additionRatio = 0;  // k = A/a0 + 1 (four frames, degree above 1 with an addition)
    // Whether the pixel counts among the pixels whose degree exceeds 1, and whether its deficit
    // takes part in the running maximum of a pass.
    bool countedAboveOne = false;
    bool competesForMaxDeficit = false;
};

// The brightness deficit is the light, in the pixel's own intensity units, at which its degree stops
// exceeding 1, on a grid of 0.2 of those units: it depends on the intensities and the addition only,
// not on the rule or the weights that made them.

// Four frames: I = {I0, I45, I90, I135}.
HarmonicResult Вычисление_a0_a2_b2(const std::array<float, 4>& I, float addition, float fullScale = kFullScale8);
// Four frames whose every intensity carries the addition `raise` already (a training set's reference
// object keeps its intensities so): the analysis without an addition of its own of I0 + raise …
// I135 + raise, with the differences and the orderings taken from I itself, where the raise
// cancels, so that a raise far above the pixel's levels leaves them whole. `saturatedFrames` (bit k
// for I[k]) marks frames saturated by their channels whatever their level (greyLevelFullScale).
HarmonicResult analyseRaisedIntensities(const std::array<float, 4>& I, float raise, float fullScale = kFullScale8,
                                        std::uint32_t saturatedFrames = 0);
// Six frames: I = {I0, I45, I90, I135, Ik45, Ik135}.
HarmonicResult Вычисление_a0_a2_b2_с_Компенсатором(const std::array<float, 6>& I, float addition,
                                                     float fullScale = kFullScale8);

// The value stored in the ellipticity-angle plane: the angle rounded to single precision, except
// that the single nearest π/4 (0.7853982) is stored as the next single below it, 0.7853981.
inline float storedEllipticityAngle(double chi)
{
    const float v = static_cast<float>(chi);
    return v == 0.7853982f ? 0.7853981f : v;
}

}  // namespace sv
