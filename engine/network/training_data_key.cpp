/*
 * Flattens the settings a training set depends on into one string, so that two builds are compared
 * by comparing two texts. Each value passes through a KeyText operator that ends it with a bar;
 * the fields carry no names, so their fixed order alone tells them apart.
 */
#include "engine/network/training_data_key.h"

#include <bit>
#include <cstdint>

namespace sv {

namespace {

// Numbers by their bits, so that no rounding of a text hides a change.
struct KeyText {
    std::string text;
    // Without the bar, 1 then 23 and 12 then 3 would both read 123; with it they give 1|23| and
    // 12|3|.
    KeyText& operator<<(std::int64_t v)
    {
        text += std::to_string(v);
        text += '|';
        return *this;
    }
    // 1.0f is written as 1065353216, and 0.0f and -0.0f give different keys though they compare
    // equal.
    KeyText& operator<<(float v) { return *this << static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(v)); }
    KeyText& operator<<(double v) { return *this << std::bit_cast<std::int64_t>(v); }
    // The length in front keeps a bar inside a path from passing for a separator: a|b becomes
    // 3:a|b|.
    KeyText& operator<<(const std::string& s)
    {
        text += std::to_string(s.size());
        text += ':';
        text += s;
        text += '|';
        return *this;
    }
};

}  // namespace

std::string trainingDataKey(const NetworkSettings& net, const std::filesystem::path& projectFolder)
{
    KeyText k;
    const std::u8string folder = projectFolder.u8string();
    k << std::string(folder.begin(), folder.end());
    k << std::int64_t{net.NetResultType} << std::int64_t{net.NetDirectionRange} << std::int64_t{net.NetEightConnected}
      << std::int64_t{net.NetNonNegative} << std::int64_t{net.ReferenceObjectCount};
    for (int n = 1; n <= net.ReferenceObjectCount && n <= kMaxReferenceObjects; ++n) {
        const ReferenceObject& o = net.reference(n);
        k << std::int64_t{o.ObjectSelectionKind} << std::int64_t{o.ObjectWidth} << std::int64_t{o.ObjectHeight}
          << std::int64_t{o.ObjectPointX} << std::int64_t{o.ObjectPointY} << std::int64_t{o.ObjectCornerX}
          << std::int64_t{o.ObjectCornerY} << o.ObjectEllipseFocusX << o.ObjectEllipseFocusY << o.ObjectEllipseLowerFocusY
          << o.ObjectEllipseRightFocusX << o.ObjectEllipseRadius << std::int64_t{o.ObjectEllipseVertical}
          << o.ObjectPlaneSlopeRadians << o.ObjectSlopeDirectionRadians << std::int64_t{o.ObjectBrightnessRule}
          << o.ObjectBrightnessAddition << std::int64_t{o.ObjectOverexposureApproximated};
        // An empty path still writes 0:|, so moving a file to another slot changes the key.
        for (const std::string& path : o.ObjectFramePaths) k << path;
        // Factors count only under rule 6, so editing them under another rule leaves the key as it
        // was.
        if (o.ObjectBrightnessRule == 6) {
            k << std::int64_t{o.BrightnessWeightsGiven};
            if (o.BrightnessWeightsGiven) k << o.BrightnessWeightRed << o.BrightnessWeightGreen << o.BrightnessWeightBlue;
        }
    }
    return k.text;
}

}  // namespace sv
