#include "engine/network/step_fields.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "engine/core/accepted_ranges.h"
#include "engine/core/number_parsers.h"

namespace sv {

std::optional<float> readDegreeField(std::string_view text, char sep)
{
    // As every box that reads a typed number: a text read as another number than it shows, a part
    // that does not convert (two separators, too large or too small for the single the setting
    // passes through) and a text without digits are refused. The fields have no range of their own.
    return acceptedTypedNumber(text, sep, [](double) { return true; });
}

void storeDegreeValue(double& setting, float value)
{
    if (static_cast<float>(setting) != value) setting = static_cast<double>(value);
}

OwnScanResult readOwnScanField(std::string_view text, double current)
{
    if (text.empty()) return {true, false, current};
    const OwnScanResult refused{false, false, current};
    // The number as written, blanks at its ends aside: a sign, digits with one "," or "." as the
    // point, an exponent after E or D. Whatever else the text holds (a letter, a blank inside the
    // number, a second separator) would make it read as another number, and so do an exponent that
    // takes it past the single the training keeps it in, or so small that it would read as 0.
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::string number(text);
    int separators = 0;
    for (char& c : number) {
        if (c == ',' || c == '.') c = '.', ++separators;
        if (c == 'D' || c == 'd') c = 'e';
    }
    if (separators > 1) return refused;
    const Converted<double> v = convertCNumber(number);
    if (!v.value || std::fabs(*v.value) > FLT_MAX || (*v.value != 0.0 && static_cast<float>(*v.value) == 0.0f))
        return refused;
    return {true, true, *v.value};
}

}  // namespace sv
