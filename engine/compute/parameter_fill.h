#pragma once
// The whole-object pass: every pixel's intensities, sampled in each frame at the pixel displaced
// by that frame's shift, go through the harmonic analysis and into the 21 planes of the table.
#include <array>
#include <cstdint>
#include <functional>

#include "engine/compute/harmonic_analysis.h"
#include "engine/model/pixel_parameters.h"

namespace sv {

class Progress;

// Where the grey intensities of an object's frames come from. The pass asks for one frame row at
// a time, so a source can convert on the fly from the frame store without keeping a copy.
class IntensitySource {
public:
    virtual ~IntensitySource() = default;
    // Writes the grey intensities of row y (1-based) of frame slot `slot` (1-based) into
    // out[0 .. width-1]. Called concurrently from several threads for different rows.
    virtual void row(int slot, int y, float* out) const = 0;
    // Where frames count saturation by their channels, not by their level: out[0 .. width-1] = 1
    // for each saturated pixel of row y of a slot, 0 for the others, and true. False (out
    // untouched) for a source whose frames are saturated at a level (FillInput::fullScale).
    virtual bool saturatedRow(int /*slot*/, int /*y*/, std::uint8_t* /*out*/) const { return false; }
    // Both at once, as the pass reads them: the levels of row y of a slot into out[0 .. width-1]
    // and, where frames count saturation by their channels, its saturated pixels into
    // saturated[0 .. width-1] (1 or 0), returning how many there are; -1 (saturated untouched)
    // where the test is by level. A source that can tell both in one reading of its pixels says so
    // here; this one asks row() and saturatedRow() in turn.
    virtual int rowAndSaturated(int slot, int y, float* out, std::uint8_t* saturated, int width) const
    {
        row(slot, y, out);
        if (!saturatedRow(slot, y, saturated)) return -1;
        int count = 0;
        for (int i = 0; i < width; ++i) count += saturated[i] != 0 ? 1 : 0;
        return count;
    }
};

// A view onto per-slot planes that already hold one value per pixel (grey levels, raw 16-bit
// counts, or one channel of an interleaved frame): value(x, y) = data[(y-1)*rowStride + (x-1)*pixelStride].
class PlaneIntensitySource final : public IntensitySource {
public:
    enum class Type : std::uint8_t { U8, U16, F32 };
    struct Plane {
        const void* data = nullptr;
        Type type = Type::U8;
        std::size_t pixelStride = 1;  // in elements
        std::size_t rowStride = 0;    // in elements; 0 means width * pixelStride
    };
    PlaneIntensitySource(int width, int height) : width_(width), height_(height) {}
    void setPlane(int slot, Plane p) { planes_[slot - 1] = p; }
    void row(int slot, int y, float* out) const override;

private:
    int width_, height_;
    std::array<Plane, 6> planes_{};
};

// A source from a callable: f(slot, y, out) fills out[0 .. width-1].
class FunctionIntensitySource final : public IntensitySource {
public:
    using Function = std::function<void(int slot, int y, float* out)>;
    explicit FunctionIntensitySource(Function f) : f_(std::move(f)) {}
    void row(int slot, int y, float* out) const override { f_(slot, y, out); }

private:
    Function f_;
};

// How the pass computes its pixels: several at a time with the widest vector instructions the
// processor has (AVX-512 or AVX2), with AVX2 even where AVX-512 is there, or every pixel through
// the per-pixel analysis (also what the first two fall back on without their instructions). All
// give the same bits; the last stays as the reference the others are tested against.
enum class FillMethod : std::uint8_t { Fastest, Avx2, PixelByPixel };

struct FillInput {
    int width = 0;
    int height = 0;
    int frameCount = 4;  // 4 selects the four-frame analysis, anything else the compensator one
    const IntensitySource* source = nullptr;
    std::array<int, 6> shiftX{};  // per slot (index slot-1)
    std::array<int, 6> shiftY{};
    float addition = 0.0f;            // the object's brightness addition
    // The intensity at which a frame counts as saturated: the top of its grey levels' range
    // (greyLevelFullScale), 255 for 8-bit levels, 65535 for 16-bit values. Where the source
    // tells saturation by channels (saturatedRow), it tells it instead, and this is only the level
    // the table keeps for the legends.
    float fullScale = kFullScale8;
    // The source tells which frames are saturated by their channels (saturatedRow).
    bool saturationByChannels = false;
    // Whether fullScale bounds the saturated frames (PixelParameters::saturationLevelBounds).
    bool saturationLevelBounds = true;
    FillMethod method = FillMethod::Fastest;
    // Looked at before every row: once it is cancelled, the pass ends early and the table it
    // leaves is part written (the caller throws it away).
    const Progress* stop = nullptr;
};

// The running values of a pass: the largest deficit with the first pixel (columns outer, rows
// inner) that reached it, and the number of pixels whose degree exceeded 1.
struct DeficitRecord {
    float maxDeficit = 0.0f;
    std::int32_t maxDeficitX = 0;  // 1-based; 0 while no pixel raised the maximum
    std::int32_t maxDeficitY = 0;
    std::int64_t dopAboveOneCount = 0;
};

// Sizes `table` to the input (keeping storage of the right size), writes every pixel, and returns `start`
// advanced over the whole image exactly as a serial column-by-column scan would advance it (a
// deficit must be strictly greater than the running maximum to replace it). Runs in parallel.
// A pass cancelled through `in.stop` returns what it reached, which stands for nothing.
DeficitRecord fillParameterTable(const FillInput& in, PixelParameters& table,
                                 DeficitRecord start = {});

// Stores one analysed pixel into the table at (x, y), as the fill does. `I` holds the
// intensities that entered the analysis (4 or 6 of them, by `frameCount`).
void storePixel(PixelParameters& table, int x, int y, const HarmonicResult& r, const float* I,
                int frameCount);

}  // namespace sv
