#include "engine/result/shape.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/result/selection.h"

namespace sv {

namespace {

constexpr double kPi = 3.14159265;

// Next code point of a UTF-8 text; malformed bytes are returned one by one.
char32_t nextCodePoint(const std::string& s, std::size_t& i)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) { return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
    if (c < 0x80) {
        ++i;
        return c;
    }
    if ((c & 0xE0) == 0xC0 && cont(i + 1)) {
        const char32_t cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
        i += 2;
        return cp;
    }
    if ((c & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
        const char32_t cp = ((c & 0x0F) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3F) << 6) |
                            (static_cast<unsigned char>(s[i + 2]) & 0x3F);
        i += 3;
        return cp;
    }
    ++i;
    return c;
}

bool toFloat(const std::string& part, double& v)
{
    if (part.empty()) {
        v = 0.0;
        return true;
    }
    char* end = nullptr;
    v = std::strtod(part.c_str(), &end);
    return end && *end == '\0' && std::isfinite(v);
}

}  // namespace

ParsedAngle parseAngleText(const std::string& text)
{
    std::u32string cps;
    for (std::size_t i = 0; i < text.size();) cps.push_back(nextCodePoint(text, i));
    std::string deg, min, sec;
    bool negative = false, degreeSign = false, minuteSign = false;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const char32_t c = cps[i];
        if (deg.empty() && min.empty() && sec.empty() && c == U'-') negative = true;
        std::string& part = minuteSign ? sec : (degreeSign ? min : deg);
        if (c >= U'0' && c <= U'9') {
            part.push_back(static_cast<char>(c));
        } else if ((c == U'.' || c == U',') && i + 1 < cps.size()) {
            part.push_back('.');
        } else if (c == U'°' || c == 248) {
            degreeSign = true;
        } else if (c == U'\'' || c == U'’' || c == 146) {
            minuteSign = true;
            if (!degreeSign) {
                min = deg;
                deg.clear();
            }
        } else if (c == U'"' || c == U'”' || c == 148) {
            if (!minuteSign) {
                if (!degreeSign) {
                    sec = deg;
                    deg.clear();
                } else {
                    sec = min;
                    min.clear();
                }
            }
        }
    }
    ParsedAngle r;
    if (deg.empty() && min.empty() && sec.empty()) return r;
    r.found = true;
    double D, M, S;
    if (!toFloat(deg, D) || !toFloat(min, M) || !toFloat(sec, S)) return r;  // e.g. "1.2.3": 0
    float v = static_cast<float>(D) + static_cast<float>(M) / 60.0f + static_cast<float>(S) / 60.0f / 60.0f;
    if (negative) v = -std::fabs(v);
    r.degrees = v;
    return r;
}

float foldSlope(double v)
{
    if (!std::isfinite(v)) return 0.0f;
    if (v > 180.0) {
        v = std::fmod(v, 180.0);  // (0, 180]
        if (v <= 0.0) v += 180.0;
    } else if (v < -180.0) {
        v = std::fmod(v, 180.0);  // [-180, 0)
        if (v >= 0.0) v -= 180.0;
    }
    float s = static_cast<float>(v);
    if (s == 90.0f) s = 89.99f;
    if (s == -90.0f) s = -89.99f;
    return s;
}

float foldDirection(double v)
{
    if (!std::isfinite(v)) return 0.0f;
    v = std::fmod(v, 360.0);
    if (v < 0.0) v += 360.0;
    float d = static_cast<float>(v);
    if (d >= 360.0f) d = 0.0f;
    return d;
}

PictogramLine directionRadius(float d)
{
    const double a = d * kPi / 180.0;
    return {32.0f, 32.0f, static_cast<float>(32 + roundToEvenInt(std::cos(a) * 32.0)),
            static_cast<float>(32 - roundToEvenInt(std::sin(a) * 32.0))};
}

PictogramLine slopeProfile(float s, float d)
{
    if (std::fabs(s) == 90.0f) return {32.0f, 0.0f, 32.0f, 48.0f};
    float t = static_cast<float>(std::tan(s * kPi / 180.0));
    if ((d < 270.0f || d >= 360.0f) && (d < 0.0f || d > 90.0f)) t = -t;
    const float h = std::sqrt(576.0f * t * t / (t * t + 1.0f));
    PictogramLine l;
    l.y2 = 24.0f + h;
    l.y1 = 24.0f - h;
    if (t == 0.0f) {
        l.x2 = 56.0f;
        l.x1 = 8.0f;
    } else {
        l.x2 = (l.y2 - 24.0f) / t + 32.0f;
        l.x1 = 32.0f - (l.y2 - 24.0f) / t;
    }
    return l;
}

}  // namespace sv
