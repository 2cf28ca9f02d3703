// The frame-shift tool's exhaustive search over the default 32 x 32 fragment, as the search
// button meets it (a fresh tool state and fresh intensity planes every time): four frames
// (117,649 trials) on all cores and on one, and a generated six-frame set whose second pass
// measures the compensator frames for every combination that passes (counter "passing").
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/app/state/image_object.h"
#include "engine/compute/sample_model.h"
#include "engine/core/parallel.h"
#include "engine/shift/shift_search.h"

namespace {

// A smooth polarized scene of 8-bit colour frames cut with known displacements.
sv::ImageObject scene(int frames, const std::array<int, 6>& dx, const std::array<int, 6>& dy)
{
    const int w = 96, h = 80, margin = 4, bw = w + 2 * margin, bh = h + 2 * margin;
    std::array<std::vector<std::uint16_t>, 6> big;
    for (int k = 0; k < frames; ++k) big[static_cast<std::size_t>(k)].resize(static_cast<std::size_t>(bw) * bh);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            const double a = 110 + 35 * std::sin(0.55 * x + 0.3 * y) + 25 * std::cos(0.42 * y - 0.2 * x);
            const double b = 0.2 * a * (1 + 0.5 * std::sin(0.37 * x + 0.61 * y));
            const double phi = 0.8 * std::sin(0.23 * x) + 0.5 * std::cos(0.31 * y);
            const double c = std::cos(2 * phi), s = std::sin(2 * phi);
            const double v[6] = {a + b * c, a + b * s, a - b * c, a - b * s, a + 0.5 * b * s, a - 0.5 * b * s};
            for (int k = 0; k < frames; ++k)
                big[static_cast<std::size_t>(k)][static_cast<std::size_t>(y) * bw + x] =
                    static_cast<std::uint16_t>(std::lround(v[k]));
        }
    const auto cut = sv::cutShiftedFrames(big, bw, w, h, margin, dx, dy);
    sv::ImageObject o;
    o.ObjectWidth = w;
    o.ObjectHeight = h;
    o.ObjectFrameCount = static_cast<std::int16_t>(frames);
    o.ObjectBrightnessRule = 4;
    o.frames.reset(w, h, sv::FrameFormat::BM);
    o.frames.bitsPerPixel = 24;
    for (int k = 1; k <= frames; ++k) {
        auto& px = o.frames.slot8(k);
        for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i)
            px[3 * i] = px[3 * i + 1] = px[3 * i + 2] = static_cast<std::uint8_t>(cut[static_cast<std::size_t>(k - 1)][i]);
    }
    return o;
}

void search(benchmark::State& state, int frames, unsigned threads)
{
    sv::setThreadCount(threads);
    const sv::ImageObject o = frames == 4 ? scene(4, {0, 2, -1, 1, 0, 0}, {0, -1, 2, 1, 0, 0})
                                          : scene(6, {0, 1, 0, -1, 1, 0}, {0, 0, 1, 0, -1, 1});
    long passing = 0;
    for (auto _ : state) {
        sv::ShiftToolState s;
        sv::loadShiftTool(s, o);  // the 32 x 32 fragment at the centre
        const sv::ShiftSearchOutcome r = sv::runShiftSearch(s, o);
        passing = r.passing;
        benchmark::DoNotOptimize(s.BestA);
    }
    state.counters["passing"] = static_cast<double>(passing);
    sv::setThreadCount(0);
}

void BM_shift_search_four_frames(benchmark::State& s) { search(s, 4, 0); }
void BM_shift_search_four_frames_one_thread(benchmark::State& s) { search(s, 4, 1); }
void BM_shift_search_six_frames(benchmark::State& s) { search(s, 6, 0); }
void BM_shift_search_six_frames_one_thread(benchmark::State& s) { search(s, 6, 1); }

}  // namespace

BENCHMARK(BM_shift_search_four_frames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_shift_search_four_frames_one_thread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_shift_search_six_frames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_shift_search_six_frames_one_thread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
