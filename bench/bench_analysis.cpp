// The analysis tools' heavy passes: one trial of the gradation correction over 10⁶ samples, one
// iteration of the search over a full chain of levels (all cores and one), and the gradation
// analysis of a 2048 x 2048 selection beside the four-frame composite map of the same size, the
// yardstick it is measured against (take the ratio within one run).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <utility>

#include "bench/bench_threads.h"
#include "bench/big_object.h"
#include "engine/analysis/gradation_analysis.h"
#include "engine/analysis/gradation_correction.h"
#include "engine/app/session.h"
#include "engine/core/parallel.h"
#include "engine/maps/map_render.h"

namespace {

// 10⁶ samples of linearly polarized light through a non-linear camera, touching every level 1..254.
const std::vector<sv::GradationSample>& samples()
{
    static std::vector<sv::GradationSample> s;
    if (s.empty()) {
        std::mt19937 gen(11);
        std::uniform_real_distribution<double> angle(0.0, 3.14159265), peak(20.0, 255.0);
        s.reserve(sv::kMaxGradationSamples);
        for (std::size_t i = 0; i < sv::kMaxGradationSamples; ++i) {
            const double psi = angle(gen), p = peak(gen);
            sv::GradationSample row{};
            for (int k = 0; k < 4; ++k) {
                const double c = std::cos(psi - k * 0.7853981625);
                row[k] = static_cast<float>(std::floor(255.0 * std::pow(p * c * c / 255.0, 0.8) + 0.5));
            }
            s.push_back(row);
        }
    }
    return s;
}

void BM_gradation_trial_1e6_one_core(benchmark::State& state)
{
    const sv::PackedSamples packed = sv::packGradationSamples(samples());
    std::array<float, 256> c{};
    for (int g = 0; g < 256; ++g) c[g] = 0.1f * static_cast<float>(g % 7);
    for (auto _ : state) benchmark::DoNotOptimize(sv::gradationTotalError(c, packed));
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(packed.size()));
}

void iteration(benchmark::State& state, unsigned threads)
{
    sv::setThreadCount(threads);
    const sv::PackedSamples packed = sv::packGradationSamples(samples());
    for (auto _ : state) {
        sv::GradationCorrectionState s;  // a fresh correction, as a first press meets it
        sv::prepareGradationCorrection(s, packed);
        sv::runGradationSearch(s, packed, false, {}, 1);
        // Handed over read-only: GCC 12 compiles the read-write form on a member through a stack
        // slot it never fills and writes that slot back into the member.
        benchmark::DoNotOptimize(std::as_const(s.trialError));
    }
    sv::setThreadCount(0);
}
void BM_gradation_iteration_full_chain(benchmark::State& s) { iteration(s, sv::bench::allCores()); }
void BM_gradation_iteration_full_chain_one_thread(benchmark::State& s) { iteration(s, 1); }

void BM_gradation_analysis_2048(benchmark::State& state)
{
    static sv::Session session;
    sv::ImageObject& o = session.current();
    if (o.table.empty()) {
        const int n = 2048;
        o.ObjectWidth = o.ObjectHeight = n;
        o.ObjectFrameCount = 4;
        o.table.reset(n, n);
        std::mt19937 gen(5);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (auto& plane : o.table.planes)
            for (float& v : plane) v = unit(gen);
        for (int k : {sv::PlaneMeanIntensity, sv::PlaneI0, sv::PlaneI45, sv::PlaneI90, sv::PlaneI135})
            for (float& v : o.table.planes[k - 1]) v *= 255.0f;
        for (float& v : o.table.planes[sv::PlaneAzimuth - 1]) v = v * 3.14159f - 1.5707f;
        for (float& v : o.table.planes[sv::PlaneClipping - 1]) v = v < 0.9f ? 0.0f : 10.0f;
        o.ObjectSelectionKind = sv::SelectionWholeImage;
        o.ObjectPointX = o.ObjectPointY = 1;
        o.ObjectCornerX = o.ObjectCornerY = n;
    }
    sv::setThreadCount(sv::bench::allCores());
    for (auto _ : state) {
        session.current().gradation.GradationCorrected = false;
        const sv::GradationAnalysis a = sv::analyseGradations(session.current(), {});
        benchmark::DoNotOptimize(a.total);
    }
    sv::setThreadCount(0);
    state.SetItemsProcessed(state.iterations() * 2048LL * 2048LL);
}

// The yardstick: the four-frame composite map as bench_maps draws it, into its previous result.
void BM_composite_map_4_frames(benchmark::State& state)
{
    const sv::ImageObject& o = sv::bench::bigObject(4);
    sv::setThreadCount(sv::bench::allCores());
    sv::RenderResult r;
    sv::renderMainMapInto(r, o, sv::DisplayOptions{}, 0);
    for (auto _ : state) {
        sv::renderMainMapInto(r, o, sv::DisplayOptions{}, 0);
        benchmark::DoNotOptimize(r.raster.pixels.data());
    }
    sv::setThreadCount(0);
    state.SetItemsProcessed(state.iterations() * 2048LL * 2048LL);
}

}  // namespace

BENCHMARK(BM_gradation_trial_1e6_one_core)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_gradation_iteration_full_chain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_gradation_iteration_full_chain_one_thread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_composite_map_4_frames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_gradation_analysis_2048)->Unit(benchmark::kMillisecond)->UseRealTime();
