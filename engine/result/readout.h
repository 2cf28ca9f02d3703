#pragma once
// The indicator panel's description of one pixel: texts, level bars, the map cursor picture and
// the figure indicators, computed from the pixel's values as plain data. The window replays the
// drawings with its painter; nothing here keeps state between pixels.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/exact_decimal.h"

namespace sv {

struct ImageObject;
struct PixelParameters;

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
// A colour with every component clamped to 0..255 (rounded half to even first).
Rgb rgbClamped(double r, double g, double b);

// One drawing step in a small picture, in its pixel coordinates (y downward).
struct DrawOp {
    enum Kind { Point, Line, Box, FilledBox, Circle, Arc };
    Kind kind = Point;
    // circle: centre (x1, y1), radius x2; arc: the same, from angle y2 to `end` (radians,
    // counter-clockwise as seen on the screen, 0 pointing right)
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Rgb colour;
    int width = 1;
    bool dotted = false;
    float end = 0;  // an arc's end angle
    bool operator==(const DrawOp&) const = default;
};

// A picture's content after one pass: when `drawn` is false the picture keeps what it shows.
struct Drawing {
    bool drawn = false;
    std::vector<DrawOp> ops;
    // The hemisphere of the S3 indicator is painted under the ops for this azimuth when set.
    std::optional<double> hemisphereAzimuth;
};

// The values of one pixel that the readouts use (the fetch of the a2/b2 variant plus the degree
// of polarization and the four analyser intensities). Intensities here are without the addition.
struct ReadoutPixel {
    float a0 = 0;           // mean intensity
    double e = 0;           // ellipticity (its sign is the handedness on six-frame objects)
    double chi = 0;         // ellipticity angle, radians
    double azimuth = 0;     // radians
    float status = 0;       // pixel status code
    int clipping = 0;       // clipping code
    double deficit = 0;     // brightness deficit
    float dolp = 0;         // degree of linear polarization, limited to 3
    float dop = 0;          // degree of polarization (six frames)
    float docp = 0;         // degree of circular polarization
    float a2 = 0, b2 = 0;
    float s3 = 0;           // compensator half-difference (six frames)
    float i0 = 0, i45 = 0, i90 = 0, i135 = 0;
};

// Reads pixel (x, y), 1-based, of the table; nothing when it lies outside the table.
std::optional<ReadoutPixel> readoutPixelAt(const PixelParameters& table, int x, int y);

// What the readouts need of the object and the session.
struct ReadoutObject {
    int frameCount = 4;
    float add = 0;               // brightness addition
    int maxBrightness = -1;      // -1: no high-depth frames
    int minBrightness = 65536;
    int brightnessRange = 1;
    float gradationTop = 255;    // the gradation correction's value for 255
    char decimalSeparator = '.';
    ExactDecimal addAsTyped{};   // the sum typed for the addition (ImageObject::ObjectBrightnessAdditionAsTyped)
};
// What the readouts need of object `o`, with the session's decimal separator.
ReadoutObject readoutObjectOf(const ImageObject& o, char decimalSeparator);

enum class ReadoutKind { Live, ChosenPoint };

struct PanelReadout {
    std::string label10, label11;  // "X:  n", "Y:  n"
    std::string label16;           // intensity
    std::string label1;            // degree of polarization
    std::string label2;            // angle of ellipticity
    std::string label3;            // azimuth
    std::optional<Rgb> label2Colour;
    std::optional<std::string> label5;  // harmonic-analysis fault
    Drawing picture1, picture2, picture3;
    int cursorIndex = 0;                // the map cursor picture (live readout)
};

// Texts and bars of the panel for pixel (x, y).
PanelReadout panelReadout(const ReadoutPixel& p, const ReadoutObject& o, int x, int y, ReadoutKind kind);

// The cursor picture (0..213) for a pixel: 0 when it shows no polarization, else the picture of
// its azimuth sector and ellipticity band.
int cursorPictureIndex(const ReadoutPixel& p, int frameCount, float add);

// Which figure pictures are shown in the panel (a hidden picture is not drawn).
struct FigureVisibility {
    bool picture12 = true, picture13 = false, picture14 = true, picture4 = true, picture5 = true, picture6 = true;
};

struct FigureReadout {
    Drawing picture12, picture13, picture6, picture5, picture14, picture4;
    std::optional<std::string> label5;  // a figure's own fault text, written after the panel's
};

// The figure indicators of one pixel. infoEllipticity2 is the pixel windows' second ellipticity
// estimate (the handedness arrow of six-frame objects).
FigureReadout figureReadout(const ReadoutPixel& p, const ReadoutObject& o, const FigureVisibility& v,
                            float infoEllipticity2);

}  // namespace sv
