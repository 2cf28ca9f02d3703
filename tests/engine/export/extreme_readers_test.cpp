// The ends of the accepted additions and grey weights through every reader of a pixel: the pixel
// windows' report, the command line's pixel line and report, the panel, a value table's row, the
// maps, the gradation analysis and the profiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/analysis/gradation_analysis.h"
#include "engine/analysis/profiles.h"
#include "engine/compute/grey_conversion.h"
#include "engine/compute/object_fill.h"
#include "engine/compute/pixel_line.h"
#include "engine/export/value_table.h"
#include "engine/maps/map_render.h"
#include "engine/pixelinfo/ellipsometry.h"
#include "engine/pixelinfo/one_pixel.h"
#include "engine/pixelinfo/pixel_report.h"
#include "engine/pixelinfo/sphere_window.h"
#include "engine/result/readout.h"
#include "tests/engine/export/extreme_objects.h"

namespace {

using namespace sv;
using namespace sv::testing_extremes;

// The pixel windows' texts whose numbers are intensities (or sums and differences of them): they
// grow with the weights. Every other text of the report is a scale-free value or a fixed text,
// except the two of window 2 that say whether the intensities pass the frames' brightness range.
const std::set<std::string> kIntensityTexts = {
    "FormPolarizInfo.Label12",  "FormPolarizInfo.Label15",  "FormPolarizInfo.Label18",  "FormPolarizInfo.Label35",
    "FormPolarizInfo.Label39",  "FormPolarizInfo.Label42",  "FormPolarizInfo.Label45",  "FormPolarizInfo.Label78",
    "FormPolarizInfo.Label83",  "FormPolarizInfo.Label86",  "FormPolarizInfo3.Label58",
};
const std::set<std::string> kRangeTexts = {"FormPolarizInfo2.Label18", "FormPolarizInfo2.Label19"};

bool intensityText(const std::string& name)
{
    // Window 3 lists the intensities, their sums and the intensities of the polarized parts.
    return kIntensityTexts.count(name) != 0 || name.rfind("FormPolarizInfo3.", 0) == 0;
}

// No "inf" or "nan" of any case as a word of its own (the forms' names hold "Info").
bool finiteNumbers(const std::string& text)
{
    static const std::regex nonFinite("(^|[^a-z])(inf|nan)([^a-z]|$)", std::regex::icase);
    return !std::regex_search(text, nonFinite);
}

// How often a text says that a value is unknown (also where no value is to be had for any pixel).
int unknowns(const std::string& text)
{
    int n = 0;
    for (std::size_t at = text.find("неизвестн"); at != std::string::npos; at = text.find("неизвестн", at + 1)) ++n;
    return n;
}

bool finiteDrawings(const PixelReport& r)
{
    for (const auto& [name, d] : r.drawings)
        for (const DrawOp& op : d.ops)
            for (const float v : {op.x1, op.y1, op.x2, op.y2, op.end})
                if (!std::isfinite(v)) return false;
    return true;
}

std::vector<double> reportValues(const PixelReport& r)
{
    return {r.CurMeanIntensity, r.CurDolpDouble, r.CurDolp, r.CurAzimuth, r.CurEllipticity,
            r.CurEllipticityAngle, r.CurDop, r.CurDocp, r.InfoEllipticityLimit, r.InfoDolpDouble2,
            r.InfoDolp2, r.InfoDop2, r.InfoEllipticity2, r.InfoEllipticityAngle2, r.InfoEllipticityLimit2,
            r.SphereAvgS1, r.SphereAvgS2, r.SphereAvgS3, r.SphereSepS1, r.SphereSepS2, r.SphereSepS3};
}

// The report of pixel (x, y) with window 6 filled for a polarizer angle, and the command line's
// marker lines after it.
struct Reports {
    PixelReport own, line;
    std::string lineText, cliText;
};

Reports reportsOf(const ImageObject& o, int x, int y)
{
    const float planes[] = {o.table.at(x, y, PlaneI0),   o.table.at(x, y, PlaneI45),  o.table.at(x, y, PlaneI90),
                            o.table.at(x, y, PlaneI135), o.table.at(x, y, PlaneIk45), o.table.at(x, y, PlaneIk135)};
    // The command line's pixel: the addition and the intensities as text, read back as it reads them.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(o.ObjectBrightnessAddition));
    std::string line = buf;
    for (int k = 0; k < o.ObjectFrameCount; ++k) {
        std::snprintf(buf, sizeof buf, " %.9g", static_cast<double>(planes[k]));
        line += buf;
    }
    float fullScale = o.frames.bitsPerPixel == 16 ? kFullScale16 : kFullScale8;
    // A frame counts as saturated at the top of the levels the weights give, as the tools' --weights
    // tell them; under weights of both signs only the level itself, as the tools take them too.
    bool atLevelOnly = false;
    if (o.frames.bitsPerPixel == 24 && o.ObjectBrightnessRule == 6) {
        const std::array<double, 3> w{o.BrightnessWeightRed, o.BrightnessWeightGreen, o.BrightnessWeightBlue};
        fullScale = weightsFullScale(w);
        atLevelOnly = weightsSaturateAtLevelOnly(w);
    }
    Reports out;
    out.lineText = processPixelLine(line, fullScale, atLevelOnly);
    const auto parsed = parsePixelLine(line);
    EXPECT_TRUE(parsed) << line;
    const PixelReportOptions options;
    out.own = *pixelReportAt(o, x, y, options);
    if (parsed) {
        out.line = *pixelReport(onePixelObject(*parsed, fullScale, atLevelOnly), options);
        // A line finds the deficit its object's map shows, whatever weights made its intensities.
        EXPECT_EQ(static_cast<float>(analysePixelLine(*parsed, fullScale, atLevelOnly).deficit),
                  o.table.at(x, y, PlaneBrightnessDeficit))
            << line;
    }
    for (PixelReport* r : {&out.own, &out.line}) fillEllipsometryWindow(*r, 0.5, '.');
    out.cliText = formatPixelReport(out.line) + sphere::markerCentres(out.line);
    return out;
}

PanelReadout panelOf(const ImageObject& o, int x, int y)
{
    return panelReadout(*readoutPixelAt(o.table, x, y), readoutObjectOf(o, '.'), x, y, ReadoutKind::ChosenPoint);
}

// The value-table modes of scale-free values.
const int kScaleFreeModes[] = {0, 2, 4, 11, 12, 13, 14, 19, 20, 21, 22, 26, 27, 46, 47, 49, 56, 57};

// Grey weights K, Z, S of the sweep, with the weights of the same pattern at a scale of 1 where the
// sweep compares against them (`reference` false: finiteness only).
struct Weights {
    const char* what;
    std::array<float, 3> w;
    std::array<float, 3> unit;  // the same pattern at weights about 1
    double scale;               // w = scale · unit
    bool reference;
};

ImageObject filled(Frames frames, int frameCount, const std::array<float, 3>& w, float addition)
{
    ImageObject o = sweepObject(frames, frameCount);
    EXPECT_TRUE(weightsAccepted(w[0], w[1], w[2]));
    EXPECT_TRUE(additionAccepted(addition));
    o.ObjectBrightnessRule = frames == Frames::Colour24 ? 6 : 4;
    o.BrightnessWeightRed = w[0];
    o.BrightnessWeightGreen = w[1];
    o.BrightnessWeightBlue = w[2];
    o.ObjectBrightnessAddition = addition;
    o.ObjectPolarizerAngle = 0.5;  // for the Psi and Delta maps and columns
    o.ObjectSelectionKind = SelectionRectangle;
    o.ObjectPointX = o.ObjectPointY = 1;
    o.ObjectCornerX = o.ObjectWidth;
    o.ObjectCornerY = o.ObjectHeight;
    float deficit = 0.0f;
    fillObjectTable(o, deficit);
    return o;
}

// A pixel whose degree is exactly 1: there the windows tell a real ellipse from an imaginary one
// by the sign of a difference that single precision leaves at 0 only for small whole intensities,
// so a scaled pixel may read either way (its values agree to single precision all the same).
bool onTheEdge(const ImageObject& ref, int x, int y)
{
    return ref.table.at(x, y, PlaneDolp) == 1.0f || ref.table.at(x, y, PlaneDop) == 1.0f;
}

// Every reader of the object: finite numbers only and, where `ref` is given, no unknown value where
// it has none.
void expectFiniteReaders(ImageObject& o, const ImageObject* ref)
{
    for (const auto& plane : o.table.planes)
        for (const float v : plane) EXPECT_TRUE(std::isfinite(v));
    for (int y = 1; y <= o.ObjectHeight; ++y) {
        for (int x = 1; x <= o.ObjectWidth; ++x) {
            SCOPED_TRACE("pixel " + std::to_string(x) + ";" + std::to_string(y));
            const Reports big = reportsOf(o, x, y);
            for (const PixelReport* r : {&big.own, &big.line}) {
                for (const double v : reportValues(*r)) EXPECT_TRUE(std::isfinite(v));
                EXPECT_TRUE(finiteDrawings(*r));
                for (const auto& [name, control] : r->controls)
                    if (control.text) {
                        EXPECT_TRUE(finiteNumbers(*control.text)) << name << ": " << *control.text;
                    }
            }
            EXPECT_TRUE(finiteNumbers(big.lineText)) << big.lineText;
            EXPECT_TRUE(finiteNumbers(big.cliText));
            if (ref && !onTheEdge(*ref, x, y)) {
                const Reports usual = reportsOf(*ref, x, y);
                for (const auto& [name, control] : big.own.controls) {
                    if (!control.text || kRangeTexts.count(name)) continue;
                    const std::string& expected =
                        usual.own.text(name.substr(0, name.find('.')), name.substr(name.find('.') + 1));
                    EXPECT_LE(unknowns(*control.text), unknowns(expected)) << name << ": " << *control.text;
                }
            }
            const PanelReadout panel = panelOf(o, x, y);
            for (const std::string& label : {panel.label1, panel.label2, panel.label3, panel.label5.value_or(""), panel.label16})
                EXPECT_TRUE(finiteNumbers(label)) << label;
            ValueTableOptions normalised;
            for (int mode = 0; mode <= 70; ++mode)
                if (hasValueTable(mode)) {
                    EXPECT_TRUE(finiteNumbers(valueTableCell(o, mode, x, y, normalised))) << mode;
                }
        }
    }
    const DisplayOptions options;
    for (const int mode : {5, 11, 12, 13, 56, 57, 59, 60})
        EXPECT_EQ(renderMainMap(o, options, mode).raster.pixels.size(),
                  static_cast<std::size_t>(o.ObjectWidth * o.ObjectHeight))
            << "map " << mode;
    // The gradation analysis and the profiles place every pixel by whole numbers.
    const GradationAnalysis a = analyseGradations(o, GradationRunOptions{});
    EXPECT_TRUE(finiteNumbers(a.label13) && finiteNumbers(a.label32));
    EXPECT_TRUE(a.comboItem.empty() || additionAccepted(std::stod(a.comboItem))) << a.comboItem;
    for (const int mode : {AnalysisVertical, AnalysisHorizontal, AnalysisCircle, AnalysisRadius})
        for (const int kind : {GraphEllipticity, GraphIntensity, GraphAzimuth, GraphFrameIntensities, GraphFrameDifferences})
            profileAt(o, mode, kind, 2, 1);
}

// The ends of the ranges against every reader: weights of 0, 10^-4, 1, 10^5 and the range's ends
// (10^-6 and 6·10^5), each alone and together and with channels far apart, on frames whose pixels have red, green and
// blue apart and degrees across 0 to 1 and above, four and six frames, with additions at the range's
// ends. Every value is a finite number; a value that does not depend on the scale of the
// intensities (a degree, an azimuth, an ellipticity, an angle, a status) reads as for the same
// pattern of weights about 1, and the intensities and deficits grow with the weights.
TEST(ExtremeReaders, EveryReaderIsRightAtTheEndsOfTheRanges)
{
    const float lo = static_cast<float>(kSmallestMagnitude), hi = static_cast<float>(kLargestWeight);
    const std::vector<Weights> weights = {
        {"К alone, 1", {1, 0, 0}, {1, 0, 0}, 1, true},
        {"К alone, 10^-4", {1e-4f, 0, 0}, {1, 0, 0}, 1e-4, true},
        {"К alone, 10^5", {1e5f, 0, 0}, {1, 0, 0}, 1e5, true},
        {"З alone, the smallest", {0, lo, 0}, {0, 1, 0}, kSmallestMagnitude, true},
        {"С alone, the largest", {0, 0, hi}, {0, 0, 1}, kLargestWeight, true},
        {"together, the smallest", {lo, lo, lo}, {1, 1, 1}, kSmallestMagnitude, true},
        {"together, 10^5", {1e5f, 1e5f, 1e5f}, {1, 1, 1}, 1e5, true},
        {"together, the largest, of both signs", {-hi, hi, -hi}, {-1, 1, -1}, kLargestWeight, true},
        {"powers of two, small", {0x1p-13f, 0x1p-15f, 0x1p-17f}, {0x1p-1f, 0x1p-3f, 0x1p-5f}, 0x1p-12, true},
        {"powers of two, large", {0x1p19f, 0x1p17f, 0x1p15f}, {0x1p-1f, 0x1p-3f, 0x1p-5f}, 0x1p20, true},
        {"far apart", {hi, lo, 1}, {}, 0, false},
        {"far apart, of opposite signs", {1e-4f, -1e5f, 0}, {}, 0, false},
        {"all 0", {0, 0, 0}, {}, 0, false},
    };
    for (const int n : {4, 6}) {
        for (const float addition : {0.0f, static_cast<float>(kLargestAddition), -static_cast<float>(kLargestAddition)}) {
            // Grey and 16-bit frames, which take no weights.
            for (const Frames f : {Frames::Grey8, Frames::Value16}) {
                SCOPED_TRACE(std::to_string(n) + " frames without colour, addition " + std::to_string(addition));
                ImageObject o = filled(f, n, {0.299f, 0.587f, 0.114f}, addition);
                expectFiniteReaders(o, nullptr);
            }
            for (const Weights& c : weights) {
                SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(n) + " frames, addition " + std::to_string(addition));
                ImageObject o = filled(Frames::Colour24, n, c.w, addition);
                // Weights a power of two or a whole number times their pattern give grey levels that
                // many times those of the pattern exactly, and so every ratio exactly as it; other
                // scales round the grey levels, and a ratio then agrees to single precision.
                int power = 0;
                const bool exact = c.reference && (std::frexp(c.scale, &power) == 0.5 || c.scale == std::floor(c.scale));
                const bool compared = c.reference && addition == 0.0f;
                const ImageObject ref = compared ? filled(Frames::Colour24, n, c.unit, 0.0f) : ImageObject{};
                expectFiniteReaders(o, compared && exact ? &ref : nullptr);
                if (!compared) continue;
                for (int y = 1; y <= o.ObjectHeight; ++y) {
                    for (int x = 1; x <= o.ObjectWidth; ++x) {
                        SCOPED_TRACE("pixel " + std::to_string(x) + ";" + std::to_string(y));
                        // Scale-free planes as at weights about 1 (the saturation count is not one: a
                        // grey level reaches the frames' full scale at large weights only).
                        for (const int k : {PlaneAzimuth, PlaneCompensatorTransmission, PlaneDop, PlaneDolp, PlaneDocp})
                            EXPECT_NEAR(o.table.at(x, y, k), ref.table.at(x, y, k), exact ? 0.0 : 2e-6) << "plane " << k;
                        // Near a degree of 1 the ellipticity is a root of its distance from 1.
                        for (const int k : {PlaneEllipticity, PlaneEllipticityAngle})
                            EXPECT_NEAR(o.table.at(x, y, k), ref.table.at(x, y, k), exact ? 0.0 : 1e-3) << "plane " << k;
                        if (exact) {
                            EXPECT_EQ(o.table.at(x, y, PlaneStatus), ref.table.at(x, y, PlaneStatus));
                            EXPECT_EQ(std::fmod(o.table.at(x, y, PlaneClipping), 10.0f), std::fmod(ref.table.at(x, y, PlaneClipping), 10.0f));
                        }
                        for (const int k : {PlaneMeanIntensity, PlaneI0, PlaneI45, PlaneI90, PlaneI135, PlaneA2, PlaneB2,
                                            PlaneCompensatorHalfDifference, PlaneIk45, PlaneIk135})
                            EXPECT_NEAR(o.table.at(x, y, k), ref.table.at(x, y, k) * c.scale,
                                        exact ? 0.0 : 1e-6 * std::fabs(ref.table.at(x, y, k) * c.scale))
                                << "plane " << k;
                        // The deficit: each on the grid of 0.2 of its own intensities, within a step of
                        // its crossing, so the scaled one within a step of each of the crossing scaled
                        // (and of a single's rounding).
                        const double d = o.table.at(x, y, PlaneBrightnessDeficit), r = ref.table.at(x, y, PlaneBrightnessDeficit);
                        EXPECT_NEAR(d, r * c.scale, 0.2 * (1.0 + c.scale) + 1e-6 * d);
                        // A six-frame crossing below one step of light is the level 0 itself.
                        if (r > 0.0 && (n == 4 || c.scale >= 1.0)) {
                            EXPECT_GT(d, 0.0);
                        }
                        if (!exact || onTheEdge(ref, x, y)) continue;
                        // Every scale-free text of the pixel windows and the panel as at weights about 1.
                        const Reports big = reportsOf(o, x, y), usual = reportsOf(ref, x, y);
                        for (const auto& [name, control] : big.own.controls) {
                            if (!control.text || intensityText(name) || kRangeTexts.count(name)) continue;
                            EXPECT_EQ(*control.text, usual.own.text(name.substr(0, name.find('.')),
                                                                    name.substr(name.find('.') + 1)))
                                << name;
                        }
                        for (const char* n6 : {"Label19", "Label21", "Label23", "Label25", "Label27", "Label29"})
                            EXPECT_EQ(big.line.text(kWindow1, n6), big.own.text(kWindow1, n6)) << n6;
                        const PanelReadout panel = panelOf(o, x, y), usualPanel = panelOf(ref, x, y);
                        EXPECT_EQ(panel.label1, usualPanel.label1);
                        EXPECT_EQ(panel.label2, usualPanel.label2);
                        EXPECT_EQ(panel.label3, usualPanel.label3);
                        ValueTableOptions normalised;
                        for (const int mode : kScaleFreeModes)
                            EXPECT_EQ(valueTableCell(o, mode, x, y, normalised), valueTableCell(ref, mode, x, y, normalised))
                                << mode;
                    }
                }
                // Maps of scale-free values.
                if (!exact) continue;
                const DisplayOptions options;
                for (const int mode : {11, 12, 13, 56, 57, 59, 60})
                    EXPECT_EQ(renderMainMap(o, options, mode).raster.pixels, renderMainMap(ref, options, mode).raster.pixels)
                        << "map " << mode;
            }
        }
    }
}

// Weights 2^12 times smaller give the tables of scale-free values byte for byte, and weights 2^20
// times larger a deficit 2^20 times larger at every pixel within a step of each (a deficit lies on
// the grid of 0.2 of its own intensities); К = 10^5 finds the deficit of a pixel whose offer at К = 1
// is about 34.1 at 10^5 times that, within half a step and a single's rounding.
TEST(ExtremeReaders, DeficitsGrowWithTheWeightsAndScaleFreeTablesStay)
{
    for (const int n : {4, 6}) {
        const ImageObject usual = filled(Frames::Colour24, n, {0x1p-1f, 0x1p-3f, 0x1p-5f}, 0.0f);
        const ImageObject small = filled(Frames::Colour24, n, {0x1p-13f, 0x1p-15f, 0x1p-17f}, 0.0f);
        const ImageObject large = filled(Frames::Colour24, n, {0x1p19f, 0x1p17f, 0x1p15f}, 0.0f);
        const TableRect whole{1, 1, usual.ObjectWidth, usual.ObjectHeight};
        for (const int mode : {2, 27, 46, 48})
            EXPECT_EQ(valueTable(small, mode, whole, ValueTableOptions{}), valueTable(usual, mode, whole, ValueTableOptions{}))
                << mode;
        int deficits = 0;
        for (int y = 1; y <= usual.ObjectHeight; ++y)
            for (int x = 1; x <= usual.ObjectWidth; ++x) {
                const float d = usual.table.at(x, y, PlaneBrightnessDeficit);
                const float big = large.table.at(x, y, PlaneBrightnessDeficit);
                EXPECT_NEAR(big, d * 0x1p20, 0.2 * (1.0 + 0x1p20) + 1e-6 * big) << x << ";" << y;
                deficits += d > 0.0f;
            }
        EXPECT_GT(deficits, 0);
    }
    // A pixel of red 165 in the 0° and 45° frames and black in the others.
    ImageObject one = sweepObject(Frames::Colour24, 4);
    one.ObjectWidth = one.ObjectHeight = 1;
    one.frames.reset(1, 1, FrameFormat::BM);
    one.frames.bitsPerPixel = 24;
    for (int k = 1; k <= 4; ++k) {
        std::uint8_t* p = one.frames.slot8(k).data();
        p[0] = k <= 2 ? 165 : 0;
        p[1] = p[2] = 0;
    }
    one.ObjectBrightnessRule = 6;
    one.BrightnessWeightGreen = 0.587f;
    one.BrightnessWeightBlue = 0.114f;
    // Its crossing lies at 82.5·(√2 − 1) = 34.17 times К. Green and blue weigh nothing where green
    // and blue are 0: the grey levels, and so the deficit, are those of red alone.
    const double crossing = 82.5 * (std::sqrt(2.0) - 1.0);
    float atRed = 0.0f, atOne = 0.0f, atLargest = 0.0f;
    one.BrightnessWeightRed = 1.0f;
    fillObjectTable(one, atOne);
    one.BrightnessWeightRed = 1e5f;
    fillObjectTable(one, atLargest);
    one.BrightnessWeightGreen = one.BrightnessWeightBlue = 0.0f;
    one.BrightnessWeightRed = 1.0f;
    fillObjectTable(one, atRed);
    EXPECT_FLOAT_EQ(atRed, 34.1f);
    EXPECT_EQ(atOne, atRed);
    EXPECT_NEAR(atLargest, crossing * 1e5, 0.1 + 0.125);
    EXPECT_TRUE(additionAccepted(atLargest));
}

// Every deficit the weights can give is an addition the object can take: the offer after a
// computation (the fill's largest deficit, made the addition by «Да») and every pixel's deficit
// stay within (1 + √3)·255·Σ and a step, inside the additions' range, at the weights' ends, of
// either sign, four and six frames, frames at the ends of their depth and colour frames whose
// channels differ.
TEST(ExtremeReaders, EveryOfferedDeficitIsAnAcceptedAddition)
{
    const float hi = static_cast<float>(kLargestWeight);
    const std::array<float, 3> weights[] = {{hi, hi, hi}, {-hi, hi, -hi}, {hi, -hi, hi}, {-hi, -hi, -hi},
                                            {1e5f, 0, 0}, {1e5f, 1e5f, 1e5f}, {hi, 1e-6f, -hi}};
    double largest = 0.0;
    for (const int n : {4, 6})
        for (const bool sweep : {true, false})
            for (const auto& w : weights) {
                SCOPED_TRACE(std::to_string(n) + " frames, " + (sweep ? "sweep" : "ends") + ", weights " +
                             std::to_string(w[0]) + " " + std::to_string(w[1]) + " " + std::to_string(w[2]));
                ImageObject o = sweep ? sweepObject(Frames::Colour24, n) : objectOf(Frames::Colour24, n);
                o.ObjectBrightnessRule = 6;
                o.BrightnessWeightRed = w[0];
                o.BrightnessWeightGreen = w[1];
                o.BrightnessWeightBlue = w[2];
                float offer = 0.0f;
                fillObjectTable(o, offer);
                const double sum = std::fabs(w[0]) + std::fabs(w[1]) + std::fabs(w[2]);
                const double bound = (1.0 + std::sqrt(3.0)) * 255.0 * sum + 0.2;
                EXPECT_TRUE(additionAccepted(offer)) << offer;
                EXPECT_LE(offer, bound * (1.0 + 1e-6));
                for (int y = 1; y <= o.ObjectHeight; ++y)
                    for (int x = 1; x <= o.ObjectWidth; ++x) {
                        const float d = o.table.at(x, y, PlaneBrightnessDeficit);
                        EXPECT_TRUE(additionAccepted(d)) << d;
                        EXPECT_LE(d, bound * (1.0 + 1e-6));
                    }
                largest = std::max(largest, static_cast<double>(offer));
                // «Да»: the addition is the offer, and the object computes with it.
                o.ObjectBrightnessAddition = offer;
                float again = offer;
                fillObjectTable(o, again);
                for (const auto& plane : o.table.planes)
                    for (const float v : plane) EXPECT_TRUE(std::isfinite(v));
            }
    EXPECT_GT(largest, 1e6) << "offers beyond the old additions' end of 10^6";
}

}  // namespace

// Where a value is not a finite number after all (an addition forced past the check, as the old
// program took it), the windows and the panel say it is unknown rather than print a figure for it.
TEST(ExtremeReaders, AValueThatIsNotAFiniteNumberIsShownAsUnknown)
{
    PixelLine line;
    line.addition = 3e38f;
    line.intensities = {3e38f, 3e38f, 0.0f, 0.0f};
    const ImageObject o = onePixelObject(line, kFullScale8);
    PixelReport r = *pixelReport(o, PixelReportOptions{});
    fillEllipsometryWindow(r, 0.5, '.');
    EXPECT_EQ(panelOf(o, 1, 1).label16, "Интенсивность = неизвестно");
    ASSERT_FALSE(std::isfinite(r.CurMeanIntensity));
    EXPECT_EQ(r.text(kWindow1, "Label15").rfind("= неизвестно", 0), 0u) << r.text(kWindow1, "Label15");
    for (const auto& [name, control] : r.controls) {
        if (control.text) {
            EXPECT_TRUE(finiteNumbers(*control.text)) << name << ": " << *control.text;
        }
    }
}
