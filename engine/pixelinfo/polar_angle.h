#pragma once
// The arithmetic of the polarizer-angle dialog: reading the radian box, folding an angle into
// [−π/2, π/2], writing an angle in degrees as the four degree boxes show it, and the dial's lines.
// The dialog's angles use the program's decimal π, so the preset ±π/4 is ±0.7853981625.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/exact_decimal.h"

namespace sv {

inline constexpr double kPolarizerPreset = 0.7853981625;

// An angle that is the preset up to 5e-6 in magnitude: the ellipsometric maps then use their
// simplified formulas. Decided from each object's own angle.
bool isPolarizerAt45(double angle);

// The radian box's value: a number with "," or "." as the point, a leading sign, blanks at its
// ends. Nothing (the angle then stays as it is) for a text that holds anything else or a second
// separator, for one without digits, and for a number beyond a double's range, too large or not 0
// but too small to hold.
std::optional<double> radianBoxValue(std::string_view text);

// The leading decimal number of a text ("." as the point, blanks skipped first), 0 when there is
// none; infinite when it is too large.
double leadingTypedNumber(std::string_view text);

// Folds into [−1.570796325, 1.570796325] by whole multiples of 3.14159265; both ends stay. The
// angle stands for its shortest decimal (the number typed), which is folded exactly and made a
// double once: 2 folds to the double nearest −1.14159265, 4.712388975 (270°) to the bound itself.
// Any size of angle returns at once; a value that is not finite folds to 0.
double foldPolarizerAngle(double angle);

// Degrees (single precision) as the decimal-degree box and the degree, minute and second boxes
// show them: −65.40844 gives "-65.408", "-65", "24", "30"; −0.5 gives "-0.500", "-0", "30", "0".
struct DegreeBoxes {
    std::string decimal, degrees, minutes, seconds;
};
DegreeBoxes degreeBreakdown(float degrees, char separator);
// The decimal-degree text with the fewest decimals (at most three) that show the value.
std::string shortestDegrees(float degrees, char separator);
// Radians → degrees and back, in the dialog's precision. Degrees become the double nearest
// degrees × 3.14159265 / 180, formed exactly from the decimal the degrees stand for (the text
// typed, or the shortest text of the single): 1° is 0.0174532925 and 0.1° 0.00174532925, which
// the radian box's shortest text shows as they are.
float radiansToDegrees(double radians);
double degreesToRadians(const ExactDecimal& degrees);
double degreesToRadians(float degrees);
// The radian box's text for an angle: four decimals where the box reads them back as the angle,
// otherwise the shortest text that it reads back as the angle (the fold's bound 1.570796325, which
// four decimals would show as 1.5708, beyond it: retyped, that text would fold to −90°); 1° shows
// 0,0174532925.
std::string radianText(double radians, char separator);

// The dial: two lines through the circle's centre at the angle, in twips of the frame; the red
// line is 30 twips shorter at each end. Positive angles rise to the right (y grows downwards).
struct DialLine {
    int x1, y1, x2, y2;
};
struct Dial {
    DialLine white, red;
};
Dial polarizerDial(double angle, int circleLeft = 4320, int circleTop = 1740, int circleSize = 720);

// The zero warnings: the radian box's five lines and the degree boxes' one line.
extern const char* const kZeroAngleWarningRadians;
extern const char* const kZeroAngleWarningDegrees;

}  // namespace sv
