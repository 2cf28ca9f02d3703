/*
 * Turns four rim clicks into an axis-parallel ellipse and records it in an image object. The fit
 * tries pairs of foci on whole pixels, first stacked and then side by side, and keeps the pair
 * whose four focal-distance sums agree best, since that sum is constant along an ellipse. The
 * winning foci and radius go on to the outline step, which derives axes, box and bars and can also
 * be run alone on a stored fit. Searches work in 1-based pixels, bars in 0-based ones. A refusal
 * is returned as a message, before any object is touched.
 */
#include "engine/result/ellipse_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/model/image_object.h"
#include "engine/core/progress.h"
#include "engine/core/rounding.h"
#include "engine/result/selection.h"

namespace sv {

int storeRimPoint(RimPoints& points, int x, int y)
{
    // Pixels count from 1, so (0, 0) cannot be a click; while the last slot holds it, fewer than
    // four points are stored.
    if (points[3][0] == 0 && points[3][1] == 0) {
        points[3] = points[2];
        points[2] = points[1];
        points[1] = points[0];
        points[0] = {x, y};
        return 0;
    }
    long long d[4];
    for (int i = 0; i < 4; ++i)
        d[i] = std::llabs(static_cast<long long>(y) - points[i][1]) + std::llabs(static_cast<long long>(x) - points[i][0]);
    // The loop compares a point with later ones only. That is enough: when an earlier point
    // failed, some later point is strictly nearer, so the first to pass is the minimum. Distances
    // 5, 3, 3, 9 give slot 1; if none of the first three passes, slot 3 is the nearest.
    int slot = 3;
    for (int i = 0; i < 3; ++i) {
        bool nearest = true;
        for (int j = i + 1; j < 4; ++j)
            if (d[i] > d[j]) nearest = false;
        if (nearest) {
            slot = i;
            break;
        }
    }
    points[static_cast<std::size_t>(slot)] = {x, y};
    return slot;
}

namespace {

struct Rim {
    double x[4];
    double y[4];
};

// Sum of the distances of each rim point to the two foci, each stored in single precision.
inline void focalSums(const Rim& p, double fx, double fy, double gx, double gy, float s[4])
{
    for (int i = 0; i < 4; ++i) {
        const double dgx = p.x[i] - gx, dgy = p.y[i] - gy;
        const double dfx = p.x[i] - fx, dfy = p.y[i] - fy;
        s[i] = static_cast<float>(std::sqrt(dgx * dgx + dgy * dgy) + std::sqrt(dfx * dfx + dfy * dfy));
    }
}

// Adds the six pairwise differences, so 0 means that all four points lie on one ellipse with these
// foci. Sums 10, 10, 10, 12 give 3 * 2 = 6.
inline float spreadOf(const float s[4])
{
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) sum += std::fabs(s[i] - s[j]);
    return sum;
}

inline float sumOf(const float s[4]) { return s[0] + s[1] + s[2] + s[3]; }

// Works in whole numbers, so a nearly straight set of points is not taken for a straight one by
// rounding. The caller rejects duplicates first; four equal points would leave dx = dy = 0 and
// count as collinear.
bool allCollinear(const RimPoints& p)
{
    // The first two distinct points define the line; every point must lie on it.
    const long long x0 = p[0][0], y0 = p[0][1];
    long long dx = 0, dy = 0;
    for (int i = 1; i < 4; ++i)
        if (p[i][0] != x0 || p[i][1] != y0) {
            dx = p[i][0] - x0;
            dy = p[i][1] - y0;
            break;
        }
    for (int i = 1; i < 4; ++i)
        if (dx * (p[i][1] - y0) - dy * (p[i][0] - x0) != 0) return false;
    return true;
}

const char* kNoEllipse = "Эллипс через выбранные точки не найден. Отметьте четыре точки на краю сферы заново.";
const char* kFitCancelled = "Подбор границы сферы прерван.";

}  // namespace

Result<EllipseFit> fitSphereBoundary(const RimPoints& points, int W, int H, const Progress* progress)
{
    // This range check also rejects a slot that has not been filled, as (0, 0) lies outside the
    // map.
    for (const auto& pt : points)
        if (pt[0] < 1 || pt[1] < 1 || pt[0] > W || pt[1] > H)
            return fail("Для границы сферы нужны четыре точки на изображении.");
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (points[i] == points[j]) return fail("Для границы сферы нужны четыре разные точки на её краю.");
    if (allCollinear(points)) return fail("Четыре точки лежат на одной прямой: эллипс через них не проходит.");

    Rim rim;
    for (int i = 0; i < 4; ++i) {
        rim.x[i] = points[i][0];
        rim.y[i] = points[i][1];
    }
    EllipseFit fit;
    float s[4];

    // Foci one above the other: (fx, fy) and (fx, gy).
    float bestV = 10000.0f;
    float prevColumnBest = 12000.0f;
    // In this search the two values run on from one fy and one fx to the next; the side-by-side
    // search resets them for each fx.
    float prev = 0.0f, before = 0.0f;  // fresh for every fit
    int vFx = 0, vFy = 0, vGy = 0;
    float verticalSum = 0.0f;
    for (int fx = 1; fx <= W; ++fx) {
        float columnBest = 12000.0f;
        for (int fy = 1; fy <= H - 1; ++fy) {
            if (cancelled(progress)) return fail(kFitCancelled);
            // Starting at gy = fy lets the foci coincide, so a circle is among the candidates.
            long long gy = fy;
            while (gy <= H) {
                focalSums(rim, fx, fy, fx, static_cast<double>(gy), s);
                const float spread = spreadOf(s);
                // Moving one focus by one row changes each focal sum by at most 1 and so the
                // spread by at most 8. A jump of 1 + spread / 17 rows therefore cannot pass over a
                // spread of 0: at 170 it advances 11 rows, worth at most 88.
                const long long step = static_cast<long long>(roundHalfEven(static_cast<double>(spread))) / 17;
                if (spread < columnBest) {
                    columnBest = spread;
                    // This test can sit inside the column's test because bestV never exceeds
                    // columnBest: it starts lower, at 10000 against 12000, and takes every lower
                    // value the column finds. The strict comparison keeps the first of equal
                    // candidates.
                    if (spread < bestV) {
                        bestV = spread;
                        vFx = fx;
                        vFy = fy;
                        vGy = static_cast<int>(gy);
                        verticalSum = sumOf(s);
                    }
                }
                // Two rises in a row mean that the minimum for this fy is taken as passed. Setting
                // gy to H makes the advance below leave the loop.
                if (gy > fy + 2 && spread > prev && prev > before) gy = H;
                before = prev;
                prev = spread;
                gy = gy + 1 + step;
            }
        }
        // The column scan ends once a column is worse than both the best so far and its left
        // neighbour: column bests 9, 4, 6 stop after the third. The first column cannot stop it,
        // since its best is at most the starting 12000.
        const bool stop = columnBest > bestV && columnBest > prevColumnBest;
        prevColumnBest = columnBest;
        if (stop) break;
    }

    // Foci side by side: (fx, fy) and (gx, fy).
    float bestH = 10000.0f;
    int hFx = 0, hGx = 0, hFy = 0;
    float horizontalSum = 0.0f;
    for (int fx = 1; fx <= W; ++fx) {
        prev = before = 12000.0f;
        // Starting gx at fx tries each pair of focus columns once and includes the circle.
        for (int gx = fx; gx <= W; ++gx) {
            if (cancelled(progress)) return fail(kFitCancelled);
            long long fy = 1;
            while (fy <= H) {
                focalSums(rim, fx, static_cast<double>(fy), gx, static_cast<double>(fy), s);
                const float spread = spreadOf(s);
                // Both foci move together here, and the spread is rounded down instead of to the
                // nearest whole number: 16.6 adds no extra row, while in the first search it
                // rounds to 17 and adds one.
                const long long step = static_cast<long long>(std::floor(static_cast<double>(spread))) / 17;
                if (spread < bestH) {
                    bestH = spread;
                    hFx = fx;
                    hGx = gx;
                    hFy = static_cast<int>(fy);
                    horizontalSum = sumOf(s);
                } else if (spread > prev && prev > before && fy > 2) {
                    fy = H;
                }
                before = prev;
                prev = spread;
                fy = fy + 1 + step;
            }
        }
    }

    fit.verticalSpread = bestV;
    fit.horizontalSpread = bestH;
    // The side-by-side result goes in first and a vertical win overwrites the shared fields.
    // rightFocusX and lowerFocusY each keep their own search's value whichever wins, so `vertical`
    // decides which of the two is the second focus.
    fit.focusX = static_cast<float>(hFx);
    fit.rightFocusX = static_cast<float>(hGx);
    fit.focusY = static_cast<float>(hFy);
    fit.lowerFocusY = static_cast<float>(vGy);
    // Every focal sum approximates the major axis 2R, so the four add up to about 8R.
    fit.radius = horizontalSum / 8.0f;
    // A tie goes to the side-by-side orientation, which is how a circle found equally well by both
    // searches is stored.
    if (bestV < bestH) {
        fit.vertical = true;
        fit.radius = verticalSum / 8.0f;
        fit.focusX = static_cast<float>(vFx);
        fit.focusY = static_cast<float>(vFy);
    } else {
        fit.vertical = false;
    }
    const float chosenSpread = fit.vertical ? bestV : bestH;
    // A spread still at its starting 10000 means that neither search accepted a candidate, so the
    // foci are still zero.
    if (!(chosenSpread < 10000.0f)) return fail(kNoEllipse);
    return ellipseOutline(std::move(fit), W, H);
}

// Reads the orientation, the radius, the first focus and the second focus of that orientation; the
// axes, box, centre and pieces are computed anew. The fit is taken by value, so a refusal leaves
// the caller's copy as it was.
Result<EllipseFit> ellipseOutline(EllipseFit fit, int W, int H)
{
    // Half the focal distance. It is negative when the second focus lies further down or right, so
    // only its size and its square are used below.
    const float c = fit.vertical ? (fit.focusY - fit.lowerFocusY) / 2.0f : (fit.focusX - fit.rightFocusX) / 2.0f;
    const float R = fit.radius;
    // Written as a negated comparison so that a NaN radius or focus is refused too.
    if (!(R > std::fabs(c))) return fail(kNoEllipse);
    const float b = std::sqrt(R * R - c * c);
    if (!(b > 0.0f)) return fail(kNoEllipse);
    fit.minorAxis = b;
    fit.axisRatio = R / b;

    if (fit.vertical) {
        fit.boxLeft = fit.focusX - 0.5f - b;
        fit.boxTop = (fit.focusY + fit.lowerFocusY) / 2.0f - R - 0.5f;
        fit.boxWidth = 2.0f * b + 0.5f;
        fit.boxHeight = 2.0f * R + 0.5f;
        fit.centreX = fit.focusX;
        fit.centreY = (fit.focusY + fit.lowerFocusY) / 2.0f;
        fit.scaleRatioXY = b / R;
    } else {
        // With foci (6, 10) and (14, 10) and R = 5, c is -4 and b is 3. The box starts at 4.5 ;
        // 6.5 and measures 10.5 by 6.5, so its far edges, 15 and 13, are exactly the centre (10,
        // 10) plus the semi-axes.
        fit.boxLeft = (fit.rightFocusX + fit.focusX) / 2.0f - R - 0.5f;
        fit.boxTop = fit.focusY - 0.5f - b;
        fit.boxWidth = 2.0f * R + 0.5f;
        fit.boxHeight = 2.0f * b + 0.5f;
        fit.centreX = (fit.focusX + fit.rightFocusX) / 2.0f;
        fit.centreY = fit.focusY;
        fit.scaleRatioXY = R / b;
    }

    // The outline: scan the box row by row and turn each row's run inside the ellipse into a left
    // and a right bar that join the bars of the row above.
    const double f1x = fit.focusX, f1y = fit.focusY;
    const double f2x = fit.vertical ? fit.focusX : fit.rightFocusX;
    const double f2y = fit.vertical ? fit.lowerFocusY : fit.focusY;
    const float twoR = 2.0f * R;
    // The scan reaches a pixel beyond the box on every side, so that a run can be seen to open and
    // to close, and is then clipped to the image.
    const int x0 = std::max(1, roundToEvenInt(fit.boxLeft - 1.0f));
    const int x1 = std::min(W, roundToEvenInt(fit.boxWidth + fit.boxLeft + 1.0f));
    const int y0 = std::max(1, roundToEvenInt(fit.boxTop - 1.0f));
    const int lastRow = roundToEvenInt(fit.boxHeight + fit.boxTop + 1.0f);
    const int y1 = std::min(H, lastRow);
    // Two pieces at most for each row scanned: rows of the image only, however far the box reaches
    // beyond it (a project's radius may be as large as a single holds).
    fit.slotCount = 2 * std::max(y1, 0);

    // 1-based piece arrays; index 0 unused. At least 2 * last row + 1 long, so that the final touch
    // reads zeros where pieces are missing.
    std::vector<float> L(1), T(1), Wd(1);
    std::vector<char> vis(1);
    auto ensure = [&](std::size_t n) {
        if (L.size() <= n) {
            L.resize(n + 1, 0.0f);
            T.resize(n + 1, 0.0f);
            Wd.resize(n + 1, 0.0f);
            vis.resize(n + 1, 0);
        }
    };
    ensure(static_cast<std::size_t>(std::max(fit.slotCount, 3)));
    int n = 0;
    // The first run becomes a single bar that spans it whole. Each later run that closes within
    // the scan adds a left and then a right bar, which makes piece n - 2 the bar on the same side
    // one row up.
    bool outside = true, noRunYet = true, firstOpen = false;
    int firstStart = 0;
    auto newPiece = [&]() {
        ++n;
        ensure(static_cast<std::size_t>(n));
    };
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double ax = x - f1x, ay = y - f1y, bx = x - f2x, by = y - f2y;
            const float d1 = static_cast<float>(std::sqrt(ax * ax + ay * ay));
            const float d2 = static_cast<float>(std::sqrt(bx * bx + by * by));
            const bool inside = d1 + d2 <= twoR;
            if (inside && outside) {
                newPiece();
                L[n] = static_cast<float>(x - 1);
                T[n] = static_cast<float>(y - 1);
                if (noRunYet) {
                    firstStart = x;
                    noRunYet = false;
                    firstOpen = true;
                    outside = false;
                } else {
                    if (n >= 3) {
                        // Row adjacency is checked because a run cut off at the last column leaves
                        // out its right bar, and n - 2 may then belong to another row.
                        const float Lp = L[n - 2];
                        const bool adjacent = T[n] - T[n - 2] == 1.0f;
                        if (Lp > L[n] && adjacent) {
                            // The ellipse widens: the new bar fills the columns up to the one
                            // above. Lp = 10 and L = 7 give 3 pixels, columns 7 to 9.
                            Wd[n] = Lp - L[n];
                        } else if (L[n] - Lp > 1.0f && adjacent) {
                            // The ellipse narrows by more than one column: the bar above is
                            // lengthened to meet this one. Lp = 7 and L = 10 stretch the upper bar
                            // over columns 7 to 9.
                            Wd[n] = 1.0f;
                            Wd[n - 2] = L[n] - Lp;
                        } else {
                            Wd[n] = 1.0f;
                        }
                    }
                    vis[n] = 1;
                    outside = false;
                }
            } else if (!inside && !outside) {
                if (firstOpen) {
                    Wd[n] = static_cast<float>(x - firstStart);
                    firstOpen = false;
                } else {
                    newPiece();
                    // x is the first column outside, so the run's last pixel is x - 1, or x - 2
                    // counted from 0.
                    L[n] = static_cast<float>(x - 2);
                    Wd[n] = 1.0f;
                    T[n] = static_cast<float>(y - 1);
                    if (n >= 5) {
                        const float R0 = L[n], Rp = L[n - 2], Wp = Wd[n - 2];
                        const bool adjacent = T[n] - T[n - 2] == 1.0f;
                        if (Rp - R0 > 1.0f && adjacent) {
                            // Mirror case on the right: a one-pixel bar at 20 above an end at 17
                            // becomes columns 18 to 20.
                            Wd[n - 2] = Rp - R0;
                            L[n - 2] = R0 + 1.0f;
                        } else if (R0 - Rp - Wp > 0.0f && adjacent) {
                            // While widening, the right bar takes the width of the left bar in the
                            // same row, as the ellipse is symmetric. Without one it fills the gap
                            // itself: Rp = 20, Wp = 1 and R0 = 23 give 3 pixels, columns 21 to 23.
                            const float w = T[n - 1] == T[n] ? Wd[n - 1] : R0 - Rp - Wp + 1.0f;
                            Wd[n] = w;
                            L[n] = R0 - w + 1.0f;
                        }
                    }
                }
                outside = true;
                vis[n] = 1;
            }
            // Each row must begin outside; a run still open at the last column gets no right bar.
            if (!outside && x == x1) outside = true;
        }
    }
    if (n < 2) return fail(kNoEllipse);
    // Pieces 2 and 3 were skipped by the joins above, so they are fitted to the first bar here.
    // With that bar on columns 4 to 6 and a right end at 8, piece 3 becomes 2 pixels wide and
    // starts at 7.
    if (T[2] - T[1] == 1.0f) Wd[2] = L[1] - L[2];
    if (T[3] - T[1] == 1.0f) {
        Wd[3] = L[3] - L[1] - Wd[1] + 1.0f;
        L[3] = L[3] - Wd[3] + 1.0f;
    }
    // The bottom row is closed by stretching its left bar over the whole run and hiding the right
    // one, which stays in the list: ends 8 and 12 give a width of 5.
    if (T[n - 1] == T[n]) {
        Wd[n - 1] = L[n] - L[n - 1] + 1.0f;
        vis[n] = 0;
    }
    fit.pieces.resize(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) fit.pieces[static_cast<std::size_t>(i - 1)] = {L[i], T[i], Wd[i], vis[i] != 0};
    return fit;
}

std::string ellipseBoxText(const EllipseFit& fit)
{
    // The edges as whole numbers of any size: a project's radius may put them far beyond an int.
    auto fl = [](float v) {
        // The largest single has 39 digits before the point, so the text with its sign fits.
        char text[64];
        std::snprintf(text, sizeof text, "%.0f", std::floor(static_cast<double>(v)) + 0.0);  // never "-0"
        return std::string(text);
    };
    return fl(fit.boxLeft) + " ; " + fl(fit.boxTop) + "  —  " + fl(fit.boxWidth + fit.boxLeft) + " ; " +
           fl(fit.boxHeight + fit.boxTop);
}

PixelSpan fittedEllipseSpan(const ImageObject& o)
{
    return ellipseBoxSpan(o.EllipseBoxLeft, o.EllipseBoxTop, o.EllipseBoxWidth, o.EllipseBoxHeight, o.ObjectWidth, o.ObjectHeight);
}

PixelSpan ellipseBoxSpan(float left, float top, float width, float height, int mapWidth, int mapHeight)
{
    // Edges beyond the image are held short of int's ends before the image clips them.
    auto fl = [](float v) { return floorWithin(v); };
    // The far edges are rounded down after adding, not from a rounded width: 4.5 + 10.5 gives
    // column 15.
    return {std::max(1, fl(left)), std::max(1, fl(top)), std::min(mapWidth, fl(left + width)), std::min(mapHeight, fl(top + height))};
}

// Copies what is needed to redraw the boundary; the centre, minor axis, spreads and scaleRatioXY
// stay behind in the fit.
void applyEllipseFit(ImageObject& o, const EllipseFit& fit)
{
    o.ObjectEllipseFocusX = fit.focusX;
    o.ObjectEllipseFocusY = fit.focusY;
    o.ObjectEllipseLowerFocusY = fit.lowerFocusY;
    o.ObjectEllipseRightFocusX = fit.rightFocusX;
    o.ObjectEllipseRadius = fit.radius;
    o.ObjectEllipseVertical = fit.vertical;
    o.ObjectEllipseAxisRatio = fit.axisRatio;
    o.ObjectSphereFitted = true;
    o.EllipseBoxLeft = fit.boxLeft;
    o.EllipseBoxTop = fit.boxTop;
    o.EllipseBoxWidth = fit.boxWidth;
    o.EllipseBoxHeight = fit.boxHeight;
    // The four shape lists run in parallel, one entry per piece, so they are emptied together
    // before a new outline is appended.
    o.EllipseShapeLeft.clear();
    o.EllipseShapeTop.clear();
    o.EllipseShapeWidth.clear();
    o.EllipseShapeVisible.clear();
    for (const auto& p : fit.pieces) {
        o.EllipseShapeLeft.push_back(p.left);
        o.EllipseShapeTop.push_back(p.top);
        o.EllipseShapeWidth.push_back(p.width);
        o.EllipseShapeVisible.push_back(p.visible ? 1 : 0);
    }
    o.EllipseOutlineShown = true;
}

}  // namespace sv
