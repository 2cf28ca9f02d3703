#pragma once
// The ellipsometric angles of a pixel: Psi (the angle whose tangent is |Rp/Rs|) and Delta (the
// phase difference of the p- and s-oscillations), from the intensities behind the analyzer at 0°,
// 45°, 90°, 135° (and behind the compensator), the polarizer angle and the frame options. Pure
// per-pixel rules for the maps of modes 56, 57, 59, 60 and their exports.
//
// Intensities are the plane values plus the brightness addition (their differences are formed
// without it: EllipsometryPixel). A pixel with negative intensities (a negative addition) never
// fails: a negative root or a zero divisor gives the undefined answer.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/model/image_object.h"
#include "engine/model/display_options.h"
#include "engine/maps/raster.h"

namespace sv {

constexpr double kPsiGreyPerRadian = 162.3380421392315;  // 255 / 1.570796325

// What a drawing settles once: the polarizer angle as a Single, the tangent's magnitude (with
// ±π/2 taken 1e-5 short of it), the sign (0 counts as +1), whether the angle is ±45° (within
// 5e-6 of 0.7853981625 in magnitude), the frame option and the frame count.
struct EllipsometrySetup {
    float angle = 0.0f;
    float tanAbs = 0.0f;
    float sign = 1.0f;
    bool atPlusHalfPi = false;
    bool at45 = false;
    bool without90 = false;
    int frames = 4;
};
EllipsometrySetup ellipsometrySetup(double polarizerAngle, bool without90, int frames);
// The setup of an object's maps and exports: its polarizer angle in force, or nothing while the
// angle is not set (then nothing ellipsometric of the object is computed).
std::optional<EllipsometrySetup> ellipsometrySetup(const ImageObject& object, bool without90);

// One pixel's inputs (intensities with the addition; chi is the ellipticity angle, only its sign
// counts; ik45 and ik135 are read only where a six-frame branch needs them). The differences of
// intensities, and the intensity that stands for a frame left out (the sum of a pair less a third
// intensity), are formed from the table's values without the addition, which cancels in them or is
// added last: so they keep the pixel's own resolution however large the addition.
struct EllipsometryPixel {
    float i0 = 0, i45 = 0, i90 = 0, i135 = 0;
    float ik45 = 0, ik135 = 0;
    double chi = 0;
    // The table's values and the addition.
    float t0 = 0, t45 = 0, t90 = 0, t135 = 0, tk45 = 0, tk135 = 0;
    float add = 0;
    double diagonalDifference() const { return static_cast<double>(t45) - t135; }      // I(45°) − I(135°)
    double compensatorDifference() const { return static_cast<double>(tk45) - tk135; }  // Iк(45°) − Iк(135°)
    // I(45°) + I(135°) − I(c) and Iк(45°) + Iк(135°) − I(c), each with the addition once.
    double diagonalsLess(float c) const { return static_cast<double>(t135) + t45 - c + add; }
    double compensatorsLess(float c) const { return static_cast<double>(tk135) + tk45 - c + add; }
};
EllipsometryPixel ellipsometryPixel(const PixelParameters& table, std::size_t i, float addition);

// The outcome of a Psi or Delta computation: a value, or one of the special cases.
enum class AngleCase : std::uint8_t {
    Value,             // `radians` holds the angle
    NoLight,           // every intensity read is 0
    Undefined,         // the data admit no value
    CompensatorPlus,   // Delta only: no light in the plain frames, Iк(45°) > Iк(135°)
    CompensatorMinus,  // Delta only: no light in the plain frames, Iк(45°) < Iк(135°)
};
struct EllipsometricAngle {
    AngleCase kind = AngleCase::Undefined;
    double radians = 0.0;
    bool fixed = false;  // a fixed answer of a special case, not a computed value
};

// Psi of map 56 (the fixed answers black and white are the values 0 and 1.570796325).
EllipsometricAngle psiAngle(const EllipsometrySetup& s, const EllipsometryPixel& p);
std::uint32_t psiColour(const EllipsometricAngle& psi);
// Psi as a saved map writes it: without the 90° frame the polarizer angle plays no part, and the
// derived 90° intensity comes from the normalised ratio of I(45°) + I(135°) (or of the
// compensator pair where that sum is 0).
EllipsometricAngle psiFileAngle(const EllipsometrySetup& s, const EllipsometryPixel& p);

// Delta of the colour map 57 (0 to 2π).
EllipsometricAngle deltaAngle(const EllipsometrySetup& s, const EllipsometryPixel& p);
std::uint32_t deltaColour(const EllipsometricAngle& delta);
// Delta of the grey map 60 (six frames: 0 to 2π; four frames: 0 to π, chi not used) and its grey.
EllipsometricAngle deltaGreyAngle(const EllipsometrySetup& s, const EllipsometryPixel& p);
std::uint32_t deltaGreyColour(const EllipsometrySetup& s, const EllipsometricAngle& delta);

// Delta as the value table gives it (0 to 2π): the colour map's rule with the table's own order of
// root arguments, the correction only for the regular product, and no compensator colours
// without the 90° frame.
EllipsometricAngle deltaTableAngle(const EllipsometrySetup& s, const EllipsometryPixel& p);

// Map 59: brightness from Psi, hue from Delta; grey at the Psi brightness where Delta is undefined.
struct PsiDelta {
    enum Kind : std::uint8_t { Hue, Grey, Black, CompensatorPlus, CompensatorMinus } kind = Grey;
    float value = 0.0f;  // V, the Psi brightness 0..255 (not rounded)
    float hue = 0.0f;    // H = Delta / 60°, 0..6
};
PsiDelta psiDelta(const EllipsometrySetup& s, const EllipsometryPixel& p);
std::uint32_t psiDeltaColour(const PsiDelta& pd);

// The hue wheel of these maps: position h in sixths of a turn (6 counts as 0), saturation s,
// value v, each component rounded half to even.
std::uint32_t hueWheel(float h, double s, double v);
// The same for n hues at one saturation and value, four at a time where the processor can.
void hueWheels(const float* h, std::size_t n, double s, double v, std::uint32_t* out);

// Pixel i of maps 56, 57, 59, 60 as a saved map writes it: 56 and 57 as on the screen (56 without
// the 90° frame by psiFileAngle); 59 and 60 by their own rules, which take Psi from the normalised
// ratio where the 90° intensity is 0 or not used, C from sin 2Psi (mode 60: with substitutes where
// Psi is 0 or π/2), and 59 without the 90° frame without the factor |tg P|.
std::uint32_t ellipsometryFilePixel(int mode, const EllipsometrySetup& s, const PixelParameters& table,
                                    std::size_t i, float addition);
// Pixel i of maps 56, 57, 59, 60.
std::uint32_t ellipsometryPixelColour(int mode, const EllipsometrySetup& s, const PixelParameters& table,
                                      std::size_t i, float addition);
bool isEllipsometryMode(int mode);  // 56, 57, 59, 60
// Pixels first .. first + w - 1 (one row) of map 56, 57, 59 or 60 into out, as
// ellipsometryPixelColour gives them; the Delta arctangents of maps 57 and 60 are taken for the
// whole row in one vector pass where that settles them (bounded_functions.h).
void paintEllipsometryRow(int mode, const EllipsometrySetup& s, const PixelParameters& table, std::size_t first,
                          std::size_t w, float addition, std::uint32_t* out);

}  // namespace sv
