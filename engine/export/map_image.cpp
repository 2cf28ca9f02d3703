#include "engine/export/map_image.h"

#include <cmath>
#include <cstring>

#include "engine/core/parallel.h"
#include "engine/core/progress.h"
#include "engine/maps/ellipsometry.h"
#include "engine/maps/intensity_parts.h"
#include "engine/maps/map_pixels.h"
#include "engine/maps/map_render.h"
#include "engine/maps/polarization_pixels.h"

namespace sv {

namespace {

void put16(std::string& s, std::size_t at, std::uint16_t v)
{
    s[at] = static_cast<char>(v & 0xff);
    s[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k) s[at + k] = static_cast<char>((v >> (8 * k)) & 0xff);
}

std::size_t rowBytes(int width) { return 3 * static_cast<std::size_t>(width) + width % 4; }

// Fills the pixel rows of `file` (header already in place) from colour(index), rows in parallel,
// each with its padding. Each band of finished rows is counted in `progress` when one is given.
template <typename Colour>
void fillRows(FileBytes& file, int width, int height, Progress* progress, const Colour& colour)
{
    const std::size_t stride = rowBytes(width);
    char* data = file.data() + 54;
    parallelChunks(static_cast<std::size_t>(height), [&](std::size_t b, std::size_t e, std::size_t) {
        for (std::size_t r = b; r < e; ++r) {
            const int y = static_cast<int>(r) + 1;
            char* out = data + static_cast<std::size_t>(height - y) * stride;
            const std::size_t first = static_cast<std::size_t>(y - 1) * width;
            for (int x = 0; x < width; ++x) {
                const std::uint32_t c = colour(first + x);
                out[3 * x] = static_cast<char>(blueOf(c));
                out[3 * x + 1] = static_cast<char>(greenOf(c));
                out[3 * x + 2] = static_cast<char>(redOf(c));
            }
            std::memset(out + 3 * static_cast<std::size_t>(width), 0, stride - 3 * static_cast<std::size_t>(width));
        }
        advance(progress, e - b);
    }, progress ? std::size_t{4} * threadCount() : 0);
}

// The header and room for the rows, which fillRows writes.
FileBytes emptyFile(int width, int height, const BmpResolution& resolution)
{
    const std::string header = bmpHeader(width, height, resolution);
    FileBytes file(54 + rowBytes(width) * static_cast<std::size_t>(height));
    std::memcpy(file.data(), header.data(), header.size());
    return file;
}

}  // namespace

std::int32_t pixelsPerMetre(std::int32_t pels, float size)
{
    if (pels > 0) return pels;
    if (size > 0.0f) {
        const float p = 1000.0f / size;
        const double whole = std::floor(static_cast<double>(p));
        if (!(whole < 2147483647.0)) return 2147483647;
        return static_cast<std::int32_t>(p - whole < 0.5 ? whole : whole + 1);
    }
    return 2834;
}

BmpResolution bmpResolution(const SourceResolution& s)
{
    return {pixelsPerMetre(s.SourceXPelsPerMeter, s.SourcePixelSizeX),
            pixelsPerMetre(s.SourceYPelsPerMeter, s.SourcePixelSizeY)};
}

std::string bmpHeader(int width, int height, const BmpResolution& res)
{
    std::string h(54, '\0');
    const std::uint32_t data = static_cast<std::uint32_t>(rowBytes(width) * static_cast<std::size_t>(height));
    h[0] = 'B';
    h[1] = 'M';
    put32(h, 2, 54 + data);
    put32(h, 10, 54);
    put32(h, 14, 40);
    put32(h, 18, static_cast<std::uint32_t>(width));
    put32(h, 22, static_cast<std::uint32_t>(height));
    put16(h, 26, 1);
    put16(h, 28, 24);
    put32(h, 34, data);
    put32(h, 38, static_cast<std::uint32_t>(res.x));
    put32(h, 42, static_cast<std::uint32_t>(res.y));
    return h;
}

FileBytes bmpFromRaster(const Raster& raster, const BmpResolution& res)
{
    FileBytes file = emptyFile(raster.width, raster.height, res);
    const std::uint32_t* px = raster.pixels.data();
    fillRows(file, raster.width, raster.height, nullptr, [px](std::size_t i) { return px[i]; });
    return file;
}

bool hasMapWriter(int m)
{
    return m == 0 || m == 1 || m == 2 || (m >= 3 && m <= 5) || (m >= 11 && m <= 14) || (m >= 19 && m <= 22) ||
           (m >= 26 && m <= 28) || (m >= 42 && m <= 64);
}

std::optional<FileBytes> mapImageFile(const ImageObject& object, const DisplayOptions& options,
                                        int mode, const BmpResolution& res, Progress* progress)
{
    const PixelParameters& t = object.table;
    if (!hasMapWriter(mode) || t.empty() || t.width != object.ObjectWidth ||
        t.height != object.ObjectHeight)
        return std::nullopt;
    const MapPixelInputs in = mapPixelInputs(object, options, objectIntensityScale(object));
    FileBytes file = emptyFile(t.width, t.height, res);
    const int w = t.width, h = t.height;
    switch (mode) {
    case 0: {
        // The composite's own colour rules; its markers count the saturated frames only, and a
        // marked six-frame object shows the intensity grey outside its marked pixels.
        const float* a0p = t.plane(PlaneMeanIntensity);
        const float* azp = t.plane(PlaneAzimuth);
        const float* ep = t.plane(PlaneEllipticity);
        const float* clp = t.plane(PlaneClipping);
        const float* dolpp = t.plane(PlaneDolp);
        const float* dopp = t.plane(PlaneDop);
        const bool six = object.ObjectFrameCount == 6;
        fillRows(file, w, h, progress, [&](std::size_t i) {
            float a0 = a0p[i];
            if (!(a0 >= 0.0f)) a0 = 0.0f;
            std::uint32_t own;
            if (!six)
                own = ЦветДляЭллипса(azp[i], dolpp[i], a0, options.SaturationRange,
                                     options.ShowIntensityAsBrightness, in.scale);
            else if (in.mark)
                own = rgb(meansGrey(a0, in.scale), meansGrey(a0, in.scale), meansGrey(a0, in.scale));
            else
                own = ЦветДляЭллипса2(azp[i], dopp[i], ep[i], a0, options.SaturationRange,
                                      options.ShowEllipticityAsBrightness, in.scale);
            if (!in.mark) return own;
            return overRangeColourBySaturatedFrames(clippingCodeOf(clp[i]), in.minFrames, in.frames, own)
                .colour;
        });
        break;
    }
    case 1: {
        const float* a0p = t.plane(PlaneMeanIntensity);
        const float* clp = t.plane(PlaneClipping);
        fillRows(file, w, h, progress, [&](std::size_t i) {
            const int g = meansGrey(a0p[i], in.scale);
            const std::uint32_t own = rgb(g, g, g);
            if (!in.mark) return own;
            return overRangeColourBySaturatedFrames(clippingCodeOf(clp[i]), in.minFrames, in.frames, own)
                .colour;
        });
        break;
    }
    case 3:
    case 4:
    case 5:
        fillRows(file, w, h, progress, [&](std::size_t i) { return brightnessChangePixel(mode, in, i); });
        break;
    case 11:
    case 12:
    case 13:
    case 14:
        fillRows(file, w, h, progress, [&](std::size_t i) { return degreePixel(mode, in, i); });
        break;
    case 2: fillRows(file, w, h, progress, [&](std::size_t i) { return ellipticityPixel(in, i); }); break;
    case 26:
    case 48: fillRows(file, w, h, progress, [&](std::size_t i) { return phaseDifferencePixel(mode, in, i); }); break;
    case 28: fillRows(file, w, h, progress, [&](std::size_t i) { return amplitudePhasePixel(in, i); }); break;
    case 42: fillRows(file, w, h, progress, [&](std::size_t i) { return fitDifferencePixel(in, i); }); break;
    case 43: fillRows(file, w, h, progress, [&](std::size_t i) { return harmonicFaultsPixel(in, i); }); break;
    case 44: fillRows(file, w, h, progress, [&](std::size_t i) { return spinFluxPixel(in, i); }); break;
    case 45: {
        // The gradient needs its neighbours: the map is drawn and its raster written, with the
        // last row and column in the map's background as on the screen.
        const RenderResult map = renderMainMap(object, options, 45);
        const std::uint32_t* px = map.raster.pixels.data();
        fillRows(file, w, h, progress, [px](std::size_t i) { return px[i]; });
        break;
    }
    case 46:
    case 47: fillRows(file, w, h, progress, [&](std::size_t i) { return greyAzimuthPixel(mode, in, i); }); break;
    case 49: fillRows(file, w, h, progress, [&](std::size_t i) { return ellipticityDegreePixel(in, i); }); break;
    case 50:
    case 51: {
        // The saved pair means round half to even, as the saved intensity map does, and mark the
        // over-range points by their count of saturated frames, as the saved intensity map does.
        const float* a = t.plane(mode == 50 ? PlaneI0 : PlaneI45);
        const float* b = t.plane(mode == 50 ? PlaneI90 : PlaneI135);
        const float* clp = t.plane(PlaneClipping);
        fillRows(file, w, h, progress, [&](std::size_t i) {
            const int g = meansGrey((a[i] + b[i]) / 2.0f, in.scale);
            const std::uint32_t own = rgb(g, g, g);
            if (!in.mark) return own;
            return overRangeColourBySaturatedFrames(clippingCodeOf(clp[i]), in.minFrames, in.frames, own).colour;
        });
        break;
    }
    case 52:
    case 53:
    case 54:
    case 55:
    case 58:
    case 61:
    case 62:
    case 63:
    case 64:
        fillRows(file, w, h, progress, [&](std::size_t i) { return intensityPartFilePixel(mode, in, i); });
        break;
    case 56:
    case 57:
    case 59:
    case 60: {
        const EllipsometrySetup setup = ellipsometrySetup(object, options);
        const float add = object.ObjectBrightnessAddition;
        fillRows(file, w, h, progress, [&](std::size_t i) { return ellipsometryFilePixel(mode, setup, t, i, add); });
        break;
    }
    default:
        fillRows(file, w, h, progress, [&](std::size_t i) { return stokesPixel(mode, in, i); });
        break;
    }
    return file;
}

}  // namespace sv
