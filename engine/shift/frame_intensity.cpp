/*
 * Reduces stored frames of several formats to one float per pixel. The format decides how a pixel
 * is fetched and the rule decides how its colour becomes a single value; a Reader bundles both
 * with the object's weights, gain and offset. Three entries share it: FrameIntensity for one
 * checked pixel, frameIntensityPlanes for whole frames, and FrameIntensityReader for repeated
 * lookups without building planes. Reader::at checks nothing, so each entry first establishes that
 * there is a reading and that the slot holds enough data.
 */
#include "engine/shift/frame_intensity.h"

#include <algorithm>
#include <cmath>

#include "engine/model/image_object.h"
#include "engine/compute/grey_unit.h"
#include "engine/compute/object_fill.h"
#include "engine/core/number_format.h"
#include "engine/core/parallel.h"

namespace sv {

IntensityRule intensityRuleOf(std::int16_t code)
{
    switch (code) {
    case 0:
    case 7: return IntensityRule::Red;
    case 5: return IntensityRule::Maximum;
    case 6: return IntensityRule::Weighted;
    // Any code not listed, negative ones included, means the plain mean.
    default: return IntensityRule::Mean;
    }
}

IntensityReading intensityReadingOf(const ImageObject& o)
{
    const FrameStore& s = o.frames;
    switch (s.format) {
    case FrameFormat::BM:
    case FrameFormat::BA:
        if (s.bitsPerPixel == 8) return IntensityReading::Palette;
        if (s.bitsPerPixel == 24) return IntensityReading::Channels;
        // Other bit depths have no reading, which the entries below report as no value, no planes
        // or 0.
        return IntensityReading::None;
    case FrameFormat::TG:
        // In the Targa format 1 and 9 are the plain and run-length coded colour-mapped types, 3
        // and 11 the grey ones; every other type is read as three channels.
        if (s.tgaImageType == 1 || s.tgaImageType == 9) return IntensityReading::Palette;
        // A grey Targa keeps its level in channel 0 only; reading the empty channels 1 and 2
        // would turn the mean into a third of the level.
        if (s.tgaImageType == 3 || s.tgaImageType == 11) return IntensityReading::Grey;
        return IntensityReading::Channels;
    case FrameFormat::ST: return IntensityReading::Value16;
    case FrameFormat::None: break;
    }
    return IntensityReading::None;
}

double shiftMeasureUnit(const ImageObject& o)
{
    return greyLevelUnit(frameReading(o.frames), greyRuleOf(o));
}

std::string differenceSumText(std::int64_t units, double unit, char separator)
{
    if (unit == 1.0) return std::to_string(units);
    // As many decimals as it takes to tell one unit from the next (none for a unit of 1 or more).
    const int decimals = static_cast<int>(std::ceil(-std::log10(unit)));
    return formatFixedPattern(static_cast<double>(units) * unit, decimals, separator);
}

namespace {

struct Reader {
    const FrameStore* s;
    IntensityReading reading;
    IntensityRule rule;
    double kR, kG, kB;
    double gain, offset;

    float colour(int R, int G, int B) const
    {
        switch (rule) {
        case IntensityRule::Red: return static_cast<float>(R);
        case IntensityRule::Maximum: {
            if (R >= G && R >= B) return static_cast<float>(R);
            // Red is not the largest here. If green is below red, blue must be the largest;
            // otherwise green and blue are compared directly. For (20, 10, 30) the first test
            // picks blue, and for (10, 30, 20) both fail and green is taken.
            if (G < R || G <= B) return static_cast<float>(B);
            return static_cast<float>(G);
        }
        case IntensityRule::Weighted:
            // The weights are applied as they stand, with no division by their sum, so weights
            // that do not add up to 1 scale the level.
            return static_cast<float>((kG * G + kR * R) + kB * B);
        case IntensityRule::Mean: return static_cast<float>(static_cast<double>(R + G + B) / 3.0);
        }
        return 0.0f;
    }

    // Pixel at 0-based offset i of slot k.
    float at(int k, std::size_t i) const
    {
        switch (reading) {
        case IntensityReading::Value16:
            // Computed in double and narrowed once. A value of 1000 with gain 0.5 and offset 100
            // gives 400; a value of 100 gives -50, as nothing is clamped.
            return static_cast<float>(static_cast<double>(static_cast<float>(s->pixels16[k - 1][i])) * gain -
                                      offset);
        // 8-bit frames take three bytes per pixel whatever the format; grey levels and palette
        // indices sit in the first, hence the step of 3.
        case IntensityReading::Grey: return static_cast<float>(s->pixels8[k - 1][i * 3]);
        case IntensityReading::Channels: {
            const std::uint8_t* p = &s->pixels8[k - 1][i * 3];
            return colour(p[0], p[1], p[2]);
        }
        case IntensityReading::Palette: {
            const Palette& pal = s->palettes[k - 1];
            const std::uint8_t idx = s->pixels8[k - 1][i * 3];
            return colour(pal.red[idx], pal.green[idx], pal.blue[idx]);
        }
        case IntensityReading::None: break;
        }
        return 0.0f;
    }

    bool slotHasData(int k) const
    {
        const std::size_t n = static_cast<std::size_t>(s->width) * static_cast<std::size_t>(s->height);
        if (reading == IntensityReading::Value16) return s->pixels16[k - 1].size() >= n;
        return s->pixels8[k - 1].size() >= n * 3;
    }
};

Reader readerOf(const ImageObject& o, IntensityRule rule)
{
    return Reader{&o.frames,
                  intensityReadingOf(o),
                  rule,
                  static_cast<double>(o.BrightnessWeightRed),
                  static_cast<double>(o.BrightnessWeightGreen),
                  static_cast<double>(o.BrightnessWeightBlue),
                  static_cast<double>(o.ObjectBrightnessGain),
                  static_cast<double>(o.ObjectBrightnessOffset)};
}

}  // namespace

std::optional<float> FrameIntensity(const ImageObject& o, IntensityRule rule, int k, int x, int y)
{
    const Reader r = readerOf(o, rule);
    // The order matters: slotHasData indexes by k - 1, so k must be checked first.
    if (r.reading == IntensityReading::None || k < 1 || k > kFrameSlots || !r.slotHasData(k)) return std::nullopt;
    const FrameStore& s = o.frames;
    if (x < 1 || y < 1 || x > s.width || y > s.height) return std::nullopt;
    // Rows follow one another from the top of the 1-based image: with width 640, pixel (3, 2) is
    // at offset 642.
    return r.at(k, static_cast<std::size_t>(y - 1) * s.width + (x - 1));
}

FrameIntensityPlanes frameIntensityPlanes(const ImageObject& o, IntensityRule rule, int frameCount)
{
    FrameIntensityPlanes p;
    const FrameStore& s = o.frames;
    p.width = s.width;
    p.height = s.height;
    p.frameCount = std::clamp(frameCount, 0, kFrameSlots);
    const Reader r = readerOf(o, rule);
    p.hasReading = r.reading != IntensityReading::None && s.width > 0 && s.height > 0;
    p.measureUnit = shiftMeasureUnit(o);
    if (!p.hasReading) return p;
    const std::size_t n = static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height);
    for (int k = 1; k <= p.frameCount; ++k) {
        std::vector<float>& plane = p.planes[k - 1];
        // Zeroing comes before the data check so that a slot without data still gets a full-sized
        // plane of zeros.
        plane.assign(n, 0.0f);
        if (!r.slotHasData(k)) continue;
        // Chunks write separate index ranges of the plane, so they need no lock.
        parallelChunks(n, [&](std::size_t b, std::size_t e, std::size_t) {
            for (std::size_t i = b; i < e; ++i) plane[i] = r.at(k, i);
        });
    }
    return p;
}

FrameIntensityReader::FrameIntensityReader(const ImageObject& o, IntensityRule rule)
    : o_(o), rule_(rule), width_(o.frames.width), height_(o.frames.height)
{
    const Reader r = readerOf(o, rule);
    hasReading_ = r.reading != IntensityReading::None && width_ > 0 && height_ > 0;
    measureUnit_ = shiftMeasureUnit(o);
    // The data flags are left unset on this path; at() therefore tests hasReading_ before it looks
    // at them.
    if (!hasReading_) return;
    for (int k = 1; k <= kFrameSlots; ++k) hasData_[static_cast<std::size_t>(k - 1)] = r.slotHasData(k);
}

float FrameIntensityReader::at(int k, int x, int y) const
{
    // A missing slot reads as 0 instead of an empty optional. Only k is checked: the caller must
    // keep x within 1..width and y within 1..height.
    if (!hasReading_ || k < 1 || k > kFrameSlots || !hasData_[static_cast<std::size_t>(k - 1)]) return 0.0f;
    return readerOf(o_, rule_).at(k, static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(width_) +
                                         static_cast<std::size_t>(x - 1));
}

}  // namespace sv
