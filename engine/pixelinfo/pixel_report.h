#pragma once
// Everything the chain of pixel windows shows about one chosen pixel, recomputed from the pixel's
// intensities as plain data: the values later windows read, every text, tool tip, colour and
// visibility the windows get, and the drawings of window 1's ellipses and window 5's planes.
// The windows only render a report; nothing here keeps state between pixels.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/result/readout.h"

namespace sv {

struct ImageObject;

// What one control of a pixel window receives. Unset fields leave the control as it is.
struct ControlState {
    std::optional<std::string> text;     // caption; "\r\n" separates lines
    std::optional<std::string> toolTip;  // empty text clears the tip
    std::optional<Rgb> fill;             // swatch fill / label background
    std::optional<Rgb> border;           // shape border colour
    std::optional<Rgb> foreground;       // text colour; kSystemButtonText for the system's
    std::optional<bool> visible;
    std::optional<int> left, top;        // moved control (pixels in its parent)
    std::optional<int> width, height;    // resized control
};

// The system's button-text colour as a foreground.
inline constexpr Rgb kSystemButtonText{-1, -1, -1};

// The forms of the chain, by the class name of each window.
inline constexpr const char* kWindow1 = "FormPolarizInfo";
inline constexpr const char* kWindow2 = "FormPolarizInfo2";
inline constexpr const char* kWindow2B = "FormPolarizInfo2b";
inline constexpr const char* kWindow3 = "FormPolarizInfo3";
inline constexpr const char* kWindow4 = "FormPolarizInfo5";
inline constexpr const char* kWindow5 = "FormPolarizInfo4";
inline constexpr const char* kWindow6 = "FormPolarizInfo6";

// The settings of the report beside the object.
struct PixelReportOptions {
    char decimalSeparator = '.';
    bool showClampMarkOnSphere = true;
    // Size of window 5's planes (both the same), pixels.
    int planeWidth = 209, planeHeight = 176;
    // Size of window 5's circular planes.
    int circularWidth = 209, circularHeight = 161;
    // Size of window 5's unit labels "i" and "1", for their placement.
    int unitLabelIWidth = 3, unitLabelIHeight = 16;
    int unitLabelOneWidth = 6, unitLabelOneHeight = 13;
    // Size of the ellipse panels of windows 2 and 2B.
    int ellipsePanelWidth = 209, ellipsePanelHeight = 225;
    // Size of window 1's ellipse pictures.
    int ellipseWidth = 47, ellipseHeight = 47;
};

struct PixelReport {
    int x = 1, y = 1;        // chosen pixel, 1-based
    int frameCount = 4;
    float addition = 0;

    // First estimate (normalised by S0).
    float CurI0 = 0, CurI45 = 0, CurI90 = 0, CurI135 = 0, CurIk45 = 0, CurIk135 = 0;  // with the addition
    // The same intensities as the table keeps them, without the addition. Every difference of
    // intensities, and every comparison of one with another, is taken from these: the addition
    // cancels there, and added first it would round away the pixel's own differences once it is
    // some 2^24 times the intensity step.
    float I0 = 0, I45 = 0, I90 = 0, I135 = 0, Ik45 = 0, Ik135 = 0;
    float CurMeanIntensity = 0;  // a0, with the addition
    float CurA2 = 0, CurB2 = 0;
    double CurDolpDouble = 0;    // r = sqrt(a2^2 + b2^2), not divided by a0
    float CurMean0And90 = 0, CurMean45And135 = 0, CurS0ForS3 = 0;  // S'0, S''0, S'''0 (sums)
    float CurDolp = 0;
    double CurAzimuth = 0;
    float RotationSin = 0, RotationCos = 1;
    double CurEllipticity = 0;
    double CurEllipticityAngle = 0;
    float CurDop = 0, CurDocp = 0, CurS3 = 0;
    float InfoEllipticityLimit = 0;
    bool ShowEllipse = true;
    // The pixel's own table values that the windows test.
    float compensatorTransmission = 0, status = 0, compensatorHalfDifference = 0, docpPlane = 0;
    float ellipticityAnglePlane = 0;
    int maxBrightness = -1;           // the object's highest raw value, −1 for 8-bit frames
    float saturationLevel = 255.0f;   // the level of a saturated frame's pixel (the table's)
    bool everyLinearFrameSaturated = false;  // frames 1..4 all counted saturated in plane 6
    // Windows 2 and 2B: the kind of state found (1 to 12; 0 when no case applies) and its colour.
    int EllipseCase = 0;
    Rgb EllipseColour{0, 0, 0};  // the table's signed ellipticity angle (ellipsometric window)

    // Values window 4 (the sphere) reads: normalised by a0, and by the pair sums.
    float SphereAvgS1 = 0, SphereAvgS2 = 0, SphereAvgS3 = 0;
    float SphereSepS1 = 0, SphereSepS2 = 0, SphereSepS3 = 0;

    // Second estimate (normalised by the pair sums); windows 2, 2B, 4, 5 read these.
    float InfoMeanIntensity2 = 0;   // a0' = S'0 / 2
    float InfoNormS1 = 0, InfoNormS2 = 0, InfoNormS3 = 0;
    double InfoDolpDouble2 = 0;     // sqrt(s1^2 + s2^2) of the second estimate
    double CurPhaseDifference = 0;
    float InfoAzimuth2 = 0;
    float InfoDolp2 = 0, InfoDop2 = 0;
    float InfoEllipticity2 = 0, InfoEllipticityAngle2 = 0;
    float InfoEllipticityLimit2 = 0;

    // Window 5's plane origin.
    double ComplexPlaneOriginX = 0, ComplexPlaneOriginY = 0;

    // Controls by "Form.Control" (see kWindow1…): texts, tips, colours, visibility, moves.
    std::map<std::string, ControlState> controls;
    // Pictures by "Form.Picture": window 1's ellipses Picture1/Picture2, window 5's planes.
    std::map<std::string, Drawing> drawings;

    ControlState& control(const std::string& form, const std::string& name)
    {
        return controls[form + "." + name];
    }
    const ControlState* find(const std::string& form, const std::string& name) const
    {
        auto it = controls.find(form + "." + name);
        return it == controls.end() ? nullptr : &it->second;
    }
    std::string text(const std::string& form, const std::string& name) const
    {
        const ControlState* c = find(form, name);
        return c && c->text ? *c->text : std::string();
    }
    // Every window of the chain shows its marker in the fill of window 1's.
    void copyMarkerFill(const std::string& form)
    {
        if (const ControlState* s = find(kWindow1, "Shape1"); s && s->fill) control(form, "Shape1").fill = s->fill;
    }
};

// The report of the object's chosen point; nothing when the object has no table or the point
// lies outside it.
std::optional<PixelReport> pixelReport(const ImageObject& object, const PixelReportOptions& options);
// The same for pixel (x, y), 1-based, of the object's table.
std::optional<PixelReport> pixelReportAt(const ImageObject& object, int x, int y, const PixelReportOptions& options);

// `Form.Control=text` lines (and `Form.Control.ToolTip=…`), line breaks as the two characters
// "\n", in the order of the control names.
std::string formatPixelReport(const PixelReport& report);

}  // namespace sv
