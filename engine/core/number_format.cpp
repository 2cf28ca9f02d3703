/*
 * Writes floating-point numbers as decimal text. The fixed and optional patterns share two steps:
 * roundedDigits gives a bare digit string with the count of its integer digits, and assemble adds
 * the sign and separator. appendFixedPattern has a faster integer route and falls back to those
 * steps near a half. The single-precision writers lengthen a fixed text until it reads back as the
 * same float, while formatShortest leaves the work to std::to_chars.
 */
#include "engine/core/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/core/number_parsers.h"

namespace sv {

namespace {

// Digits of |value| rounded half away from zero to `decimals` decimals, without a separator,
// and the number of integer digits. The number is first taken to 15 significant digits, as the
// program's number patterns always did, so 0.15 (stored just below) still rounds to 0.2.
std::string roundedDigits(double value, int decimals, std::size_t& integerDigits)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf: d.ddddddddddddddde[+-]xx
    std::string mantissa;
    for (const char* c = buf; *c && *c != 'e'; ++c)
        if (*c != '.') mantissa += *c;
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    std::string digits;
    // 1234.5 prints as 1.23450000000000e+03, giving exponent 3 and four integer digits. Fifteen
    // digits stop short of the units place of larger numbers: 1e20 needs 21 digits, so six zeros
    // are added.
    if (exponent >= 0) {
        digits = mantissa;
        if (static_cast<int>(digits.size()) < exponent + 1) digits.append(static_cast<std::size_t>(exponent + 1) - digits.size(), '0');
        integerDigits = static_cast<std::size_t>(exponent) + 1;
    } else {
        // 0.05 has exponent -2, so two zeros go in front: the first is the units digit, the second
        // the tenths.
        digits = std::string(static_cast<std::size_t>(-exponent), '0') + mantissa;  // leading "0" then zeros
        integerDigits = 1;
    }
    const std::size_t keep = integerDigits + static_cast<std::size_t>(decimals);
    if (digits.size() < keep) digits.append(keep - digits.size(), '0');
    // The first dropped digit alone decides, since the sign is handled elsewhere: 5 or more moves
    // the magnitude up, which is half away from zero. When nothing is dropped there is nothing to
    // round.
    const bool up = keep < digits.size() && digits[keep] >= '5';
    digits.resize(keep);
    // The carry runs left through the nines. 999.96 to one decimal keeps 9999 and drops a 6; all
    // four turn to 0, a 1 goes in front and integerDigits becomes 4, giving 1000.0.
    if (up) {
        std::size_t i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
                if (i == 0) {
                    digits.insert(digits.begin(), '1');
                    ++integerDigits;
                }
            } else {
                ++digits[i];
                break;
            }
        }
    }
    // No leading zeros beyond the units digit.
    while (integerDigits > 1 && digits.front() == '0') {
        digits.erase(digits.begin());
        --integerDigits;
    }
    return digits;
}

// The sign is decided from the rounded digits, so -0.04 to one decimal gives "0.0" without a
// minus.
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

std::string formatFixedOrUnknown(double value, int decimals, char separator)
{
    return std::isfinite(value) ? formatFixedPattern(value, decimals, separator) : kUnknownNumberText;
}

std::string formatFixedPattern(double value, int decimals, char separator)
{
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Inf" : "-Inf");
    std::size_t integerDigits = 0;
    const std::string digits = roundedDigits(value, decimals < 0 ? 0 : decimals, integerDigits);
    return assemble(value, digits, integerDigits, separator);
}

void appendFixedPattern(std::string& out, double value, int decimals, char separator)
{
    static constexpr double kScale[] = {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0, 1000000.0};
    const double magnitude = std::fabs(value);
    // The bound on decimals matches the seven entries of kScale. NaN and infinity fail the
    // magnitude test and so reach the general path.
    if (decimals >= 0 && decimals <= 6 && magnitude < 1e12) {
        const double s = magnitude * kScale[decimals];
        const double whole = std::floor(s);
        const double fraction = s - whole;
        // Rounding the number to 15 significant digits first moves s by far less than this margin,
        // so outside it the half-away-from-zero rounding of s itself gives the same digits.
        const double margin = 1e-12 * (s > 1.0 ? s : 1.0);
        // 1.25 to one decimal gives s = 12.5, exactly on the half, and goes to the slower path.
        // The margin grows with s and passes 0.5 near 5e11, so larger products go there too, and
        // the digits that remain fit the buffer easily.
        if (std::fabs(fraction - 0.5) > margin) {
            std::uint64_t n = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
            char digits[32];
            int count = 0;
            // Digits come out lowest first. The second condition pads with zeros until a units
            // digit exists: 0.05 to two decimals has n = 5, stored as 5, 0, 0 and written
            // backwards as 0.05.
            do {
                digits[count++] = static_cast<char>('0' + n % 10);
                n /= 10;
            } while (n > 0 || count <= decimals);
            bool nonZero = false;
            for (int i = 0; i < count; ++i) nonZero = nonZero || digits[i] != '0';
            if (std::signbit(value) && nonZero) out += '-';
            for (int i = count - 1; i >= 0; --i) {
                out += digits[i];
                if (i == decimals && decimals > 0) out += separator;
            }
            return;
        }
    }
    out += formatFixedPattern(value, decimals, separator);
}

std::string formatOptionalDecimals(double value, int decimals, char separator)
{
    if (!std::isfinite(value)) return formatFixedPattern(value, 0, separator);
    std::size_t integerDigits = 0;
    // Zeros are dropped only behind the integer part, so 100 keeps its own.
    std::string digits = roundedDigits(value, decimals < 0 ? 0 : decimals, integerDigits);
    while (digits.size() > integerDigits && digits.back() == '0') digits.pop_back();
    return assemble(value, digits, integerDigits, separator);
}



std::string formatGeneral(double value, int significant, char separator)
{
    if (!std::isfinite(value)) return "0";
    if (value == 0.0) return "0";
    char buf[64];
    // This print is used for its exponent after rounding: 9.9999999 to seven digits becomes
    // 1.000000e+01, so the exponent is 1, not 0.
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, value);
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    // 0.00001 with seven digits has exponent -5 and gets 11 decimals. A negative count becomes 0,
    // so 123456789 keeps its nine integer digits. The cap of 60 makes far smaller numbers come out
    // as "0".
    int decimals = significant - 1 - exponent;
    if (decimals < 0) decimals = 0;
    if (decimals > 60) decimals = 60;
    return formatOptionalDecimals(value, decimals, separator);
}



namespace {

// Both sides are narrowed to float before comparing, so digits beyond single precision do not
// matter. Text that cannot be parsed counts as a mismatch.
bool readsBackAsSingle(const std::string& text, double value, char separator)
{
    const std::optional<double> back = systemTextToDouble(text, separator);
    return back && static_cast<float>(*back) == static_cast<float>(value);
}

}  // namespace

std::string writtenAsSingle(const std::string& text, double value, int decimals, char separator)
{
    if (!std::isfinite(value) || readsBackAsSingle(text, value, separator)) return text;
    // 50 decimals hold every single from 10^-38 on with its nine significant digits.
    std::string t = text;
    // For 0.0001 from three decimals on, "0.000" reads back as 0 and fails, then "0.0001" matches
    // and ends the search. If no length matches, the last text tried is returned.
    for (int d = decimals; d <= 50; ++d) {
        t = formatFixedPattern(value, d, separator);
        if (readsBackAsSingle(t, value, separator)) break;
    }
    return t;
}

std::string formatFixedAsSingle(double value, int decimals, char separator)
{
    return writtenAsSingle(formatFixedPattern(value, decimals, separator), value, decimals, separator);
}

std::string singleInForceText(float value, int decimals, char separator)
{
    std::string t = formatFixedAsSingle(value, decimals, separator);
    // The separator test protects whole numbers: "100" written without decimals must not shrink to
    // "1". "45,00" loses its zeros, then the bare comma.
    if (t.find(separator) != std::string::npos) {
        while (t.back() == '0') t.pop_back();
        if (t.back() == separator) t.pop_back();
    }
    return t == "-0" ? "0" : t;
}

namespace {

// T must stay the caller's type: 0.1f widened to double would need far more digits to read back
// exactly. A failed conversion gives an empty string.
template <typename T>
std::string shortestText(T value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace

std::string formatShortest(float value) { return shortestText(value); }
std::string formatShortest(double value) { return shortestText(value); }

}  // namespace sv
