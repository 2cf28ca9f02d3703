#pragma once
// A diagnostic of one pixel: the circular component S3 that makes the ellipticity implied by the
// Stokes vector agree with the ellipticity of the harmonic analysis, found by a coarse search in
// steps of 1 and a fine one in steps of 0.02, with the plot of the target function and the
// reports.
#include <optional>
#include <string>
#include <vector>

namespace sv {

struct S3Input {
    float a0 = 0, a2 = 0, b2 = 0;
    double ellipticityAngle = 0;  // χ, radians
    int status = 0;
};

struct S3PlotPoint {
    int x = 0, y = 0;
    int r = 0, g = 0, b = 0;
};
struct S3PlotLine {
    int x = 0, y1 = 0, y2 = 0;
    int r = 0, g = 0, b = 0;
};

struct S3Check {
    std::vector<S3PlotPoint> points;
    std::vector<S3PlotLine> lines;
    int steps = 0;
    double preliminary = 0;    // S3доп
    float final = 0;           // S3доп2
    double bestError = 0;      // Min2
    std::string message1;
    std::optional<std::string> message2;
};

// Nothing when S1 = S2 = 0 (or S0 = 0): the window opens empty. `halfWidth` is half the plot's
// width (264). Undefined steps (a zero modulus, a negative root) are skipped.
std::optional<S3Check> s3Check(const S3Input& in, int halfWidth, char separator);

// A number as plain text: at most 7 significant digits, no trailing zeros.
std::string plainNumber(double v, char separator);

}  // namespace sv
