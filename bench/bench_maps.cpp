// Rendering the main map families for a 2048 x 2048 object.
#include <benchmark/benchmark.h>

#include "bench/big_object.h"
#include "bench/bench_threads.h"
#include "engine/core/parallel.h"
#include "engine/core/progress.h"
#include "engine/maps/map_render.h"
#include "engine/maps/polar_angle_maps.h"

namespace {

using sv::bench::bigObject;

// `withProgress`: the drawing feeds a progress sink, as the window's drawing does.
void renderMode(benchmark::State& state, int mode, int frames, bool withProgress = false,
                unsigned threads = sv::bench::allCores())
{
    // The thread count holds for the whole process, not just for this call, so it is set before
    // the first drawing and put back to 0 once the loop is done.
    sv::setThreadCount(threads);
    const sv::ImageObject& o = bigObject(frames);
    sv::DisplayOptions opt;
    // The sink is made in both variants but attached only for `withProgress`. The settings hold a
    // bare pointer to it, so it has to outlive every drawing below.
    sv::Progress progress;
    sv::RenderSettings settings;
    if (withProgress) settings.progress = &progress;
    // The window redraws into its previous result, so the buffers are reused as they are here.
    sv::RenderResult r;
    // Drawn without `settings`, so the sink sees nothing of this drawing. The result also outlives
    // the loop, which makes the reported time that of a redraw, not of a first drawing.
    sv::renderMainMapInto(r, o, opt, mode);  // pages the buffers in once, as the first drawing does
    for (auto _ : state) {
        // Restarted inside the timed loop whether or not the sink is attached. The two variants
        // therefore both pay for the restart, and the difference between their times is the cost
        // of feeding the sink.
        progress.start(sv::stepOver(8.0, 2048));
        sv::renderMainMapInto(r, o, opt, mode, settings);
        benchmark::DoNotOptimize(r.raster.pixels.data());
    }
    // Without this a one-thread run would leave its setting to whatever benchmark runs next.
    sv::setThreadCount(0);
    // An item is one pixel: 2048 × 2048 = 4,194,304 for each iteration, so a drawing of 10 ms
    // reads as about 419 million items per second.
    state.SetItemsProcessed(state.iterations() * 2048LL * 2048LL);
}

// The numbers handed to renderMode are the drawing mode and the frame count. This benchmark and
// the next differ in the progress sink alone and are meant to be read as a pair.
void BM_composite_map_4_frames(benchmark::State& s) { renderMode(s, 0, 4); }
void BM_composite_map_4_frames_with_progress(benchmark::State& s) { renderMode(s, 0, 4, true); }

// The intensity-part, overlay and ellipsometry maps of a six-frame object, polarizer at 45°, each
// checked once against a one-thread drawing.
void renderPolarizedMode(benchmark::State& state, int mode, bool without90)
{
    // The object is handed out as const, but these maps need a polarizer angle in it. The angle is
    // written into the object itself, not into a copy, so the old value is kept here and put back
    // at the end.
    auto& o = const_cast<sv::ImageObject&>(bigObject(6));
    const sv::PolarizerAngle angle = o.ObjectPolarizerAngle;
    // In radians: 45° is π/4, about 0.785398.
    o.ObjectPolarizerAngle = 0.7853981625;
    sv::DisplayOptions opt;
    opt.ComputeWithout90Frame = without90;
    sv::setThreadCount(1);
    // The reference for the check after the loop. It is drawn once the angle and the options are
    // set, so that it differs from the timed drawings in the thread count only, and before the
    // loop, so that it costs no measured time.
    const sv::RenderResult serial = sv::renderMainMap(o, opt, mode);
    sv::setThreadCount(sv::bench::allCores());
    sv::RenderResult r;
    sv::renderMainMapInto(r, o, opt, mode);  // the first drawing; the window redraws into it
    for (auto _ : state) {
        sv::renderMainMapInto(r, o, opt, mode);
        benchmark::DoNotOptimize(r.raster.pixels.data());
    }
    sv::setThreadCount(0);
    // Compares the pixels left by the last iteration, as each drawing overwrites the one before.
    // SkipWithError marks the run as failed but does not return, so the angle below is still
    // restored.
    if (r.raster.pixels != serial.raster.pixels) state.SkipWithError("differs from the one-thread drawing");
    // The benchmarks that go through renderMode ask bigObject(6) for their object too, and the
    // library may call this function several times while it settles the iteration count; both
    // should find the angle as it was.
    o.ObjectPolarizerAngle = angle;
    state.SetItemsProcessed(state.iterations() * 2048LL * 2048LL);
}
void BM_IntensityPolarizedMap(benchmark::State& s) { renderPolarizedMode(s, 52, false); }
void BM_IntensityLinearPolarizedMap(benchmark::State& s) { renderPolarizedMode(s, 54, false); }
void BM_IntensityOverlayLinearMap(benchmark::State& s) { renderPolarizedMode(s, 62, false); }
void BM_IntensityOverlayMap(benchmark::State& s) { renderPolarizedMode(s, 63, false); }
// Modes 56, 57, 59 and 60 are each measured twice, with ComputeWithout90Frame off and then on. The
// one-thread reference is drawn with the same option, so each variant is checked against its own
// kind.
void BM_PsiMap(benchmark::State& s) { renderPolarizedMode(s, 56, false); }
void BM_PsiMap_without_90(benchmark::State& s) { renderPolarizedMode(s, 56, true); }
void BM_DeltaMap(benchmark::State& s) { renderPolarizedMode(s, 57, false); }
void BM_DeltaMap_without_90(benchmark::State& s) { renderPolarizedMode(s, 57, true); }
void BM_PsiDeltaMap(benchmark::State& s) { renderPolarizedMode(s, 59, false); }
void BM_PsiDeltaMap_without_90(benchmark::State& s) { renderPolarizedMode(s, 59, true); }
void BM_DeltaGreyMap(benchmark::State& s) { renderPolarizedMode(s, 60, false); }
void BM_DeltaGreyMap_without_90(benchmark::State& s) { renderPolarizedMode(s, 60, true); }
// This map has a drawing function of its own that returns its result by value. Each iteration thus
// builds a new result and drops the previous one, where renderPolarizedMode redraws into a kept
// one, so the two kinds of timing are not directly comparable. The object's polarizer angle is
// left as it stands.
void BM_S2S3Map(benchmark::State& state)
{
    const sv::ImageObject& o = bigObject(6);
    sv::setThreadCount(1);
    const sv::RenderResult serial = sv::ПодпрогрОтрисовкиПолярнУглаВПлоскS2S3(o);
    sv::setThreadCount(sv::bench::allCores());
    sv::RenderResult r;
    for (auto _ : state) {
        r = sv::ПодпрогрОтрисовкиПолярнУглаВПлоскS2S3(o);
        benchmark::DoNotOptimize(r.raster.pixels.data());
    }
    sv::setThreadCount(0);
    if (r.raster.pixels != serial.raster.pixels) state.SkipWithError("differs from the one-thread drawing");
    state.SetItemsProcessed(state.iterations() * 2048LL * 2048LL);
}
// The same on one thread, for the scaling.
void BM_composite_map_4_frames_one_thread(benchmark::State& s) { renderMode(s, 0, 4, false, 1); }
// The same mode as the four-frame composite, for the cost of the two further frames; modes 2, 26
// and 28 below are paired in the same way.
void BM_composite_map_6_frames(benchmark::State& s) { renderMode(s, 0, 6); }
void BM_IntensityMap(benchmark::State& s) { renderMode(s, 1, 4); }
void BM_IntensityMap_with_progress(benchmark::State& s) { renderMode(s, 1, 4, true); }
void BM_BrightnessChangeMap(benchmark::State& s) { renderMode(s, 4, 4); }
void BM_BrightnessDeficitMap(benchmark::State& s) { renderMode(s, 5, 4); }
void BM_DegreeMap(benchmark::State& s) { renderMode(s, 12, 6); }
void BM_StokesColourMap(benchmark::State& s) { renderMode(s, 19, 6); }
void BM_StokesMap(benchmark::State& s) { renderMode(s, 21, 6); }
void BM_AmplitudeRatioMap(benchmark::State& s) { renderMode(s, 27, 6); }
void BM_SobelBrightnessMap(benchmark::State& s) { renderMode(s, 6, 4); }
void BM_SobelAzimuthMap(benchmark::State& s) { renderMode(s, 10, 4); }
void BM_SobelStokesMap(benchmark::State& s) { renderMode(s, 23, 4); }
void BM_SobelPhaseMap(benchmark::State& s) { renderMode(s, 29, 6); }
void BM_RobertsBrightnessMap(benchmark::State& s) { renderMode(s, 30, 4); }
void BM_RobertsPhaseMap(benchmark::State& s) { renderMode(s, 39, 6); }
void BM_RobertsAmplitudeRatioMap(benchmark::State& s) { renderMode(s, 41, 6); }
void BM_DefocusSpotMap(benchmark::State& s) { renderMode(s, 7, 4); }
void BM_EllipticityMap_4_frames(benchmark::State& s) { renderMode(s, 2, 4); }
void BM_EllipticityMap_6_frames(benchmark::State& s) { renderMode(s, 2, 6); }
void BM_PhaseDifferenceColourMap_4_frames(benchmark::State& s) { renderMode(s, 26, 4); }
void BM_PhaseDifferenceColourMap_6_frames(benchmark::State& s) { renderMode(s, 26, 6); }
void BM_AmplitudePhaseMap_4_frames(benchmark::State& s) { renderMode(s, 28, 4); }
void BM_AmplitudePhaseMap_6_frames(benchmark::State& s) { renderMode(s, 28, 6); }
void BM_FitDifferenceMap(benchmark::State& s) { renderMode(s, 42, 4); }
void BM_HarmonicFaultsMap(benchmark::State& s) { renderMode(s, 43, 4); }
void BM_SpinFluxMap(benchmark::State& s) { renderMode(s, 44, 6); }
void BM_SpinFluxGradientMap(benchmark::State& s) { renderMode(s, 45, 6); }
void BM_GreyAzimuthMap(benchmark::State& s) { renderMode(s, 46, 4); }
void BM_PhaseDifferenceGreyMap_6_frames(benchmark::State& s) { renderMode(s, 48, 6); }
void BM_EllipticityDegreeMap(benchmark::State& s) { renderMode(s, 49, 6); }
void BM_PairMeanMap(benchmark::State& s) { renderMode(s, 50, 4); }

}  // namespace

// Real time is asked for because the drawing is spread over threads: by default the library goes
// by the CPU time of the calling thread, which leaves out the work of the others and would distort
// both the iteration count and the pixel rate. A new map needs its function above and a line here,
// or it does not run.
BENCHMARK(BM_composite_map_4_frames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_composite_map_4_frames_with_progress)->Unit(benchmark::kMillisecond)->UseRealTime();
// Its time divided by that of BM_composite_map_4_frames is the speed-up from the threads: 80 ms
// against 20 ms would be a factor of 4.
BENCHMARK(BM_composite_map_4_frames_one_thread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_composite_map_6_frames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IntensityMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IntensityMap_with_progress)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BrightnessChangeMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BrightnessDeficitMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DegreeMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StokesColourMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StokesMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AmplitudeRatioMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SobelBrightnessMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SobelAzimuthMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SobelStokesMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SobelPhaseMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RobertsBrightnessMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RobertsPhaseMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RobertsAmplitudeRatioMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DefocusSpotMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EllipticityMap_4_frames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EllipticityMap_6_frames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PhaseDifferenceColourMap_4_frames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PhaseDifferenceColourMap_6_frames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AmplitudePhaseMap_4_frames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AmplitudePhaseMap_6_frames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FitDifferenceMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HarmonicFaultsMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpinFluxMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpinFluxGradientMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GreyAzimuthMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PhaseDifferenceGreyMap_6_frames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EllipticityDegreeMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PairMeanMap)->Unit(benchmark::kMillisecond)->UseRealTime();
// From here to the end the benchmarks check their own output, so a run may report an error about
// the one-thread drawing in place of a time.
BENCHMARK(BM_IntensityPolarizedMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IntensityLinearPolarizedMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IntensityOverlayLinearMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IntensityOverlayMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PsiMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PsiMap_without_90)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeltaMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeltaMap_without_90)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PsiDeltaMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PsiDeltaMap_without_90)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeltaGreyMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeltaGreyMap_without_90)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_S2S3Map)->Unit(benchmark::kMillisecond)->UseRealTime();
