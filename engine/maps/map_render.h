#pragma once
// The main map drawing: the map of an object in a display mode, rendered at one image pixel per
// raster pixel, plus what the drawing hands to the window for its labels and scale. The window
// applies the zoom (and the grid lines) when it paints, and writes the labels in the order given.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/large_buffer.h"
#include "engine/model/image_object.h"
#include "engine/core/number_format.h"
#include "engine/core/progress.h"
#include "engine/model/display_options.h"
#include "engine/maps/colours.h"
#include "engine/maps/raster.h"
#include "engine/maps/scale_panel.h"

namespace sv {

enum class MapStatus {
    Drawn,           // the raster holds the map (borders a neighbourhood map leaves keep the background)
    NothingDrawn,    // a code that draws nothing (9, outside 0..64): background only
    OtherRenderer,   // the mode belongs to a renderer of its own; the raster is background only
    TooSmall,        // the image is too small for the map's neighbourhood: background, texts set
    NeedsSixFrames,  // a map of the compensator frames on a four-frame object: background, texts set
    NoTable,         // the object has no parameter table of its size: empty raster, no texts
    NoAngle,         // an ellipsometric map of an object whose polarizer angle is not set: as NoTable
};

// Kind of the polarization-ellipse glyph a composite-map pixel carries above zoom 4.
enum class GlyphKind : std::uint8_t { None = 0, Segment = 1, Ellipse = 2 };

struct RenderSettings {
    std::uint32_t background = kMapBackground;  // colour of pixels the map leaves unpainted
    char decimalSeparator = ',';                // for the numbers written into the labels
    // When given, the drawing's busy-pointer loop: step 8 / height from 1.6, advanced by every
    // band of finished rows (from the worker threads) while the drawing runs off the UI thread.
    // A drawing whose sink is cancelled stops within a row (or a block of a plane it derives
    // first) of each thread; its result, working planes included, is then of no use.
    Progress* progress = nullptr;
    // The view as it was when the drawing was asked for, for a drawing that runs while the user
    // goes on changing it: the zoom (0: the object's ObjectZoom) and the polarizer angle (none:
    // the object's). The drawing then reads neither from the object.
    int zoom = 0;
    std::optional<PolarizerAngle> polarizerAngle{};
};

// Buffers a drawing writes in full before it reads them: made without being cleared first on one
// thread (large_buffer.h), which no cancel could interrupt.
template <class T>
using MapBuffer = std::vector<T, OverwriteAllocator<T>>;

// Working planes of the gradient maps, kept with a result so that a result handed back for the
// next drawing reuses them. Every drawing makes them again in full: what a drawing stopped
// half-way leaves in them is never read as a plane.
struct MapScratch {
    PlaneVector first;
    PlaneVector second;
    MapBuffer<double> wide;
};

struct RenderResult {
    int mode = 0;
    MapStatus status = MapStatus::NothingDrawn;
    Raster raster;

    // Painted area, 1-based and inclusive; empty (right < left) when nothing was painted.
    int paintedLeft = 1, paintedTop = 1, paintedRight = 0, paintedBottom = 0;

    // Labels: the map's own writes before its scale, the scale procedure, then the writes after it.
    std::vector<LabelWrite> labelsBeforeScale;
    MapScale scale = MapScale::None;
    std::vector<LabelWrite> labelsAfterScale;
    bool defocusPictogram = false;  // the defocus-spot pictogram is drawn after the labels
    // A map family that paints the panel itself does it here (after `scale`, before
    // `labelsAfterScale`); see scale_panel.h.
    PanelSteps panelSteps;

    // Values the scale procedures read.
    float maxBrightnessDeficit = 0.0f;  // the object's brightness addition (deficit map scale)
    IntensityScale intensityScale;      // how intensities were shown (16-bit gain and offset)
    // For objects with 16-bit frames: the stretch the drawing computed; the caller stores its gain
    // and offset in the object (ObjectBrightnessGain, ObjectBrightnessOffset).
    std::optional<BrightnessStretch> stretch;

    // Composite map above zoom 4: every pixel is its grey level, and a glyph is drawn over it in
    // glyphColours[i] where glyphKinds[i] is not None (index (y-1)*width + (x-1)).
    int zoom = 1;
    int gapX = 1, gapY = 1;  // 2 with the grid above zoom 2
    bool glyphs = false;
    MapBuffer<GlyphKind> glyphKinds;
    MapBuffer<std::uint32_t> glyphColours;

    MapScratch scratch;
};

// Draws the map of `mode` for `object`. The zoom is the object's ObjectZoom (it only decides the
// composite map's glyphs); the brightness addition is the object's own.
RenderResult renderMainMap(const ImageObject& object, const DisplayOptions& options, int mode,
                           const RenderSettings& settings = {});

// Stores the 16-bit stretch a drawing computed in the object (ObjectBrightnessGain and
// ObjectBrightnessOffset), as the readouts and exports read it from there. Objects without
// 16-bit frames keep their values.
void storeBrightnessStretch(ImageObject& object, const RenderResult& map);

// The same into an earlier result, whose buffers are reused: redrawing an object of the same size
// allocates nothing. Everything else of the earlier result is replaced.
void renderMainMapInto(RenderResult& result, const ImageObject& object, const DisplayOptions& options,
                       int mode, const RenderSettings& settings = {});

// The map families, each for its own modes (renderMainMap dispatches to them).
RenderResult renderCompositeMap(const ImageObject&, const DisplayOptions&, const RenderSettings& = {});
RenderResult renderIntensityMap(const ImageObject&, const DisplayOptions&, const RenderSettings& = {});
RenderResult renderBrightnessChangeMap(const ImageObject&, const DisplayOptions&, int mode,
                                       const RenderSettings& = {});  // 3, 4, 5
RenderResult renderDegreeMap(const ImageObject&, const DisplayOptions&, int mode,
                             const RenderSettings& = {});  // 11 to 14
RenderResult renderStokesMap(const ImageObject&, const DisplayOptions&, int mode,
                             const RenderSettings& = {});  // 19 to 22, 27
RenderResult renderSobelMap(const ImageObject&, const DisplayOptions&, int mode,
                            const RenderSettings& = {});  // 6, 8, 10, 15 to 18, 23 to 25, 29
RenderResult renderRobertsMap(const ImageObject&, const DisplayOptions&, int mode,
                              const RenderSettings& = {});  // 30 to 41
RenderResult renderDefocusMap(const ImageObject&, const DisplayOptions&,
                              const RenderSettings& = {});  // 7

bool isSobelMode(int mode);
bool isRobertsMode(int mode);
// Modes drawn by a renderer of their own (52 to 64).
bool isOtherRendererMode(int mode);

// The glyph of composite-map pixel (x, y) in map-picture pixels at the result's zoom: for an
// ellipse the first point is set and each following point is the end of a line from the previous
// one; for a segment a point at each end and the line between them. Empty when the pixel has none.
struct GlyphPoint {
    float x;
    float y;
};
struct CompositeGlyph {
    GlyphKind kind = GlyphKind::None;
    std::uint32_t colour = 0;
    std::vector<GlyphPoint> points;
};
CompositeGlyph compositeGlyph(const ImageObject& object, const RenderResult& map, int x, int y);
// The same geometry from the values themselves (|e| for the ellipse's axis ratio).
std::vector<GlyphPoint> glyphOutline(GlyphKind kind, double azimuth, double ellipticity, int x,
                                     int y, int zoom, int gapX, int gapY);

// Per-pixel colour rules of the maps, for the readouts and the tests.
// Map 3: the brightness change (A - B) / 2 of the sums A = I0 + I90 and B = I45 + I135.
std::uint32_t brightnessChangeColour(float a, float b);
// Map 4: R = Int(128 (A - B) / A) with its guards, and its colour.
int relativeBrightnessChange(float a, float b);
std::uint32_t relativeBrightnessChangeColour(int r);
// Map 5: the deficit scaled by k = 255 / addition (1 for a zero addition).
std::uint32_t brightnessDeficitColour(float deficit, float k);
// Maps 11 to 14 before the over-range colour.
std::uint32_t degreeColour(int mode, float x);
// Maps 20 to 22: the colour of a normalised Stokes value n in -1..1.
std::uint32_t stokesColour(float n);
std::optional<float> stokesFraction(int mode, float u, float s, float halfDifference, float docp);
// Map 19: one component of a2, b2 or the compensator half difference.
int stokesComponent(float value, const IntensityScale& scale);
// The same as a saved map writes it: a 16-bit object's gain · value + 127.5 in double precision.
int stokesFileComponent(float value, const IntensityScale& scale);
// Map 27: the amplitude-ratio angle in grey, dark red for a completely dark pixel.
std::uint32_t amplitudeRatioColour(float a0, float ik45, float ik135, float e, float theta);


}  // namespace sv
