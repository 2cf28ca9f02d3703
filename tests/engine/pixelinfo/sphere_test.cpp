// The sphere window's model, projection, placing procedures and view state machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <functional>
#include <vector>

#include "engine/compute/pixel_line.h"
#include "engine/pixelinfo/one_pixel.h"
#include "engine/pixelinfo/pixel_report.h"
#include "engine/pixelinfo/sphere_window.h"

namespace sv::sphere {
namespace {

SpherePixel pixel(int frames, std::array<float, 3> avg, std::array<float, 3> sep, float dolp = 0.5f, float dop = 0.5f)
{
    SpherePixel p;
    p.frameCount = frames;
    p.avg = avg;
    p.sep = sep;
    p.curDolp = p.infoDolp2 = dolp;
    p.curDop = p.infoDop2 = dop;
    return p;
}

// Drags Picture1 by `moves` pointer moves left (positive) or right (negative) of the press point.
void drag(SphereWindow& w, int moves, int picture = 0)
{
    w.pressPicture(picture, 100);
    for (int i = 0; i < std::abs(moves); ++i) w.dragPicture(picture, 1, moves > 0 ? 50.0f : 150.0f);
    w.releasePicture(picture);
}

TEST(SphereModel, CirclePointsStepOutwardAndTheLastChordClosesOnTheRadius)
{
    const SphereModel m = sphereModel();
    EXPECT_EQ(m.radius, 79.0f);
    EXPECT_EQ(m.centreX, 104);
    EXPECT_EQ(m.centreY, 92);
    const float expected[24][2] = {{80, 1},   {77, 21},   {69, 40},   {56, 56},   {40, 69},   {21, 77},
                                   {0, 80},   {-21, 77},  {-40, 69},  {-56, 56},  {-69, 40},  {-77, 21},
                                   {-79, 0},  {-77, -21}, {-69, -40}, {-56, -56}, {-40, -69}, {-21, -77},
                                   {1, -79},  {21, -77},  {40, -69},  {56, -56},  {69, -40},  {77, -21}};
    for (int k = 0; k < 24; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(m.circlePoints[k].x, expected[k][0]);
        EXPECT_EQ(m.circlePoints[k].y, expected[k][1]);
        const Chord& c = m.circleS2S3[k];
        EXPECT_EQ(c.start.x, expected[k][0]);
        EXPECT_EQ(c.start.z, 0.0f);
        EXPECT_EQ(m.equator[k].start.y, 0.0f);
        EXPECT_EQ(m.equator[k].start.z, expected[k][1]);
        EXPECT_EQ(m.circleS1S3[k].start.x, 0.0f);
        EXPECT_EQ(m.circleS1S3[k].start.y, expected[k][0]);
        if (k < 23) {
            EXPECT_EQ(c.end.x, m.circleS2S3[k + 1].start.x);
            EXPECT_EQ(c.end.y, m.circleS2S3[k + 1].start.y);
        }
    }
    EXPECT_EQ(m.circleS2S3[23].end.x, 79.0f);
    EXPECT_EQ(m.circleS2S3[23].end.y, 0.0f);
    EXPECT_EQ(m.equator[23].end.x, 79.0f);
    EXPECT_EQ(m.circleS1S3[23].end.y, 79.0f);
}

TEST(SphereModel, RoundingHalvesAwayFromZero)
{
    const float cases[][2] = {{2.5f, 3}, {-2.5f, -3}, {-0.4f, 0}, {0, 0}, {0.49f, 0}, {-0.5f, -1}, {1.5f, 2}};
    for (const auto& c : cases) EXPECT_EQ(roundAway(c[0]), c[1]) << c[0];
    // Through the projection: an offset of -2.5 lands three pixels left of the centre.
    const SphereModel m = sphereModel();
    EXPECT_EQ(project(m, ViewTrig{}, -2.5f, 2.5f, 0), (ScreenPoint{101, 89}));
}

TEST(SphereModel, EquatorIsPlacedOnceAtTheStartView)
{
    const SphereModel m = sphereModel();
    SphereWindow w;
    w.activate(pixel(6, {0.3f, 0.2f, 0.1f}, {0.3f, 0.2f, 0.1f}));
    const SceneLine before = w.scene().chords[Chords10][5];
    w.selectOption(3);
    drag(w, 7);
    w.selectOption(1);
    const SceneLine& after = w.scene().chords[Chords10][5];
    EXPECT_EQ(after.x1, before.x1);
    EXPECT_EQ(after.y2, before.y2);
    EXPECT_TRUE(after.visible);
    const ViewTrig start{std::cos(2.3561945f), std::sin(2.3561945f), std::cos(-0.5f), std::sin(-0.5f)};
    const Chord& c = m.equator[23];
    EXPECT_EQ((ScreenPoint{after.x1, after.y1}), project(m, start, m.equator[5].start.x, 0, m.equator[5].start.z));
    const SceneLine& last = w.scene().chords[Chords32][23];
    EXPECT_EQ((ScreenPoint{last.x2, last.y2}), project(m, start, c.end.x, c.end.y, c.end.z));
}

TEST(SphereModel, LinesStartInTheirDesignedRoleColourStyleAndVisibility)
{
    struct Case {
        int number;
        LineRole role;
        std::uint32_t rgb;
        LineStyle style;
        bool visible;
        int picture;
    };
    const Case cases[] = {
        {12, LineRole::Axis, 0x004000, LineStyle::Solid, true, 0},
        {36, LineRole::Axis, 0x400000, LineStyle::Solid, true, 1},
        {39, LineRole::ArrowWing, 0x000000, LineStyle::Solid, true, 1},
        {21, LineRole::Segment, 0x000000, LineStyle::Solid, true, 0},
        {44, LineRole::Distance, kDarkBlue, LineStyle::Solid, false, 1},
        {46, LineRole::Distance, 0x800000, LineStyle::Solid, false, 1},
        {26, LineRole::PlaneProjection, 0x000000, LineStyle::Dotted, true, 0},
        {50, LineRole::AxisProjection, 0x2020FF, LineStyle::Solid, true, 1},
        {29, LineRole::AxisProjection, 0xE00000, LineStyle::Solid, true, 0},
        {54, LineRole::ClampMark, kViolet, LineStyle::Solid, false, 1},
        {31, LineRole::None, 0, LineStyle::Solid, false, 0},
    };
    const SphereScene s = initialScene(sphereModel());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const SceneLine& l = s.line(c.number);
        EXPECT_EQ(l.role, c.role);
        EXPECT_EQ(l.rgb, c.rgb);
        EXPECT_EQ(l.style, c.style);
        EXPECT_EQ(l.visible, c.visible);
        EXPECT_EQ(l.picture, c.picture);
    }
    EXPECT_EQ(s.chords[Chords33][5].rgb, 0x400000u);
    EXPECT_EQ(s.chords[Chords33][5].picture, 1);
    EXPECT_EQ(s.chords[Chords4][5].role, LineRole::CircleChord);
}

TEST(SphereAxes, TurnZeroPointsTheS1WingsDownAndClipsTipsAtTheSideEdges)
{
    const SphereModel base = sphereModel();
    SphereView v;
    v.turn = 0;
    v.cosTilt = std::cos(-0.5f);
    v.sinTilt = std::sin(-0.5f);
    SphereScene s = placeAvgSphere(base, v, initialScene(base));
    // The S1 axis is placed last: both its ends have x' = 0.
    EXPECT_EQ(s.arrowAngle, -1.570796325f);
    EXPECT_GT(s.line(15).y2, s.line(15).y1);
    EXPECT_GT(s.line(16).y2, s.line(16).y1);
    EXPECT_EQ(s.label(19).left, s.line(15).x1 + 0);  // tip not right of the centre: labels outside
    EXPECT_EQ(s.label(22).left, s.line(15).x1 + 6);

    // An S2 tip at 2.3 R beyond the right edge: the line runs to it, the arrowhead stops inside.
    SphereModel m = base;
    m.axisS2[0].x = static_cast<float>(2.3 * m.radius);
    s = placeAvgSphere(m, v, initialScene(m));
    EXPECT_EQ(s.line(12).x1, 104.0f + 182);
    EXPECT_EQ(s.line(19).x1, 2 * 104.0f - 2);
    EXPECT_EQ(s.line(19).y1, 92.0f);
    EXPECT_EQ(s.line(41).x1, 2 * 104.0f - 2);
    EXPECT_EQ(s.label(24).left, 2 * 104.0f - 2 - 13);
    EXPECT_EQ(s.label(24).top, 92.0f - 34);
    // Turned half round, the tip leaves on the left and the arrowhead sits on the edge.
    v.turn = 3.1415927f;
    s = placeAvgSphere(m, v, initialScene(m));
    EXPECT_EQ(s.line(20).x1, 0.0f);
    EXPECT_EQ(s.label(25).left, 6.0f);
}

TEST(SphereAxes, FromAboveTheTipsClipAtTopAndBottomAndCaptionsGoBelowNearTheTop)
{
    const SphereModel m = sphereModel();
    SphereView v;
    v.turn = kQuarterTurn;
    SphereScene s = placeTwoCircles(m, v, initialScene(m));
    // S2 points up: its tip at 1.3 R lies above the top edge.
    EXPECT_EQ(s.line(19).x1, 104.0f);
    EXPECT_EQ(s.line(19).y1, 0.0f);
    EXPECT_LT(s.line(12).y1, 0.0f);  // the axis line itself is not clipped
    EXPECT_EQ(s.label(24).top, 8.0f);
    EXPECT_EQ(s.label(25).top, 14.0f);
    EXPECT_EQ(s.label(37).top, 12.0f);
    EXPECT_EQ(s.label(24).left, 104.0f);
    // S1 points right, well below the top edge: captions above and inside.
    EXPECT_EQ(s.line(15).x1, 104.0f + 103);
    EXPECT_EQ(s.label(19).left, 104.0f + 103 - 13);
    EXPECT_EQ(s.label(19).top, 92.0f - 34);
    // Turned the other way, S2 leaves at the bottom: the arrowhead two pixels inside.
    v.turn = -kQuarterTurn;
    s = placeTwoCircles(m, v, initialScene(m));
    EXPECT_EQ(s.line(19).y1, 2 * 92.0f - 2);
    EXPECT_EQ(s.label(26).top, 2 * 92.0f - 2 - 22);
}

TEST(SphereViewStates, DragStepsSnapsWrapAndCaptions)
{
    SphereWindow w;
    w.activate(pixel(6, {0.3f, 0.2f, 0.1f}, {0.3f, 0.2f, 0.1f}));
    w.selectOption(4);
    EXPECT_EQ(w.view().turn, 0.0f);
    EXPECT_EQ(w.turnCaption(), "270°");

    struct Case {
        int moves;
        float turn;
        const char* caption;
    };
    // 40 steps turn by π; the half turn may come out as +π or, wrapped, as -π: the same view.
    const Case cases[] = {{20, kQuarterTurn, "0°"}, {-20, -kQuarterTurn, "180°"}, {30, kStartTurn, "45°"},
                          {40, 3.1415927f, "90°"},  {-40, 3.1415927f, "90°"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        w.selectOption(4);
        drag(w, c.moves);
        const float turn = std::abs(c.moves) == 40 ? std::fabs(w.view().turn) : w.view().turn;
        EXPECT_NEAR(turn, c.turn, 2e-6);
        EXPECT_EQ(w.turnCaption(), c.caption);
    }
    // Past the half turn the view goes on from -π.
    w.selectOption(4);
    drag(w, 41);
    EXPECT_NEAR(w.view().turn, -3.1415927f + 0.078539816f, 1e-6);
    EXPECT_EQ(SphereWindow::wrapTurn(3.1416f), -3.1415927f);
    EXPECT_EQ(SphereWindow::wrapTurn(-3.1416f), 3.1415927f);
    EXPECT_EQ(SphereWindow::turnDegrees(3.1415927f), "90°");
    EXPECT_EQ(SphereWindow::turnDegrees(-3.1415927f), "90°");

    // At the press column, and with the right button, the view does not turn.
    w.selectOption(4);
    w.pressPicture(1, 80);
    w.dragPicture(1, 1, 80);
    w.dragPicture(1, 2, 10);
    w.releasePicture(1);
    EXPECT_EQ(w.view().turn, 0.0f);
}

TEST(SphereViewStates, TipLengthsFollowTheTurn)
{
    SphereWindow w;
    w.activate(pixel(6, {0.3f, 0.2f, 0.1f}, {0.3f, 0.2f, 0.1f}));
    const float shortTip = static_cast<float>(1.3 * 79), longTip = static_cast<float>(2.3 * 79);
    w.selectOption(4);
    drag(w, 1);  // just above 0: S2 long, S1 short
    EXPECT_EQ(w.model().axisS2[0].x, longTip);
    EXPECT_EQ(w.model().axisS1[0].z, shortTip);
    w.selectOption(4);
    drag(w, -1);  // just below 0
    EXPECT_EQ(w.model().axisS2[0].x, shortTip);
    w.selectOption(4);
    drag(w, 25);  // past a quarter turn
    EXPECT_EQ(w.model().axisS1[0].z, longTip);
    w.selectOption(4);
    drag(w, 20);  // snapped to a quarter turn exactly: S1 still short
    EXPECT_EQ(w.model().axisS1[0].z, shortTip);
}

TEST(SphereViewStates, OptionsSetTiltTurnTimerAndVisibility)
{
    SphereWindow w;
    w.activate(pixel(6, {0.3f, 0.2f, 0.1f}, {0.3f, 0.2f, 0.1f}));
    EXPECT_EQ(w.rotationInterval(), 0);
    w.selectOption(2);
    EXPECT_EQ(w.rotationInterval(), 100);
    const float before = w.view().turn;
    w.rotationTick();
    EXPECT_EQ(w.view().turn, static_cast<float>(before + 0.0314159));

    w.selectOption(3);  // the rotation goes on in a side view; the end-on S2 axis keeps its arrowhead
    EXPECT_EQ(w.rotationInterval(), 100);
    EXPECT_EQ(w.view().turn, kQuarterTurn);
    EXPECT_EQ(w.tilt(), 0.0f);
    EXPECT_TRUE(w.scene().line(19).visible);
    EXPECT_FALSE(w.scene().chords[Chords10][0].visible);
    w.selectOption(1);
    EXPECT_EQ(w.rotationInterval(), 0);
    w.selectOption(3);
    EXPECT_FALSE(w.scene().line(19).visible);
    EXPECT_FALSE(w.scene().label(24).visible);
    EXPECT_TRUE(w.scene().line(15).visible);
    w.selectOption(4);
    EXPECT_FALSE(w.scene().line(15).visible);
    EXPECT_TRUE(w.scene().line(19).visible);

    w.selectOption(5);
    EXPECT_EQ(w.view().cosTilt, 0.0f);
    EXPECT_EQ(w.view().sinTilt, 1.0f);
    for (int n : {13, 17, 18, 35, 39, 40, 28, 50}) EXPECT_FALSE(w.scene().line(n).visible) << n;
    EXPECT_FALSE(w.scene().label(12).visible);
    EXPECT_TRUE(w.scene().line(15).visible);
    EXPECT_FALSE(w.scene().chords[Chords4][3].visible);

    // Back to the isometric view: the S3 axis, its captions and all circles return.
    w.selectOption(1);
    EXPECT_EQ(w.tilt(), -0.5f);
    EXPECT_TRUE(w.scene().line(13).visible);
    EXPECT_TRUE(w.scene().label(12).visible);
    EXPECT_TRUE(w.scene().chords[Chords10][3].visible);
    EXPECT_TRUE(w.scene().chords[Chords33][3].visible);
}

TEST(SphereActivation, FourFrameCompletionColoursTheRangeLine)
{
    struct Case {
        float s1, s2, s3Pixels;
        std::uint32_t colour;
    };
    const Case cases[] = {{0.6f, 0.8f, 0, 0}, {0.9f, 0.9f, 79, kViolet}, {0, 0, 79, 0}, {0.6f, 0, 0.8f * 79, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s1);
        SphereWindow w;
        w.activate(pixel(4, {c.s1, c.s2, 0.3f}, {0, 0, 0}));
        EXPECT_NEAR(w.view().avg[2], c.s3Pixels, 1e-4);
        EXPECT_EQ(w.scene().line(22).rgb, c.colour);
        EXPECT_TRUE(w.scene().line(22).visible);
        EXPECT_EQ(w.sweepInterval(), 100);
        EXPECT_EQ(w.segmentCaption(), "Отобразить отрезок от (0;0;0) к вершине отрезка диапазона состояний");
    }
    SphereWindow six;
    six.activate(pixel(6, {0.3f, 0.2f, -0.4f}, {0, 0, 0}));
    EXPECT_EQ(six.sweepInterval(), 0);
    EXPECT_EQ(six.scene().line(22).rgb, kDarkBlue);
    EXPECT_FALSE(six.scene().line(22).visible);  // as designed: the activation leaves it
    EXPECT_EQ(six.view().avg[2], -0.4f * 79);
    EXPECT_EQ(six.segmentCaption(), "Отобразить отрезок от (0;0;0) к точке состояния поляризации");
}

TEST(SphereActivation, ScalesCopiesSoAnotherActivationAndLargeValuesScaleOnce)
{
    SphereWindow w;
    const SpherePixel p = pixel(6, {2.5f, 0.1f, 0.2f}, {0.1f, 0.2f, 0.3f}, 2.5f, 2.6f);
    w.activate(p);
    w.activate(p);
    EXPECT_EQ(w.view().avg[0], 2.5f * 79);
    EXPECT_EQ(w.view().sep[2], 0.3f * 79);
}

TEST(SphereSweep, SixteenTicksEndToEndAndBothSpheresShareOneDirection)
{
    SphereWindow w;
    // Both spheres with the whole height: 16 ticks from end to end, the markers together.
    w.activate(pixel(4, {0, 0, 0}, {0, 0, 0}));
    const SphereModel& m = w.model();
    const float c = std::cos(-0.5f);
    auto topAt = [&](float s3) { return m.centreY - roundAway(s3 * c) - 1; };
    for (int i = 0; i < 8; ++i) w.sweepTick();
    EXPECT_EQ(w.sweepSep(), -79.0f);
    EXPECT_EQ(w.sweepAvg(), -79.0f);
    EXPECT_EQ(w.scene().shape3.y, topAt(-79));
    w.sweepTick();  // landed exactly on the end: the turn comes with the next tick
    EXPECT_EQ(w.sweepSep(), -79.0f);
    for (int i = 0; i < 15; ++i) w.sweepTick();
    EXPECT_LT(w.sweepSep(), 79.0f);
    w.sweepTick();
    EXPECT_EQ(w.sweepSep(), 79.0f);
    EXPECT_EQ(w.sweepAvg(), 79.0f);
    EXPECT_EQ(w.scene().shape3.y, topAt(79));
    EXPECT_EQ(w.scene().shape3.x, w.scene().markerSep.x - 1);

    // A sphere without a range (S1² + S2² = 1) stands at its end every tick and so turns the one
    // direction every tick: the other sphere's marker only steps to and fro by one step.
    SphereWindow z;
    z.activate(pixel(4, {0.6f, 0.8f, 0}, {0, 0, 0}));
    std::vector<float> sep;
    for (int i = 0; i < 6; ++i) {
        z.sweepTick();
        EXPECT_EQ(z.sweepAvg(), 0.0f);
        sep.push_back(z.sweepSep());
    }
    EXPECT_EQ(sep, (std::vector<float>{-79.0f / 8, 0, -79.0f / 8, 0, -79.0f / 8, 0}));
}

// What each event leaves of the six chord arrays (the vertical circles Line4/Line11 and
// Line31/Line33, the equators Line10/Line32) and of the range and distance lines, from the
// view, the circles flag and the distances flag.
TEST(SphereVisibility, ChordArraysAndRangeLinesFollowViewFlagsAndEvent)
{
    using Arrays = std::array<bool, ChordArrayCount>;  // Chords4, 10, 11, 31, 32, 33
    auto arrays = [](const SphereWindow& w) {
        Arrays a{};
        for (int k = 0; k < ChordArrayCount; ++k) a[static_cast<std::size_t>(k)] = w.scene().chords[k][5].visible;
        return a;
    };
    const Arrays all{true, true, true, true, true, true}, none{}, equators{false, true, false, false, true, false};
    struct Case {
        const char* what;
        std::function<void(SphereWindow&)> events;
        Arrays expected;
    };
    const SpherePixel six = pixel(6, {0.3f, 0.2f, 0.1f}, {0.3f, 0.2f, 0.1f});
    const Case cases[] = {
        {"circles box cleared, then a new pixel: the circles wait for a view option",
         [&](SphereWindow& w) { w.setOverlay(Overlay::VerticalCircles, false); w.activate(six); }, equators},
        {"… and the isometric view shows all six",
         [&](SphereWindow& w) { w.setOverlay(Overlay::VerticalCircles, false); w.activate(six); w.selectOption(1); },
         all},
        {"… or a drag release shows the other picture's circles",
         [&](SphereWindow& w) {
             w.setOverlay(Overlay::VerticalCircles, false);
             w.activate(six);
             w.pressPicture(0, 100);
             w.releasePicture(0);
         },
         Arrays{false, true, false, true, true, true}},
        {"flag off: the isometric and turning views keep the arrays as they are",
         [&](SphereWindow& w) { w.selectOption(3); w.setOverlay(Overlay::VerticalCircles, false); w.selectOption(1); w.selectOption(2); },
         none},
        {"flag on in a plane view: the arrays hide, and a release shows the other picture's circles",
         [&](SphereWindow& w) { w.selectOption(4); w.pressPicture(1, 100); w.releasePicture(1); },
         Arrays{true, false, true, false, false, false}},
        {"flag off: a release shows no circles",
         [&](SphereWindow& w) { w.setOverlay(Overlay::VerticalCircles, false); w.pressPicture(0, 100); w.releasePicture(0); },
         equators},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SphereWindow w;
        w.activate(six);
        c.events(w);
        EXPECT_EQ(arrays(w), c.expected);
    }

    // The distances flag starts on while its box is clear: the lines are hidden, but a drag
    // release shows the other picture's.
    SphereWindow w;
    EXPECT_TRUE(w.overlay(Overlay::Distances));
    w.activate(six);
    for (int n : {22, 23, 24, 44, 45, 46}) EXPECT_FALSE(w.scene().line(n).visible) << n;
    w.pressPicture(0, 100);
    w.releasePicture(0);
    for (int n : {44, 45, 46}) EXPECT_TRUE(w.scene().line(n).visible) << n;
    EXPECT_FALSE(w.scene().line(23).visible);

    // A six-frame pixel after a four-frame one keeps the range lines in view.
    SphereWindow after;
    after.activate(pixel(4, {0.3f, 0.4f, 0}, {0.2f, 0.1f, 0}));
    after.setOverlay(Overlay::Distances, false);
    after.activate(six);
    EXPECT_TRUE(after.scene().line(22).visible);
    EXPECT_TRUE(after.scene().line(44).visible);
}

TEST(SphereSegment, OutsideTheBallStopsAtTheSurfaceAndDegreeOneIsInside)
{
    const SphereModel m = sphereModel();
    SphereWindow out;
    SpherePixel p = pixel(6, {1.2f, 0, 0}, {0.5f, 0, 0}, 0.5f, 1.2f);
    p.infoDop2 = 0.5f;
    out.activate(p);
    const ViewTrig t = out.view().trig();
    const SceneLine& seg = out.scene().line(21);
    const SceneLine& clamp = out.scene().line(53);
    EXPECT_EQ((ScreenPoint{seg.x2, seg.y2}), project(m, t, 0, 0, 79));
    EXPECT_EQ((ScreenPoint{clamp.x1, clamp.y1}), project(m, t, 0, 0, 79));
    EXPECT_EQ((ScreenPoint{clamp.x2, clamp.y2}), out.scene().markerAvg);
    EXPECT_EQ((ScreenPoint{out.scene().line(43).x2, out.scene().line(43).y2}), out.scene().markerSep);

    SphereWindow edge;
    edge.activate(pixel(6, {1, 0, 0}, {0, 0, 0}, 1, 1));
    EXPECT_EQ((ScreenPoint{edge.scene().line(21).x2, edge.scene().line(21).y2}), edge.scene().markerAvg);

    // The box places the same construction for the view of the moment.
    out.selectOption(4);
    out.setOverlay(Overlay::Segment, false);
    EXPECT_FALSE(out.scene().line(21).visible);
    EXPECT_FALSE(out.scene().line(53).visible);
    out.setOverlay(Overlay::Segment, true);
    const ViewTrig side = out.view().trig();
    EXPECT_EQ((ScreenPoint{out.scene().line(21).x2, out.scene().line(21).y2}), project(m, side, 0, 0, 79));
    EXPECT_TRUE(out.scene().line(53).visible);
}

TEST(SphereOverlays, BoxesPlaceShowAndHideTheirLinesAndFlagsFollowThem)
{
    SphereWindow w;
    w.activate(pixel(4, {0.3f, 0.4f, 0}, {0.2f, 0.1f, 0}));
    EXPECT_TRUE(w.overlay(Overlay::VerticalCircles));
    w.setOverlay(Overlay::Distances, true);
    const SphereModel& m = w.model();
    const ViewTrig t = w.view().trig();
    const auto& a = w.view().avg;
    const SceneLine& range = w.scene().line(22);
    EXPECT_EQ((ScreenPoint{range.x1, range.y1}), project(m, t, a[1], -a[2], a[0]));
    EXPECT_TRUE(w.scene().line(46).visible);
    w.setOverlay(Overlay::Distances, false);
    EXPECT_TRUE(w.scene().line(22).visible);  // the range of states stays
    EXPECT_FALSE(w.scene().line(23).visible);

    for (Overlay o : {Overlay::AxisProjections, Overlay::PlaneProjections}) {
        w.setOverlay(o, false);
        EXPECT_FALSE(w.overlay(o));
    }
    for (int n : {28, 29, 30, 50, 25, 26, 27, 49}) EXPECT_FALSE(w.scene().line(n).visible) << n;
    w.setOverlay(Overlay::AxisProjections, true);
    EXPECT_EQ((ScreenPoint{w.scene().line(50).x1, w.scene().line(50).y1}),
              project(m, t, 0, w.view().sep[2], 0));

    w.setOverlay(Overlay::VerticalCircles, false);
    EXPECT_FALSE(w.scene().chords[Chords31][7].visible);
    EXPECT_TRUE(w.scene().chords[Chords10][7].visible);  // the equator is not switched
    w.selectOption(3);
    w.setOverlay(Overlay::VerticalCircles, true);
    EXPECT_FALSE(w.scene().chords[Chords4][7].visible);  // a plane view shows them on return
    w.selectOption(1);
    EXPECT_TRUE(w.scene().chords[Chords4][7].visible);
}

TEST(SphereDrag, TheOtherPicturesExtrasHideUntilTheRelease)
{
    SphereWindow w;
    w.activate(pixel(6, {0.3f, 0.2f, 0.1f}, {0.3f, 0.2f, 0.1f}));
    w.setOverlay(Overlay::Distances, true);
    const SceneLine chordBefore = w.scene().chords[Chords31][2];
    w.pressPicture(0, 100);
    EXPECT_FALSE(w.scene().chords[Chords31][2].visible);
    EXPECT_FALSE(w.scene().line(47).visible);
    EXPECT_FALSE(w.scene().line(44).visible);
    EXPECT_TRUE(w.scene().line(22).visible);
    w.dragPicture(0, 1, 40);
    EXPECT_EQ(w.scene().chords[Chords31][2].x1, chordBefore.x1);  // not re-placed while hidden
    EXPECT_NE(w.scene().chords[Chords4][2].x1, chordBefore.x1);
    w.releasePicture(0);
    EXPECT_TRUE(w.scene().chords[Chords31][2].visible);
    EXPECT_TRUE(w.scene().line(45).visible);
    EXPECT_EQ(w.scene().chords[Chords31][2].x1, w.scene().chords[Chords4][2].x1);
}

TEST(SphereTwoBalls, FourFrameMarkersKeepTheSweepsTopsAndNearerFootDrawsAbove)
{
    SphereWindow w;
    w.activate(pixel(4, {0.5f, 0, 0}, {-0.5f, 0, 0}));
    for (int i = 0; i < 3; ++i) w.sweepTick();
    const float top = w.scene().shape2.y;
    w.selectOption(4);  // turn 0: the S1 foot's depth is S1
    EXPECT_EQ(w.scene().shape2.y, top);
    EXPECT_EQ(w.scene().shape2.x, w.scene().markerAvg.x - 1);
    EXPECT_GT(w.scene().line(30).order, w.scene().line(29).order);  // S1 > 0: the S2 line above
    EXPECT_GT(w.scene().line(51).order, w.scene().line(52).order);  // S1 < 0: the S1 line above
}

// Sphere 1 from above: the state at twice the azimuth and the degree of linear polarization
// times the radius from the centre.
TEST(SphereTwoCircles, MarkerSitsAtTwiceTheAzimuthAndTheDegreeTimesTheRadius)
{
    struct Case {
        float azimuthDeg, dolp, ellipticityDeg;
        int frames;
    };
    const Case cases[] = {{0, 0.5f, 0, 4},   {30, 0.8f, 0, 4},  {-60, 0.3f, 0, 4}, {75, 1.0f, 0, 4},
                          {120, 0.6f, 0, 4}, {20, 0.7f, 10, 6}, {-40, 0.4f, -5, 6}, {95, 0.9f, 0, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.azimuthDeg);
        const double az = c.azimuthDeg * 3.14159265358979 / 180, a0 = 100;
        auto intensity = [&](double angle) { return float(a0 * (1 + c.dolp * std::cos(2 * (angle - az)))); };
        PixelLine line;
        line.intensities = {intensity(0), intensity(3.14159265358979 / 4), intensity(3.14159265358979 / 2),
                            intensity(3 * 3.14159265358979 / 4)};
        if (c.frames == 6) {
            const double s3 = std::sin(2 * c.ellipticityDeg * 3.14159265358979 / 180) * 0.3;
            line.intensities.push_back(float(a0 * (1 + s3)));
            line.intensities.push_back(float(a0 * (1 - s3)));
        }
        const auto report = pixelReport(onePixelObject(line, kFullScale8), PixelReportOptions{});
        ASSERT_TRUE(report);
        SphereWindow w;
        w.activate(spherePixel(*report));
        w.selectOption(5);
        const ScreenPoint p = w.scene().markerAvg;
        const double r = report->CurDolp * 79, a = 2 * report->CurAzimuth;
        EXPECT_NEAR(p.x, 104 + r * std::cos(a), 1.0);
        EXPECT_NEAR(p.y, 92 - r * std::sin(a), 1.0);
        EXPECT_NEAR(report->CurDolp, c.dolp, 0.01);
        EXPECT_EQ(w.scene().shape2, (ScreenPoint{p.x - 1, p.y - 1}));
    }
}

}  // namespace
}  // namespace sv::sphere

namespace sv::sphere {
namespace {

TEST(SphereMarkerCentres, StartViewAndFromAbove)
{
    PixelLine line;
    line.intensities = {120, 100, 60, 80, 110, 70};
    const auto report = pixelReport(onePixelObject(line, kFullScale8), PixelReportOptions{});
    ASSERT_TRUE(report);
    SphereWindow w;
    w.activate(spherePixel(*report));
    const ScreenPoint start = w.scene().markerAvg;
    const std::string text = markerCentres(*report);
    // s1 = 30/90, s2 = 10/90: from above 26.3 pixels right and 8.8 up.
    EXPECT_NE(text.find("FormPolarizInfo5.Shape2 (S1-0-S2)=130 ; 83\n"), std::string::npos) << text;
    EXPECT_NE(text.find("FormPolarizInfo5.Shape3 (S1-0-S2)=130 ; 83\n"), std::string::npos) << text;
    EXPECT_NE(text.find("FormPolarizInfo5.Shape2=" + std::to_string(int(start.x)) + " ; " +
                        std::to_string(int(start.y)) + "\n"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace sv::sphere

namespace sv::sphere {
namespace {

// A state far outside the ball: a line whose mean intensity weights of both signs all but cancel
// (a0 = 2.5·10^-7 against a2 = 5·10^8) makes s1 = 2·10^15. The window takes it along its own
// direction to 2^16 radii, so that its markers are whole pixel positions far off the picture.
TEST(SphereActivation, AStateFarOutsideTheBallKeepsItsDirectionAndWholePositions)
{
    const auto line = parsePixelLine("0 500000000 0.000001 -500000000 0.000001");
    ASSERT_TRUE(line);
    const PixelReport r = *pixelReport(onePixelObject(*line, kFullScale8), PixelReportOptions{});
    ASSERT_GT(std::fabs(r.SphereAvgS1), 1e15f);
    const SpherePixel p = spherePixel(r);
    for (const auto& s : {p.avg, p.sep}) {
        const float m = std::max({std::fabs(s[0]), std::fabs(s[1]), std::fabs(s[2])});
        EXPECT_EQ(m, 65536.0f);
    }
    EXPECT_EQ(p.avg[0], std::copysign(65536.0f, r.SphereAvgS1));
    EXPECT_NEAR(p.avg[1] / p.avg[0], r.SphereAvgS2 / r.SphereAvgS1, 1e-6);
    // The command line's marker lines: whole numbers, far from the picture, none at the end of int.
    const std::string centres = markerCentres(r);
    std::size_t farOff = 0;
    for (std::size_t at = centres.find('='); at != std::string::npos; at = centres.find('=', at + 1)) {
        const long x = std::strtol(centres.c_str() + at + 1, nullptr, 10);
        const long y = std::strtol(centres.c_str() + centres.find(';', at) + 1, nullptr, 10);
        EXPECT_LT(std::labs(x), 1L << 30) << centres;
        EXPECT_LT(std::labs(y), 1L << 30) << centres;
        farOff += std::labs(x) > 100000 || std::labs(y) > 100000;
    }
    EXPECT_EQ(farOff, 4u) << centres;
}

}  // namespace
}  // namespace sv::sphere
