#include "engine/pixelinfo/sphere_window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/core/rounding.h"
#include "engine/pixelinfo/pixel_report.h"

namespace sv::sphere {

namespace {

constexpr int kS3Labels[] = {12, 16, 17, 18, 28, 29, 30, 31};
constexpr int kS1Labels[] = {19, 22, 21, 23, 32, 34, 33, 35};
constexpr int kS2Labels[] = {24, 25, 26, 27, 36, 37, 38, 39};
constexpr int kS1Wings[] = {15, 16, 37, 38};
constexpr int kS2Wings[] = {19, 20, 41, 42};
constexpr int kS3AxisLines[] = {13, 17, 18, 35, 39, 40};

// One picture's overlay controls.
struct PictureLines {
    int segment, clamp, distance3, distance2, distance1, plane3, plane2, plane1, axisS3, axisS1, axisS2;
    ChordArray circleS2S3, circleS1S3;
};
constexpr PictureLines kPictures[2] = {{21, 53, 22, 23, 24, 25, 26, 27, 28, 29, 30, Chords4, Chords11},
                                       {43, 54, 44, 45, 46, 47, 48, 49, 50, 51, 52, Chords31, Chords33}};

std::uint32_t toRgb(const Rgb& c) { return (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | std::uint32_t(c.b); }

// A four-frame state has no measured S3: the largest |S3| the sphere allows for S1 and S2;
// true when S1 and S2 alone already lie outside the ball.
bool completeS3(std::array<float, 3>& s)
{
    const float q = s[0] * s[0] + s[1] * s[1];
    if (q <= 1) {
        s[2] = std::sqrt(1 - q);
        return false;
    }
    s[2] = 1;
    return true;
}

}  // namespace

SpherePixel spherePixel(const PixelReport& r)
{
    SpherePixel p;
    p.x = r.x;
    p.y = r.y;
    p.frameCount = r.frameCount;
    // A value window 1 could not compute counts as 0, as its caption says. A state far outside the
    // ball (a mean intensity that a negative addition or weights of both signs all but cancel makes
    // its ratios as large as a single allows) is brought along its own direction to 2^16 radii from
    // the centre: as far outside every picture, its clamp line to the surface the same, and every
    // position formed from it a whole number of pixels within int.
    auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    auto held = [](std::array<float, 3> s) {
        constexpr float kFarthest = 65536.0f;
        const float m = std::max({std::fabs(s[0]), std::fabs(s[1]), std::fabs(s[2])});
        if (m > kFarthest)
            for (float& v : s) v = static_cast<float>(static_cast<double>(v) * kFarthest / m);
        return s;
    };
    p.avg = held({finite(r.SphereAvgS1), finite(r.SphereAvgS2), finite(r.SphereAvgS3)});
    p.sep = held({finite(r.SphereSepS1), finite(r.SphereSepS2), finite(r.SphereSepS3)});
    p.curDolp = r.CurDolp;
    p.curDop = r.CurDop;
    p.infoDolp2 = r.InfoDolp2;
    p.infoDop2 = r.InfoDop2;
    if (const ControlState* c = r.find(kWindow4, "Shape2"); c && c->border) p.shape2Border = toRgb(*c->border);
    if (const ControlState* c = r.find(kWindow4, "Shape3"); c && c->border) p.shape3Border = toRgb(*c->border);
    if (const ControlState* c = r.find(kWindow4, "Line53"); c && c->visible) p.clampMarkAvg = *c->visible;
    if (const ControlState* c = r.find(kWindow4, "Line54"); c && c->visible) p.clampMarkSep = *c->visible;
    return p;
}

SphereWindow::SphereWindow(int pictureWidth, int pictureHeight)
    : model_(sphereModel(pictureWidth, pictureHeight)), scene_(initialScene(model_))
{
    view_.turn = kStartTurn;
    view_.verticalCircles = false;
    // The distances stay placed while their box starts clear: a drag release shows the other
    // picture's distance lines by this flag until the box is used.
    view_.distances = true;
    setTilt(-0.5f);
}

void SphereWindow::setTilt(float tilt)
{
    tilt_ = tilt;
    view_.sinTilt = static_cast<float>(std::sin(static_cast<double>(tilt)));
    view_.cosTilt = static_cast<float>(std::cos(static_cast<double>(tilt)));
}

void SphereWindow::setTurn(float turn)
{
    view_.turn = turn;
    turnCaption_ = turnDegrees(turn);
}

float SphereWindow::wrapTurn(float turn)
{
    if (turn > kHalfTurn) turn = -kHalfTurn;
    if (turn < -kHalfTurn) turn = kHalfTurn;
    return turn;
}

float SphereWindow::snapTurn(float turn)
{
    if (std::fabs(turn - 1.570796325) < 0.05) turn = kQuarterTurn;
    if (std::fabs(turn + 1.570796325) < 0.05) turn = -kQuarterTurn;
    if (std::fabs(turn - 2.356194490192) < 0.05) turn = kStartTurn;
    return turn;
}

std::string SphereWindow::turnDegrees(float turn)
{
    const double t = turn;
    const double d = turn < kQuarterTurn ? (t + 6.2831853) / 3.14159265 * 180 - 90 : t / 3.14159265 * 180 - 90;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f°", roundHalfEven(d) + 0.0);
    return buf;
}

void SphereWindow::setTipLengths()
{
    const float t = view_.turn, r = model_.radius;
    model_.axisS1[0].z = static_cast<float>((t >= -kQuarterTurn && t <= kQuarterTurn ? 1.3 : 2.3) * r);
    model_.axisS2[0].x = static_cast<float>((t <= 0 || t >= kHalfTurn ? 1.3 : 2.3) * r);
}

bool SphereWindow::overlay(Overlay o) const
{
    switch (o) {
    case Overlay::Segment: return view_.segment;
    case Overlay::Distances: return view_.distances;
    case Overlay::AxisProjections: return view_.axisProjections;
    case Overlay::PlaneProjections: return view_.planeProjections;
    case Overlay::VerticalCircles: return view_.verticalCircles;
    }
    return false;
}

void SphereWindow::placeSides()
{
    scene_ = placeAvgSphere(model_, view_, std::move(scene_));
    scene_ = placeSepSphere(model_, view_, std::move(scene_));
}

void SphereWindow::activate(const SpherePixel& px)
{
    view_.frameCount = px.frameCount;
    title_ = "Состояние поляризации в пикселе (" + std::to_string(px.x) + " ; " + std::to_string(px.y) + ")";
    std::array<float, 3> avg = px.avg, sep = px.sep;
    SceneLine &range1 = scene_.line(22), &range2 = scene_.line(44);
    if (px.frameCount == 6) {
        // The lines to the plane S3 = 0 keep their visibility: the distances box and the drag govern it.
        range1.rgb = range2.rgb = kDarkBlue;
        sweepInterval_ = 0;
        segmentCaption_ = "Отобразить отрезок от (0;0;0) к точке состояния поляризации";
    } else {
        range1.visible = range2.visible = true;
        range1.rgb = completeS3(avg) ? kViolet : 0;
        range2.rgb = completeS3(sep) ? kViolet : 0;
        sweepInterval_ = 100;
        segmentCaption_ = "Отобразить отрезок от (0;0;0) к вершине отрезка диапазона состояний";
    }
    placeS3Axis(model_, view_.trig(), scene_);
    // Scaled copies: the pixel's values stay as window 1 gave them, so showing the window again
    // scales nothing twice and a component of 2 or more is scaled like any other.
    for (int i = 0; i < 3; ++i) {
        view_.avg[i] = avg[i] * model_.radius;
        view_.sep[i] = sep[i] * model_.radius;
    }
    stepAvg_ = view_.avg[2] / 8;
    stepSep_ = view_.sep[2] / 8;
    view_.curDolp = px.curDolp;
    view_.curDop = px.curDop;
    view_.infoDolp2 = px.infoDolp2;
    view_.infoDop2 = px.infoDop2;
    placeS3Projections(model_, view_, scene_);
    // The circles are wanted again, whatever their box says; they show at the next view option
    // (isometric or turning) or drag release.
    view_.verticalCircles = true;
    for (int n : {12, 14, 34, 36}) scene_.sendToBack(n);
    placeSides();
    scene_.shape2Fill = scene_.shape3Fill = 0xFFFFFF;
    scene_.shape2Border = px.shape2Border;
    scene_.shape3Border = px.shape3Border;
    scene_.line(53).visible = px.clampMarkAvg;
    scene_.line(54).visible = px.clampMarkSep;
}

void SphereWindow::blinkTick()
{
    const bool white = blinkPhase_ == 0;
    blinkPhase_ = white ? 1 : 0;
    scene_.shape2Fill = scene_.shape3Fill = white ? 0xFFFFFF : 0;
    scene_.line(53).rgb = scene_.line(54).rgb = white ? kLightViolet : kViolet;
}

void SphereWindow::sweepOne(float& value, bool goingUp, float end, float step)
{
    // The direction is the tick's; an end reached turns the shared one for the next tick.
    if (goingUp) {
        if (value < end) {
            value += step;
            if (value > end) value = end, rising_ = false;
        } else {
            value = end;
            rising_ = false;
        }
    } else {
        if (value > -end) {
            value -= step;
            if (value < -end) value = -end, rising_ = true;
        } else {
            value = -end;
            rising_ = true;
        }
    }
}

void SphereWindow::sweepTick()
{
    // One direction for both spheres, decided once per tick: either sphere reaching its end turns
    // both, so the two markers move together.
    const bool goingUp = rising_;
    sweepOne(sweepAvg_, goingUp, view_.avg[2], stepAvg_);
    sweepOne(sweepSep_, goingUp, view_.sep[2], stepSep_);
    const ViewTrig t = view_.trig();
    const float cy = static_cast<float>(model_.centreY);
    const float v1 = sweepAvg_ * t.cosTilt - (view_.avg[0] * t.cosTurn - view_.avg[1] * t.sinTurn) * t.sinTilt;
    const float v2 = sweepSep_ * t.cosTilt - (view_.sep[0] * t.cosTurn - view_.sep[1] * t.sinTurn) * t.sinTilt;
    scene_.shape2 = {scene_.markerAvg.x - 1, cy - roundAway(v1) - 1};
    scene_.shape3 = {scene_.markerSep.x - 1, cy - roundAway(v2) - 1};
}

void SphereWindow::selectOption(int option)
{
    if (option < 1 || option > 5) return;
    option_ = option;
    const bool sphereView = option <= 2;
    if (sphereView) {
        for (int n : kS3Labels) scene_.label(n).visible = true;
        setTilt(-0.5f);
    } else {
        const float turn = option == 4 ? 0.0f : kQuarterTurn;
        if (option == 5) {
            tilt_ = kQuarterTurn;
            view_.sinTilt = 1;
            view_.cosTilt = 0;
        } else {
            setTilt(0);
        }
        setTurn(turn);
    }
    if (option == 2) scene_.shape2Fill = scene_.shape3Fill = 0xFFFFFF;
    // A sphere view shows all six chord arrays, the equator included, when the circles are wanted
    // and leaves them as they are otherwise; a plane view hides all six.
    if (!sphereView || view_.verticalCircles)
        for (int a = 0; a < ChordArrayCount; ++a) scene_.setChordsVisible(static_cast<ChordArray>(a), sphereView);
    if (option == 5) {
        for (int n : kS3Labels) scene_.label(n).visible = false;
        for (int n : kS3AxisLines) scene_.line(n).visible = false;
        scene_.line(28).visible = scene_.line(50).visible = false;
    } else {
        if (option >= 3)
            for (int n : kS3Labels) scene_.label(n).visible = true;
        placeS3Axis(model_, view_.trig(), scene_);
        for (int n : kS3AxisLines) scene_.line(n).visible = true;
        placeS3Projections(model_, view_, scene_);
        if (view_.axisProjections) scene_.line(28).visible = scene_.line(50).visible = true;
    }
    // An axis seen end-on loses its arrowhead and captions, unless the view turns.
    const bool turning = rotationInterval_ != 0;
    const bool showS1 = option != 4 || turning, showS2 = option != 3 || turning;
    for (int n : kS1Wings) scene_.line(n).visible = showS1;
    for (int n : kS1Labels) scene_.label(n).visible = showS1;
    for (int n : kS2Wings) scene_.line(n).visible = showS2;
    for (int n : kS2Labels) scene_.label(n).visible = showS2;
    switch (option) {
    case 1: placeSides(); break;
    case 3:
    case 4: scene_ = placeTwoBalls(model_, view_, std::move(scene_)); break;
    case 5: scene_ = placeTwoCircles(model_, view_, std::move(scene_)); break;
    default: break;
    }
    if (option == 1) rotationInterval_ = 0;
    if (option == 2) rotationInterval_ = 100;
}

void SphereWindow::rotationTick()
{
    setTurn(wrapTurn(static_cast<float>(view_.turn + 0.0314159)));
    setTipLengths();
    if (tilt_ == kQuarterTurn)
        scene_ = placeTwoCircles(model_, view_, std::move(scene_));
    else
        scene_ = placeTwoBalls(model_, view_, std::move(scene_));
}

void SphereWindow::showOtherExtras(int picture, bool show)
{
    const PictureLines& o = kPictures[1 - picture];
    // Hidden on the press and shown on the release by the flag alone, in every view.
    if (view_.verticalCircles) {
        scene_.setChordsVisible(o.circleS1S3, show);
        scene_.setChordsVisible(o.circleS2S3, show);
    }
    if (show) {
        scene_.line(o.distance3).visible = view_.frameCount != 6 || view_.distances;
        scene_.line(o.distance2).visible = scene_.line(o.distance1).visible = view_.distances;
        for (int n : {o.plane3, o.plane2, o.plane1}) scene_.line(n).visible = view_.planeProjections;
    } else {
        for (int n : {o.plane3, o.plane2, o.plane1}) scene_.line(n).visible = false;
        if (view_.frameCount > 4) scene_.line(o.distance3).visible = false;
        scene_.line(o.distance2).visible = scene_.line(o.distance1).visible = false;
    }
}

void SphereWindow::pressPicture(int picture, float x)
{
    pressColumn_ = static_cast<int>(roundHalfEven(x));
    showOtherExtras(picture, false);
}

void SphereWindow::dragPicture(int picture, int buttons, float x)
{
    if (buttons != 1) return;
    const float d = static_cast<float>(pressColumn_) - x;
    const int sign = d > 0 ? 1 : d < 0 ? -1 : 0;
    setTurn(snapTurn(wrapTurn(static_cast<float>(view_.turn + 0.078539816 * sign))));
    setTipLengths();
    if (tilt_ != kQuarterTurn)
        scene_ = picture == 0 ? placeAvgSphere(model_, view_, std::move(scene_))
                              : placeSepSphere(model_, view_, std::move(scene_));
    else
        scene_ = placeTwoCircles(model_, view_, std::move(scene_));
}

void SphereWindow::releasePicture(int picture)
{
    placeSides();
    showOtherExtras(picture, true);
}

void SphereWindow::placeSegmentOverlay(int picture)
{
    const PictureLines& q = kPictures[picture];
    const auto& s = picture == 0 ? view_.avg : view_.sep;
    const float dolp = picture == 0 ? view_.curDolp : view_.infoDolp2;
    const float dop = picture == 0 ? view_.curDop : view_.infoDop2;
    const ViewTrig t = view_.trig();
    const ScreenPoint p = project(model_, t, s[1], s[2], s[0]);
    if (dolp > 1 || dop > 1) {
        const float ratio = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]) / model_.radius;
        if (ratio > 0) {
            scene_.line(q.clamp).setEnd(p);
            const ScreenPoint surface = project(model_, t, s[1] / ratio, s[2] / ratio, s[0] / ratio);
            scene_.line(q.clamp).setStart(surface);
            scene_.line(q.clamp).visible = true;
            scene_.line(q.segment).setEnd(surface);
        }
    } else {
        scene_.line(q.segment).setEnd(p);
    }
    scene_.line(q.segment).visible = true;
}

void SphereWindow::setOverlay(Overlay o, bool on, bool leaving)
{
    const ViewTrig t = view_.trig();
    const ScreenPoint centre{static_cast<float>(model_.centreX), static_cast<float>(model_.centreY)};
    for (int picture = 0; picture < 2; ++picture) {
        const PictureLines& q = kPictures[picture];
        const auto& s = picture == 0 ? view_.avg : view_.sep;
        auto pr = [&](float x, float y, float z) { return project(model_, t, x, y, z); };
        auto placeAndShow = [&](int n, ScreenPoint a, ScreenPoint b) {
            scene_.line(n).setStart(a);
            scene_.line(n).setEnd(b);
            scene_.line(n).visible = on;
        };
        const ScreenPoint state = pr(s[1], s[2], s[0]);
        switch (o) {
        case Overlay::Segment:
            if (on) {
                placeSegmentOverlay(picture);
            } else {
                scene_.line(q.segment).visible = false;
                scene_.line(q.clamp).visible = false;
            }
            break;
        case Overlay::Distances:
            if (on) {
                placeAndShow(q.distance3, view_.frameCount == 6 ? pr(s[1], 0, s[0]) : pr(s[1], -s[2], s[0]), state);
                placeAndShow(q.distance2, pr(0, s[2], s[0]), state);
                placeAndShow(q.distance1, pr(s[1], s[2], 0), state);
            } else {
                // Without compensator frames the range of states stays in view.
                if (view_.frameCount == 6) scene_.line(q.distance3).visible = false;
                scene_.line(q.distance2).visible = scene_.line(q.distance1).visible = false;
            }
            break;
        case Overlay::AxisProjections:
            if (on) {
                placeAndShow(q.axisS3, pr(0, s[2], 0), centre);
                placeAndShow(q.axisS1, pr(0, 0, s[0]), centre);
                placeAndShow(q.axisS2, pr(s[1], 0, 0), centre);
            } else {
                for (int n : {q.axisS3, q.axisS1, q.axisS2}) scene_.line(n).visible = false;
            }
            break;
        case Overlay::PlaneProjections:
            if (on) {
                placeAndShow(q.plane3, pr(s[1], 0, s[0]), centre);
                placeAndShow(q.plane2, pr(0, s[2], s[0]), centre);
                placeAndShow(q.plane1, pr(s[1], s[2], 0), centre);
            } else {
                for (int n : {q.plane3, q.plane2, q.plane1}) scene_.line(n).visible = false;
            }
            break;
        case Overlay::VerticalCircles: break;
        }
    }
    switch (o) {
    case Overlay::Segment: view_.segment = on; break;
    case Overlay::Distances: view_.distances = on; break;
    case Overlay::AxisProjections: view_.axisProjections = on; break;
    case Overlay::PlaneProjections: view_.planeProjections = on; break;
    case Overlay::VerticalCircles: {
        view_.verticalCircles = on;
        const bool show = on && (leaving || option_ <= 2);
        // The circles were not placed while off: placed for the view of the moment before they show.
        if (show) placeSides();
        for (const PictureLines& q : kPictures) {
            scene_.setChordsVisible(q.circleS2S3, show);
            scene_.setChordsVisible(q.circleS1S3, show);
        }
        break;
    }
    }
}

}  // namespace sv::sphere

namespace sv::sphere {

std::string markerCentres(const PixelReport& report)
{
    auto point = [](ScreenPoint p) {
        return std::to_string(static_cast<int>(p.x)) + " ; " + std::to_string(static_cast<int>(p.y));
    };
    SphereWindow w;
    w.activate(spherePixel(report));
    std::string out = "FormPolarizInfo5.Shape2=" + point(w.scene().markerAvg) + "\n" +
                      "FormPolarizInfo5.Shape3=" + point(w.scene().markerSep) + "\n";
    w.selectOption(5);
    out += "FormPolarizInfo5.Shape2 (S1-0-S2)=" + point(w.scene().markerAvg) + "\n" +
           "FormPolarizInfo5.Shape3 (S1-0-S2)=" + point(w.scene().markerSep) + "\n";
    return out;
}

}  // namespace sv::sphere
