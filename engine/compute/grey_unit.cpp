#include "engine/compute/grey_unit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/parallel.h"

namespace sv {

namespace {

// The lowest and highest levels met, of the rule and of its weights' magnitudes.
struct Spans {
    float lowLevel = std::numeric_limits<float>::infinity(), highLevel = -std::numeric_limits<float>::infinity();
    float lowMagnitude = std::numeric_limits<float>::infinity(),
          highMagnitude = -std::numeric_limits<float>::infinity();

    void add(float level, float magnitude)
    {
        lowLevel = std::min(lowLevel, level);
        highLevel = std::max(highLevel, level);
        lowMagnitude = std::min(lowMagnitude, magnitude);
        highMagnitude = std::max(highMagnitude, magnitude);
    }
    void add(const Spans& o)
    {
        add(o.lowLevel, o.lowMagnitude);
        add(o.highLevel, o.highMagnitude);
    }
    bool empty() const { return !(highLevel >= lowLevel); }
};

// The power of two a unit lies beside, within 2^-20 of it, else the unit itself.
double besidePowerOfTwo(double unit)
{
    const double power = std::exp2(std::round(std::log2(unit)));
    return std::fabs(unit - power) <= 0x1p-20 * power ? power : unit;
}

}  // namespace

double greyLevelUnit(const FrameStore& store, int frameCount, const GreyRule& rule)
{
    const FrameReading reading = frameReading(store);
    const double scale = greyLevelScale(reading, rule);
    if (!readingUsesRule(reading) || rule.rule != 6 || store.width <= 0 || store.height <= 0) return scale;
    if (rule.kR >= 0.0f && rule.kG >= 0.0f && rule.kB >= 0.0f) return scale;  // the spans are alike

    const GreyRule magnitudes{rule.rule, std::fabs(rule.kR), std::fabs(rule.kG), std::fabs(rule.kB)};
    const std::size_t n = static_cast<std::size_t>(store.width) * static_cast<std::size_t>(store.height);
    Spans spans;
    for (int k = 1; k <= std::clamp(frameCount, 0, kFrameSlots); ++k) {
        const std::vector<std::uint8_t>& px = store.pixels8[static_cast<std::size_t>(k - 1)];
        if (px.size() < n * 3) continue;
        if (reading == FrameReading::Palette) {
            // The entries the frame uses, each once.
            std::array<bool, 256> used{};
            for (std::size_t i = 0; i < n; ++i) used[px[i * 3]] = true;
            const Palette& p = store.palettes[static_cast<std::size_t>(k - 1)];
            for (std::size_t i = 0; i < 256; ++i)
                if (used[i])
                    spans.add(greyOfColour(p.red[i], p.green[i], p.blue[i], rule),
                              greyOfColour(p.red[i], p.green[i], p.blue[i], magnitudes));
            continue;
        }
        std::vector<Spans> parts(std::max(1u, threadCount()));
        const std::size_t used = parallelChunks(
            n,
            [&](std::size_t b, std::size_t e, std::size_t c) {
                Spans s;
                for (std::size_t i = b; i < e; ++i) {
                    const std::uint8_t* d = px.data() + i * 3;
                    s.add(greyOfColour(d[0], d[1], d[2], rule), greyOfColour(d[0], d[1], d[2], magnitudes));
                }
                parts[c] = s;
            },
            parts.size());
        for (std::size_t c = 0; c < used; ++c) spans.add(parts[c]);
    }
    if (spans.empty()) return scale;
    const double level = static_cast<double>(spans.highLevel) - spans.lowLevel;
    const double magnitude = static_cast<double>(spans.highMagnitude) - spans.lowMagnitude;
    if (!(level > 0.0) || !(magnitude > level)) return scale;
    return besidePowerOfTwo(scale * level / magnitude);
}

}  // namespace sv
