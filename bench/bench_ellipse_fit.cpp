// The sphere-boundary fit on maps of growing size: the two focus searches dominate.
#include <benchmark/benchmark.h>

#include "engine/result/ellipse_fit.h"

static void BM_EllipseFit(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int c = n / 2, a = n * 3 / 10, b = n / 4;
    const sv::RimPoints rim{{{c, c - b}, {c + a, c}, {c, c + b}, {c - a, c}}};
    for (auto _ : state) {
        auto r = sv::fitSphereBoundary(rim, n, n);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_EllipseFit)->Arg(100)->Arg(320)->Arg(640)->Unit(benchmark::kMillisecond);
