/*
 * Turns the values of one pixel into plain texts, bar drawings and a cursor picture number.
 * readoutObjectOf and readoutPixelAt gather the inputs; panelReadout then fills a PanelReadout
 * from them and, for the live kind, asks cursorPictureIndex for the picture that suits the pixel's
 * azimuth and ellipticity. That lookup first sorts the azimuth into a sector, then walks the
 * ellipticity bands of that sector's row in a constant table. The tables are built once and never
 * change, so results depend on the arguments alone and calls need no particular order beyond
 * fetching the pixel first.
 */
#include "engine/result/readout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "engine/model/image_object.h"
#include "engine/model/pixel_parameters.h"
#include "engine/compute/pixel_values.h"
#include "engine/core/accepted_ranges.h"
#include "engine/core/number_format.h"
#include "engine/core/rounding.h"
#include "engine/result/selection.h"

namespace sv {

namespace {

constexpr double kPi = 3.14159265;  // the constant the readouts use for degrees
double degrees(double rad) { return rad * 180.0 / kPi; }

const Rgb kBlack{0, 0, 0};

// These small builders fill DrawOp by position, so their argument order must follow the field
// order of the struct; the arc's end angle is left at its default. A point repeats its coordinates
// as both ends.
DrawOp point(float x, float y, Rgb c, int width = 1) { return {DrawOp::Point, x, y, x, y, c, width, false}; }
DrawOp line(float x1, float y1, float x2, float y2, Rgb c, int width = 1, bool dotted = false)
{
    return {DrawOp::Line, x1, y1, x2, y2, c, width, dotted};
}
DrawOp box(float x1, float y1, float x2, float y2, Rgb c) { return {DrawOp::Box, x1, y1, x2, y2, c, 1, false}; }
DrawOp filled(float x1, float y1, float x2, float y2, Rgb c) { return {DrawOp::FilledBox, x1, y1, x2, y2, c, 1, false}; }

void polyline(std::vector<DrawOp>& ops, std::initializer_list<std::pair<float, float>> pts, Rgb c)
{
    // The pointer refers into the list's own array, which lives until the call ends. The first
    // point only sets it, so n points give n - 1 segments and a single point draws nothing.
    const std::pair<float, float>* prev = nullptr;
    for (const auto& p : pts) {
        if (prev) ops.push_back(line(prev->first, prev->second, p.first, p.second, c));
        prev = &p;
    }
}

// Outline of a small digit 0 at the foot of a bar picture, drawn where a bar would have no height,
// so that a zero value can be told from a picture that was merely cleared.
void zeroGlyph(std::vector<DrawOp>& ops)
{
    polyline(ops, {{5, 81}, {7, 81}, {8, 80}, {8, 76}, {7, 75}, {5, 75}, {4, 76}, {4, 81}}, kBlack);
}

// A bar of a level picture: filled from the bottom (y 84) to y.
DrawOp bar(double y, Rgb c) { return filled(0, 84, 12, static_cast<float>(y), c); }

std::string azimuthText(double az, char sep)
{
    return "Азимут = " + formatFixedOrUnknown(az, 3, sep) + " рад.(" + formatFixedOrUnknown(degrees(az), 2, sep) + "°)";
}

// Bar heights of very large additions go past the range of a whole number: they stop at its ends
// (NaN counts as 0) rather than leave the conversion undefined.
long long roundLong(double v)
{
    // Just inside the range of a 64-bit integer, which ends near 9.223e18, so the clamped value
    // still fits after rounding.
    constexpr double kLimit = 9.2e18;
    // Has to come before the clamp, which would let NaN through to the integer conversion.
    if (std::isnan(v)) return 0;
    return static_cast<long long>(roundHalfEven(std::clamp(v, -kLimit, kLimit)));
}

// ---- Cursor pictures -------------------------------------------------------------------------

enum Sector { S0, SP1, SP2, SP3, S4, SM3, SM2, SM1, SNone };

// Sorts an azimuth in radians into sectors about π/8 wide, centred on 0, ±π/8, ±π/4, ±3π/8 and
// ±π/2. An azimuth of 0.4 lies in SP1 and -0.4 in SM1. A value exactly on a boundary goes to the
// sector nearer zero.
Sector sectorOf(double az)
{
    if (az >= -0.196 && az <= 0.196) return S0;
    if (az > 0.196 && az <= 0.589) return SP1;
    if (az > 0.589 && az <= 0.982) return SP2;
    if (az > 0.982 && az <= 1.374) return SP3;
    // Both signs share one sector here, because azimuths of +π/2 and -π/2 describe the same
    // orientation.
    if (std::fabs(az) > 1.374) return S4;
    if (az >= -0.589 && az < -0.196) return SM1;
    if (az >= -0.982 && az < -0.589) return SM2;
    if (az >= -1.374 && az < -0.982) return SM3;
    return SNone;  // not a number
}

// Tells whether the azimuth lies in the part of a ±1 or ±3 sector that is nearest to ±45°: from
// 30° up in SP1, up to 60° in SP3, and the mirror images for negative angles. The other sectors
// have no such part.
bool innerSubSector(Sector s, double az)
{
    switch (s) {
    case SP1: return az >= 0.5236;
    case SP3: return az <= 1.0472;
    case SM1: return az <= -0.5236;
    case SM3: return az >= -1.0472;
    default: return false;
    }
}

// An ellipticity band: `bound` is its inclusive upper limit and `index` the cursor picture shown
// for it. The lower limit is the bound of the band before it, so bands in a row must stay in
// ascending order.
struct Band {
    double bound;
    int index;
};
struct Row {
    std::vector<Band> bands;
    int inner = -1;  // index of the near-linear inner sub-sector (first band, |e| <= 0.12)
};

// Returns the picture of the first band whose bound is not below absE, or `above` when absE
// exceeds them all. In the SP1 row of table1, 0.3 passes 0.12 and 0.2448 and stops at 0.34, giving
// picture 146.
int bandIndex(const Row& row, double absE, int above, bool inner)
{
    for (std::size_t i = 0; i < row.bands.size(); ++i)
        if (absE <= row.bands[i].bound) {
            // The inner picture replaces only the first band's, and only in rows that have one.
            // The separate 0.12 limit keeps it to that range even if a first bound were made
            // wider.
            if (i == 0 && inner && row.inner >= 0 && absE <= 0.12) return row.inner;
            return row.bands[i].index;
        }
    return above;
}

// Rows for four-frame objects, looked up by the absolute ellipticity. They stand in the order of
// the Sector enum, whose value is the index; SNone would index past the last row, so callers must
// return before asking for it.
const Row& table1(Sector s)
{
    static const Row rows[8] = {
        /*S0*/ {{{0.166, 1}, {0.171, 100}, {0.1941, 101}, {0.499, 2}, {0.52, 94}, {0.689, 3}, {0.833, 95}, {0.865, 96}}},
        /*S+1*/ {{{0.12, 4}, {0.2448, 5}, {0.34, 146}, {0.391, 166}, {0.436, 6}, {0.505, 150}, {0.541, 162}, {0.699, 7}, {0.753, 158}, {0.802, 95}, {0.901, 154}}, 170},
        /*S+2*/ {{{0.059, 8}, {0.205, 9}, {0.2357, 104}, {0.3261, 105}, {0.5419, 10}, {0.632, 106}, {0.678, 11}, {0.707, 107}, {0.9291, 108}}},
        /*S+3*/ {{{0.12, 12}, {0.2448, 13}, {0.34, 147}, {0.391, 167}, {0.436, 14}, {0.505, 151}, {0.541, 163}, {0.699, 15}, {0.753, 159}, {0.802, 98}, {0.901, 155}}, 171},
        /*S4*/ {{{0.166, 16}, {0.171, 102}, {0.1941, 103}, {0.5, 17}, {0.52, 97}, {0.689, 47}}},
        /*S-3*/ {{{0.12, 18}, {0.2448, 19}, {0.34, 148}, {0.391, 168}, {0.436, 20}, {0.505, 152}, {0.541, 164}, {0.699, 21}, {0.753, 160}, {0.802, 98}, {0.901, 156}}, 172},
        /*S-2*/ {{{0.059, 22}, {0.205, 23}, {0.2357, 109}, {0.3261, 110}, {0.5419, 24}, {0.632, 111}, {0.678, 25}, {0.707, 112}, {0.9291, 113}}},
        /*S-1*/ {{{0.12, 26}, {0.2448, 27}, {0.34, 149}, {0.391, 169}, {0.436, 28}, {0.505, 153}, {0.541, 165}, {0.699, 29}, {0.753, 161}, {0.802, 95}, {0.901, 157}}, 173},
    };
    return rows[s];
}

// One sector's pictures for objects where the sign of the ellipticity matters: a row for each
// sign, plus separate pictures for an ellipticity of exactly zero. zeroInner is -1 where the
// sector has no inner part.
struct Row2 {
    int zero;
    int zeroInner;
    Row positive;
    Row negative;
};

// Follows the same row order as table1, with the same ban on SNone. Within a row the positive
// bands come before the negative ones, and both are searched by magnitude.
const Row2& table2(Sector s)
{
    static const Row2 rows[8] = {
        /*S0*/ {1, -1,
                {{{0.166, 63}, {0.171, 118}, {0.1941, 119}, {0.53, 64}, {0.689, 65}, {0.833, 122}, {0.865, 123}}},
                {{{0.166, 30}, {0.171, 114}, {0.1941, 115}, {0.53, 31}, {0.689, 32}, {0.833, 124}, {0.865, 125}}}},
        /*S+1*/ {4, 170,
                 {{{0.12, 67}, {0.2448, 68}, {0.34, 138}, {0.436, 69}, {0.505, 206}, {0.541, 202}, {0.699, 70}, {0.753, 194}, {0.802, 122}, {0.901, 182}}, 178},
                 {{{0.12, 33}, {0.2448, 34}, {0.34, 143}, {0.436, 35}, {0.505, 210}, {0.541, 198}, {0.699, 36}, {0.753, 190}, {0.802, 124}, {0.901, 186}}, 174}},
        /*S+2*/ {8, -1,
                 {{{0.059, 71}, {0.23, 72}, {0.64, 73}, {0.678, 74}, {0.707, 130}, {0.9291, 131}}},
                 {{{0.059, 37}, {0.23, 38}, {0.64, 39}, {0.678, 40}, {0.707, 132}, {0.9291, 133}}}},
        /*S+3*/ {12, 171,
                 {{{0.12, 75}, {0.2448, 76}, {0.34, 139}, {0.436, 77}, {0.505, 207}, {0.541, 203}, {0.699, 78}, {0.753, 195}, {0.802, 126}, {0.901, 183}}, 179},
                 {{{0.12, 41}, {0.2448, 42}, {0.34, 144}, {0.436, 43}, {0.505, 211}, {0.541, 199}, {0.699, 44}, {0.753, 191}, {0.802, 128}, {0.901, 187}}, 175}},
        /*S4*/ {16, -1,
                {{{0.166, 79}, {0.171, 120}, {0.1941, 121}, {0.53, 80}, {0.689, 81}, {0.833, 126}, {0.865, 127}}},
                {{{0.166, 48}, {0.171, 116}, {0.1941, 117}, {0.53, 49}, {0.689, 50}, {0.833, 128}, {0.865, 129}}}},
        /*S-3*/ {18, 172,
                 {{{0.12, 82}, {0.2448, 83}, {0.34, 140}, {0.436, 84}, {0.505, 208}, {0.541, 204}, {0.699, 85}, {0.753, 196}, {0.802, 126}, {0.901, 185}}, 180},
                 {{{0.12, 51}, {0.2448, 52}, {0.34, 145}, {0.436, 53}, {0.505, 212}, {0.541, 200}, {0.699, 54}, {0.753, 192}, {0.802, 128}, {0.901, 188}}, 176}},
        /*S-2*/ {22, -1,
                 {{{0.059, 86}, {0.23, 87}, {0.64, 88}, {0.678, 89}, {0.707, 136}, {0.9291, 137}}},
                 {{{0.059, 55}, {0.23, 56}, {0.64, 57}, {0.678, 58}, {0.707, 134}, {0.9291, 135}}}},
        /*S-1*/ {26, 173,
                 {{{0.12, 90}, {0.2448, 91}, {0.34, 141}, {0.436, 92}, {0.505, 209}, {0.541, 205}, {0.699, 93}, {0.753, 197}, {0.802, 122}, {0.901, 185}}, 181},
                 {{{0.12, 59}, {0.2448, 60}, {0.34, 142}, {0.436, 61}, {0.505, 213}, {0.541, 201}, {0.699, 62}, {0.753, 193}, {0.802, 124}, {0.901, 189}}, 177}},
    };
    return rows[s];
}

}  // namespace

Rgb rgbClamped(double r, double g, double b)
{
    auto c = [](double v) {
        // Written as a negation so that NaN also becomes 0. Together with the test for 255 it
        // keeps very large values away from the rounding; in between, halves go to the even
        // neighbour, so 127.5 gives 128 and 126.5 gives 126.
        if (!(v > 0.0)) return 0;
        if (v >= 255.0) return 255;
        return std::clamp(roundToEvenInt(v), 0, 255);
    };
    return {c(r), c(g), c(b)};
}

// Copies the few object settings the readouts need into a plain struct, so panelReadout can work
// without the image object. The gradation curve is reduced to its last entry, which later helps
// decide when the intensity bar is full.
ReadoutObject readoutObjectOf(const ImageObject& o, char decimalSeparator)
{
    ReadoutObject ro;
    ro.frameCount = o.ObjectFrameCount;
    ro.add = o.ObjectBrightnessAddition;
    ro.addAsTyped = o.ObjectBrightnessAdditionAsTyped;
    ro.maxBrightness = o.ObjectMaxBrightness;
    ro.minBrightness = o.ObjectMinBrightness;
    ro.brightnessRange = o.ObjectBrightnessRange;
    ro.gradationTop = o.gradation.GradationCorrection[255];
    ro.decimalSeparator = decimalSeparator;
    return ro;
}

std::optional<ReadoutPixel> readoutPixelAt(const PixelParameters& t, int x, int y)
{
    // Coordinates start at 1, so width and height are themselves valid positions while 0 is not.
    // The test must precede the fetch and the plane reads below, which use x and y directly.
    if (t.empty() || x < 1 || y < 1 || x > t.width || y > t.height) return std::nullopt;
    const PixelValues v = ОпределениеИнтенсивностей_a2_b2(t, x, y);
    ReadoutPixel p;
    p.a0 = v.CurMeanIntensity;
    p.e = v.CurEllipticity;
    p.chi = v.CurEllipticityAngle;
    p.azimuth = v.CurAzimuth;
    p.status = v.CurStatus;
    p.clipping = v.CurClippingCode;
    p.deficit = v.CurBrightnessDeficit;
    p.dolp = v.CurDolp;
    p.docp = v.CurDocp;
    p.a2 = v.CurA2;
    p.b2 = v.CurB2;
    p.s3 = v.CurS3;
    // The degree of polarization and the analyser intensities are read where the readouts use them.
    p.dop = t.at(x, y, PlaneDop);
    p.i0 = t.at(x, y, PlaneI0);
    p.i45 = t.at(x, y, PlaneI45);
    p.i90 = t.at(x, y, PlaneI90);
    p.i135 = t.at(x, y, PlaneI135);
    return p;
}

// An object of four frames uses table1 and the magnitude of the ellipticity; any other frame count
// uses table2, where the sign picks the row. With six frames, an azimuth of 0.55 and an
// ellipticity of -0.1, the sector is SP1, the azimuth is in its inner part, and the negative row
// gives 174 instead of 33.
int cursorPictureIndex(const ReadoutPixel& p, int frameCount, float add)
{
    const Sector s = sectorOf(p.azimuth);
    if (frameCount == 4) {
        // The addition is put back on each intensity first, so the pixel counts as empty when the
        // restored sum is zero. The stored intensities are without it.
        const float sum = (p.i0 + add) + (p.i45 + add) + (p.i90 + add) + (p.i135 + add);
        if (sum == 0.0f || s == SNone) return 0;
        return bandIndex(table1(s), std::fabs(p.e), 46, innerSubSector(s, p.azimuth));
    }
    if (p.a2 == 0.0f && p.b2 == 0.0f && p.s3 == 0.0f) return 0;
    if (s == SNone) return 0;
    const Row2& row = table2(s);
    const bool inner = innerSubSector(s, p.azimuth);
    // Zero is handled apart from both rows, since it has no handedness; the inner picture is used
    // only if the sector defines one.
    if (p.e == 0.0) return inner && row.zeroInner >= 0 ? row.zeroInner : row.zero;
    if (p.e > 0.0) return bandIndex(row.positive, p.e, 66, inner);
    return bandIndex(row.negative, -p.e, 45, inner);
}

// Builds the texts and three bars in turn: degree of polarization, ellipticity, then intensity.
// Later steps may replace earlier ones, as the status block does with label2, so their order
// matters. Optional fields stay unset for a status the block does not know.
PanelReadout panelReadout(const ReadoutPixel& p, const ReadoutObject& o, int x, int y, ReadoutKind kind)
{
    const bool live = kind == ReadoutKind::Live;
    const char sep = o.decimalSeparator;
    PanelReadout r;
    r.label10 = "X:  " + std::to_string(x);
    r.label11 = "Y:  " + std::to_string(y);
    r.picture1.drawn = true;
    r.picture2.drawn = true;  // cleared by the fetch; redrawn below for the known statuses
    const double e = p.e;
    const double chiDeg = degrees(p.chi);

    // Degree, ellipticity and azimuth.
    const bool four = o.frameCount == 4;
    // Four frames give only the linear degree, so both the value and its wording depend on the
    // frame count, as do the bar colours.
    const float D = four ? p.dolp : p.dop;
    const std::string degreeWords = four ? "Степень линейной поляризации " : "Степень поляризации ";
    const Rgb barColour = four ? Rgb{0, 0, 128} : Rgb{0, 48, 128};
    const Rgb excessColour = four ? Rgb{0, 32, 255} : Rgb{0, 80, 255};
    // On four frames the sign of the ellipticity does not carry the handedness, so the text gives
    // the span from minus to plus the angle. Six frames allow a signed angle, and named texts for
    // exactly ±1 and 0.
    if (four) {
        r.label2 = e != 0.0 ? "Угол эллип-ти -" + formatFixedOrUnknown(chiDeg, 1, sep) + "° — " + formatFixedOrUnknown(chiDeg, 1, sep) + "°"
                            : "Угол эллип-ти 0° - линейная поляризация";
    } else {
        if (e == 1.0)
            r.label2 = "Угол эллип-ти 45° - круговая поляризация";
        else if (e == -1.0)
            r.label2 = "Угол эллип-ти -45° - круговая поляризация";
        else if (e != 0.0)
            r.label2 = "Угол эллип-ти = " + formatFixedOrUnknown(chiDeg, 2, sep) + "°";
        else
            r.label2 = p.dop != 0.0f ? "Угол эллип-ти 0° - линейная поляризация" : "Угол эллип-ти произв-ый";
    }
    // The chosen point shows three decimals in every case, zero included. The live text is set in
    // the branches below instead, where a zero degree becomes a bare 0.
    if (!live) r.label1 = degreeWords + formatFixedOrUnknown(D, 3, sep);
    if (D > 0.0f && D <= 1.0f) {
        // Pictures are 84 units high with y growing downward, so a level is subtracted from 84: a
        // degree of 0.25 fills from y 84 up to y 63.
        r.picture1.ops.push_back(bar(84.0 - 84.0 * D, barColour));
        if (live) r.label1 = degreeWords + formatFixedOrUnknown(D, 3, sep);
        r.label3 = azimuthText(p.azimuth, sep);
    } else if (D == 0.0f) {
        if (live) r.label1 = degreeWords + "0";
        r.label3 = "Азимут произвольный";
        zeroGlyph(r.picture1.ops);
    } else {
        r.picture1.ops.push_back(filled(0, 84, 12, 0, barColour));
        // A degree over 1 fills the whole bar and marks the excess with a box measured from the
        // top: 1.5 gives a box down to y 42.
        const int ex = roundToEvenInt((static_cast<double>(D) - 1.0) * 84.0);
        r.picture1.ops.push_back(box(0, 0, 12, static_cast<float>(ex), excessColour));
        if (live) r.label1 = degreeWords + formatFixedOrUnknown(D, 3, sep);
        r.label3 = azimuthText(p.azimuth, sep);
    }
    if (live) r.cursorIndex = cursorPictureIndex(p, o.frameCount, o.add);

    // Status and ellipticity bar.
    const float s = p.status;
    const Rgb green{0, 64, 0};
    // An empty label5 is a set value and differs from leaving the optional unset, as happens for
    // an unknown status. The bar takes the magnitude of e, so both signs of handedness rise from
    // the bottom.
    if (s == 0.0f) {
        r.label5 = "";
        if (e != 0.0)
            r.picture2.ops.push_back(bar(84.0 - 84.0 * std::fabs(e), green));
        else
            zeroGlyph(r.picture2.ops);
        r.label2Colour = green;
    } else if (s == 9.0f) {
        r.label5 = "Сбой гармонического анализа из-за высших гармоник";
        r.picture2.ops.push_back(bar(84.0 - 84.0 * e, green));
        r.label2Colour = Rgb{128, 8, 0};
    } else if (s == 10.0f) {
        r.label5 = live ? "S1 = S2" : "Компоненты равны";
        r.picture2.ops.push_back(bar(84.0 - 84.0 * e, Rgb{48, 52, 48}));
        r.label2Colour = green;
    } else if (s == 11.0f) {
        // The deficit is named as an addition only when the object could take it, as the offer
        // after a computation and the gradation window's proposal are.
        if (p.deficit > 0.0 && p.clipping % 10 == 0 && additionAfterAdding(o.add, o.addAsTyped, p.deficit))
            r.label5 = "Сбой гарм. анализа - можно добавить " +
                       std::to_string(static_cast<long long>(std::floor(p.deficit))) + " ед. интенсивности";
        else
            r.label5 = "Сбой гарм. анализа";
        // Replaces the text chosen earlier from e: under this status the angle is shown as
        // imaginary, with both signs.
        r.label2 = "Угол эллип-ти ±i·" + formatFixedOrUnknown(chiDeg, 1, sep) + "°";
        const Rgb c = rgbClamped(-216.0 * e, -90.0 * e, -255.0 * e);
        r.label2Colour = Rgb{106, 0, 255};
        // Negative ellipticity gives a positive length measured from the top, so -0.5 reaches y
        // 42. The colour grows with the same value and is then (108, 45, 128).
        const int L = roundToEvenInt(-84.0 * e);
        r.picture2.ops.push_back(box(0, 0, 12, static_cast<float>(L), c));
        // The ±i mark starts 11 units above the box's lower edge, so it is drawn only when the box
        // is long enough to hold it.
        if (L > 12) {
            const float l = static_cast<float>(L);
            r.picture2.ops.push_back(point(9, l - 11, c));
            r.picture2.ops.push_back(line(9, l - 9, 9, l - 2, c));
            r.picture2.ops.push_back(line(4, l - 9, 4, l - 5, c));
            r.picture2.ops.push_back(line(6, l - 7, 1, l - 7, c));
            r.picture2.ops.push_back(line(6, l - 4, 1, l - 4, c));
        }
    }

    // Intensity bar and text.
    r.picture3.drawn = true;
    const float a0 = p.a0;
    const float add = o.add;
    const Rgb fullBar = live ? Rgb{205, 255, 255} : Rgb{255, 255, 205};
    if (o.maxBrightness == -1) {
        // Objects without high-depth frames: the bar counts as full once a0 reaches this limit,
        // which moves up with the addition.
        const float top = o.gradationTop + 256.0f + add;
        if (top > a0) {
            if (a0 == 0.0f) {
                zeroGlyph(r.picture3.ops);
            } else {
                // Integer division drops the fraction, and the factor 85 instead of 84 makes up
                // for it: with no addition, 255 gives 21675 / 256 = 84, a full bar, while 100
                // gives 33. The bar's grey is half the intensity, here 50.
                const long long num = roundLong((static_cast<double>(a0) + add) * 85.0);
                const long long den = roundLong(static_cast<double>(add) + 256.0);
                const long long h = den != 0 ? num / den : 0;
                const Rgb g = a0 > 0.0f ? rgbClamped(static_cast<double>(roundLong(a0) / 2), static_cast<double>(roundLong(a0) / 2),
                                                     static_cast<double>(roundLong(a0) / 2))
                                        : kBlack;
                r.picture3.ops.push_back(bar(84.0 - static_cast<double>(h), g));
            }
        } else {
            r.picture3.ops.push_back(filled(0, 84, 12, 0, fullBar));
        }
    } else {
        if (static_cast<float>(o.maxBrightness) + add <= a0) {
            r.picture3.ops.push_back(filled(0, 84, 12, 0, fullBar));
        } else if (a0 < static_cast<float>(o.minBrightness)) {
            // below the object's range: no bar
        } else {
            // The bar is scaled to the object's own range. With a minimum of 100, a range of 400,
            // no addition and a0 of 300, this is 17000 / 400 = 42, half the height. The check on
            // den avoids a division by zero.
            const long long num = roundLong((static_cast<double>(a0) - o.minBrightness + add) * 85.0);
            const long long den = roundLong(static_cast<double>(o.brightnessRange) + add);
            const long long h = den != 0 ? num / den : 0;
            r.picture3.ops.push_back(bar(84.0 - static_cast<double>(h), Rgb{128, 128, 128}));
        }
    }
    // «Интенсивность» is the whole intensity, the polarized and unpolarized parts together, which is
    // twice the mean a0 of the harmonic fit: the same figure under the pointer and at the chosen
    // point, each in its own number format (the bar above is drawn from a0 in both).
    const float v = 2.0f * (a0 + add);
    if (live) {
        const float v10 = 10.0f * v;
        // Shows only as many decimals as the value needs, at most two: 120 has none, 120.5 has one
        // and 120.25 has two.
        const int decimals = v == std::floor(v) ? 0 : (v10 == std::floor(v10) ? 1 : 2);
        r.label16 = "Интенсивность = " + formatFixedOrUnknown(v, decimals, sep);
    } else {
        r.label16 = "Интенсивность = " + formatFixedOrUnknown(v, 2, sep);
    }
    return r;
}

}  // namespace sv
