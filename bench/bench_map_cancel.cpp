// How soon a superseded map drawing lets go: a map of every family is drawn on a worker thread for
// a 4000 x 3000 six-frame sphere computed as the program computes it, into a new result as every
// drawing of the window is (no planes of an earlier drawing to reuse), and cancelled at a tenth of
// the time the whole drawing takes; the time reported is from the cancel to the worker's return,
// what the window waits when it drops that drawing. The counter `whole_ms` is the drawing left to
// run, `worst_ms` the longest of the iterations.
//
// SV_BENCH_THREADS=n sets the threads of the drawing; `taskset -c 0,1` with SV_BENCH_THREADS=2
// stands for a two-core machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "bench/bench_threads.h"
#include "bench/sphere_frames.h"
#include "engine/compute/object_fill.h"
#include "engine/core/parallel.h"
#include "engine/core/progress.h"
#include "engine/maps/map_render.h"
#include "engine/model/image_object.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 4000, kHeight = 3000;

// The six frames of the sphere as samplegen writes them, and their table.
sv::ImageObject& sphere()
{
    static std::unique_ptr<sv::ImageObject> object;
    if (!object) {
        object = sv::bench::sphereFrames(kWidth, kHeight, 6);
        sv::ImageObject& o = *object;
        float deficit = 0.0f;
        sv::fillObjectTable(o, deficit);
        o.ObjectPolarizerAngle = 0.7853981625;  // the ellipsometric maps need one
        o.ObjectZoom = 1;
    }
    return *object;
}

double millisecondsSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// One drawing into a new result on its own thread, as the window starts it; cancelled after
// `cancelAfter` ms when that is given. Returns the time from the cancel (or the start) to the
// worker's return, in ms.
double drawing(int mode, double cancelAfter)
{
    const sv::ImageObject& o = sphere();
    sv::Progress progress;
    sv::RenderSettings settings;
    settings.progress = &progress;
    auto result = std::make_shared<sv::RenderResult>();
    const Clock::time_point start = Clock::now();
    std::thread worker([&] { sv::renderMainMapInto(*result, o, sv::DisplayOptions{}, mode, settings); });
    if (cancelAfter > 0) {
        std::this_thread::sleep_until(start + std::chrono::duration<double, std::milli>(cancelAfter));
        const Clock::time_point cancel = Clock::now();
        progress.cancel();
        worker.join();
        return millisecondsSince(cancel);
    }
    worker.join();
    return millisecondsSince(start);
}

void cancelAtATenth(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    sv::setThreadCount(sv::bench::allCores());
    sphere();
    // The whole drawing, the best of three (the first pages the table in).
    double whole = drawing(mode, 0);
    for (int k = 0; k < 2; ++k) whole = std::min(whole, drawing(mode, 0));
    double worst = 0;
    for (auto _ : state) {
        const double waited = drawing(mode, whole / 10);
        worst = std::max(worst, waited);
        state.SetIterationTime(waited / 1000);
    }
    sv::setThreadCount(0);
    state.counters["whole_ms"] = whole;
    state.counters["worst_ms"] = worst;
}

// One mode of every family, and every map that derives planes before its rows (23 to 25, 29,
// 36 to 39, 41, 45).
void modes(benchmark::internal::Benchmark* b)
{
    for (int mode : {0,  1,  2,  4,  6,  7,  12, 21, 23, 24, 25, 26, 27, 28, 29, 30, 36, 37,
                     38, 39, 41, 42, 43, 44, 45, 46, 48, 49, 50, 52, 56, 57, 59, 60, 62})
        b->Arg(mode);
    b->ArgName("mode");
}

}  // namespace

BENCHMARK(cancelAtATenth)->Apply(modes)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
