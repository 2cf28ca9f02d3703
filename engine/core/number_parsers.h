#pragma once
// Numbers typed by the user or stored in the program's text files may use "," or "." as the
// decimal separator whatever the system's setting. These parsers bring such text to the system's
// notation and convert it. Texts are UTF-8.
#include <optional>
#include <string>
#include <string_view>

namespace sv {

// The system's decimal separator and the other one the parsers also accept.
struct DecimalSeparators {
    char DecimalSeparator = '.';
    char OtherDecimalSeparator = ',';
};

// "." is the other separator when the system's is ",", otherwise ",".
DecimalSeparators separatorsFor(char decimalSeparator);

// The separators from the text the system formats 0.1 to with the pattern "0.#" (for example
// QLocale's "0,1"): its second character. A missing, non-ASCII or digit character there gives
// ".", since the files and parsers work with one ASCII separator.
DecimalSeparators decimalSeparatorsFromFormatted(std::string_view formattedTenth);

// Collects the number at the start of the value part of a "key = value" line, in the system's
// notation: digits and minus signs, at most one decimal separator (either one is accepted and
// written as `decimalSeparator`), a blank in place of every refused separator. The first other
// character ends the number. A leading "=" and the blanks after it are skipped. A separator is
// kept only between two digits, except that a leading one followed by a digit (".5", "-.5") is
// read as "0,5" / "-0,5" rather than dropped, which would make it 5.
std::string ЗагрузкаЧислаПослеРавно(std::string_view linePart, char decimalSeparator);

// The system's conversion of a number text: blanks around it, an optional leading "-", digits with
// at most one `decimalSeparator` (either side of it may be empty, but not both). A number beyond
// the type's range has no value but is told from a text that is no number: one too large, and one
// that is not 0 but too small to hold (it would read as 0, a number the text does not show). The
// callers refuse either as such, not as a text without digits.
template <typename T>
struct Converted {
    std::optional<T> value;
    bool tooLarge = false;
    bool tooSmall = false;
};
Converted<double> convertDouble(std::string_view text, char decimalSeparator);
Converted<float> convertFloat(std::string_view text, char decimalSeparator);
// The value alone: nothing for a text that is no number or a number beyond the type's range.
std::optional<double> systemTextToDouble(std::string_view text, char decimalSeparator);
std::optional<float> systemTextToFloat(std::string_view text, char decimalSeparator);

// A value written after "=" ends at a blank, a tab or an apostrophe (the remark the program's files
// put after a value begins with one of them) or with the text. The value as written: the value
// text from its first character (a leading "=" and the blanks around it skipped, as the collection
// skips them) to that end, whatever it holds (":ШагИнтен(2)" of an entry left empty before the
// next entry of its line, which is no number, is what the reader took).
std::string valueAsWritten(std::string_view valueText);

// Whether the number at the start of a value text is the whole value, so that the number read is
// the one the value shows: the characters the collection takes (digits, "-", "." and ","), at most
// one separator among them, then an exponent written right after them ("1E-05"), and then the
// value's end. A letter or any other character run straight into the number ("0ю02", "2abc",
// "1O", "5:"), or a second separator ("..5"), makes the value no number, not the digits before it.
bool numberIsTheWholeValue(std::string_view valueText);

// The number after the equals sign as the program's files are read: the value must be a number
// whole (above), the collection converted, and an exponent written after it honoured. A number
// beyond the range of a double is too large, or too small when it is not 0 but would read as 0;
// neither is a text that is no number.
Converted<double> convertedAfterEquals(std::string_view valueText, char decimalSeparator);
// The value alone; as a single, nothing for a number beyond the single range or one not 0 that
// the single would hold as 0.
std::optional<double> numberAfterEquals(std::string_view linePart, char decimalSeparator);
std::optional<float> floatAfterEquals(std::string_view linePart, char decimalSeparator);

// The exponent written right after a number's digits, as in "1E-05" or "2e5": "E" or "e", an
// optional sign and at least one digit at the start of `rest`. `length` is 0 when there is none
// (a letter without digits is no exponent).
struct WrittenExponent {
    std::size_t length = 0;
    int power = 0;
};
WrittenExponent writtenExponent(std::string_view rest);
// value × 10^power, as the decimal text of the value with that exponent converts: a result beyond
// the range of a double is an infinity (the caller refuses it as an overflow), one too small for
// it is 0 (a caller that holds a value not 0 refuses that as too small).
double scaledByPowerOfTen(double value, int power);

// A number as the command line and the pixel tools take it, in C notation whatever the system's:
// an optional sign, digits with "." as the point (either side of it may be empty, but not both),
// an optional exponent ("e" or "E", an optional sign, digits), and nothing else. Beyond the range
// of a double it is refused as too large or too small, as `Converted` tells.
Converted<double> convertCNumber(std::string_view text);

// An angle written with degree, minute and second signs, such as 12°30'15", also a plain number.
struct ParsedAngle {
    float ParsedDegrees = 0.0f;
    // The same number in double precision, before it is made a single: what a range is judged on, so
    // that a text has one verdict whichever route reads it (0 when the text did not convert).
    double value = 0.0;
    std::string DegreesText;  // digits and the system's separator collected for each part
    std::string MinutesText;
    std::string SecondsText;
    bool converted = true;  // false when a part did not convert (ParsedDegrees is then 0)
    bool tooLarge = false;  // a part, or the angle, beyond the single range: a value too large
    bool tooSmall = false;  // a part not 0 but too small for a single, which would read as 0
};

// Signs accepted: degree "°"; minute "'" or "’"; second the double quote or "”". A byte that is
// not UTF-8 counts as its Windows-1251 character (0xB0 °, 0x92 ’, 0x94 ”).
ParsedAngle ПреобразованиеСимволовСГрадусамиВЧисло(std::string_view text, char decimalSeparator);

// Whether the parser above reads every character of `text` as it is meant, so that the number it
// gives is the one the text shows: blanks only at the ends, after a leading sign and beside the
// marks; a leading "-" or "+"; parts of digits with at most one separator each (either separator),
// each but the last closed by its mark, the marks in the order degree, minute, second and nothing
// after the second mark. A minus sign after a digit of a part is the parser's own reading and
// passes ("5-3" is 53, "5-" is 5). A letter (so "1e-6", which the parser reads as 16), a minus sign
// before a part's digits ("10°-5'"), a blank inside a number ("1 000"), a second separator or marks
// out of order make the text read as another number than it shows, letters alone ("abc")
// included. A text without digits that holds only blanks, signs, separators and marks ("", "-")
// passes: what it means is the caller's to say.
bool degreeTextReadsAsWritten(std::string_view text, char decimalSeparator);

}  // namespace sv
