// The angular-momentum (spin) flux density (mode 44), its gradient (mode 45) and the degree of
// ellipticity (mode 49).
#include <cmath>

#include "engine/core/number_format.h"
#include "engine/maps/map_frame.h"
#include "engine/maps/polarization_pixels.h"
#include "engine/maps/scale_drawing.h"

namespace sv {

using namespace mapdraw;
using namespace scaledraw;

namespace {

// An eighth of a turn in radians, a quarter of pi cut to 3.14159265.
constexpr double kEighth = 0.7853981625;

// Zero gives 0 rather than a side, and so does NaN, since both comparisons fail.
float sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

// The two-sided wedge of the spin maps with its captions or the over-range legend.
void spinLegend(ScalePanel& p, const ScaleInputs& in)
{
    // Modes 44 and 49 share this panel: the degree runs over the fixed range -1 to 1, the flux
    // density over limits taken from the object's brightness range.
    const bool degree = in.mode == 49;
    PanelStrip& s = startScale(p, kWhiteBack);
    const int W = s.width;
    p.labels[0].caption =
        degree ? "Степень эллиптичности" + kCrLf + "q = - M/S0" : "Плотность потока момента импульса•частота";
    p.labelMed.caption = "0";
    // Half the label's width of 18 is taken off the middle: a strip 200 wide puts the label at 91,
    // centred on 100.
    p.labelMed.left = static_cast<int>(nearest(W) / 2 - 9);
    p.labelMed.width = 18;
    p.labelMin.left = 1;
    placeMax(p, W);
    if (degree) {
        p.labelMin.caption = "-1";
        p.labelMax.caption = "1";
    } else {
        // The half range follows the same rule as in mapPixelInputs. A maximum of -1 gives 127.5
        // and captions of -255 and 255; a range of 1000 to 5000 gives 2000 and captions of -4000
        // and 4000.
        const double half =
            in.maxBrightness == -1 ? 127.5 : static_cast<float>((static_cast<double>(in.maxBrightness) - in.minBrightness) / 2.0);
        p.labelMin.caption = formatFixedPattern(-2.0 * half, 0, in.decimalSeparator);
        p.labelMax.caption = formatFixedPattern(2.0 * half, 0, in.decimalSeparator);
    }
    const double l = W - 8;
    twoSidedWedge(s, l, 11);
    s.visible = true;
    show(p, {MapLabel::LabelMin, MapLabel::LabelMax, MapLabel::LabelMed}, true);
    // The panel carries either the explanation or the over-range legend. Both branches set
    // pictures 2 and 3 explicitly, so the outcome does not depend on what the panel showed before.
    if (!in.markOverRange) {
        if (degree) {
            p.labels[1].caption =
                "Характеризует отношение потока вращательного (спинового) импульса пучка к потоку энергии.";
            // The reference names the article by its title: an author's name we cannot check is not shown.
            p.labels[2].caption = "См. статью Вектор-параметр Стокса. Успехи физических наук т.56, вып.1, 1955, с. 86.";
        } else {
            p.labels[1].caption =
                "Плотность потока момента спинового импульса плоской ЭМ волны, умноженная на частоту излучения.";
            p.labels[2].caption = "Справедливо и для смеси излучений. Параметр в единицах градаций яркости.";
        }
        p.picture(2).visible = false;
        p.picture(3).visible = false;
    } else {
        p.picture(2).clear();
        ОтрисовкаЛегендыПредельныхЗначений(p, brightnessOverRangeLegend(in, l));
        p.picture(2).visible = true;
        p.picture(3).visible = true;
    }
    show(p, {MapLabel::Label2, MapLabel::Label3}, true);
    show(p, {MapLabel::Label4, MapLabel::Label5, MapLabel::Label6, MapLabel::Label7}, false);
}

void renderGradientInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options,
                        const RenderSettings& settings)
{
    if (!startMap(object, 45, settings, r)) return;
    const MapFrame f = frameOf(object, options, r);
    // The labels and the scale are set before the size test, because a map that is too small still
    // has to deliver its texts.
    r.labelsBeforeScale = {caption(MapLabel::Label1, "Перепад плотности потока момента"),
                           caption(MapLabel::LabelMed, formatFixedPattern(255, 1, settings.decimalSeparator)),
                           caption(MapLabel::LabelMax, "510")};
    r.scale = MapScale::Gradients;
    r.labelsAfterScale = {
        captionShown(MapLabel::Label2, "спинового импульса (плоской ЭМ волны), умноженной на частоту излучения."),
        captionShown(MapLabel::Label3, "Величина перепада в единицах градаций яркости.")};
    // Each gradient needs a right, a lower and a diagonal neighbour, so the smallest usable image
    // is 2 by 2.
    if (f.width < 2 || f.height < 2) {
        r.status = MapStatus::TooSmall;
        setPainted(r, 1, 1, 0, 0);
        return;
    }
    // M once per pixel, in double as every evaluation of it would give.
    MapBuffer<double>& m = r.scratch.wide;
    // The width is widened before the multiplication, so the product is not formed in int. The
    // buffer belongs to the result and is reused by its next drawing.
    m.resize(static_cast<std::size_t>(f.width) * f.height);
    // This pass has to finish for all rows before painting starts, since painting row y also reads
    // row y + 1.
    forRowsBeforePainting(1, f.height, [&](int y) {
        const std::size_t first = f.index(1, y);
        for (std::size_t i = first; i < first + static_cast<std::size_t>(f.width); ++i) m[i] = spinFlux(f.table, i);
    }, settings.progress);
    const bool colouring = options.GradientDirectionColouring;
    const std::size_t w = static_cast<std::size_t>(f.width);
    forRows(1, f.height - 1, [&](int y) {
        std::uint32_t* out = r.raster.row(y);
        for (int x = 1; x <= f.width - 1; ++x) {
            const std::size_t i = f.index(x, y);
            // The two differences run along the diagonals of the 2 by 2 block whose upper left
            // pixel is i.
            out[x - 1] = spinFluxGradientColour(m[i] - m[i + w + 1], m[i + 1] - m[i + w], colouring, f.scale);
        }
    }, settings.progress);
    // The last column and row have no complete block and keep the background: a 4 by 3 image is
    // painted over 3 by 2 pixels.
    setPainted(r, 1, 1, f.width - 1, f.height - 1);
}

}  // namespace

// Zero is black, and brightness grows linearly to full colour at -1 and 1, beyond which it is
// held. The two sides swap red and blue: -0.2 gives (27, 38, 51) and 0.2 gives (51, 38, 27).
std::uint32_t twoSidedColour(double v)
{
    if (v < 0) {
        const double a = v < -1 ? 1.0 : -v;
        return rgb(componentByte(135 * a), componentByte(190 * a), componentByte(255 * a));
    }
    if (v > 1) v = 1;
    return rgb(componentByte(255 * v), componentByte(190 * v), componentByte(135 * v));
}

double spinFlux(const PixelParameters& t, std::size_t i)
{
    // The angle is in radians. At 0 the flux is the negated compensator half difference; at pi / 4
    // it is the A2 value, as the cosine vanishes.
    const double chi = t.plane(PlaneEllipticityAngle)[i];
    return std::sin(2 * chi) * t.plane(PlaneA2)[i] - t.plane(PlaneCompensatorHalfDifference)[i] * std::cos(2 * chi);
}

std::uint32_t spinFluxPixel(const MapPixelInputs& in, std::size_t i)
{
    // A flat 16-bit object has no range to measure against: its map shows 0.
    const double v = in.halfRange != 0.0f ? spinFlux(*in.table, i) / in.halfRange : 0.0;
    // With a half range of 200 a flux of 50 becomes 0.25. Larger fluxes than the half range are
    // limited by twoSidedColour, and marking comes last so that it can replace the colour.
    return markOverRange(in, i, twoSidedColour(v));
}

std::uint32_t spinFluxGradientColour(double d1, double d2, bool directionColouring, const IntensityScale& scale)
{
    const float g = static_cast<float>(std::sqrt(d1 * d1 + d2 * d2));
    // Subtracting an eighth of a turn brings the angle from the diagonals to the image axes. For
    // d2 = 0 the arctangent's limit pi / 2 less pi / 4 is used directly, which avoids the
    // division. Differences of 3 and 4 give a size of 5.
    if (directionColouring) return ЦветДляПерепада(g, d2 != 0 ? std::atan(d1 / d2) - kEighth : kEighth, scale);
    return gradientGrey(g, true, scale);
}

double ellipticityDegree(const PixelParameters& t, std::size_t i)
{
    const double chi = t.plane(PlaneEllipticityAngle)[i];
    const float a2 = t.plane(PlaneA2)[i];
    const float s0 = t.plane(PlaneI0)[i] + t.plane(PlaneI90)[i];
    const float s0b = t.plane(PlaneI45)[i] + t.plane(PlaneI135)[i];
    float s1 = 0.0f;
    // The I0 and I90 sum is preferred and the I45 and I135 sum stands in when it is zero. With
    // both zero, s1 stays 0 and nothing is divided.
    if (s0 != 0.0f)
        s1 = a2 / (s0 / 2.0f);
    else if (s0b != 0.0f)
        s1 = a2 / (s0b / 2.0f);
    // The plane holds only the size of the circular part, so its sign comes from the compensator
    // half difference. With angle 0, A2 = 0, a positive difference and a degree of 0.5, q is (1 -
    // 0) * 0.5 = 0.5.
    const float s3 = sign(t.plane(PlaneCompensatorHalfDifference)[i]) * t.plane(PlaneDocp)[i];
    const double q = (std::cos(2 * chi) - s1) * s3;
    return std::clamp(q, -1.0, 1.0);
}

std::uint32_t ellipticityDegreePixel(const MapPixelInputs& in, std::size_t i)
{
    return markOverRange(in, i, twoSidedColour(ellipticityDegree(*in.table, i)));
}

void renderSpinFluxMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode,
                           const RenderSettings& settings)
{
    // The gradient leaves early because it needs the whole flux plane first, while the other two
    // maps depend on one pixel at a time.
    if (mode == 45) return renderGradientInto(r, object, options, settings);
    // Any other mode is drawn as 44, and the result is started under that number.
    if (mode != 44 && mode != 49) mode = 44;
    if (!startMap(object, mode, settings, r, true)) return;
    const MapFrame f = frameOf(object, options, r);
    const MapPixelInputs in = mapPixelInputs(object, options, f.scale);
    // The mode is decided once, outside the pixel loop.
    if (mode == 44)
        paintEveryPixel(r, f, settings, [&](std::size_t i) { return spinFluxPixel(in, i); });
    else
        paintEveryPixel(r, f, settings, [&](std::size_t i) { return ellipticityDegreePixel(in, i); });
    r.panelSteps = spinLegend;
}

}  // namespace sv
