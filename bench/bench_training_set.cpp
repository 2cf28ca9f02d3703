// The network's training set as the training start builds it: a 1024 × 1024 sphere of the sample
// model read from its four 24-bit bitmap files, for a slope result and for a direction result
// (with its ring and neighbour pass), on one thread and on all cores.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_threads.h"
#include "engine/compute/sample_model.h"
#include "engine/core/parallel.h"
#include "engine/network/training_set.h"
#include "bench/bench_folder.h"

namespace {

constexpr int kSide = 1024;

// Appends v lowest byte first, the order in which bitmap headers store their numbers: 54 goes in
// as the bytes 54, 0, 0, 0.
void put32(std::string& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A bottom-up 24-bit bitmap of grey values.
void writeBmp(const std::filesystem::path& path, const std::vector<std::uint16_t>& grey)
{
    // Bitmap rows are padded to a multiple of four bytes; 1024 · 3 = 3072 is one already, so no
    // padding is written, while a kSide not divisible by four would need it. The 54 bytes are a
    // 14-byte file header and a 40-byte info header, which makes 3145782 bytes in all.
    const std::uint32_t row = kSide * 3, size = 54 + row * kSide;
    std::string b = "BM";
    put32(b, size);
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, kSide);
    put32(b, kSide);
    b += static_cast<char>(1), b += static_cast<char>(0), b += static_cast<char>(24), b += static_cast<char>(0);
    // Six zero fields complete the 40-byte info header; the first of them marks the pixels as
    // uncompressed.
    for (int i = 0; i < 6; ++i) put32(b, 0);
    for (int y = kSide - 1; y >= 0; --y)
        for (int x = 0; x < kSide; ++x) b.append(3, static_cast<char>(grey[static_cast<std::size_t>(y) * kSide + x]));
    std::ofstream(path, std::ios::binary) << b;
}

const sv::NetworkSettings& project()
{
    // Built once, on the first call: the benchmarks share the four files and these settings, and
    // build() makes the call ahead of its timed loop, so generating the scene is not measured.
    static const sv::NetworkSettings net = [] {
        const auto dir = sv::bench::scratchFolder() / "training_set";
        std::filesystem::create_directories(dir);
        sv::SampleOptions o;
        o.width = o.height = kSide;
        const auto frames = sv::quantiseSampleScene(sv::makeSampleScene(o), o, 255);
        sv::NetworkSettings n;
        n.ReferenceObjectCount = 1;
        sv::ReferenceObject& s = n.reference(1);
        s.ObjectWidth = s.ObjectHeight = kSide;
        s.ObjectSelectionKind = 1;
        // Both foci fall on one point, so the ellipse is a circle: its centre 512.5 is the middle
        // of pixels numbered 1 to 1024, its radius 0.42 · 1024, about 430.
        s.ObjectEllipseFocusX = s.ObjectEllipseRightFocusX = kSide / 2.0f + 0.5f;
        s.ObjectEllipseFocusY = s.ObjectEllipseLowerFocusY = kSide / 2.0f + 0.5f;
        s.ObjectEllipseRadius = 0.42f * kSide;
        for (int k = 0; k < 4; ++k) {
            const auto path = dir / ("sphere_" + std::to_string(k * 45) + "_pol.bmp");
            writeBmp(path, frames[static_cast<std::size_t>(k)]);
            s.ObjectFramePaths[static_cast<std::size_t>(k)] = path.string();
        }
        return n;
    }();
    return net;
}

void build(benchmark::State& state, int resultType, unsigned threads)
{
    // A copy, because the result type differs between benchmarks while the settings of project()
    // stay shared.
    sv::NetworkSettings net = project();
    net.NetResultType = static_cast<std::int16_t>(resultType);
    net.NetEightConnected = true;
    sv::setThreadCount(threads);
    for (auto _ : state) {
        auto set = sv::buildTrainingSet(net, {});
        if (!set) state.SkipWithError(set.error().c_str());
        benchmark::DoNotOptimize(set);
    }
    sv::setThreadCount(0);
    // One iteration handles 1024 · 1024 pixels, about 1.05 million; the rate flag divides the sum
    // by the measured time.
    state.counters["Mpx/s"] = benchmark::Counter(static_cast<double>(kSide) * kSide * state.iterations() / 1e6,
                                                 benchmark::Counter::kIsRate);
}

void BM_training_set_slope_1_thread(benchmark::State& s) { build(s, 2, 1); }
void BM_training_set_slope_all_cores(benchmark::State& s) { build(s, 2, sv::bench::allCores()); }
void BM_training_set_direction_1_thread(benchmark::State& s) { build(s, 3, 1); }
void BM_training_set_direction_all_cores(benchmark::State& s) { build(s, 3, sv::bench::allCores()); }
BENCHMARK(BM_training_set_slope_1_thread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_training_set_slope_all_cores)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_training_set_direction_1_thread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_training_set_direction_all_cores)->Unit(benchmark::kMillisecond);

}  // namespace
