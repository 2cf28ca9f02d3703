#pragma once
// The ellipsometric angles ψ and Δ of one pixel as the ellipsometric window shows them, in two
// columns: with all four intensities (left) and without the 90° frame, I(45°) + I(135°) − I(0°)
// taking the place of I(90°) (right). Every intensity is taken with the brightness addition, and
// every difference of intensities without it (it cancels there, or enters once, added last).
#include <optional>
#include <string>

#include "engine/model/polarizer_angle.h"

namespace sv {

struct EllipsometryInput {
    double angle = 0;                            // polarizer angle, radians (set)
    float I0 = 0, I45 = 0, I90 = 0, I135 = 0;    // as the table keeps them, without the addition
    float ellipticityAngle = 0;                  // the pixel's signed ellipticity angle
    int frameCount = 4;                          // 6: the sign of the ellipticity angle is known
    float addition = 0;                          // the object's brightness addition
};

// The value labels; an unset field keeps what the label shows.
struct EllipsometryTexts {
    std::optional<std::string> psiLeft, psiRight;      // Label21, Label22
    std::optional<std::string> deltaLeft, cosLeft;     // Label91, Label4
    std::optional<std::string> deltaRight, cosRight;   // Label93, Label8
    std::optional<float> phaseDifference;              // the last numeric Δ, radians
};

EllipsometryTexts ellipsometricAngles(const EllipsometryInput& in, char separator);

// "Угол поляризатора = 0.785рад. = 45.000°".
std::string polarizerAngleLine(double angle, char separator);
// "Эллипсометрические параметры пикселя (x ; y)".
std::string ellipsometryTitle(int x, int y);

}  // namespace sv

namespace sv {

struct PixelReport;
// Window 6's texts of the report's pixel for a polarizer angle (nothing when it is not set): the
// title, the angle line and its colour, the note above it, the button caption and the value labels.
void fillEllipsometryWindow(PixelReport& r, const PolarizerAngle& angle, char separator);

}  // namespace sv
