#include "engine/compute/grey_unit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/parallel.h"

namespace sv {

namespace {

// The lowest and highest levels met, of the rule and of its weights' magnitudes.
struct Spans {
    GreyRule rule, magnitudes;
    float lowLevel = std::numeric_limits<float>::infinity(), highLevel = -std::numeric_limits<float>::infinity();
    float lowMagnitude = std::numeric_limits<float>::infinity(),
          highMagnitude = -std::numeric_limits<float>::infinity();

    void add(int r, int g, int b) { add(greyOfColour(r, g, b, rule), greyOfColour(r, g, b, magnitudes)); }
    void add(float level, float magnitude)
    {
        lowLevel = std::min(lowLevel, level);
        highLevel = std::max(highLevel, level);
        lowMagnitude = std::min(lowMagnitude, magnitude);
        highMagnitude = std::max(highMagnitude, magnitude);
    }
    void merge(const Spans& o)
    {
        add(o.lowLevel, o.lowMagnitude);
        add(o.highLevel, o.highMagnitude);
    }
    bool settled() const { return false; }
    bool empty() const { return !(highLevel >= lowLevel); }
};

// The lowest and highest value of each channel met.
struct ChannelSpans {
    std::array<int, 3> low{256, 256, 256}, high{-1, -1, -1};

    void add(int r, int g, int b)
    {
        const std::array<int, 3> c{r, g, b};
        for (std::size_t i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], c[i]);
            high[i] = std::max(high[i], c[i]);
        }
    }
    void merge(const ChannelSpans& o)
    {
        for (std::size_t i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], o.low[i]);
            high[i] = std::max(high[i], o.high[i]);
        }
    }
    bool varies(std::size_t i) const { return high[i] > low[i]; }
    bool settled() const { return varies(0) && varies(1) && varies(2); }  // nothing more to learn
};

// Every colour the frames in slots 1..frameCount hold, added to a fresh `seed` (the entries a
// palette frame uses, each once; a colour frame's pixels in parallel chunks, each chunk stopping once
// the seed has settled).
template <class S>
S overColours(const FrameStore& store, FrameReading reading, int frameCount, const S& seed)
{
    const std::size_t n = static_cast<std::size_t>(store.width) * static_cast<std::size_t>(store.height);
    S all = seed;
    for (int k = 1; k <= std::clamp(frameCount, 0, kFrameSlots); ++k) {
        const std::vector<std::uint8_t>& px = store.pixels8[static_cast<std::size_t>(k - 1)];
        if (px.size() < n * 3) continue;
        if (reading == FrameReading::Palette) {
            std::array<bool, 256> used{};
            for (std::size_t i = 0; i < n; ++i) used[px[i * 3]] = true;
            const Palette& p = store.palettes[static_cast<std::size_t>(k - 1)];
            for (std::size_t i = 0; i < 256; ++i)
                if (used[i]) all.add(p.red[i], p.green[i], p.blue[i]);
            continue;
        }
        std::vector<S> parts(std::max(1u, threadCount()), seed);
        const std::size_t chunks = parallelChunks(
            n,
            [&](std::size_t b, std::size_t e, std::size_t c) {
                S s = seed;
                for (std::size_t i = b; i < e && !s.settled(); ++i) {
                    const std::uint8_t* d = px.data() + i * 3;
                    s.add(d[0], d[1], d[2]);
                }
                parts[c] = s;
            },
            parts.size());
        for (std::size_t c = 0; c < chunks; ++c) all.merge(parts[c]);
    }
    return all;
}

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

    // A channel that holds one value throughout adds the same to every level: its weight moves no
    // level against another and is left out, so that 1, 5, 0 counts as 1, 0, 0 on frames without
    // green. Frames of which no channel varies keep the grey scale.
    const ChannelSpans channels = overColours(store, reading, frameCount, ChannelSpans{});
    if (!channels.varies(0) && !channels.varies(1) && !channels.varies(2)) return scale;
    const auto weight = [&](std::size_t i, float k) { return channels.varies(i) ? k : 0.0f; };
    const GreyRule varying{rule.rule, weight(0, rule.kR), weight(1, rule.kG), weight(2, rule.kB)};
    const double varyingScale = weightedGreyScale(varying.kR, varying.kG, varying.kB);
    if (varying.kR >= 0.0f && varying.kG >= 0.0f && varying.kB >= 0.0f) return varyingScale;  // spans alike

    Spans seed;
    seed.rule = varying;
    seed.magnitudes = GreyRule{rule.rule, std::fabs(varying.kR), std::fabs(varying.kG), std::fabs(varying.kB)};
    const Spans spans = overColours(store, reading, frameCount, seed);
    if (spans.empty()) return varyingScale;
    const double level = static_cast<double>(spans.highLevel) - spans.lowLevel;
    const double magnitude = static_cast<double>(spans.highMagnitude) - spans.lowMagnitude;
    if (!(level > 0.0) || !(magnitude > level)) return varyingScale;
    return besidePowerOfTwo(varyingScale * level / magnitude);
}

}  // namespace sv
