#include "engine/pixelinfo/pixel_report.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/compute/pixel_line.h"
#include "engine/model/image_object.h"
#include "engine/pixelinfo/one_pixel.h"
#include "engine/result/readout.h"

namespace sv {
namespace {

PixelReport reportOf(std::vector<float> intensities, float addition = 0, char sep = '.')
{
    PixelLine line;
    line.addition = addition;
    line.intensities = std::move(intensities);
    PixelReportOptions opt;
    opt.decimalSeparator = sep;
    auto r = pixelReport(onePixelObject(line, kFullScale8), opt);
    EXPECT_TRUE(r.has_value());
    return r ? *r : PixelReport{};
}

std::string w1(const PixelReport& r, const char* name) { return r.text(kWindow1, name); }
std::string w3(const PixelReport& r, const char* name) { return r.text(kWindow3, name); }

// A text that a window shows for the pixel of intensities I with the addition `add`.
struct TextCase {
    std::vector<float> I;
    float add;
    const char* control;
    const char* text;
};

void expectTexts(const char* window, const std::vector<TextCase>& cases)
{
    for (const TextCase& c : cases) {
        const PixelReport r = reportOf(c.I, c.add);
        EXPECT_EQ(r.text(window, c.control), c.text) << c.control << " of " << c.I[0] << " " << c.I[1] << " " << c.I[2];
    }
}

// The worked examples of window 1's first estimate: S0, the normalised parts, the degree of
// linear polarization and the azimuth's named and computed cases.
TEST(PixelReport, FirstEstimateTextsOfWorkedExamples)
{
    expectTexts(kWindow1, {
        {{100, 101, 100, 100}, 0, "Label15", "= 200.5"},
        {{100, 100, 100, 101}, 0, "Label15", "= 200.5"},
        {{100, 100, 100, 100}, 0, "Label15", "= 200"},
        {{100, 100, 100, 100}, 1, "Label15", "= 202 = 200 + 2·1"},
        {{100, 100, 100, 100}, 1.5f, "Label15", "= 203 = 200 + 2·2"},
        {{100, 100, 100, 100}, 1.5f, "Label86", "+ 3"},
        {{100, 100, 100, 100}, 1.5f, "Label83",
         "Значения интенсивности пиксела (с добавками 1.5 к исходным интенсивностям):"},
        {{0, 0, 0, 0}, 0, "Label50", " неизвестно"},
        {{200, 10, 0, 10}, 0, "Label50", "= 1.818  (>1  ?)"},
        {{200, 100, 0, 100}, 0, "Label21", "Азимут = 0 рад."},
        {{200, 100, 0, 100}, 0, "Label19", "Степень линейной поляризации = 1.000"},
        {{100, 200, 100, 0}, 0, "Label21", "Азимут = п/4 рад. = 45°"},
        {{150, 100, 50, 100}, 0, "Label21", "Азимут = 0 рад."},
        {{50, 100, 150, 100}, 0, "Label21", "Азимут = п/2 рад. = 90°"},
        {{100, 100, 100, 100}, 0, "Label21", "Азимутальный угол произвольный"},
        {{120, 140, 80, 60}, 0, "Label21", "Азимут = 0.554 рад. = 31.72°"},
        {{80, 60, 120, 140}, 0, "Label21", "Азимут = -1.017 рад. = -58.28°"},
        {{0, 0, 0, 0}, 0, "Label19", "Степень линейной поляризации произвольная"},
        {{100, 100, 100, 100}, 0, "Label27", "Степень поляризации неизвестна"},
        {{100, 100, 100, 100}, 0, "Label23", "Угол эллиптичности = -0.785 — 0.79 рад.\r\nили -45.0° — 45.00°."},
        {{100, 100, 100, 100}, 0, "Label25", "Эллиптичность от -1.000 до 1.000"},
        {{200, 100, 0, 100}, 0, "Label23", "Угол эллиптичности = -0.000 — 0.00 рад.\r\nили -0.0° — 0.00°."},
        // Six frames: signed values from the compensator frames.
        {{100, 100, 100, 100, 100, 100}, 0, "Label23", "Угол эллиптичности = 0"},
        {{100, 100, 100, 100, 137, 100}, 0, "Label45", "= 37"},
        {{100, 100, 100, 100, 137.5f, 100}, 0, "Label45", "= 37.5"},
        {{50, 50, 50, 50, 250, 50}, 0, "Label70", "= 2 ошибочен"},
    });
    const PixelReport r = reportOf({200, 10, 0, 10});
    EXPECT_EQ(r.text(kWindow4, "Label44"), "= 1.818");
    EXPECT_NEAR(r.SphereAvgS1, 100.0f / 55.0f, 1e-6);
    const PixelReport black = reportOf({0, 0, 0, 0});
    EXPECT_EQ(black.text(kWindow4, "Label49"), " неизвестно");
    EXPECT_EQ(black.SphereAvgS1, 0.0f);
    // The black pixel's first ellipse keeps only its axes (eight strokes).
    EXPECT_EQ(black.drawings.at("FormPolarizInfo.Picture1").ops.size(), 8u);
}

TEST(PixelReport, DegreeAboveOneIsClampedAndMarkedOnTheSphere)
{
    // A negative addition leaves the linear part larger than the intensity.
    const PixelReport r = reportOf({100, 50, 20, 50}, -20);
    EXPECT_GT(r.CurDolp, 1.0f);
    EXPECT_NE(w1(r, "Label19").find("Степень линейной поляризации = 1\r\n(вычислено "), std::string::npos);
    ASSERT_TRUE(r.find(kWindow4, "Shape2"));
    EXPECT_EQ(*r.find(kWindow4, "Shape2")->border, (Rgb{144, 76, 216}));
    EXPECT_EQ(r.find(kWindow4, "Line53")->visible, true);
    const PixelReport inside = reportOf({100, 50, 20, 50});
    EXPECT_EQ(*inside.find(kWindow4, "Shape2")->border, (Rgb{0, 0, 0}));
    EXPECT_EQ(inside.find(kWindow4, "Line53")->visible, false);
}

// The second estimate: azimuth cases, imaginary ranges, phase difference and amplitude ratio,
// with a comma as the decimal separator where the examples use one.
TEST(PixelReport, SecondEstimateTextsOfWorkedExamples)
{
    struct Case {
        std::vector<float> I;
        const char* control;
        const char* text;
    } cases[] = {
        {{10, 12, 10, 8}, "Label22", "Азимут = п/4 рад. = 45°"},
        {{10, 8, 10, 6}, "Label22", "Азимут = 0 рад."},
        {{100, 100, 100, 100}, "Label22", "Азимутальный угол произвольный"},
        {{100, 100, 100, 100}, "Label24", "Угол эллиптичности = -0,785 — 0,785 рад.\r\nили -45,00° — 45,00°."},
        {{100, 100, 100, 100}, "Label26", "Эллиптичность от -1,000 до 1,0000"},
        {{100, 100, 0, 0}, "Label24", "Угол эллиптичности = 0\r\n(вычислено от -i·0,441 до i·0,441 рад.)"},
        {{100, 100, 0, 0}, "Label26", "Эллиптичность = 0\r\n(вычислено от -i·0,472 до i·0,472)"},
        {{100, 100, 0, 0}, "Label20", "Степень линейной поляризации = 1\r\n(вычислено 1,414)"},
        {{2, 6, 10, 6}, "Label79", " произвольный"},
        {{100, 100, 100, 100}, "Label79", "= ±1,5708 радиана = ±п/2"},
        {{50, 0, 50, 100}, "Label79", "= 3,1416 радиана = п = 180°"},
        {{0, 0, 0, 0}, "Label79", " неизвестен"},
        // Six frames: the quotient s3'/s2' of two Singles is a Single before its arctangent.
        {{181, 188, 245, 104, 64, 170}, "Label79", "= 5,2782 радиана = 302,418°"},
        {{89, 65, 140, 180, 250, 126}, "Label79", "= 2,5291 радиана = 144,908°"},
        {{214, 229, 221, 8, 67, 238}, "Label79", "= 5,7418 радиана = 328,984°"},
        {{100, 100, 100, 100}, "Label81", "Угол отнош-я амплитуд Ay к Ax от 0,0000 до 0,7854 рад. = 45,00°"},
        {{0, 0, 0, 0}, "Label81", "Угол отнош-я амплитуд Ay к Ax неизв-н"},
        {{100, 100, 100, 100, 100, 100}, "Label28", "Степень поляризации = 0,000"},
        {{0, 100, 0, 100, 50, 0}, "Label81", "Угол отнош-я амплитуд Ay к Ax = 0,7854 = 45°"},
    };
    for (const Case& c : cases) {
        const PixelReport r = reportOf(c.I, 0, ',');
        EXPECT_EQ(w1(r, c.control), c.text) << c.control << " of " << c.I[0] << " " << c.I[1] << " " << c.I[2];
    }
    const PixelReport vertical = reportOf({2, 6, 10, 6}, 0, ',');
    for (const char* l : {"Label79", "Label84", "Label85", "Label30", "Label31"})
        EXPECT_EQ(vertical.find(kWindow1, l)->toolTip, "При вертикалной линейной поляризации любой сдвиг фаз") << l;
    EXPECT_EQ(reportOf({100, 100, 100, 100}, 0, ',').find(kWindow1, "Label81")->toolTip,
              "Значение 0,7854 рад. при полностью поляризованном излучении, а 0,0000 рад. при линейно поляризованной "
              "частичной поляризации");
}

TEST(PixelReport, SecondEstimateUsesThePairSumsAndTheirColours)
{
    // S'0 = 0 with S''0 > 0: the S1 ratio is taken over S''0 and turns brown, the degree over S''0.
    const PixelReport r = reportOf({0, 80, 0, 20});
    EXPECT_EQ(w1(r, "Label58"), "/S\"");
    EXPECT_EQ(*r.find(kWindow1, "Label60")->foreground, (Rgb{128, 64, 0}));
    EXPECT_EQ(r.InfoNormS1, 0.0f);
    EXPECT_FLOAT_EQ(r.InfoDolp2, 0.6f);
    // Four frames hide the S'''0 group in windows 1 and 2.
    EXPECT_EQ(r.find(kWindow2, "Label11")->visible, false);
    EXPECT_EQ(w1(r, "Label75"), " неизвестно");
    // S'0 = 17 with an addition of 0.5: whole pattern on both numbers.
    const PixelReport h = reportOf({8, 10, 8, 10}, 0.5f);
    EXPECT_EQ(w1(h, "Label18"), "= 17 =");
    EXPECT_EQ(w1(h, "Label12"), "= 16 + 2·1");
    // Neither pair has light: the degree is 0, not a value from an earlier pixel.
    const PixelReport dark = reportOf({0, 0, 0, 0});
    EXPECT_EQ(dark.InfoDolp2, 0.0f);
    EXPECT_EQ(w1(dark, "Label20"), "Степень линейной поляризации произвольная");
    // Six frames with S'''0 = S''0 show the group without its mark.
    const PixelReport six = reportOf({100, 100, 100, 100, 150, 50});
    EXPECT_EQ(six.find(kWindow1, "Label93")->visible, true);
    EXPECT_EQ(six.find(kWindow1, "Line14")->visible, false);
    EXPECT_EQ(w1(six, "Label73"), "/S\"'");
    EXPECT_FLOAT_EQ(six.SphereSepS3, 0.5f);
}

TEST(PixelReport, IntensitiesWindowTexts)
{
    expectTexts(kWindow3, {
        {{120, 100, 100, 100}, 0, "Label27", "I(0°) = 120"},
        {{120.5f, 100, 100, 100}, 0, "Label27", "I(0°) = 120.5"},
        {{120.25f, 100, 100, 100}, 0, "Label27", "I(0°) = 120.25"},
        {{120, 100, 130, 100}, 2, "Label27", "I(0°) = 120 + 2 = 122"},
        {{120, 100, 130, 100}, 2, "Label40", "= 250 + 4 = 254"},
        {{0.7f, 1, 1, 1}, 0, "Label27", "I(0°) = 0.70"},
        {{0.3f, 1, 1, 1}, 0, "Label27", "I(0°) = 0.3"},
        {{120, 100, 100, 100}, 0.5f, "Label27", "I(0°) = 120 + 0.5 = 120.5"},
        {{120.25f, 100, 100, 100}, 0.5f, "Label27", "I(0°) = 120.3 + 0.5 = 120.8"},
        {{120, 100, 100, 100}, 0, "Label32", "(45°) не загружена"},
        {{120, 100, 100, 100}, 0, "Label46", " неизвестно"},
        {{0, 0, 0, 0}, 0, "Label54", "Интенсивность излучения, поляризованного линейно = 0"},
        {{0, 0, 0, 0}, 0, "Label55", "Интенсивность линейно неполяризованного излучения = 0"},
        {{100, 100, 100, 100, 150, 50}, 0, "Label46", "= 200"},
        {{100, 100, 100, 100, 150, 50}, 0, "Label59", "Интенсивность излучения, полностью поляризованного по кругу = 100"},
    });
    EXPECT_EQ(w3(reportOf({100, 100, 100, 100}), "Label58"), "= 200");
    EXPECT_EQ(reportOf({100, 100, 100, 100}).find(kWindow3, "Label59")->visible, false);
}

TEST(PixelReport, SwatchesOfTheNeighbourhoodAndHighDepthGreys)
{
    ImageObject o;
    o.table.reset(3, 2);
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 3; ++x)
            for (int k = PlaneI0; k <= PlaneI135; ++k) o.table.at(x, y, k) = 120.0f;
    o.ObjectWidth = 3, o.ObjectHeight = 2, o.ObjectFrameCount = 4;
    o.ObjectPointX = 1, o.ObjectPointY = 1;
    auto r = pixelReport(o, {});
    ASSERT_TRUE(r);
    for (const char* hidden : {"Shape2", "Shape4", "Shape7", "Shape5", "Shape6"})
        EXPECT_EQ(r->find(kWindow1, hidden)->visible, false) << hidden;
    for (const char* shown : {"Shape3", "Shape8", "Shape9"}) EXPECT_EQ(r->find(kWindow1, shown)->visible, true) << shown;
    EXPECT_EQ(*r->find(kWindow1, "Shape1")->fill, (Rgb{120, 120, 120}));
    // High-depth frames map through gain and offset.
    o.ObjectMaxBrightness = 4000;
    o.ObjectBrightnessGain = 2, o.ObjectBrightnessOffset = 100;
    EXPECT_EQ(*pixelReport(o, {})->find(kWindow1, "Shape1")->fill, (Rgb{140, 140, 140}));
    for (int k = PlaneI0; k <= PlaneI135; ++k) o.table.at(1, 1, k) = 180.0f;
    EXPECT_EQ(*pixelReport(o, {})->find(kWindow1, "Shape1")->fill, (Rgb{255, 255, 255}));
    // A grey below zero is black, not a wrapped byte.
    o.ObjectBrightnessOffset = 1000;
    EXPECT_EQ(*pixelReport(o, {})->find(kWindow1, "Shape1")->fill, (Rgb{0, 0, 0}));
    EXPECT_EQ(*pixelReport(o, {})->find(kWindow1, "Shape3")->fill, (Rgb{0, 0, 0}));
    // No report for a point outside the table or an object without one.
    o.ObjectPointX = 4;
    EXPECT_FALSE(pixelReport(o, {}));
    EXPECT_FALSE(pixelReport(ImageObject{}, {}));
}

std::string after(const std::string& s, const std::string& mark)
{
    const auto at = s.find(mark);
    return at == std::string::npos ? std::string() : s.substr(at + mark.size());
}

// The first estimate agrees with the table's own planes of the same pixel and with the indicator
// panel's texts, where both are made the same way. Intended differences: without an addition
// only (window 1 adds the addition to a0 once more in its ellipticity), and window 1 names the
// exact directions in words where the panel writes numbers.
TEST(PixelReport, FirstEstimateAgreesWithTheTable)
{
    const std::vector<std::vector<float>> pixels = {
        {120, 140, 80, 60},      {200, 100, 0, 100},     {100, 100, 100, 100},   {30, 90, 170, 110},
        {120, 140, 80, 60, 130, 70}, {100, 100, 100, 100, 150, 50}, {60, 20, 140, 180, 40, 160},
    };
    for (const auto& I : pixels) {
        PixelLine line;
        line.intensities = I;
        const ImageObject o = onePixelObject(line, kFullScale8);
        const auto r = pixelReport(o, {});
        ASSERT_TRUE(r);
        EXPECT_NEAR(r->CurDolp, o.table.at(1, 1, PlaneDolp), 1e-5) << I[0];
        EXPECT_NEAR(r->CurMeanIntensity, o.table.at(1, 1, PlaneMeanIntensity), 1e-4) << I[0];
        if (o.table.at(1, 1, PlaneStatus) != static_cast<float>(StatusNoModulation)) {
            EXPECT_NEAR(r->CurAzimuth, o.table.at(1, 1, PlaneAzimuth), 1e-5) << I[0];
        }
        const ReadoutObject ro{.frameCount = static_cast<int>(I.size())};
        const PanelReadout panel = panelReadout(*readoutPixelAt(o.table, 1, 1), ro, 1, 1, ReadoutKind::ChosenPoint);
        if (I.size() == 4) {
            EXPECT_EQ(after(panel.label1, "поляризации "), after(r->text(kWindow1, "Label19"), "поляризации = ")) << I[0];
        }
        const std::string azimuth = r->text(kWindow1, "Label21");
        if (azimuth.find(" рад. = ") != std::string::npos && azimuth.find("п/") == std::string::npos) {
            EXPECT_EQ(after(panel.label3, "Азимут = ").substr(0, 5), after(azimuth, "Азимут = ").substr(0, 5)) << I[0];
        }
        if (I.size() == 6) {
            EXPECT_NEAR(r->CurDop, o.table.at(1, 1, PlaneDop), 1e-5) << I[0];
            EXPECT_NEAR(r->CurEllipticity, o.table.at(1, 1, PlaneEllipticity), 1e-5) << I[0];
        } else {
            EXPECT_NEAR(r->CurEllipticity, o.table.at(1, 1, PlaneEllipticity), 1e-5) << I[0];
        }
    }
}

bool finite(const DrawOp& op)
{
    return std::isfinite(op.x1) && std::isfinite(op.y1) && std::isfinite(op.x2) && std::isfinite(op.y2);
}

// Negative additions, black pixels and degrees above 1 in every combination: no text holds a
// number that is not finite and every drawing step has finite coordinates.
TEST(PixelReport, SweepOfHardPixelsStaysFinite)
{
    const float levels[] = {0, 1, 40, 255};
    const float additions[] = {0, -300, -40, -1, 0.5f, 3};
    int reports = 0;
    for (float add : additions)
        for (float a : levels)
            for (float b : levels)
                for (float c : levels)
                    for (float d : {0.0f, 40.0f})
                        for (int frames : {4, 6}) {
                            std::vector<float> I{a, b, c, d};
                            if (frames == 6) I.insert(I.end(), {b, d});
                            const PixelReport r = reportOf(I, add);
                            const std::string all = formatPixelReport(r);
                            ASSERT_EQ(all.find("nan"), std::string::npos) << all;
                            ASSERT_EQ(all.find("inf"), std::string::npos) << all;
                            for (const auto& [name, drawing] : r.drawings)
                                for (const DrawOp& op : drawing.ops) ASSERT_TRUE(finite(op)) << name;
                            ++reports;
                        }
    EXPECT_GT(reports, 700);
}

TEST(PixelReport, PrintedLinesEscapeBreaksAndCarryToolTips)
{
    const std::string out = formatPixelReport(reportOf({100, 100, 0, 0}));
    EXPECT_NE(out.find("FormPolarizInfo.Label20=Степень линейной поляризации = 1\\n(вычислено 1.414)\n"), std::string::npos);
    EXPECT_NE(out.find("FormPolarizInfo.Label81.ToolTip=Значение "), std::string::npos);
    EXPECT_EQ(out.find('\r'), std::string::npos);
}

// Window 2 counts a line's frames saturated as its clipping code does, the white level as written
// included (229.5 under 0.3, 0.3, 0.3, whose single is 229.500015), and under weights of both signs
// only the level itself (pure red, 510 under 2, -0.5, -0.5, is not).
TEST(PixelReport, EveryFrameSaturatedFollowsTheLineClipping)
{
    struct Case {
        std::array<double, 3> weights;
        float level;
        bool all;
    };
    const Case cases[] = {
        {{0.3, 0.3, 0.3}, 229.5f, true},   {{0.3, 0.3, 0.3}, 229.2f, false}, {{2, -0.5, -0.5}, 255.0f, true},
        {{2, -0.5, -0.5}, 510.0f, false}, {{1, 1, 1}, 765.0f, true},         {{1, 1, 1}, 764.0f, false},
    };
    for (const Case& c : cases) {
        PixelLine line;
        line.intensities = {c.level, c.level, c.level, c.level};
        const ImageObject o = onePixelObject(line, weightsFullScale(c.weights), weightsSaturateAtLevelOnly(c.weights));
        const auto r = pixelReport(o, PixelReportOptions{});
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->everyLinearFrameSaturated, c.all) << c.level;
        EXPECT_EQ(o.table.at(1, 1, PlaneClipping) == 40.0f, c.all) << c.level;
    }
}

}  // namespace
}  // namespace sv
