#include "engine/pixelinfo/sphere_scene.h"

#include <cmath>

#include "engine/core/rounding.h"

namespace sv::sphere {

namespace {

// A circle coordinate that is not whole moves away from zero to the next whole number, a
// whole one of zero or more grows by one: the outlines are drawn one pixel wide of the radius.
float circleCoordinate(double t)
{
    float p = static_cast<float>(t + 0.5);
    if (p > 0) p = static_cast<float>(std::floor(static_cast<double>(p) + 0.5));
    if (p < 0) p = static_cast<float>(std::floor(static_cast<double>(p) - 0.5));
    return p;
}

constexpr int kChordNumbers[ChordArrayCount] = {4, 10, 11, 31, 32, 33};

// Colour and style of every line by number, as the pictures are designed.
struct LineDesign {
    int number;
    std::uint32_t rgb;
    LineStyle style;
    bool visible;
};
LineRole roleOf(int number)
{
    if (number == 12 || number == 13 || number == 14) return LineRole::Axis;
    if (number <= 20) return LineRole::ArrowWing;
    if (number == 21) return LineRole::Segment;
    if (number <= 24) return LineRole::Distance;
    if (number <= 27) return LineRole::PlaneProjection;
    if (number <= 30) return LineRole::AxisProjection;
    return LineRole::ClampMark;  // 53
}
constexpr LineDesign kDesign[] = {
    {12, 0x004000, LineStyle::Solid, true},  {13, 0x000000, LineStyle::Solid, true},
    {14, 0x400000, LineStyle::Solid, true},  {15, 0x400000, LineStyle::Solid, true},
    {16, 0x400000, LineStyle::Solid, true},  {17, 0x000000, LineStyle::Solid, true},
    {18, 0x000000, LineStyle::Solid, true},  {19, 0x004000, LineStyle::Solid, true},
    {20, 0x004000, LineStyle::Solid, true},  {21, 0x000000, LineStyle::Solid, true},
    {22, kDarkBlue, LineStyle::Solid, false}, {23, 0x008000, LineStyle::Solid, false},
    {24, 0x800000, LineStyle::Solid, false}, {25, 0x000000, LineStyle::Dotted, true},
    {26, 0x000000, LineStyle::Dotted, true}, {27, 0x000000, LineStyle::Dotted, true},
    {28, 0x2020FF, LineStyle::Solid, true},  {29, 0xE00000, LineStyle::Solid, true},
    {30, 0x00D000, LineStyle::Solid, true},  {53, kViolet, LineStyle::Solid, false},
};
// Picture2's twin of each Picture1 line above.
int twinOf(int number)
{
    switch (number) {
    case 12: return 34;
    case 13: return 35;
    case 14: return 36;
    case 15: return 37;
    case 16: return 38;
    case 17: return 40;
    case 18: return 39;
    case 19: return 42;
    case 20: return 41;
    case 53: return 54;
    default: return number + 22;  // 21…30 → 43…52
    }
}

// One axis's lines and captions in both pictures.
struct AxisControls {
    int line[2];                // axis line of Picture1, Picture2
    int wingPlus[2], wingMinus[2];
    struct Caption {
        int label;
        float leftRight, leftLeft, topAbove, topBelow;
    };
    Caption captions[8];
};
const AxisControls kS2Axis{{12, 34}, {19, 42}, {20, 41},
                           {{24, -13, 0, -34, 8}, {25, -7, 6, -28, 14}, {26, -13, 0, -22, 20}, {27, -7, 6, -16, 26},
                            {36, -14, 0, -34, 8}, {37, -7, 7, -30, 12}, {38, -14, 0, -22, 20}, {39, -7, 7, -16, 26}}};
const AxisControls kS1Axis{{14, 36}, {15, 37}, {16, 38},
                           {{19, -13, 0, -34, 8}, {22, -7, 6, -28, 14}, {21, -13, 0, -22, 20}, {23, -7, 6, -16, 26},
                            {32, -13, 0, -34, 8}, {34, -5, 6, -30, 12}, {33, -13, 0, -22, 20}, {35, -7, 6, -16, 26}}};

// The offsets of a model point from the centre: horizontal x' and vertical y' (upwards), unrounded.
struct Offsets {
    float h, v;
};
Offsets sideOffsets(const ViewTrig& t, float x, float y, float z)
{
    const float xp = x * t.cosTurn + z * t.sinTurn;
    const float zp = z * t.cosTurn - x * t.sinTurn;
    return {xp, y * t.cosTilt - zp * t.sinTilt};
}
// Seen from above, S3 drops out.
Offsets topOffsets(const ViewTrig& t, float x, float z)
{
    return {x * t.cosTurn + z * t.sinTurn, x * t.sinTurn - z * t.cosTurn};
}
ScreenPoint toScreen(const SphereModel& m, Offsets o)
{
    return {static_cast<float>(m.centreX) + roundAway(o.h), static_cast<float>(m.centreY) - roundAway(o.v)};
}

// Places an axis (line to the unclipped tip, arrowhead and captions at the clipped tip).
// `fromAbove` adds the vertical clipping and the captions below a tip near the top edge.
void placeAxis(const SphereModel& m, const ViewTrig& t, bool fromAbove, const std::array<Vec3, 2>& ends,
               const AxisControls& c, SphereScene& s)
{
    auto offsets = [&](const Vec3& p) { return fromAbove ? topOffsets(t, p.x, p.z) : sideOffsets(t, p.x, p.y, p.z); };
    const Offsets tip = offsets(ends[0]), tail = offsets(ends[1]);
    const float u1 = tip.h, u2 = tail.h;
    float h1 = roundAway(u1), v1 = roundAway(tip.v);
    const float h2 = roundAway(u2), v2 = roundAway(tail.v);
    const float cx = static_cast<float>(m.centreX), cy = static_cast<float>(m.centreY);
    for (int p : c.line) s.line(p).setEnd({cx + h2, cy - v2});
    float angle;
    if (u1 == u2) {
        angle = -1.570796325f;
    } else {
        const float r = (v2 - v1) / (u1 - u2);
        angle = static_cast<float>(u1 < 0 ? -std::atan(r) : 3.14159265 - std::atan(r));
    }
    s.arrowAngle = angle;
    for (int p : c.line) s.line(p).setStart({cx + h1, cy - v1});
    if (h1 > cx) {
        v1 = v2 - (v2 - v1) / (h1 - h2) * (cx - h2);
        h1 = cx - 2;
    }
    if (h1 < -cx) {
        v1 = (v2 - v1) / (h1 - h2) * (cx - h2) - v2;
        h1 = -cx;
    }
    if (fromAbove) {
        if (v1 > cy) {
            h1 = h2 - (h2 - h1) / (v1 - v2) * (cy - v2);
            v1 = cy;
        }
        if (v1 < -cy) {
            h1 = (h2 - h1) / (v1 - v2) * ((cy - 2) - v2) - h2;
            v1 = 2 - cy;
        }
    }
    const ScreenPoint tipPoint{cx + h1, cy - v1};
    const ScreenPoint plus{static_cast<float>(tipPoint.x + 11 * std::cos(angle + 0.4)),
                           static_cast<float>(tipPoint.y - 11 * std::sin(angle + 0.4))};
    const ScreenPoint minus{static_cast<float>(tipPoint.x + 11 * std::cos(angle - 0.4)),
                            static_cast<float>(tipPoint.y - 11 * std::sin(angle - 0.4))};
    for (int p = 0; p < 2; ++p) {
        s.line(c.wingPlus[p]).setStart(tipPoint);
        s.line(c.wingPlus[p]).setEnd(plus);
        s.line(c.wingMinus[p]).setStart(tipPoint);
        s.line(c.wingMinus[p]).setEnd(minus);
    }
    const bool below = fromAbove && v1 >= cy - 38;
    for (const auto& cap : c.captions) {
        SceneLabel& l = s.label(cap.label);
        l.left = tipPoint.x + (h1 > 0 ? cap.leftRight : cap.leftLeft);
        l.top = tipPoint.y + (below ? cap.topBelow : cap.topAbove);
    }
}

// Which pictures' own extras a procedure places.
enum class Mode { Avg, Sep, TwoBalls, TwoCircles };

// One picture's state and controls.
struct PictureParts {
    const std::array<float, 3>& s;  // s1, s2, s3 in pixels
    float dolp, dop;
    ScreenPoint SphereScene::*marker;
    int segment, clamp, distance3, distance2, distance1, axisS1, axisS2, plane3, plane1, plane2;
    ChordArray circleS2S3, circleS1S3;
};

SphereScene place(const SphereModel& m, const SphereView& v, Mode mode, SphereScene s)
{
    const bool top = mode == Mode::TwoCircles;
    ViewTrig t = v.trig();
    if (top) t.cosTilt = 0, t.sinTilt = 1;
    const PictureParts pics[2] = {
        {v.avg, v.curDolp, v.curDop, &SphereScene::markerAvg, 21, 53, 22, 23, 24, 29, 30, 25, 27, 26, Chords4, Chords11},
        {v.sep, v.infoDolp2, v.infoDop2, &SphereScene::markerSep, 43, 54, 44, 45, 46, 51, 52, 47, 49, 48, Chords31,
         Chords33}};
    const bool own[2] = {mode != Mode::Sep, mode != Mode::Avg};
    auto pr = [&](float x, float y, float z) {
        return top ? toScreen(m, topOffsets(t, x, z)) : toScreen(m, sideOffsets(t, x, y, z));
    };

    if (!top && v.verticalCircles) {
        for (int p = 0; p < 2; ++p) {
            if (!own[p]) continue;
            for (int k = 0; k < 24; ++k) {
                const Chord& a = m.circleS2S3[k];
                const Chord& b = m.circleS1S3[k];
                SceneLine& la = s.chords[pics[p].circleS2S3][k];
                SceneLine& lb = s.chords[pics[p].circleS1S3][k];
                la.setStart(pr(a.start.x, a.start.y, a.start.z));
                la.setEnd(pr(a.end.x, a.end.y, a.end.z));
                lb.setStart(pr(b.start.x, b.start.y, b.start.z));
                lb.setEnd(pr(b.end.x, b.end.y, b.end.z));
            }
        }
    }
    placeAxis(m, t, top, m.axisS2, kS2Axis, s);
    placeAxis(m, t, top, m.axisS1, kS1Axis, s);

    // Markers: an object without compensator frames keeps the tops its sweep gives them in the
    // view of both balls.
    for (int p = 1; p >= 0; --p) {
        const auto& s3 = pics[p].s;
        const ScreenPoint pt = pr(s3[1], s3[2], s3[0]);
        s.*pics[p].marker = pt;
        ScreenPoint& shape = p == 0 ? s.shape2 : s.shape3;
        shape.x = pt.x - 1;
        if (mode != Mode::TwoBalls || v.frameCount == 6) shape.y = pt.y - 1;
    }

    if (v.segment) {
        for (int p = 1; p >= 0; --p) {
            const PictureParts& q = pics[p];
            const ScreenPoint marker = s.*q.marker;
            if (q.dolp <= 1 && q.dop <= 1) {
                s.line(q.segment).setEnd(marker);
                continue;
            }
            const float s1 = q.s[0], s2 = q.s[1], s3 = q.s[2];
            const float ratio = std::sqrt(s1 * s1 + s2 * s2 + s3 * s3) / m.radius;
            if (!(ratio > 0)) continue;
            s.line(q.clamp).setEnd(marker);
            Offsets o;
            if (top)
                o = {(s1 * t.sinTurn + s2 * t.cosTurn) / ratio, (s2 * t.sinTurn - s1 * t.cosTurn) / ratio};
            else
                o = {(s1 * t.sinTurn + s2 * t.cosTurn) / ratio,
                     (s3 / ratio) * t.cosTilt - ((s1 * t.cosTurn - s2 * t.sinTurn) / ratio) * t.sinTilt};
            const ScreenPoint surface = toScreen(m, o);
            s.line(q.clamp).setStart(surface);
            s.line(q.segment).setEnd(surface);
        }
    }

    // The line to the plane S3 = 0 or, without compensator frames, the range of states to the
    // mirror point; seen from above it shrinks to the state point.
    auto placeRangeLine = [&](const PictureParts& q) {
        const ScreenPoint marker = s.*q.marker;
        SceneLine& l = s.line(q.distance3);
        l.setEnd(marker);
        float y = marker.y;
        if (!top) {
            const float zp = q.s[0] * t.cosTurn - q.s[1] * t.sinTurn;
            const float yy = v.frameCount == 6 ? -zp * t.sinTilt : -q.s[2] * t.cosTilt - zp * t.sinTilt;
            y = static_cast<float>(m.centreY) - roundAway(yy);
        } else {
            y = static_cast<float>(m.centreY) - roundAway(q.s[1] * t.sinTurn - q.s[0] * t.cosTurn);
        }
        l.setStart({marker.x, y});
    };
    if (v.distances) {
        placeRangeLine(pics[0]);
        placeRangeLine(pics[1]);
        for (int p = 0; p < 2; ++p) {
            if (!own[p]) continue;
            const PictureParts& q = pics[p];
            const ScreenPoint marker = s.*q.marker;
            s.line(q.distance2).setEnd(marker);
            s.line(q.distance2).setStart(pr(0, q.s[2], q.s[0]));
            s.line(q.distance1).setEnd(marker);
            s.line(q.distance1).setStart(pr(q.s[1], q.s[2], 0));
        }
    } else if (v.frameCount != 6) {
        placeRangeLine(pics[0]);
        placeRangeLine(pics[1]);
    }

    if (v.axisProjections) {
        for (const PictureParts& q : pics) {
            s.line(q.axisS1).setStart(pr(0, 0, q.s[0]));
            s.line(q.axisS2).setStart(pr(q.s[1], 0, 0));
            if (mode == Mode::TwoBalls) {
                // The line of the nearer foot is drawn above the other.
                const float depthS1 = q.s[0] * t.cosTurn, depthS2 = -q.s[1] * t.sinTurn;
                s.bringToFront(depthS1 > depthS2 ? q.axisS2 : q.axisS1);
            }
        }
    }
    if (v.planeProjections) {
        for (int p = 0; p < 2; ++p) {
            if (!own[p]) continue;
            const PictureParts& q = pics[p];
            s.line(q.plane3).setStart(pr(q.s[1], 0, q.s[0]));
            s.line(q.plane1).setStart(pr(q.s[1], q.s[2], 0));
            s.line(q.plane2).setStart(pr(0, q.s[2], q.s[0]));
        }
    }
    return s;
}

}  // namespace

float roundAway(float v)
{
    const double a = std::floor(std::fabs(static_cast<double>(v)) + 0.5);
    return static_cast<float>(v > 0 ? a : v < 0 ? -a : 0.0);
}

int chordArrayNumber(ChordArray a) { return kChordNumbers[a]; }

SphereModel sphereModel(int pictureWidth, int pictureHeight)
{
    SphereModel m;
    m.radius = static_cast<float>(static_cast<long>(roundHalfEven(pictureWidth - 50)) / 2);
    m.centreX = static_cast<int>(static_cast<long>(roundHalfEven(pictureWidth)) / 2);
    m.centreY = static_cast<int>(static_cast<long>(roundHalfEven(pictureHeight)) / 2);
    const float r = m.radius;
    for (int k = 0; k < 24; ++k) {
        const float angle = static_cast<float>(k * 6.2831853 / 24);
        const float px = circleCoordinate(r * std::cos(static_cast<double>(angle)));
        const float py = circleCoordinate(r * std::sin(static_cast<double>(angle)));
        m.circlePoints[k] = {px, py};
        m.circleS2S3[k].start = {px, py, 0};
        m.equator[k].start = {px, 0, py};
        m.circleS1S3[k].start = {0, px, py};
        if (k >= 1) {
            m.circleS2S3[k - 1].end = {px, py, 0};
            m.equator[k - 1].end = {px, 0, py};
            m.circleS1S3[k - 1].end = {0, px, py};
        }
    }
    // The last chord closes on (R, 0) itself, a pixel short of the first point.
    m.circleS2S3[23].end = {r, 0, 0};
    m.equator[23].end = {r, 0, 0};
    m.circleS1S3[23].end = {0, r, 0};
    m.axisS1 = {Vec3{0, 0, static_cast<float>(r * 1.3)}, Vec3{0, 0, static_cast<float>(-r * 1.15)}};
    m.axisS2 = {Vec3{static_cast<float>(r * 1.3), 0, 0}, Vec3{static_cast<float>(-r * 1.15), 0, 0}};
    m.axisS3 = {Vec3{0, static_cast<float>(r * 1.32), 0}, Vec3{0, static_cast<float>(-r * 1.32), 0}};
    return m;
}

ScreenPoint project(const SphereModel& m, const ViewTrig& v, float x, float y, float z)
{
    return toScreen(m, sideOffsets(v, x, y, z));
}

ViewTrig SphereView::trig() const
{
    return {static_cast<float>(std::cos(static_cast<double>(turn))), static_cast<float>(std::sin(static_cast<double>(turn))),
            cosTilt, sinTilt};
}

SphereScene initialScene(const SphereModel& m)
{
    SphereScene s;
    // Numbers without a line of their own (the chord arrays' and the window's) stay hidden.
    for (int n = 0; n < SphereScene::kLineCount; ++n) {
        s.line(n).order = n * 10;
        s.line(n).visible = false;
    }
    for (const LineDesign& d : kDesign) {
        for (int n : {d.number, twinOf(d.number)}) {
            SceneLine& l = s.line(n);
            l.rgb = d.rgb;
            l.style = d.style;
            l.visible = d.visible;
            l.role = roleOf(d.number);
            l.picture = n == d.number ? 0 : 1;
        }
    }
    const std::uint32_t chordColour[ChordArrayCount] = {0x004000, 0, 0x400000, 0x004000, 0, 0x400000};
    for (int a = 0; a < ChordArrayCount; ++a)
        for (SceneLine& l : s.chords[a]) {
            l.rgb = chordColour[a];
            l.role = LineRole::CircleChord;
            l.picture = a >= Chords31 ? 1 : 0;
            l.order = kChordNumbers[a] * 10;
        }
    // The equator is placed once, as seen from the start view.
    const float tilt = -0.5f, turn = 2.3561945f;
    const ViewTrig start{static_cast<float>(std::cos(static_cast<double>(turn))),
                         static_cast<float>(std::sin(static_cast<double>(turn))),
                         static_cast<float>(std::cos(static_cast<double>(tilt))),
                         static_cast<float>(std::sin(static_cast<double>(tilt)))};
    for (int k = 0; k < 24; ++k) {
        const Chord& c = m.equator[k];
        for (ChordArray a : {Chords10, Chords32}) {
            s.chords[a][k].setStart(project(m, start, c.start.x, c.start.y, c.start.z));
            s.chords[a][k].setEnd(project(m, start, c.end.x, c.end.y, c.end.z));
        }
    }
    const ScreenPoint centre{static_cast<float>(m.centreX), static_cast<float>(m.centreY)};
    for (int n : {21, 43}) s.line(n).setStart(centre);
    for (int n : {25, 26, 27, 28, 29, 30, 47, 48, 49, 50, 51, 52}) {
        s.line(n).setEnd(centre);
        s.line(n).setStart(centre);
    }
    s.shape2 = {128, 128};
    s.shape3 = {144, 128};
    return s;
}

void placeS3Axis(const SphereModel& m, const ViewTrig& t, SphereScene& s)
{
    const float cx = static_cast<float>(m.centreX);
    for (int n : {13, 35, 17, 18, 40, 39}) s.line(n).setStart({cx, 0});
    for (int n : {17, 40}) s.line(n).setEnd({cx + 4, 10});
    for (int n : {18, 39}) s.line(n).setEnd({cx - 4, 10});
    const Vec3& lower = m.axisS3[1];
    const ScreenPoint p = project(m, t, lower.x, lower.y, lower.z);
    s.line(13).setEnd(p);
    s.line(35).setEnd(p);
}

void placeS3Projections(const SphereModel& m, const SphereView& v, SphereScene& s)
{
    if (!v.axisProjections) return;
    const float cy = static_cast<float>(m.centreY);
    s.line(28).y1 = cy - roundAway(v.avg[2] * v.cosTilt);
    s.line(50).y1 = cy - roundAway(v.sep[2] * v.cosTilt);
}

SphereScene placeAvgSphere(const SphereModel& m, const SphereView& v, SphereScene s)
{
    return place(m, v, Mode::Avg, std::move(s));
}
SphereScene placeSepSphere(const SphereModel& m, const SphereView& v, SphereScene s)
{
    return place(m, v, Mode::Sep, std::move(s));
}
SphereScene placeTwoBalls(const SphereModel& m, const SphereView& v, SphereScene s)
{
    return place(m, v, Mode::TwoBalls, std::move(s));
}
SphereScene placeTwoCircles(const SphereModel& m, const SphereView& v, SphereScene s)
{
    return place(m, v, Mode::TwoCircles, std::move(s));
}

}  // namespace sv::sphere
