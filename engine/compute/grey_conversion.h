#pragma once
// Turning the pixels of an object's frames into grey intensities: by the frame format, through
// each frame's own palette, and for colour pixels by the object's brightness rule. Conversion
// happens on the fly, row by row, so that no grey copy of the frames is kept beside them.
#include <array>
#include <cstdint>
#include <optional>

#include "engine/compute/parameter_fill.h"
#include "engine/model/frame_store.h"

namespace sv {

// How the frames of a store are read.
enum class FrameReading : std::uint8_t {
    None,        // a format or depth the computation does not read: every grey level stays 0
    Palette,     // 8-bit bitmap, colour-mapped Targa: index in channel 0, colour from the palette
    TrueColour,  // 24-bit bitmap, true-colour Targa: channels R, G, B
    Grey8,       // grey Targa: the level in channel 0, no rule
    Value16,     // ST-6: the raw 16-bit value, no rule
};

FrameReading frameReading(const FrameStore& store);
inline bool readingUsesRule(FrameReading r) { return r == FrameReading::Palette || r == FrameReading::TrueColour; }

// The object's brightness rule with the weights of the weighted sum.
struct GreyRule {
    std::int16_t rule = 0;  // 0 none chosen (red), 4 mean, 5 maximum, 6 weighted sum, 7 red, other mean
    float kR = 0.0f, kG = 0.0f, kB = 0.0f;
};

// Grey level of a colour pixel (components 0..255) under a rule. The mean and the weighted sum
// are taken in double precision and stored as single.
inline float greyOfColour(int R, int G, int B, const GreyRule& r)
{
    switch (r.rule) {
    case 0:
    case 7: return static_cast<float>(R);
    case 5: return static_cast<float>(R > G ? (R > B ? R : B) : (G > B ? G : B));
    case 6:
        return static_cast<float>(static_cast<double>(G) * r.kG + static_cast<double>(R) * r.kR +
                                  static_cast<double>(B) * r.kB);
    default: return static_cast<float>((R + G + B) / 3.0);
    }
}

// Under the weighted sum a frame's pixel counts as saturated by its channels, not by its level:
// when every channel the weights read (a weight that is not 0) is at the top of its levels, 255,
// whatever the signs and sizes of the weights. That is where the mean's grey reaches 255 and where
// the largest component and red reach it for the channels they read; a level alone cannot say it
// once the weights have both signs (2, -0.5, -0.5 gives a white pixel 255 and pure red 510).
// Weights that are all 0 read no channel, and no pixel is saturated under them.
inline bool colourSaturated(int R, int G, int B, const GreyRule& r)
{
    const bool any = r.kR != 0.0f || r.kG != 0.0f || r.kB != 0.0f;
    return any && (r.kR == 0.0f || R == 255) && (r.kG == 0.0f || G == 255) && (r.kB == 0.0f || B == 255);
}
// Whether frames read this way under a rule count saturation by their channels (colour frames,
// palette ones included, under the weighted sum) rather than by their level.
inline bool saturationByChannels(FrameReading reading, const GreyRule& rule)
{
    return readingUsesRule(reading) && rule.rule == 6;
}

// Whether the level of a saturated frame's pixel (greyLevelFullScale) bounds the saturated frames:
// they are those that reach it, and no pixel lies above it. Everywhere but under weights with a
// negative one, where pixels that are not saturated reach the level too, or pass it (pure red gives
// 510 under 2, -0.5, -0.5; black gives a white pixel's 0 under 1, -1, 0).
inline bool saturationLevelBounds(FrameReading reading, const GreyRule& rule)
{
    return !saturationByChannels(reading, rule) || (rule.kR >= 0.0f && rule.kG >= 0.0f && rule.kB >= 0.0f);
}

// The level of a saturated frame's pixel: at or above it a frame counts as saturated where the
// test is by level (the clipping code, the over-range marking), and it is the level the legends
// name. 65535 for 16-bit values; 255 for grey levels and for colour pixels under the mean, the
// largest component and red. Under the weighted sum, where the test is by channels, the level
// every saturated pixel shows: that of a white pixel, each channel read at 255 (and the channels
// not read add 0), computed as the grey conversion computes it, 255·(kR + kG + kB) and so 255 for
// weights that add up to 1, 765 for 1, 1, 1 and 255 for 2, -0.5, -0.5. Weights that are all 0
// give no pixel anything but 0 and saturate none: 255 then, as for the other rules.
float greyLevelFullScale(FrameReading reading, const GreyRule& rule);

// Gradation correction of a grey value: the table's entry for the value's nearest level (halves
// round up) is added. Levels outside 0..255 (16-bit values, weights adding up to more than 1,
// negative weights) take the nearest end entry; a value that is not finite stays uncorrected.
float correctedGrey(float v, const std::array<float, 256>& correction);

// A pixel of the frames, 1-based, with the slot in which it was met.
struct ColourPixel {
    int x = 0, y = 0, slot = 0;
    friend bool operator==(const ColourPixel&, const ColourPixel&) = default;
};

// The first pixel whose colour is not grey (red differs from green or from blue) in the order in
// which the computation walks the frames: columns from the left, each column from the top, the
// frames of one pixel in slot order. None for frames read without a rule. Runs in parallel. A
// cancel of `stop`, looked at before every row, ends the search early with nothing to say.
std::optional<ColourPixel> firstColourPixel(const FrameStore& store, int frameCount, const Progress* stop = nullptr);

// The grey intensities of frame slots 1..frameCount of a store, converted as they are asked for.
// With a correction table, every value is corrected by its level.
class FrameGreySource final : public IntensitySource {
public:
    FrameGreySource(const FrameStore& store, int frameCount, const GreyRule& rule,
                    const std::array<float, 256>* correction = nullptr);
    void row(int slot, int y, float* out) const override { range(slot, y, 1, store_.width, out); }
    // n values of row y of a slot from column x0 on.
    void range(int slot, int y, int x0, int n, float* out) const;
    // Where the test is by channels (saturationByChannels): out[i] = 1 for each of n pixels of row y
    // from column x0 on that is saturated, 0 for the others, and true; false (out untouched) where
    // the test is by level.
    bool saturatedRange(int slot, int y, int x0, int n, std::uint8_t* out) const;
    bool saturatedRow(int slot, int y, std::uint8_t* out) const override
    {
        return saturatedRange(slot, y, 1, store_.width, out);
    }
    // The levels and the saturated pixels of a row in one reading of its pixels.
    int rowAndSaturated(int slot, int y, float* out, std::uint8_t* saturated, int width) const override;
    float at(int slot, int x, int y) const
    {
        float v;
        range(slot, y, x, 1, &v);
        return v;
    }
    FrameReading reading() const { return reading_; }
    int width() const { return store_.width; }
    int height() const { return store_.height; }
    int frameCount() const { return frameCount_; }

private:
    float finish(float v) const { return correction_ ? correctedGrey(v, *correction_) : v; }
    // greyOfColour under the weighted sum, to the bit, through the products of the weights.
    float weightedLevel(const std::uint8_t* px) const
    {
        return static_cast<float>((weightedG_[px[1]] + weightedR_[px[0]]) + weightedB_[px[2]]);
    }
    // colourSaturated under the weighted sum: 1 or 0.
    std::uint8_t atTop(const std::uint8_t* px) const
    {
        return static_cast<std::uint8_t>(anyWeight_ & topR_[px[0]] & topG_[px[1]] & topB_[px[2]]);
    }

    const FrameStore& store_;
    int frameCount_;
    FrameReading reading_;
    GreyRule rule_;
    const std::array<float, 256>* correction_;
    std::array<std::array<float, 256>, kFrameSlots> paletteGrey_{};  // per slot, by index
    std::array<std::array<std::uint8_t, 256>, kFrameSlots> paletteSaturated_{};  // per slot, by index
    std::array<float, 256> levelGrey_{};                             // a level 0..255 as it is, corrected
    std::array<float, 766> meanGrey_{};                              // by R + G + B under the mean rule
    // Under the weighted sum: each channel's product with its weight by the channel's level, in
    // double as the grey conversion forms it (the level is (G·kG + R·kR) + B·kB rounded to single),
    // and whether the level leaves the channel's part of saturation standing (its weight is 0 or
    // the level is 255).
    std::array<double, 256> weightedR_{}, weightedG_{}, weightedB_{};
    std::array<std::uint8_t, 256> topR_{}, topG_{}, topB_{};
    bool anyWeight_ = false;
    float whiteLevel_ = 0.0f;  // the level of a pixel whose every channel is 255
};

}  // namespace sv
