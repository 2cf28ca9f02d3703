#pragma once
// Numbers written for the user as the program's number patterns write them: "0.00" (fixed
// decimals) and "0.#" (at most that many decimals), with the system's decimal separator.
// Halves are rounded away from zero on the exact value of the number.
#include <string>

namespace sv {

// Pattern "0.000…" with `decimals` decimals: formatFixedPattern(0.12345, 4, ',') == "0,1235".
std::string formatFixedPattern(double value, int decimals, char separator);

// What a readout shows in place of a value that is not a finite number.
inline constexpr const char* kUnknownNumberText = "неизвестно";
// formatFixedPattern for a finite value; never a figure for one that is not.
std::string formatFixedOrUnknown(double value, int decimals, char separator);

// The same text appended to `out`, without the intermediate strings for the ordinary numbers
// (tables of millions of cells); numbers near a rounding half take the exact path above.
void appendFixedPattern(std::string& out, double value, int decimals, char separator);

// Pattern "0.#…": at most `decimals` decimals, trailing zeros dropped, no separator when nothing
// is left after it: formatOptionalDecimals(0.30000001, 1, '.') == "0.3", (2.0, 1) == "2".
std::string formatOptionalDecimals(double value, int decimals, char separator);


// The general number-to-text form: `significant` significant digits (7 for single, 15 for double
// precision), trailing zeros dropped, never an exponent: formatGeneral(0.00001, 7, '.') ==
// "0.00001", formatGeneral(0.52359879, 7, ',') == "0,5235988".
std::string formatGeneral(double value, int significant, char separator);

// A number written for a reader that keeps it as a single: `text`, which a number pattern wrote for
// `value`, when it reads back as the same single; otherwise the pattern "0.000…" with the fewest
// decimals from `decimals` on that does. A file thus keeps its form wherever its pattern holds the
// value, and loses none it does not: writtenAsSingle("0.000", 0.000001, 3, '.') == "0.000001".
std::string writtenAsSingle(const std::string& text, double value, int decimals, char separator);
// writtenAsSingle of the pattern "0.000…" itself: formatFixedAsSingle(12.5, 3, ',') == "12,500",
// formatFixedAsSingle(0.0001, 3, '.') == "0.0001".
std::string formatFixedAsSingle(double value, int decimals, char separator);

// A single as a box or a file shows the value in force: formatFixedAsSingle without its trailing
// zeros (nor a separator left bare, nor a minus sign before 0), so that the text reads back as
// exactly that single: singleInForceText(45, 2, ',') == "45", (17.188734f, 2, ',') == "17,188734",
// (0.1f, 3, '.') == "0.1".
std::string singleInForceText(float value, int decimals, char separator);

// The shortest text in C notation ("." as the point, an exponent where that is shorter) that reads
// back as exactly the value held: formatShortest(599999.875f) == "599999.9", where six significant
// digits would show 600000, and formatShortest(0.001f) == "0.001".
std::string formatShortest(float value);
std::string formatShortest(double value);
}  // namespace sv
