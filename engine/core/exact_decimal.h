#pragma once
// A decimal number held digit by digit, so that sums of typed numbers are exact: 0.1 + 0.2 − 0.3
// is 0 here, where doubles leave 5.6·10^-17, and 10^9 − 999999999.9 is 0.1, where doubles leave
// 0.10000002.
#include <optional>
#include <string>
#include <string_view>

namespace sv {

class ExactDecimal {
public:
    ExactDecimal() = default;  // 0

    // C notation: an optional sign, digits with an optional "." (either side of it may be empty,
    // but not both), an optional exponent ("e" or "E", an optional sign, digits). Nothing for any
    // other text.
    static std::optional<ExactDecimal> fromC(std::string_view text);
    // The shortest decimal that reads back as exactly `value` (0 for a value that is not finite).
    static ExactDecimal shortestOf(double value);
    static ExactDecimal shortestOf(float value);
    // Every digit of the single `value` holds (0.1f is 0.100000001490116119384765625).
    static ExactDecimal exactOf(float value);

    ExactDecimal operator+(const ExactDecimal& other) const;
    ExactDecimal operator-() const;
    ExactDecimal operator*(const ExactDecimal& other) const;
    bool operator==(const ExactDecimal& other) const = default;

    bool isZero() const { return digits_.empty(); }
    bool isNegative() const { return negative_; }  // below 0 (0 is not)
    // The nearest single and double (halves to even); ± infinity beyond their range.
    float nearestSingle() const;
    double nearestDouble() const;
    // Plain notation, no exponent, with `separator` as the point: "-0,0000015", "16777217".
    std::string text(char separator) const;
    // Rounded half away from zero to `decimals` decimals, as formatFixedPattern writes a number:
    // fixed(1000000.04, 3) == "1000000.040"; no minus sign for what rounds to 0.
    std::string fixed(int decimals, char separator) const;

private:
    bool negative_ = false;
    std::string digits_;  // no leading or trailing zeros; empty for 0
    int exponent_ = 0;    // the value is digits_ × 10^exponent_
    void normalise();
    std::string cText() const;  // digits_ "e" exponent_, with the sign
    template <typename T>
    T nearest() const;
};

}  // namespace sv
