/*
 * Turns a position on the image into a profile drawing: pen steps on a chart about 425 columns
 * wide, or cells of the polarization section, together with the line or ellipse that marks the
 * sampled path on the zoomed picture. profileAt checks its input once and hands over to a
 * straight, elliptic or radial walk, which rely on that check. The elliptic and radial walks first
 * collect samples through record and scale them to the chart afterwards, since their number is
 * known only at the end. Value 0 lies on chart row 137 and value 1 on row 7. The kind tests use <
 * and >=, so they depend on the numeric order of the Graph constants.
 */
#include "engine/analysis/profiles.h"

#include <cmath>

#include "engine/core/rounding.h"

namespace sv {
namespace {

constexpr double kPi = 3.14159265;
// Stands for a missing sample; a sample counts as a value only while it is greater than this.
constexpr double kGap = -1000.0;
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kCurve{64, 0, 0};
constexpr Rgb kStroke{110, 0, 0};
// Indexed by the offset from PlaneI0, as are the two accent tables.
constexpr Rgb kPlaneColour[4] = {{192, 0, 0}, {222, 128, 0}, {25, 145, 0}, {0, 0, 140}};
constexpr Rgb kInnerAccent[4] = {{255, 100, 100}, {255, 160, 40}, {106, 255, 74}, {30, 30, 255}};
constexpr Rgb kOuterAccent[4] = {{255, 170, 170}, {255, 200, 125}, {158, 255, 138}, {120, 120, 255}};

// Chart rows are held within ±2^30 (floorWithin): a value far outside the chart (an intensity with a
// large addition or a gradation correction, one over a narrow brightness range) lies beyond its
// edge without leaving int.
int chartY(double v) { return floorWithin(137.0 - 130.0 * v); }
// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
long clng(double v) { return roundHalfEvenToLong(v); }

// Both comparisons fail for NaN, so such a pixel yields no cell.
bool sectionValid(const ImageObject& o, int x, int y)
{
    return o.table.at(x, y, PlaneStatus) < 11.0f && o.table.at(x, y, PlaneEllipticity) <= 1.0f;
}

Cell sectionCellAt(const ImageObject& o, int x, int y)
{
    return profileSectionCell(o.table.at(x, y, PlaneEllipticityAngle), o.table.at(x, y, PlaneAzimuth));
}

// Records one sample of a circle or radius walk: its value, a gap, or its section cell.
void record(const ImageObject& o, int kind, int x, int y, std::vector<double>& values, ProfileDrawing& d)
{
    // A position off the image still takes a place in values, which keeps the spacing of the
    // samples along the walk.
    if (x < 1 || y < 1 || x > o.ObjectWidth || y > o.ObjectHeight) {
        values.push_back(kGap);
        return;
    }
    if (kind == GraphSection) {
        // The section draws no curve, yet a gap is stored for each sample: the walks limit
        // themselves by values.size(), and the radius takes an empty vector to mean that nothing
        // was sampled.
        if (sectionValid(o, x, y)) d.cells.push_back(sectionCellAt(o, x, y));
        values.push_back(kGap);
        return;
    }
    const auto v = profileValue(o, kind, x, y);
    values.push_back(v ? *v : kGap);
}

void straight(const ImageObject& o, bool vertical, int kind, int mapX, int mapY, double zoom, ProfileDrawing& d)
{
    const int n = vertical ? o.ObjectHeight : o.ObjectWidth;
    // Maps the running index, from 1, to a pixel of the chosen column or row.
    auto at = [&](int k) { return vertical ? std::pair{mapX, k} : std::pair{k, mapY}; };
    // Integer division throughout. For n = 100, k = 1 gives 4 + 2 = 6, k = 2 gives 8 + 2 = 10 and
    // k = 100 gives 427.
    auto xOf = [&](int k) { return k == 1 ? 424 / n + 2 : k * 425 / n + 2; };
    if (kind == GraphSection) {
        d.section = true;
        for (int k = 1; k <= n; ++k) {
            const auto [x, y] = at(k);
            if (sectionValid(o, x, y)) d.cells.push_back(sectionCellAt(o, x, y));
        }
    } else if (kind <= GraphAzimuth) {
        for (int k = 1; k <= n; ++k) {
            const auto [x, y] = at(k);
            const auto v = profileValue(o, kind, x, y);
            // A pixel without a value is placed on the base row.
            const int cy = v ? chartY(*v) : 137;
            // The first field tells whether the step is joined to the one before. The first step
            // only sets the start; a missing ellipticity is still joined, down to the base row,
            // while a missing azimuth breaks the line.
            if (k == 1) d.steps.push_back({false, xOf(k), cy, kBlack});
            else d.steps.push_back({v || kind != GraphAzimuth, xOf(k), cy, kCurve});
        }
    } else if (kind == GraphFrameIntensities) {
        // One whole curve per plane; k > 1 is false at each start, so a curve is not joined to the
        // end of the previous one.
        for (int p = 0; p < 4; ++p)
            for (int k = 1; k <= n; ++k) {
                const auto [x, y] = at(k);
                // Relies on the four intensity planes being consecutive from PlaneI0.
                const double value = o.table.at(x, y, PlaneI0 + p);
                d.steps.push_back({k > 1, xOf(k), floorWithin(137.0 - value * 130.0 / 255.0), kPlaneColour[p]});
            }
    } else {
        for (int k = 2; k <= n; ++k) {
            const auto [x, y] = at(k);
            const auto [px, py] = at(k - 1);
            for (int p = 0; p < 4; ++p) {
                // Difference from the previous pixel, which is why k starts at 2. A rise of 51
                // gives 72 − 51 · 65 / 255 = 59.
                const double diff = static_cast<double>(o.table.at(x, y, PlaneI0 + p)) - o.table.at(px, py, PlaneI0 + p);
                const int L = floorWithin(72.0 - diff * 65.0 / 255.0);
                const int X = xOf(k);
                // The two accents lie on the side towards the zero row: for L = 59 at 60 and 61,
                // for L = 80 at 79 and 78. Row 73 gets none.
                if (L <= 72) {
                    d.steps.push_back({false, X, L + 1, kInnerAccent[p]});
                    d.steps.push_back({false, X, L + 2, kOuterAccent[p]});
                } else if (L >= 74) {
                    d.steps.push_back({false, X, L - 1, kInnerAccent[p]});
                    d.steps.push_back({false, X, L - 2, kOuterAccent[p]});
                }
                d.steps.push_back({false, X, L, kPlaneColour[p]});
            }
        }
    }
    d.lineSet = true;
    if (vertical) {
        // Runs through the middle of the pixel: column 1 at zoom 4 lies at 2.
        d.lineX1 = d.lineX2 = (mapX - 0.5) * zoom;
        d.lineY1 = 1;
        d.lineY2 = o.ObjectHeight * zoom;
    } else {
        d.lineX1 = 1;
        d.lineX2 = o.ObjectWidth * zoom;
        d.lineY1 = d.lineY2 = (mapY - 0.5) * zoom;
    }
}

struct Centre {
    double cx, cy;
};
// Midpoint of the two foci, which lie one above the other on a vertical ellipse and side by side
// otherwise. The sum is taken in double, so foci at 10 and 13 give 11.5.
Centre centreOf(const ImageObject& o)
{
    if (o.ObjectEllipseVertical)
        return {o.ObjectEllipseFocusX, (static_cast<double>(o.ObjectEllipseFocusY) + o.ObjectEllipseLowerFocusY) / 2.0};
    return {(static_cast<double>(o.ObjectEllipseFocusX) + o.ObjectEllipseRightFocusX) / 2.0, o.ObjectEllipseFocusY};
}

// Takes the ellipse through the chosen pixel that shares the fitted one's centre and axis ratio,
// and walks it once anticlockwise from its right end. The five arcs change between stepping by
// rows and by columns near the 45° points, so that each step moves one pixel along the faster
// changing coordinate. The parametric angle phi ends each arc.
void circle(const ImageObject& o, int kind, int mapX, int mapY, double z, ProfileDrawing& d)
{
    const auto [cx, cy] = centreOf(o);
    const double R = o.ObjectEllipseAxisRatio;
    if (!(R > 0.0) || !std::isfinite(R)) return;  // no fitted ellipse: an empty chart
    // Rows grow downward, so dy is reversed to be positive above the centre.
    const double dx = mapX - cx, dy = cy - mapY;
    double rx, ry;
    if (o.ObjectEllipseVertical) {
        // Straight above or below the centre the quotient has no divisor, and the vertical
        // semi-axis is simply the distance.
        if (dx != 0) {
            const double phi = std::atan((dy / R) / dx);
            rx = std::abs(dx / std::cos(phi));
            ry = R * rx;
        } else {
            ry = std::abs(dy);
            rx = ry / R;
        }
    } else {
        if (dx != 0) {
            // phi is the parametric angle of the pixel. With R = 2, dx = 6 and dy = 4, tan phi =
            // 8/6 and cos phi = 0.6, so rx = 10 and ry = 5; indeed (6/10)² + (4/5)² = 1.
            const double phi = std::atan(dy * R / dx);
            rx = std::abs(dx / std::cos(phi));
            ry = rx / R;
        } else {
            ry = std::abs(dy);
            rx = R * std::abs(dy);
        }
    }
    d.ellipseSet = true;
    d.ellipseLeft = static_cast<int>(clng((cx - rx - 0.5) * z));
    d.ellipseWidth = static_cast<int>(clng((2 * rx + 0.5) * z));
    d.ellipseTop = static_cast<int>(clng(((cy - 0.5) - ry) * z));
    d.ellipseHeight = static_cast<int>(clng((2 * ry + 0.5) * z));
    d.lineSet = true;
    // A short tick across the right end of the ellipse, where the walk begins.
    d.lineX1 = d.ellipseLeft + d.ellipseWidth - 2;
    d.lineX2 = d.ellipseLeft + d.ellipseWidth + 2;
    d.lineY1 = d.lineY2 = d.ellipseHeight / 2.0 + d.ellipseTop;
    d.section = kind == GraphSection;
    const double major = o.ObjectEllipseVertical ? ry : rx;
    // The centre itself gives a zero axis and no samples. For this and for the frame intensity
    // kinds the ellipse and tick set above still remain.
    if (!(major > 0.0 && major < 4001.0) || kind >= GraphFrameIntensities) return;

    std::vector<double> values;
    const float frx = static_cast<float>(rx), fry = static_cast<float>(ry);
    const float q = static_cast<float>(kPi / 4);
    // Half-width of the circle of radius r at height s; outside the circle 1 replaces the root of
    // a negative number.
    auto rowRoot = [&](float s, float r) { return std::abs(s) < r ? std::sqrt(r * r - s * s) : 1.0f; };
    // A: rows upward from the centre row.
    float phi = 0.0f;
    for (int K = 0; phi <= q && K < 9000; ++K) {
        // Stretches the row offset to a circle of radius frx. For frx = 10, fry = 5 and K = 3, sy
        // = 6 and sx = 8, so the pixel lies 8 columns right and 3 rows up.
        const float sy = static_cast<float>(K) * frx / fry;
        const float sx = rowRoot(sy, frx);
        // The order of rounding matters when cy falls on a half: with cy = 10.5 and K = 1 the
        // first form gives 10 and the second 9.
        const long row = o.ObjectEllipseVertical ? clng(cy - K) : clng(cy) - K;
        record(o, kind, static_cast<int>(clng(cx + sx)), static_cast<int>(row), values, d);
        phi = sx == 0.0f ? static_cast<float>(kPi / 2) : std::atan(sy / sx);
    }
    // B: columns leftward.
    const double x0b = std::floor(cx + rx / std::sqrt(2.0));
    // A start value that lets the loop begin; the true angle is set after each sample. The column
    // starts from the 45° point.
    phi = static_cast<float>(kPi / 2);
    // The size limits here and below apply to the samples of all arcs so far, not to one arc.
    for (int K = 1; phi < 3 * q && values.size() < 18000; ++K) {
        const long column = clng(x0b - K);
        const float sx = static_cast<float>(column - cx);
        const float sy = std::abs(sx) < frx ? (fry / frx) * std::sqrt(frx * frx - sx * sx) : 1.0f;
        record(o, kind, static_cast<int>(column), static_cast<int>(std::floor(cy - sy)), values, d);
        const float t = std::atan((sy * frx / fry) / sx);
        // The arctangent covers only −90° to 90°, so the left half gets π added. With sx = −6, sy
        // = 4, frx = 10 and fry = 5, t = −0.93 and phi = 2.21, still below 3q = 2.36.
        phi = sx > 0 ? t : sx < 0 ? t + static_cast<float>(kPi) : static_cast<float>(kPi / 2);
    }
    // C: rows downward.
    const double y0c = std::floor(cy - ry / std::sqrt(2.0));
    phi = static_cast<float>(kPi);
    for (int K = 1; phi < 5 * q && values.size() < 27000; ++K) {
        const long row = clng(y0c + K);
        const float sy = static_cast<float>(row - cy);
        const float sx = std::abs(sy) < fry ? (frx / fry) * std::sqrt(fry * fry - sy * sy) : 1.0f;
        record(o, kind, static_cast<int>(std::floor(cx - sx)), static_cast<int>(row), values, d);
        // sx is positive here, so a row above the centre gives an angle below π and a row beneath
        // it one above π.
        phi = std::atan((sy * frx / fry) / sx) + static_cast<float>(kPi);
    }
    // D: columns rightward.
    const double x0d = std::floor(cx - rx / std::sqrt(2.0));
    phi = static_cast<float>(3 * kPi / 2);
    for (int K = 1; phi < 7 * q && values.size() < 36000; ++K) {
        const long column = clng(x0d + K);
        // Measured from the column to the centre, the reverse of arc B; hence π is added for
        // positive sx and 2π for negative.
        const float sx = static_cast<float>(cx - column);
        const float sy = std::abs(sx) < frx ? (fry / frx) * std::sqrt(frx * frx - sx * sx) : 1.0f;
        record(o, kind, static_cast<int>(column), static_cast<int>(std::floor(cy + sy)), values, d);
        const float t = std::atan((sy * frx / fry) / sx);
        phi = sx > 0 ? t + static_cast<float>(kPi) : sx < 0 ? t + static_cast<float>(2 * kPi) : static_cast<float>(3 * kPi / 2);
    }
    // E: rows upward back to the centre row.
    const double y0e = std::floor(cy + ry / std::sqrt(2.0));
    // Any negative value would do to enter the loop; the computed angle rises towards 0 and ends
    // it at the first row level with or above the centre.
    phi = -0.5f;
    for (int K = 1; phi < 0.0f && values.size() < 40000; ++K) {
        const long row = clng(y0e - K);
        const float sy = static_cast<float>(row - cy);
        const float sx = std::abs(sy) < fry ? (frx / fry) * std::sqrt(fry * fry - sy * sy) : 1.0f;
        record(o, kind, static_cast<int>(std::floor(cx + sx)), static_cast<int>(row), values, d);
        phi = -std::atan((sy * frx / fry) / sx);
    }
    if (kind == GraphSection) return;
    const std::size_t c = values.size();
    bool newStroke = true;
    for (std::size_t n = 1; n <= c; ++n) {
        const double v = values[n - 1];
        // Spreads the c samples over the chart: the last lands on 427, and with more samples than
        // columns several share one.
        const int X = static_cast<int>(clng(static_cast<float>(n * 425.0f / static_cast<float>(c)))) + 2;
        const int Y = 137 - static_cast<int>(clng(130.0 * v));
        if (v > kGap) {
            d.steps.push_back({!newStroke, X, Y, newStroke ? kStroke : kCurve});
            newStroke = false;
        } else {
            newStroke = true;  // a gap: the next sample with a value starts a new stroke
        }
    }
}

// Walks from the centre through the chosen pixel, one pixel at a time along the axis of the larger
// offset, and computes the other coordinate from the line. It ends at the image border or just
// past the fitted ellipse.
void radius(const ImageObject& o, int kind, int mapX, int mapY, double z, ProfileDrawing& d)
{
    const auto [cx, cy] = centreOf(o);
    d.lineSet = true;
    d.lineX1 = cx * z;
    d.lineY1 = cy * z;
    // Zero length until a sample has been taken, so an early return marks no ray.
    d.lineX2 = d.lineX1;
    d.lineY2 = d.lineY1;
    d.section = kind == GraphSection;
    const double dx = mapX - cx, dy = mapY - cy;
    const int W = o.ObjectWidth, H = o.ObjectHeight;
    int dir = 0;  // 1 right, 2 left, 3 down, 4 up
    if (dx > 0 && std::abs(dy) < dx) dir = 1;
    else if (dx < 0 && std::abs(dy) < std::abs(dx)) dir = 2;
    else if (dy > 0 && std::abs(dx) < dy) dir = 3;
    else if (dy < 0 && std::abs(dx) < std::abs(dy)) dir = 4;
    // dir stays 0 when neither offset is strictly the larger, as for the centre itself.
    if (dir == 0 || kind >= GraphFrameIntensities) return;
    auto byTenth = [](double t) {
        const long tenth = clng(10.0 * t) % 10;
        return static_cast<int>(std::floor(t)) + (tenth >= 5 ? 1 : 0);
    };
    int step;
    // A centre outside the image is moved to the near border, otherwise the first pixel would end
    // the walk at once. The far border needs no such test, since the chosen pixel lies inside the
    // image and further along the ray.
    if (dir == 1) step = cx <= 1 ? 1 : static_cast<int>(clng(cx));
    else if (dir == 2) step = cx >= W ? W : static_cast<int>(clng(cx));
    else if (dir == 3) step = cy <= 1 ? 1 : static_cast<int>(clng(cy));
    else step = cy >= H ? H : static_cast<int>(clng(cy));
    const int delta = dir == 1 || dir == 3 ? 1 : -1;
    const double F2x = o.ObjectEllipseVertical ? o.ObjectEllipseFocusX : o.ObjectEllipseRightFocusX;
    const double F2y = o.ObjectEllipseVertical ? o.ObjectEllipseLowerFocusY : o.ObjectEllipseFocusY;
    double S = 0.0;
    std::vector<double> values;
    int lastX = 0, lastY = 0;
    for (;; step += delta) {
        // S is the sum of distances from the last pixel to both foci, constant along an ellipse.
        // It is tested before the next sample, so the first pixel beyond the limit is still
        // recorded.
        if (S > 2.0 * o.ObjectEllipseRadius) break;
        int x, y;
        if (dir <= 2) {
            x = step;
            // The divisor is not zero: dir 1 and 2 require a non-zero dx, as 3 and 4 require a
            // non-zero dy.
            y = byTenth((mapY - cy) * (x - cx) / (mapX - cx) + cy);
            if (x < 1 || x > W || y < 1 || y > H - 1) break;
        } else {
            y = step;
            x = byTenth((mapX - cx) * (y - cy) / (mapY - cy) + cx);
            if (y < 1 || y > H || x < 1 || x > W - 1) break;
        }
        record(o, kind, x, y, values, d);
        S = std::hypot(x - F2x, y - F2y) + std::hypot(x - o.ObjectEllipseFocusX, y - o.ObjectEllipseFocusY);
        lastX = x, lastY = y;
        if (values.size() >= 40000) break;
    }
    if (values.empty()) return;  // no sample: an empty chart, the ray unmarked
    d.lineX2 = (lastX - 0.5) * z;
    d.lineY2 = (lastY - 0.5) * z;
    if (kind == GraphSection) return;
    const int N = static_cast<int>(values.size());
    // The first sample only sets the start, at column 3. The others follow k · 425 / N + 2: for N
    // = 50, k = 2 gives 19 and k = 50 gives 427.
    d.steps.push_back({false, 3, roundAwayWithin(137.0 - 130.0 * values[0]), kBlack});
    for (int k = 2; k <= N; ++k) {
        const double v = values[static_cast<std::size_t>(k - 1)];
        d.steps.push_back({v > kGap, k * 425 / N + 2, chartY(v), kCurve});
    }
}

}  // namespace

// Does not check x and y; callers pass positions from 1 up to the object's size. An empty result
// means the kind has no value at this pixel.
std::optional<double> profileValue(const ImageObject& o, int kind, int x, int y)
{
    const auto& t = o.table;
    const float status = t.at(x, y, PlaneStatus);
    const float a0 = t.at(x, y, PlaneMeanIntensity);
    switch (kind) {
    case GraphEllipticity:
        if (status < 11.0f && a0 > 0.0f) return t.at(x, y, PlaneEllipticity);
        return std::nullopt;
    case GraphIntensity:
        // A maximum of −1 selects the full scale of 255 instead of the object's own range.
        if (o.ObjectMaxBrightness == -1) return a0 / 255.0;
        // With a minimum of 50 and a range of 200, a mean of 100 gives 0.25. A range that is not
        // positive is replaced by 1 to keep the division defined.
        return (a0 - o.ObjectMinBrightness) / static_cast<double>(o.ObjectBrightnessRange > 0 ? o.ObjectBrightnessRange : 1);
    case GraphAzimuth:
        // Shifts the azimuth so that 0 lies at mid-height, 0.5, and π/4 at 0.75. Ellipticity 1 is
        // excluded because circular polarization has no azimuth.
        if (status < 11.0f && t.at(x, y, PlaneEllipticity) < 1.0f) return t.at(x, y, PlaneAzimuth) / kPi + 0.5;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

ProfileDrawing profileAt(const ImageObject& o, int mode, int kind, int mapX, int mapY)
{
    ProfileDrawing d;
    // On refusal the drawing is returned with drawn not set. The walks read the table without
    // further checks of its size, so this test must stay ahead of them.
    if (mode < AnalysisVertical || mode > AnalysisRadius || o.table.empty() || o.table.width != o.ObjectWidth ||
        o.table.height != o.ObjectHeight || mapX < 1 || mapY < 1 || mapX > o.ObjectWidth || mapY > o.ObjectHeight)
        return d;
    d.drawn = true;
    // A zoom that is not positive counts as 1, so the marks keep a size.
    const double z = o.ObjectZoom > 0 ? o.ObjectZoom : 1;
    if (mode == AnalysisVertical || mode == AnalysisHorizontal) straight(o, mode == AnalysisVertical, kind, mapX, mapY, z, d);
    else if (mode == AnalysisCircle) circle(o, kind, mapX, mapY, z, d);
    else radius(o, kind, mapX, mapY, z, d);
    return d;
}

}  // namespace sv
