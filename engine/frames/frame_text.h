#pragma once
// Small text and number helpers shared by the frame readers' descriptions.
#include <cstdint>
#include <string>

#include "engine/core/number_format.h"

namespace sv {

// Russian number agreement: 1, 21, 101 take the singular; 2..4, 22..24 the paucal; the rest
// (0, 5..20, 25..30, 111..114 …) the plural.
enum class NumberForm { Singular, Paucal, Plural };
NumberForm russianNumberForm(long long n);
const char* pickForm(long long n, const char* singular, const char* paucal, const char* plural);

// Nearest integer, halves to the even neighbour, as a whole number; values beyond the range
// saturate (header numbers can be anything).
long long roundNearestEven(double v);

// A single-precision value in the default number-to-text form: up to 7 significant digits,
// no trailing zeros, "0" before a leading separator.
std::string formatSingle(float v, char separator);

// The message for a frame file that cannot be read: names the file and the fault.
std::string frameFault(const std::string& fileName, const std::string& fault);

}  // namespace sv
