// The whole parameter-table pass on 2048 × 2048 objects of the generated sphere (8-bit grey
// frames), four and six frames, on one thread and on all cores. Reports megapixels per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/compute/parameter_fill.h"
#include "engine/compute/sample_model.h"
#include "engine/core/parallel.h"

namespace {

struct BenchObject {
    int w = 2048, h = 2048;
    std::array<std::vector<std::uint8_t>, 6> frames;
    std::unique_ptr<sv::PlaneIntensitySource> source;
};

const BenchObject& object()
{
    static const BenchObject o = [] {
        BenchObject b;
        sv::SampleOptions opt;
        opt.width = b.w;
        opt.height = b.h;
        const auto scene = sv::makeSampleScene(opt);
        const auto q = sv::quantiseSampleScene(scene, opt, 255);
        b.source = std::make_unique<sv::PlaneIntensitySource>(b.w, b.h);
        for (int k = 0; k < 6; ++k) {
            b.frames[k].assign(q[k].begin(), q[k].end());
            b.source->setPlane(k + 1, {b.frames[k].data(), sv::PlaneIntensitySource::Type::U8, 1, 0});
        }
        return b;
    }();
    return o;
}

void fill(benchmark::State& state, int frames)
{
    const BenchObject& o = object();
    sv::setThreadCount(static_cast<unsigned>(state.range(0)));
    sv::FillInput in;
    in.width = o.w;
    in.height = o.h;
    in.frameCount = frames;
    in.source = o.source.get();
    sv::PixelParameters table;
    sv::fillParameterTable(in, table);  // allocate once: later passes rewrite the same table
    for (auto _ : state) {
        const auto r = sv::fillParameterTable(in, table);
        benchmark::DoNotOptimize(r);
    }
    const double pixels = static_cast<double>(o.w) * o.h;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * pixels));
    state.counters["MPix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["threads"] = sv::threadCount();
    sv::setThreadCount(0);
}

void BM_FillFourFrames(benchmark::State& s) { fill(s, 4); }
void BM_FillSixFrames(benchmark::State& s) { fill(s, 6); }

// Argument: thread count (1 = serial, 0 = all cores).
BENCHMARK(BM_FillFourFrames)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FillSixFrames)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fresh-table case, the one a user meets: the first fill of an object also creates the 21
// planes. On all cores, and on one thread for comparison.
void freshFill(benchmark::State& state, int frames, unsigned threads)
{
    const BenchObject& o = object();
    sv::setThreadCount(threads);
    sv::FillInput in;
    in.width = o.w;
    in.height = o.h;
    in.frameCount = frames;
    in.source = o.source.get();
    for (auto _ : state) {
        sv::PixelParameters table;
        benchmark::DoNotOptimize(sv::fillParameterTable(in, table));
    }
    const double pixels = static_cast<double>(o.w) * o.h;
    state.counters["MPix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["threads"] = sv::threadCount();
    sv::setThreadCount(0);
}

void BM_FillFourFramesFreshTable(benchmark::State& s) { freshFill(s, 4, 0); }
void BM_FillSixFramesFreshTable(benchmark::State& s) { freshFill(s, 6, 0); }
void BM_FillFourFramesFreshTableSerial(benchmark::State& s) { freshFill(s, 4, 1); }
void BM_FillSixFramesFreshTableSerial(benchmark::State& s) { freshFill(s, 6, 1); }
BENCHMARK(BM_FillFourFramesFreshTable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FillSixFramesFreshTable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FillFourFramesFreshTableSerial)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FillSixFramesFreshTableSerial)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

// The floor the pass can reach: reading four 8-bit frames and writing the 21 planes of the same
// 2048 × 2048 table, with no arithmetic in between.
void BM_TableWriteOnly(benchmark::State& state)
{
    const BenchObject& o = object();
    sv::setThreadCount(static_cast<unsigned>(state.range(0)));
    sv::PixelParameters table;
    table.reset(o.w, o.h);
    for (auto _ : state) {
        sv::parallelChunks(static_cast<std::size_t>(o.h), [&](std::size_t b, std::size_t e, std::size_t) {
            for (std::size_t y = b; y < e; ++y) {
                const std::size_t at = y * o.w;
                for (int k = 0; k < sv::kPlaneCount; ++k) {
                    const std::uint8_t* src = o.frames[k % 4].data() + at;
                    float* dst = table.planes[k].data() + at;
                    for (int x = 0; x < o.w; ++x) dst[x] = src[x];
                }
            }
        });
        benchmark::ClobberMemory();
    }
    const double pixels = static_cast<double>(o.w) * o.h;
    state.counters["MPix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["GB/s"] = benchmark::Counter(pixels * (sv::kPlaneCount * 4 + 4) / 1e9,
                                                benchmark::Counter::kIsIterationInvariantRate);
    sv::setThreadCount(0);
}
BENCHMARK(BM_TableWriteOnly)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
