// The value labels that the pixel windows keep between pixels get a text of their own for every
// pixel: a report that leaves one of them out would show another pixel's value on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/pixelinfo/ellipsometry.h"
#include "engine/pixelinfo/one_pixel.h"
#include "engine/pixelinfo/pixel_report.h"
#include "engine/pixelinfo/report_parts.h"

namespace sv {
namespace {

struct Label {
    const char* form;
    const char* name;
};

// The labels of windows 2, 2B, 3, 5 and 6 that keep their text until a report writes them.
const std::vector<Label>& keptLabels()
{
    static const std::vector<Label> labels = {
        {kWindow3, "Label16"}, {kWindow3, "Label17"}, {kWindow3, "Label19"}, {kWindow3, "Label21"},
        {kWindow3, "Label22"}, {kWindow2, "Label18"}, {kWindow2, "Label19"}, {kWindow5, "Label31"},
        {kWindow6, "Label21"}, {kWindow6, "Label22"}, {kWindow6, "Label91"}, {kWindow6, "Label4"},
        {kWindow6, "Label93"}, {kWindow6, "Label8"}};
    return labels;
}

PixelReport reportOf(const char* input, double angle)
{
    const Result<PixelLine> line = parsePixelLine(input);
    EXPECT_TRUE(line.ok()) << input;
    if (!line) return {};
    auto r = pixelReport(onePixelObject(*line, kFullScale8), PixelReportOptions{});
    EXPECT_TRUE(r.has_value());
    if (!r) return {};
    fillEllipsometryWindow(*r, angle, '.');
    return *r;
}

bool handed(const std::string& t)
{
    for (const char* h : {"правой", "левой", "Правая эллиптическая", "Левая эллиптическая"})
        if (t.find(h) != std::string::npos) return true;
    return false;
}

// Pixels that end a window's steps early, each with the texts it must get.
TEST(PixelOwnValues, EveryKeptLabelIsWrittenForEveryPixel)
{
    struct Expect {
        Label label;
        const char* text;
    };
    struct Row {
        const char* what;
        const char* input;
        double angle;
        std::vector<Expect> expect;
    } rows[] = {
        {"six frames, equal compensator frames: linear", "0 89 97 92 85 91 91", 0.5,
         {{{kWindow3, "Label19"}, "Коэффициент пропускания компенсатором = 1.000"},
          {{kWindow3, "Label17"}, "Степень эллиптичности = 0.000"},
          {{kWindow3, "Label16"}, "Степень эллиптичности = 0.000"}}},
        {"six frames, unpolarized", "0 100 100 100 100 100 100", 0.5,
         {{{kWindow2, "Label18"}, "Неполяризованное излучение."},
          {{kWindow2, "Label19"}, "Неполяризованное излучение."},
          {{kWindow3, "Label21"}, "M = 0.00"},
          {{kWindow3, "Label22"}, "M = 0.00"}}},
        {"six frames, dark", "0 0 0 0 0 0 0", 0.5,
         {{{kWindow5, "Label31"}, "Комплексная переменная неизвестна"},
          {{kWindow3, "Label21"}, "M = 0.00"},
          {{kWindow3, "Label22"}, "M = 0.00"},
          {{kWindow6, "Label91"}, " угол неизвестен"},
          {{kWindow6, "Label4"}, "= ?"},
          {{kWindow6, "Label93"}, " угол неизвестен"},
          {{kWindow6, "Label8"}, "= ?"}}},
        {"four frames, no radiation", "0 0 0 0 0", 0.5,
         {{{kWindow6, "Label21"}, " угол неизвестен, т.к. нет излучения."},
          {{kWindow6, "Label91"}, " угол неизвестен"},
          {{kWindow6, "Label4"}, "= ?"},
          {{kWindow6, "Label93"}, " угол неизвестен"},
          {{kWindow6, "Label8"}, "= ?"}}},
        // The left column has no cosine; the right one, without I(90°), has its own case.
        {"four frames, left column ends", "0 0 100 0 100", 0.5,
         {{{kWindow6, "Label91"}, " угол неизвестен"},
          {{kWindow6, "Label4"}, " мнимый"},
          {{kWindow6, "Label93"}, " угол неизвестен"},
          {{kWindow6, "Label8"}, " ±бесконечность"}}},
        {"four frames, polarizer angle not set", "0 120 106 92 100", kPolarizerAngleNotSet,
         {{{kWindow6, "Label91"}, "= ?"},
          {{kWindow6, "Label4"}, "= ?"},
          {{kWindow6, "Label93"}, "= ?"},
          {{kWindow6, "Label8"}, "= ?"}}},
        {"four frames, main estimate linear, second outside the ball", "0 0 15 40 45", 0.5,
         {{{kWindow3, "Label21"}, "M = 0.00"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const PixelReport r = reportOf(row.input, row.angle);
        std::vector<Label> labels = keptLabels();
        if (r.EllipseCase == 12) {
            labels.push_back({kWindow2B, "Label18"});
            labels.push_back({kWindow2B, "Label19"});
        }
        for (const Label& l : labels) {
            // Written, or hidden (window 2's right column under the failure text across both).
            const ControlState* c = r.find(l.form, l.name);
            EXPECT_TRUE(c && ((c->text && !c->text->empty()) || (c->visible && !*c->visible))) << l.form << "." << l.name;
        }
        for (const Expect& e : row.expect) EXPECT_EQ(r.text(e.label.form, e.label.name), e.text) << e.label.name;
        // A state without a sense of rotation is never called right or left elliptical.
        for (const char* form : {kWindow2, kWindow2B})
            for (const char* name : {"Label18", "Label19"}) EXPECT_FALSE(handed(r.text(form, name))) << form << name;
    }
}

// A linear state in either column, with and without full polarization, in both windows: a text
// that says it is linear, and the sign of the ellipticity still chooses right or left otherwise.
TEST(PixelOwnValues, LinearStatesAreNotCalledElliptical)
{
    struct Row {
        const char* what;
        float e;
        float dop;
        const char* form;
        const char* right;  // window 2's (or 2B's) right column
        const char* left;   // the left column
    } rows[] = {
        {"linear, full", 0, 1, kWindow2, "Эллипс поляризации вырождается в отрезок — линейная поляризация излучения.",
         "Эллипс поляризации вырождается в отрезок — линейная поляризация излучения."},
        {"linear, partial", 0, 0.5f, kWindow2,
         "Усреднённый эллипс поляризации вырождается в отрезок — линейная поляризация излучения.",
         "Усреднённый эллипс поляризации вырождается в отрезок — линейная поляризация излучения."},
        {"right", 0.25f, 0.5f, kWindow2,
         "Усреднённый эллипс поляризации с правой (правоциркулярной) эллиптической поляризацией излучения (в оптике, "
         "в радиофизике — левой).",
         "Усреднённый эллипс поляризации с правой (правоциркулярной) эллиптической поляризацией излучения (в оптике, "
         "в радиофизике — левой)."},
        {"left", -0.25f, 0.5f, kWindow2,
         "Усреднённый эллипс поляризации с левой (левоциркулярной) эллиптической поляризацией излучения (в оптике, в "
         "радиофизике — правой).",
         "Усреднённый эллипс поляризации с левой (левоциркулярной) эллиптической поляризацией излучения (в оптике, в "
         "радиофизике — правой)."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PixelReport r;
        r.frameCount = 6;
        r.status = 0;
        r.CurI0 = 120, r.CurI45 = 100, r.CurI90 = 80, r.CurI135 = 100;
        r.CurMean0And90 = 200, r.CurMean45And135 = 200, r.CurMeanIntensity = 100;
        r.CurA2 = 20, r.CurDop = row.dop, r.InfoDop2 = row.dop, r.CurDocp = row.e == 0 ? 0 : 0.1f;
        r.CurS3 = row.e == 0 ? 0 : 10 * row.e;
        r.CurEllipticity = row.e, r.CurEllipticityAngle = std::atan(double(row.e));
        r.InfoEllipticity2 = row.e, r.InfoEllipticityAngle2 = float(std::atan(double(row.e)));
        r.InfoDolp2 = 0.2f;
        fillEllipseWindows(r, Fmt{'.'}, PixelReportOptions{});
        EXPECT_EQ(r.text(row.form, "Label19"), row.right);
        EXPECT_EQ(r.text(row.form, "Label18"), row.left);
        if (row.e == 0) {
            EXPECT_EQ(r.text(kWindow3, "Label17"), "Степень эллиптичности = 0.000");
            EXPECT_EQ(r.text(kWindow3, "Label22"), "M = 0.00");
        }
    }
}

}  // namespace
}  // namespace sv
