#pragma once
// The behaviour of the sphere window as a state machine without widgets: activation for a pixel,
// the five view options, the drag, the three timers and the five overlay boxes. The window keeps
// the pixel's normalised state as given and scales a copy on each activation; the scene it holds
// is what the pictures show.
#include <array>
#include <string>

#include "engine/pixelinfo/sphere_scene.h"

namespace sv {
struct PixelReport;
}

namespace sv::sphere {

// What the sphere window takes from window 1 for a pixel.
struct SpherePixel {
    int x = 1, y = 1;
    int frameCount = 6;
    std::array<float, 3> avg{};  // s1, s2, s3 normalised by the averaged S0
    std::array<float, 3> sep{};  // normalised by S'0 and S''0
    float curDolp = 0, curDop = 0, infoDolp2 = 0, infoDop2 = 0;
    std::uint32_t shape2Border = 0, shape3Border = 0;
    bool clampMarkAvg = false, clampMarkSep = false;  // Line53, Line54 shown
};
SpherePixel spherePixel(const PixelReport& report);

enum class Overlay { Segment = 1, Distances, AxisProjections, PlaneProjections, VerticalCircles };

inline constexpr float kQuarterTurn = 1.5707964f;
inline constexpr float kHalfTurn = 3.1415927f;
inline constexpr float kStartTurn = 2.3561945f;

class SphereWindow {
public:
    explicit SphereWindow(int pictureWidth = 209, int pictureHeight = 185);

    void activate(const SpherePixel& pixel);
    void selectOption(int option);                 // 1…5
    // The boxes Check1…Check5: a click, or the focus leaving the box (`leaving`), which applies
    // the box's state once more and, for the vertical circles, shows them in every view.
    void setOverlay(Overlay o, bool on, bool leaving = false);
    void pressPicture(int picture, float x);       // 0: Picture1, 1: Picture2
    void dragPicture(int picture, int buttons, float x);  // buttons: bit 1 = left
    void releasePicture(int picture);
    void blinkTick();     // Timer1
    void sweepTick();     // Timer2
    void rotationTick();  // Timer3

    const SphereModel& model() const { return model_; }
    const SphereScene& scene() const { return scene_; }
    const SphereView& view() const { return view_; }
    float tilt() const { return tilt_; }
    int option() const { return option_; }
    bool overlay(Overlay o) const;
    // Timer intervals in milliseconds, 0 when stopped.
    int blinkInterval() const { return 900; }
    int sweepInterval() const { return sweepInterval_; }
    int rotationInterval() const { return rotationInterval_; }
    std::string title() const { return title_; }            // Label1
    std::string turnCaption() const { return turnCaption_; }  // Label10
    std::string segmentCaption() const { return segmentCaption_; }  // Check1
    float sweepAvg() const { return sweepAvg_; }
    float sweepSep() const { return sweepSep_; }

    // The turn after a drag step or a tick: wrapped to ±π; the caption reads whole degrees,
    // 0 in the view S1-0-S3.
    static float wrapTurn(float turn);
    static float snapTurn(float turn);
    static std::string turnDegrees(float turn);

private:
    void setTurn(float turn);
    void setTilt(float tilt);
    void setTipLengths();
    void placeSides();
    void sweepOne(float& value, bool goingUp, float end, float step);
    void placeSegmentOverlay(int picture);
    void showOtherExtras(int picture, bool show);

    SphereModel model_;
    SphereScene scene_;
    SphereView view_;
    float tilt_ = -0.5f;
    int option_ = 1;
    int sweepInterval_ = 80, rotationInterval_ = 0;
    int blinkPhase_ = 0;
    float sweepAvg_ = 0, sweepSep_ = 0, stepAvg_ = 0, stepSep_ = 0;
    bool rising_ = false;  // the first sweep falls
    int pressColumn_ = 0;
    std::string title_ = "Состояние поляризации в пикселе X ; Y";
    std::string turnCaption_ = "Угол";
    std::string segmentCaption_ = "Отобразить отрезок от (0;0;0) к точке состояния поляризации";
};

}  // namespace sv::sphere

namespace sv::sphere {
// The centres of the two state markers, `FormPolarizInfo5.Shape2=x ; y` and `.Shape3`, in the
// start view and, as `FormPolarizInfo5.Shape2 (S1-0-S2)=…`, seen from above.
std::string markerCentres(const PixelReport& report);
}  // namespace sv::sphere
