/*
 * Chooses the family renderer for a display mode and runs it on a result supplied by the caller.
 * renderMainMapInto starts the progress sink, then hands the same result, object, options and
 * settings to the first family whose test accepts the mode; a mode that none accepts gets a
 * background-only result. renderMainMap and the per-family functions wrap the same calls around a
 * new result. Drawing leaves the object unchanged, so a computed 16-bit stretch has to be stored
 * afterwards with storeBrightnessStretch.
 */
#include "engine/maps/map_render.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/parallel.h"
#include "engine/maps/derived_planes.h"
#include "engine/maps/ellipsometry.h"
#include "engine/maps/family_render.h"
#include "engine/maps/map_frame.h"
#include "engine/maps/map_pixels.h"

namespace sv {

using namespace mapdraw;

void storeBrightnessStretch(ImageObject& object, const RenderResult& map)
{
    // A missing stretch must leave the object alone: writing defaults here would overwrite the
    // gain and offset it already holds.
    if (!map.stretch) return;
    object.ObjectBrightnessGain = map.stretch->gain;
    object.ObjectBrightnessOffset = map.stretch->offset;
}

bool isSobelMode(int m)
{
    // The numbers skipped between these ranges belong to other branches of the dispatcher (7, 11
    // to 14, 19 to 22, 26 to 28), except 9, which draws nothing.
    return m == 6 || m == 8 || m == 10 || (m >= 15 && m <= 18) || (m >= 23 && m <= 25) || m == 29;
}
bool isRobertsMode(int m) { return m >= 30 && m <= 41; }
bool isOtherRendererMode(int m) { return m >= 52 && m <= 64; }

// ---------------------------------------------------------------------------------------------
// Dispatch.

void renderMainMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options,
                       int mode, const RenderSettings& settings)
{
    // The busy pointer of the drawing: 8 / height a row from 1.6, pictures 1 to 9 over the map.
    if (settings.progress) settings.progress->start(stepOver(8, object.ObjectHeight), 1.6f);
    // Each branch returns, so the first match wins. A number added to an earlier test hides the
    // later branch that names it; isEllipsometryMode in particular is asked before the tests for
    // 2, 26, 28 and 42 to 64.
    if (mode == 0) return renderCompositeMapInto(r, object, options, settings);
    if (mode == 1) return renderIntensityMapInto(r, object, options, settings);
    if (mode >= 3 && mode <= 5) return renderBrightnessChangeMapInto(r, object, options, mode, settings);
    if (mode == 7) return renderDefocusMapInto(r, object, options, settings);
    if (isSobelMode(mode)) return renderSobelMapInto(r, object, options, mode, settings);
    if (mode >= 11 && mode <= 14) return renderDegreeMapInto(r, object, options, mode, settings);
    if ((mode >= 19 && mode <= 22) || mode == 27) return renderStokesMapInto(r, object, options, mode, settings);
    if (isRobertsMode(mode)) return renderRobertsMapInto(r, object, options, mode, settings);
    if (isEllipsometryMode(mode)) return renderEllipsometryInto(r, object, options, mode, settings);
    if (mode >= 52 && mode <= 64) return renderIntensityPartsInto(r, object, options, mode, settings);
    if (mode == 2) return renderEllipticityMapInto(r, object, options, settings);
    if (mode == 42 || mode == 43) return renderHarmonicMapInto(r, object, options, mode, settings);
    if (mode == 50 || mode == 51) return renderPairMeanMapInto(r, object, options, mode, settings);
    if (mode == 26 || mode == 28 || mode == 48) return renderPhaseMapInto(r, object, options, mode, settings);
    if (mode == 46 || mode == 47) return renderGreyAzimuthMapInto(r, object, options, mode, settings);
    if (mode == 44 || mode == 45 || mode == 49) return renderSpinFluxMapInto(r, object, options, mode, settings);

    // Reached by modes without a renderer, such as 9 or 65. startMap still has to prepare the
    // result; when it refuses, the result stays as startMap left it.
    if (!startMap(object, mode, settings, r)) return;
    r.status = isOtherRendererMode(mode) ? MapStatus::OtherRenderer : MapStatus::NothingDrawn;
    // A right edge of 0 against a left edge of 1 is the empty painted area.
    setPainted(r, 1, 1, 0, 0);
}

RenderResult renderMainMap(const ImageObject& object, const DisplayOptions& options, int mode,
                           const RenderSettings& settings)
{
    RenderResult r;
    // Going through the dispatcher means the progress sink is started here as well.
    renderMainMapInto(r, object, options, mode, settings);
    return r;
}

RenderResult renderCompositeMap(const ImageObject& o, const DisplayOptions& opt, const RenderSettings& s)
{
    RenderResult r;
    // This wrapper and those below call their family directly, so the progress start in
    // renderMainMapInto does not happen on this path.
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
    // The mode is handed on untested; the dispatcher passes only 3 to 5 to this family, and a
    // direct caller has to keep to that range.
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
