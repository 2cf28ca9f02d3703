// The drawings of a pixel report: window 5's planes, window 1's ellipses and the range painters.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/pixelinfo/one_pixel.h"
#include "engine/pixelinfo/report_parts.h"

namespace sv {
namespace {

PixelReport reportOf(std::vector<float> I, PixelReportOptions opt = {})
{
    PixelLine line;
    line.intensities = std::move(I);
    auto r = pixelReport(onePixelObject(line, kFullScale8), opt);
    EXPECT_TRUE(r);
    return r ? *r : PixelReport{};
}

const std::vector<DrawOp>& ops(const PixelReport& r, const char* key) { return r.drawings.at(key).ops; }

// Grid lines of a plane: the light grey strokes, as horizontal rows and vertical columns.
void gridOf(const std::vector<DrawOp>& ops, std::vector<int>& rows, std::vector<int>& columns)
{
    for (const DrawOp& op : ops) {
        if (op.kind != DrawOp::Line || op.colour != Rgb{229, 229, 229}) continue;
        if (op.y1 == op.y2) rows.push_back(static_cast<int>(op.y1));
        else columns.push_back(static_cast<int>(op.x1));
    }
    std::sort(rows.begin(), rows.end());
    std::sort(columns.begin(), columns.end());
}

TEST(ComplexPlanes, AxesGridAndUnitTickFollowThePictureSize)
{
    struct Case {
        int w, h;
        std::vector<int> rows, columns;
        int tickX;
    } cases[] = {
        {209, 176, {16, 40, 64, 112, 136, 160}, {8, 32, 56, 80, 128, 152, 176, 200}, 128},
        {241, 241, {0, 24, 48, 72, 96, 144, 168, 192, 216, 240}, {0, 24, 48, 72, 96, 144, 168, 192, 216, 240}, 144},
        {47, 60, {6, 54}, {}, 47},
    };
    for (const Case& c : cases) {
        PixelReportOptions opt;
        opt.planeWidth = c.w, opt.planeHeight = c.h;
        const PixelReport r = reportOf({100, 100, 100, 100}, opt);
        const auto& p = ops(r, "FormPolarizInfo4.Picture2");
        std::vector<int> rows, columns;
        gridOf(p, rows, columns);
        EXPECT_EQ(rows, c.rows) << c.w;
        EXPECT_EQ(columns, c.columns) << c.w;
        const int cx = c.w / 2, cy = c.h / 2;
        EXPECT_EQ(p[0], lineOp(cx, 2 * cy, cx, 1, Rgb{144, 144, 144}));  // imaginary axis, upwards
        EXPECT_EQ(p[1], lineOp(cx, 1, cx - 3, 9, Rgb{192, 192, 192}));  // the lighter left barb
        EXPECT_NE(std::find(p.begin(), p.end(), lineOp(c.tickX, cy - 1, c.tickX, cy + 1, kBlackRgb)), p.end()) << c.w;
        EXPECT_EQ(r.find(kWindow5, "Label27")->top, cy - 24 - 16 + 5);
        EXPECT_EQ(r.find(kWindow5, "Label32")->left, cx + 24 - 3);
    }
}

EllipseInput ellipse(double e, float status = 0, int frames = 4)
{
    EllipseInput in;
    in.e = e;
    in.chi = std::atan(e);
    in.status = status;
    in.frameCount = frames;
    in.degree = 0.5f;
    in.a0 = 100;
    return in;
}

int count(const Drawing& d, DrawOp::Kind kind)
{
    return static_cast<int>(std::count_if(d.ops.begin(), d.ops.end(), [&](const DrawOp& op) { return op.kind == kind; }));
}

TEST(EllipsePlot, StatusChoosesColourStyleAndCircle)
{
    const int m = 22;  // 47 pixels high
    // Normal: a black trace and the major semi-axis from the centre.
    const Drawing normal = ellipsePlot(ellipse(0.5));
    EXPECT_EQ(normal.ops.back(), lineOp(m + 1, m + 1, 2 * m, m, kBlackRgb));
    EXPECT_GT(count(normal, DrawOp::Line), 30);
    // A comb of intensities: dotted dark red.
    const Drawing comb = ellipsePlot(ellipse(0.5, StatusHarmonicFault));
    EXPECT_TRUE(std::any_of(comb.ops.begin(), comb.ops.end(),
                            [](const DrawOp& op) { return op.dotted && op.colour == Rgb{128, 8, 0}; }));
    // No modulation: a circle one pixel above the axes' crossing, no trace and no semi-axis.
    const Drawing flat = ellipsePlot(ellipse(1.0, StatusNoModulation));
    ASSERT_EQ(count(flat, DrawOp::Circle), 1);
    const DrawOp circle = *std::find_if(flat.ops.begin(), flat.ops.end(), [](const DrawOp& op) { return op.kind == DrawOp::Circle; });
    EXPECT_EQ(circle, circleOp(m + 1, m, m, kBlackRgb));
    EXPECT_EQ(count(flat, DrawOp::Line), 5);  // the axes only
    // A linear state: one diameter through the centre along the azimuth.
    const Drawing linear = ellipsePlot(ellipse(0.0));
    EXPECT_EQ(linear.ops.back(), lineOp(2 * m + 1, m + 1, 1, m + 1, kBlackRgb));
    EllipseInput none = ellipse(0.0);
    none.degree = 0;
    EXPECT_EQ(ellipsePlot(none).ops.size(), 8u);
    EllipseInput hidden = ellipse(0.5);
    hidden.show = false;
    EXPECT_EQ(ellipsePlot(hidden).ops.size(), 8u);
}

TEST(EllipsePlot, SixFramesDrawTheDirectionArrow)
{
    // |e| above 0.17 gives both strokes of the arrow head, below it only the first.
    const Drawing four = ellipsePlot(ellipse(-0.3, 0, 4));
    const Drawing wide = ellipsePlot(ellipse(-0.3, 0, 6));
    const Drawing thin = ellipsePlot(ellipse(-0.1, 0, 6));
    EXPECT_EQ(count(wide, DrawOp::Line) - count(four, DrawOp::Line), 2);
    EXPECT_EQ(count(thin, DrawOp::Line) - count(ellipsePlot(ellipse(-0.1, 0, 4)), DrawOp::Line), 1);
}

bool hasColour(const std::vector<DrawOp>& ops, Rgb c, DrawOp::Kind kind)
{
    return std::any_of(ops.begin(), ops.end(), [&](const DrawOp& op) { return op.colour == c && op.kind == kind; });
}

TEST(RangePainters, EdgeCasesOfTheLinesOfConstantAzimuthAndEllipticity)
{
    const Rgb pink{225, 170, 170}, green{133, 220, 133};
    // All four intensities equal: t = 0 and e = 1 draw neither line, only the two points.
    const PixelReport circular = reportOf({100, 100, 100, 100});
    const auto& p1 = ops(circular, "FormPolarizInfo4.Picture1");
    EXPECT_FALSE(hasColour(p1, pink, DrawOp::Line));
    EXPECT_FALSE(hasColour(p1, green, DrawOp::Line));
    EXPECT_TRUE(hasColour(p1, (Rgb{62, 0, 0}), DrawOp::Point));
    EXPECT_TRUE(hasColour(p1, (Rgb{0, 0, 62}), DrawOp::Point));
    EXPECT_EQ(circular.text(kWindow5, "Label30"), "± i  — одна из круговых поляризаций.");
    // A linear state: the line of constant ellipticity is the real axis, swept in both orientations.
    const PixelReport linear = reportOf({200, 100, 0, 100});
    const auto& l1 = ops(linear, "FormPolarizInfo4.Picture1");
    EXPECT_TRUE(hasColour(l1, green, DrawOp::Line));
    for (const DrawOp& op : l1)
        if (op.colour == green && op.kind == DrawOp::Line) { EXPECT_EQ(op.y1, 88.0f); }
    // The second painter steps through its azimuth line too and marks ±i in grey.
    const auto& l2 = ops(linear, "FormPolarizInfo4.Picture2");
    EXPECT_TRUE(hasColour(l2, pink, DrawOp::Line));
    EXPECT_TRUE(hasColour(l2, (Rgb{128, 128, 128}), DrawOp::Point));
    // A state near circular gives the two small circles around ±i.
    const PixelReport nearCircular = reportOf({107, 100, 93, 100});
    EXPECT_TRUE(hasColour(ops(nearCircular, "FormPolarizInfo4.Picture1"), green, DrawOp::Circle));
    // Six frames: a signed point, black with a white centre.
    const PixelReport six = reportOf({120, 140, 80, 60, 130, 70});
    const auto& s1 = ops(six, "FormPolarizInfo4.Picture1");
    EXPECT_TRUE(std::any_of(s1.begin(), s1.end(), [](const DrawOp& op) { return op.colour == kBlackRgb && op.width == 3; }));
    EXPECT_NE(six.text(kWindow5, "Label30").find(" + i·"), std::string::npos);
}

TEST(CircularPlanes, TitleValuesAndThePole)
{
    // Four frames with ε ≠ 0 show both candidates; at the pole the origin is marked.
    const PixelReport r = reportOf({120, 140, 80, 60});
    EXPECT_NE(r.text(kWindow5, "Label10").find(" или "), std::string::npos);
    const PixelReport pole = reportOf({100, 100, 100, 100});
    EXPECT_EQ(pole.text(kWindow5, "Label10"), "0 или ± бесконечность");
    EXPECT_EQ(pole.text(kWindow5, "Label1"), "Комплексные переменные пикселя (1 ; 1)");
    const PixelReport sixPole = reportOf({100, 100, 100, 100, 200, 0});
    EXPECT_EQ(sixPole.text(kWindow5, "Label10"), "± бесконечность");
    EXPECT_EQ(r.find(kWindow5, "Line5")->visible, false);
    EXPECT_EQ(reportOf({120, 140, 70, 60}).find(kWindow5, "Line5")->visible, true);
}

}  // namespace
}  // namespace sv

namespace sv {
namespace {

// Window 5 follows windows 2 and 2B: where window 2 puts the limiting ellipse of a four-frame state
// outside the ball in place of the pixel's own and window 2B does not follow to put it back, window
// 5's circular planes plot the limiting ellipticity angles.
TEST(CircularPlanes, PlotTheLimitingEllipseThatWindow2Leaves)
{
    struct Case {
        std::vector<float> frames;
        const char* label10;
        const char* label12;
    };
    const Case cases[] = {
        {{100, 10, 0, 10}, "1.766 или 0.566", "1.000"},
        {{200, 20, 40, 0}, "2.075 + i·0.259 или 0.475 + i·0.059", "1.183 + i·1.775 или 0.260 + i·0.390"},
        {{80, 60, 200, 0}, "-1.829 + i·0.915 или -0.437 + i·0.219", "-0.897 + i·2.093 или -0.173 + i·0.404"},
        // Window 2B follows and puts the pixel's values back.
        {{200, 200, 0, 0}, "1.969 + i·1.969 или 0.254 + i·0.254", "1.969 + i·1.969 или 0.254 + i·0.254"},
        // Inside the ball: nothing substituted.
        {{120, 140, 80, 60}, "1.894 + i·3.789 или 0.106 + i·0.211", "1.894 + i·3.789 или 0.106 + i·0.211"},
    };
    PixelReportOptions opt;
    opt.decimalSeparator = '.';
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.frames));
        const PixelReport r = reportOf(c.frames, opt);
        EXPECT_EQ(r.text(kWindow5, "Label10"), c.label10);
        EXPECT_EQ(r.text(kWindow5, "Label12"), c.label12);
    }
}

}  // namespace
}  // namespace sv
