/*
 * Works out the colour of a single map pixel from the parameter planes at its index.
 * mapPixelInputs gathers the per-object values once, and the pixel functions then read that bundle
 * and the planes and keep no state, so pixels can be computed in any order. The result usually
 * leaves through marked, which applies the over-range colour, while modes 5, 14, 19 and 27 return
 * theirs unmarked. meansGrey and overRangeColourBySaturatedFrames take their values directly
 * instead of the bundle.
 */
#include "engine/maps/map_pixels.h"

#include <algorithm>
#include <optional>

#include "engine/core/rounding.h"
#include "engine/maps/map_render.h"

namespace sv {

namespace {

std::uint32_t grey(int g) { return rgb(g, g, g); }

std::uint32_t marked(const MapPixelInputs& in, float plane6, std::uint32_t colour)
{
    if (!in.mark) return colour;
    return overRangeColour(clippingCodeOf(plane6), in.minFrames, in.frames, colour).colour;
}

}  // namespace

IntensityScale objectIntensityScale(const ImageObject& object)
{
    // A maximum of -1 stands for an object without a 16-bit range; its stored gain and offset are
    // then passed on with the 16-bit flag off.
    if (object.ObjectMaxBrightness > -1) {
        const BrightnessStretch s =
            computeBrightnessStretch(object.ObjectMinBrightness, object.ObjectMaxBrightness);
        return {true, s.gain, s.offset};
    }
    return {false, object.ObjectBrightnessGain, object.ObjectBrightnessOffset};
}

MapPixelInputs mapPixelInputs(const ImageObject& object, const DisplayOptions& options,
                              const IntensityScale& scale)
{
    MapPixelInputs in;
    // Only the address is kept, so the object must outlive the inputs and its table must stay in
    // place while pixels are computed.
    in.table = &object.table;
    in.frames = object.ObjectFrameCount;
    in.scale = scale;
    in.addition = object.ObjectBrightnessAddition;
    in.mark = options.MarkOverRangePoints;
    in.minFrames = options.OverRangeMinFrames;
    // 16-bit values are saturated at their own full scale, whatever the rule.
    in.saturationLevel = scale.sixteenBit ? 65535.0f : object.table.saturationLevel;
    // The subtraction runs in double, so an odd range keeps its half: 0 to 1023 gives 511.5. Equal
    // limits give 0, which users of halfRange must not divide by.
    in.halfRange = object.ObjectMaxBrightness == -1
                       ? 127.5f
                       : static_cast<float>(
                             (static_cast<double>(object.ObjectMaxBrightness) - object.ObjectMinBrightness) / 2.0);
    return in;
}

std::uint32_t intensityPixel(const MapPixelInputs& in, std::size_t i)
{
    const PixelParameters& t = *in.table;
    return marked(in, t.plane(PlaneClipping)[i],
                  grey(intensityGrey(t.plane(PlaneMeanIntensity)[i], in.scale)));
}

std::uint32_t brightnessChangePixel(int mode, const MapPixelInputs& in, std::size_t i)
{
    const PixelParameters& t = *in.table;
    if (mode == 5) {
        // The deficit map shows the object's own brightness addition as white.
        const float k = in.addition != 0.0f ? 255.0f / in.addition : 1.0f;
        // An addition of 51 gives k = 5, so a deficit of 51 reaches 255. This returns before
        // marked, so the deficit map carries no over-range colours.
        return brightnessDeficitColour(t.plane(PlaneBrightnessDeficit)[i], k);
    }
    const float a = t.plane(PlaneI0)[i] + t.plane(PlaneI90)[i];
    const float b = t.plane(PlaneI45)[i] + t.plane(PlaneI135)[i];
    const std::uint32_t c = mode == 3 ? brightnessChangeColour(a, b)
                                      : relativeBrightnessChangeColour(relativeBrightnessChange(a, b));
    return marked(in, t.plane(PlaneClipping)[i], c);
}

std::uint32_t degreePixel(int mode, const MapPixelInputs& in, std::size_t i)
{
    const PixelParameters& t = *in.table;
    // Any mode other than 11, 12 and 13 falls through to the compensator transmission, which is
    // also the one result returned unmarked.
    const int plane = mode == 11 ? PlaneDolp
                      : mode == 12 ? PlaneDop
                      : mode == 13 ? PlaneDocp
                                   : PlaneCompensatorTransmission;
    const std::uint32_t c = degreeColour(mode, t.plane(plane)[i]);
    return mode != 14 ? marked(in, t.plane(PlaneClipping)[i], c) : c;
}

std::uint32_t stokesPixel(int mode, const MapPixelInputs& in, std::size_t i)
{
    const PixelParameters& t = *in.table;
    const float half = t.plane(PlaneCompensatorHalfDifference)[i];
    if (mode == 19) {
        // Without six frames there is no compensator component to show, so blue stays at the
        // constant middle level 128.
        const int blue = in.frames == 6 ? stokesComponent(half, in.scale) : 128;
        return rgb(stokesComponent(t.plane(PlaneA2)[i], in.scale),
                   stokesComponent(t.plane(PlaneB2)[i], in.scale), blue);
    }
    if (mode == 27)
        return amplitudeRatioColour(t.plane(PlaneMeanIntensity)[i], t.plane(PlaneIk45)[i],
                                    t.plane(PlaneIk135)[i], t.plane(PlaneEllipticity)[i],
                                    t.plane(PlaneAzimuth)[i]);
    float u, s;
    if (mode == 20) {
        u = t.plane(PlaneB2)[i];
        // The addition is added once after halving, which equals adding it to both intensities: 60
        // and 80 with an addition of 10 give 70 + 10 = 80, the mean of 70 and 90.
        s = (t.plane(PlaneI45)[i] + t.plane(PlaneI135)[i]) / 2.0f + in.addition;
    } else if (mode == 21) {
        u = t.plane(PlaneA2)[i];
        s = (t.plane(PlaneI0)[i] + t.plane(PlaneI90)[i]) / 2.0f + in.addition;
    } else {
        u = half;
        s = (t.plane(PlaneIk45)[i] + t.plane(PlaneIk135)[i]) / 2.0f + in.addition;
    }
    // An empty fraction means no normalised value exists for the pixel; it is painted black, and
    // marked may still replace that.
    const std::optional<float> n = stokesFraction(mode, u, s, half, t.plane(PlaneDocp)[i]);
    return marked(in, t.plane(PlaneClipping)[i], n ? stokesColour(*n) : rgb(0, 0, 0));
}

std::uint32_t stokesFilePixel(int mode, const MapPixelInputs& in, std::size_t i)
{
    if (mode != 19) return stokesPixel(mode, in, i);
    const PixelParameters& t = *in.table;
    const int blue = in.frames == 6 ? stokesFileComponent(t.plane(PlaneCompensatorHalfDifference)[i], in.scale) : 128;
    return rgb(stokesFileComponent(t.plane(PlaneA2)[i], in.scale), stokesFileComponent(t.plane(PlaneB2)[i], in.scale),
               blue);
}

int meansGrey(float v, const IntensityScale& scale)
{
    // Written as a negated comparison so that NaN becomes 0 along with the negative values.
    if (!(v >= 0.0f)) v = 0.0f;
    if (scale.sixteenBit) return componentByte(v * scale.gain - scale.offset);
    if (v >= 255.0f) return 255;
    return componentByte(v);
}

OverRange overRangeColourBySaturatedFrames(int c, int m, int frameCount, std::uint32_t colour)
{
    OverRange o = overRangeColour(c, m, frameCount, colour);
    m = std::clamp(m, 1, 9);
    // The code is read as decimal digits: the tens count saturated frames and must reach m, the
    // units must stay below m. With c = 30 and m = 2 the count is 3 and green is 20 * 3 + 175 =
    // 235; a count of 4 gives 255, and higher counts are held there.
    if (o.marked && c >= 10 * m && c % 10 < m) {
        const int saturated = c / 10;
        const int green = saturated > 4 ? 255 : 20 * saturated + 175;
        o.colour = rgb(255, green, blueOf(o.colour));
    }
    return o;
}

}  // namespace sv
