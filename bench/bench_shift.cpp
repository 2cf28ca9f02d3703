// The frame-shift tool on 2048 x 2048 frames: the whole-image walk that every nudge to a new shift
// combination runs, for a freshly opened window (brightness planes built first) and for the nudges
// after it, four and six frames.
#include <benchmark/benchmark.h>

#include "engine/app/state/image_object.h"
#include "engine/compute/sample_model.h"
#include "engine/core/parallel.h"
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
