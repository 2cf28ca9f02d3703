/*
 * Reads an angle from typed text by finding each separator, turning a comma into a point, and
 * copying the leading number without its blanks into a string that strtod converts.
 */
#include "engine/app/polarizer_angle_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace sv {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> numberAtStart(std::string_view text)
{
    // The number's characters with the blanks left out.
    std::string number;
    std::size_t i = 0;
    // Skips blanks and looks at the next character without consuming it, so the caller advances i
    // itself; the '\0' given at the end matches no test and stops the reading.
    const auto next = [&]() -> char {
        while (i < text.size() && isBlank(text[i])) ++i;
        return i < text.size() ? text[i] : '\0';
    };
    char c = next();
    if (c == '+' || c == '-') {
        number.push_back(c);
        ++i;
        c = next();
    }
    bool digits = false;
    while (isDigit(c)) {
        number.push_back(c), ++i, c = next(), digits = true;
    }
    if (c == '.') {
        number.push_back('.'), ++i, c = next();
        while (isDigit(c)) number.push_back(c), ++i, c = next(), digits = true;
    }
    if (!digits) return 0.0;
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
        // Collected apart so that an exponent without digits is dropped: "2e+" gives 2. A D
        // becomes e, which strtod understands: "1d3" gives 1000.
        std::string exponent = "e";
        const std::size_t keep = i;
        ++i;
        c = next();
        if (c == '+' || c == '-') exponent.push_back(c), ++i, c = next();
        bool expDigits = false;
        while (isDigit(c)) exponent.push_back(c), ++i, c = next(), expDigits = true;
        if (expDigits) number += exponent;
        else i = keep;
    }
    errno = 0;
    const double v = std::strtod(number.c_str(), nullptr);
    // ERANGE can also mean underflow; that result is finite and is returned.
    if (errno == ERANGE && std::isinf(v)) return std::nullopt;
    return v;
}

void ПреобразоватьВЧисло(std::string_view text, double& angle)
{
    if (text.empty() || text.size() >= 32767) return;
    // "1,2,3" first stores 1.2 from "1.2,3", then 1 from "1,2.3", and the 1 stays.
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        std::optional<double> v;
        if (text[pos] == ',') {
            std::string joined(text.substr(0, pos));
            joined.push_back('.');
            joined.append(text.substr(pos + 1));
            v = numberAtStart(joined);
        } else if (text[pos] == '.') {
            v = numberAtStart(text);
        } else {
            continue;
        }
        if (!v) return;  // an error after the first separator ends the scan silently
        angle = *v;
    }
}

}  // namespace sv
