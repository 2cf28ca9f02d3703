#pragma once
// The steps of a pixel report, shared helpers and the constants of its formulas. The steps run
// in the order the window shows them, each on what the steps before it left in the report.
#include <cmath>
#include <string>

#include "engine/core/number_format.h"
#include "engine/frames/frame_text.h"
#include "engine/pixelinfo/pixel_report.h"

namespace sv {

struct ImageObject;

// The angle constants of the pixel windows: decimal values, not the full-precision ones.
inline constexpr double kPiDec = 3.14159265;
inline constexpr double kQuarterPiDec = 0.7853981625;
inline constexpr double kHalfPiDec = 1.570796325;
inline constexpr double kThreeHalfPiDec = 4.71239475;
inline constexpr double kTwoPiDec = 6.2831853;

inline constexpr Rgb kWhiteRgb{255, 255, 255};
inline constexpr Rgb kBlackRgb{0, 0, 0};
inline constexpr Rgb kClampBorderRgb{144, 76, 216};

// Number texts with the report's decimal separator; a value that is not a finite number is never
// written as a number, so no text holds "nan", "inf" or a made-up figure.
struct Fmt {
    char sep = '.';
    std::string f(double v, int decimals) const { return formatFixedOrUnknown(v, decimals, sep); }
    std::string g(float v) const { return std::isfinite(v) ? formatSingle(v, sep) : kUnknownNumberText; }
};

// A whole value: x − ⌊x⌋ = 0 (at most 0) in single precision.
inline bool wholeSingle(float x) { return static_cast<float>(x - std::floor(x)) <= 0.0f; }
// Degrees as the windows convert them.
inline double degreesDec(double radians) { return radians * 180.0 / kPiDec; }
inline int signOf(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

inline void setText(PixelReport& r, const char* form, const char* name, std::string text)
{
    r.control(form, name).text = std::move(text);
}
inline void setVisible(PixelReport& r, const char* form, const char* name, bool v)
{
    r.control(form, name).visible = v;
}
inline Drawing& drawingOf(PixelReport& r, const char* form, const char* picture)
{
    return r.drawings[std::string(form) + "." + picture];
}

DrawOp lineOp(double x1, double y1, double x2, double y2, Rgb c, int width = 1);
DrawOp pointOp(double x, double y, Rgb c, int width = 1);
DrawOp circleOp(double cx, double cy, double radius, Rgb c);
// A coordinate a painter can hand on: finite and within the 32-bit range.
bool drawable(double v);

// The polarization-ellipse plot of window 1's 47 × 47 pictures.
struct EllipseInput {
    double e = 0;            // ellipticity (minor over major axis, signed)
    double chi = 0;          // ellipticity angle, chooses the trace's step
    float c = 1, s = 0;      // cosine and sine of the azimuth (single)
    double azimuth = 0;      // the arrow's strokes rotate with this, in double precision
    bool show = true;
    int frameCount = 4;
    float degree = 0;        // degree tested for the line of a linear state
    float status = 0;        // pixel status code
    float a0 = 0, addition = 0, transmission = 0;
    int width = 47, height = 47;
};
Drawing ellipsePlot(const EllipseInput& in);
// The ellipse input of an estimate: its ellipticity, angle, rotation and degree; the pixel's
// status, intensity and settings from the report.
EllipseInput ellipseInput(const PixelReport& r, const PixelReportOptions& opt, double e, double chi, float c, float s,
                          double azimuth, float degree, float a0);

// Clears a complex plane and draws its two axes with their arrow heads around (cx, cy).
void planeAxes(Drawing& d, int cx, int cy);

// Steps after the first estimate's intensities, azimuth, planes and degrees.
void firstComplexVariable(PixelReport& r, const Fmt& fmt, const PixelReportOptions& opt);
void secondEstimate(PixelReport& r, const Fmt& fmt, const PixelReportOptions& opt);
// The range painters of window 5's Cartesian planes: 1, 2 (four frames) and 3, 4 (six frames).
void paintRange(PixelReport& r, int painter, const PixelReportOptions& opt);
// Window 3's texts; needs the first estimate's values already in the report.
void fillIntensitiesWindow(PixelReport& r, const ImageObject& o, char separator);
// Window 5's circular planes, from both estimates.
void fillCircularPlanes(PixelReport& r, const Fmt& fmt, const PixelReportOptions& opt);
// Windows 2 and 2B (the latter for a state outside the Poincaré ball) and the texts they give
// window 3.
bool fillEllipseWindows(PixelReport& r, const Fmt& fmt, const PixelReportOptions& opt);  // true: 2B follows

}  // namespace sv
