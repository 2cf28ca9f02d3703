#pragma once
// The polarizer angle typed as text: a comma or a point as the decimal separator, whatever the
// system's own.
#include <optional>
#include <string_view>

namespace sv {

// The leading decimal number of a text: blanks ignored everywhere, an optional sign, digits, "."
// as the only decimal point and an optional exponent (E or D); reading stops at the first
// character that cannot continue the number. A text that starts with no number gives 0; a number
// beyond double precision gives none.
std::optional<double> numberAtStart(std::string_view text);

// Stores the number of `scratchText` into `angle` at every separator it holds: at a comma the
// number read from the text before it joined by "." to the text after it, at a point the number
// read from the whole text. The last store wins; a text without a separator stores nothing, and a
// number that cannot be read ends the scan, keeping what was stored last. Texts of 32767
// characters or more are refused.
void ПреобразоватьВЧисло(std::string_view scratchText, double& angle);

}  // namespace sv
