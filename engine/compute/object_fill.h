#pragma once
// The fill of an object's parameter table from its frames, in the steps the program shows:
// the question for a grey rule (asked before the pass, at the first colour pixel the pass would
// meet), the alignment check on the object's first computation, the per-pixel pass with the
// object's frame shifts, and the refill after a gradation correction. The windows between the
// steps belong to the caller; `ЗаполнениеМассива` runs them all through callbacks.
#include <array>
#include <functional>
#include <optional>

#include "engine/model/image_object.h"
#include "engine/compute/frame_alignment.h"
#include "engine/compute/grey_conversion.h"
#include "engine/compute/parameter_fill.h"

namespace sv {

GreyRule greyRuleOf(const ImageObject& o);

// Every pass below takes an optional progress sink whose cancel it looks at between rows (or
// blocks of columns): a cancelled pass ends early, and what it returns then stands for nothing.
// Its object is left as it says; a pass that is not cancelled gives the same result as without
// a sink.

// The pixel at which a computation of the object has to ask for a grey rule: the first colour
// pixel of its frames while the object has no rule. None when no question is needed.
std::optional<ColourPixel> greyRulePromptPixel(const ImageObject& o, const Progress* stop = nullptr);

struct AlignmentCheck {
    std::array<FrameTexture, 6> textures{};
    ReferenceChoice choice;
};

// The check of the object's first computation: marks the object checked, sets all six frame
// shifts to 0, measures the frames' texture and stores the chosen reference frame. Cancelled (or
// refused for want of memory), it leaves the object unchecked, with its shifts and reference.
AlignmentCheck checkAlignment(ImageObject& o, const Progress* stop = nullptr);

// The per-pixel pass of the fill: re-creates the table and computes every pixel from the frames,
// each frame sampled at the pixel displaced by its shift; an object whose table was approximated
// (ObjectOverexposureApproximated) gets the new table approximated too. The largest deficit and its pixel are
// raised from `maxDeficit` and the object's ObjectMaxDeficitX/Y (never lowered); the count of
// pixels above a degree of 1 is set to this pass's count. Cancelled, it leaves the object without
// a table (not computed: a part-written table would be read as a whole one), and `maxDeficit` and
// the object's deficit and count as they were.
DeficitRecord fillObjectTable(ImageObject& o, float& maxDeficit, const Progress* stop = nullptr);

// The refill after a gradation correction: the same pass with the object's shifts, every grey
// intensity corrected by its level, approximated as the fill's. It replaces the count of pixels above
// a degree of 1 and leaves the largest deficit of the fill as it is. Cancelled, it leaves the
// object without a table, as the fill does.
DeficitRecord refillObjectTable(ImageObject& o, const std::array<float, 256>& correction, const Progress* stop = nullptr);

// The approximation of the saturated runs of the object's table (approximateSaturatedRuns), which
// the object then records (ObjectOverexposureApproximated, written to projects): the record is set
// here and kept by the passes above, which approximate every table they make for the object, so
// that it always says what the table holds. Returns the number of pixels rewritten.
std::int64_t approximateObjectTable(ImageObject& o);

struct FillHooks {
    // Shows the grey-rule dialog; it may set the object's rule and weights.
    std::function<void(const ColourPixel&)> askGreyRule;
    // Shows the frame-shift tool after the check; it may set the object's shifts.
    std::function<void(const AlignmentCheck&)> showShiftTool;
};

// The whole fill on one thread: question, check (first computation only), pass.
DeficitRecord ЗаполнениеМассива(ImageObject& o, float& maxBrightnessDeficit, const FillHooks& hooks = {});

}  // namespace sv
