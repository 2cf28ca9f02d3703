/*
 * Draws maps of how strongly a quantity changes between neighbouring pixels, with three operators:
 * Sobel, Roberts, and the mean of a diamond minus its centre. The first two are table driven: a
 * mode selects a row giving the plane, factor, grey rule and legend. Each render function sets its
 * labels, refuses an image smaller than its window, and paints the rows in parallel, leaving a
 * border in the background colour. Quantities that the parameter table lacks are derived into
 * scratch planes before the rows start. The Sobel phase map has an AVX2 path that repeats the
 * scalar arithmetic step by step.
 */
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "engine/maps/derived_planes.h"
#include "engine/maps/map_frame.h"
#include "engine/maps/map_pixels.h"
#include "engine/maps/vector_brackets.h"

namespace sv {

using namespace mapdraw;

// ---------------------------------------------------------------------------------------------
// Gradient maps: what the Sobel and Roberts families share.

namespace {

// A mark on the legend: the number and how many decimals it is printed with.
struct ScaleMark {
    double value;
    int decimals;
};

// One gradient map as data. Some modes bypass a field: Sobel maps 23 to 25 and 29 scale by
// constants in the code, so changing their factor here has no effect.
struct GradientMember {
    int mode;
    // With 0 the render function derives what it needs into scratch planes instead of reading a
    // table plane.
    int plane;        // plane differenced (0 for the special members)
    // Turns the length of the gradient into a grey level, before any 16-bit gain.
    double factor;
    bool gainBranch;  // the 16-bit grey uses the brightness gain
    bool offset;      // Roberts: direction turned by -pi/4
    bool sixFrames;   // Roberts: needs the compensator frames
    const char* title;
    ScaleMark med;
    ScaleMark max;
};

// The first row is the fallback for an unlisted mode, so it has to stay first. Where the factor is
// used, factor times top mark comes to about 255, as in 45.07 × 5.66 = 255.1 for map 18; a changed
// factor therefore needs changed marks.
const GradientMember kSobel[] = {
    {6, PlaneMeanIntensity, 0.224, true, false, false, "Перепад яркости (интенсивности)", {570, 0}, {1140, 0}},
    {8, PlaneEllipticity, 32, false, false, false, "Перепад эллиптичности усредн. эллипса", {4, 0}, {8, 0}},
    {10, PlaneAzimuth, 30, false, false, false, "Перепад позиционного угла или азимута", {4.3, 1}, {8.5, 1}},
    {15, PlaneDolp, 32, true, false, false, "Перепад степени линейной поляризации", {4, 0}, {8, 0}},
    {16, PlaneDop, 32, true, false, false, "Перепад степени поляризации", {4, 0}, {8, 0}},
    {17, PlaneDocp, 32, true, false, false, "Перепад степени круговой поляризации", {4, 0}, {8, 0}},
    {18, PlaneCompensatorTransmission, 45.07, true, false, false, "Перепад коэф-а пропускания компенсатором", {2.85, 2}, {5.66, 2}},
    {23, 0, 0, true, false, false, "Перепад параметра Стокса S1 (или Q)", {2.82, 2}, {5.64, 2}},
    {24, 0, 0, true, false, false, "Перепад параметра Стокса S2 (или U)", {2.82, 2}, {5.64, 2}},
    {25, 0, 0, true, false, false, "Перепад параметра Стокса S3 (или V)", {2.82, 2}, {5.64, 2}},
    {29, 0, 28.51, false, false, false, "Перепад разности фаз", {4.47, 2}, {8.94, 2}},
};

// Here too the first row is the fallback. Maps 38 to 41 need six frames, and map 39 works out its
// direction without reading the offset flag.
const GradientMember kRoberts[] = {
    {30, PlaneMeanIntensity, 1, true, true, false, "Перепад яркости (интенсивности)", {255, 1}, {510, 0}},
    {31, PlaneDolp, 90.156, true, true, false, "Перепад степени линейной поляризации", {1.41, 2}, {2.83, 2}},
    {32, PlaneEllipticity, 90.156, false, true, false, "Перепад эллиптичности усредн. эллипса", {1.41, 2}, {2.83, 2}},
    {33, PlaneAzimuth, 114.79, false, true, false, "Перепад позиционного угла или азимута", {1.11, 2}, {2.22, 2}},
    {34, PlaneDop, 90.156, true, true, false, "Перепад степени поляризации", {1.41, 2}, {2.83, 2}},
    {35, PlaneDocp, 90.156, true, false, false, "Перепад степени круговой поляризации", {1.41, 2}, {2.83, 2}},
    {36, 0, 90.16, true, true, false, "Перепад параметра Стокса S1 (или Q)", {1.41, 2}, {2.83, 2}},
    {37, 0, 90.16, true, true, false, "Перепад параметра Стокса S2 (или U)", {1.41, 2}, {2.83, 2}},
    {38, 0, 90.16, true, true, true, "Перепад параметра Стокса S3 (или V)", {1.41, 2}, {2.83, 2}},
    {39, 0, 90.16, false, false, true, "Перепад разности фаз", {1.41, 2}, {2.83, 2}},
    {40, PlaneCompensatorTransmission, 180.34, true, false, true, "Перепад коэф-а пропускания компенсатором", {0.71, 2}, {1.41, 2}},
    {41, 0, 114.7, true, false, true, "Перепад отношений амплитуд у Ey и Ex", {1.11, 2}, {2.22, 2}},
};

// Returns nullptr for an unlisted mode; both callers then take the first row of their list.
const GradientMember* findMember(const GradientMember* list, std::size_t n, int mode)
{
    for (std::size_t i = 0; i < n; ++i)
        if (list[i].mode == mode) return &list[i];
    return nullptr;
}

// An azimuth difference folded by half a turn; 0 when either pixel has no modulation.
inline float foldedAzimuthDifference(const float* az, const float* status, std::size_t a, std::size_t b)
{
    // Without modulation the azimuth means nothing, so the pair adds no change instead of a false
    // edge.
    if (status[a] == 10.0f || status[b] == 10.0f) return 0.0f;
    float d = az[a] - az[b];
    // Azimuths half a turn apart are the same direction: 1.5 and -1.5 differ by 3.0, which folds
    // to about -0.14. One fold is enough while the two differ by no more than half a turn.
    if (d > kQuarterTurnSingle) d = static_cast<float>(d - kHalfTurn);
    // Minus a quarter turn is folded to plus, so a perpendicular pair gives the same sign in
    // either order.
    if (d <= -kQuarterTurnSingle) d = static_cast<float>(d + kHalfTurn);
    return d;
}

// The direction counts only with direction colouring, and gainBranch only without it.
std::uint32_t gradientColour(const DisplayOptions& options, const IntensityScale& scale, float m,
                             double direction, bool gainBranch)
{
    if (options.GradientDirectionColouring) return ЦветДляПерепада(m, direction, scale);
    return gradientGrey(m, gainBranch, scale);
}

// The order matters: renderRobertsMapInto replaces the top mark by its position, element 2.
std::vector<LabelWrite> gradientTitleLabels(const GradientMember& g, char sep)
{
    return {caption(MapLabel::Label1, g.title), caption(MapLabel::LabelMed, formatFixedPattern(g.med.value, g.med.decimals, sep)),
            caption(MapLabel::LabelMax, formatFixedPattern(g.max.value, g.max.decimals, sep))};
}

// Sobel map 8 and Roberts map 32 show this line for four-frame objects and kEllipticityRange for
// the others.
const char* kEllipticityModulus =
    "В вычислениях используется модуль эллиптичности от 0 до 1 (а мнимое значение как отрицательное).";
const char* kEllipticityRange = "Эллиптичность в диапазоне от —1 до 1.";
const char* kAzimuthLine2 = "Позиционный угол — направление преимущественных колебаний вектора E.";
const char* kAzimuthLine3 = "В случае полной поляризации это азимутальный угол эллипса, который описывает вектор E.";

// Callers get the index as mode - 22 for Sobel and mode - 35 for Roberts; anything but 1 or 2 is
// answered as S3.
const char* stokesNote(int index)
{
    return index == 1 ? "Параметр Стокса S1 нормирован к 1."
           : index == 2 ? "Параметр Стокса S2 нормирован к 1."
                        : "Параметр Стокса S3 нормирован к 1.";
}

// The Sobel phase-difference magnitude of pixel i from the sine and cosine planes of δ.
float sobelPhaseMagnitude(const float* s, const float* c, std::size_t i, std::size_t w, double* xsOut, double* ysOut)
{
    // Pixel i must lie inside the border, because all eight neighbours are read without a check.
    const std::size_t L = i - 1, R = i + 1, T = i - w, B = i + w;
    const std::size_t TL = T - 1, TR = T + 1, BL = B - 1, BR = B + 1;
    // Differencing sin δ and cos δ instead of δ keeps a phase that wraps by a full turn from
    // showing a false edge. The sums are Singles built in a fixed order that sobelPhaseGreysAvx2
    // repeats; reordering one of them alone could change last bits and so a grey.
    float gxs = 2.0f * s[L], gys = 2.0f * s[T];
    float gxc = 2.0f * c[L], gyc = 2.0f * c[T];
    gxs += s[TL]; gys += s[TL]; gxc += c[TL]; gyc += c[TL];
    gxs += s[BL]; gys -= s[BL]; gxc += c[BL]; gyc -= c[BL];
    gxs -= 2.0f * s[R]; gxc -= 2.0f * c[R];
    gxs -= s[TR]; gys += s[TR]; gxc -= c[TR]; gyc += c[TR];
    gxs -= s[BR]; gys -= s[BR]; gxc -= c[BR]; gyc -= c[BR];
    gys -= 2.0f * s[B]; gyc -= 2.0f * c[B];
    // xs is the squared horizontal change and ys the vertical one, sine and cosine parts together.
    // Being sums of squares, they carry no sign.
    const double xs = static_cast<double>(gxs) * gxs + static_cast<double>(gxc) * gxc;
    const double ys = static_cast<double>(gys) * gys + static_cast<double>(gyc) * gyc;
    *xsOut = xs;
    *ysOut = ys;
    // If cos δ falls from 1 in the left column to -1 in the right one, with equal rows and the
    // sine at 0, gxc is 8 and the result 8 × 28.51 = 228.08. The constant is repeated in
    // sobelPhaseGreys4, and the two have to change together.
    return static_cast<float>(std::sqrt(xs + ys) * 28.51);
}

#if SV_X86_VECTORS
// Four greys of the Sobel phase-difference map from their single-precision sums: the double
// squares and root, m as a Single, then gradientGrey (not a number 0, from 254.5 on 255, else
// m + 0.5 cut to a whole number).
[[gnu::target("avx2")]] inline void sobelPhaseGreys4(__m128 gxs, __m128 gys, __m128 gxc, __m128 gyc, std::uint32_t* out)
{
    // Widened to double before squaring, as in sobelPhaseMagnitude, so the squares pick up no
    // Single rounding.
    const __m256d xs = _mm256_add_pd(_mm256_mul_pd(_mm256_cvtps_pd(gxs), _mm256_cvtps_pd(gxs)),
                                     _mm256_mul_pd(_mm256_cvtps_pd(gxc), _mm256_cvtps_pd(gxc)));
    const __m256d ys = _mm256_add_pd(_mm256_mul_pd(_mm256_cvtps_pd(gys), _mm256_cvtps_pd(gys)),
                                     _mm256_mul_pd(_mm256_cvtps_pd(gyc), _mm256_cvtps_pd(gyc)));
    // The trip to Single and back repeats the cast on the scalar result; without it a value close
    // to a half could take the neighbouring grey.
    const __m256d m =
        _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_mul_pd(_mm256_sqrt_pd(_mm256_add_pd(xs, ys)), _mm256_set1_pd(28.51))));
    __m256d g = _mm256_round_pd(_mm256_add_pd(m, _mm256_set1_pd(0.5)), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    // The comparison is false for a NaN, which therefore passes through here and is cleared by the
    // mask that follows.
    g = _mm256_blendv_pd(g, _mm256_set1_pd(255.0), _mm256_cmp_pd(m, _mm256_set1_pd(254.5), _CMP_GE_OQ));
    g = _mm256_and_pd(g, _mm256_cmp_pd(m, _mm256_setzero_pd(), _CMP_GE_OQ));  // not a number, below 0: 0
    // The values are now whole numbers from 0 to 255, so the copies shifted by 8 and 16 bits do
    // not overlap: 228, or 0xe4, becomes 0xffe4e4e4.
    const __m128i v = _mm256_cvttpd_epi32(g);
    const __m128i colour = _mm_or_si128(_mm_or_si128(_mm_set1_epi32(static_cast<int>(0xff000000u)), v),
                                        _mm_or_si128(_mm_slli_epi32(v, 8), _mm_slli_epi32(v, 16)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), colour);
}

// Pixels i .. i+n−1 of the Sobel phase-difference map in grey (gradientGrey without the gain
// branch), eight at a time with the same single-precision sums in the same order, the same double
// squares and root; returns how many it painted (a multiple of 8).
[[gnu::target("avx2")]] std::size_t sobelPhaseGreysAvx2(const float* s, const float* c, std::size_t i, std::size_t w,
                                                        std::size_t n, std::uint32_t* out)
{
    const __m256 two = _mm256_set1_ps(2.0f);
    std::size_t k = 0;
    // Paints whole groups of eight only: of 19 pixels it does 16 and leaves 3 to the caller. The
    // loads reach one pixel past the group on either side, so the range must leave out the edge
    // columns.
    for (; k + 8 <= n; k += 8) {
        const float* sp = s + i + k;
        const float* cp = c + i + k;
        // Signed offsets, since the row above lies at a negative distance.
        const std::ptrdiff_t up = -static_cast<std::ptrdiff_t>(w), down = static_cast<std::ptrdiff_t>(w);
        // Each lane holds the sums of one pixel, with the terms taken in the order of
        // sobelPhaseMagnitude.
        __m256 gxs = _mm256_mul_ps(two, _mm256_loadu_ps(sp - 1)), gys = _mm256_mul_ps(two, _mm256_loadu_ps(sp + up));
        __m256 gxc = _mm256_mul_ps(two, _mm256_loadu_ps(cp - 1)), gyc = _mm256_mul_ps(two, _mm256_loadu_ps(cp + up));
        __m256 a = _mm256_loadu_ps(sp + up - 1), b = _mm256_loadu_ps(cp + up - 1);  // top left
        gxs = _mm256_add_ps(gxs, a), gys = _mm256_add_ps(gys, a), gxc = _mm256_add_ps(gxc, b), gyc = _mm256_add_ps(gyc, b);
        a = _mm256_loadu_ps(sp + down - 1), b = _mm256_loadu_ps(cp + down - 1);  // bottom left
        gxs = _mm256_add_ps(gxs, a), gys = _mm256_sub_ps(gys, a), gxc = _mm256_add_ps(gxc, b), gyc = _mm256_sub_ps(gyc, b);
        gxs = _mm256_sub_ps(gxs, _mm256_mul_ps(two, _mm256_loadu_ps(sp + 1)));
        gxc = _mm256_sub_ps(gxc, _mm256_mul_ps(two, _mm256_loadu_ps(cp + 1)));
        a = _mm256_loadu_ps(sp + up + 1), b = _mm256_loadu_ps(cp + up + 1);  // top right
        gxs = _mm256_sub_ps(gxs, a), gys = _mm256_add_ps(gys, a), gxc = _mm256_sub_ps(gxc, b), gyc = _mm256_add_ps(gyc, b);
        a = _mm256_loadu_ps(sp + down + 1), b = _mm256_loadu_ps(cp + down + 1);  // bottom right
        gxs = _mm256_sub_ps(gxs, a), gys = _mm256_sub_ps(gys, a), gxc = _mm256_sub_ps(gxc, b), gyc = _mm256_sub_ps(gyc, b);
        gys = _mm256_sub_ps(gys, _mm256_mul_ps(two, _mm256_loadu_ps(sp + down)));
        gyc = _mm256_sub_ps(gyc, _mm256_mul_ps(two, _mm256_loadu_ps(cp + down)));
        // A register holds four doubles, so the eight sums go through as a low and a high half.
        sobelPhaseGreys4(_mm256_castps256_ps128(gxs), _mm256_castps256_ps128(gys), _mm256_castps256_ps128(gxc),
                         _mm256_castps256_ps128(gyc), out + k);
        sobelPhaseGreys4(_mm256_extractf128_ps(gxs, 1), _mm256_extractf128_ps(gys, 1), _mm256_extractf128_ps(gxc, 1),
                         _mm256_extractf128_ps(gyc, 1), out + k + 4);
    }
    return k;
}
#endif

}  // namespace

// ---------------------------------------------------------------------------------------------
// Sobel gradient maps.

void renderSobelMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode,
                            const RenderSettings& settings)
{
    const GradientMember* g = findMember(kSobel, std::size(kSobel), mode);
    if (!g) g = &kSobel[0];
    // From here on the mode is the one really drawn, so the result, the labels and the branches
    // below agree even after the fallback.
    mode = g->mode;
    // The background is laid only where the map leaves it: the edge rows and columns.
    if (!startMap(object, mode, settings, r, true)) return;
    const MapFrame f = frameOf(object, options, r);
    const int W = f.width;
    const int H = f.height;

    // Set before the size check, so an image too small to draw still gets its legend.
    r.labelsBeforeScale = gradientTitleLabels(*g, settings.decimalSeparator);
    r.scale = MapScale::Gradients;
    if (mode == 8) {
        r.labelsAfterScale = {captionShown(MapLabel::Label2, f.frames == 4 ? kEllipticityModulus : kEllipticityRange),
                              captionShown(MapLabel::Label3,
                                           "Эллиптичность полностью поляризованной составляющей в частично "
                                           "поляризованном излучении.")};
    } else if (mode == 10) {
        r.labelsAfterScale = {captionShown(MapLabel::Label2, kAzimuthLine2), captionShown(MapLabel::Label3, kAzimuthLine3)};
    } else if (mode >= 23 && mode <= 25) {
        r.labelsAfterScale = {captionShown(MapLabel::Label2, stokesNote(mode - 22))};
    }

    // A 3 × 3 window needs three rows and three columns. No background has been laid yet, so the
    // whole raster is filled here, and the empty painted rectangle says that nothing was drawn.
    if (H < 3 || W < 3) {
        std::fill(r.raster.pixels.begin(), r.raster.pixels.end(), settings.background);
        r.status = MapStatus::TooSmall;
        setPainted(r, 1, 1, 0, 0);
        return;
    }

    // Quantities that are not planes of the table are computed once per pixel.
    PlaneVector& derived = r.scratch.first;
    // Both scratch planes belong to the result and outlive startMap, so repeated drawings can
    // reuse their memory. Only map 29 needs the second: it takes the sine of δ from the first and
    // the cosine from this one.
    PlaneVector& second = r.scratch.second;
    // Stays null for map 29, which reads the scratch planes directly.
    const float* q = nullptr;
    if (mode == 23)
        normalisedS1Plane(f.table, derived, settings.progress);
    else if (mode == 24)
        normalisedS2Plane(f.table, derived, settings.progress);
    else if (mode == 25)
        normalisedS3Plane(f.table, derived, settings.progress);
    else if (mode == 29)
        phasePlanes(f.table, f.addition, derived, second, settings.progress);
    if (mode >= 23 && mode <= 25)
        q = derived.data();
    else if (g->plane)
        q = f.plane(g->plane);
    // Read only for the azimuth map, to leave out pairs without modulation.
    const float* status = f.plane(PlaneStatus);
    const bool stokes = mode >= 23 && mode <= 25;
    const IntensityScale scale = f.scale;
    const std::size_t w = static_cast<std::size_t>(W);
    const bool colouring = options.GradientDirectionColouring;

    // The top and bottom rows have no full window; the edge columns are filled by the row loop
    // itself.
    std::fill(r.raster.row(1), r.raster.row(1) + W, settings.background);
    std::fill(r.raster.row(H), r.raster.row(H) + W, settings.background);
#if SV_X86_VECTORS
    // The vector path produces greys only, so direction colouring stays with the scalar loop, as
    // does a processor without AVX2.
    const bool phaseGreys = mode == 29 && !colouring && vectormath::haveAvx2();
#endif
    forRows(2, H - 1, [&](int y) {
        std::uint32_t* out = r.raster.row(y);
        out[0] = out[W - 1] = settings.background;
        int x = 2;
#if SV_X86_VECTORS
        // Offers the W - 2 inner pixels to the vector path and moves x on by the number painted;
        // the scalar loop finishes the row.
        if (phaseGreys)
            x += static_cast<int>(sobelPhaseGreysAvx2(derived.data(), second.data(), f.index(2, y), w,
                                                      static_cast<std::size_t>(W - 2), out + 1));
#endif
        for (; x <= W - 1; ++x) {
            const std::size_t i = f.index(x, y);
            const std::size_t L = i - 1, R = i + 1, T = i - w, B = i + w;
            const std::size_t TL = T - 1, TR = T + 1, BL = B - 1, BR = B + 1;
            float m;
            double direction = 0.0;  // only the direction colouring looks at it
            if (mode == 29) {
                double xs, ys;
                m = sobelPhaseMagnitude(derived.data(), second.data(), i, w, &xs, &ys);
                // Both roots are non-negative, so this direction lies between 0 and a quarter
                // turn. No vertical change counts as a quarter turn, which also avoids dividing by
                // 0.
                const double den = std::sqrt(ys);
                if (colouring) direction = den != 0.0 ? std::atan(std::sqrt(xs) / den) : kQuarterTurn;
            } else {
                float gx, gy;
                // The same Sobel weights, regrouped into four pairs of opposite neighbours,
                // because folding applies to a difference of two azimuths and not to a weighted
                // sum.
                if (mode == 10) {
                    const float h = foldedAzimuthDifference(q, status, L, R);
                    const float d1 = foldedAzimuthDifference(q, status, TL, BR);
                    const float d2 = foldedAzimuthDifference(q, status, BL, TR);
                    const float v = foldedAzimuthDifference(q, status, T, B);
                    gx = 2.0f * h;
                    gx += d1;
                    gx += d2;
                    gy = 2.0f * v;
                    gy += d1;
                    gy -= d2;
                } else {
                    // Left and top count as positive, right and bottom as negative. With 10 in the
                    // left column, 0 in the right and equal rows, gx = 40 and gy = 0; map 6 makes
                    // that 40 × 0.224 = 8.96, grey 9 for 8-bit data.
                    gx = 2.0f * q[L];
                    gy = 2.0f * q[T];
                    gx += q[TL];
                    gy += q[TL];
                    gx += q[BL];
                    gy -= q[BL];
                    gx -= 2.0f * q[R];
                    gx -= q[TR];
                    gy += q[TR];
                    gx -= q[BR];
                    gy -= q[BR];
                    gy -= 2.0f * q[B];
                }
                const double G = std::sqrt(static_cast<double>(gx) * gx + static_cast<double>(gy) * gy);
                // The Stokes maps are cut down to a whole level before colouring: G = 4 gives
                // 180.85 and so 180.
                if (stokes)
                    m = static_cast<float>(std::floor(G / 2 * 255 / 2.82));
                else
                    m = static_cast<float>(G * g->factor);
                // gy = 0 counts as a quarter turn instead of being divided by; this includes flat
                // areas, where both sums are 0.
                if (colouring) direction = gy != 0.0f ? std::atan(static_cast<double>(gx / gy)) : kQuarterTurn;
            }
            out[x - 1] = gradientColour(options, scale, m, direction, g->gainBranch);
        }
    }, settings.progress);
    // Leaves out the border, which holds background and no map values.
    setPainted(r, 2, 2, W - 1, H - 1);
    return;
}

// ---------------------------------------------------------------------------------------------
// Roberts gradient maps.

void renderRobertsMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode,
                              const RenderSettings& settings)
{
    const GradientMember* g = findMember(kRoberts, std::size(kRoberts), mode);
    if (!g) g = &kRoberts[0];
    mode = g->mode;
    // The background is laid first here, unlike in the Sobel map, so the early returns below and
    // the unpainted last row and column need no filling.
    if (!startMap(object, mode, settings, r)) return;
    const MapFrame f = frameOf(object, options, r);
    const int W = f.width;
    const int H = f.height;
    const char sep = settings.decimalSeparator;

    r.labelsBeforeScale = gradientTitleLabels(*g, sep);
    // Four-frame objects keep the 2.83 of the table.
    if (mode == 32 && f.frames != 4) r.labelsBeforeScale[2].caption = formatFixedPattern(2.82, 2, sep);
    r.scale = MapScale::Gradients;
    if (mode == 32) {
        r.labelsAfterScale = {captionShown(MapLabel::Label2, f.frames == 4 ? kEllipticityModulus : kEllipticityRange),
                              captionShown(MapLabel::Label3,
                                           "При полной поляризации определяем эллиптич-ть эллипса, при частичной "
                                           "усреднённую эллиптич-ть смеси эллипсов")};
    } else if (mode == 33) {
        r.labelsAfterScale = {captionShown(MapLabel::Label2, kAzimuthLine2), captionShown(MapLabel::Label3, kAzimuthLine3)};
    } else if (mode >= 36 && mode <= 38) {
        r.labelsAfterScale = {captionShown(MapLabel::Label2, stokesNote(mode - 35))};
    }

    // The 2 × 2 window needs a neighbour to the right and one below.
    if (H < 2 || W < 2) {
        r.status = MapStatus::TooSmall;
        setPainted(r, 1, 1, 0, 0);
        return;
    }
    if (g->sixFrames && f.frames != 6) {
        // A map of the compensator frames has nothing to show for a four-frame object.
        r.status = MapStatus::NeedsSixFrames;
        setPainted(r, 1, 1, 0, 0);
        return;
    }

    PlaneVector& derived = r.scratch.first;
    PlaneVector& second = r.scratch.second;
    // Stays null for map 39, which works from the sine and cosine planes.
    const float* v = nullptr;
    if (mode == 36)
        normalisedS1Plane(f.table, derived, settings.progress);
    else if (mode == 37)
        normalisedS2Plane(f.table, derived, settings.progress);
    else if (mode == 38)
        normalisedS3Plane(f.table, derived, settings.progress);
    else if (mode == 41)
        amplitudeRatioAnglePlane(f.table, derived, settings.progress);
    else if (mode == 39)
        phasePlanes(f.table, f.addition, derived, second, settings.progress);
    if (mode == 36 || mode == 37 || mode == 38 || mode == 41)
        v = derived.data();
    else if (g->plane)
        v = f.plane(g->plane);
    const float* status = f.plane(PlaneStatus);
    // Without exactly four frames, map 32 starts at the second row and column and leaves the first
    // ones as background; the painted rectangle below uses the same start.
    const int first = (mode == 32 && f.frames != 4) ? 2 : 1;
    const IntensityScale scale = f.scale;
    const std::size_t w = static_cast<std::size_t>(W);
    const bool colouring = options.GradientDirectionColouring;

    // Stops before the last row, as the columns do, because each pixel also reads its right, lower
    // and diagonal neighbours.
    forRows(first, H - 1, [&](int y) {
        std::uint32_t* out = r.raster.row(y);
        for (int x = first; x <= W - 1; ++x) {
            const std::size_t i = f.index(x, y);
            const std::size_t right = i + 1, below = i + w, diag = i + w + 1;
            float m;
            double direction = 0.0;  // only the direction colouring looks at it
            if (mode == 39) {
                const float* s = derived.data();
                const float* c = second.data();
                const float d1s = s[i] - s[diag], d1c = c[i] - c[diag];
                const float d2s = s[right] - s[below], d2c = c[right] - c[below];
                // Each diagonal gives the squared distance between two points (sin δ, cos δ) of
                // the unit circle, at most 4 apart from rounding. Two opposite pairs give √8 ×
                // 90.16, about 255, the top of the scale.
                const double l1 = static_cast<double>(d1s) * d1s + static_cast<double>(d1c) * d1c;
                const double l2 = static_cast<double>(d2s) * d2s + static_cast<double>(d2c) * d2c;
                m = static_cast<float>(std::sqrt(l1 + l2) * g->factor);
                const double n2 = std::sqrt(l2);
                if (colouring) direction = n2 != 0.0 ? std::atan(std::sqrt(l1) / n2) : kQuarterTurn;
            } else {
                float d1, d2;
                // Azimuths use the same two diagonals, but each difference has to be folded by
                // half a turn.
                if (mode == 33) {
                    d1 = foldedAzimuthDifference(v, status, i, diag);
                    d2 = foldedAzimuthDifference(v, status, right, below);
                } else {
                    d1 = v[i] - v[diag];
                    d2 = v[right] - v[below];
                }
                // For map 31, diagonal differences of 0.3 and 0.4 have length 0.5 and give 0.5 ×
                // 90.156 = 45.08.
                m = static_cast<float>(
                    std::sqrt(static_cast<double>(d1) * d1 + static_cast<double>(d2) * d2) * g->factor);
                // The turn by an eighth applies to the zero case too: with d2 = 0 the angle is a
                // quarter turn, and less an eighth that leaves kEighthTurn.
                if (colouring && g->offset)
                    direction = d2 != 0.0f ? std::atan(static_cast<double>(d1 / d2)) - kEighthTurn : kEighthTurn;
                else if (colouring)
                    direction = d2 != 0.0f ? std::atan(static_cast<double>(d1 / d2)) : kQuarterTurn;
            }
            out[x - 1] = gradientColour(options, scale, m, direction, g->gainBranch);
        }
    }, settings.progress);
    setPainted(r, first, first, W - 1, H - 1);
    return;
}

// ---------------------------------------------------------------------------------------------
// Brightness gradient by subtraction of defocus spots (mode 7).

void renderDefocusMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options,
                              const RenderSettings& settings)
{
    // The background laid here remains visible as a border two pixels wide.
    if (!startMap(object, 7, settings, r)) return;
    const MapFrame f = frameOf(object, options, r);
    const int W = f.width;
    const int H = f.height;
    // Fixed marks that follow from the factor 4 in the loop: a difference of 32 becomes 128, and
    // 64 reaches the top of the range.
    r.labelsBeforeScale = {caption(MapLabel::Label1, "Перепад яркости (интенсивности)"),
                           caption(MapLabel::LabelMed, "32"), caption(MapLabel::LabelMax, "64")};
    r.scale = MapScale::Gradients;
    r.labelsAfterScale = {captionShown(MapLabel::Label2,
                                       "Вычисляется за счёт вычитания яркости среднего пикселя из усредённой "
                                       "яркости по ромбическому окну.")};
    r.defocusPictogram = true;
    // The diamond reaches two pixels each way, so five rows and five columns are the least that
    // hold one centre.
    if (H < 5 || W < 5) {
        r.status = MapStatus::TooSmall;
        setPainted(r, 1, 1, 0, 0);
        return;
    }
    const float* a = f.plane(PlaneMeanIntensity);
    const std::size_t w = static_cast<std::size_t>(W);
    forRows(3, H - 2, [&](int y) {
        std::uint32_t* out = r.raster.row(y);
        for (int x = 3; x <= W - 2; ++x) {
            const std::size_t i = f.index(x, y);
            // Adds twelve neighbours: the eight around the pixel and the four two steps away along
            // the axes. The centre stays out of the sum.
            float s = a[i - w - 1];
            s += a[i - 1];
            s += a[i + w - 1];
            s += a[i - w];
            s += a[i + w];
            s += a[i - w + 1];
            s += a[i + 1];
            s += a[i + w + 1];
            s += a[i - 2 * w];
            s += a[i + 2 * w];
            s += a[i - 2];
            s += a[i + 2];
            // A mean of 100 around a centre of 90 gives 10 × 4 = 40. The sign is dropped, so a
            // spot brighter than its surroundings looks like an equally darker one. The 16-bit
            // stretch is not applied here.
            float v = std::fabs(s / 12.0f - a[i]) * 4.0f;
            if (v > 255.0f) v = 255.0f;
            out[x - 1] = grey(componentByte(v));
        }
    }, settings.progress);
    setPainted(r, 3, 3, W - 2, H - 2);
    return;
}

}  // namespace sv
