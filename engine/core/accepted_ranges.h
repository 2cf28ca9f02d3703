#pragma once
// The numbers a user types or a file holds that feed the computation, and the one range in which
// each is accepted. Every route that takes such a number (the dialogs' boxes, the project reader,
// the command line) checks it here, on the number its text gives (before it is made a single), and
// refuses a number outside with a text that names the range; inside the ranges every value derived
// from them is right (accepted_ranges.cpp lists each derived value with the bound that keeps it so).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/exact_decimal.h"

namespace sv {

// The grey weights К, З, С of the weighted-sum brightness rule: 0, or a magnitude from 10^-6 to
// 6·10^5 (either sign). The brightness additions: 0, or a magnitude from 10^-6 to 1.5·10^9, which
// holds every brightness deficit the weights can give (at most 1.26·10^9), so that every offered
// addition can be made.
inline constexpr double kSmallestMagnitude = 1e-6;
inline constexpr double kLargestWeight = 6e5;
inline constexpr double kLargestAddition = 1.5e9;
// An intensity given as it is (a line of the pixel tools): 0, or a magnitude from 10^-6 to 5·10^8.
// The top lies above every grey level the weights give (255·3·6·10^5 = 4.59·10^8); the bottom is the
// smallest level one weight gives (a component of 1 at 10^-6), and keeps a line's intensities on the
// grid of 2^-43 that the levels of the fill lie on, so that every difference of two of them that is
// not 0 is at least 2^-43 and its square no underflow (accepted_ranges.cpp). Levels below it come
// only from weights of opposite signs that all but cancel; a line cannot give them.
inline constexpr double kLargestIntensity = 5e8;
// An angle typed in degrees (the shape question, the polarizer angle): up to 10^4 in magnitude,
// where the single-precision degrees still hold three decimals; typed in radians, the same angle.
inline constexpr double kLargestAngleDegrees = 1e4;
inline constexpr double kLargestAngleRadians = kLargestAngleDegrees / 180.0 * 3.14159265;

// A weight or an addition as its text gives it, judged before it is made a single (so that one text
// has one verdict on every route; the single nearest 10^-6 lies just below it and is accepted as
// well). NaN and the infinities are refused.
bool weightAccepted(double weight);
bool weightsAccepted(double kR, double kG, double kB);
bool additionAccepted(double addition);
bool intensityAccepted(double intensity);
bool angleDegreesAccepted(double degrees);
bool angleRadiansAccepted(double radians);

// The number a box's text gives (a plain number or an angle with its signs), as the boxes judge it:
// nothing for a text the parser would read as another number than it shows (a letter, a second
// separator, a minus sign before a part's digits: degreeTextReadsAsWritten), for a part that does
// not convert (two separators, a number too large to store, one not 0 but too small to hold), for
// a number `accepted` refuses, and for a text without digits unless `noDigitsReadsZero` (then such
// a text is 0, judged as any number; letters alone are still refused, as read as another number).
// The parser's own readings keep their value: "12°30" is 12.5, "7." is 7, "5-3" is 53.
std::optional<float> acceptedTypedNumber(std::string_view text, char separator, bool (*accepted)(double),
                                         bool noDigitsReadsZero = false);

// Whether a box's text is a number as it is written, whatever its size: false for a text without
// digits and for one the parser would read as another number (a letter, a second separator, a
// minus sign before a part's digits), true for a number too large or too small to store. A window
// that says why a text is refused tells these apart.
bool typedTextIsANumber(std::string_view text, char separator);

// A typed number as it is written, in double precision, when the text is one and `accepted` takes
// it (acceptedTypedNumber's rules): the number a sum with it is formed from.
std::optional<double> acceptedTypedValue(std::string_view text, char separator, bool (*accepted)(double),
                                         bool noDigitsReadsZero = false);

// An object's addition after `typed` is added to it. The addition in force is a single; what it
// stands for is the sum of the additions the user typed (`asTyped`, the object's record of it)
// while that sum reads as the single, and otherwise the shortest decimal that reads as it (an
// addition a project or the offer set). The new sum is formed exactly from that decimal and the
// typed number as written, so that an addition taken back by its negative leaves 0 whatever the
// single's rounding made of it (0.1 and then -0.1, 16777217 and then -16777217), and kept as the
// nearest single. A typed number whose negative is a text the program gives for the addition in
// force (additionInForceText, its shortest text, or every digit the single holds) takes it back as
// well: the sum is 0.
// Refused when the typed addition or the sum is outside the range, and when the single would be
// the addition in force (an addition too small to move it would be taken and lost). Every
// addition the program offers or proposes (the offer after a computation, the panel's «можно
// добавить», the gradation window's proposal) is judged here before it is offered.
enum class AdditionRefusal : std::uint8_t { None, TypedOutOfRange, SumOutOfRange, NoChange };
struct AdditionSum {
    float value = 0.0f;  // the addition to store, when not refused
    AdditionRefusal refusal = AdditionRefusal::None;
    ExactDecimal asTyped;  // the sum asked for, to keep beside the value
    // The value kept differs from the sum asked for at the decimals a project writes it with: the
    // user is told the value in force.
    bool keptAsAnother = false;
};
AdditionSum addedAddition(float current, const ExactDecimal& asTyped, const ExactDecimal& typed);
std::optional<float> additionAfterAdding(float current, const ExactDecimal& asTyped, double typed);
// The same for an addition with no record of what was typed (it stands for its shortest text).
std::optional<float> additionAfterAdding(float current, double typed);
// What an addition stands for: `asTyped` while it reads as `current`, else current's shortest text.
ExactDecimal additionStandsFor(float current, const ExactDecimal& asTyped);
// The addition in force as a project writes it (the fewest decimals from three on that read back
// as the single), without trailing zeros: 16777216, 1000000,063, 0,1.
std::string additionInForceText(float addition, char separator);
// What the user is told of an addition kept as another single than the sum asked for
// (AdditionSum::keptAsAnother), in the gradation window and on the command line alike: object
// `object`'s sum `asked` (the text to show for it) and the addition in force.
std::string keptAdditionText(int object, std::string_view asked, float kept, char separator);
// The same words for an addition that is no sum of the user's: `subject` names it («Добавка к
// яркости объекта № 2 в проекте»), feminine as «Сумма» is.
std::string keptAdditionText(std::string_view subject, std::string_view asked, float kept, char separator);
// Whether the single `kept` shows another number than `asked` at the decimals a project writes it
// with (AdditionSum::keptAsAnother): 16777217 kept as 16777216, 1000000.1 as 1000000.125, not 0.1.
bool additionKeptAsAnother(const ExactDecimal& asked, float kept);

// A typed number as it is written, exactly, when the text is one and `accepted` takes it
// (acceptedTypedNumber's rules). A text with minute or second marks stands for the shortest
// decimal of its value.
std::optional<ExactDecimal> acceptedTypedDecimal(std::string_view text, char separator, bool (*accepted)(double),
                                                 bool noDigitsReadsZero = false);

// The ranges in words, numbers with the given decimal separator: "0 или по модулю от 0,000001 до
// 600000" (weights), "… до 1500000000" (additions), "по модулю до 10000° (174,532925 рад.)": each
// names the bound the check keeps.
std::string weightRangeText(char separator);
std::string additionRangeText(char separator);
std::string angleRangeText(char separator);
// The same for the command line's messages, with "." as the separator and in English.
std::string weightRangeCli();
std::string additionRangeCli();
std::string intensityRangeCli();
std::string angleRadiansRangeCli();

}  // namespace sv
