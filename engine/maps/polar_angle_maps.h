#pragma once
// Two complete maps that no command of the program draws (the command-line tool and the tests
// reach them): the polarizer-angle map (ellipticity colours, or for a four-frame object without
// over-range marking an angle from the four intensities as a hue), and the polar angle of the
// polarization state on the S2-S3 plane, in colour and in grey.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/maps/map_pixels.h"
#include "engine/maps/map_render.h"

namespace sv {

// Ellipticity colour rule of the polarizer-angle map: e in -1..1 by its sign, beyond by the
// pixel's status; every component clamped to 0..255.
std::uint32_t ellipticityRuleColour(double e, float status);
// The angle of the four-frame angle map, 0 to π/4, from the table's intensities with the addition:
// its sum takes the intensities with the addition, the difference I(0°) − I(90°) the table's values,
// in which the addition cancels.
double polarizerAngleOfIntensities(float i0, float i45, float i90, float i135, float addition = 0.0f);

struct PolarizerAngleMapInputs {
    MapPixelInputs pixels;
    float saturationRange = 1.0f;
    bool showIntensityAsBrightness = false;
};
std::uint32_t polarizerAnglePixel(const PolarizerAngleMapInputs& in, std::size_t i);

// The polar angle on the S2-S3 plane: a value 0..2π (a Single), or a fixed case.
struct S2S3Angle {
    enum Kind : std::uint8_t { Value, NoRadiation, Undefined, At90, At270, AtZero } kind = Undefined;
    float radians = 0.0f;
    bool s2Negative = false;  // the grey rule's branch
};
// From the table's intensities and the addition, as the polarizer angle's: s2 = (I45 − I135)/(I45 + I135)
// with the addition in the sum only.
S2S3Angle s2s3Angle(float i0, float i45, float i90, float i135, float halfDifference, float docp,
                    float addition = 0.0f);
std::uint32_t s2s3Colour(const S2S3Angle& a);  // hue, channels 22..224
std::uint32_t s2s3Grey(const S2S3Angle& a);
// Pixel i of the S2-S3 map in colour (grey = false) or grey.
std::uint32_t s2s3Pixel(bool grey, const PixelParameters& table, std::size_t i, float addition);

// The renderers, named as the tool calls them.
RenderResult ПодпрогрОтрисовкиУглаПоляризатора(const ImageObject& object, const DisplayOptions& options,
                                              const RenderSettings& settings = {});
RenderResult ПодпрогрОтрисовкиПолярнУглаВПлоскS2S3(const ImageObject& object, const RenderSettings& settings = {});
RenderResult ПодпрогрОтрисовкиПолярнУглаВПлоскS2S3ЧБ(const ImageObject& object, const RenderSettings& settings = {});

}  // namespace sv
