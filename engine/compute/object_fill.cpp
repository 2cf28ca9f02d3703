#include "engine/compute/object_fill.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/compute/grey_unit.h"
#include "engine/compute/harmonic_analysis.h"
#include "engine/compute/pixel_values.h"
#include "engine/core/progress.h"

namespace sv {

GreyRule greyRuleOf(const ImageObject& o)
{
    return GreyRule{o.ObjectBrightnessRule, o.BrightnessWeightRed, o.BrightnessWeightGreen, o.BrightnessWeightBlue};
}

namespace {

int frameCountOf(const ImageObject& o) { return o.ObjectFrameCount == 4 ? 4 : 6; }

// The frames describe the object only when they have its size.
bool framesMatch(const ImageObject& o)
{
    return o.frames.width == o.ObjectWidth && o.frames.height == o.ObjectHeight && o.ObjectWidth > 0 &&
           o.ObjectHeight > 0;
}

DeficitRecord runPassOnce(ImageObject& o, const std::array<float, 256>* correction, DeficitRecord start,
                          const Progress* stop)
{
    const int N = frameCountOf(o);
    const FrameGreySource grey(o.frames, N, greyRuleOf(o), correction);
    if (!framesMatch(o) || grey.reading() == FrameReading::None) {
        o.table.reset(std::max(o.ObjectWidth, 0), std::max(o.ObjectHeight, 0));
        start.dopAboveOneCount = 0;
        return start;
    }
    FillInput in;
    in.width = o.ObjectWidth;
    in.height = o.ObjectHeight;
    in.frameCount = N;
    in.source = &grey;
    for (int k = 1; k <= 6; ++k) {
        in.shiftX[k - 1] = o.shiftX(k);
        in.shiftY[k - 1] = o.shiftY(k);
    }
    in.addition = o.ObjectBrightnessAddition;
    in.fullScale = greyLevelFullScale(grey.reading(), greyRuleOf(o));
    in.saturationByChannels = saturationByChannels(grey.reading(), greyRuleOf(o));
    in.saturationLevelBounds = saturationLevelBounds(grey.reading(), greyRuleOf(o));
    in.stop = stop;
    start.dopAboveOneCount = 0;
    return fillParameterTable(in, o.table, start);
}

// A pass that runs out of memory leaves no table behind (a table part sized or part written
// would be read as a whole one) and says what the object needs. A cancelled pass leaves no table
// either, and returns nothing: the object reads as not computed.
std::optional<DeficitRecord> runPass(ImageObject& o, const std::array<float, 256>* correction, DeficitRecord start,
                                     const Progress* stop)
{
    // Whatever the pass leaves (a table, or none), it is not the table before.
    ++o.TableStamp;
    try {
        const DeficitRecord r = runPassOnce(o, correction, start, stop);
        // Asked once: a cancel raised after this finds a whole table, which is kept.
        if (!cancelled(stop)) {
            // The object's approximation outlives the table it was made on: the new table is
            // approximated as the old one was (its saturated runs lie where the new frames put them).
            if (o.ObjectOverexposureApproximated) approximateSaturatedRuns(o.table);
            return r;
        }
        o.table.clear();
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        o.table.clear();
        throw OutOfMemory(o.memoryNeed());
    }
}

std::int32_t clampedCount(std::int64_t n)
{
    return static_cast<std::int32_t>(std::min<std::int64_t>(n, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::optional<ColourPixel> greyRulePromptPixel(const ImageObject& o, const Progress* stop)
{
    if (o.ObjectBrightnessRule != 0 || !framesMatch(o)) return std::nullopt;
    return firstColourPixel(o.frames, frameCountOf(o), stop);
}

namespace {

AlignmentCheck checkAlignmentOnce(ImageObject& o, const Progress* stop)
{
    AlignmentCheck c;
    o.ObjectShiftChecked = true;
    for (int k = 0; k < 6; ++k) {
        o.FrameShiftX[k] = 0;
        o.FrameShiftY[k] = 0;
    }
    const int N = frameCountOf(o);
    if (framesMatch(o)) {
        const GreyRule rule = greyRuleOf(o);
        const FrameGreySource grey(o.frames, N, rule);
        c.textures = measureTextures(grey, N, greyLevelUnit(grey.reading(), rule), stop);
    }
    c.choice = chooseReferenceFrame(c.textures, o.ObjectSynthesizedFrame);
    o.ReferenceFrame = static_cast<std::int16_t>(c.choice.referenceFrame);
    return c;
}

}  // namespace

AlignmentCheck checkAlignment(ImageObject& o, const Progress* stop)
{
    // Refused for want of memory or cancelled, the check leaves the object unchecked, with its shifts.
    const bool checked = o.ObjectShiftChecked;
    const auto shiftX = o.FrameShiftX, shiftY = o.FrameShiftY;
    const std::int16_t reference = o.ReferenceFrame;
    const auto restore = [&] {
        o.ObjectShiftChecked = checked;
        o.FrameShiftX = shiftX;
        o.FrameShiftY = shiftY;
        o.ReferenceFrame = reference;
    };
    try {
        AlignmentCheck c = checkAlignmentOnce(o, stop);
        if (cancelled(stop)) restore();
        return c;
    } catch (const std::bad_alloc&) {
        restore();
        throw OutOfMemory(o.memoryNeed());
    }
}

DeficitRecord fillObjectTable(ImageObject& o, float& maxDeficit, const Progress* stop)
{
    DeficitRecord start;
    start.maxDeficit = maxDeficit;
    start.maxDeficitX = o.ObjectMaxDeficitX;
    start.maxDeficitY = o.ObjectMaxDeficitY;
    const std::optional<DeficitRecord> pass = runPass(o, nullptr, start, stop);
    if (!pass) return start;
    const DeficitRecord& r = *pass;
    // A fresh table: categories of an earlier gradation analysis no longer apply. They go
    // altogether (the analysis makes them again, all 0, when it needs them) rather than being
    // cleared on this thread, which would take a sixth of a refill's time.
    std::vector<std::int16_t>().swap(o.GradationPixelCategory);
    maxDeficit = r.maxDeficit;
    o.ObjectMaxDeficitX = r.maxDeficitX;
    o.ObjectMaxDeficitY = r.maxDeficitY;
    o.ObjectDopAboveOneCount = clampedCount(r.dopAboveOneCount);
    return r;
}

DeficitRecord refillObjectTable(ImageObject& o, const std::array<float, 256>& correction, const Progress* stop)
{
    const std::optional<DeficitRecord> pass = runPass(o, &correction, {}, stop);
    if (!pass) return {};
    const DeficitRecord& r = *pass;
    o.ObjectDopAboveOneCount = clampedCount(r.dopAboveOneCount);
    return r;
}

std::int64_t approximateObjectTable(ImageObject& o)
{
    const std::int64_t rewritten = approximateSaturatedRuns(o.table);
    o.ObjectOverexposureApproximated = true;
    ++o.TableStamp;
    return rewritten;
}

DeficitRecord ЗаполнениеМассива(ImageObject& o, float& maxBrightnessDeficit, const FillHooks& hooks)
{
    if (const auto pixel = greyRulePromptPixel(o); pixel && hooks.askGreyRule) hooks.askGreyRule(*pixel);
    if (!o.ObjectShiftChecked) {
        const AlignmentCheck check = checkAlignment(o);
        if (hooks.showShiftTool) hooks.showShiftTool(check);
    }
    return fillObjectTable(o, maxBrightnessDeficit);
}

}  // namespace sv
