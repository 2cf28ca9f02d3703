#pragma once
// The per-pixel analyses of the fill, several pixels at a time. A kernel reads a run of one image
// row (one input row per frame) and writes the computed planes of every pixel it can settle with
// the same bits as the per-pixel analysis; the pixels it cannot (degrees above 1, the deficit
// searches, the addition's ratio, arguments outside the range where its arctangent is proven
// equal, anything not finite) it lists for the caller, who runs the per-pixel analysis on them.
#include <cstdint>

namespace sv::detail {

// Pixels per run: the results of a run stay in a tile in the L1 cache until they go to the table.
inline constexpr int kFillRun = 256;
// Kernels read whole groups of sixteen: every input row must be readable up to the next multiple
// of 16 past the run, and a run whose table values start at a multiple of 16 streams them out in
// whole aligned vectors.
inline constexpr int kFillGroup = 16;

// A kernel: the intensities I[0..frames-1] of n pixels (n <= kFillRun), the object's addition
// and full scale; planes[k-1] is the tile row of plane k (kFillRun values each). It writes the
// planes the analysis computes (not the intensity planes, and for four frames not the zero
// compensator planes), and returns how many pixels it left to the caller, their indices in
// `left` (ascending, each < n).
using FillKernel = int (*)(const float* const* I, int n, float addition, float fullScale, float* const* planes,
                           std::uint16_t* left);

// The vector units the kernels are written for: AVX2 (eight singles or four doubles at a time)
// and AVX-512 (sixteen and eight).
enum class VectorUnit : std::uint8_t { None, Avx2, Avx512 };
VectorUnit bestVectorUnit();  // the widest the processor has

// The kernels for four and six frames on a unit, or null where the processor does not have it
// (then every pixel takes the per-pixel analysis).
FillKernel vectorKernelFour(VectorUnit unit);
FillKernel vectorKernelSix(VectorUnit unit);

// Copies n values to dst with streaming stores, a whole vector at a time (null as above).
using StreamFunction = void (*)(float* dst, const float* src, int n);
StreamFunction vectorStream(VectorUnit unit);

// out[i] = table[d[3i]] for n pixels of three bytes (the first channel through a table of 256
// levels), a vector at a time (null as above).
using LevelRowFunction = void (*)(const std::uint8_t* d, int n, const float* table, float* out);
LevelRowFunction vectorLevelRow(VectorUnit unit);
// out[i] = d[3i], the levels as they are (null as above).
using FirstChannelFunction = void (*)(const std::uint8_t* d, int n, float* out);
FirstChannelFunction vectorFirstChannels(VectorUnit unit);

// The angle forms the kernels compute without the library, as the per-pixel analysis rounds them
// to single precision: atan x; atan x / 2; (atan x + kPi) / 2; (atan x - kPi) / 2; and the
// ellipticity of a six-frame pixel, tan(atan(x) / 2).
enum class AngleForm : std::uint8_t { Atan, HalfAtan, HalfAtanPlusPi, HalfAtanMinusPi, TanOfHalfAtan };

// For tests: the kernels' value of `form` at each x[i] in out[i], and in settled[i] whether the
// kernels take it (a lane not settled goes to the per-pixel analysis). Nothing is settled on a
// unit the processor does not have.
void vectorAngles(VectorUnit unit, AngleForm form, const double* x, int n, float* out, bool* settled);

}  // namespace sv::detail
