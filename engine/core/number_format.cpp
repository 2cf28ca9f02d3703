#include "engine/core/number_format.h"

#include <cmath>
#include <cstdio>

namespace sv {

namespace {

// Digits of |value| rounded half away from zero to `decimals` decimals, without a separator,
// and the number of integer digits.
std::string roundedDigits(double value, int decimals, std::size_t& integerDigits)
{
    char buf[400];
    // 60 decimals are exact for every double that matters here: the value's binary expansion is
    // written out in full before we round it ourselves.
    std::snprintf(buf, sizeof buf, "%.60f", std::fabs(value));
    std::string s(buf);
    const std::size_t point = s.find('.');
    std::string digits = s.substr(0, point) + s.substr(point + 1);
    integerDigits = point;
    const std::size_t keep = point + static_cast<std::size_t>(decimals);
    const bool up = keep < digits.size() && digits[keep] >= '5';
    digits.resize(keep);
    if (up) {
        std::size_t i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
            if (i == 0) {
                digits.insert(digits.begin(), '1');
                ++integerDigits;
            }
        }
    }
    return digits;
}

std::string assemble(double value, const std::string& digits, std::size_t integerDigits, char separator)
{
    std::string out;
    bool nonZero = false;
    for (char c : digits) nonZero = nonZero || c != '0';
    if (std::signbit(value) && nonZero) out += '-';
    out += digits.substr(0, integerDigits);
    if (digits.size() > integerDigits) {
        out += separator;
        out += digits.substr(integerDigits);
    }
    return out;
}

}  // namespace

std::string formatFixedPattern(double value, int decimals, char separator)
{
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Inf" : "-Inf");
    std::size_t integerDigits = 0;
    const std::string digits = roundedDigits(value, decimals < 0 ? 0 : decimals, integerDigits);
    return assemble(value, digits, integerDigits, separator);
}

std::string formatOptionalDecimals(double value, int decimals, char separator)
{
    if (!std::isfinite(value)) return formatFixedPattern(value, 0, separator);
    std::size_t integerDigits = 0;
    std::string digits = roundedDigits(value, decimals < 0 ? 0 : decimals, integerDigits);
    while (digits.size() > integerDigits && digits.back() == '0') digits.pop_back();
    return assemble(value, digits, integerDigits, separator);
}

}  // namespace sv
