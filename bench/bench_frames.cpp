// Reading 2048 × 2048 source frames: a 24-bit bitmap and an ST-6 frame, from memory and from a
// temporary file. Synthesising a 2048 × 2048 frame into a file in each format, beside one fwrite
// of the same number of bytes with the same flush to the disk; the tile raster of an ST-6 frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/synced_write.h"
#include "engine/core/parallel.h"
#include "engine/core/text_file.h"
#include "engine/frames/frame_file.h"
#include "engine/maps/frame_raster.h"
#include "engine/frames/frame_synthesis.h"
#include "bench/bench_folder.h"

namespace {

// One side length serves the bitmap, the ST-6 frame, the synthesised frames and the plain writes,
// so their rates compare like with like. It must stay a multiple of 4: a 24-bit bitmap row is
// padded to 4 bytes, and the 2048 * 3 = 6144 bytes of a row here need no padding, which bitmap()
// relies on.
constexpr int kSide = 2048;

// Stores the low byte first, as bitmap headers require: 24 becomes 18 00 in hex. The caller must
// leave two bytes from `at` inside the vector, since nothing is checked here.
void put16(std::vector<std::uint8_t>& b, std::size_t at, unsigned v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Same low-byte-first order over four bytes: 2048, hex 800, becomes 00 08 00 00.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Built on the first call and kept for the whole run, so the two read benchmarks and the preview
// share the same bytes and none of them times the construction.
const std::vector<std::uint8_t>& bitmap()
{
    static const std::vector<std::uint8_t> b = [] {
        // 54 bytes are the 14-byte file header and the 40-byte info header. The vector starts
        // zeroed, so the header fields not set below, compression among them, read as 0, which
        // means uncompressed.
        std::vector<std::uint8_t> v(54 + static_cast<std::size_t>(kSide) * kSide * 3);
        v[0] = 'B';
        v[1] = 'M';
        put32(v, 2, static_cast<std::uint32_t>(v.size()));
        // Offset of the pixel data from the start of the file; it has to agree with the 54 used
        // for the vector's size and for the fill loop.
        put32(v, 10, 54);
        put32(v, 14, 40);
        put32(v, 18, kSide);
        // A positive height means the rows are stored from the bottom up.
        put32(v, 22, kSide);
        put16(v, 26, 1);
        put16(v, 28, 24);
        // 31 is odd, so the bytes run through all 256 values before repeating; the picture is
        // neither flat nor random, and is the same in every run.
        for (std::size_t i = 54; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>(i * 31);
        return v;
    }();
    return b;
}

const std::vector<std::uint8_t>& st6()
{
    static const std::vector<std::uint8_t> b = [] {
        // The text header occupies a fixed 2048 bytes, zeros after the text, and the pixels follow
        // at two bytes each. The header text must stay shorter than that block, or it would run
        // into the pixels.
        std::vector<std::uint8_t> v(2048 + 2 * static_cast<std::size_t>(kSide) * kSide);
        const std::string head = "ST-6 Image\n\rWidth = " + std::to_string(kSide) + "\n\rHeight = " +
                                 std::to_string(kSide) + "\n\rEnd\n\r";
        std::copy(head.begin(), head.end(), v.begin());
        for (std::size_t i = 2048; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>(i * 131);
        return v;
    }();
    return b;
}

std::filesystem::path tempCopy(const std::vector<std::uint8_t>& bytes, const char* name)
{
    const auto p = sv::bench::scratchFolder() / name;
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the path is handed back for reading.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p;
}

void readFromMemory(benchmark::State& state, const std::vector<std::uint8_t>& bytes, const char* name)
{
    // Kept across iterations, so the frame store is set up when the width first differs and later
    // passes overwrite it; the steady state is measured without that cost.
    sv::ImageObject object;
    const sv::ByteReader file(bytes);
    for (auto _ : state) {
        auto parsed = sv::parseFrame(file, name);
        if (!parsed) state.SkipWithError(parsed.error().c_str());
        if (object.frames.width != parsed->width) object.frames.reset(parsed->width, parsed->height, parsed->format);
        auto ok = sv::readFramePixels(file, *parsed, name, object, 1, false);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

// Differs from readFromMemory in that each iteration also reads the file into a new buffer. The
// copy has just been written, so the system may well serve it from its file cache rather than from
// the disk.
void readFromFile(benchmark::State& state, const std::vector<std::uint8_t>& bytes, const char* name)
{
    const auto path = tempCopy(bytes, name);
    sv::ImageObject object;
    for (auto _ : state) {
        auto data = sv::readFileBytes(path);
        const sv::ByteReader file(*data);
        auto parsed = sv::parseFrame(file, name);
        if (!parsed) state.SkipWithError(parsed.error().c_str());
        if (object.frames.width != parsed->width) object.frames.reset(parsed->width, parsed->height, parsed->format);
        auto ok = sv::readFramePixels(file, *parsed, name, object, 1, false);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
    std::filesystem::remove(path);
}

void BM_Bitmap24_2048_Memory(benchmark::State& s) { readFromMemory(s, bitmap(), "bench.bmp"); }
void BM_St6_2048_Memory(benchmark::State& s) { readFromMemory(s, st6(), "bench.f1"); }
void BM_Bitmap24_2048_File(benchmark::State& s) { readFromFile(s, bitmap(), "stokesview_bench.bmp"); }
void BM_St6_2048_File(benchmark::State& s) { readFromFile(s, st6(), "stokesview_bench.f1"); }

void BM_Bitmap24_2048_Preview(benchmark::State& state)
{
    const sv::ByteReader file(bitmap());
    for (auto _ : state) {
        auto e = sv::examineFrame(file, "bench.bmp", nullptr, true, ',');
        benchmark::DoNotOptimize(e.preview.rgb.data());
    }
}

// An object with the 0°, 45° and 90° frames of the given kind.
sv::ImageObject threeFrames(sv::FrameFormat format, int bits)
{
    sv::ImageObject o;
    o.frames.reset(kSide, kSide, format);
    o.frames.bitsPerPixel = bits;
    for (int k = 1; k <= 3; ++k) {
        if (format == sv::FrameFormat::ST) {
            auto& v = o.frames.slot16(k);
            // The value wraps at 65536: in frame 1 it is 8 * i + 1000, which returns to 0 at i =
            // 8067. The slope and the offset depend on k, so the three frames differ.
            for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint16_t>(i * (7 + k) + 1000 * k);
        } else {
            auto& v = o.frames.slot8(k);
            for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>(i * (3 + k));
            // An identity grey palette: index j shows as level j in all three channels, so the
            // indices of an 8-bit frame are already its grey levels.
            for (int j = 0; j < 256; ++j)
                o.frames.palettes[k - 1].red[j] = o.frames.palettes[k - 1].green[j] = o.frames.palettes[k - 1].blue[j] = static_cast<std::uint8_t>(j);
        }
    }
    o.ObjectMinBrightness = 1000;
    o.ObjectMaxBrightness = 60000;
    o.ObjectBrightnessRule = 4;
    return o;
}

// Times the computation of frame 4 from the other three together with the atomic write. From the
// second iteration on, the write replaces the file left by the one before. The size is taken from
// the synthesised frame, so the rate covers header and pixels.
void synthesiseToFile(benchmark::State& state, sv::FrameFormat format, int bits, const char* name)
{
    const sv::ImageObject o = threeFrames(format, bits);
    const auto path = sv::bench::scratchFolder() / name;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto f = sv::synthesizeFrame(o, 4, {}, sv::localNow());
        if (!f) state.SkipWithError(f.error().c_str());
        auto w = sv::writeFileAtomically(path, f->bytes());
        if (!w) state.SkipWithError(w.error().c_str());
        bytes = f->size;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    std::filesystem::remove(path);
}

// The floor: the same number of bytes written by one fwrite, flushed to the disk the same way.
void fwriteToFile(benchmark::State& state, std::size_t size, const char* name)
{
    const auto path = sv::bench::scratchFolder() / name;
    // Built before the loop, so only the write and its flush are timed.
    const std::string bytes(size, '\x5A');
    for (auto _ : state) {
        sv::bench::writeSynced(path.c_str(), bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    std::filesystem::remove(path);
}

// The computation of a 24-bit frame alone, without the write, on the threads given (0: every
// core): under the mean, whose levels are the file's, and under the weighted sum, whose levels are
// written in steps of its weights' sum.
void synthesiseOnly(benchmark::State& state, std::int16_t rule)
{
    sv::ImageObject o = threeFrames(sv::FrameFormat::BM, 24);
    o.ObjectBrightnessRule = rule;
    // The weights add up to 3, which makes the weighted sum's step 3 levels, unlike the mean.
    o.BrightnessWeightRed = o.BrightnessWeightGreen = o.BrightnessWeightBlue = 1.0f;
    sv::setThreadCount(static_cast<unsigned>(state.range(0)));
    for (auto _ : state) {
        auto f = sv::synthesizeFrame(o, 4, {}, sv::localNow());
        if (!f) state.SkipWithError(f.error().c_str());
        benchmark::DoNotOptimize(f->data.get());
    }
    // The thread count is shared by the whole process; 0 gives every core back to the benchmarks
    // that follow.
    sv::setThreadCount(0);
}
void BM_Synth_Bmp24_2048_Mean(benchmark::State& s) { synthesiseOnly(s, 4); }
void BM_Synth_Bmp24_2048_Weighted(benchmark::State& s) { synthesiseOnly(s, 6); }

constexpr std::size_t kPixels = static_cast<std::size_t>(kSide) * kSide;

void BM_Synth_St6_2048_File(benchmark::State& s) { synthesiseToFile(s, sv::FrameFormat::ST, 16, "stokesview_synth.f0"); }
void BM_Synth_Bmp8_2048_File(benchmark::State& s) { synthesiseToFile(s, sv::FrameFormat::BM, 8, "stokesview_synth8.bmp"); }
void BM_Synth_Bmp24_2048_File(benchmark::State& s) { synthesiseToFile(s, sv::FrameFormat::BM, 24, "stokesview_synth24.bmp"); }
// The sizes must equal those of the synthesised files for the floor to be comparable: here 2048 +
// 2 * 4194304 = 8390656 bytes.
void BM_Fwrite_St6_2048_File(benchmark::State& s) { fwriteToFile(s, 2048 + 2 * kPixels, "stokesview_fw.f0"); }
// 1078 is the 54 header bytes plus a palette of 256 entries of 4 bytes.
void BM_Fwrite_Bmp8_2048_File(benchmark::State& s) { fwriteToFile(s, 1078 + kPixels, "stokesview_fw8.bmp"); }
void BM_Fwrite_Bmp24_2048_File(benchmark::State& s) { fwriteToFile(s, 54 + 3 * kPixels, "stokesview_fw24.bmp"); }

void BM_TileRaster_St6_2048(benchmark::State& state)
{
    const sv::ImageObject prepared = threeFrames(sv::FrameFormat::ST, 16);
    for (auto _ : state) {
        state.PauseTiming();
        // The copy is made with the clock stopped, but it is freed at the end of the body with the
        // clock running, as is the raster.
        sv::ImageObject o = prepared;  // a fresh object, as a newly loaded frame meets it
        state.ResumeTiming();
        auto r = sv::frameTileRaster(o, 1);
        benchmark::DoNotOptimize(r.rgb.data());
    }
}

}  // namespace

// Each synthesis is registered next to its plain write, so the two rows stand together in the
// report. Wall time is used because waiting for the disk and work on other threads do not show in
// the main thread's CPU time.
BENCHMARK(BM_Synth_St6_2048_File)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Fwrite_St6_2048_File)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Synth_Bmp8_2048_File)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Fwrite_Bmp8_2048_File)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Synth_Bmp24_2048_File)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Fwrite_Bmp24_2048_File)->Unit(benchmark::kMillisecond)->UseRealTime();
// Argument 1 is a single thread, 0 every core; the ratio of the two rows is the thread scaling.
BENCHMARK(BM_Synth_Bmp24_2048_Mean)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Synth_Bmp24_2048_Weighted)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TileRaster_St6_2048)->Unit(benchmark::kMillisecond)->UseRealTime();
// Without UseRealTime, the byte rates of these reads are worked out from the main thread's CPU
// time.
BENCHMARK(BM_Bitmap24_2048_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_St6_2048_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bitmap24_2048_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_St6_2048_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bitmap24_2048_Preview)->Unit(benchmark::kMillisecond);
