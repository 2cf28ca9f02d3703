// The frame-shift tool on 2048 x 2048 frames: the whole-image walk that every nudge to a new shift
// combination runs, for a freshly opened window (brightness planes built first) and for the nudges
// after it, four and six frames.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "engine/model/image_object.h"
#include "engine/compute/sample_model.h"
#include "engine/core/parallel.h"
#include "engine/shift/shift_search.h"
#include "engine/shift/shift_state.h"
#include "engine/shift/statistics_walk.h"

namespace {

constexpr int kSize = 2048;

// Grey Targa frames of the sample scene, frames 2..6 displaced by a few pixels.
const sv::ImageObject& shiftedObject(int frames)
{
    static sv::ImageObject objects[2];
    sv::ImageObject& o = objects[frames == 6 ? 1 : 0];
    if (o.ObjectWidth == 0) {
        const int margin = 4;
        sv::SampleOptions opt;
        opt.width = kSize + 2 * margin;
        opt.height = kSize + 2 * margin;
        const auto big = sv::quantiseSampleScene(sv::makeSampleScene(opt), opt, 255);
        const std::array<int, 6> dx{0, 1, -2, 3, 0, 2}, dy{0, -1, 2, 0, 1, -3};
        const auto cut = sv::cutShiftedFrames(big, opt.width, kSize, kSize, margin, dx, dy);
        o.ObjectWidth = o.ObjectHeight = kSize;
        o.ObjectFrameCount = static_cast<std::int16_t>(frames);
        o.ReferenceFrame = 1;
        o.frames.reset(kSize, kSize, sv::FrameFormat::TG);
        o.frames.bitsPerPixel = 8;
        o.frames.tgaImageType = 3;
        for (int k = 1; k <= frames; ++k) {
            auto& px = o.frames.slot8(k);
            px.assign(static_cast<std::size_t>(kSize) * kSize * 3, 0);
            for (std::size_t i = 0; i < static_cast<std::size_t>(kSize) * kSize; ++i)
                px[3 * i] = static_cast<std::uint8_t>(cut[static_cast<std::size_t>(k - 1)][i]);
        }
    }
    return o;
}

// Candidate shifts of frame 2 as the user nudges it around its true place.
std::array<int, 6> shiftOf(std::int64_t i) { return {0, static_cast<int>(i % 9) - 4, 0, 0, 0, 0}; }

void walk(benchmark::State& state, int frames, bool fresh)
{
    const sv::ImageObject& o = shiftedObject(frames);
    auto planes = sv::buildStatisticsPlanes(o);
    std::int64_t i = 0;
    for (auto _ : state) {
        if (fresh) planes = sv::buildStatisticsPlanes(o);
        const sv::WholeImageMeasures m = sv::measureWholeImage(*planes, shiftOf(i++), {});
        benchmark::DoNotOptimize(m);
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_ShiftWalk_4_frames(benchmark::State& s) { walk(s, 4, false); }
void BM_ShiftWalk_6_frames(benchmark::State& s) { walk(s, 6, false); }
// The first nudge after the window opens: the frames' brightness planes are built first.
void BM_ShiftWalk_4_frames_fresh(benchmark::State& s) { walk(s, 4, true); }
void BM_ShiftWalk_6_frames_fresh(benchmark::State& s) { walk(s, 6, true); }
// The same on one thread, for the scaling.
void BM_ShiftWalk_4_frames_one_thread(benchmark::State& s)
{
    sv::setThreadCount(1);
    walk(s, 4, false);
    sv::setThreadCount(0);
}
void BM_ShiftWalk_6_frames_one_thread(benchmark::State& s)
{
    sv::setThreadCount(1);
    walk(s, 6, false);
    sv::setThreadCount(0);
}

// A whole nudge to a combination not measured before: the walk, the filing and the four maps.
void nudge(benchmark::State& state, int frames)
{
    sv::ImageObject o = shiftedObject(frames);
    sv::ShiftToolState s;
    sv::loadShiftTool(s, o);
    s.ChosenFrame = 2;
    std::int64_t i = 0;
    for (auto _ : state) {
        o.FrameShiftX[1] = static_cast<int>(i % 9) - 4;
        o.FrameShiftY[1] = static_cast<int>((i / 9) % 9) - 4;
        o.FrameShiftX[2] = static_cast<int>((i / 81) % 9) - 4;
        ++i;
        s.SumA = s.CombCount1 = s.CombCount2 = 0;
        s.ExcessSum = s.ExcessFullSum = s.SumD = 0.0f;
        benchmark::DoNotOptimize(sv::ВычислениеСтатистики(s, o, ','));
    }
}
void BM_ShiftNudge_4_frames(benchmark::State& s) { nudge(s, 4); }
void BM_ShiftNudge_6_frames(benchmark::State& s) { nudge(s, 6); }

}  // namespace

BENCHMARK(BM_ShiftWalk_4_frames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShiftWalk_6_frames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShiftWalk_4_frames_fresh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShiftWalk_6_frames_fresh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShiftWalk_4_frames_one_thread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShiftWalk_6_frames_one_thread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShiftNudge_4_frames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShiftNudge_6_frames)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame-shift tool's exhaustive search over the default 32 x 32 fragment, as the search
// button meets it (a fresh tool state and fresh intensity planes every time): four frames
// (117,649 trials) on all cores and on one, and a generated six-frame set whose second pass
// measures the compensator frames for every combination that passes (counter "passing").
// The records are counters, which also keeps the search from being optimised away. A record is
// never handed to benchmark::DoNotOptimize as it lies in the tool state: GCC 12 compiles that
// call's read-write operand through a stack slot it never fills and writes the slot back, so
// the record read afterwards (and the state) held whatever that slot held before.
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
    std::array<double, 4> best{};
    for (auto _ : state) {
        sv::ShiftToolState s;
        sv::loadShiftTool(s, o);  // the 32 x 32 fragment at the centre
        const sv::ShiftSearchOutcome r = sv::runShiftSearch(s, o);
        passing = r.passing;
        best = {static_cast<double>(s.BestA), static_cast<double>(s.BestB), s.BestC, s.BestD};
    }
    state.counters["passing"] = static_cast<double>(passing);
    // The records, to be compared between builds and thread counts.
    state.counters["bestA"] = best[0];
    state.counters["bestB"] = best[1];
    state.counters["bestC"] = best[2];
    if (frames == 6) state.counters["bestD"] = best[3];
    sv::setThreadCount(0);
}

// Large frames (4000 x 3000, 24-bit colour) as a camera gives them: the search reads only its
// fragment and the shifts' margin, so its time does not grow with the frames. The records are
// counters, to be compared between builds.
void BM_shift_search_four_frames_large(benchmark::State& state)
{
    static sv::ImageObject o;
    if (o.ObjectWidth == 0) {
        const int w = 4000, h = 3000;
        o.ObjectWidth = w;
        o.ObjectHeight = h;
        o.ObjectFrameCount = 4;
        o.ObjectBrightnessRule = 4;
        o.frames.reset(w, h, sv::FrameFormat::BM);
        o.frames.bitsPerPixel = 24;
        for (int k = 1; k <= 4; ++k) {
            auto& px = o.frames.slot8(k);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 3;
                    px[i] = static_cast<std::uint8_t>((x * 7 + y * 13 + k * 29 + (x * y) % 61) & 255);
                    px[i + 1] = static_cast<std::uint8_t>((x * 3 + y * 5 + k * 11) & 255);
                    px[i + 2] = static_cast<std::uint8_t>((x ^ y ^ (k * 37)) & 255);
                }
        }
    }
    sv::ShiftToolState s;
    for (auto _ : state) {
        s = sv::ShiftToolState{};
        sv::loadShiftTool(s, o);
        sv::runShiftSearch(s, o);
    }
    state.counters["bestA"] = static_cast<double>(s.BestA);
    state.counters["bestB"] = static_cast<double>(s.BestB);
    state.counters["bestC"] = static_cast<double>(s.BestC);
}

void BM_shift_search_four_frames(benchmark::State& s) { search(s, 4, 0); }
void BM_shift_search_four_frames_one_thread(benchmark::State& s) { search(s, 4, 1); }
void BM_shift_search_six_frames(benchmark::State& s) { search(s, 6, 0); }
void BM_shift_search_six_frames_one_thread(benchmark::State& s) { search(s, 6, 1); }

// The sample sphere of the frame generator as `samplegen --width 200 --height 160 --frames 6`
// writes it (8-bit grey) and `stokesview-cli shift ... --k45 ... --k135 ...` searches it
// (reference frame 1, red component, the fragment at the centre); shifted as with
// `--shift 2=2,-1 --shift 3=-3,1 --shift 4=1,3`, or not. The shifted set sends some 50,000
// combinations of the plain frames on to the compensator frames, the unshifted one just one.
const sv::ImageObject& sampleSphere(bool shifted)
{
    static sv::ImageObject objects[2];
    sv::ImageObject& o = objects[shifted ? 1 : 0];
    if (o.ObjectWidth != 0) return o;
    const int w = 200, h = 160, margin = shifted ? 3 : 0;
    sv::SampleOptions opt;
    opt.width = w + 2 * margin;
    opt.height = h + 2 * margin;
    auto values = sv::quantiseSampleScene(sv::makeSampleScene(opt), opt, 255);
    if (shifted)
        values = sv::cutShiftedFrames(values, opt.width, w, h, margin, {0, 2, -3, 1, 0, 0}, {0, -1, 1, 3, 0, 0});
    o.ObjectWidth = w;
    o.ObjectHeight = h;
    o.ObjectFrameCount = 6;
    o.ReferenceFrame = 1;
    o.ObjectBrightnessRule = 0;
    o.frames.reset(w, h, sv::FrameFormat::TG);
    o.frames.bitsPerPixel = 8;
    o.frames.tgaImageType = 3;
    for (int k = 1; k <= 6; ++k) {
        auto& px = o.frames.slot8(k);
        px.assign(static_cast<std::size_t>(w) * h * 3, 0);
        for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i)
            px[3 * i] = static_cast<std::uint8_t>(values[static_cast<std::size_t>(k - 1)][i]);
    }
    return o;
}

// Argument: the thread count (0: all cores).
void sampleSearch(benchmark::State& state, bool shifted)
{
    sv::setThreadCount(static_cast<unsigned>(state.range(0)));
    const sv::ImageObject& o = sampleSphere(shifted);
    long passing = 0;
    std::array<double, 3> best{};
    for (auto _ : state) {
        sv::ShiftToolState s;
        sv::loadShiftTool(s, o);
        passing = sv::runShiftSearch(s, o).passing;
        best = {static_cast<double>(s.BestA), s.BestC, s.BestD};
    }
    state.counters["passing"] = static_cast<double>(passing);
    state.counters["bestA"] = best[0];
    state.counters["bestC"] = best[1];
    state.counters["bestD"] = best[2];
    state.counters["threads"] = static_cast<double>(sv::threadCount());
    sv::setThreadCount(0);
}
void BM_shift_search_six_frames_sample_shifted(benchmark::State& s) { sampleSearch(s, true); }
void BM_shift_search_six_frames_sample_unshifted(benchmark::State& s) { sampleSearch(s, false); }

}  // namespace

BENCHMARK(BM_shift_search_four_frames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_shift_search_four_frames_one_thread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_shift_search_four_frames_large)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_shift_search_six_frames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_shift_search_six_frames_one_thread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_shift_search_six_frames_sample_shifted)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8);
BENCHMARK(BM_shift_search_six_frames_sample_unshifted)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(0)->Arg(1);
