/*
 * Draws the composite polarization map and builds the ellipse or segment that stands in each
 * enlarged pixel. The drawing pass colours the raster in parallel rows; at large zoom it puts the
 * polarization colour into per-pixel glyph arrays and lays grey underneath. compositeGlyph later
 * takes kind and colour from those arrays and the angles from the object's table, and glyphOutline
 * turns them into points. The map must therefore be drawn before its glyphs are asked for, with a
 * table of the same size.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/maps/derived_planes.h"
#include "engine/maps/map_frame.h"
#include "engine/maps/map_pixels.h"

namespace sv {

using namespace mapdraw;

// ---------------------------------------------------------------------------------------------
// Composite map (mode 0).

void renderCompositeMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options,
                                const RenderSettings& settings)
{
    if (!startMap(object, 0, settings, r, true)) return;
    r.scale = MapScale::AzimuthAndDolp;
    const MapFrame f = frameOf(object, options, r);
    const int zoom = r.zoom;
    // The gap is the part of an enlarged pixel that glyphs keep clear of; glyphOutline subtracts
    // it from the zoom.
    r.gapX = r.gapY = (zoom > 2 && options.GridOnMaps) ? 2 : 1;
    r.glyphs = zoom > 4;
    if (r.glyphs) {
        // Every element is written by the loop below.
        r.glyphKinds.resize(r.raster.pixels.size());
        r.glyphColours.resize(r.raster.pixels.size());
    } else {
        // The result may be reused, so glyphs of an earlier drawing at a larger zoom must go.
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
    // Four-frame data is coloured by the linear degree; other data by the full degree and the
    // ellipticity.
    const bool fourFrames = f.frames == 4;
    const bool glyphs = r.glyphs;
    forRows(1, f.height, [&](int y) {
        std::uint32_t* out = r.raster.row(y);
        for (int x = 1; x <= f.width; ++x) {
            const std::size_t i = f.index(x, y);
            float a0 = a0p[i];
            const std::uint32_t greyColour = grey(intensityGrey(a0, f.scale));
            // Written as a negated test so that a value that is not a number becomes 0 too. The
            // grey above is taken from the raw value.
            if (!(a0 >= 0.0f)) a0 = 0.0f;
            const double azimuth = azp[i];
            const double e = ep[i];
            const int clip = clippingCodeOf(clp[i]);
            GlyphKind kind = GlyphKind::None;
            std::uint32_t glyphColour = 0;
            if (fourFrames) {
                OverRange o{false, greyColour};
                if (mark) o = overRangeColour(clip, minFrames, 4, greyColour);
                // A marked pixel shows its over-range colour and gets no glyph.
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
                        // A pixel without light stays plain grey.
                        if (a0 > 0.0f) {
                            // In this branch an ellipticity of 0 or below gives a segment; the
                            // branch for other frame counts tests the absolute value.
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
                        // A pixel with neither ellipticity nor any degree of polarization gets no
                        // glyph, and its colour is then stored as 0.
                        if (std::fabs(e) > 0)
                            kind = GlyphKind::Ellipse;
                        else if (dopp[i] != 0.0f)
                            kind = GlyphKind::Segment;
                        glyphColour = c;
                    }
                }
            } else {
                // With marking on, this branch sets no glyph kind, so the raster alone carries the
                // result. At glyph zoom a clipped pixel falls back to grey; any other falls back
                // to its polarization colour.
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
                // Written for every pixel, None included, because resize keeps old entries in a
                // reused array.
                r.glyphKinds[i] = kind;
                r.glyphColours[i] = kind == GlyphKind::None ? 0 : glyphColour;
            }
        }
    }, settings.progress);
    setPainted(r, 1, 1, f.width, f.height);
    return;
}

// Gives no points for None, the two ends for a segment, and for an ellipse the end of its long
// axis followed by the traced outline. Angles are in radians, and since y grows downwards the sine
// terms are subtracted.
std::vector<GlyphPoint> glyphOutline(GlyphKind kind, double azimuth, double ellipticity, int x,
                                     int y, int zoom, int gapX, int gapY)
{
    std::vector<GlyphPoint> pts;
    if (kind == GlyphKind::None) return pts;
    // Half of the pixel left after the gap: zoom 10 with gap 1 gives 4.5.
    const float a = static_cast<float>(zoom - gapX) / 2.0f;
    const float cosA = static_cast<float>(std::cos(azimuth));
    const float sinA = static_cast<float>(std::sin(azimuth));
    // Two centres that can differ by a pixel: the start point and the segment use
    // the rounded one, the traced outline the truncated one.
    const double cxr = static_cast<double>(x) * zoom - std::nearbyint(static_cast<double>(a) + gapX);
    // For x = y = 3, zoom 10 and gap 1, the rounded centre is (24, 24), while the truncated one
    // below is (25, 25).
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
    // The sign of the ellipticity does not affect the outline.
    const float b = static_cast<float>(a * std::fabs(ellipticity));
    // A step is about a twentieth of a turn. The limit lies past 2π, so the twentieth step, near
    // 6.283, is still taken and brings the outline back to the end of the axis.
    for (float t = 0.0f; t < 6.5973445f; t += 0.31415f) {
        const double tn = std::tan(static_cast<double>(t));
        // Where the ray at angle t meets the ellipse: a = 4, b = 2, t = 0 give 2 / 0.5 = 4. It
        // needs b above 0, since a zero b would make 0 / 0 at t = 0; the map chooses Ellipse only
        // for a non-zero ellipticity.
        double px = std::fabs(b) / std::sqrt(tn * tn + static_cast<double>(b) * b / (static_cast<double>(a) * a));
        // Rounding can push px slightly past a, and the root would then be taken of a negative
        // number.
        double py = std::fabs(px) > std::fabs(a)
                        ? 0.0
                        : b * std::sqrt(std::max(0.0, 1.0 - px * px / (static_cast<double>(a) * a)));
        // The formulas above give sizes without direction, so the signs are set by quadrant.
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
    // The glyph flag is tested first because the arrays are empty without it. Coordinates count
    // from 1.
    if (!map.glyphs || x < 1 || y < 1 || x > map.raster.width || y > map.raster.height) return g;
    // The table may have changed since the drawing; with another size, the same position would
    // mean a different pixel.
    if (object.table.width != map.raster.width || object.table.height != map.raster.height) return g;
    const std::size_t i = map.raster.index(x, y);
    g.kind = map.glyphKinds[i];
    if (g.kind == GlyphKind::None) return g;
    g.colour = map.glyphColours[i];
    // Angle and ellipticity are read from the table as it is now, while kind and colour date from
    // the drawing.
    g.points = glyphOutline(g.kind, object.table.at(x, y, PlaneAzimuth),
                            object.table.at(x, y, PlaneEllipticity), x, y, map.zoom, map.gapX,
                            map.gapY);
    return g;
}

}  // namespace sv
