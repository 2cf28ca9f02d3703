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
    if (v >= 9.2e18) return std::numeric_limits<long long>::max();
    if (v <= -9.2e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(roundHalfEven(v));
}

std::string formatFixed(double v, int decimals, char separator)
{
    double scale = std::pow(10.0, decimals);
    // Halves away from zero; a tiny nudge keeps 0.05-like values that are stored just below the
    // half from rounding down.
    double scaled = std::fabs(v) * scale;
    double r = std::floor(scaled + 0.5 + 1e-9 * std::max(1.0, scaled));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, r / scale);
    std::string s = buf;
    if (v < 0 && r != 0) s.insert(s.begin(), '-');
    for (char& c : s)
        if (c == '.') c = separator;
    return s;
}

std::string formatSingle(float v, char separator)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    std::string s = buf;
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
