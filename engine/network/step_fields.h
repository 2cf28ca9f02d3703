#pragma once
// Reading the network window's step and temperature fields. Two rules: the ring, common-azimuth
// and temperature fields take numbers as the angle parser reads them (degrees, minutes, seconds
// allowed); the bias and initial-sum fields take the leading number of the text, exponent allowed.
#include <optional>
#include <string_view>

namespace sv {

// An angle-parser field: the value, or none when the text has no digit, holds a letter or sign
// that is not an angle mark (so "1e-3" is refused rather than read as 13), or a number too large
// for a single.
std::optional<float> readDegreeField(std::string_view text, char decimalSeparator);

// Stores a read value into a double setting: it is replaced only when it differs from the value
// in single precision, so a double that the field shows exactly keeps its full precision.
void storeDegreeValue(double& setting, float value);

// The own-scan fields: every "," or "." met replaces the setting with the number read up to its
// end (a comma read as a point), so the last separator decides; without one the whole text is
// read. An empty text keeps the setting; a number beyond the single range the training keeps it in
// refuses, and the setting stays as it was (nothing of the text is taken).
struct OwnScanResult {
    bool ok = true;
    bool changed = false;
    double value = 0;
};
OwnScanResult readOwnScanField(std::string_view text, double current);

// The locale-independent leading number of a text: blanks skipped, sign, digits, ".", exponent E or
// D; 0 when the text does not begin with a number; none beyond double range.
std::optional<double> fieldLeadingNumber(std::string_view text);

}  // namespace sv
