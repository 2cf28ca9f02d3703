#pragma once
// One grey brightness per frame pixel, as the shift searches and the shift statistics compare
// frames: by the frame format, through each frame's own palette, and for colour pixels by the
// object's brightness rule. 16-bit frames are read on the window's 0..255 display scale (the
// object's gain and offset), whatever the rule. Nothing is rounded to whole levels or clamped.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sv {

struct ImageObject;

enum class IntensityRule : std::uint8_t { Red, Maximum, Weighted, Mean };

// The rule a brightness-rule code selects: 0 and 7 red, 5 maximum, 6 weighted, any other mean.
IntensityRule intensityRuleOf(std::int16_t code);

// How the frames of an object are read; decided by the format alone, so it holds for every slot.
enum class IntensityReading : std::uint8_t {
    None,     // a bitmap depth other than 8 or 24, or no known format: no value at all
    Palette,  // palette index in channel 0, colour from the slot's palette
    Channels, // red, green, blue in channels 0..2
    Grey,     // grey Targa: the level in channel 0 under every rule
    Value16,  // 16-bit frames: raw x gain - offset
};

IntensityReading intensityReadingOf(const ImageObject& o);

// The unit of the shift measures' whole numbers: measure A (the intensity balance) is rounded to
// whole units after every pixel, and a pair of frames counts as dark for the comb test up to 5
// units. It is one grey step of the object's rule (greyLevelUnit): 1, as the program has always
// counted, for every rule and frame but colour frames under the weighted sum, and for those
// |kR + kG + kB| (the largest weight's magnitude where they add up to 0). It follows the weights
// alone: one coloured pixel anywhere in the frames changes nothing.
double shiftMeasureUnit(const ImageObject& o);

// A sum of measure A as the windows and the command line show it: `units` of the unit, the whole
// number itself for a unit of 1, else with the decimals the unit needs.
std::string differenceSumText(std::int64_t units, double unit, char separator);

// Brightness of frame slot k (1..6) at pixel (x, y) (1-based, inside the frame) under a rule;
// no value when the frames are of a kind that is not read, or the slot holds no data.
std::optional<float> FrameIntensity(const ImageObject& o, IntensityRule rule, int k, int x, int y);

// The brightness of every pixel of slots 1..frameCount, computed once (in parallel) so that a
// search reads plain floats. Slots without data read as 0. With no reading, `hasReading` is false
// and the planes are empty: the caller keeps whatever intensities it had.
struct FrameIntensityPlanes {
    int width = 0;
    int height = 0;
    int frameCount = 0;
    bool hasReading = false;
    double measureUnit = 1.0;  // shiftMeasureUnit of the object
    std::vector<float> planes[6];

    const float* plane(int k) const { return planes[k - 1].data(); }
    float at(int k, int x, int y) const
    {
        return planes[k - 1][static_cast<std::size_t>(y - 1) * width + (x - 1)];
    }
};

FrameIntensityPlanes frameIntensityPlanes(const ImageObject& o, IntensityRule rule, int frameCount);

// The same brightnesses read pixel by pixel, for work that needs only a few of them (a search over
// a fragment): nothing is converted beyond what is asked. Reads what frameIntensityPlanes would
// hold: no reading at all when `hasReading` is false, 0 for a slot without data.
class FrameIntensityReader {
public:
    FrameIntensityReader(const ImageObject& o, IntensityRule rule);
    int width() const { return width_; }
    int height() const { return height_; }
    bool hasReading() const { return hasReading_; }
    double measureUnit() const { return measureUnit_; }  // shiftMeasureUnit of the object
    // Slot k (1..6) at pixel (x, y), 1-based and inside the frame.
    float at(int k, int x, int y) const;

private:
    const ImageObject& o_;
    IntensityRule rule_;
    int width_ = 0, height_ = 0;
    bool hasReading_ = false;
    double measureUnit_ = 1.0;
    std::array<bool, 6> hasData_{};
};

}  // namespace sv
