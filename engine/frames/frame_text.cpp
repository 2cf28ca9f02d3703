/*
 * Turns numbers and faults into the text that frame descriptions show. Word choice goes through
 * russianNumberForm, which pickForm maps to one of three caller-supplied words, while the
 * remaining functions work independently and keep no state.
 */
#include "engine/frames/frame_text.h"

#include "engine/core/rounding.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <limits>

namespace sv {

NumberForm russianNumberForm(long long n)
{
    if (n < 0) n = -n;
    const long long u = n % 10;
    // The tens digit times ten, so that the teens can be excluded: 112 gives u = 2 and t = 10,
    // hence plural, while 122 gives t = 20, hence paucal.
    const long long t = (n % 100) - u;
    if (u == 1 && t != 10) return NumberForm::Singular;
    if (u >= 2 && u <= 4 && t != 10) return NumberForm::Paucal;
    return NumberForm::Plural;
}

const char* pickForm(long long n, const char* singular, const char* paucal, const char* plural)
{
    switch (russianNumberForm(n)) {
    case NumberForm::Singular: return singular;
    case NumberForm::Paucal: return paucal;
    case NumberForm::Plural: break;
    }
    return plural;
}

long long roundNearestEven(double v)
{
    // Default rounding mode: to nearest, ties to even. Values beyond the range (from numbers in
    // a file header) saturate instead of overflowing.
    if (std::isnan(v)) return 0;
    // The limit lies just below 2^63 (about 9.223e18), so the cast further down stays within long
    // long.
    if (v >= 9.2e18) return std::numeric_limits<long long>::max();
    if (v <= -9.2e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(roundHalfEven(v));
}

std::string formatSingle(float v, char separator)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    std::string s = buf;
    // Text with an exponent is left alone, because zeros at its end belong to the exponent, as in
    // 1e+10.
    if (s.find('e') == std::string::npos && s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    for (char& c : s)
        if (c == '.') c = separator;
    if (s == "-0") s = "0";
    return s;
}

std::string frameFault(const std::string& fileName, const std::string& fault)
{
    return "Файл " + fileName + " не может быть загружен: " + fault;
}

}  // namespace sv
