#pragma once
// What every map family shares: the frame of a drawing (table, size, frame count, intensity
// scale), the parallel row loop, the start of a drawing and the label helpers. Internal to the
// map renderers (engine/maps/map_*.cpp).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/parallel.h"
#include "engine/maps/map_render.h"

namespace sv::mapdraw {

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

inline std::uint32_t grey(int g) { return rgb(g, g, g); }

// Several bands of rows per thread: a thread that the system holds back (other programs, other
// passes) leaves its later bands to the others instead of holding up the whole drawing.
inline std::size_t rowChunks() { return threadCount() == 1 ? 1 : std::size_t{4} * threadCount(); }

// Rows first..last in parallel bands (rowChunks); each row writes only its own pixels, so the
// result equals the serial scan. Every row first looks at the drawing's cancel: a drawing asked
// to stop (superseded, giving way to a command on its object, its window or object gone) leaves
// its later rows undone within a row of each thread, whatever the number of bands, and what it
// leaves is thrown away. `counter` (may be null) counts each band of finished rows.
template <typename RowBody>
void rowBands(int first, int last, const RowBody& body, const Progress* stop, Progress* counter)
{
    if (last < first) return;
    const std::size_t n = static_cast<std::size_t>(last - first + 1);
    parallelChunks(n, [&](std::size_t b, std::size_t e, std::size_t) {
        for (std::size_t i = b; i < e; ++i) {
            if (cancelled(stop)) return;
            body(first + static_cast<int>(i));
        }
        advance(counter, e - b);
    }, rowChunks());
}

// The rows a drawing paints: each band of finished rows is counted in `progress` when one is
// given (the busy pointer), and the drawing stops at its cancel.
template <typename RowBody>
void forRows(int first, int last, const RowBody& body, Progress* progress = nullptr)
{
    rowBands(first, last, body, progress, progress);
}

// A pass a drawing makes before the rows it paints (a plane it derives first, the background it
// lays): it stops at the drawing's cancel as the painted rows do, and counts nothing, the busy
// pointer following the painted rows alone.
template <typename RowBody>
void forRowsBeforePainting(int first, int last, const RowBody& body, const Progress* stop)
{
    rowBands(first, last, body, stop, nullptr);
}

// Paints every pixel of the raster with colour(i), i the table index of the pixel.
template <typename Colour>
void paintEveryPixel(RenderResult& r, const MapFrame& f, const RenderSettings& settings, const Colour& colour)
{
    forRows(1, f.height, [&](int y) {
        std::uint32_t* out = r.raster.row(y);
        const std::size_t first = f.index(1, y);
        for (int x = 0; x < f.width; ++x) out[x] = colour(first + static_cast<std::size_t>(x));
    }, settings.progress);
    r.paintedLeft = r.paintedTop = 1;
    r.paintedRight = f.width;
    r.paintedBottom = f.height;
}

// Starts a drawing: the raster at the object's size in the background colour, the 16-bit stretch.
// Returns false (status NoTable) when the object has no parameter table of its own size.
// `paintsEverything`: the map writes every pixel, so the background need not be laid first.
inline bool startMap(const ImageObject& object, int mode, const RenderSettings& settings, RenderResult& r,
              bool paintsEverything = false)
{
    // A result handed back for reuse keeps its buffers (their pages are already mapped), and
    // nothing else of the previous drawing.
    RasterPixels pixels = std::move(r.raster.pixels);
    MapBuffer<GlyphKind> kinds = std::move(r.glyphKinds);
    MapBuffer<std::uint32_t> glyphColours = std::move(r.glyphColours);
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
    const int zoom = settings.zoom > 0 ? settings.zoom : object.ObjectZoom;
    r.zoom = zoom > 0 ? zoom : 1;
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
        forRowsBeforePainting(1, t.height, [&](int y) {
            std::uint32_t* row = r.raster.row(y);
            std::fill(row, row + t.width, bg);
        }, settings.progress);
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

inline MapFrame frameOf(const ImageObject& object, const DisplayOptions& options, const RenderResult& r)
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

inline void setPainted(RenderResult& r, int left, int top, int right, int bottom)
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

inline LabelWrite caption(MapLabel l, std::string text) { return {l, std::move(text), std::nullopt}; }
inline LabelWrite shown(MapLabel l, bool visible) { return {l, std::nullopt, visible}; }
inline LabelWrite captionShown(MapLabel l, std::string text) { return {l, std::move(text), true}; }

// The grey rule of the gradient maps: Int(m + 0.5) up to 254.5, 255 above; with the 16-bit
// branch, m * gain rounded half to even (and kept within 0..255).
inline std::uint32_t gradientGrey(float m, bool sixteenBitBranch, const IntensityScale& scale)
{
    if (sixteenBitBranch && scale.sixteenBit) return grey(componentByte(m * scale.gain));
    if (!(m == m) || m < 0.0f) return grey(0);
    if (m >= 254.5f) return grey(255);
    return grey(static_cast<int>(static_cast<double>(m) + 0.5));  // m >= 0: truncation is Int
}

}  // namespace sv::mapdraw

namespace sv {

// The map families, each drawing into a result handed back for reuse.
void renderCompositeMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, const RenderSettings& settings);
void renderIntensityMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, const RenderSettings& settings);
void renderBrightnessChangeMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode, const RenderSettings& settings);
void renderDegreeMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode, const RenderSettings& settings);
void renderStokesMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode, const RenderSettings& settings);
void renderSobelMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode, const RenderSettings& settings);
void renderRobertsMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode, const RenderSettings& settings);
void renderEllipticityMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, const RenderSettings& settings);
void renderPairMeanMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode, const RenderSettings& settings);
void renderHarmonicMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode, const RenderSettings& settings);
void renderPhaseMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode, const RenderSettings& settings);
void renderGreyAzimuthMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode, const RenderSettings& settings);
void renderSpinFluxMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode, const RenderSettings& settings);
void renderDefocusMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, const RenderSettings& settings);

}  // namespace sv
