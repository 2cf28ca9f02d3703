/*
 * Derives, pixel by pixel, the ideal slope, direction, depth and weight planes of a reference
 * sphere, plane or cylinder from its geometry. The working rectangle and its half-pixel ratios
 * come first, since the sphere and cylinder formulas read them. For spheres of a direction result
 * type the weight plane temporarily holds the pixel's radius, and the same radius is tallied by
 * ring. Once the tallies are merged and finished, a last pass over the object's planes turns those
 * radii into final weights and fills the neighbour weights. That pass must run once, after the
 * last pixel is written.
 */
#include "engine/network/training_targets.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/compute/harmonic_analysis.h"
#include "engine/core/number_format.h"
#include "engine/core/parallel.h"
#include "engine/network/pass_chunks.h"
#include "engine/core/rounding.h"

namespace sv {

namespace {

// The angle literals the network's targets have always used (not full-precision π), beside kPi,
// kHalfPi and kSixthPi of the harmonic analysis.
constexpr double kThreeHalfPi = 4.71239475;
constexpr double kTwoPi = 6.2831853;
constexpr double kThirdPi = 1.04719755;
constexpr double kTwoThirdPi = kThirdPi + kThirdPi;
// Their single roundings, for comparisons with stored plane values.
constexpr float kHalfPiF = static_cast<float>(kHalfPi);  // 1.5707964
constexpr float kPiF = static_cast<float>(kPi);          // 3.1415927
constexpr float kThreeHalfPiF = static_cast<float>(kThreeHalfPi);
constexpr float kTwoPiF = static_cast<float>(kTwoPi);

// Arcsine as the arctangent of v / √(1 − v²), as the targets were always computed.
double arcsin(double v) { return std::atan(v / std::sqrt(1.0 - v * v)); }
double sgn(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

// The pixel's offset from the ellipse centre, the axis across the foci stretched so that the
// ellipse becomes a circle of radius R.
void sphereOffsets(const ReferenceObject& o, const TrainingRegion& r, int x, int y, float& ox, float& oy)
{
    // The ratio is the long semi-axis over the short one, so a semi-axis of 10 against 5 gives 2,
    // and a pixel 5 off along the short axis gets the offset 10, the same as at the end of the
    // long axis.
    const double k = r.EllipseAxisRatio;
    if (o.ObjectEllipseVertical) {
        ox = static_cast<float>((x - static_cast<double>(o.ObjectEllipseFocusX)) * k);
        oy = static_cast<float>(y - (static_cast<double>(o.ObjectEllipseFocusY) + o.ObjectEllipseLowerFocusY) / 2.0);
    } else {
        ox = static_cast<float>(x - (static_cast<double>(o.ObjectEllipseFocusX) + o.ObjectEllipseRightFocusX) / 2.0);
        oy = static_cast<float>((y - static_cast<double>(o.ObjectEllipseFocusY)) * k);
    }
}

// Planes are numbered from 1 while the pixel's values start at index 0.
float& P(float* pixel, int plane) { return pixel[plane - 1]; }

// Span of slope angle a pixel at `offset` from the centre covers, relative to half the span of
// the central pixel.
float slopeSpanWeight(double offset, double half, float halfPixelSlope)
{
    // Adding half a pixel to the radius puts the outer edge of the rim pixel exactly at sine 1.
    // With half = 10 the central pixel weighs 2, and the pixel at offset 10 about 9.2, because the
    // surface turns away fastest there.
    const double a = (offset + 0.5) / (half + 0.5);
    const double b = (offset - 0.5) / (half + 0.5);
    // At 1 the arctangent form divides by zero and beyond it the root is of a negative number, so
    // the rim takes the quarter turn directly.
    const double asinA = a >= 1.0 ? kHalfPi : arcsin(a);
    return static_cast<float>((asinA - arcsin(b)) / halfPixelSlope);
}

// Tests the pixel against the ellipse, then takes the slope from its stretched radius and the
// direction from its stretched offset. The sign planes are written before the test, so pixels
// outside the ellipse carry them too.
void sphereTargets(const ReferenceObject& o, const TrainingRegion& r, const NetworkSettings& net, int x, int y,
                   float* px, RadiusCounts& counts)
{
    const double R = o.ObjectEllipseRadius;
    float ox, oy;
    sphereOffsets(o, r, x, y, ox, oy);
    P(px, NeuroPlaneSlopeSignX) = static_cast<float>(sgn(ox));
    P(px, NeuroPlaneSlopeSignY) = static_cast<float>(sgn(oy));

    const auto dist = [](double ax, double ay, double bx, double by) {
        return static_cast<float>(std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by)));
    };
    const float first = dist(o.ObjectEllipseFocusX, o.ObjectEllipseFocusY, x, y);
    const float second = o.ObjectEllipseVertical ? dist(o.ObjectEllipseFocusX, o.ObjectEllipseLowerFocusY, x, y)
                                                 : dist(o.ObjectEllipseRightFocusX, o.ObjectEllipseFocusY, x, y);
    // A point lies in the ellipse when its distances to the two foci add up to at most the long
    // axis, 2R. Both sides are narrowed to single precision, so a difference below that precision
    // does not push a rim pixel out.
    if (static_cast<float>(first + second) > static_cast<float>(2.0 * R)) {
        P(px, NeuroPlaneWeight) = 0;
        P(px, NeuroPlaneSlope) = 0;
        P(px, NeuroPlaneDirection) = 0;
        // Inside the sphere the depth is 1 − cos of the slope and stays within 0 to 1, so 2 sets
        // outside pixels apart.
        P(px, NeuroPlaneDepth) = 2;
        P(px, NeuroPlanePseudoDepthX) = 0;
        P(px, NeuroPlanePseudoDepthY) = 0;
        return;
    }
    const float rad = static_cast<float>(std::sqrt(static_cast<double>(ox) * ox + static_cast<double>(oy) * oy));
    const int type = net.NetResultType;
    if (isValueType(type)) {
        P(px, NeuroPlaneWeight) = slopeSpanWeight(rad, R, r.HalfPixelSlope);
    } else if (isDirectionType(type)) {
        // The radius is parked in the weight plane as a key: sphereNeighbourWeights later looks up
        // how many pixels share its ring and replaces it. The centre has no direction, so it is
        // neither counted nor given a weight here.
        if (rad > 0) {
            counts.add(rad);
            P(px, NeuroPlaneWeight) = rad;
        }
    } else {
        P(px, NeuroPlaneWeight) = 1;
    }
    // The extra 0.1 keeps the rim short of vertical: with R = 10 and a radius of 10 the sine is
    // about 0.990, the slope 1.430 and the depth 0.86. The fallback to π/2 covers a quotient that
    // rounds to 1.
    const float slopeSine = static_cast<float>(rad / (R + 0.1));
    const float theta = std::fabs(slopeSine) < 1.0f ? static_cast<float>(arcsin(slopeSine)) : kHalfPiF;
    P(px, NeuroPlaneSlope) = theta;
    P(px, NeuroPlaneDepth) = static_cast<float>(1.0 - std::cos(static_cast<double>(theta)));

    // Direction of the vector (dx, −dy), in the convention of the result type or the range.
    const double dx = ox, dy = oy;
    // The arctangent covers only half a turn, so the sign of dx picks the half in the cases below.
    // dx = 0 is kept out of the division and handled by each case. Image Y grows downward, hence
    // the minus signs.
    const double t = dx != 0 ? std::atan(dy / dx) : 0.0;
    std::optional<double> dir;
    switch (type) {
    // Left and right are folded together: offsets (3, −3) and (−3, −3) both give π/4.
    case 6: dir = dx > 0 ? -t : dx < 0 ? t : (dy > 0 ? -kHalfPi : kHalfPi); break;
    // Up and down are folded together and the sign tells the side: (3, 3) and (3, −3) give π/4,
    // while (−3, 3) and (−3, −3) give −π/4.
    case 9: dir = dx > 0 ? kHalfPi - std::fabs(t) : dx < 0 ? std::fabs(t) - kHalfPi : 0.0; break;
    case 10:
        // The two formulas of each side meet at t = π/6, both giving −π/2 on the right and π/2 on
        // the left, so the fold has no jump and the result stays within ±π/2.
        if (dx > 0) dir = t <= kSixthPi ? -kThirdPi - t : t - kTwoThirdPi;
        else if (dx < 0) dir = t <= kSixthPi ? kThirdPi + t : kTwoThirdPi - t;
        else dir = dy <= 0 ? kSixthPi : -kSixthPi;
        break;
    case 11:
        // The same kind of fold as in case 10, but with the meeting point at t = −π/6.
        if (dx > 0) dir = t <= -kSixthPi ? -t - kTwoThirdPi : t - kThirdPi;
        else if (dx < 0) dir = t <= -kSixthPi ? t + kTwoThirdPi : kThirdPi - t;
        else dir = dy <= 0 ? -kSixthPi : kSixthPi;
        break;
    default:
        switch (net.NetDirectionRange) {
        // Full turn from 0 to 2π: the offset (3, 3), below and to the right, has t = π/4 and gives
        // 7π/4. The centre falls under dy >= 0 and gets 3π/2, whereas the two other ranges give it
        // π/2.
        case 0:
            if (dx > 0) dir = dy > 0 ? kTwoPi - t : -t;
            else if (dx < 0) dir = kPi - t;
            else dir = dy >= 0 ? kThreeHalfPi : kHalfPi;
            break;
        // Opposite directions share one value here: (3, −3) and (−3, 3) both give π/4.
        case 1: dir = dx != 0 ? -t : kHalfPi; break;
        case 2:
            if (dx > 0) dir = std::atan(-dy / dx);
            else if (dx < 0) dir = dy <= 0 ? kPi - t : -kPi - t;
            else dir = dy > 0 ? -kHalfPi : kHalfPi;
            break;
        default: break;
        }
    }
    // A direction range of no known code leaves dir empty, and the plane keeps the value it had.
    if (dir) P(px, NeuroPlaneDirection) = static_cast<float>(*dir);
    if (type != 4 && type != 5) return;

    // The direction is read back from its plane so that it has the same single rounding as the
    // constants it is compared with; the double value would miss the exact matches.
    const float phi = P(px, NeuroPlaneDirection);
    // On a unit sphere s0 is the cosine of the full slope, while sx and sy are the cosines within
    // the horizontal and vertical sections through the pixel. With R = 9.5 and offset (6, 0), u =
    // 0.6 and s0 = 0.8, a pseudo depth of 0.2; with (6, 5), sx is about 0.721, giving 0.279.
    const double u = dx / (R + 0.5), v = dy / (R + 0.5);
    const double inner = 1.0 - u * u - v * v;
    const double s0 = std::sqrt(inner), sx = std::sqrt(inner / (1.0 - v * v)), sy = std::sqrt(inner / (1.0 - u * u));
    float& p26 = P(px, NeuroPlanePseudoDepthX);
    float& p27 = P(px, NeuroPlanePseudoDepthY);
    // At a vertical surface the cosines carry nothing more, so both components are set to −1, 0 or
    // 1 by the direction alone. Where the range folds opposite directions together, the sign of dx
    // or dy tells the side.
    if (theta == kHalfPiF || theta == -kHalfPiF) {
        const float side = dx >= 0 ? 1.0f : -1.0f;
        if (phi == 0.0f) p26 = side, p27 = 0;
        else if (phi == kPiF || phi == -kPiF) p26 = -1, p27 = 0;
        else if (phi == kHalfPiF) p26 = 0, p27 = dy <= 0 ? 1.0f : -1.0f;
        else if (phi == -kHalfPiF || phi == kThreeHalfPiF) p26 = 0, p27 = -1;
        else if (phi > 0 && phi < kHalfPiF) p26 = side, p27 = side;
        else if ((phi > -kHalfPiF && phi < 0) || (phi > kThreeHalfPiF && phi < kTwoPiF)) p26 = side, p27 = -side;
        else if (phi > kHalfPiF && phi < kPiF) p26 = -1, p27 = 1;
        else p26 = -1, p27 = -1;
        return;
    }
    if (type == 4) {
        if (phi == kHalfPiF || phi == -kHalfPiF) p26 = 0;
        else if (phi == 0.0f) p26 = static_cast<float>(dx >= 0 ? 1.0 - s0 : s0 - 1.0);
        else if (phi == kPiF || phi == -kPiF) p26 = static_cast<float>(s0 - 1.0);
        else p26 = static_cast<float>(dx >= 0 ? 1.0 - sx : sx - 1.0);
    } else {
        if (phi == 0.0f || phi == kPiF || phi == -kPiF) p27 = 0;
        else if (phi == kHalfPiF) p27 = static_cast<float>(dy <= 0 ? 1.0 - s0 : s0 - 1.0);
        else if (phi == -kHalfPiF || phi == kThreeHalfPiF) p27 = static_cast<float>(s0 - 1.0);
        else p27 = static_cast<float>(dy <= 0 ? 1.0 - sy : sy - 1.0);
    }
}

// Plane 12 of a plane object; none when the direction lies outside what its result type folds.
std::optional<double> planeDirection(double d, int type)
{
    // Folds the object's one direction, in radians, into the convention of the result type; types
    // without a case below keep it unchanged.
    const double a = kSixthPi;
    switch (type) {
    case 6:
        // For example, 3π/4 becomes π/4 and 7π/4 becomes −π/4.
        if (d >= 0 && d <= kHalfPi) return d;
        if (d > kHalfPi && d <= kThreeHalfPi) return kPi - d;
        return d - kTwoPi;
    case 9:
        // π/4, 3π/4, 5π/4 and 7π/4 all become π/4: what is left is the angle from the vertical.
        if (d >= -kHalfPi && d <= kHalfPi) return kHalfPi - std::fabs(d);
        if (d > kPi && d <= kThreeHalfPi) return kThreeHalfPi - d;
        if (d > kThreeHalfPi) return d - kPi - kHalfPi;
        return d - kHalfPi;
    case 10:
        // Each interval is half a turn wide and lands within ±π/2: π/2 becomes π/6, and π becomes
        // π/3 through 4.1887902, which is four times kThirdPi. Angles below −7π/6 or above 17π/6
        // have no value, and the caller refuses the object.
        if (d >= -a && d <= kPi - a) return d - kThirdPi;
        if (d > kPi - a && d <= kTwoPi - a) return 4.1887902 - d;
        if (d > kTwoPi - a && d <= kTwoPi + kPi - a) return d - kTwoPi - kThirdPi;
        if (d >= -kPi - a && d < -a) return -d - 2.0943951;
        return std::nullopt;
    case 11:
        // The same scheme shifted: π/2 becomes −π/6, and 3π/2 becomes π/6. The accepted angles run
        // from −11π/6 to 13π/6.
        if (d >= 0.523598775 && d <= 3.665191425) return d - 2.0943951;
        if (d > 3.665191425 && d <= kTwoPi + a) return (kTwoPi - kThirdPi) - d;
        if (d >= -2.617993875 && d < a) return -d - kThirdPi;
        if (d >= -kTwoPi + a && d < -2.617993875) return d + 4.1887902;
        return std::nullopt;
    default: return d;
    }
}

bool insideRectangle(const ReferenceObject& o, int x, int y)
{
    // The edges belong to the rectangle. If the corners are swapped along an axis, no pixel is
    // inside.
    return !(x < o.ObjectPointX || x > o.ObjectCornerX || y < o.ObjectPointY || y > o.ObjectCornerY);
}

// Slope and direction are constant over a plane object, so the pixel's position only decides
// between the real targets and zero weight. An empty return means success; a text is the refusal,
// and the remaining planes are then left unwritten.
std::string planeTargets(const ReferenceObject& o, const NetworkSettings& net, int n, int x, int y, float* px)
{
    const double theta = o.ObjectPlaneSlopeRadians;
    const double d = o.ObjectSlopeDirectionRadians;
    P(px, NeuroPlaneSlope) = static_cast<float>(theta);
    const std::optional<double> dir = planeDirection(d, net.NetResultType);
    if (!dir) return planeDirectionRefusal(o, net.NetResultType, n, '.');
    P(px, NeuroPlaneDirection) = static_cast<float>(*dir);
    if (!insideRectangle(o, x, y)) {
        P(px, NeuroPlaneWeight) = 0;
        P(px, NeuroPlaneDepth) = 0;
        P(px, NeuroPlanePseudoDepthX) = 0;
        P(px, NeuroPlanePseudoDepthY) = 0;
        return {};
    }
    P(px, NeuroPlaneWeight) = 1;
    P(px, NeuroPlaneDepth) = static_cast<float>(1.0 - std::cos(theta));
    // The signs come from the unfolded direction, because folding loses the side: 3π/4 is stored
    // as π/4 for type 6, yet its X sign must be −1.
    P(px, NeuroPlaneSlopeSignX) = ((d >= 0 && d < kHalfPi) || (d > kThreeHalfPi && d <= kTwoPi)) ? 1.0f : -1.0f;
    P(px, NeuroPlaneSlopeSignY) = (d > 0 && d < kPi) ? 1.0f : -1.0f;
    // A vertical plane has no finite tangent for the formulas below, so its pseudo depths keep the
    // values they had.
    if (std::fabs(P(px, NeuroPlaneSlope)) == kHalfPiF) return {};
    const float psi = P(px, NeuroPlaneDirection);
    const double sg = sgn(theta);
    float& p26 = P(px, NeuroPlanePseudoDepthX);
    if (psi == kHalfPiF || psi == -kHalfPiF || psi == kThreeHalfPiF) p26 = 0;
    else if (psi == 0.0f) p26 = static_cast<float>(1.0 - std::cos(theta));
    else if (psi == kPiF || psi == -kPiF) p26 = static_cast<float>(std::cos(theta) - 1.0);
    else {
        const double c = std::cos(std::atan(std::tan(theta) / std::cos(static_cast<double>(psi))));
        const bool right = (psi > -kHalfPiF && psi < kHalfPiF) || (psi > kThreeHalfPiF && psi <= kTwoPiF);
        // The cosine is the same for a slope and its negative, so sg brings the sign of the slope
        // back.
        p26 = static_cast<float>(right ? (1.0 - c) * sg : (c - 1.0) * sg);
    }
    float& p27 = P(px, NeuroPlanePseudoDepthY);
    if (psi == 0.0f || psi == kPiF || psi == -kPiF) p27 = 0;
    else if (psi == kHalfPiF) p27 = static_cast<float>(1.0 - std::cos(theta));
    else if (psi == -kHalfPiF || psi == kThreeHalfPiF) p27 = static_cast<float>(std::cos(theta) - 1.0);
    else {
        const double s = std::cos(std::atan(std::tan(theta) / std::sin(static_cast<double>(psi))));
        p27 = static_cast<float>(psi > 0 && psi < kPiF ? (1.0 - s) * sg : (s - 1.0) * sg);
    }
    return {};
}

// The surface curves only across the axis, so the slope depends on the pixel's distance from the
// axis line and the direction only on which side it lies. Kind 3 has a vertical axis, kind 4 a
// horizontal one.
void cylinderTargets(const ReferenceObject& o, const TrainingRegion& r, const NetworkSettings& net, int x, int y,
                     float* px)
{
    const bool vertical = o.ObjectSelectionKind == 3;
    const int type = net.NetResultType;
    const double w = r.CylinderHalfWidth;
    double offset;
    double sigma;
    if (vertical) {
        const double xc = (static_cast<double>(o.ObjectPointX) + o.ObjectCornerX) / 2.0;
        // For these folded types both sides of the axis share one value, the one sphereTargets
        // gives a pixel straight to the right of the centre.
        switch (type) {
        case 6: P(px, NeuroPlaneDirection) = 0; break;
        case 9: P(px, NeuroPlaneDirection) = kHalfPiF; break;
        case 10:
        case 11: P(px, NeuroPlaneDirection) = static_cast<float>(-kThirdPi); break;
        default:
            // A pixel exactly on the axis counts as the right side; in the horizontal case below
            // it counts as the upper one.
            if (xc <= x) P(px, NeuroPlaneDirection) = 0;
            else if (net.NetDirectionRange == 0 || net.NetDirectionRange == 2) P(px, NeuroPlaneDirection) = kPiF;
            else if (net.NetDirectionRange == 1) P(px, NeuroPlaneDirection) = 0;
        }
        const float off = static_cast<float>(x - xc);
        sigma = sgn(off);
        offset = std::fabs(off);
    } else {
        const double yc = (static_cast<double>(o.ObjectPointY) + o.ObjectCornerY) / 2.0;
        switch (type) {
        case 6: P(px, NeuroPlaneDirection) = static_cast<float>(-kHalfPi); break;
        case 9: P(px, NeuroPlaneDirection) = 0; break;
        case 10: P(px, NeuroPlaneDirection) = static_cast<float>(kSixthPi); break;
        case 11: P(px, NeuroPlaneDirection) = static_cast<float>(-kSixthPi); break;
        default:
            if (y <= yc) P(px, NeuroPlaneDirection) = kHalfPiF;
            // The lower half faces down: 3π/2 in [0; 2π), −π/2 in (−π; π], and in (−π/2; π/2]
            // the axis direction folded to π/2.
            else if (net.NetDirectionRange == 0) P(px, NeuroPlaneDirection) = static_cast<float>(kThreeHalfPi);
            else if (net.NetDirectionRange == 1) P(px, NeuroPlaneDirection) = kHalfPiF;
            else if (net.NetDirectionRange == 2) P(px, NeuroPlaneDirection) = static_cast<float>(-kHalfPi);
        }
        const float off = static_cast<float>(y - yc);
        // Y grows downward, so the minus makes the upper half positive.
        sigma = -sgn(off);
        offset = std::fabs(off);
    }
    // As for the sphere, 0.1 keeps the edge short of vertical. With w = 5 and an offset of 3 the
    // sine is about 0.588 and the depth 0.19.
    const float slopeSine = static_cast<float>(offset / (w + 0.1));
    // The pseudo depth across the axis carries the shape; the one along the axis is set to 0
    // further down, since the surface does not fall that way.
    float& own = P(px, vertical ? NeuroPlanePseudoDepthX : NeuroPlanePseudoDepthY);
    if (slopeSine < 1.0f) {
        P(px, NeuroPlaneSlope) = static_cast<float>(arcsin(slopeSine));
        const float depth = static_cast<float>(1.0 - std::sqrt(1.0 - static_cast<double>(slopeSine) * slopeSine));
        if (vertical || type == 5) own = static_cast<float>(depth * sigma);
    } else {
        // Normally only margin pixels get here, more than 0.1 beyond the edge; the rectangle test
        // below then clears the 1 again.
        P(px, NeuroPlaneSlope) = kHalfPiF;
        own = 1;
    }
    P(px, vertical ? NeuroPlanePseudoDepthY : NeuroPlanePseudoDepthX) = 0;
    // Margin pixels keep their slope and direction but weigh nothing. This must come after the
    // pseudo depths are set, or they would overwrite the zeros.
    if (!insideRectangle(o, x, y)) {
        P(px, NeuroPlaneWeight) = 0;
        P(px, NeuroPlaneDepth) = 0;
        P(px, NeuroPlanePseudoDepthX) = 0;
        P(px, NeuroPlanePseudoDepthY) = 0;
        return;
    }
    P(px, NeuroPlaneWeight) =
        isValueType(type) ? slopeSpanWeight(offset, w, r.HalfPixelSlope) : 1.0f;
    P(px, NeuroPlaneDepth) = static_cast<float>(1.0 - std::cos(static_cast<double>(P(px, NeuroPlaneSlope))));
    P(px, NeuroPlaneSlopeSignX) = vertical ? static_cast<float>(sigma) : 0.0f;
    P(px, NeuroPlaneSlopeSignY) = vertical ? 0.0f : static_cast<float>(sigma);
}

}  // namespace

// Runs the same fold as planeTargets, so the two cannot disagree on which angles are accepted.
// Needing no pixel, it can be asked before any target is written; the text is empty for other
// kinds and for accepted angles.
std::string planeDirectionRefusal(const ReferenceObject& o, int resultType, int objectNumber, char decimal)
{
    const double d = o.ObjectSlopeDirectionRadians;
    if (o.ObjectSelectionKind != 2 || planeDirection(d, resultType)) return {};
    return "Вне диапазона угол направления наклона поверхности плоскости - объекта № " + std::to_string(objectNumber) +
           ". Он составляет " + formatGeneral(d, 15, decimal) + " радиан.";
}

// Gives two rectangles in image coordinates counted from 1: the object's own bounds and the
// Fragment bounds with a margin of 4 pixels. None is returned for an unknown kind or an ellipse
// that cannot exist.
std::optional<TrainingRegion> trainingRegion(const ReferenceObject& o)
{
    TrainingRegion r;
    const int kind = o.ObjectSelectionKind;
    if (kind >= 2 && kind <= 4) {
        // The margins in 64 bits: a corner of -2^31 (a swapped end Y the reader does not judge)
        // must not overflow before the region is clamped to the image.
        r.FragmentLeft = static_cast<float>(std::int64_t{o.ObjectPointX} - 4);
        r.FragmentRight = static_cast<float>(std::int64_t{o.ObjectCornerX} + 4);
        r.FragmentTop = static_cast<float>(std::int64_t{o.ObjectPointY} - 4);
        r.FragmentBottom = static_cast<float>(std::int64_t{o.ObjectCornerY} + 4);
        r.ObjectRegionLeft = static_cast<float>(o.ObjectPointX);
        r.ObjectRegionTop = static_cast<float>(o.ObjectPointY);
        r.ObjectRegionRight = static_cast<float>(o.ObjectCornerX);
        r.ObjectRegionBottom = static_cast<float>(o.ObjectCornerY);
        // Corners at 10 and 20 give a half-width of 5, a half-pixel ratio of 0.5 / 5.5 ≈ 0.091 and
        // nearly the same slope. The absolute value accepts swapped corners, and the subtraction
        // in double cannot overflow.
        if (kind != 2) {
            r.CylinderHalfWidth = static_cast<float>(
                std::abs(kind == 3 ? double(o.ObjectCornerX) - o.ObjectPointX : double(o.ObjectCornerY) - o.ObjectPointY) / 2.0);
            r.HalfPixelRatio = static_cast<float>(0.5 / (r.CylinderHalfWidth + 0.5));
            r.HalfPixelSlope = static_cast<float>(arcsin(r.HalfPixelRatio));
        }
    } else if (kind == 1) {
        const double R = o.ObjectEllipseRadius;
        double c, cx, cy;
        if (o.ObjectEllipseVertical) {
            c = (double(o.ObjectEllipseLowerFocusY) - o.ObjectEllipseFocusY) / 2.0;
            cx = o.ObjectEllipseFocusX;
            cy = (double(o.ObjectEllipseFocusY) + o.ObjectEllipseLowerFocusY) / 2.0;
        } else {
            c = (double(o.ObjectEllipseRightFocusX) - o.ObjectEllipseFocusX) / 2.0;
            cx = (double(o.ObjectEllipseFocusX) + o.ObjectEllipseRightFocusX) / 2.0;
            cy = o.ObjectEllipseFocusY;
        }
        // Half the focal distance must be smaller than the long semi-axis, or the short one would
        // be zero or not a number and the ratios below would divide by it. The negated test also
        // turns away a NaN radius.
        if (!(R > 0) || R * R - c * c <= 0) return std::nullopt;
        // With R = 10 and foci 12 apart, c = 6 and b = 8, so the stretch is 1.25; AxisRatioXY is
        // 1.25 for a horizontal ellipse and 0.8 for a vertical one.
        const double b = std::sqrt(R * R - c * c);
        const double halfX = o.ObjectEllipseVertical ? b : R;
        const double halfY = o.ObjectEllipseVertical ? R : b;
        r.ObjectRegionLeft = static_cast<float>(std::floor(cx - halfX));
        r.ObjectRegionRight = static_cast<float>(cx + halfX);
        r.ObjectRegionTop = static_cast<float>(std::floor(cy - halfY));
        r.ObjectRegionBottom = static_cast<float>(cy + halfY);
        r.FragmentLeft = r.ObjectRegionLeft - 4;
        r.FragmentTop = r.ObjectRegionTop - 4;
        r.FragmentRight = r.ObjectRegionRight + 4;
        r.FragmentBottom = r.ObjectRegionBottom + 4;
        // Halves go up, also for negative values (−2.5 becomes −2), while left and top were
        // rounded down. A centre of 50.5 with a half-width of 8 thus covers 42 to 59.
        const auto halfUp = [](float v) { return static_cast<float>(std::floor(static_cast<double>(v) + 0.5)); };
        r.FragmentRight = halfUp(r.FragmentRight);
        r.FragmentBottom = halfUp(r.FragmentBottom);
        r.ObjectRegionRight = halfUp(r.ObjectRegionRight);
        r.ObjectRegionBottom = halfUp(r.ObjectRegionBottom);
        r.EllipseAxisRatio = static_cast<float>(R / b);
        r.AxisRatioXY = static_cast<float>(halfX / halfY);
        r.HalfPixelRatio = static_cast<float>(0.5 / (R + 0.5));
        r.HalfPixelSlope = static_cast<float>(arcsin(r.HalfPixelRatio));
    } else {
        return std::nullopt;
    }
    const float W = static_cast<float>(o.ObjectWidth), H = static_cast<float>(o.ObjectHeight);
    // The upper limit is applied last and wins, so an image size below 1 ends at that size;
    // std::clamp would be undefined there.
    const auto clamp = [](float& v, float hi) {
        if (v < 1) v = 1;
        if (v > hi) v = hi;
    };
    clamp(r.FragmentLeft, W);
    clamp(r.FragmentTop, H);
    clamp(r.FragmentRight, W);
    clamp(r.FragmentBottom, H);
    // Despite the names, these sizes measure the clamped Fragment rectangle, margin included, and
    // count both ends: 6 to 24 is 19 pixels. They must be taken after the clamping above.
    r.ObjectRegionWidth = static_cast<std::int32_t>(roundHalfEven(double(r.FragmentRight) - r.FragmentLeft + 1));
    r.ObjectRegionHeight = static_cast<std::int32_t>(roundHalfEven(double(r.FragmentBottom) - r.FragmentTop + 1));
    clamp(r.ObjectRegionLeft, W);
    clamp(r.ObjectRegionRight, W);
    clamp(r.ObjectRegionTop, H);
    clamp(r.ObjectRegionBottom, H);
    return r;
}

// Keeps either a table with one counter per ring or a plain list of the rings met. The table needs
// a finite, non-negative ring count, as it is sized from it.
RadiusCounts::RadiusCounts(double rings, bool table) : rings_(rings), table_(table)
{
    if (table_) counts_.assign(static_cast<std::size_t>(rings_), 0);
}

std::optional<double> RadiusCounts::ringOf(double radius) const
{
    const double ring = std::floor(radius);
    // The ring is the whole part of the radius, so 7.0 and 7.9 share ring 7. The test is negated
    // so that a NaN is rejected as well, before it could be turned into an index.
    if (!(ring >= 0.0 && ring < rings_)) return std::nullopt;
    return ring;
}

void RadiusCounts::add(double radius)
{
    const auto ring = ringOf(radius);
    if (!ring) return;
    if (table_) ++counts_[static_cast<std::size_t>(*ring)];
    else met_.push_back(*ring);
}

void RadiusCounts::merge(const RadiusCounts& part)
{
    // Both sides must use the same storage: a part kept as a list has no counters and would add
    // nothing to a table.
    if (table_) {
        for (std::size_t i = 0; i < part.counts_.size() && i < counts_.size(); ++i) counts_[i] += part.counts_[i];
    } else {
        met_.insert(met_.end(), part.met_.begin(), part.met_.end());
    }
}

void RadiusCounts::finish()
{
    // The list is searched by halving in count(), so this must run after the last add or merge and
    // before the first count.
    if (!table_) std::sort(met_.begin(), met_.end());
}

std::int32_t RadiusCounts::count(double radius) const
{
    const auto ring = ringOf(radius);
    if (!ring) return 0;
    if (table_) return counts_[static_cast<std::size_t>(*ring)];
    const auto [from, to] = std::equal_range(met_.begin(), met_.end(), *ring);
    return static_cast<std::int32_t>(std::min<std::ptrdiff_t>(to - from, std::numeric_limits<std::int32_t>::max()));
}

// Gives an upper bound for the number of rings the object's pixels can fall into, so that no
// radius of a pixel inside the ellipse is dropped by add().
double sphereRadiusCountSize(const ReferenceObject& o, const TrainingRegion& r)
{
    if (r.ObjectRegionWidth < 1 || r.ObjectRegionHeight < 1) return 0;
    // The offsets grow with the distance from the centre along each axis, so the farthest pixel of
    // the region is one of its corners (sphereOffsets, in double).
    const double k = r.EllipseAxisRatio;
    const double left = r.FragmentLeft, right = left + r.ObjectRegionWidth - 1;
    const double top = r.FragmentTop, bottom = top + r.ObjectRegionHeight - 1;
    double cx, cy, kx = 1.0, ky = 1.0;
    if (o.ObjectEllipseVertical) {
        cx = o.ObjectEllipseFocusX;
        cy = (static_cast<double>(o.ObjectEllipseFocusY) + o.ObjectEllipseLowerFocusY) / 2.0;
        kx = k;
    } else {
        cx = (static_cast<double>(o.ObjectEllipseFocusX) + o.ObjectEllipseRightFocusX) / 2.0;
        cy = o.ObjectEllipseFocusY;
        ky = k;
    }
    const double dx = std::max(std::fabs(left - cx), std::fabs(right - cx)) * kx;
    const double dy = std::max(std::fabs(top - cy), std::fabs(bottom - cy)) * ky;
    // The margins cover the single-precision offsets and the ellipse test's rounding: relative ones
    // too, for a centre or a radius a project makes far larger than the image.
    constexpr double kRounding = 1.0 + 1e-6;
    // The smaller of two limits holds: the ellipse radius, since pixels outside are not counted,
    // and the farthest corner. A circle of radius 20 well inside the image has corners 33.9 away,
    // so the first limit, just over 30, wins and gives 31 rings.
    const double reach = std::min(static_cast<double>(o.ObjectEllipseRadius) * kRounding + 10.0,
                                  std::sqrt(dx * dx + dy * dy) * kRounding + 2.0);
    if (!(reach >= 0.0)) return 0;
    return std::floor(reach) + 1.0;
}

RadiusCounts sphereRadiusCounts(const ReferenceObject& o, const TrainingRegion& r)
{
    const double rings = sphereRadiusCountSize(o, r);
    // The table is used while it stays in proportion to the region: 49 by 49 pixels allow up to
    // 408 rings. A huge radius seen through a small region goes to the list, whose size follows
    // the pixels counted instead.
    const double side = static_cast<double>(std::max(r.ObjectRegionWidth, 0)) + static_cast<double>(std::max(r.ObjectRegionHeight, 0));
    return RadiusCounts(rings, rings <= 4.0 * side + 16.0);
}

// Fills the planes of one pixel by the object's kind, then derives the scaled planes from the
// slope and direction just stored. A text is returned only when a plane object's direction is
// refused.
std::string writePixelTargets(const ReferenceObject& o, const TrainingRegion& r, const NetworkSettings& net, int n, int x,
                              int y, double azimuth, float* px, RadiusCounts& counts)
{
    switch (o.ObjectSelectionKind) {
    case 1: sphereTargets(o, r, net, x, y, px, counts); break;
    case 2:
        if (std::string e = planeTargets(o, net, n, x, y, px); !e.empty()) return e;
        break;
    case 3:
    case 4: cylinderTargets(o, r, net, x, y, px); break;
    default: break;
    }
    P(px, NeuroPlaneAzimuthSin) = static_cast<float>(std::sin(azimuth));
    P(px, NeuroPlaneAzimuthCos) = static_cast<float>(std::cos(azimuth));
    const float slope = P(px, NeuroPlaneSlope);
    P(px, NeuroPlaneSlopeScaled) = slope == kHalfPiF ? 1.0f : static_cast<float>(slope / kHalfPi);
    const double dir = P(px, NeuroPlaneDirection);
    // In the units of the type's direction range; a range of no known code leaves the plane as it is.
    if (const double unit = directionUnit(directionRangeOf(net.NetResultType, net.NetDirectionRange)); unit != 0.0)
        P(px, NeuroPlaneDirectionScaled) = static_cast<float>(dir / unit);
    // This comes last because the targets above write signed values; the slope sign planes are not
    // changed.
    if (net.NetNonNegative) {
        P(px, NeuroPlanePseudoDepthX) = std::fabs(P(px, NeuroPlanePseudoDepthX));
        P(px, NeuroPlanePseudoDepthY) = std::fabs(P(px, NeuroPlanePseudoDepthY));
    }
    return {};
}

// Needs finished counts and a weight plane that still holds the radii written by sphereTargets.
// The neighbour weights measure how little the direction turns from a pixel to its neighbour, seen
// from the centre.
void sphereNeighbourWeights(const ReferenceObject& o, const TrainingRegion& r, const NetworkSettings& net,
                            const RadiusCounts& counts, ObjectPlanes& planes)
{
    const double R = o.ObjectEllipseRadius;
    // The square root of the angle one pixel spans at the rim. It makes a sideways step there
    // weigh 1: with R = 10, from (10, 0) to (10, 1) the angle is atan(0.1), which cancels the
    // base. A step along the radius turns nothing and weighs about 1.316.
    const double base = std::sqrt(std::atan(1.0 / R));
    const auto offsets = [&](int x, int y, float& ox, float& oy) { sphereOffsets(o, r, x, y, ox, oy); };
    // The order is fixed: the four side neighbours come first so that the 4-connected mode can
    // stop after them, and the index also selects the plane each weight goes to.
    static const int kNeighbours[8][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    const int left = static_cast<int>(r.FragmentLeft), top = static_cast<int>(r.FragmentTop);
    const int neighbours = net.NetEightConnected ? 8 : 4;
    // A ring weight turns a weight above 0 into another above 0, and of its neighbours a pixel
    // reads only whether their weight is above 0: the neighbour weights are taken first, from the
    // weights as they are, and the ring weights after them, each pass row by row in parallel.
    const auto inMask = [&](int i, int j) {
        // Leaves out pixels outside the sphere, whose weight is 0, and the centre, whose slope is
        // 0.
        return planes.at(i, j, NeuroPlaneWeight) > 0 && planes.at(i, j, NeuroPlaneSlope) != 0;
    };
    forEachRowShared(static_cast<std::size_t>(planes.height), [&](std::size_t row) {
        const int j = static_cast<int>(row) + 1;
        for (int i = 1; i <= planes.width; ++i) {
            if (!inMask(i, j)) continue;
            const int x = i + left - 1, y = j + top - 1;
            float ox, oy;
            offsets(x, y, ox, oy);
            if (ox == 0 && oy == 0) continue;
            const double r0 = std::sqrt(static_cast<double>(ox) * ox + static_cast<double>(oy) * oy);
            for (int q = 0; q < neighbours; ++q) {
                const int ni = i + kNeighbours[q][0], nj = j + kNeighbours[q][1];
                // A neighbour beyond the object's slice counts as outside the sphere.
                if (ni < 1 || nj < 1 || ni > planes.width || nj > planes.height) continue;
                if (!(planes.at(ni, nj, NeuroPlaneWeight) > 0)) continue;
                float nx, ny;
                offsets(x + kNeighbours[q][0], y + kNeighbours[q][1], nx, ny);
                if (nx == 0 && ny == 0) continue;
                const double r1 = std::sqrt(static_cast<double>(nx) * nx + static_cast<double>(ny) * ny);
                // The cosine of the angle at the centre by the cosine rule, with the squared
                // distance between the two pixels taken as 1.
                double g = (r0 * r0 + r1 * r1 - 1.0) / std::fabs(r1 * (r0 * 2.0));
                // Rounding can lift the cosine just above 1, and the root below would then be of a
                // negative number.
                if (g > 1) g = 1;
                double a;
                if (g > 0) a = std::atan(std::sqrt(1.0 - g * g) / g);
                else if (g == 0) a = kHalfPi;
                else a = std::acos(g < -1.0 ? -1.0 : g);  // near the centre: the real angle, never a NaN
                planes.at(i, j, NeuroPlaneNeighbourWeight + q) = static_cast<float>(base + 1.0 - std::sqrt(a));
            }
        }
    });
    forEachRowShared(static_cast<std::size_t>(planes.height), [&](std::size_t row) {
        const int j = static_cast<int>(row) + 1;
        for (int i = 1; i <= planes.width; ++i) {
            if (!inMask(i, j)) continue;
            float& weight = planes.at(i, j, NeuroPlaneWeight);
            // The weight is still the radius here and finds its ring; each pixel then gets an
            // equal share of 100, so 40 pixels in a ring weigh 2.5 each and small inner rings
            // count as much as large ones. A second run would take these shares for radii.
            if (const std::int32_t same = counts.count(weight); same > 0)
                weight = static_cast<float>(100.0 / same);
        }
    });
}

}  // namespace sv
