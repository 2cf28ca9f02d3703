#pragma once
// Reading one pixel's stored results back out of the parameter table, and the small per-pixel
// computations the maps and indicators make from them.
#include <array>
#include <cstdint>
#include <optional>

#include "engine/compute/harmonic_analysis.h"
#include "engine/model/pixel_parameters.h"

namespace sv {

// The current pixel's values as the read-outs, indicators and analysis windows use them.
// Fields a fetch does not fill keep their default (0) or the value the caller had.
struct PixelValues {
    float CurMeanIntensity = 0;
    double CurEllipticity = 0;
    double CurEllipticityAngle = 0;
    double CurAzimuth = 0;
    float CurStatus = 0;
    std::int16_t CurClippingCode = 0;
    double CurBrightnessDeficit = 0;
    float CurMeanDolpDifference = 0;
    float CurA2 = 0;
    float CurB2 = 0;
    float CurS3 = 0;
    float CurDop = 0;
    float CurDolp = 0;
    float CurDocp = 0;
    // Intensities and Stokes parameters: the fetches do not fill them (the table's intensity
    // planes are read where they are needed); windows that compute them afresh keep them here.
    float CurI0 = 0, CurI45 = 0, CurI90 = 0, CurI135 = 0, CurIk45 = 0, CurIk135 = 0;
    float CurS0 = 0, CurS1 = 0, CurS2 = 0;
    // The pixel the values belong to (1-based); set by the fetches.
    std::int32_t CurPixelX = 0;
    std::int32_t CurPixelY = 0;
};

// The read-out fetch: planes 1-7, 9, 16, 17, 19 of pixel (x, y), 1-based. A position outside
// the table (or an empty table, an object not computed yet) reads nothing and returns `into`.
PixelValues ОпределениеИнтенсивностей(const PixelParameters& table, int x, int y,
                                      PixelValues into = {});
// The fetch of the chosen-point indicators: planes 1-7, 9, 14, 15, 18, 17 (capped at 3), 19.
PixelValues ОпределениеИнтенсивностей_a2_b2(const PixelParameters& table, int x, int y,
                                            PixelValues into = {});

// Phase difference δ between Ey and Ex from s2 and s3 of one pixel, as a unit vector.
struct PhaseDifference {
    float CurI0 = 0, CurI45 = 0, CurI90 = 0, CurI135 = 0;  // plane values plus the additive term
    float CurMean45And135 = 0;                              // the full sum I45 + I135
    std::optional<float> CurNormS3;                         // s3 = sign(plane 18) × plane 19
    std::optional<float> CurNormS2;                         // s2, when I45 + I135 ≠ 0
    std::optional<float> CurPhaseDifference;                // δ, when s2 ≠ 0
    float PhaseSin = 0;
    float PhaseCos = 0;
};
// `addition` is the object's brightness addition, added to every intensity read. Outside the
// table the result is the unit vector (0, 0) with nothing else set.
PhaseDifference ВычислениеРазностиФаз(const PixelParameters& table, int x, int y, float addition);
// The same from a pixel's plane values (I0, I45, I90, I135, the compensator half difference and
// the degree of circular polarization), for passes that run over whole planes.
PhaseDifference phaseDifferenceOf(float i0, float i45, float i90, float i135, float halfDifference, float docp,
                                  float addition);
// δ as a Single from the arctangent `a` of s3 / s2 (s2 ≠ 0): a turned into the half of the plane
// that s2 and s3 point to. Monotonic in a.
inline float phaseAngleOfArctangent(double a, float s2, float s3)
{
    if (s2 < 0.0f) a += s3 >= 0.0f ? kPi : -kPi;
    return static_cast<float>(a);
}

// The S3 hemisphere indicator: a half disc of radius 44 whose column at x = 49 − r (r = 1..44)
// spans rows 49 − w to 49 + w in the colour of the pixel's azimuth hue, saturation and value
// falling off towards the flat side.
struct S3IndicatorColumn {
    int x = 0;
    int yTop = 0;
    int yBottom = 0;
    std::uint8_t red = 0, green = 0, blue = 0;
};
struct S3Indicator {
    bool drawn = false;  // false when the azimuth gives no hue sector (nothing is painted)
    std::array<S3IndicatorColumn, 44> columns{};  // columns[r-1]
};
// Box of the indicator picture, in pixels.
inline constexpr int kS3IndicatorWidth = 90;
inline constexpr int kS3IndicatorHeight = 96;
S3Indicator ЗакраскаПолусферыДляОтображS3(double azimuth, float saturationRange);

// Six-sector HSV to RGB with the hue running over azimuths 0..180° (30° per sector), each
// component rounded to the nearest integer (halves to even) and clamped to 0..255.
std::array<std::uint8_t, 3> hueColour(int sector, float fraction, float saturation, float value);

// Rewrites planes 2 (ellipticity) and 4 (azimuth) of every run of saturated pixels (clipping
// code 10 or more) along each row by the straight line between the good pixels at its ends. Runs
// that touch the left or right edge of a row are left unchanged. Returns the number of pixels
// rewritten.
std::int64_t approximateSaturatedRuns(PixelParameters& table);

}  // namespace sv
