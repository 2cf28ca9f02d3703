#pragma once
// Per-pixel colour rules of the result maps: the composite-map colours, the gradient-direction
// colour, the preview wheel, the intensity grey rule and the over-range colour. Every function is
// pure; the decimal constants and the single-precision steps are part of the rules (the rounding
// of a component depends on them). Every component is clamped to 0..255.
#include <cstdint>

#include "engine/core/rounding.h"
#include "engine/maps/raster.h"

namespace sv {

// A colour component from a fractional value: rounded half to even and clamped to 0..255
// (a value that is not a number gives 0).
inline int componentByte(double v)
{
    v = v > 0.0 ? v : 0.0;  // also a value that is not a number
    v = v < 255.0 ? v : 255.0;
    constexpr double kShift = 6755399441055744.0;
    return static_cast<int>((v + kShift) - kShift);
}

// The six sectors of a hue wheel: in sector n (0..5, 6 = 0) red, green and blue take the full,
// rising, falling or low component as below. A table rather than a switch: with neighbouring
// pixels in unrelated sectors, a switch mispredicts most of the time.
inline std::uint32_t wheelSectorColour(unsigned sector, int full, int rising, int falling, int low)
{
    static constexpr unsigned char kPick[7][3] = {{0, 1, 3}, {2, 0, 3}, {3, 0, 1}, {3, 2, 0},
                                                  {1, 3, 0}, {0, 3, 2}, {0, 1, 3}};
    const int c[4] = {full, rising, falling, low};
    const unsigned char* p = kPick[sector];
    return rgb(c[p[0]], c[p[1]], c[p[2]]);
}

// How intensities of an object become brightness: 8-bit objects use the value itself, objects
// with 16-bit frames the linear stretch v * gain - offset that the map drawing computes.
struct IntensityScale {
    bool sixteenBit = false;
    float gain = 0.0f;
    float offset = 0.0f;
};

// The 16-bit display stretch of an object whose frames range from minBrightness to
// maxBrightness (raw values). Low values under 40 are taken as 0, highs above 65495 as 65535;
// objects whose darkest value is above the middle of the range start at grey 50.
struct BrightnessStretch {
    float low = 0.0f;
    float high = 0.0f;
    float floor = 0.0f;
    float gain = 0.0f;    // (255 - floor) / (high - low); 0 for frames of one brightness
    float offset = 0.0f;  // low * gain - floor
};
BrightnessStretch computeBrightnessStretch(std::int32_t minBrightness, std::int32_t maxBrightness);

// The intensity grey rule: the grey level 0..255 of a mean intensity. A negative intensity (or
// one that is not a number) counts as 0. 8-bit data: 255 from 254.5 up, else Int(v + 0.5);
// 16-bit data: v * gain - offset, rounded half to even and clamped.
int intensityGrey(float meanIntensity, const IntensityScale& scale);

// The clipping code of plane 6 as the maps read it (rounded half to even).
int clippingCodeOf(float plane6);

// The over-range colour of a pixel with clipping code c, given the least number of clipped frames
// that marks a pixel (1..9) and the object's frame count. `marked` is false when neither the
// black-frame nor the saturated-frame rule applies; the colour is then the one passed in.
struct OverRange {
    bool marked = false;
    std::uint32_t colour = 0;
};
OverRange overRangeColour(int clippingCode, int minFrames, int frameCount, std::uint32_t colour);

// Composite-map colour of a four-frame pixel: hue from the azimuth (half a turn over six
// sectors), saturation from the degree of linear polarization over the saturation range,
// brightness 224 (255 above degree 1) or the intensity.
std::uint32_t ЦветДляЭллипса(double azimuth, float dolp, float meanIntensity, float saturationRange,
                             bool showIntensityAsBrightness, const IntensityScale& scale);

// The six-frame twin: saturation from the degree of polarization, brightness from the signed
// ellipticity (e * 127 + 128) or the intensity, clamped to 0..255.
std::uint32_t ЦветДляЭллипса2(double azimuth, float dop, double ellipticity, float meanIntensity,
                              float saturationRange, bool showEllipticityAsBrightness,
                              const IntensityScale& scale);

// The composite colour of a saved map: hue from the azimuth, saturation degree / range (at most 1)
// and the brightness the saved map's own rule chose, kept within 0..255. Unlike the screen's
// colours it has no case of its own for a degree above 1.
std::uint32_t compositeFileColour(double azimuth, float degree, float saturationRange, float value);

// Colour of one point of the preview wheel: as the four-frame composite colour, but the intensity
// is used directly (capped at 255), without a 16-bit stretch.
std::uint32_t ЦветДляЭллипса3(double azimuth, float dolp, float meanIntensity, float saturationRange,
                              bool showIntensityAsBrightness);

// Colour of a gradient-map pixel: hue from the direction (half a turn over six sectors), brightness
// from the magnitude (8-bit: the magnitude, 255 above 254.5; 16-bit: magnitude * gain, 0..255).
std::uint32_t ЦветДляПерепада(float magnitude, double direction, const IntensityScale& scale);

// The preview wheel of the display-options dialog in a width x height box (0-based pixel
// coordinates, 81 x 81 in the dialog): a disc of every azimuth and every degree from 1 at the
// centre to 0 at the rim, coloured by ЦветДляЭллипса3 at intensity 235. Column 0, row 0 and the
// points outside the disc keep the background.
Raster renderPreviewWheel(int width, int height, float saturationRange,
                          bool showIntensityAsBrightness, std::uint32_t background);

}  // namespace sv
