#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/model/image_object.h"
#include "engine/model/pixel_parameters.h"
#include "engine/pixelinfo/ellipsometry.h"
#include "engine/pixelinfo/one_pixel.h"
#include "engine/pixelinfo/pixel_report.h"
#include "engine/pixelinfo/report_parts.h"

namespace sv {
namespace {

// A report of hand-set values, as window 1 leaves them, for the case rows of windows 2 and 2B.
PixelReport base(int frames, float status)
{
    PixelReport r;
    r.x = 3;
    r.y = 7;
    r.frameCount = frames;
    r.status = status;
    r.ShowEllipse = true;
    r.CurI0 = 120, r.CurI45 = 100, r.CurI90 = 80, r.CurI135 = 100;
    r.CurMean0And90 = 200, r.CurMean45And135 = 200, r.CurMeanIntensity = 100;
    r.CurA2 = 20, r.CurB2 = 0, r.CurS3 = 10, r.CurDocp = 0.1f;
    r.CurDolp = 0.2f, r.CurDop = 0.5f;
    r.CurAzimuth = 0.3, r.CurEllipticity = 0.25, r.CurEllipticityAngle = std::atan(0.25);
    r.InfoAzimuth2 = 0.3f, r.InfoEllipticity2 = 0.25f, r.InfoEllipticityAngle2 = float(std::atan(0.25));
    r.InfoDolp2 = 0.2f;
    r.InfoEllipticityLimit = 0.6f, r.InfoEllipticityLimit2 = 0.55f;
    return r;
}

PixelReport run(PixelReport r)
{
    fillEllipseWindows(r, Fmt{'.'}, PixelReportOptions{});
    return r;
}

bool starts(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

// A row per case of window 2's right column, with the text that explains it and window 3's M.
TEST(EllipseWindows, CaseOfEveryKindOfState)
{
    struct Row {
        const char* what;
        int frames;
        float status;
        float e2;
        int maxBrightness;
        float i;  // all four intensities when not 0
        float dolp2;
        int code;
        const char* control;  // where the text goes
        const char* head;
        const char* m;        // window 3's Label22
        float level = 255.0f;  // a frame's intensity at the top of its range
    } rows[] = {
        {"four frames, real", 4, 0, 0.25f, -1, 0, 0.2f, 1, "Label19", "Эллипс поляризации соответствует", "M — неизвестна"},
        {"six frames, right", 6, 0, 0.25f, -1, 0, 0.2f, 2, "Label19", "Усреднённый эллипс поляризации с правой", "M = "},
        {"six frames, left", 6, 0, -0.25f, -1, 0, 0.2f, 3, "Label19", "Усреднённый эллипс поляризации с левой", "M = "},
        {"comb of intensities", 4, 9, 0.25f, -1, 0, 0.2f, 4, "Label18", "Эллипс определён грубо.", "M — неизвестна"},
        // The failure case leads on to window 3 even with a second degree above 1, and says so.
        {"comb of intensities, second degree above 1", 4, 9, 0.25f, -1, 0, 1.3f, 4, "Label18", "Эллипс определён грубо.",
         "M — неизвестна"},
        {"saturated 8-bit", 4, 10, 0.25f, -1, 255, 0.2f, 5, "Label19", "Круговая поляризация или неполяризованное излучение или исходные интенсивности превышают яркостный диапазон: I(0°)=255 ,", "M — неизвестна"},
        {"circular 8-bit", 4, 10, 0.25f, -1, 0, 0.2f, 6, "Label19", "Круговая поляризация (направление вращения неизвестно", "M — неизвестна"},
        // Colour frames under weights that add up to 3: white gives 765, and 255 is no top.
        {"saturated 8-bit, weights 1, 1, 1", 4, 10, 0.25f, -1, 765, 0.2f, 5, "Label19",
         "Круговая поляризация или неполяризованное излучение или исходные интенсивности превышают яркостный диапазон: I(0°)=765 ,",
         "M — неизвестна", 765.0f},
        {"below the top, weights 1, 1, 1", 4, 10, 0.25f, -1, 255, 0.2f, 6, "Label19",
         "Круговая поляризация (направление вращения неизвестно", "M — неизвестна", 765.0f},
        {"saturated 16-bit", 4, 10, 0.25f, 4095, 4095, 0.2f, 7, "Label19", "Круговая поляризация или неполяризованное излучение или исходные интенсивности превышают яркостный диапазон: I(0°)=4095 ,", "M — неизвестна"},
        {"circular 16-bit", 4, 10, 0.25f, 4095, 0, 0.2f, 8, "Label19", "Круговая поляризация или неполяризованное излучение. Направление", "M — неизвестна"},
        {"right circular", 6, 10, 1.0f, -1, 0, 0.2f, 9, "Label19", "Правая круговая поляризация", "M = "},
        {"left circular", 6, 10, -1.0f, -1, 0, 0.2f, 10, "Label19", "Левая круговая поляризация", "M = "},
        {"outside the ball", 4, 11, 0.25f, -1, 0, 1.3f, 12, "Label19", "Состояние поляризации вне шара Пуанкаре.", "M — неизвестна"},
        // No row of the table decides it: a real ellipse, and not the way to window 2B.
        {"main estimate outside, second inside", 4, 11, 0.25f, -1, 0, 0.8f, 1, "Label19", "Эллипс поляризации действительный и соответствует", "M — неизвестна"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PixelReport r = base(row.frames, row.status);
        r.InfoEllipticity2 = row.e2;
        r.InfoEllipticityAngle2 = float(std::atan(double(row.e2)));
        r.maxBrightness = row.maxBrightness;
        r.saturationLevel = row.level;
        // The fill counts every frame saturated where each sits at the level of a saturated pixel.
        r.everyLinearFrameSaturated = row.i != 0 && float(row.i) == row.level;
        r.InfoDolp2 = row.dolp2;
        if (row.i != 0) {
            r.CurI0 = r.CurI45 = r.CurI90 = r.CurI135 = row.i;
            r.CurMean0And90 = r.CurMean45And135 = 2 * row.i;
        }
        const PixelReport out = run(r);
        EXPECT_EQ(out.EllipseCase, row.code);
        EXPECT_TRUE(starts(out.text(kWindow2, row.control), row.head)) << out.text(kWindow2, row.control);
        EXPECT_TRUE(starts(out.text(kWindow3, "Label22"), row.m)) << out.text(kWindow3, "Label22");
        // The next button names the window it opens: 2B for case 12 alone.
        EXPECT_EQ(out.text(kWindow2, "Command1"), row.code == 12 ? "К окну параметров 2Б" : "К 3 окну параметров");
        if (row.code == 4) {
            EXPECT_EQ(*out.find(kWindow2, "Label19")->visible, false);
            EXPECT_EQ(*out.find(kWindow2, "Label18")->width, 431);
            EXPECT_EQ(out.EllipseColour, (Rgb{128, 8, 0}));
        }
        // Window 2B is worked out for case 12 alone, and then its values are window 3's.
        EXPECT_EQ(out.find(kWindow2B, "Label1") != nullptr, row.code == 12);
        // A view, not an edit: working it out again gives the same.
        const PixelReport again = run(r);
        EXPECT_EQ(again.EllipseCase, out.EllipseCase);
        EXPECT_EQ(again.text(kWindow2, "Label33"), out.text(kWindow2, "Label33"));
    }
}

// Window 3's values of a six-frame pixel, down to the fallbacks of the degree of ellipticity.
TEST(EllipseWindows, WindowThreeTextsOfSixFrames)
{
    PixelReport r = base(6, 0);
    r.compensatorTransmission = 1.25f;
    PixelReport out = run(r);
    const double s2 = std::sin(2 * double(r.InfoEllipticityAngle2)), c2 = std::cos(2 * double(r.InfoEllipticityAngle2));
    char m[32];
    std::snprintf(m, sizeof m, "M = %.2f", 20 * s2 - 10 * c2);
    EXPECT_EQ(out.text(kWindow3, "Label22"), m);
    char q[64];
    std::snprintf(q, sizeof q, "Степень эллиптичности = %.3f", 0.1 * c2 - 20 * s2 / 100.0);
    EXPECT_EQ(out.text(kWindow3, "Label17"), q);
    EXPECT_EQ(out.text(kWindow3, "Label19"),
              "Коэффициент пропускания компенсатором = 1.250 превышает 1 на 0.250 — аномальное усиление");
    r.compensatorTransmission = 1.0f;
    EXPECT_EQ(run(r).text(kWindow3, "Label19"), "Коэффициент пропускания компенсатором = 1.000");

    // No sums and no intensity: the fallback divides by |S3 / DOCP|, and with a zero DOCP the
    // degree is unknown instead of a division by zero.
    r.CurMean0And90 = 0, r.CurMeanIntensity = 0;
    r.CurDocp = 0;
    out = run(r);
    EXPECT_EQ(out.text(kWindow3, "Label17"), "Степень эллиптичности неизвестна");
    EXPECT_EQ(out.text(kWindow3, "Label16"), "Степень эллиптичности неизвестна");
}

TEST(EllipseWindows, AngleTextsAndLimitEllipse)
{
    // A four-frame state outside the ball: window 2 shows the limiting ellipse and its range,
    // window 2B the imaginary range of the analysis.
    PixelReport r = base(4, 11);
    r.CurDolp = 1.3f;
    r.InfoDolp2 = 1.3f;
    r.InfoEllipticity2 = 0.4f;
    r.InfoEllipticityAngle2 = 0.45f;
    const PixelReport out = run(r);
    const double chiLimit = std::atan(0.55);
    char expect[128];
    std::snprintf(expect, sizeof expect, "от %.3f до %.3f рад.= -%.2f° — %.2f°", -chiLimit, chiLimit,
                  chiLimit * 180 / 3.14159265, chiLimit * 180 / 3.14159265);
    EXPECT_EQ(out.text(kWindow2, "Label33"), expect);
    EXPECT_EQ(out.text(kWindow2, "Command1"), "К окну параметров 2Б");
    EXPECT_EQ(out.EllipseCase, 12);
    std::snprintf(expect, sizeof expect, "от -i·%.3f до i·%.3f рад.=-i%.2f° — i%.1f°", 0.45, 0.45,
                  0.45 * 180 / 3.14159265, 0.45 * 180 / 3.14159265);
    EXPECT_EQ(out.text(kWindow2B, "Label33"), expect);
    EXPECT_EQ(out.text(kWindow2B, "Label1"), "Эллипс поляризации пикселя (3 ; 7)");
    EXPECT_TRUE(starts(out.text(kWindow2B, "Label18"), "В результате гармонического анализа рассчитан мнимый эллипс"));
    EXPECT_EQ(*out.find(kWindow2B, "Picture4")->visible, true);
    // Window 2B's own case-12 row: the imaginary ellipse in pale violet, the sentence running on
    // into the right column beside the diagram, and window 3's M of the restored values.
    EXPECT_EQ(out.EllipseColour, (Rgb{174, 174, 255}));
    EXPECT_TRUE(starts(out.text(kWindow2B, "Label19"), "удобно расчитывать эллиптичность e как мнимую"));
    EXPECT_EQ(*out.find(kWindow2B, "Label18")->height, 52);
    EXPECT_EQ(out.text(kWindow3, "Label21"), "M — неизвестна");
    const Drawing& diagram = out.drawings.at(std::string(kWindow2B) + ".Picture4");
    for (const DrawOp& op : diagram.ops) {
        EXPECT_TRUE(std::isfinite(op.x1) && std::isfinite(op.y1) && std::isfinite(op.x2) && std::isfinite(op.y2));
        EXPECT_LT(std::max(op.x1, op.x2), 447.0f);
    }

    // A circular second estimate: the azimuth is arbitrary.
    PixelReport c = base(4, 0);
    c.InfoEllipticity2 = 1.0f;
    c.InfoEllipticityAngle2 = 0.7853982f;
    const PixelReport co = run(c);
    EXPECT_EQ(co.text(kWindow2, "Label35"), "произ- ");
    EXPECT_EQ(co.text(kWindow2, "Label36"), "воль-");
    EXPECT_EQ(*co.find(kWindow2, "Label38")->visible, true);
    EXPECT_EQ(co.text(kWindow2, "Label33"), "-0.785 — 0.785 рад. = -45° — 45°");
}

// The curve: closed, every point on the ellipse of semi-axes R and |b| about (R + 1, R + 11).
TEST(EllipseWindows, CurvePointsLieOnTheEllipse)
{
    for (float e : {0.05f, 0.25f, -0.6f}) {
        PixelReport r = base(6, 0);
        r.InfoEllipticity2 = e;
        r.InfoEllipticityAngle2 = float(std::atan(double(e)));
        r.InfoAzimuth2 = -0.4f;
        const PixelReport out = run(r);
        const Drawing& d = out.drawings.at(std::string(kWindow2) + ".Picture2");
        const double c = std::cos(-0.4), s = std::sin(-0.4);
        int onCurve = 0;
        for (const DrawOp& op : d.ops) {
            if (op.kind != DrawOp::Line || !(op.colour == kBlackRgb)) continue;
            const double x = op.x2 - 101, y = op.y2 - 111;
            const double u = x * c - y * s, v = -x * s - y * c;  // back into the ellipse's axes
            const double q = (u * u) / (100.0 * 100.0) + (v * v) / (100.0 * e * 100.0 * e);
            if (std::fabs(q - 1) < 0.03) ++onCurve;
        }
        EXPECT_GT(onCurve, 100) << e;
        bool arcs = false;
        for (const DrawOp& op : d.ops) arcs |= op.kind == DrawOp::Arc;
        EXPECT_TRUE(arcs);
    }
}

// Generated pixels: window 2's azimuth and angle texts agree with window 1's values.
TEST(EllipseWindows, AgreeWithWindowOneForGeneratedPixels)
{
    const std::vector<std::vector<float>> pixels = {
        {120, 106, 92, 100}, {200, 150, 40, 90}, {50, 80, 50, 20}, {120, 100, 80, 100, 130, 70}};
    for (const auto& I : pixels) {
        PixelLine line;
        line.intensities = I;
        const ImageObject o = onePixelObject(line, kFullScale8);
        const auto r = pixelReport(o, PixelReportOptions{});
        ASSERT_TRUE(r.has_value());
        const Fmt f{'.'};
        // The map's own azimuth of the pixel reads the same.
        EXPECT_EQ(r->text(kWindow2, "Label40"), "= " + f.f(o.table.at(1, 1, PlaneAzimuth), 3) + " р.");
        EXPECT_EQ(r->text(kWindow2, "Label40"), "= " + f.f(r->CurAzimuth, 3) + " р.");
        EXPECT_EQ(r->text(kWindow2, "Label41"), "= " + f.f(r->CurAzimuth * 180 / 3.14159265, 2) + "°");
        EXPECT_EQ(r->text(kWindow2, "Label35"), "= " + f.f(r->InfoAzimuth2, 3) + " р.");
        EXPECT_EQ(r->text(kWindow2, "Label1"), "Эллипс поляризации пикселя (1 ; 1)");
    }
}

}  // namespace
}  // namespace sv

namespace sv {
namespace {

// The out-of-ball diagrams stay finite and inside the window whatever the degree: no intensity,
// a degree below 1 with the status of one above it, and a very large degree.
TEST(EllipseWindows, DiagramsOfDegeneratePixels)
{
    struct Row { float a0, a2, b2; } rows[] = {{0, 10, 0}, {100, 50, 0}, {1, 1000, 1000}};
    for (const Row& row : rows) {
        PixelReport r = base(4, 11);
        r.CurDolp = 1.3f;
        r.InfoDolp2 = 1.3f;
        r.CurMeanIntensity = row.a0;
        r.CurI0 = r.CurI45 = r.CurI90 = r.CurI135 = row.a0;
        r.CurA2 = row.a2, r.CurB2 = row.b2;
        const PixelReport out = run(r);
        for (const char* form : {kWindow2, kWindow2B}) {
            SCOPED_TRACE(form);
            const auto it = out.drawings.find(std::string(form) + ".Picture4");
            ASSERT_NE(it, out.drawings.end());
            for (const DrawOp& op : it->second.ops) {
                EXPECT_TRUE(std::isfinite(op.x1) && std::isfinite(op.y1) && std::isfinite(op.x2) &&
                            std::isfinite(op.y2) && std::isfinite(op.end));
                EXPECT_LT(std::max(op.x1, op.x2), 447.0f);
            }
            const ControlState* p4 = out.find(form, "Picture4");
            ASSERT_TRUE(p4 && p4->width);
            EXPECT_LT(5 + *p4->width, 447);
        }
    }
}

// Window 2's brace stands right of the state's vertical at X + 10 and reaches its tip at X + 20,
// clear of the upright caption at X + 23; window 2B's runs the same way beside its own vertical.
TEST(EllipseWindows, OutOfBallBraceBesideTheStateVertical)
{
    PixelLine line;
    line.intensities = {100, 12, 0, 10};
    const auto r = pixelReport(onePixelObject(line, kFullScale8), PixelReportOptions{});
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->EllipseCase, 12);
    const double S = std::sqrt(double(r->CurA2) * r->CurA2 + double(r->CurB2) * r->CurB2);
    const float X = static_cast<float>(44 * S / r->CurMeanIntensity);
    std::vector<DrawOp> brace;
    for (const DrawOp& op : r->drawings.at(std::string(kWindow2) + ".Picture4").ops)
        if (op.kind == DrawOp::Line && op.colour == Rgb{192, 192, 192} && op.y1 != op.y2) brace.push_back(op);
    ASSERT_EQ(brace.size(), 10u);
    EXPECT_FLOAT_EQ(brace.front().x1, X + 10);
    EXPECT_FLOAT_EQ(brace.front().y1, 15);
    EXPECT_FLOAT_EQ(brace.front().x2, X + 15);
    EXPECT_FLOAT_EQ(brace.front().y2, 18);
    EXPECT_FLOAT_EQ(brace[4].x2, X + 20);
    EXPECT_FLOAT_EQ(brace[4].y2, 39);
    EXPECT_FLOAT_EQ(brace.back().x2, X + 10);
    EXPECT_FLOAT_EQ(brace.back().y2, 59);
    float right = 0;
    for (const DrawOp& op : brace) right = std::max({right, op.x1, op.x2});
    EXPECT_FLOAT_EQ(right, X + 20);
    const ControlState* p5 = r->find(kWindow2, "Picture5");
    ASSERT_TRUE(p5 && p5->left);
    EXPECT_GT(*p5->left, right);
}

// Every window of the chain shows its marker in the fill that window 1 gave its own: windows 2
// and 2B with their ellipses, window 6 whether or not the polarizer angle is set.
TEST(EllipseWindows, MarkersTakeTheFillOfWindowOne)
{
    PixelReport r = base(4, 11);
    r.CurDolp = 1.3f;
    r.InfoDolp2 = 1.3f;  // a state outside the ball: window 2B too
    const Rgb swatch{12, 200, 34};
    r.control(kWindow1, "Shape1").fill = swatch;
    PixelReport out = run(r);
    ASSERT_EQ(out.EllipseCase, 12);
    for (double angle : {kPolarizerAngleNotSet, 0.5}) {
        PixelReport six = out;
        fillEllipsometryWindow(six, angle, '.');
        for (const char* form : {kWindow2, kWindow2B, kWindow6}) {
            const ControlState* marker = six.find(form, "Shape1");
            ASSERT_TRUE(marker && marker->fill) << form;
            EXPECT_EQ(marker->fill->r, swatch.r) << form;
            EXPECT_EQ(marker->fill->g, swatch.g) << form;
            EXPECT_EQ(marker->fill->b, swatch.b) << form;
        }
    }
}

}  // namespace
}  // namespace sv

namespace sv {
namespace {

// The state's abscissa on the out-of-ball diagram is 44 · S / a0 whatever the degree; only the
// layout bounds it, where the note beside the diagram (Label19) would lose its last pixel of width.
TEST(EllipseWindows, DiagramAbscissaFollowsTheDegreeUntilTheLayoutEnds)
{
    struct Row {
        float a2;          // with a0 = 100 and b2 = 0: the degree is a2 / 100
        int picture5Left;  // X + 23 rounded (X = 44 · degree)
        int label19Width;  // 431 - 8 - (picture 5's left + its width + 3)
    } rows[] = {{600, 287, 106}, {800, 375, 18}, {2000, 393, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.a2);
        PixelReport r = base(4, 11);
        r.CurDolp = 1.3f;
        r.InfoDolp2 = 1.3f;
        r.CurMeanIntensity = 100;
        r.CurI0 = r.CurI45 = r.CurI90 = r.CurI135 = 100;
        r.CurA2 = row.a2, r.CurB2 = 0;
        const PixelReport out = run(r);
        const ControlState* p5 = out.find(kWindow2, "Picture5");
        ASSERT_TRUE(p5 && p5->left);
        EXPECT_EQ(*p5->left, row.picture5Left);
        const ControlState* l19 = out.find(kWindow2, "Label19");
        ASSERT_TRUE(l19 && l19->width);
        EXPECT_EQ(*l19->width, row.label19Width);
    }
}

}  // namespace
}  // namespace sv
