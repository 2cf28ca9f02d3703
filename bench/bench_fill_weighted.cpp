// The fill of a 2048 × 2048 four-frame 24-bit colour object under the weighted sum (0.299, 0.587,
// 0.114) against the mean on the same frames, with no white pixel and with a fifth of the picture
// white (saturated in every frame), on one thread and on all cores. Measured as the user meets it:
// a fresh object, whose table the fill creates, and the refill of a computed one. Reports
// megapixels per second; compare the two rules' rows of one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "engine/compute/object_fill.h"
#include "engine/compute/sample_model.h"
#include "engine/core/parallel.h"
#include "engine/model/image_object.h"

namespace {

constexpr int kSide = 2048;

// The tinted frames of the sample scene; with `white`, the top fifth of every frame white.
sv::ImageObject makeObject(bool white)
{
    sv::ImageObject obj;
    sv::SampleOptions opt;
    opt.width = opt.height = kSide;
    const auto scene = sv::makeSampleScene(opt);
    const auto q = sv::quantiseSampleScene(scene, opt, 255);
    obj.ObjectWidth = obj.ObjectHeight = kSide;
    obj.ObjectFrameCount = 4;
    obj.frames.reset(kSide, kSide, sv::FrameFormat::BM);
    obj.frames.bitsPerPixel = 24;
    const std::size_t whitePixels = white ? static_cast<std::size_t>(kSide) * (kSide / 5) : 0;
    for (int k = 1; k <= 4; ++k) {
        auto& p = obj.frames.slot8(k);
        const auto& g = q[static_cast<std::size_t>(k - 1)];
        for (std::size_t i = 0; i < g.size(); ++i) {
            const int v = g[i];
            const bool w = i < whitePixels;
            p[i * 3] = static_cast<std::uint8_t>(w ? 255 : std::min(255, v + 6));
            p[i * 3 + 1] = static_cast<std::uint8_t>(w ? 255 : v);
            p[i * 3 + 2] = static_cast<std::uint8_t>(w ? 255 : std::max(0, v - 6));
        }
    }
    obj.FrameShiftX[1] = 1;
    obj.FrameShiftY[3] = -2;
    return obj;
}

sv::ImageObject& object(bool white)
{
    static sv::ImageObject plain = makeObject(false);
    static sv::ImageObject whiteFifth = makeObject(true);
    return white ? whiteFifth : plain;
}

// Arguments: rule (4 mean, 6 weighted sum), white (0 none, 1 a fifth of the picture), threads
// (1 serial, 0 every core).
sv::ImageObject& prepare(const benchmark::State& state)
{
    sv::ImageObject& o = object(state.range(1) != 0);
    o.ObjectBrightnessRule = static_cast<std::int16_t>(state.range(0));
    o.BrightnessWeightRed = 0.299f;
    o.BrightnessWeightGreen = 0.587f;
    o.BrightnessWeightBlue = 0.114f;
    sv::setThreadCount(static_cast<unsigned>(state.range(2)));
    return o;
}

void setCounters(benchmark::State& state)
{
    const double pixels = static_cast<double>(kSide) * kSide;
    state.counters["MPix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["threads"] = sv::threadCount();
    sv::setThreadCount(0);
}

void rules(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"rule", "white", "threads"});
    for (const int threads : {1, 0})
        for (const int white : {0, 1})
            for (const int rule : {4, 6}) b->Args({rule, white, threads});
}

// The refill of a computed object: the table is there, the pass rewrites it.
void BM_FillRefill(benchmark::State& state)
{
    sv::ImageObject& o = prepare(state);
    float d = 0;
    sv::fillObjectTable(o, d);
    for (auto _ : state) {
        d = 0;
        benchmark::DoNotOptimize(sv::fillObjectTable(o, d));
    }
    setCounters(state);
}
BENCHMARK(BM_FillRefill)->Apply(rules)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first fill of a fresh object: the table is created by the pass.
void BM_FillFresh(benchmark::State& state)
{
    sv::ImageObject& o = prepare(state);
    for (auto _ : state) {
        state.PauseTiming();
        o.table = sv::PixelParameters{};
        state.ResumeTiming();
        float d = 0;
        benchmark::DoNotOptimize(sv::fillObjectTable(o, d));
    }
    setCounters(state);
}
BENCHMARK(BM_FillFresh)->Apply(rules)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
