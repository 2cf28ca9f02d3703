/*
 * Decimal arithmetic without rounding: a number is a string of digits, a power of ten and a sign,
 * so 12.5 is held as 125 with exponent -1. Texts, singles and doubles come in through fromC, and
 * results of sums and products pass through normalise, which gives each value one form. The
 * singles, doubles and printed texts that go out are formed from the exact digits, so a chain of
 * operations is rounded at its end and not at each step.
 */
#include "engine/core/exact_decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <vector>

namespace sv {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// a + b, both strings of digits of the same length.
std::string addDigits(const std::string& a, const std::string& b)
{
    // One digit longer than the inputs, for the last carry: 95 + 07 gives 102. Where there is no
    // carry the leading zero stays, and normalise strips it.
    std::string out(a.size() + 1, '0');
    int carry = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        const int s = (a[i] - '0') + (b[i] - '0') + carry;
        out[i + 1] = static_cast<char>('0' + s % 10);
        carry = s / 10;
    }
    out[0] = static_cast<char>('0' + carry);
    return out;
}

// a − b, both of the same length, a not below b.
std::string subtractDigits(const std::string& a, const std::string& b)
{
    std::string out(a.size(), '0');
    int borrow = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        int d = (a[i] - '0') - (b[i] - '0') - borrow;
        // A digit below zero borrows ten from the next one: 2 − 5 leaves 7 and a borrow of 1.
        // Since a is not below b, no borrow is left over at the first digit.
        borrow = d < 0 ? 1 : 0;
        out[i] = static_cast<char>('0' + d + 10 * borrow);
    }
    return out;
}

// The largest exponent a text may give: far beyond every number a box holds, and small enough
// that the digits of a sum stay a few kilobytes.
constexpr int kLargestExponent = 4000;

}  // namespace

// Strips zeros at both ends, moving the trailing ones into the exponent: 001200 with exponent -2
// becomes 12 with exponent 0. Zero becomes no digits, exponent 0 and no sign. nearest relies on
// the missing leading zeros when it judges the order of magnitude.
void ExactDecimal::normalise()
{
    const std::size_t first = digits_.find_first_not_of('0');
    if (first == std::string::npos) {
        digits_.clear();
        exponent_ = 0;
        negative_ = false;
        return;
    }
    digits_.erase(0, first);
    const std::size_t last = digits_.find_last_not_of('0');
    exponent_ += static_cast<int>(digits_.size() - 1 - last);
    digits_.resize(last + 1);
}

// Point digits join the same string and each lowers the exponent by one: "-1.50e3" gathers 150
// with exponent -2 + 3 = 1, normalised to 15 with exponent 2, negative.
std::optional<ExactDecimal> ExactDecimal::fromC(std::string_view text)
{
    ExactDecimal d;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negative_ = text[i++] == '-';
    std::size_t count = 0;
    while (i < text.size() && isDigit(text[i])) d.digits_ += text[i++], ++count;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) d.digits_ += text[i++], ++count, --d.exponent_;
    }
    // At least one digit is needed on either side of the point: "5." and ".5" are read, "." and
    // "-" are not.
    if (count == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool minus = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) minus = text[i++] == '-';
        if (i == text.size()) return std::nullopt;
        int power = 0;
        while (i < text.size() && isDigit(text[i])) {
            power = power * 10 + (text[i++] - '0');
            // Checked after each digit, so that a long exponent is refused before the int can
            // overflow.
            if (power > kLargestExponent) return std::nullopt;
        }
        d.exponent_ += minus ? -power : power;
    }
    // Anything left after the number refuses the whole text.
    if (i != text.size() || std::abs(d.exponent_) > 2 * kLargestExponent) return std::nullopt;
    d.normalise();
    return d;
}

ExactDecimal ExactDecimal::shortestOf(double value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc() || !std::isfinite(value)) return {};
    return fromC(std::string_view(buffer, static_cast<std::size_t>(end - buffer))).value_or(ExactDecimal{});
}

// Kept apart from the double version because the shortest text depends on the type: the single
// 0.1f gives 0.1, but widened to a double it would give 0.10000000149011612.
ExactDecimal ExactDecimal::shortestOf(float value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc() || !std::isfinite(value)) return {};
    return fromC(std::string_view(buffer, static_cast<std::size_t>(end - buffer))).value_or(ExactDecimal{});
}

ExactDecimal ExactDecimal::exactOf(float value)
{
    // A single's binary fraction ends within 149 decimals: printed with 150, the digits are exact.
    char buffer[256];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                         std::chars_format::fixed, 150);
    if (ec != std::errc() || !std::isfinite(value)) return {};
    return fromC(std::string_view(buffer, static_cast<std::size_t>(end - buffer))).value_or(ExactDecimal{});
}

ExactDecimal ExactDecimal::operator-() const
{
    ExactDecimal d = *this;
    // Zero keeps no sign, so that it stays in its one form.
    if (!d.isZero()) d.negative_ = !d.negative_;
    return d;
}

ExactDecimal ExactDecimal::operator+(const ExactDecimal& other) const
{
    if (isZero()) return other;
    if (other.isZero()) return *this;
    // Both on the finer exponent, then to the same length.
    const int e = std::min(exponent_, other.exponent_);
    // 1.5 + 0.25 becomes 150 and 025 on exponent -2, and their sum 0175 reads 1.75.
    std::string a = digits_ + std::string(static_cast<std::size_t>(exponent_ - e), '0');
    std::string b = other.digits_ + std::string(static_cast<std::size_t>(other.exponent_ - e), '0');
    const std::size_t n = std::max(a.size(), b.size());
    // With equal lengths, comparing the strings below compares the numbers.
    a.insert(0, n - a.size(), '0');
    b.insert(0, n - b.size(), '0');
    ExactDecimal sum;
    sum.exponent_ = e;
    if (negative_ == other.negative_) {
        sum.negative_ = negative_;
        sum.digits_ = addDigits(a, b);
    } else if (a >= b) {
        sum.negative_ = negative_;
        sum.digits_ = subtractDigits(a, b);
    } else {
        sum.negative_ = other.negative_;
        sum.digits_ = subtractDigits(b, a);
    }
    // Opposite equal numbers leave a row of zeros here, which becomes the unsigned zero.
    sum.normalise();
    return sum;
}

ExactDecimal ExactDecimal::operator*(const ExactDecimal& other) const
{
    if (isZero() || other.isZero()) return {};
    // Digit by digit into columns, then the carries from the last column on.
    const std::size_t n = digits_.size(), m = other.digits_.size();
    // A product has at most n + m digits, so column 0 receives nothing but a carry. For 12 × 34
    // the columns are 0, 3, 10, 8, and the carries turn them into 0408.
    std::vector<unsigned> columns(n + m, 0);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < m; ++j)
            columns[i + j + 1] += static_cast<unsigned>(digits_[i] - '0') * static_cast<unsigned>(other.digits_[j] - '0');
    std::string out(n + m, '0');
    unsigned carry = 0;
    for (std::size_t k = n + m; k-- > 0;) {
        const unsigned v = columns[k] + carry;
        out[k] = static_cast<char>('0' + v % 10);
        carry = v / 10;
    }
    ExactDecimal product;
    product.negative_ = negative_ != other.negative_;
    product.digits_ = std::move(out);
    product.exponent_ = exponent_ + other.exponent_;
    product.normalise();
    return product;
}

std::string ExactDecimal::cText() const
{
    return (negative_ ? "-" : "") + (isZero() ? std::string("0") : digits_) + "e" + std::to_string(exponent_);
}

template <typename T>
T ExactDecimal::nearest() const
{
    // Read straight into the target type, so the value is rounded once; a single formed through a
    // double could be rounded twice and land on its neighbour.
    const std::string t = cText();
    T v = 0;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Beyond the range: the magnitude's order tells an overflow from an underflow.
        const long order = static_cast<long>(digits_.size()) + exponent_;
        // from_chars leaves v unchanged here. 1e400 has order 401 and gives infinity, 1e-400 has
        // order -399 and gives 0.
        v = order > 0 ? std::numeric_limits<T>::infinity() : T(0);
        return negative_ ? -v : v;
    }
    return v;
}

float ExactDecimal::nearestSingle() const { return nearest<float>(); }
double ExactDecimal::nearestDouble() const { return nearest<double>(); }

std::string ExactDecimal::fixed(int decimals, char separator) const
{
    if (decimals < 0) decimals = 0;
    // The digits of the value × 10^decimals, rounded half away from zero to a whole number.
    std::string whole;
    const long shift = static_cast<long>(exponent_) + decimals;
    if (shift >= 0) {
        whole = digits_ + std::string(isZero() ? 0 : static_cast<std::size_t>(shift), '0');
    } else {
        const std::size_t cut = static_cast<std::size_t>(-shift);
        const std::size_t n = digits_.size();
        whole = n > cut ? digits_.substr(0, n - cut) : std::string();
        // The first dropped digit decides alone, as halves go away from zero. When every digit is
        // cut, it may still round up: 0.06 to one decimal gives 0.1. If the cut reaches further,
        // as for 0.004, the dropped digit is 0.
        const char dropped = n >= cut ? digits_[n - cut] : '0';
        if (dropped >= '5') {
            // Room for a carry through nines: 9.96 to one decimal goes from 099 to 100, printed as
            // 10.0.
            whole.insert(0, "0");
            std::size_t i = whole.size();
            while (i-- > 0) {
                if (whole[i] == '9') {
                    whole[i] = '0';
                } else {
                    ++whole[i];
                    break;
                }
            }
        }
    }
    const std::size_t first = whole.find_first_not_of('0');
    whole = first == std::string::npos ? std::string() : whole.substr(first);
    // A negative number that rounds to zero loses its sign: -0.004 to two decimals is 0.00.
    const bool minus = negative_ && !whole.empty();
    const std::size_t width = static_cast<std::size_t>(decimals) + 1;
    // Zeros in front guarantee one digit before the separator.
    if (whole.size() < width) whole.insert(0, width - whole.size(), '0');
    std::string out = minus ? "-" : "";
    out += whole.substr(0, whole.size() - static_cast<std::size_t>(decimals));
    if (decimals > 0) {
        out += separator;
        out += whole.substr(whole.size() - static_cast<std::size_t>(decimals));
    }
    return out;
}

std::string ExactDecimal::text(char separator) const
{
    // As many decimals as the exponent asks for, so nothing is cut or rounded.
    return fixed(exponent_ < 0 ? -exponent_ : 0, separator);
}

}  // namespace sv
