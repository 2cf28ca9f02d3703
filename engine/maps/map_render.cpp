#include "engine/maps/map_render.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/parallel.h"
#include "engine/maps/derived_planes.h"
#include "engine/maps/map_pixels.h"

namespace sv {

namespace {

constexpr double kHalfTurn = 3.14159265;
constexpr double kQuarterTurn = 1.570796325;
constexpr double kEighthTurn = 0.7853981625;
constexpr float kQuarterTurnSingle = 1.5707964f;

// What every branch of the drawing shares: the table, the size, the frame count and how
// intensities become brightness.
struct MapFrame {
    const ImageObject& object;
    const DisplayOptions& options;
    const PixelParameters& table;
    int width;
    int height;
    int frames;
    IntensityScale scale;
    float addition;

    const float* plane(int k) const { return table.plane(k); }
    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y - 1) * width + static_cast<std::size_t>(x - 1);
    }
};

std::uint32_t grey(int g) { return rgb(g, g, g); }

// Rows first..last in parallel chunks; each row writes only its own pixels, so the result equals
// the serial scan.
// Each finished row is counted in `rowsDone` when one is given (the window's busy cursor).
template <typename RowBody>
void forRows(int first, int last, const RowBody& body, std::atomic<int>* rowsDone = nullptr)
{
    if (last < first) return;
    const std::size_t n = static_cast<std::size_t>(last - first + 1);
    parallelChunks(n, [&](std::size_t b, std::size_t e, std::size_t) {
        for (std::size_t i = b; i < e; ++i) {
            body(first + static_cast<int>(i));
            if (rowsDone) rowsDone->fetch_add(1, std::memory_order_relaxed);
        }
    });
}

// Starts a drawing: the raster at the object's size in the background colour, the 16-bit stretch.
// Returns false (status NoTable) when the object has no parameter table of its own size.
// `paintsEverything`: the map writes every pixel, so the background need not be laid first.
bool startMap(const ImageObject& object, int mode, const RenderSettings& settings, RenderResult& r,
              bool paintsEverything = false)
{
    // A result handed back for reuse keeps its buffers (their pages are already mapped), and
    // nothing else of the previous drawing.
    std::vector<std::uint32_t> pixels = std::move(r.raster.pixels);
    std::vector<GlyphKind> kinds = std::move(r.glyphKinds);
    std::vector<std::uint32_t> glyphColours = std::move(r.glyphColours);
    MapScratch scratch = std::move(r.scratch);
    r = RenderResult{};
    r.raster.pixels = std::move(pixels);
    kinds.clear();  // only the composite map sets glyphs
    glyphColours.clear();
    r.glyphKinds = std::move(kinds);
    r.glyphColours = std::move(glyphColours);
    r.scratch = std::move(scratch);
    r.mode = mode;
    r.maxBrightnessDeficit = object.ObjectBrightnessAddition;
    r.zoom = object.ObjectZoom > 0 ? object.ObjectZoom : 1;
    const PixelParameters& t = object.table;
    if (t.empty() || t.width != object.ObjectWidth || t.height != object.ObjectHeight) {
        r.status = MapStatus::NoTable;
        r.raster.pixels.clear();
        r.glyphKinds.clear();
        r.glyphColours.clear();
        return false;
    }
    r.raster.width = t.width;
    r.raster.height = t.height;
    r.raster.pixels.resize(static_cast<std::size_t>(t.width) * t.height);
    if (!paintsEverything) {
        const std::uint32_t bg = settings.background;
        forRows(1, t.height, [&](int y) {
            std::uint32_t* row = r.raster.row(y);
            std::fill(row, row + t.width, bg);
        });
    }
    if (object.ObjectMaxBrightness > -1) {
        r.stretch = computeBrightnessStretch(object.ObjectMinBrightness, object.ObjectMaxBrightness);
        r.intensityScale = {true, r.stretch->gain, r.stretch->offset};
    } else {
        // 8-bit data never uses the stretch; the object's stored values are passed on unchanged.
        r.intensityScale = {false, object.ObjectBrightnessGain, object.ObjectBrightnessOffset};
    }
    r.status = MapStatus::Drawn;
    return true;
}

MapFrame frameOf(const ImageObject& object, const DisplayOptions& options, const RenderResult& r)
{
    return MapFrame{object,
                    options,
                    object.table,
                    object.table.width,
                    object.table.height,
                    object.ObjectFrameCount,
                    r.intensityScale,
                    object.ObjectBrightnessAddition};
}

void setPainted(RenderResult& r, int left, int top, int right, int bottom)
{
    r.paintedLeft = left;
    r.paintedTop = top;
    r.paintedRight = right;
    r.paintedBottom = bottom;
    if (right < left || bottom < top) {
        r.paintedLeft = r.paintedTop = 1;
        r.paintedRight = r.paintedBottom = 0;
    }
}

LabelWrite caption(MapLabel l, std::string text) { return {l, std::move(text), std::nullopt}; }
LabelWrite shown(MapLabel l, bool visible) { return {l, std::nullopt, visible}; }
LabelWrite captionShown(MapLabel l, std::string text) { return {l, std::move(text), true}; }

// The grey rule of the gradient maps: Int(m + 0.5) up to 254.5, 255 above; with the 16-bit
// branch, m * gain rounded half to even (and kept within 0..255).
std::uint32_t gradientGrey(float m, bool sixteenBitBranch, const IntensityScale& scale)
{
    if (sixteenBitBranch && scale.sixteenBit) return grey(componentByte(m * scale.gain));
    if (!(m == m) || m < 0.0f) return grey(0);
    if (m >= 254.5f) return grey(255);
    return grey(static_cast<int>(static_cast<double>(m) + 0.5));  // m >= 0: truncation is Int
}

}  // namespace

void storeBrightnessStretch(ImageObject& object, const RenderResult& map)
{
    if (!map.stretch) return;
    object.ObjectBrightnessGain = map.stretch->gain;
    object.ObjectBrightnessOffset = map.stretch->offset;
}

bool isSobelMode(int m)
{
    return m == 6 || m == 8 || m == 10 || (m >= 15 && m <= 18) || (m >= 23 && m <= 25) || m == 29;
}
bool isRobertsMode(int m) { return m >= 30 && m <= 41; }
bool isOtherRendererMode(int m) { return m == 2 || m == 26 || m == 28 || (m >= 42 && m <= 64); }

// ---------------------------------------------------------------------------------------------
// Composite map (mode 0).

static void renderCompositeMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options,
                                const RenderSettings& settings)
{
    if (!startMap(object, 0, settings, r, true)) return;
    r.scale = MapScale::AzimuthAndDolp;
    const MapFrame f = frameOf(object, options, r);
    const int zoom = r.zoom;
    r.gapX = r.gapY = (zoom > 2 && options.GridOnMaps) ? 2 : 1;
    r.glyphs = zoom > 4;
    if (r.glyphs) {
        // Every element is written by the loop below.
        r.glyphKinds.resize(r.raster.pixels.size());
        r.glyphColours.resize(r.raster.pixels.size());
    } else {
        r.glyphKinds.clear();
        r.glyphColours.clear();
    }
    const float* a0p = f.plane(PlaneMeanIntensity);
    const float* ep = f.plane(PlaneEllipticity);
    const float* azp = f.plane(PlaneAzimuth);
    const float* clp = f.plane(PlaneClipping);
    const float* dolpp = f.plane(PlaneDolp);
    const float* dopp = f.plane(PlaneDop);
    const bool mark = options.MarkOverRangePoints;
    const int minFrames = options.OverRangeMinFrames;
    const bool fourFrames = f.frames == 4;
    const bool glyphs = r.glyphs;
    forRows(1, f.height, [&](int y) {
        std::uint32_t* out = r.raster.row(y);
        for (int x = 1; x <= f.width; ++x) {
            const std::size_t i = f.index(x, y);
            float a0 = a0p[i];
            const std::uint32_t greyColour = grey(intensityGrey(a0, f.scale));
            if (!(a0 >= 0.0f)) a0 = 0.0f;
            const double azimuth = azp[i];
            const double e = ep[i];
            const int clip = clippingCodeOf(clp[i]);
            GlyphKind kind = GlyphKind::None;
            std::uint32_t glyphColour = 0;
            if (fourFrames) {
                OverRange o{false, greyColour};
                if (mark) o = overRangeColour(clip, minFrames, 4, greyColour);
                if (o.marked) {
                    out[x - 1] = o.colour;
                } else {
                    const std::uint32_t c =
                        ЦветДляЭллипса(azimuth, dolpp[i], a0, options.SaturationRange,
                                       options.ShowIntensityAsBrightness, f.scale);
                    if (!glyphs) {
                        out[x - 1] = c;
                    } else {
                        out[x - 1] = greyColour;
                        if (a0 > 0.0f) {
                            kind = e > 0 ? GlyphKind::Ellipse : GlyphKind::Segment;
                            glyphColour = c;
                        }
                    }
                }
            } else if (!mark) {
                const std::uint32_t c =
                    ЦветДляЭллипса2(azimuth, dopp[i], e, a0, options.SaturationRange,
                                    options.ShowEllipticityAsBrightness, f.scale);
                if (!glyphs) {
                    out[x - 1] = c;
                } else {
                    out[x - 1] = greyColour;
                    if (a0 > 0.0f) {
                        if (std::fabs(e) > 0)
                            kind = GlyphKind::Ellipse;
                        else if (dopp[i] != 0.0f)
                            kind = GlyphKind::Segment;
                        glyphColour = c;
                    }
                }
            } else {
                if (glyphs && clip != 0) {
                    out[x - 1] = overRangeColour(clip, minFrames, f.frames, greyColour).colour;
                } else {
                    const std::uint32_t c =
                        ЦветДляЭллипса2(azimuth, dopp[i], e, a0, options.SaturationRange,
                                        options.ShowEllipticityAsBrightness, f.scale);
                    out[x - 1] = overRangeColour(clip, minFrames, f.frames, c).colour;
                }
            }
            if (glyphs) {
                r.glyphKinds[i] = kind;
                r.glyphColours[i] = kind == GlyphKind::None ? 0 : glyphColour;
            }
        }
    }, settings.rowsDone);
    setPainted(r, 1, 1, f.width, f.height);
    return;
}

std::vector<GlyphPoint> glyphOutline(GlyphKind kind, double azimuth, double ellipticity, int x,
                                     int y, int zoom, int gapX, int gapY)
{
    std::vector<GlyphPoint> pts;
    if (kind == GlyphKind::None) return pts;
    const float a = static_cast<float>(zoom - gapX) / 2.0f;
    const float cosA = static_cast<float>(std::cos(azimuth));
    const float sinA = static_cast<float>(std::sin(azimuth));
    // Two centres that can differ by a pixel: the start point and the segment use
    // the rounded one, the traced outline the truncated one.
    const double cxr = static_cast<double>(x) * zoom - std::nearbyint(static_cast<double>(a) + gapX);
    const double cyr = std::nearbyint(static_cast<double>(y) * zoom - gapY - a);
    const GlyphPoint start{static_cast<float>(cxr + a * cosA), static_cast<float>(cyr - a * sinA)};
    pts.push_back(start);
    if (kind == GlyphKind::Segment) {
        pts.push_back({static_cast<float>(cxr - a * cosA), static_cast<float>(cyr + a * sinA)});
        return pts;
    }
    const double ia = std::floor(static_cast<double>(a));
    const double cx = static_cast<double>(x) * zoom - (ia + gapX);
    const double cy = static_cast<double>(y) * zoom - (ia + gapY);
    const float b = static_cast<float>(a * std::fabs(ellipticity));
    for (float t = 0.0f; t < 6.5973445f; t += 0.31415f) {
        const double tn = std::tan(static_cast<double>(t));
        double px = std::fabs(b) / std::sqrt(tn * tn + static_cast<double>(b) * b / (static_cast<double>(a) * a));
        double py = std::fabs(px) > std::fabs(a)
                        ? 0.0
                        : b * std::sqrt(std::max(0.0, 1.0 - px * px / (static_cast<double>(a) * a)));
        if (t > 1.5707963f && t < 4.7123947f) px = -px;
        if (t > 3.1415927f) py = -py;
        pts.push_back({static_cast<float>(cx + px * cosA - py * sinA),
                       static_cast<float>(cy - px * sinA - py * cosA)});
    }
    return pts;
}

CompositeGlyph compositeGlyph(const ImageObject& object, const RenderResult& map, int x, int y)
{
    CompositeGlyph g;
    if (!map.glyphs || x < 1 || y < 1 || x > map.raster.width || y > map.raster.height) return g;
    if (object.table.width != map.raster.width || object.table.height != map.raster.height) return g;
    const std::size_t i = map.raster.index(x, y);
    g.kind = map.glyphKinds[i];
    if (g.kind == GlyphKind::None) return g;
    g.colour = map.glyphColours[i];
    g.points = glyphOutline(g.kind, object.table.at(x, y, PlaneAzimuth),
                            object.table.at(x, y, PlaneEllipticity), x, y, map.zoom, map.gapX,
                            map.gapY);
    return g;
}

// ---------------------------------------------------------------------------------------------
// Intensity map (mode 1).

static void renderIntensityMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options,
                                const RenderSettings& settings)
{
    if (!startMap(object, 1, settings, r, true)) return;
    r.scale = MapScale::Intensity;
    const MapFrame f = frameOf(object, options, r);
    const MapPixelInputs in = mapPixelInputs(object, options, f.scale);
    forRows(1, f.height, [&](int y) {
        std::uint32_t* out = r.raster.row(y);
        for (int x = 1; x <= f.width; ++x) out[x - 1] = intensityPixel(in, f.index(x, y));
    }, settings.rowsDone);
    setPainted(r, 1, 1, f.width, f.height);
    return;
}

// ---------------------------------------------------------------------------------------------
// Brightness change (3), relative brightness change (4) and brightness deficit (5).

std::uint32_t brightnessChangeColour(float a, float b)
{
    float v = (a - b) / 2.0f;
    if (v > 0.0f) {
        if (v > 255.0f) v = 255.0f;
        return rgb(componentByte(v), componentByte(0.75 * v), componentByte(0.52 * v));
    }
    if (v < 0.0f) {
        if (v < -255.0f) v = -255.0f;
        const float w = -v;
        return rgb(componentByte(0.52 * w), componentByte(0.75 * w), componentByte(w));
    }
    return rgb(0, 0, 0);
}

int relativeBrightnessChange(float a, float b)
{
    if (a == 0.0f) return std::fabs(b) > 2.0f ? -128 : 0;
    const float diff = a - b;
    if (b == 0.0f || std::fabs(diff) <= 1.0f) return 0;
    const float ratio = 128.0f * diff / a;
    if (!(ratio == ratio)) return 0;
    const double r = std::floor(static_cast<double>(ratio));
    return static_cast<int>(std::clamp(r, -1.0e6, 1.0e6));
}

std::uint32_t relativeBrightnessChangeColour(int r)
{
    if (r >= 0) {
        const int h = r / 2;
        if (r <= 255) return rgb(r, componentByte(0.74 * r), h);
        if (r <= 344) return rgb(255, componentByte(0.74 * r), h);
        if (r <= 511) return rgb(255, 255, h);
        return rgb(255, 255, 135);
    }
    const int w = -r;
    const int h = w / 2;
    if (w <= 255) return rgb(h, componentByte(0.74 * w), w);
    if (w <= 344) return rgb(h, componentByte(0.74 * w), 255);
    if (w <= 511) return rgb(h, 255, 255);
    return rgb(135, 255, 255);
}

std::uint32_t brightnessDeficitColour(float deficit, float k)
{
    const double d = deficit;
    if (!(d > 0.0)) return rgb(0, 0, 0);
    const float g = static_cast<float>(k * d);
    int level;
    if (g >= 254.5f)
        level = 255;
    else if (!(g >= 0.5f))
        level = 0;
    else
        level = static_cast<int>(static_cast<double>(g) + 0.5);  // g >= 0.5: truncation is Int
    return grey(level);
}

static void renderBrightnessChangeMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options,
                                       int mode, const RenderSettings& settings)
{
    if (mode != 3 && mode != 4 && mode != 5) mode = 3;
    if (!startMap(object, mode, settings, r, true)) return;
    const MapFrame f = frameOf(object, options, r);
    const MapPixelInputs in = mapPixelInputs(object, options, f.scale);
    forRows(1, f.height, [&](int y) {
        std::uint32_t* out = r.raster.row(y);
        for (int x = 1; x <= f.width; ++x) out[x - 1] = brightnessChangePixel(mode, in, f.index(x, y));
    }, settings.rowsDone);
    setPainted(r, 1, 1, f.width, f.height);

    const std::string sq = "\"";
    const std::string crlf = "\r\n";
    const std::string iA = "I(A) — интенсивность при угле анализатора A без компенсатора.";
    if (mode == 3) {
        std::string lo = "-510", hi = "510";
        if (object.ObjectMaxBrightness != -1) {
            const long long span = static_cast<long long>(object.ObjectMaxBrightness) - object.ObjectMinBrightness;
            lo = std::to_string(-span);
            hi = std::to_string(span);
        }
        r.labelsBeforeScale = {caption(MapLabel::Label1, "Изменение яркости (S'0 — S" + sq + "0) при повороте"),
                               shown(MapLabel::Label3, false),
                               shown(MapLabel::Label4, false),
                               shown(MapLabel::Label5, false),
                               caption(MapLabel::LabelMin, lo),
                               caption(MapLabel::LabelMax, hi)};
        r.scale = MapScale::StokesParameters;
        r.labelsAfterScale = {
            captionShown(MapLabel::Label2,
                         "анализатора. В идеальном случае общие интенсивности S'0(0°; 90°) и S" + sq +
                             "0(45°; 135°) должны совпадать."),
            captionShown(MapLabel::Label3,
                         "S'0 = I(0°) + I(90°)" + crlf + "S" + sq + "0 = I(45°) + I(135°)" + crlf + iA),
            shown(MapLabel::Label6, false),
            shown(MapLabel::Label7, false)};
    } else if (mode == 4) {
        r.labelsBeforeScale = {caption(MapLabel::Label1, "Относительное изменение ярк-и (S'0 — S" + sq + "0)/S'0"),
                               shown(MapLabel::Label4, false),
                               shown(MapLabel::Label5, false),
                               caption(MapLabel::LabelMin, "-1"),
                               caption(MapLabel::LabelMax, "1")};
        r.scale = MapScale::StokesParameters;
        r.labelsAfterScale = {
            caption(MapLabel::Label6, "S'"),
            caption(MapLabel::Label7, "0"),
            caption(MapLabel::Label2, "= I(0°) + I(90°) ,     " + crlf + "S" + sq + "0 = I(45°) + I(135°) ." + crlf + iA),
            caption(MapLabel::Label3, "В идеальном случае общие интенсивности S'0(0°; 90°) и S" + sq +
                                          "0(45°; 135°) должны совпадать."),
            shown(MapLabel::Label3, true),
            shown(MapLabel::Label2, true),
            shown(MapLabel::Label6, true),
            shown(MapLabel::Label7, true)};
    } else {
        r.scale = MapScale::BrightnessDeficit;
    }
    return;
}

// ---------------------------------------------------------------------------------------------
// Degree maps (11 to 13) and compensator transmission (14).

namespace {

std::uint32_t degreeGrey(float x) { return grey(componentByte(255.0f * x)); }
std::uint32_t bandA(float x)
{
    const float d = 2.0f - x;
    return rgb(componentByte(216.0f * d), componentByte(118.0f * d), componentByte(255.0f * d));
}
std::uint32_t bandB(float x)
{
    const float d = 3.0f - x;
    return rgb(componentByte(116.0f * d), componentByte(218.0f * d), componentByte(155.0f * d));
}

}  // namespace

std::uint32_t degreeColour(int mode, float x)
{
    if (!(x == x)) return rgb(0, 0, 0);
    switch (mode) {
    case 11:
    case 13:
        // Beyond band A the circular degree takes the colour the linear one shows there.
        if (x <= 1.0f) return degreeGrey(x);
        if (x <= 2.0f) return bandA(x);
        return rgb(116, 218, 155);
    case 12:
        if (x <= 1.0f) return degreeGrey(x);
        if (x <= 1.0009f) return rgb(255, 255, 255);
        if (x <= 2.0f) return bandA(x);
        if (x <= 3.0f) return bandB(x);
        return rgb(255, 255, 255);  // beyond band B, white as the transmission map
    default:
        if (255.0f * x < 255.5f) return degreeGrey(x);
        if (x <= 2.0f) return bandA(x);
        if (x <= 3.0f) return bandB(x);
        return rgb(255, 255, 255);
    }
}

static void renderDegreeMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode,
                             const RenderSettings& settings)
{
    if (mode < 11 || mode > 14) mode = 11;
    if (!startMap(object, mode, settings, r, true)) return;
    const MapFrame f = frameOf(object, options, r);
    const MapPixelInputs in = mapPixelInputs(object, options, f.scale);
    forRows(1, f.height, [&](int y) {
        std::uint32_t* out = r.raster.row(y);
        for (int x = 1; x <= f.width; ++x) out[x - 1] = degreePixel(mode, in, f.index(x, y));
    }, settings.rowsDone);
    setPainted(r, 1, 1, f.width, f.height);
    if (mode == 14) {
        r.scale = MapScale::CompensatorTransmission;
    } else {
        const char* title = mode == 11 ? "Степень линейной поляризации"
                            : mode == 12 ? "Степень поляризации"
                                         : "Степень круговой поляризации по модулю";
        r.labelsBeforeScale = {caption(MapLabel::Label1, title)};
        r.scale = MapScale::DegreesOfPolarization;
    }
    return;
}

// ---------------------------------------------------------------------------------------------
// Stokes maps (19 to 22) and the amplitude-ratio angle (27).

std::uint32_t stokesColour(float n)
{
    if (n >= 0.0f)
        return rgb(componentByte(255.0f * n), componentByte(190.0f * n), componentByte(135.0f * n));
    const float m = -n;
    return rgb(componentByte(135.0f * m), componentByte(190.0f * m), componentByte(255.0f * m));
}

// Normalised Stokes value of maps 20 to 22; nullopt for black (a normaliser of 0 or less).
std::optional<float> stokesFraction(int mode, float u, float s, float halfDifference, float docp)
{
    float n;
    if (mode == 22) {
        if (s != 0.0f) {
            n = u / s;
        } else {
            const float sg = halfDifference > 0.0f ? 1.0f : (halfDifference < 0.0f ? -1.0f : 0.0f);
            n = sg * docp;
        }
    } else {
        if (!(s > 0.0f)) return std::nullopt;
        if (u > s) u = s;
        if (u < -s) u = -s;
        n = u / s;
    }
    if (!(n == n)) return std::nullopt;
    if (n > 1.0f) n = 1.0f;
    if (n < -1.0f) n = -1.0f;
    return n;
}

int stokesComponent(float value, const IntensityScale& scale)
{
    if (!scale.sixteenBit) return componentByte(static_cast<double>(value) + 127.5);
    const float c = scale.gain * value + 127.5f;
    if (c >= 254.5f) return 255;
    if (!(c > 0.0f)) return 0;
    return componentByte(c);
}

std::uint32_t amplitudeRatioColour(float a0, float ik45, float ik135, float e, float theta)
{
    if (a0 == 0.0f && ik45 + ik135 == 0.0f) return rgb(128, 0, 0);
    const float e2 = e * e;
    double alpha;
    if (theta < kQuarterTurnSingle) {
        const float t = static_cast<float>(std::tan(static_cast<double>(theta)));
        const float t2 = t * t;
        const float q = (t2 + e2) / (t2 * e2 + 1.0f);
        alpha = std::atan(std::sqrt(static_cast<double>(q)));
    } else {
        if (e2 == 0.0f) return rgb(255, 255, 255);
        alpha = std::atan(std::sqrt(static_cast<double>(1.0f / e2)));
    }
    return grey(componentByte(alpha * 162.3380421392315));
}

static void renderStokesMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode,
                             const RenderSettings& settings)
{
    if (mode != 19 && mode != 20 && mode != 21 && mode != 22 && mode != 27) mode = 19;
    if (!startMap(object, mode, settings, r, true)) return;
    const MapFrame f = frameOf(object, options, r);
    const MapPixelInputs in = mapPixelInputs(object, options, f.scale);
    forRows(1, f.height, [&](int y) {
        std::uint32_t* out = r.raster.row(y);
        for (int x = 1; x <= f.width; ++x) out[x - 1] = stokesPixel(mode, in, f.index(x, y));
    }, settings.rowsDone);
    setPainted(r, 1, 1, f.width, f.height);
    if (mode == 19) {
        r.scale = MapScale::ColourStokesParameters;
    } else if (mode == 27) {
        r.scale = MapScale::AmplitudeRatio;
    } else {
        const char sep = settings.decimalSeparator;
        std::string lo = formatFixedPattern(-255, 1, sep), hi = formatFixedPattern(255, 1, sep);
        if (object.ObjectMaxBrightness != -1) {
            const double span = static_cast<double>(object.ObjectMaxBrightness) - object.ObjectMinBrightness;
            lo = formatFixedPattern(-span, 1, sep);
            hi = formatFixedPattern(span, 1, sep);
        }
        const char* index = mode == 20 ? "2" : mode == 21 ? "1" : "3";
        const char* line2 =
            mode == 20 ? "значение 3-го параметра вектора Стокса (более высокие моменты параметра не рассчитаны)."
            : mode == 21
                ? "значение 2-го параметра вектора Стокса (более высокие моменты параметра не рассчитаны)."
                : "значение 4-го параметра вектора Стокса. Рассчитан для оптики, в радиофизике меняются знаки + и -.";
        const char* line3 =
            mode == 20 ? "Он отвечает за вклад составляющей поляризации под углом 45° (+) и составляющей под углом —45° (—)."
            : mode == 21 ? "Он отвечает за вклад горизонтальной (+) и вертикальной (—) составляющих поляризации."
                         : "Он отвечает за вклад правоциркулярной (+) и левоциркулярной (—) составляющих поляризации.";
        r.labelsBeforeScale = {caption(MapLabel::Label1, "  в единицах градаций яркости — среднее"),
                               shown(MapLabel::Label4, true),
                               captionShown(MapLabel::Label5, index),
                               caption(MapLabel::Label2, line2),
                               caption(MapLabel::Label3, line3),
                               caption(MapLabel::LabelMin, lo),
                               caption(MapLabel::LabelMax, hi)};
        r.scale = MapScale::StokesParameters;
    }
    return;
}

// ---------------------------------------------------------------------------------------------
// Gradient maps: what the Sobel and Roberts families share.

namespace {

struct ScaleMark {
    double value;
    int decimals;
};

struct GradientMember {
    int mode;
    int plane;        // plane differenced (0 for the special members)
    double factor;
    bool gainBranch;  // the 16-bit grey uses the brightness gain
    bool offset;      // Roberts: direction turned by -pi/4
    bool sixFrames;   // Roberts: needs the compensator frames
    const char* title;
    ScaleMark med;
    ScaleMark max;
};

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

const GradientMember* findMember(const GradientMember* list, std::size_t n, int mode)
{
    for (std::size_t i = 0; i < n; ++i)
        if (list[i].mode == mode) return &list[i];
    return nullptr;
}

// An azimuth difference folded by half a turn; 0 when either pixel has no modulation.
inline float foldedAzimuthDifference(const float* az, const float* status, std::size_t a, std::size_t b)
{
    if (status[a] == 10.0f || status[b] == 10.0f) return 0.0f;
    float d = az[a] - az[b];
    if (d > kQuarterTurnSingle) d = static_cast<float>(d - kHalfTurn);
    if (d <= -kQuarterTurnSingle) d = static_cast<float>(d + kHalfTurn);
    return d;
}

std::uint32_t gradientColour(const DisplayOptions& options, const IntensityScale& scale, float m,
                             double direction, bool gainBranch)
{
    if (options.GradientDirectionColouring) return ЦветДляПерепада(m, direction, scale);
    return gradientGrey(m, gainBranch, scale);
}

std::vector<LabelWrite> gradientTitleLabels(const GradientMember& g, char sep)
{
    return {caption(MapLabel::Label1, g.title), caption(MapLabel::LabelMed, formatFixedPattern(g.med.value, g.med.decimals, sep)),
            caption(MapLabel::LabelMax, formatFixedPattern(g.max.value, g.max.decimals, sep))};
}

const char* kEllipticityModulus =
    "В вычислениях используется модуль эллиптичности от 0 до 1 (а мнимое значение как отрицательное).";
const char* kEllipticityRange = "Эллиптичность в диапазоне от —1 до 1.";
const char* kAzimuthLine2 = "Позиционный угол — направление преимущественных колебаний вектора E.";
const char* kAzimuthLine3 = "В случае полной поляризации это азимутальный угол эллипса, который описывает вектор E.";

const char* stokesNote(int index)
{
    return index == 1 ? "Параметр Стокса S1 нормирован к 1."
           : index == 2 ? "Параметр Стокса S2 нормирован к 1."
                        : "Параметр Стокса S3 нормирован к 1.";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Sobel gradient maps.

static void renderSobelMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode,
                            const RenderSettings& settings)
{
    const GradientMember* g = findMember(kSobel, std::size(kSobel), mode);
    if (!g) g = &kSobel[0];
    mode = g->mode;
    if (!startMap(object, mode, settings, r)) return;
    const MapFrame f = frameOf(object, options, r);
    const int W = f.width;
    const int H = f.height;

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

    if (H < 3 || W < 3) {
        r.status = MapStatus::TooSmall;
        setPainted(r, 1, 1, 0, 0);
        return;
    }

    // Quantities that are not planes of the table are computed once per pixel.
    std::vector<float>& derived = r.scratch.first;
    std::vector<float>& second = r.scratch.second;
    const float* q = nullptr;
    if (mode == 23)
        normalisedS1Plane(f.table, derived);
    else if (mode == 24)
        normalisedS2Plane(f.table, derived);
    else if (mode == 25)
        normalisedS3Plane(f.table, derived);
    else if (mode == 29)
        phasePlanes(f.table, f.addition, derived, second);
    if (mode >= 23 && mode <= 25)
        q = derived.data();
    else if (g->plane)
        q = f.plane(g->plane);
    const float* status = f.plane(PlaneStatus);
    const bool stokes = mode >= 23 && mode <= 25;
    const IntensityScale scale = f.scale;
    const std::size_t w = static_cast<std::size_t>(W);

    forRows(2, H - 1, [&](int y) {
        std::uint32_t* out = r.raster.row(y);
        for (int x = 2; x <= W - 1; ++x) {
            const std::size_t i = f.index(x, y);
            const std::size_t L = i - 1, R = i + 1, T = i - w, B = i + w;
            const std::size_t TL = T - 1, TR = T + 1, BL = B - 1, BR = B + 1;
            float m;
            double direction;
            if (mode == 29) {
                const float* s = derived.data();
                const float* c = second.data();
                float gxs = 2.0f * s[L], gys = 2.0f * s[T];
                float gxc = 2.0f * c[L], gyc = 2.0f * c[T];
                gxs += s[TL]; gys += s[TL]; gxc += c[TL]; gyc += c[TL];
                gxs += s[BL]; gys -= s[BL]; gxc += c[BL]; gyc -= c[BL];
                gxs -= 2.0f * s[R]; gxc -= 2.0f * c[R];
                gxs -= s[TR]; gys += s[TR]; gxc -= c[TR]; gyc += c[TR];
                gxs -= s[BR]; gys -= s[BR]; gxc -= c[BR]; gyc -= c[BR];
                gys -= 2.0f * s[B]; gyc -= 2.0f * c[B];
                const double xs = static_cast<double>(gxs) * gxs + static_cast<double>(gxc) * gxc;
                const double ys = static_cast<double>(gys) * gys + static_cast<double>(gyc) * gyc;
                m = static_cast<float>(std::sqrt(xs + ys) * 28.51);
                const double den = std::sqrt(ys);
                direction = den != 0.0 ? std::atan(std::sqrt(xs) / den) : kQuarterTurn;
            } else {
                float gx, gy;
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
                if (stokes)
                    m = static_cast<float>(std::floor(G / 2 * 255 / 2.82));
                else
                    m = static_cast<float>(G * g->factor);
                direction = gy != 0.0f ? std::atan(static_cast<double>(gx / gy)) : kQuarterTurn;
            }
            out[x - 1] = gradientColour(options, scale, m, direction, g->gainBranch);
        }
    }, settings.rowsDone);
    setPainted(r, 2, 2, W - 1, H - 1);
    return;
}

// ---------------------------------------------------------------------------------------------
// Roberts gradient maps.

static void renderRobertsMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode,
                              const RenderSettings& settings)
{
    const GradientMember* g = findMember(kRoberts, std::size(kRoberts), mode);
    if (!g) g = &kRoberts[0];
    mode = g->mode;
    if (!startMap(object, mode, settings, r)) return;
    const MapFrame f = frameOf(object, options, r);
    const int W = f.width;
    const int H = f.height;
    const char sep = settings.decimalSeparator;

    r.labelsBeforeScale = gradientTitleLabels(*g, sep);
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

    std::vector<float>& derived = r.scratch.first;
    std::vector<float>& second = r.scratch.second;
    const float* v = nullptr;
    if (mode == 36)
        normalisedS1Plane(f.table, derived);
    else if (mode == 37)
        normalisedS2Plane(f.table, derived);
    else if (mode == 38)
        normalisedS3Plane(f.table, derived);
    else if (mode == 41)
        amplitudeRatioAnglePlane(f.table, derived);
    else if (mode == 39)
        phasePlanes(f.table, f.addition, derived, second);
    if (mode == 36 || mode == 37 || mode == 38 || mode == 41)
        v = derived.data();
    else if (g->plane)
        v = f.plane(g->plane);
    const float* status = f.plane(PlaneStatus);
    const int first = (mode == 32 && f.frames != 4) ? 2 : 1;
    const IntensityScale scale = f.scale;
    const std::size_t w = static_cast<std::size_t>(W);

    forRows(first, H - 1, [&](int y) {
        std::uint32_t* out = r.raster.row(y);
        for (int x = first; x <= W - 1; ++x) {
            const std::size_t i = f.index(x, y);
            const std::size_t right = i + 1, below = i + w, diag = i + w + 1;
            float m;
            double direction;
            if (mode == 39) {
                const float* s = derived.data();
                const float* c = second.data();
                const float d1s = s[i] - s[diag], d1c = c[i] - c[diag];
                const float d2s = s[right] - s[below], d2c = c[right] - c[below];
                const double l1 = static_cast<double>(d1s) * d1s + static_cast<double>(d1c) * d1c;
                const double l2 = static_cast<double>(d2s) * d2s + static_cast<double>(d2c) * d2c;
                m = static_cast<float>(std::sqrt(l1 + l2) * g->factor);
                const double n2 = std::sqrt(l2);
                direction = n2 != 0.0 ? std::atan(std::sqrt(l1) / n2) : kQuarterTurn;
            } else {
                float d1, d2;
                if (mode == 33) {
                    d1 = foldedAzimuthDifference(v, status, i, diag);
                    d2 = foldedAzimuthDifference(v, status, right, below);
                } else {
                    d1 = v[i] - v[diag];
                    d2 = v[right] - v[below];
                }
                m = static_cast<float>(
                    std::sqrt(static_cast<double>(d1) * d1 + static_cast<double>(d2) * d2) * g->factor);
                if (g->offset)
                    direction = d2 != 0.0f ? std::atan(static_cast<double>(d1 / d2)) - kEighthTurn : kEighthTurn;
                else
                    direction = d2 != 0.0f ? std::atan(static_cast<double>(d1 / d2)) : kQuarterTurn;
            }
            out[x - 1] = gradientColour(options, scale, m, direction, g->gainBranch);
        }
    }, settings.rowsDone);
    setPainted(r, first, first, W - 1, H - 1);
    return;
}

// ---------------------------------------------------------------------------------------------
// Brightness gradient by subtraction of defocus spots (mode 7).

static void renderDefocusMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options,
                              const RenderSettings& settings)
{
    if (!startMap(object, 7, settings, r)) return;
    const MapFrame f = frameOf(object, options, r);
    const int W = f.width;
    const int H = f.height;
    r.labelsBeforeScale = {caption(MapLabel::Label1, "Перепад яркости (интенсивности)"),
                           caption(MapLabel::LabelMed, "32"), caption(MapLabel::LabelMax, "64")};
    r.scale = MapScale::Gradients;
    r.labelsAfterScale = {captionShown(MapLabel::Label2,
                                       "Вычисляется за счёт вычитания яркости среднего пикселя из усредённой "
                                       "яркости по ромбическому окну.")};
    r.defocusPictogram = true;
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
            float v = std::fabs(s / 12.0f - a[i]) * 4.0f;
            if (v > 255.0f) v = 255.0f;
            out[x - 1] = grey(componentByte(v));
        }
    }, settings.rowsDone);
    setPainted(r, 3, 3, W - 2, H - 2);
    return;
}

// ---------------------------------------------------------------------------------------------
// Dispatch.

void renderMainMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options,
                       int mode, const RenderSettings& settings)
{
    if (mode == 0) return renderCompositeMapInto(r, object, options, settings);
    if (mode == 1) return renderIntensityMapInto(r, object, options, settings);
    if (mode >= 3 && mode <= 5) return renderBrightnessChangeMapInto(r, object, options, mode, settings);
    if (mode == 7) return renderDefocusMapInto(r, object, options, settings);
    if (isSobelMode(mode)) return renderSobelMapInto(r, object, options, mode, settings);
    if (mode >= 11 && mode <= 14) return renderDegreeMapInto(r, object, options, mode, settings);
    if ((mode >= 19 && mode <= 22) || mode == 27) return renderStokesMapInto(r, object, options, mode, settings);
    if (isRobertsMode(mode)) return renderRobertsMapInto(r, object, options, mode, settings);

    if (!startMap(object, mode, settings, r)) return;
    r.status = isOtherRendererMode(mode) ? MapStatus::OtherRenderer : MapStatus::NothingDrawn;
    setPainted(r, 1, 1, 0, 0);
}

RenderResult renderMainMap(const ImageObject& object, const DisplayOptions& options, int mode,
                           const RenderSettings& settings)
{
    RenderResult r;
    renderMainMapInto(r, object, options, mode, settings);
    return r;
}

RenderResult renderCompositeMap(const ImageObject& o, const DisplayOptions& opt, const RenderSettings& s)
{
    RenderResult r;
    renderCompositeMapInto(r, o, opt, s);
    return r;
}
RenderResult renderIntensityMap(const ImageObject& o, const DisplayOptions& opt, const RenderSettings& s)
{
    RenderResult r;
    renderIntensityMapInto(r, o, opt, s);
    return r;
}
RenderResult renderDefocusMap(const ImageObject& o, const DisplayOptions& opt, const RenderSettings& s)
{
    RenderResult r;
    renderDefocusMapInto(r, o, opt, s);
    return r;
}
RenderResult renderBrightnessChangeMap(const ImageObject& o, const DisplayOptions& opt, int mode, const RenderSettings& s)
{
    RenderResult r;
    renderBrightnessChangeMapInto(r, o, opt, mode, s);
    return r;
}
RenderResult renderDegreeMap(const ImageObject& o, const DisplayOptions& opt, int mode, const RenderSettings& s)
{
    RenderResult r;
    renderDegreeMapInto(r, o, opt, mode, s);
    return r;
}
RenderResult renderStokesMap(const ImageObject& o, const DisplayOptions& opt, int mode, const RenderSettings& s)
{
    RenderResult r;
    renderStokesMapInto(r, o, opt, mode, s);
    return r;
}
RenderResult renderSobelMap(const ImageObject& o, const DisplayOptions& opt, int mode, const RenderSettings& s)
{
    RenderResult r;
    renderSobelMapInto(r, o, opt, mode, s);
    return r;
}
RenderResult renderRobertsMap(const ImageObject& o, const DisplayOptions& opt, int mode, const RenderSettings& s)
{
    RenderResult r;
    renderRobertsMapInto(r, o, opt, mode, s);
    return r;
}

}  // namespace sv
