/*
 * Converts number texts written with either decimal separator to float or double, and tells a text
 * that is no number from a number out of range. For a value after "=", the text is first checked
 * to be one whole number, then its digits are collected in the system's notation, rewritten with
 * "." and handed to std::from_chars, and a written exponent is applied last. An angle is split at
 * its marks into three texts that go through the same conversion and are summed. C notation has
 * its own path, which shares only the exponent reader. No function keeps state between calls, but
 * the checking functions must scan a text just as the collecting ones do.
 */
#include "engine/core/number_parsers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/text_codec.h"

namespace sv {
namespace {

// Accepts ASCII digits only, whatever the locale. Callers holding a char cast it to unsigned char
// first, so that a UTF-8 byte widens to 0x80..0xFF and not to a sign-extended value.
bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }

// Strips spaces but not tabs. The collector writes a space for a refused separator, so "5,"
// arrives as "5 " and still reads as 5, while a space between digits survives and makes the text
// no number.
std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Checks the grammar of a number text in the system's notation and rewrites it in the "C" form
// std::from_chars reads: "-"? digits ("." digits)?, with a "0" for an empty integer part.
std::optional<std::string> normaliseNumberText(std::string_view text, char decimalSeparator)
{
    text = trimBlanks(text);
    std::string out;
    if (!text.empty() && text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    std::size_t intDigits = 0;
    while (intDigits < text.size() && isDigit(static_cast<unsigned char>(text[intDigits]))) ++intDigits;
    std::string_view intPart = text.substr(0, intDigits);
    text.remove_prefix(intDigits);
    std::string_view fracPart;
    // Only the system's separator is taken here. With "," as the separator, "1.5" leaves ".5"
    // unread and is refused below.
    if (!text.empty() && text.front() == decimalSeparator) {
        text.remove_prefix(1);
        std::size_t fracDigits = 0;
        while (fracDigits < text.size() && isDigit(static_cast<unsigned char>(text[fracDigits]))) ++fracDigits;
        fracPart = text.substr(0, fracDigits);
        text.remove_prefix(fracDigits);
    }
    // Leftover characters mean the text is more than a number ("1 5", "+5", "1e5"). The second
    // test refuses "-" and a lone separator, where neither side holds a digit.
    if (!text.empty() || (intPart.empty() && fracPart.empty())) return std::nullopt;
    out += intPart.empty() ? std::string_view("0") : intPart;
    // The point is written only with digits after it, so "5," becomes "5" and ",5" becomes "0.5".
    if (!fracPart.empty()) {
        out += '.';
        out += fracPart;
    }
    return out;
}

template <typename T>
Converted<T> convert(std::string_view text, char decimalSeparator)
{
    const std::optional<std::string> normal = normaliseNumberText(text, decimalSeparator);
    if (!normal) return {};
    T value{};
    const char* first = normal->data();
    const char* last = first + normal->size();
    // std::from_chars ignores the locale and reads only "." as the point, hence the rewriting
    // above. When the number is out of range it leaves value untouched but still moves ptr past
    // the whole number, so testing ptr before ec does not hide a range error.
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (ptr != last) return {};
    if (ec == std::errc::result_out_of_range) {
        // Beyond the type's range: too large when the integer part is not 0; otherwise a number
        // too small to hold (a text of zeros alone converts to 0 without an error).
        const std::string_view whole(first, static_cast<std::size_t>(std::find(first, last, '.') - first));
        // Only digits 1 to 9 count, so the "-" and zeros in a whole part such as "-0" do not make
        // a tiny number look too large.
        if (whole.find_first_of("123456789") != std::string_view::npos) return {std::nullopt, true, false};
        return {std::nullopt, false, true};
    }
    if (ec != std::errc()) return {};
    if (!std::isfinite(value)) return {std::nullopt, true};
    return {value, false};
}

}  // namespace

DecimalSeparators separatorsFor(char decimalSeparator)
{
    return DecimalSeparators{decimalSeparator, decimalSeparator == ',' ? '.' : ','};
}

DecimalSeparators decimalSeparatorsFromFormatted(std::string_view formattedTenth)
{
    const std::u32string chars = decodeUtf8Lenient(formattedTenth);
    if (chars.size() >= 2) {
        const char32_t c = chars[1];
        // Blanks, control characters and "-" are refused too. The collector takes "-" as part of a
        // number, so it could not serve as a separator as well.
        if (c > U' ' && c < 0x7F && !isDigit(c) && c != U'-') return separatorsFor(static_cast<char>(c));
    }
    return separatorsFor('.');
}

std::string ЗагрузкаЧислаПослеРавно(std::string_view linePart, char decimalSeparator)
{
    const char other = separatorsFor(decimalSeparator).OtherDecimalSeparator;
    // Gives false past the end of the text, which lets the loop look at i + 1 without a bounds
    // check of its own.
    const auto digitAt = [&](std::size_t i) {
        return i < linePart.size() && isDigit(static_cast<unsigned char>(linePart[i]));
    };

    std::size_t firstNonBlank = 0;
    while (firstNonBlank < linePart.size() && linePart[firstNonBlank] == ' ') ++firstNonBlank;
    // Blanks are skipped only together with an "=". Without one, a leading blank stays, ends the
    // number at once and leaves the collected text empty.
    if (firstNonBlank < linePart.size() && linePart[firstNonBlank] == '=') {
        linePart.remove_prefix(firstNonBlank + 1);
        while (!linePart.empty() && linePart.front() == ' ') linePart.remove_prefix(1);
    }

    // Every character the number can hold is ASCII, so the first byte of any other UTF-8
    // character ends the number just as the whole character would.
    std::string numberText;
    bool stopped = false;
    bool separatorAccepted = false;
    for (std::size_t i = 0; i < linePart.size(); ++i) {
        char c = linePart[i];
        if (stopped || !(digitAt(i) || c == '-' || c == decimalSeparator || c == other)) {
            stopped = true;
            continue;
        }
        if (c == other) c = decimalSeparator;
        if (c == decimalSeparator) {
            const bool canAccept = !separatorAccepted && digitAt(i + 1);
            // The neighbours are looked up in the source text, not in what was collected. With ","
            // as the system's separator, "1.2.3" gives "1,2 3": the first point lies between
            // digits and is kept, the second comes after an accepted one and turns into a blank,
            // which the conversion then refuses.
            if (canAccept && i >= 1 && digitAt(i - 1)) {
                separatorAccepted = true;
            } else if (canAccept && (i == 0 || linePart[i - 1] == '-')) {
                numberText += '0';
                separatorAccepted = true;
            } else {
                c = ' ';
            }
        }
        numberText += c;
    }
    return numberText;
}

Converted<double> convertDouble(std::string_view text, char decimalSeparator)
{
    return convert<double>(text, decimalSeparator);
}

Converted<float> convertFloat(std::string_view text, char decimalSeparator)
{
    return convert<float>(text, decimalSeparator);
}

std::optional<double> systemTextToDouble(std::string_view text, char decimalSeparator)
{
    return convertDouble(text, decimalSeparator).value;
}

std::optional<float> systemTextToFloat(std::string_view text, char decimalSeparator)
{
    return convertFloat(text, decimalSeparator).value;
}

namespace {

bool endsValue(char c) { return c == ' ' || c == '\t' || c == '\''; }

// The text the collection scans: without the leading "=" and the blanks around it, when it has one.
std::string_view scannedText(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    // This skipping has to match the collector's. The run length measured on this text is used to
    // find the exponent that follows the collected number, and a different start would look for it
    // in the wrong place.
    if (i == s.size() || s[i] != '=') return s;
    s.remove_prefix(i + 1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

// How many characters at the start of `s` the collection takes, and the separators among them.
struct NumberRun {
    std::size_t length = 0;
    int separators = 0;
};
NumberRun numberRun(std::string_view s)
{
    NumberRun r;
    for (; r.length < s.size(); ++r.length) {
        const char c = s[r.length];
        // A "-" is counted anywhere in the run, as the collector does. "5-3" is thus one run of
        // three characters, and it is the conversion that refuses it.
        if (c == '.' || c == ',') ++r.separators;
        else if (!isDigit(static_cast<unsigned char>(c)) && c != '-') break;
    }
    return r;
}

}  // namespace

std::string valueAsWritten(std::string_view valueText)
{
    // Tabs are skipped here as well as spaces, on both sides of the "=". For "= 5 'x" the result
    // is "5"; a value that is empty or begins with an apostrophe gives an empty string.
    std::string_view s = valueText;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    if (!s.empty() && s.front() == '=') {
        s.remove_prefix(1);
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    }
    std::size_t n = 0;
    while (n < s.size() && !endsValue(s[n])) ++n;
    return std::string(s.substr(0, n));
}

bool numberIsTheWholeValue(std::string_view valueText)
{
    const std::string_view s = scannedText(valueText);
    const NumberRun run = numberRun(s);
    if (run.separators > 1) return false;
    // For "1E-05 'x" the run is 1 and the exponent 4 characters long, so end is 5, a blank, and
    // the value passes. For "2abc" end is 1, the letter "a", and it fails. An empty value passes
    // here and is refused later by the conversion.
    const std::size_t end = run.length + writtenExponent(s.substr(run.length)).length;
    return end == s.size() || endsValue(s[end]);
}

Converted<double> convertedAfterEquals(std::string_view valueText, char decimalSeparator)
{
    // Has to come before the collection, which stops quietly at a foreign character and blanks
    // refused separators: without this check "2abc" would convert to 2 and "..5" to 5.
    if (!numberIsTheWholeValue(valueText)) return {};
    const Converted<double> base = convertDouble(ЗагрузкаЧислаПослеРавно(valueText, decimalSeparator), decimalSeparator);
    // Returns base itself and not an empty result, so that its tooLarge and tooSmall flags reach
    // the caller.
    if (!base.value) return base;
    const std::string_view s = scannedText(valueText);
    // The collected text holds no exponent, so it is read again from the source. With "," as the
    // separator, "1,5E3" converts to 1.5, the run is 3 long, "E3" gives the power 3, and the
    // result is 1500.
    const double value = scaledByPowerOfTen(*base.value, writtenExponent(s.substr(numberRun(s).length)).power);
    if (!std::isfinite(value)) return {std::nullopt, true};
    // A number not 0 that its exponent takes below a double's range would read as 0.
    if (value == 0.0 && *base.value != 0.0) return {std::nullopt, false, true};
    return {value, false};
}

std::optional<double> numberAfterEquals(std::string_view linePart, char decimalSeparator)
{
    return convertedAfterEquals(linePart, decimalSeparator).value;
}

std::optional<float> floatAfterEquals(std::string_view linePart, char decimalSeparator)
{
    const std::optional<double> v = numberAfterEquals(linePart, decimalSeparator);
    // The range is tested before the cast because converting a double outside float's range is
    // undefined behaviour in C++.
    if (!v || std::fabs(*v) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    const float f = static_cast<float>(*v);
    if (f == 0.0f && *v != 0.0) return std::nullopt;
    return f;
}

WrittenExponent writtenExponent(std::string_view rest)
{
    if (rest.empty() || (rest.front() != 'E' && rest.front() != 'e')) return {};
    std::size_t i = 1;
    int sign = 1;
    if (i < rest.size() && (rest[i] == '-' || rest[i] == '+')) sign = rest[i++] == '-' ? -1 : 1;
    const std::size_t digitsFrom = i;
    int power = 0;
    // The cap keeps power from overflowing an int: it stops growing at 999999 at the latest, while
    // i still passes over the remaining digits so that length covers the whole exponent.
    for (; i < rest.size() && isDigit(static_cast<unsigned char>(rest[i])); ++i)
        if (power < 100000) power = power * 10 + (rest[i] - '0');  // far beyond any double already
    // "E" or "E-" without digits gives length 0, so the letter stays in the text and the callers
    // refuse it as a foreign character.
    if (i == digitsFrom) return {};
    return {i, sign * power};
}

// Works on the decimal text, so that the result is rounded once, as if the number had been written
// with that exponent; multiplying by a rounded power of ten could change the last digits. For 12
// and -5 the text "1.2e+01" gives own = 1, the shifted text is "1.2e-4", and the result is
// 0.00012.
double scaledByPowerOfTen(double value, int power)
{
    if (power == 0 || value == 0.0 || !std::isfinite(value)) return value;
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    if (ec != std::errc()) return value * std::pow(10.0, power);
    const std::string_view written(text, static_cast<std::size_t>(end - text));
    const std::size_t e = written.find('e');
    int own = 0;
    // std::from_chars takes a "-" but no "+", so a plus sign in the exponent is stepped over
    // first.
    std::from_chars(written.data() + e + 1 + (written[e + 1] == '+' ? 1 : 0), written.data() + written.size(), own);
    const std::string shifted = std::string(written.substr(0, e)) + "e" + std::to_string(static_cast<long>(own) + power);
    double out = 0.0;
    const auto [last, error] = std::from_chars(shifted.data(), shifted.data() + shifted.size(), out);
    (void)last;
    if (error == std::errc::result_out_of_range) {
        // The scientific form has one nonzero digit before the point, so the sign of the combined
        // exponent alone tells overflow from underflow. out was left unchanged by the failed
        // conversion and cannot be used.
        const double magnitude = static_cast<long>(own) + power > 0 ? HUGE_VAL : 0.0;
        return std::signbit(value) ? -magnitude : magnitude;
    }
    return out;
}

Converted<double> convertCNumber(std::string_view text)
{
    std::size_t i = 0;
    const auto digitsFrom = [&](std::size_t from) {
        std::size_t j = from;
        while (j < text.size() && isDigit(static_cast<unsigned char>(text[j]))) ++j;
        return j - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::string_view whole = text.substr(i, digitsFrom(i));
    i += whole.size();
    std::string_view fraction;
    if (i < text.size() && text[i] == '.') {
        fraction = text.substr(i + 1, digitsFrom(i + 1));
        i += 1 + fraction.size();
    }
    // Past this point the text holds at least one digit, which makes the later text.front() valid.
    if (whole.empty() && fraction.empty()) return {};
    const WrittenExponent exponent = writtenExponent(text.substr(i));
    i += exponent.length;
    if (i != text.size()) return {};
    // std::from_chars takes no "+".
    const std::string_view number = text.substr(text.front() == '+' ? 1 : 0);
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    if (ptr != number.data() + number.size()) return {};
    if (ec == std::errc::result_out_of_range) {
        // Beyond a double's range one way or the other: the decimal order of its first digit that
        // is not 0 tells which (a number of zeros alone converts to 0 without an error).
        const std::size_t lead = whole.find_first_not_of('0');
        // Examples: "12e400" has order 2 - 1 + 400 = 401, too large. "0.001e-400" has only zeros
        // before the point and its first other digit at index 2 of the fraction, so the order is
        // -2 - 1 - 400 = -403, too small.
        const long order = lead != std::string_view::npos
                               ? static_cast<long>(whole.size() - lead) - 1 + exponent.power
                               : -static_cast<long>(fraction.find_first_not_of('0')) - 1 + exponent.power;
        return order > 0 ? Converted<double>{std::nullopt, true, false} : Converted<double>{std::nullopt, false, true};
    }
    if (ec != std::errc() || !std::isfinite(value)) return {};
    return {value};
}

// Sorts digits into parts by the marks seen so far and passes over characters it does not know, so
// "1e-6" gives 16. degreeTextReadsAsWritten tells whether a text was read as it shows. For
// 12°30'15" the parts are 12, 30 and 15, and the angle is 12 + 0.5 + 0.0041667 = 12.5041667.
ParsedAngle ПреобразованиеСимволовСГрадусамиВЧисло(std::string_view text, char decimalSeparator)
{
    const char other = separatorsFor(decimalSeparator).OtherDecimalSeparator;
    const std::u32string chars = decodeUtf8Lenient(text);

    ParsedAngle r;
    bool negative = false;
    bool degreeSeen = false;
    bool minuteSeen = false;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        // Only a minus sign before any collected character makes the angle negative; a later one
        // matches no branch below and is dropped.
        if (c == U'-' && r.DegreesText.empty() && r.MinutesText.empty() && r.SecondsText.empty())
            negative = true;
        // Until a mark is seen, digits go to DegreesText, since the mark that names a part comes
        // after its digits. A plain number therefore counts as degrees.
        std::string& part = minuteSeen ? r.SecondsText : degreeSeen ? r.MinutesText : r.DegreesText;
        if (isDigit(c)) {
            part += static_cast<char>(c);
        } else if ((c == static_cast<unsigned char>(decimalSeparator) || c == static_cast<unsigned char>(other)) &&
                   i + 1 < chars.size()) {
            part += decimalSeparator;
        } else if (c == U'°') {
            degreeSeen = true;
        } else if (c == U'\'' || c == U'’') {
            minuteSeen = true;
            // With no degree sign before it, the number just closed was gathered as degrees: in
            // "30'" the "30" moves to the minutes and the degrees become empty, which counts as 0.
            if (!degreeSeen) r.MinutesText = std::exchange(r.DegreesText, std::string());
        } else if (c == U'"' || c == U'”') {
            // Digits after a minute mark are already in SecondsText. Otherwise they sit in the
            // part last open: 15" moves them from the degrees, 12°15" from the minutes.
            if (!minuteSeen) {
                if (!degreeSeen)
                    r.SecondsText = std::exchange(r.DegreesText, std::string());
                else
                    r.SecondsText = std::exchange(r.MinutesText, std::string());
            }
        }
    }

    // Nothing collected leaves converted true and the angle 0. The three empty texts are what
    // tells this from a written zero.
    if (r.DegreesText.empty() && r.MinutesText.empty() && r.SecondsText.empty()) return r;
    const auto part = [&](const std::string& s) -> Converted<float> {
        if (s.empty()) return {0.0f, false};
        return convertFloat(s, decimalSeparator);
    };
    const Converted<float> d = part(r.DegreesText);
    const Converted<float> m = part(r.MinutesText);
    const Converted<float> s = part(r.SecondsText);
    // One failed part refuses the whole angle. Both values stay 0, while the part texts stay
    // filled for the caller.
    if (!d.value || !m.value || !s.value) {
        r.converted = false;
        r.tooLarge = d.tooLarge || m.tooLarge || s.tooLarge;
        r.tooSmall = d.tooSmall || m.tooSmall || s.tooSmall;
        return r;
    }
    // Single precision throughout: the parts are single floats and so is every step.
    float value = *d.value + *m.value / 60.0f + *s.value / 60.0f / 60.0f;
    // Each part is finite by now, but degrees near the largest float plus the minutes can still
    // overflow in the sum.
    if (!std::isfinite(value)) {
        r.converted = false;
        r.tooLarge = true;
        return r;
    }
    // The sign is applied to the sum, so that minutes and seconds count in the same direction as
    // the degrees: -12°30' is -12.5, not -11.5.
    if (negative) value = -std::fabs(value);
    r.ParsedDegrees = value;
    // Converts the same texts again as doubles instead of widening the floats, which would carry
    // their rounding along: for "0.1" the float is about 0.100000001.
    const auto exact = [&](const std::string& t) {
        return t.empty() ? 0.0 : convertDouble(t, decimalSeparator).value.value_or(0.0);
    };
    r.value = exact(r.DegreesText) + exact(r.MinutesText) / 60.0 + exact(r.SecondsText) / 60.0 / 60.0;
    if (negative) r.value = -std::fabs(r.value);
    return r;
}

// Walks the text part by part, using the same marks and separators as the parser; a change to
// either there has to be made here too. Each round of the loop returns or consumes one mark, so it
// ends after three marks at most.
bool degreeTextReadsAsWritten(std::string_view text, char decimalSeparator)
{
    const char other = separatorsFor(decimalSeparator).OtherDecimalSeparator;
    const std::u32string c = decodeUtf8Lenient(text);
    const auto blank = [](char32_t ch) { return ch == U' ' || ch == U'\t' || ch == U'\u00A0'; };
    const auto separator = [&](char32_t ch) {
        return ch == static_cast<unsigned char>(decimalSeparator) || ch == static_cast<unsigned char>(other);
    };
    // The marks as the parser knows them: 1 degree, 2 minute, 3 second, 0 none.
    const auto mark = [](char32_t ch) {
        if (ch == U'°') return 1;
        if (ch == U'\'' || ch == U'’') return 2;
        if (ch == U'"' || ch == U'”') return 3;
        return 0;
    };
    std::size_t i = 0;
    const auto blanks = [&] {
        while (i < c.size() && blank(c[i])) ++i;
    };
    blanks();
    if (i < c.size() && (c[i] == U'-' || c[i] == U'+')) {
        ++i;
        blanks();
    }
    int lastMark = 0;
    while (i < c.size()) {
        // A part's number; an empty one before its mark is a part left out, which counts 0. A minus
        // sign after a digit of the part is skipped ("5-3" is 53, "5-" is 5), as the parser always
        // read it; one before the part's first digit is no sign but an unknown character.
        int separators = 0;
        bool digitSeen = false;
        for (; i < c.size() && (isDigit(c[i]) || separator(c[i]) || (c[i] == U'-' && digitSeen)); ++i) {
            separators += separator(c[i]) ? 1 : 0;
            digitSeen = digitSeen || isDigit(c[i]);
        }
        if (separators > 1) return false;
        blanks();
        // The last part may end without a mark, as in a plain "12.5" or in 12°30.
        if (i == c.size()) return true;
        const int m = mark(c[i]);
        // Marks must strictly rise, which rules out both a wrong order and a repeated mark. An
        // unknown character has mark 0 and so fails too: in "1 000" the "0" after the blank stands
        // where a mark is due.
        if (m <= lastMark) return false;
        lastMark = m;
        ++i;
        blanks();
        // After the seconds the parser would read more digits into another part.
        if (lastMark == 3 && i < c.size()) return false;
    }
    return true;
}

}  // namespace sv
