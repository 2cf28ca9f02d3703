#pragma once
// The Poincaré sphere pictures of window 4 as plain data: the model of both spheres (radius,
// centre, the 24-chord great circles and the axes), the view projection, and the scene every
// placing procedure returns: each line of both pictures with its ends, colour, style, visibility
// and drawing order, the axis captions' places and the two state markers.
//
// Model frame, in pixels from the sphere's centre: x along S2, y along S3 (upwards), z along S1.
#include <array>
#include <cstdint>

namespace sv::sphere {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
struct Chord {
    Vec3 start, end;
};
struct ScreenPoint {
    float x = 0, y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// Rounds halves away from zero: R(2.5) = 3, R(-2.5) = -3, R(-0.4) = 0.
float roundAway(float v);

struct SphereModel {
    float radius = 0;   // both spheres
    int centreX = 0, centreY = 0;
    std::array<ScreenPoint, 24> circlePoints{};  // (px, py) of the 24 circle points
    std::array<Chord, 24> circleS2S3{}, equator{}, circleS1S3{};
    std::array<Vec3, 2> axisS1{}, axisS2{}, axisS3{};  // tip, tail
};
// The model of pictures of the given size (the design size is 209 × 185: R = 79, centre (104, 92)).
SphereModel sphereModel(int pictureWidth = 209, int pictureHeight = 185);

// The stored sines and cosines of the view.
struct ViewTrig {
    float cosTurn = 1, sinTurn = 0, cosTilt = 1, sinTilt = 0;
};
ScreenPoint project(const SphereModel& m, const ViewTrig& v, float x, float y, float z);

enum class LineStyle : std::uint8_t { Solid, Dotted };
enum class LineRole : std::uint8_t {
    None,             // a number without a line of its own
    CircleChord,      // the equator and the two vertical great circles
    Axis,
    ArrowWing,
    Segment,          // from the centre to the state point (or to the surface)
    ClampMark,        // the part of the segment outside the ball
    Distance,         // to a coordinate plane; for four frames also the range of states
    PlaneProjection,  // dotted
    AxisProjection,
};

struct SceneLine {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::uint32_t rgb = 0;  // 0xRRGGBB
    LineStyle style = LineStyle::Solid;
    LineRole role = LineRole::None;
    bool visible = true;
    std::int8_t picture = 0;  // 0: Picture1, 1: Picture2
    int order = 0;            // drawing order within the picture, lowest first
    void setStart(ScreenPoint p) { x1 = p.x, y1 = p.y; }
    void setEnd(ScreenPoint p) { x2 = p.x, y2 = p.y; }
};

struct SceneLabel {
    float left = 0, top = 0;
    bool visible = true;
};

// The chord arrays, by the line number of their controls.
enum ChordArray { Chords4, Chords10, Chords11, Chords31, Chords32, Chords33, ChordArrayCount };
int chordArrayNumber(ChordArray a);

struct SphereScene {
    static constexpr int kLineCount = 55;   // Line12…Line54 by number; the chord arrays apart
    static constexpr int kLabelCount = 40;  // Label12…Label39 by number
    std::array<SceneLine, kLineCount> lines{};
    std::array<std::array<SceneLine, 24>, ChordArrayCount> chords{};
    std::array<SceneLabel, kLabelCount> labels{};
    ScreenPoint shape2, shape3;         // left and top of the 3 × 3 markers
    std::uint32_t shape2Fill = 0xFFFFFF, shape3Fill = 0xFFFFFF;
    std::uint32_t shape2Border = 0, shape3Border = 0;
    ScreenPoint markerAvg, markerSep;   // the state points of Picture1 and Picture2
    float arrowAngle = 0;               // of the last axis placed
    int frontOrder = 1000, backOrder = -1;

    SceneLine& line(int number) { return lines[static_cast<std::size_t>(number)]; }
    const SceneLine& line(int number) const { return lines[static_cast<std::size_t>(number)]; }
    SceneLabel& label(int number) { return labels[static_cast<std::size_t>(number)]; }
    const SceneLabel& label(int number) const { return labels[static_cast<std::size_t>(number)]; }
    void bringToFront(int number) { line(number).order = ++frontOrder; }
    void sendToBack(int number) { line(number).order = --backOrder; }
    void setChordsVisible(ChordArray a, bool v)
    {
        for (SceneLine& l : chords[a]) l.visible = v;
    }
};

// The scene right after the window is set up: the equator placed at the start view (tilt -0.5,
// turn 2.3561945), every line in its colour and style, the construction lines' fixed ends at the
// centre, the distance lines and the clamp marks hidden.
SphereScene initialScene(const SphereModel& m);

// What the placing procedures read besides the model.
struct SphereView {
    float turn = 0;                 // radians; the procedures take its sine and cosine
    float cosTilt = 1, sinTilt = 0; // as stored
    std::array<float, 3> avg{};     // s1, s2, s3 normalised by the averaged S0, in pixels
    std::array<float, 3> sep{};     // the same by the separate sums
    float curDolp = 0, curDop = 0, infoDolp2 = 0, infoDop2 = 0;
    int frameCount = 6;
    bool segment = true, distances = false, axisProjections = true, planeProjections = true,
         verticalCircles = true;
    ViewTrig trig() const;
};

// The four placing procedures. Each returns `scene` with what it places moved; visibility,
// colours and captions are left as they are.
SphereScene placeAvgSphere(const SphereModel& m, const SphereView& v, SphereScene scene);   // Picture1's
SphereScene placeSepSphere(const SphereModel& m, const SphereView& v, SphereScene scene);   // Picture2's
SphereScene placeTwoBalls(const SphereModel& m, const SphereView& v, SphereScene scene);    // both, side views
SphereScene placeTwoCircles(const SphereModel& m, const SphereView& v, SphereScene scene);  // both, from above

// The S3 axis, vertical in every view: its top and arrowhead at the top edge, its lower end projected.
void placeS3Axis(const SphereModel& m, const ViewTrig& t, SphereScene& scene);
// The outer ends of the projections on the S3 axis (when those are shown).
void placeS3Projections(const SphereModel& m, const SphereView& v, SphereScene& scene);

// Colours (0xRRGGBB).
inline constexpr std::uint32_t kViolet = 0x7000F0, kLightViolet = 0x8115FA, kDarkBlue = 0x000080;

}  // namespace sv::sphere
