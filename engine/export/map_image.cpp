#include "engine/export/map_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>

#include "engine/core/text_file.h"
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

// Fills file rows r0..r1−1 (file order, bottom-up) of the pixel data into `out`, each row with
// its padding, from colour(index); the rows in parallel, each finished band of them counted in
// `progress` when one is given.
template <typename Colour>
void fillFileRows(char* out, int width, int height, std::size_t r0, std::size_t r1, Progress* progress,
                  const Colour& colour)
{
    const std::size_t stride = rowBytes(width);
    parallelChunks(r1 - r0, [&](std::size_t b, std::size_t e, std::size_t) {
        for (std::size_t k = b; k < e; ++k) {
            const int y = height - static_cast<int>(r0 + k);
            char* row = out + k * stride;
            const std::size_t first = static_cast<std::size_t>(y - 1) * width;
            for (int x = 0; x < width; ++x) {
                const std::uint32_t c = colour(first + x);
                row[3 * x] = static_cast<char>(blueOf(c));
                row[3 * x + 1] = static_cast<char>(greenOf(c));
                row[3 * x + 2] = static_cast<char>(redOf(c));
            }
            std::memset(row + 3 * static_cast<std::size_t>(width), 0, stride - 3 * static_cast<std::size_t>(width));
        }
        advance(progress, e - b);
    }, progress ? std::size_t{4} * threadCount() : 0);
}

// Fills the pixel rows of `file` (header already in place) from colour(index).
template <typename Colour>
void fillRows(FileBytes& file, int width, int height, Progress* progress, const Colour& colour)
{
    fillFileRows(file.data() + 54, width, height, 0, static_cast<std::size_t>(height), progress, colour);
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
    // The gradient of the spin flux (45) is a gradient map like the others: no writer.
    return m == 0 || m == 1 || m == 2 || (m >= 3 && m <= 5) || (m >= 11 && m <= 14) || (m >= 19 && m <= 22) ||
           (m >= 26 && m <= 28) || (m >= 42 && m <= 44) || (m >= 46 && m <= 64);
}

namespace {

// Calls fill(colour) with the per-pixel colour rule of the map file of `mode`, colour(index) the
// 0xffRRGGBB colour of the pixel of table index `index`. The object has a table of its size and the
// mode a writer.
template <typename Fill>
void withModeColour(const ImageObject& object, const DisplayOptions& options, int mode, const Fill& fill)
{
    const PixelParameters& t = object.table;
    const MapPixelInputs in = mapPixelInputs(object, options, objectIntensityScale(object));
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
        // The saved composite has a brightness rule of its own: the intensity when it is chosen,
        // else (six frames) the ellipticity when that is chosen, else 224, whatever the degree.
        const auto intensityValue = [&](float a0) {
            return in.scale.sixteenBit ? a0 * in.scale.gain - in.scale.offset : std::min(a0, 255.0f);
        };
        fill([&](std::size_t i) {
            float a0 = a0p[i];
            if (!(a0 >= 0.0f)) a0 = 0.0f;
            std::uint32_t own;
            if (!six) {
                const float v = options.ShowIntensityAsBrightness ? intensityValue(a0) : 224.0f;
                own = compositeFileColour(azp[i], dolpp[i], options.SaturationRange, v);
            } else if (in.mark) {
                own = rgb(meansGrey(a0, in.scale), meansGrey(a0, in.scale), meansGrey(a0, in.scale));
            } else {
                const float v = options.ShowIntensityAsBrightness     ? intensityValue(a0)
                                : options.ShowEllipticityAsBrightness ? static_cast<float>(127.0 * ep[i] + 128.0)
                                                                      : 224.0f;
                own = compositeFileColour(azp[i], dopp[i], options.SaturationRange, v);
            }
            if (!in.mark) return own;
            return overRangeColourBySaturatedFrames(clippingCodeOf(clp[i]), in.minFrames, in.frames, own)
                .colour;
        });
        break;
    }
    case 1: {
        const float* a0p = t.plane(PlaneMeanIntensity);
        const float* clp = t.plane(PlaneClipping);
        fill([&](std::size_t i) {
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
        fill([&](std::size_t i) { return brightnessChangePixel(mode, in, i); });
        break;
    case 11:
    case 12:
    case 13:
    case 14:
        fill([&](std::size_t i) { return degreePixel(mode, in, i); });
        break;
    case 2: fill([&](std::size_t i) { return ellipticityPixel(in, i); }); break;
    case 26:
    case 48: fill([&](std::size_t i) { return phaseDifferenceFilePixel(mode, in, i); }); break;
    case 28: fill([&](std::size_t i) { return amplitudePhaseFilePixel(in, i); }); break;
    case 42: fill([&](std::size_t i) { return fitDifferencePixel(in, i); }); break;
    case 43: fill([&](std::size_t i) { return harmonicFaultsFilePixel(in, i); }); break;
    case 44: fill([&](std::size_t i) { return spinFluxPixel(in, i); }); break;
    case 46:
    case 47: fill([&](std::size_t i) { return greyAzimuthPixel(mode, in, i); }); break;
    case 49: fill([&](std::size_t i) { return ellipticityDegreePixel(in, i); }); break;
    case 50:
    case 51: {
        // The saved pair means round half to even, as the saved intensity map does, and mark the
        // over-range points by their count of saturated frames, as the saved intensity map does.
        const float* a = t.plane(mode == 50 ? PlaneI0 : PlaneI45);
        const float* b = t.plane(mode == 50 ? PlaneI90 : PlaneI135);
        const float* clp = t.plane(PlaneClipping);
        fill([&](std::size_t i) {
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
        fill([&](std::size_t i) { return intensityPartFilePixel(mode, in, i); });
        break;
    case 56:
    case 57:
    case 59:
    case 60: {
        // mapImageWritable has seen the angle set.
        const EllipsometrySetup setup = *ellipsometrySetup(object, options.ComputeWithout90Frame);
        const float add = object.ObjectBrightnessAddition;
        fill([&](std::size_t i) { return ellipsometryFilePixel(mode, setup, t, i, add); });
        break;
    }
    default:
        fill([&](std::size_t i) { return stokesFilePixel(mode, in, i); });
        break;
    }
}

// Rows per band of the build: the bands are handed out in file order to whichever thread is free.
constexpr std::size_t kBandRows = 16;
// Bytes of built rows a write waits for.
constexpr std::size_t kPieceBytes = std::size_t{1} << 19;

// Writes the bitmap of colour(index) to `path` atomically while it is built: the rows are built in
// bands on all cores, in file order, and whichever thread finishes a band that completes a stretch
// of finished rows (half a megabyte or the rest) writes it, one writer at a time, so that the
// writing and the disk work alongside the build without a thread of their own competing with it.
template <typename Colour>
Result<void> writeBitmapWhileBuilt(const std::filesystem::path& path, int width, int height, const BmpResolution& res,
                                   Progress* progress, Overwrite overwrite, const Colour& colour)
{
    FileBytes file = emptyFile(width, height, res);
    const std::size_t stride = rowBytes(width);
    const std::size_t rows = static_cast<std::size_t>(height);
    const std::size_t bands = (rows + kBandRows - 1) / kBandRows;
    std::exception_ptr buildFailed;  // a failure of the build itself (out of memory), not of the disk
    Result<void> result = writeFileAtomically(path, [&](const ByteWriter& write) {
        std::mutex mutex;
        std::vector<char> finished(bands, 0);
        std::size_t ready = 0;    // bands finished from the first on
        std::size_t written = 0;  // bytes handed to the file
        bool writing = false, failed = false;
        const auto available = [&] { return std::min(file.size(), 54 + std::min(rows, ready * kBandRows) * stride); };
        // Called with the lock held; writes what is ready (all of it once `last`), the lock let go
        // while the bytes go out, unless another thread is already writing.
        const auto writeReady = [&](std::unique_lock<std::mutex>& lock, bool last) {
            if (writing) return;
            writing = true;
            while (!failed && written < available() && (last || available() - written >= kPieceBytes)) {
                const std::size_t from = written, to = available();
                lock.unlock();
                const bool ok = write(std::string_view(file.data() + from, to - from));
                lock.lock();
                written = to;
                if (!ok) failed = true;
            }
            writing = false;
        };
        try {
            parallelChunks(bands, [&](std::size_t b0, std::size_t b1, std::size_t) {
                for (std::size_t b = b0; b < b1; ++b) {
                    const std::size_t r0 = b * kBandRows, r1 = std::min(rows, r0 + kBandRows);
                    fillFileRows(file.data() + 54 + r0 * stride, width, height, r0, r1, progress, colour);
                    std::unique_lock<std::mutex> lock(mutex);
                    finished[b] = 1;
                    const std::size_t before = ready;
                    while (ready < bands && finished[ready]) ++ready;
                    if (ready != before) writeReady(lock, false);
                }
            }, bands);
        } catch (...) {
            buildFailed = std::current_exception();
            return false;
        }
        std::unique_lock<std::mutex> lock(mutex);
        writeReady(lock, true);
        return !failed && written == file.size();
    }, overwrite);
    // The unfinished file is gone; the build's own failure is the caller's to report.
    if (buildFailed) std::rethrow_exception(buildFailed);
    return result;
}

}  // namespace

bool mapImageWritable(const ImageObject& object, int mode)
{
    const PixelParameters& t = object.table;
    return hasMapWriter(mode) && !t.empty() && t.width == object.ObjectWidth && t.height == object.ObjectHeight &&
           (!isEllipsometryMode(mode) || object.ObjectPolarizerAngle.isSet());
}

std::optional<FileBytes> mapImageFile(const ImageObject& object, const DisplayOptions& options,
                                        int mode, const BmpResolution& res, Progress* progress)
{
    if (!mapImageWritable(object, mode)) return std::nullopt;
    const PixelParameters& t = object.table;
    FileBytes file = emptyFile(t.width, t.height, res);
    withModeColour(object, options, mode, [&](const auto& colour) { fillRows(file, t.width, t.height, progress, colour); });
    return file;
}

Result<void> writeMapImageFile(const std::filesystem::path& path, const ImageObject& object,
                               const DisplayOptions& options, int mode, const BmpResolution& res, Progress* progress,
                               Overwrite overwrite)
{
    // The callers ask first; an ellipsometric map must never be built without its angle.
    if (!mapImageWritable(object, mode)) return fail("карта не сохранена: у объекта нет её параметров или угла поляризатора");
    const PixelParameters& t = object.table;
    Result<void> result;
    withModeColour(object, options, mode, [&](const auto& colour) {
        result = writeBitmapWhileBuilt(path, t.width, t.height, res, progress, overwrite, colour);
    });
    return result;
}

}  // namespace sv
