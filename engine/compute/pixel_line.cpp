#include "engine/compute/pixel_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/compute/harmonic_analysis_detail.h"

#include "engine/compute/grey_conversion.h"
#include "engine/core/accepted_ranges.h"
#include "engine/core/number_parsers.h"

namespace sv {

Result<PixelLine> parsePixelLine(std::string_view line)
{
    std::vector<double> values;
    std::vector<std::string> written;  // each number as written
    std::size_t i = 0;
    const std::size_t n = line.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < n) {
        while (i < n && blank(line[i])) ++i;
        if (i >= n) break;
        std::size_t j = i;
        while (j < n && !blank(line[j])) ++j;
        const std::string token(line.substr(i, j - i));
        // Read as a double and judged so, as every route judges a number's text.
        const Converted<double> v = convertCNumber(token);
        if (v.tooLarge) return fail("too large: \"" + token + "\"");
        if (v.tooSmall) return fail("too small to hold, it would read as 0: \"" + token + "\"");
        if (!v.value) return fail("not a number: \"" + token + "\"");
        values.push_back(*v.value);
        written.push_back(token);
        i = j;
    }
    if (values.size() != 5 && values.size() != 7) {
        // Said as the line reads: its first number is the addition.
        const std::string got = values.empty() ? std::string("no number")
                                : values.size() == 1
                                    ? std::string("the addition alone")
                                    : "the addition and " + std::to_string(values.size() - 1) +
                                          (values.size() == 2 ? " intensity" : " intensities");
        return fail("expected the addition and 4 or 6 intensities, got " + got);
    }
    // The ranges the windows accept: an addition as the gradation window takes it, intensities up to
    // the largest any accepted weights give.
    if (!additionAccepted(values[0]))
        return fail("the addition is outside " + additionRangeCli() + ": \"" + written[0] + "\"");
    for (std::size_t k = 1; k < values.size(); ++k)
        if (!intensityAccepted(values[k]))
            return fail("an intensity is outside " + intensityRangeCli() + ": intensity " + std::to_string(k) + ", \"" +
                        written[k] + "\"");
    PixelLine p;
    p.addition = static_cast<float>(values[0]);
    if (const std::optional<ExactDecimal> asked = ExactDecimal::fromC(written[0]); asked && additionKeptAsAnother(*asked, p.addition))
        p.additionKeptFrom = *asked;
    for (std::size_t k = 1; k < values.size(); ++k) p.intensities.push_back(static_cast<float>(values[k]));
    return p;
}

Result<std::array<double, 3>> parseWeightsText(std::string_view text)
{
    const std::string v(text);
    std::array<double, 3> w{};
    std::string_view rest = text;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const std::size_t comma = i + 1 < w.size() ? rest.find(',') : std::string_view::npos;
        if (i + 1 < w.size() && comma == std::string_view::npos)
            return fail("--weights takes three numbers R,G,B, not \"" + v + "\"");
        const Converted<double> d = convertCNumber(rest.substr(0, comma));
        // A number too small to hold would read as 0, a weight the user did not give: refused as
        // outside the range, as one too large is.
        if (!d.value && !d.tooLarge && !d.tooSmall) return fail("--weights takes three numbers R,G,B, not \"" + v + "\"");
        // Judged before it is made a single, which a number beyond the single range cannot be.
        if (!d.value || !weightAccepted(*d.value)) return fail("--weights " + v + ": each weight is " + weightRangeCli());
        w[i] = *d.value;
        if (comma != std::string_view::npos) rest.remove_prefix(comma + 1);
    }
    return w;
}

float weightsFullScale(const std::array<double, 3>& w)
{
    // As the object's fill forms it from the weights it keeps as singles.
    const GreyRule rule{6, static_cast<float>(w[0]), static_cast<float>(w[1]), static_cast<float>(w[2])};
    return greyLevelFullScale(FrameReading::TrueColour, rule);
}

bool weightsSaturateAtLevelOnly(const std::array<double, 3>& w)
{
    return static_cast<float>(w[0]) < 0.0f || static_cast<float>(w[1]) < 0.0f || static_cast<float>(w[2]) < 0.0f;
}

namespace {

float levelAsWritten(float fullScale);

}  // namespace

LineSaturation lineSaturationOf(const std::array<double, 3>& w)
{
    const GreyRule rule{6, static_cast<float>(w[0]), static_cast<float>(w[1]), static_cast<float>(w[2])};
    const float white = greyLevelFullScale(FrameReading::TrueColour, rule);
    const std::array<float, 3> k{rule.kR, rule.kG, rule.kB};
    if (k[0] == 0.0f && k[1] == 0.0f && k[2] == 0.0f) return {white, false};
    const float written = levelAsWritten(white);
    const float lowest = std::min(white, written);
    constexpr LineSaturation kUntold{std::numeric_limits<float>::infinity(), false};
    const auto level = [&](const std::array<int, 3>& c) { return greyOfColour(c[0], c[1], c[2], rule); };
    if (k[0] >= 0.0f && k[1] >= 0.0f && k[2] >= 0.0f) {
        // The highest level of a pixel that is not saturated: white with the read channel of the
        // smallest weight one step down (levels rise with every channel, rounding included).
        std::size_t smallest = 3;
        for (std::size_t i = 0; i < 3; ++i)
            if (k[i] != 0.0f && (smallest == 3 || k[i] < k[smallest])) smallest = i;
        std::array<int, 3> below{255, 255, 255};
        below[smallest] = 254;
        return level(below) >= lowest ? kUntold : LineSaturation{white, false};
    }
    // Weights of both signs: every colour of the channels read, but white, against the white level.
    std::array<int, 3> top{};
    for (std::size_t i = 0; i < 3; ++i) top[i] = k[i] != 0.0f ? 255 : 0;
    for (int r = 0; r <= top[0]; ++r)
        for (int g = 0; g <= top[1]; ++g)
            for (int b = 0; b <= top[2]; ++b) {
                if (r == top[0] && g == top[1] && b == top[2]) continue;
                const float v = greyOfColour(r, g, b, rule);
                if (v == white || v == written) return kUntold;
            }
    return {white, true};
}

namespace {

// A line's intensities are typed as the program writes levels: a white pixel's level under the
// weights with six significant digits, as the legends name it (229.5 under 0.3, 0.3, 0.3, whose
// single is 229.500015). That text is the level too, or a line copied from a readout would not
// count the frame the map counted.
float levelAsWritten(float fullScale)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(fullScale));
    return std::strtof(buf, nullptr);
}

}  // namespace

std::uint32_t lineFramesAtLevel(const PixelLine& p, float fullScale, bool atLevelOnly)
{
    const float written = levelAsWritten(fullScale);
    const float lowest = std::min(fullScale, written);
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < p.intensities.size(); ++k) {
        const float v = p.intensities[k];
        const bool saturated = atLevelOnly ? (v == fullScale || v == written) : v >= lowest;
        if (saturated) bits |= std::uint32_t{1} << k;
    }
    return bits;
}

HarmonicResult analysePixelLine(const PixelLine& p, float fullScale, bool atLevelOnly)
{
    // The frames are told saturated here, by one test, and the analysis takes them as told.
    const std::uint32_t saturated = lineFramesAtLevel(p, fullScale, atLevelOnly);
    const float level = std::numeric_limits<float>::infinity();
    detail::LibraryFunctions f;
    if (p.intensities.size() == 4) {
        const std::array<float, 4> I{p.intensities[0], p.intensities[1], p.intensities[2], p.intensities[3]};
        return detail::analyseFour(I, p.addition, level, f, saturated);
    }
    const std::array<float, 6> I{p.intensities[0], p.intensities[1], p.intensities[2],
                                 p.intensities[3], p.intensities[4], p.intensities[5]};
    return detail::analyseSix(I, p.addition, level, f, saturated);
}

std::string formatPixelLine(const HarmonicResult& r, int frameCount)
{
    const bool six = frameCount != 4;
    char buf[1024];
    std::snprintf(buf, sizeof buf,
                  "a0=%.9g a2=%.9g b2=%.9g clip=%d s1=%.9g s2=%.9g dolp=%.17g dop=%.9g docp=%.9g "
                  "k=%.9g e=%.17g chi=%.17g azimuth=%.17g status=%.9g deficit=%.17g",
                  static_cast<double>(r.a0), static_cast<double>(r.a2), static_cast<double>(r.b2),
                  static_cast<int>(r.clippingCode), static_cast<double>(r.s1), static_cast<double>(r.s2),
                  r.dolpDouble, six ? static_cast<double>(r.dop) : 0.0, six ? static_cast<double>(r.docp) : 0.0,
                  six ? static_cast<double>(r.compensatorTransmission) : 0.0, r.ellipticity,
                  r.ellipticityAngle, r.azimuth, static_cast<double>(r.status), r.deficit);
    return buf;
}

std::string keptAdditionNote(const PixelLine& p, long lineNumber, char separator)
{
    if (!p.additionKeptFrom) return {};
    return keptAdditionText("Добавка к яркости в строке " + std::to_string(lineNumber), p.additionKeptFrom->text(separator),
                            p.addition, separator);
}

std::string processPixelLine(std::string_view line, float fullScale, bool atLevelOnly, std::string* note, long lineNumber)
{
    if (note) note->clear();
    auto parsed = parsePixelLine(line);
    if (!parsed) return "error: " + parsed.error();
    if (note) *note = keptAdditionNote(*parsed, lineNumber, '.');
    return formatPixelLine(analysePixelLine(*parsed, fullScale, atLevelOnly),
                           static_cast<int>(parsed->intensities.size()));
}

}  // namespace sv
