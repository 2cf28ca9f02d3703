// The whole fill of a 2048 × 2048 six-frame 24-bit colour object as the computation start runs
// it: the search for the first colour pixel, the texture measure of the alignment check, and the
// per-pixel pass with the grey conversion on the fly (mean rule). Reports megapixels per second.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/model/image_object.h"
#include "engine/compute/object_fill.h"
#include "engine/compute/grey_unit.h"
#include "engine/compute/sample_model.h"
#include "engine/core/parallel.h"

namespace {

sv::ImageObject& colourObject()
{
    static sv::ImageObject o = [] {
        sv::ImageObject obj;
        sv::SampleOptions opt;
        opt.width = opt.height = 2048;
        const auto scene = sv::makeSampleScene(opt);
        const auto q = sv::quantiseSampleScene(scene, opt, 255);
        obj.ObjectWidth = obj.ObjectHeight = 2048;
        obj.ObjectFrameCount = 6;
        obj.ObjectBrightnessRule = 4;
        obj.frames.reset(2048, 2048, sv::FrameFormat::BM);
        obj.frames.bitsPerPixel = 24;
        for (int k = 1; k <= 6; ++k) {
            auto& p = obj.frames.slot8(k);
            const auto& g = q[static_cast<std::size_t>(k - 1)];
            for (std::size_t i = 0; i < g.size(); ++i) {
                const int v = g[i];
                // A tinted scene: the mean of the three channels is the scene's level.
                p[i * 3] = static_cast<std::uint8_t>(std::min(255, v + 6));
                p[i * 3 + 1] = static_cast<std::uint8_t>(v);
                p[i * 3 + 2] = static_cast<std::uint8_t>(std::max(0, v - 6));
            }
        }
        obj.FrameShiftX[1] = 1;
        obj.FrameShiftY[3] = -2;
        return obj;
    }();
    return o;
}

void setCounters(benchmark::State& state)
{
    const double pixels = 2048.0 * 2048.0;
    state.counters["MPix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["threads"] = sv::threadCount();
    sv::setThreadCount(0);
}

// Argument: thread count (1 = serial, 0 = all cores).
void BM_ObjectFillColourSixFrames(benchmark::State& state)
{
    sv::ImageObject& o = colourObject();
    sv::setThreadCount(static_cast<unsigned>(state.range(0)));
    float d = 0;
    sv::fillObjectTable(o, d);  // the table exists once; later passes rewrite it
    for (auto _ : state) {
        d = 0;
        benchmark::DoNotOptimize(sv::fillObjectTable(o, d));
    }
    setCounters(state);
}
BENCHMARK(BM_ObjectFillColourSixFrames)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AlignmentTexture(benchmark::State& state)
{
    sv::ImageObject& o = colourObject();
    sv::setThreadCount(static_cast<unsigned>(state.range(0)));
    const sv::FrameGreySource grey(o.frames, 6, sv::greyRuleOf(o));
    const double unit = sv::greyLevelUnit(grey.reading(), sv::greyRuleOf(o));
    for (auto _ : state) benchmark::DoNotOptimize(sv::measureTextures(grey, 6, unit));
    setCounters(state);
}
BENCHMARK(BM_AlignmentTexture)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Worst case of the search for the first colour pixel: grey frames are read to the end.
void BM_FirstColourPixelGreyFrames(benchmark::State& state)
{
    static sv::FrameStore grey = [] {
        sv::FrameStore s = colourObject().frames;
        for (int k = 1; k <= 6; ++k) {
            auto& p = s.slot8(k);
            for (std::size_t i = 0; i < p.size(); i += 3) p[i] = p[i + 2] = p[i + 1];
        }
        return s;
    }();
    sv::setThreadCount(static_cast<unsigned>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(sv::firstColourPixel(grey, 6));
    setCounters(state);
}
BENCHMARK(BM_FirstColourPixelGreyFrames)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
