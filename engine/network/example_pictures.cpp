/*
 * Paints a small sphere pixel by pixel, each colour being the value a result type would ideally
 * have at that point. The distance from the centre gives the slope and the angle gives the
 * direction; the picture number then selects which quantity is derived from them and which colour
 * scale shows it. Pixels beyond the radius keep their initial 0 and so stay transparent.
 */
#include "engine/network/example_pictures.h"

#include <algorithm>
#include <cmath>

#include "engine/network/network_colours.h"

namespace sv {

namespace {

constexpr double kPi = 3.14159265358979;

// Folds a direction into (−π; π].
double fold(double a)
{
    while (a <= -kPi) a += 2 * kPi;
    while (a > kPi) a -= 2 * kPi;
    return a;
}

// Direction without sign about the axis at angle `axis`: 1 across the axis, 0 along it, negative
// on the far side.
double unsignedDirection(double phi, double axis)
{
    const double a = fold(phi - axis);
    // With the axis at 0, φ = π/4 gives 0.5, φ = π/2 gives 1 and φ = −π/4 gives −0.5.
    const double v = 1.0 - std::fabs(std::fabs(a) - kPi / 2) / (kPi / 2);
    return a < 0 ? -v : v;
}

}  // namespace

Raster exampleSpherePicture(int n)
{
    const bool disc = (n >= 4 && n <= 8) || (n >= 13 && n <= 22);
    if (!disc) return {};
    constexpr int W = 33, H = 29;
    Raster r(W, H, 0u);
    const double cx = (W + 1) / 2.0, cy = (H + 1) / 2.0, R = 13.5;
    for (int y = 1; y <= H; ++y)
        for (int x = 1; x <= W; ++x) {
            const double dx = x - cx, dy = cy - y;  // y up
            // The offsets are whole numbers, so their squares never add up to 13.5² = 182.25: ρ
            // stays below 1 on the disc and the tangent of the slope stays finite.
            const double rho = std::hypot(dx, dy) / R;
            if (rho > 1.0) continue;
            const double slope = std::asin(std::min(rho, 1.0));
            // At the centre atan2(0, 0) yields 0, although no direction exists there; pictures 4
            // to 8 cover that pixel with the white dot.
            const double phi = std::atan2(dy, dx);
            // The slope along x and along y of the sphere at this point.
            const double sx = std::atan(std::tan(slope) * std::cos(phi));
            const double sy = std::atan(std::tan(slope) * std::sin(phi));
            const auto sgn = [](double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; };
            std::uint32_t c = 0;
            switch (n) {
            case 13: c = depthScaleColour(1.0 - std::cos(slope)); break;
            case 14: c = depthScaleColour(slope / (kPi / 2)); break;
            case 15: c = axisScaleColour((1.0 - std::cos(sx)) * sgn(sx)); break;
            case 19: c = axisScaleColour(1.0 - std::cos(sx)); break;
            case 16: c = axisScaleColour((1.0 - std::cos(sy)) * sgn(sy)); break;
            case 20: c = axisScaleColour(1.0 - std::cos(sy)); break;
            case 17: c = resultScaleColour(7, std::fabs(dx) < 0.5 ? 0.0 : sgn(dx)); break;
            case 18: c = resultScaleColour(8, std::fabs(dy) < 0.5 ? 0.0 : sgn(dy)); break;
            case 8: c = directionScaleColour(unsignedDirection(phi, 0.0)); break;
            case 7: c = directionScaleColour(unsignedDirection(phi, -kPi / 2)); break;
            case 21: c = directionScaleColour(unsignedDirection(phi, kPi / 3)); break;
            case 22: c = directionScaleColour(unsignedDirection(phi, 2 * kPi / 3)); break;
            case 6: c = directionScaleColour(phi / kPi); break;
            case 5: {
                double a = phi;
                // Opposite directions share a value here: φ = 3π/4 becomes −π/4 and is coloured as
                // −0.5, the same as φ = −π/4.
                if (a > kPi / 2) a -= kPi;
                if (a <= -kPi / 2) a += kPi;
                c = directionScaleColour(a / (kPi / 2));
                break;
            }
            // Negative angles move up by 2π, so the scale receives 0 up to 2: φ = −π/2 is coloured
            // as 1.5.
            case 4: c = directionScaleColour((phi < 0 ? phi + 2 * kPi : phi) / kPi); break;
            default: break;
            }
            r.at(x, y) = c;
        }
    // A small white dot at the centre of the direction pictures.
    if (n >= 4 && n <= 8) r.at(17, 15) = rgb(255, 255, 255);
    return r;
}

}  // namespace sv
