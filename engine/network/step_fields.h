#pragma once
// Reading the network window's step and temperature fields. Two rules: the ring, common-azimuth
// and temperature fields take numbers as the angle parser reads them (degrees, minutes, seconds
// allowed); the bias and initial-sum fields take a plain number, exponent allowed.
#include <optional>
#include <string_view>

namespace sv {

// An angle-parser field: the value, or none when the text has no digit, reads as another number
// than it shows (a letter, so that "1e-3" is refused rather than read as 13; a minus sign before
// a part's digits; a second separator), or holds a number too large or too small for a single. A
// minus sign after a digit is skipped as the parser skips it ("5-3" is 53).
std::optional<float> readDegreeField(std::string_view text, char decimalSeparator);

// Stores a read value into a double setting: it is replaced only when it differs from the value
// in single precision, so a double that the field shows exactly keeps its full precision.
void storeDegreeValue(double& setting, float value);

// The own-scan fields: the number the text shows, either separator as the point, an exponent after
// E or D allowed. An empty text keeps the setting; a text that reads as another number than it
// shows, and a number beyond the single range the training keeps it in or too small to hold, are
// refused, and the setting stays as it was (nothing of the text is taken).
struct OwnScanResult {
    bool ok = true;
    bool changed = false;
    double value = 0;
};
OwnScanResult readOwnScanField(std::string_view text, double current);

}  // namespace sv
