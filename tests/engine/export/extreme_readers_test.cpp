// The largest accepted additions and grey weights through every reader of a pixel: the pixel
// windows' report, the command line's pixel line and report, the panel, a value table's row and
// the maps of scale-free values.
// Every value they give is a finite number, and every value that does not depend on the scale of
// the intensities (a degree, an azimuth, an ellipticity, an angle) reads as it does for the same
// weights scaled to about 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <regex>
#include <set>
#include <string>
#include <vector>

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
    const float fullScale = o.frames.bitsPerPixel == 16 ? kFullScale16 : kFullScale8;
    Reports out;
    out.lineText = processPixelLine(line, fullScale);
    const auto parsed = parsePixelLine(line);
    EXPECT_TRUE(parsed) << line;
    const PixelReportOptions options;
    out.own = *pixelReportAt(o, x, y, options);
    if (parsed) out.line = *pixelReport(onePixelObject(*parsed, fullScale), options);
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

struct Extreme {
    const char* what;
    Frames frames;
    int frameCount;
    std::array<float, 3> weights;  // colour frames: the weights of the weighted sum
    float addition;
};

ImageObject filled(const Extreme& c, std::array<float, 3> weights, float addition)
{
    ImageObject o = objectOf(c.frames, c.frameCount);
    if (c.frames == Frames::Colour24) {
        EXPECT_TRUE(weightsAccepted(weights[0], weights[1], weights[2], addition)) << c.what;
        o.BrightnessWeightRed = weights[0];
        o.BrightnessWeightGreen = weights[1];
        o.BrightnessWeightBlue = weights[2];
    } else {
        EXPECT_TRUE(additionAccepted(addition) || intensitiesStayFinite(largestGreyOf(o), addition)) << c.what;
    }
    o.ObjectBrightnessAddition = addition;
    o.ObjectPolarizerAngle = 0.5;  // for the Psi and Delta maps and columns
    float deficit = 0.0f;
    fillObjectTable(o, deficit);
    return o;
}

// The largest weight К accepted alone, found as the dialog would find it.
float largestWeight()
{
    float k = static_cast<float>(kLargestIntensityWithAddition / 255.0);
    while (!weightsAccepted(k, 0, 0, 0)) k = std::nextafter(k, 0.0f);
    while (weightsAccepted(std::nextafter(k, FLT_MAX), 0, 0, 0)) k = std::nextafter(k, FLT_MAX);
    return k;
}

TEST(ExtremeReaders, EveryReaderGivesFiniteValuesAndScaleFreeValuesOfOrdinaryWeights)
{
    const float atLimit8 = largestAddition(255.0), atLimit16 = largestAddition(65535.0);
    const float L = largestWeight(), L3 = L / 3.0f;
    std::vector<Extreme> cases;
    for (const int n : {4, 6}) {
        cases.push_back({"8-bit frames, the largest addition", Frames::Grey8, n, {}, atLimit8});
        cases.push_back({"8-bit frames, one step below it", Frames::Grey8, n, {}, std::nextafter(atLimit8, 0.0f)});
        cases.push_back({"8-bit frames, the largest negative addition", Frames::Grey8, n, {}, -atLimit8});
        cases.push_back({"16-bit values, the largest addition", Frames::Value16, n, {}, atLimit16});
        cases.push_back({"16-bit values, one step below it", Frames::Value16, n, {}, std::nextafter(atLimit16, 0.0f)});
        for (const std::array<float, 3> w : std::vector<std::array<float, 3>>{{1e17f, 0, 0},
                                                                              {1e18f, 0, 0},
                                                                              {0, 1e18f, 0},
                                                                              {1e30f, 0, 0},
                                                                              {L, 0, 0},
                                                                              {0, 0, L},
                                                                              {1e17f, 1e18f, 1e30f},
                                                                              {1e18f, 1e18f, 0},
                                                                              {L3, L3, L3}})
            cases.push_back({"24-bit colour frames, large weights", Frames::Colour24, n, w, 0.0f});
    }
    for (const Extreme& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.frameCount) + " frames, weights " +
                     std::to_string(c.weights[0]) + " " + std::to_string(c.weights[1]) + " " +
                     std::to_string(c.weights[2]) + ", addition " + std::to_string(c.addition));
        const ImageObject o = filled(c, c.weights, c.addition);
        // The same object scaled to about 1: the weights over the largest of them; an addition with
        // the frames' own scale stays as it is, as no scale of it leaves the frames' values.
        const float top = std::max({std::fabs(c.weights[0]), std::fabs(c.weights[1]), std::fabs(c.weights[2])});
        std::array<float, 3> small = c.weights;
        for (float& w : small) w = top > 0.0f ? w / top : w;
        const ImageObject ref = filled(c, small, c.addition);
        // Maps of scale-free values: the degrees, Psi and Delta (four pixels a row, as the
        // vector paths take them).
        if (c.frames == Frames::Colour24) {
            for (const int mode : {11, 12, 13, 56, 57, 59, 60}) {
                const DisplayOptions options;
                EXPECT_EQ(renderMainMap(o, options, mode).raster.pixels, renderMainMap(ref, options, mode).raster.pixels)
                    << "map " << mode;
            }
        }
        for (int y = 1; y <= o.ObjectHeight; ++y) {
            for (int x = 1; x <= o.ObjectWidth; ++x) {
                SCOPED_TRACE("pixel " + std::to_string(x) + ";" + std::to_string(y));
                const Reports big = reportsOf(o, x, y), usual = reportsOf(ref, x, y);
                for (const PixelReport* r : {&big.own, &big.line}) {
                    for (const double v : reportValues(*r)) EXPECT_TRUE(std::isfinite(v));
                    EXPECT_TRUE(finiteDrawings(*r));
                    for (const auto& [name, control] : r->controls) {
                        if (!control.text) continue;
                        const std::string& expected = usual.own.text(name.substr(0, name.find('.')),
                                                                     name.substr(name.find('.') + 1));
                        // A value is unknown only where it is for the ordinary pixel.
                        EXPECT_TRUE(finiteNumbers(*control.text)) << name << ": " << *control.text;
                        if (kRangeTexts.count(name) == 0)
                            EXPECT_LE(unknowns(*control.text), unknowns(expected)) << name << ": " << *control.text;
                        if (!intensityText(name) && kRangeTexts.count(name) == 0 && c.frames == Frames::Colour24 && r == &big.own)
                            EXPECT_EQ(*control.text, expected) << name;
                    }
                }
                // The command line reads the same pixel as the windows do.
                for (const char* n : {"Label19", "Label21", "Label23", "Label25", "Label27", "Label29"})
                    EXPECT_EQ(big.line.text(kWindow1, n), big.own.text(kWindow1, n)) << n;
                EXPECT_TRUE(finiteNumbers(big.lineText)) << big.lineText;
                EXPECT_TRUE(finiteNumbers(big.cliText));

                const PanelReadout panel = panelOf(o, x, y), usualPanel = panelOf(ref, x, y);
                EXPECT_TRUE(finiteNumbers(panel.label16)) << panel.label16;
                for (const auto& [label, usualLabel] :
                     {std::pair{panel.label1, usualPanel.label1}, std::pair{panel.label2, usualPanel.label2},
                      std::pair{panel.label3, usualPanel.label3}}) {
                    EXPECT_TRUE(finiteNumbers(label)) << label;
                    if (c.frames == Frames::Colour24) EXPECT_EQ(label, usualLabel);
                }

                ValueTableOptions normalised;
                for (int mode = 0; mode <= 70; ++mode) {
                    if (!hasValueTable(mode)) continue;
                    const std::string cell = valueTableCell(o, mode, x, y, normalised);
                    EXPECT_TRUE(finiteNumbers(cell)) << mode << ": " << cell;
                }
                if (c.frames == Frames::Colour24)
                    for (const int mode : kScaleFreeModes)
                        EXPECT_EQ(valueTableCell(o, mode, x, y, normalised), valueTableCell(ref, mode, x, y, normalised))
                            << mode;
            }
        }
    }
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
    for (const auto& [name, control] : r.controls)
        if (control.text) EXPECT_TRUE(finiteNumbers(*control.text)) << name << ": " << *control.text;
}
