#include "engine/network/step_fields.h"

#include <cerrno>
#include <cfloat>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/number_parsers.h"

namespace sv {

namespace {

// Characters an angle text may hold besides digits: separators, signs, blanks and the marks
// (also as UTF-8 "°", "’", "”" and their Windows-1251 bytes).
bool angleTextCharacter(unsigned char c)
{
    if (c >= '0' && c <= '9') return true;
    switch (c) {
    case '.': case ',': case '-': case '+': case ' ': case '\t': case '\'': case '"':
    case 0xB0: case 0xF8: case 0x92: case 0x94:  // Windows-1251 / OEM marks
        return true;
    default: return false;
    }
}

}  // namespace

std::optional<float> readDegreeField(std::string_view text, char sep)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (angleTextCharacter(c)) continue;
        // UTF-8 "°" (C2 B0), "’" (E2 80 99), "”" (E2 80 9D).
        if (text.substr(i, 2) == "\xC2\xB0") { ++i; continue; }
        if (text.substr(i, 3) == "\xE2\x80\x99" || text.substr(i, 3) == "\xE2\x80\x9D") { i += 2; continue; }
        return std::nullopt;
    }
    const ParsedAngle a = ПреобразованиеСимволовСГрадусамиВЧисло(text, sep);
    if (a.DegreesText.empty() && a.MinutesText.empty() && a.SecondsText.empty()) return std::nullopt;
    // A number too large for the single the setting is kept in is refused, not read as 0.
    if (a.tooLarge) return std::nullopt;
    return a.ParsedDegrees;
}

void storeDegreeValue(double& setting, float value)
{
    if (static_cast<float>(setting) != value) setting = static_cast<double>(value);
}

std::optional<double> fieldLeadingNumber(std::string_view text)
{
    std::string t;
    for (char c : text)
        if (c != ' ') t += c;
    std::size_t i = 0;
    std::string n;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) n += t[i++];
    bool digits = false;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) n += t[i++], digits = true;
    if (i < t.size() && t[i] == '.') {
        n += t[i++];
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) n += t[i++], digits = true;
    }
    if (!digits) return 0.0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
        std::string e = "e";
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) e += t[j++];
        bool ed = false;
        while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) e += t[j++], ed = true;
        if (ed) n += e;
    }
    errno = 0;
    const double v = std::strtod(n.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(v)) return std::nullopt;
    return v;
}

OwnScanResult readOwnScanField(std::string_view text, double current)
{
    OwnScanResult r{true, false, current};
    if (text.empty()) return r;
    const OwnScanResult refused{false, false, current};
    // The training keeps the setting as a single: a number beyond its range is too large.
    const auto read = [](std::string_view t) -> std::optional<double> {
        const auto v = fieldLeadingNumber(t);
        if (!v || std::fabs(*v) > FLT_MAX) return std::nullopt;
        return v;
    };
    bool found = false;
    for (std::size_t p = 0; p < text.size(); ++p) {
        if (text[p] == ',') {
            std::string t(text);
            t[p] = '.';
            const auto v = read(t);
            if (!v) return refused;
            r.value = *v, r.changed = true, found = true;
        }
        if (text[p] == '.') {
            const auto v = read(text);
            if (!v) return refused;
            r.value = *v, r.changed = true, found = true;
        }
    }
    if (!found) {
        const auto v = read(text);
        if (!v) return refused;
        r.value = *v, r.changed = true;
    }
    return r;
}

}  // namespace sv
