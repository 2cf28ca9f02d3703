// The parameter-table pass as the user meets it: an object of the generated sphere with four (or
// six) 8-bit frames read through their grey palettes, computed by the object fill. Arguments:
// frame size (2048 or 4096), threads (1, 2, 4 or 8) and whether the table is new (the first fill
// of an object, which also creates the 21 planes) or rewritten (a refill: the brightness offset,
// a gradation correction). Reports nanoseconds per pixel and megapixels per second; the thread
// scaling is the ratio of the ns/pixel of one thread to those of eight.
// bench/fill_against_numpy.py runs these beside the numpy reference.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "bench/sphere_frames.h"
#include "engine/model/image_object.h"
#include "engine/compute/object_fill.h"
#include "engine/core/parallel.h"

namespace {

// The sphere's frames, loaded.
sv::ImageObject& sphereObject(int size, int frames)
{
    static std::map<std::pair<int, int>, std::unique_ptr<sv::ImageObject>> objects;
    auto& slot = objects[{size, frames}];
    if (!slot) slot = sv::bench::sphereFrames(size, size, frames);
    return *slot;
}

void fill(benchmark::State& state, int frames)
{
    const int size = static_cast<int>(state.range(0));
    const unsigned threads = static_cast<unsigned>(state.range(1));
    const bool fresh = state.range(2) != 0;
    sv::ImageObject& o = sphereObject(size, frames);
    sv::setThreadCount(threads);
    float deficit = 0.0f;
    o.table.clear();
    if (!fresh) sv::fillObjectTable(o, deficit);
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            o.table.clear();
            state.ResumeTiming();
        }
        deficit = 0.0f;
        benchmark::DoNotOptimize(sv::fillObjectTable(o, deficit));
    }
    o.table.clear();
    const double pixels = static_cast<double>(size) * size;
    state.counters["ns/pixel"] =
        benchmark::Counter(pixels * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["MPix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["threads"] = sv::threadCount();
    sv::setThreadCount(0);
}

void BM_FillFourFrames(benchmark::State& s) { fill(s, 4); }
void BM_FillSixFrames(benchmark::State& s) { fill(s, 6); }

// A warm-up first: the first pages a process maps can be slow to come for reasons outside the
// program (a virtual machine backing them), which would otherwise land in the first iteration.
BENCHMARK(BM_FillFourFrames)
    ->ArgNames({"size", "threads", "fresh"})
    ->ArgsProduct({{2048, 4096}, {1, 2, 4, 8}, {1, 0}})
    ->MinWarmUpTime(0.5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FillSixFrames)
    ->ArgNames({"size", "threads", "fresh"})
    ->ArgsProduct({{2048}, {1, 8}, {1, 0}})
    ->MinWarmUpTime(0.5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor the pass can reach: reading four 8-bit frames and writing the 21 planes of the same
// 2048 × 2048 table, with no arithmetic in between.
void BM_TableWriteOnly(benchmark::State& state)
{
    const sv::ImageObject& o = sphereObject(2048, 4);
    const int w = o.ObjectWidth, h = o.ObjectHeight;
    sv::setThreadCount(static_cast<unsigned>(state.range(0)));
    sv::PixelParameters table;
    table.reset(w, h);
    for (auto _ : state) {
        sv::parallelChunks(static_cast<std::size_t>(h), [&](std::size_t b, std::size_t e, std::size_t) {
            for (std::size_t y = b; y < e; ++y) {
                const std::size_t at = y * w;
                for (int k = 0; k < sv::kPlaneCount; ++k) {
                    const std::uint8_t* src = o.frames.pixels8[static_cast<std::size_t>(k % 4)].data() + at * 3;
                    float* dst = table.planes[static_cast<std::size_t>(k)].data() + at;
                    for (int x = 0; x < w; ++x) dst[x] = src[x * 3];
                }
            }
        });
        benchmark::ClobberMemory();
    }
    const double pixels = static_cast<double>(w) * h;
    state.counters["MPix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["GB/s"] = benchmark::Counter(pixels * (sv::kPlaneCount * 4 + 4) / 1e9,
                                                benchmark::Counter::kIsIterationInvariantRate);
    sv::setThreadCount(0);
}
BENCHMARK(BM_TableWriteOnly)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
