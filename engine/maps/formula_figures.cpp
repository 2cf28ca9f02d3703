/*
 * Turns small stroke tables into the pixel lists of the formula figures and places them.
 * formulaFigure picks a table function, an anchor label and an offset by display mode; the table
 * function hands its polylines to paint, which rasterises them through addSegment, adds the single
 * pixels, then sorts and drops repeats. Nothing is cached, so a call builds its list anew.
 * figureOrigin turns the anchor label's position into the whole pixel that the list's offsets
 * count from.
 */
#include "engine/maps/formula_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "engine/core/rounding.h"

namespace sv {

namespace {

using Poly = std::initializer_list<FigurePixel>;

// A stroke table: polylines, each optionally with its last vertex painted, and single pixels.
struct Stroke {
    // An initializer_list does not own its vertices, so a Stroke must not outlive the call
    // expression that lists it.
    Poly vertices;
    // Segments stop short of their end, so an end point such as (1, 8) in psiTangent is painted
    // only with this set. A closed outline can do without it.
    bool lastPainted = false;
};

void addSegment(std::vector<FigurePixel>& out, FigurePixel a, FigurePixel b)
{
    const int dx = b.x - a.x, dy = b.y - a.y;
    // One pixel per step along the longer axis leaves no gaps. Two equal points give 0 steps, so
    // neither the loop nor its division runs.
    const int steps = std::max(std::abs(dx), std::abs(dy));
    // The segment covers its start and stops one pixel short of its end.
    for (int k = 0; k < steps; ++k) {
        // lround takes halves away from zero: from (6, 0) to (2, -8) there are 8 steps, and step 1
        // gives x = 6 + lround(-0.5) = 5 and y = -1.
        const int x = a.x + static_cast<int>(std::lround(static_cast<double>(dx) * k / steps));
        const int y = a.y + static_cast<int>(std::lround(static_cast<double>(dy) * k / steps));
        out.push_back({x, y});
    }
}

std::vector<FigurePixel> paint(std::initializer_list<Stroke> strokes, Poly singles = {})
{
    std::vector<FigurePixel> out;
    for (const Stroke& s : strokes) {
        // Stays null for a stroke without vertices, which then adds neither a segment nor a last
        // pixel.
        const FigurePixel* prev = nullptr;
        for (const FigurePixel& v : s.vertices) {
            if (prev) addSegment(out, *prev, v);
            prev = &v;
        }
        if (s.lastPainted && prev) out.push_back(*prev);
    }
    out.insert(out.end(), singles.begin(), singles.end());
    // Repeats must lie side by side for std::unique to drop them. In psiTangent the upright at x =
    // 14 crosses the line at y = 8, so (14, 8) comes in twice and stays once.
    std::sort(out.begin(), out.end(), [](FigurePixel a, FigurePixel b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<FigurePixel> stokesS3()
{
    return paint({{{{-1, 0}, {-1, 1}, {0, 2}, {4, 2}, {5, 1}, {5, -1}, {4, -2}, {0, -3}, {-1, -4}, {-1, -6}, {0, -7},
                    {4, -7}, {5, -6}, {5, -4}}},
                  {{{7, -1}, {8, -2}, {9, -2}, {10, -1}, {10, 0}, {9, 1}, {8, 1}}}},
                 {{10, 2}, {10, 3}, {9, 4}, {8, 4}, {7, 3}});
}

std::vector<FigurePixel> phaseDifferenceYX()
{
    // The second large sign repeats the first one 22 pixels to the right. The stroke from (11, 6)
    // can stop short of (9, 8) because the stroke before it has already painted that pixel.
    return paint({{{{0, 0}, {-1, 1}, {-1, 3}, {1, 5}, {3, 5}, {5, 3}, {5, 1}, {4, 0}, {3, 0}, {2, 1}, {2, 10}}},
                  {{{7, 6}, {9, 8}, {9, 11}}},
                  {{{11, 6}, {9, 8}}},
                  {{{14, 3}, {19, 3}}},
                  {{{22, 0}, {21, 1}, {21, 3}, {23, 5}, {25, 5}, {27, 3}, {27, 1}, {26, 0}, {25, 0}, {24, 1}, {24, 10}}},
                  {{{29, 5}, {33, 9}, {33, 11}}},
                  {{{33, 5}, {29, 9}, {29, 11}}}},
                 {{7, 5}, {11, 5}});
}

std::vector<FigurePixel> psiTangent()
{
    return paint({{{{0, 0}, {0, 7}, {1, 8}}, true},
                  {{{-1, 2}, {2, 2}}},
                  {{{6, 10}, {4, 10}, {3, 11}, {4, 12}, {6, 12}, {7, 11}, {7, 3}, {4, 3}, {3, 4}, {3, 7}, {4, 8}, {7, 8}}},
                  {{{11, 3}, {11, 7}, {12, 8}, {16, 8}, {17, 7}, {17, 3}}, true},
                  {{{14, 12}, {14, 1}}},
                  {{{21, 4}, {26, 4}}},
                  {{{21, 6}, {26, 6}}},
                  {{{29, -1}, {29, 11}}},
                  {{{32, 8}, {32, 0}, {36, 0}, {37, 1}, {37, 3}, {36, 4}, {32, 4}}},
                  {{{35, 4}, {37, 8}}, true},
                  {{{39, 13}, {39, 6}, {41, 6}, {42, 7}, {42, 10}, {41, 11}, {39, 11}}},
                  {{{45, -1}, {45, 11}}},
                  {{{48, 9}, {51, -1}}},
                  {{{54, -1}, {54, 11}}},
                  {{{57, 8}, {57, 0}, {61, 0}, {62, 1}, {62, 3}, {61, 4}, {57, 4}}},
                  {{{60, 4}, {62, 8}}, true},
                  {{{67, 7}, {66, 6}, {65, 6}, {64, 7}, {64, 8}, {67, 10}, {67, 11}, {66, 12}, {65, 12}, {64, 11}}, true},
                  {{{70, -1}, {70, 11}}}});
}

std::vector<FigurePixel> deltaPS()
{
    // The triangle returns to its first vertex, which is painted as a start, so it needs no
    // painted last vertex.
    return paint({{{{-2, 0}, {6, 0}, {2, -8}, {-2, 0}}},
                  {{{11, -4}, {16, -4}}},
                  {{{11, -2}, {16, -2}}},
                  {{{23, -5}, {21, -5}, {20, -4}, {20, -1}, {21, 0}, {23, 0}, {24, -1}, {24, -4}, {20, -8}, {24, -8}}},
                  {{{26, 4}, {26, -3}, {28, -3}, {29, -2}, {29, 1}, {28, 2}, {26, 2}}},
                  {{{33, -3}, {38, -3}}},
                  {{{44, -5}, {42, -5}, {41, -4}, {41, -1}, {42, 0}, {44, 0}, {45, -1}, {45, -4}, {41, -8}, {45, -8}}},
                  {{{50, -2}, {49, -3}, {48, -3}, {47, -2}, {47, -1}, {50, 0}, {50, 1}, {49, 2}, {48, 2}, {47, 1}}, true}});
}

}  // namespace

std::optional<FormulaFigure> formulaFigure(int mode)
{
    switch (mode) {
    case 19: return FormulaFigure{FigureAnchor::Label3, 0, 8, stokesS3()};
    case 26: return FormulaFigure{FigureAnchor::Label2, 77, 5, phaseDifferenceYX()};
    case 48: return FormulaFigure{FigureAnchor::Label2, 84, 5, phaseDifferenceYX()};
    case 56: return FormulaFigure{FigureAnchor::Label2, 28, 1, psiTangent()};
    case 57:
    case 60: return FormulaFigure{FigureAnchor::Label2, 28, 10, deltaPS()};
    default: return std::nullopt;
    }
}

FigurePixel figureOrigin(const FormulaFigure& f, float left, float top)
{
    const float x = left + static_cast<float>(f.dx);
    const float y = top + static_cast<float>(f.dy);
    // With an offset of 0, an anchor at 12.5 gives 12 and one at 13.5 gives 14.
    return {static_cast<int>(roundHalfEvenToLong(x)), static_cast<int>(roundHalfEvenToLong(y))};
}

}  // namespace sv
