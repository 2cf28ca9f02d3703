#pragma once
// What the map families of the intensity parts, the ellipsometric angles and the polar-angle maps
// share: starting a drawing into a result (its buffers reused) and the parallel row loop.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/parallel.h"
#include "engine/core/progress.h"
#include "engine/maps/map_frame.h"
#include "engine/maps/map_render.h"

namespace sv {

// Starts a drawing of `mode`: every pixel will be painted, so no background is laid. Returns
// false (status NoTable) when the object has no parameter table of its own size.
bool startFamilyMap(RenderResult& r, const ImageObject& object, int mode, const RenderSettings& settings = {});

// Paints every row in parallel bands (mapdraw::forRows: counted in `progress`, stopped at its
// cancel): paintRow(first, out) paints the row whose first pixel has table index `first` into `out`.
template <typename PaintRow>
void paintRows(RenderResult& r, const PaintRow& paintRow, Progress* progress)
{
    const std::size_t w = static_cast<std::size_t>(r.raster.width);
    std::uint32_t* out = r.raster.pixels.data();
    mapdraw::forRows(1, r.raster.height, [&](int row) {
        const std::size_t y = static_cast<std::size_t>(row - 1);
        paintRow(y * w, out + y * w);
    }, progress);
}

// Paints every pixel by `colourOf(index)` in parallel rows (each row writes only its own pixels,
// so the result equals the serial scan), counting finished rows in `progress`.
template <typename ColourOf>
void paintAllPixels(RenderResult& r, const ColourOf& colourOf, Progress* progress)
{
    const std::size_t w = static_cast<std::size_t>(r.raster.width);
    paintRows(r, [&](std::size_t first, std::uint32_t* out) {
        for (std::size_t k = 0; k < w; ++k) out[k] = colourOf(first + k);
    }, progress);
}

// Label writes.
LabelWrite labelCaption(MapLabel l, std::string text);
LabelWrite labelShown(MapLabel l, bool visible);

// The legend of a map's two special colours in Picture3, under "Тёмный" and "Не опред.";
// Picture3 is shown and Picture2 hidden.
void specialLegend(ScalePanel& p, Rgb dark, Rgb undefined, int darkLabelWidth);
// A hue wedge at value 224 over Picture-strip `s`: 0..180° (four frames) or 0..360° (six), grey
// ticks every 10° or 20°, and its end line; returns the column counter after the wedge.
long hueWedge(PanelStrip& s, int frames, double saturation);

// The families (dispatched from the main map drawing).
void renderIntensityPartsInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode,
                              const RenderSettings& settings);  // 52-55, 58, 61-64
void renderEllipsometryInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode,
                            const RenderSettings& settings);  // 56, 57, 59, 60

}  // namespace sv
