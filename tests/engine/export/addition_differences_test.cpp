// A brightness addition enters the sums of a pixel's intensities only: every value formed from their
// differences reads as without it, whatever its size against the intensities. Added to each
// intensity before they were subtracted, an addition some 2^24 times the intensities' step rounded
// their differences away (the azimuth of "1500000000 70 65 60 63" read 22.50° where 5.65° is right).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/compute/object_fill.h"
#include "engine/compute/parameter_fill.h"
#include "engine/compute/pixel_line.h"
#include "engine/compute/pixel_values.h"
#include "engine/export/value_table.h"
#include "engine/maps/derived_planes.h"
#include "engine/maps/map_render.h"
#include "engine/maps/polar_angle_maps.h"
#include "engine/pixelinfo/one_pixel.h"
#include "engine/pixelinfo/pixel_report.h"
#include "tests/engine/export/extreme_objects.h"

namespace {

using namespace sv;
using namespace sv::testing_extremes;

// The additions of the sweep: the range's bottom of either sign, 10^6 and the range's top.
const float kAdditions[] = {1e-6f, -1e-6f, 1e6f, 1.5e9f};

struct Weights {
    const char* what;
    std::array<float, 3> w;
};
// The weights of the sweep: the range's bottom, 10^-4, 1, the range's top, and mixed ones of both
// signs far apart.
const Weights kWeights[] = {
    {"10^-6", {1e-6f, 1e-6f, 1e-6f}},  {"10^-4", {1e-4f, 0, 0}}, {"1", {1, 0, 0}},
    {"6·10^5", {0, 0, 6e5f}},          {"mixed", {1e-4f, -1e5f, 0.587f}},
};

ImageObject filled(int frameCount, const std::array<float, 3>& w, float addition)
{
    ImageObject o = sweepObject(Frames::Colour24, frameCount);
    o.ObjectBrightnessRule = 6;
    o.BrightnessWeightRed = w[0];
    o.BrightnessWeightGreen = w[1];
    o.BrightnessWeightBlue = w[2];
    o.ObjectBrightnessAddition = addition;
    float deficit = 0.0f;
    fillObjectTable(o, deficit);
    return o;
}

// The report of a table's pixel, and of the command line's pixel line made of its values.
struct Reports {
    PixelReport own, line;
};
Reports reportsOf(const ImageObject& o, int x, int y)
{
    // Each single written with the digits of its double, so that the line reads it back exactly and
    // the range judges the number the object keeps.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", static_cast<double>(o.ObjectBrightnessAddition));
    std::string text = buf;
    const int planes[] = {PlaneI0, PlaneI45, PlaneI90, PlaneI135, PlaneIk45, PlaneIk135};
    for (int k = 0; k < o.ObjectFrameCount; ++k) {
        std::snprintf(buf, sizeof buf, " %.17g", static_cast<double>(o.table.at(x, y, planes[k])));
        text += buf;
    }
    const auto line = parsePixelLine(text);
    EXPECT_TRUE(line) << text;
    Reports r;
    r.own = *pixelReportAt(o, x, y, PixelReportOptions{});
    if (line) r.line = *pixelReport(onePixelObject(*line, kFullScale8), PixelReportOptions{});
    return r;
}

// Window 1's texts of values formed from differences of intensities: S1 and S2 in intensity units,
// the azimuth; for six frames S3 and the ellipticity angle and ellipticity taken from S3 against
// the amplitude of the second harmonic.
std::vector<const char*> differenceTexts(int frameCount)
{
    std::vector<const char*> t = {"Label39", "Label42", "Label21"};
    if (frameCount == 6) t.insert(t.end(), {"Label45", "Label23", "Label25"});
    return t;
}

TEST(AdditionDifferences, EveryValueOfDifferencesReadsAsWithoutTheAddition)
{
    ValueTableOptions plain;
    plain.normalise = false;
    for (const int n : {4, 6}) {
        for (const Weights& w : kWeights) {
            const ImageObject ref = filled(n, w.w, 0.0f);
            for (const float addition : kAdditions) {
                SCOPED_TRACE(std::to_string(n) + " frames, weights " + w.what + ", addition " + std::to_string(addition));
                const ImageObject o = filled(n, w.w, addition);
                for (int y = 1; y <= o.ObjectHeight; ++y) {
                    for (int x = 1; x <= o.ObjectWidth; ++x) {
                        SCOPED_TRACE("pixel " + std::to_string(x) + ";" + std::to_string(y));
                        const Reports big = reportsOf(o, x, y), usual = reportsOf(ref, x, y);
                        EXPECT_EQ(big.own.CurA2, usual.own.CurA2);
                        EXPECT_EQ(big.own.CurB2, usual.own.CurB2);
                        EXPECT_EQ(big.own.CurAzimuth, usual.own.CurAzimuth);
                        for (const char* label : differenceTexts(n)) {
                            const std::string expected = usual.own.text(kWindow1, label);
                            EXPECT_EQ(big.own.text(kWindow1, label), expected) << label;
                            EXPECT_EQ(big.line.text(kWindow1, label), expected) << "line's " << label;
                        }
                        // Whether the two pairs' sums differ (the line marking S'0 ≠ S''0).
                        EXPECT_EQ(big.own.find(kWindow1, "Line15")->visible, usual.own.find(kWindow1, "Line15")->visible);
                        // The tables of the azimuth, of S1, S2, S3 in intensity units, of S'0 − S''0 and
                        // of the intensities' differences from the harmonic fit.
                        for (const int mode : {0, 3, 19, 20, 21, 22, 42, 46, 47})
                            EXPECT_EQ(valueTableCell(o, mode, x, y, plain), valueTableCell(ref, mode, x, y, plain))
                                << "table " << mode;
                    }
                }
            }
        }
    }
}

// The command line's example: the azimuth, S1 and S2 of a line with the range's largest addition
// are those of the same line without it.
TEST(AdditionDifferences, ThePixelToolsReadTheLargestAdditionAsNone)
{
    const auto reportOf = [](const char* text) {
        return *pixelReport(onePixelObject(*parsePixelLine(text), kFullScale8), PixelReportOptions{});
    };
    const PixelReport big = reportOf("1500000000 70 65 60 63"), usual = reportOf("0 70 65 60 63");
    EXPECT_EQ(usual.text(kWindow1, "Label21"), "Азимут = 0.099 рад. = 5.65°");
    for (const char* label : {"Label21", "Label39", "Label42"})
        EXPECT_EQ(big.text(kWindow1, label), usual.text(kWindow1, label)) << label;
    // The orderings of the intensities as well: equal pairs stay equal only where they are.
    EXPECT_EQ(reportOf("100000000 70 65 60 65").text(kWindow1, "Label21"), "Азимут = 0 рад.");
    EXPECT_EQ(reportOf("100000000 70 75 70 63").text(kWindow1, "Label21"), "Азимут = п/4 рад. = 45°");
    EXPECT_EQ(reportOf("100000000 70 70 70 70").text(kWindow1, "Label21"), "Азимутальный угол произвольный");
}

// Window 1's sum lines give each sum with the addition and without it: the sum without it is the
// table's own, not taken back out of a sum that carries the addition (where it kept only the big
// sum's resolution: 0 for 129 at the largest addition, 256 for 230 a step further).
TEST(AdditionDifferences, TheSumLinesGiveTheSumsWithoutTheAdditionWhole)
{
    struct Case {
        const char* line;
        const char* s0;         // Label15: S0 with the addition, without it, and the addition
        const char* pair0;      // Label12: S'0 without the addition and the addition
        const char* pair45;     // Label35: S''0 the same
    };
    const Case cases[] = {
        {"1500000000 70 65 60 63", "= 3000000000 = 129 + 2·1500000000", "= 130 + 2·1500000000", "= 128 + 2·1500000000"},
        {"-1500000000 70 65 60 63", "= -3000000000 = 129 + 2·-1500000000", "= 130 + 2·-1500000000",
         "= 128 + 2·-1500000000"},
        {"1500000000 116 107 114 123", "= 3000000256 = 230 + 2·1500000000", "= 230 + 2·1500000000",
         "= 230 + 2·1500000000"},
        // Where the sums still hold their fractions the patterns are the sums' own, as before.
        {"1048575.75 70 65 60 63", "= 2097280.5 = 129.0 + 2·1048575.8", "= 130.0 + 2·1048575.8",
         "= 128.0 + 2·1048575.8"},
        {"1 100 100 100 100", "= 202 = 200 + 2·1", "= 200 + 2·1", "= 200 + 2·1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const PixelReport r = *pixelReport(onePixelObject(*parsePixelLine(c.line), kFullScale8), PixelReportOptions{});
        EXPECT_EQ(r.text(kWindow1, "Label15"), c.s0);
        EXPECT_EQ(r.text(kWindow3, "Label58"), c.s0);
        EXPECT_EQ(r.text(kWindow1, "Label12"), c.pair0);
        EXPECT_EQ(r.text(kWindow1, "Label35"), c.pair45);
    }
}

// The table of the intensities' differences from the harmonic fit, and the faults' table that names
// them, read the fit's differences as the map of mode 42 shows them, whatever the addition: with the
// addition on the intensities' side only they read 4·A (and «Отличие гарм. анализа от интенс-й 8.0»
// at an addition of 1) for a fit that meets every intensity.
TEST(AdditionDifferences, TheDifferencesFromTheHarmonicFitLeaveTheAdditionOut)
{
    ValueTableOptions dot;
    dot.separator = '.';
    const auto cell = [&](const std::string& line, int mode) {
        return valueTableCell(onePixelObject(*parsePixelLine(line), kFullScale8), mode, 1, 1, dot);
    };
    struct Case {
        const char* intensities;
        const char* differences;  // mode 42
        const char* faults;       // mode 43
    };
    // A fit that meets every intensity, and one a comb of intensities misses by 10 in each frame.
    const Case cases[] = {{" 70 66 60 64", "0.00", ""},
                          {" 100 90 100 90", "20.00", "Отличие гарм. анализа от интенс-й 40.0 и Гребёнка интенс-ей с максимумами в 0° и 90°"}};
    for (const Case& c : cases)
        for (const char* addition : {"0", "1", "-40", "1000000", "1500000000"}) {
            SCOPED_TRACE(std::string(addition) + c.intensities);
            EXPECT_EQ(cell(addition + std::string(c.intensities), 42), c.differences);
            EXPECT_EQ(cell(addition + std::string(c.intensities), 43), c.faults);
        }
}

// A six-frame state whose two pairs of analyzer frames and whose compensator pair all sum to S0 (as
// a physical state's do): s3/s2 = S3/S2 whatever the addition, and so the phase difference between
// Ey and Ex, which every reader of it finds as without the addition at every accepted one, on
// intensities from the weights' bottom to their top.
TEST(AdditionDifferences, ThePhaseDifferenceOfAWholeStateDoesNotMoveWithTheAddition)
{
    // (S1, S2, S3) of S0 = 200, one pixel each: δ in every quarter, on the axis s2 = 0, and the
    // compensator alone (S1 = S2 = 0, the pair sums without light in the linear frames' difference).
    const std::array<float, 3> states[] = {{40, -30, 50}, {10, 60, -80}, {-70, 20, 20}, {0, 50, -50},
                                           {60, 0, 40},   {30, -90, -40}, {0, 0, 60}};
    constexpr int W = static_cast<int>(std::size(states));
    const auto objectOf = [&](double scale, float addition) {
        ImageObject o;
        o.ObjectWidth = W;
        o.ObjectHeight = 1;
        o.ObjectFrameCount = 6;
        o.ObjectBrightnessAddition = addition;
        o.table.reset(W, 1);
        for (int x = 1; x <= W; ++x) {
            const auto& s = states[x - 1];
            const double S0 = 200.0;
            PixelLine line;
            line.addition = addition;
            for (const double v : {S0 + s[0], S0 + s[1], S0 - s[0], S0 - s[1], S0 + s[2], S0 - s[2]})
                line.intensities.push_back(static_cast<float>(v / 2.0 * scale));
            storePixel(o.table, x, 1, analysePixelLine(line, kFullScale8), line.intensities.data(), 6);
        }
        return o;
    };
    ValueTableOptions dot;
    dot.separator = '.';
    const auto number = [](const std::string& text) { return std::strtod(text.c_str(), nullptr); };
    const DisplayOptions options;
    for (const double scale : {1e-6, 1e-4, 1.0, 6e5}) {
        const ImageObject ref = objectOf(scale, 0.0f);
        PlaneVector refSine, refCosine;
        phasePlanes(ref.table, 0.0f, refSine, refCosine);
        const RenderResult refMap = renderMainMap(ref, options, 26), refGrey = renderMainMap(ref, options, 48);
        for (const float addition : kAdditions) {
            SCOPED_TRACE("intensities × " + std::to_string(scale) + ", addition " + std::to_string(addition));
            const ImageObject o = objectOf(scale, addition);
            PlaneVector sine, cosine;
            phasePlanes(o.table, addition, sine, cosine);
            const RenderResult map = renderMainMap(o, options, 26), grey = renderMainMap(o, options, 48);
            for (int x = 1; x <= W; ++x) {
                SCOPED_TRACE("state " + std::to_string(x));
                const std::size_t i = static_cast<std::size_t>(x - 1);
                const PhaseDifference p = ВычислениеРазностиФаз(o.table, x, 1, addition);
                const PhaseDifference q = ВычислениеРазностиФаз(ref.table, x, 1, 0.0f);
                EXPECT_NEAR(p.PhaseSin, q.PhaseSin, 1e-6);
                EXPECT_NEAR(p.PhaseCos, q.PhaseCos, 1e-6);
                EXPECT_NEAR(sine[i], refSine[i], 1e-6);
                EXPECT_NEAR(cosine[i], refCosine[i], 1e-6);
                const std::string cell = valueTableCell(o, 26, x, 1, dot), refCell = valueTableCell(ref, 26, x, 1, dot);
                EXPECT_EQ(cell.empty(), refCell.empty());
                EXPECT_NEAR(number(cell), number(refCell), 1.5e-4) << cell << " / " << refCell;
                // The maps: hue and grey of δ, within the rounding of a colour component.
                for (const auto& [m, r] : {std::pair{&map, &refMap}, std::pair{&grey, &refGrey}})
                    for (const int shift : {0, 8, 16}) {
                        const int a = static_cast<int>(m->raster.pixels[i] >> shift & 0xff);
                        const int b = static_cast<int>(r->raster.pixels[i] >> shift & 0xff);
                        EXPECT_LE(std::abs(a - b), 1) << "map pixel " << std::hex << m->raster.pixels[i];
                    }
                // Window 1: δ in radians and degrees.
                const PixelReport big = *pixelReportAt(o, x, 1, PixelReportOptions{});
                const PixelReport usual = *pixelReportAt(ref, x, 1, PixelReportOptions{});
                const std::string text = big.text(kWindow1, "Label79"), refText = usual.text(kWindow1, "Label79");
                EXPECT_EQ(text.substr(0, 2), refText.substr(0, 2));
                EXPECT_NEAR(number(text.substr(2)), number(refText.substr(2)), 1.5e-4) << text << " / " << refText;
            }
        }
    }
}

}  // namespace
