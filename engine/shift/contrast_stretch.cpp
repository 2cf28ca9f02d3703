#include "engine/shift/contrast_stretch.h"

#include <algorithm>
#include <cmath>

namespace sv {
namespace {

const char* kCaptionLinear = "Линейно усилить контраст (временно для сравнения смещений на кадре)";
const char* kCaptionQuadratic = "Квадратично усилить контраст (временно для сравнения смещений)";
const char* kCaptionOriginal = "Показать исходный вид кадра";

struct Fit {
    double a = 0, b = 0;
};

// The parabola through (L, Lo), (m, (Lo + Hi) / 2) and (H, Hi): a and b (single precision).
Fit fitThrough(double L, double H, double Lo, double Hi, float m)
{
    const double D = (Lo + Hi) / 2 - Lo;
    const double mm = m;
    const double b = ((Hi - Lo) - D * (H * H - L * L) / (mm * mm - L * L)) / ((H - L) - (H * H - L * L) / (mm + L));
    const float bf = static_cast<float>(b);
    const double a = (D - (mm - L) * bf) / (mm * mm - L * L);
    return {static_cast<float>(a), bf};
}

int vertexLevel(double a, double b, double c, double xv) { return static_cast<int>(std::floor(a * xv * xv + b * xv + c)); }

// A curvature that bends the curve by less than a thousandth of a level over the range is a
// line: the three points were collinear and only rounding left a trace of a.
bool straight(double a, double L, double H) { return std::fabs(a) * (H - L) * (H - L) < 1e-3; }

}  // namespace

ContrastStretch contrastStretchStep(int modeBefore, int L, int H, float mean)
{
    ContrastStretch s;
    const double Lo = L > 0.5 ? 1.0 : 0.0;
    const double Hi = 255.0;
    const double dL = L, dH = H;
    auto linear = [&] {
        if (H <= L) {  // no range to stretch: the frame as it is
            s.a = 0.0f;
            s.b = 1.0f;
            s.c = 0.0f;
            s.fellBack = true;
            return;
        }
        s.a = 0.0f;
        s.b = static_cast<float>((Hi - Lo) / (dH - dL));
        s.c = static_cast<float>(Lo - static_cast<double>(s.b) * dL);
    };

    switch (modeBefore) {
    case 0:
        s.modeAfter = 1;
        s.caption = kCaptionQuadratic;
        linear();
        return s;
    case 1: {
        s.modeAfter = 2;
        s.caption = kCaptionOriginal;
        float m = mean;
        const auto usable = [&](float mid) { return mid > dL && mid < dH; };
        if (H <= L || !usable(m)) {
            linear();
            s.fellBack = true;
            return s;
        }
        Fit f = fitThrough(dL, dH, Lo, Hi, m);
        if (straight(f.a, dL, dH)) {  // three points on a line: the linear stretch is that line
            linear();
            s.fellBack = true;
            return s;
        }
        auto cOf = [&](const Fit& g) { return static_cast<float>(Lo - g.a * dL * dL - g.b * dL); };
        double c = cOf(f);
        double xv = -f.b / (2 * f.a);
        if (xv >= dL && xv <= dH) {
            int yv = vertexLevel(f.a, f.b, c, xv);
            const int dir = yv > 255 ? +1 : (yv < 0 ? -1 : 0);
            while (dir != 0 && (dir > 0 ? yv > 255 : yv < 0)) {
                m += static_cast<float>(dir);
                if (!usable(m)) {  // the middle reached an end of the range: no curve there
                    linear();
                    s.fellBack = true;
                    return s;
                }
                f = fitThrough(dL, dH, Lo, Hi, m);
                if (straight(f.a, dL, dH)) {
                    m -= 0.5f * static_cast<float>(dir);
                    f = fitThrough(dL, dH, Lo, Hi, m);
                }
                c = cOf(f);
                xv = -f.b / (2 * f.a);
                if (xv < dL || xv > dH) yv = dir > 0 ? 255 : 0;
                else yv = vertexLevel(f.a, f.b, c, xv);
            }
        }
        s.a = static_cast<float>(f.a);
        s.b = static_cast<float>(f.b);
        s.c = static_cast<float>(c);
        s.middle = m;
        return s;
    }
    default:
        s.modeAfter = 0;
        s.caption = kCaptionLinear;
        return s;
    }
}

int stretchedLevel(const ContrastStretch& s, float v)
{
    // Single precision throughout, as the coefficients are kept.
    float g = s.a * v * v;
    g += s.b * v;
    g += s.c;
    if (!(g > 0.0f)) return 0;
    return static_cast<int>(std::min(std::floor(g), 255.0f));
}

}  // namespace sv
