// The network's passes as a training iteration and recognition meet them: the forward pass, one
// relaxation sweep, a whole relaxation, the energy, a whole iteration and recognition, on the sample project's three
// objects and on the same shapes at 640 × 480 (about 5 × 10⁵ training pixels), on one thread and
// on all cores (argument 1 and 0).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>

#include "engine/core/parallel.h"
#include "engine/network/project_reader.h"
#include "engine/network/trainer.h"
#include "bench/bench_folder.h"

namespace {

const std::filesystem::path kSamples = std::filesystem::path(STOKESVIEW_SOURCE_DIR) / "samples";

struct Fixture {
    sv::NetworkSettings net;
    sv::TrainingSet set;
};

// The samples as the training start builds them.
const Fixture& samples()
{
    static const Fixture f = [] {
        Fixture x;
        const auto read = sv::readProjectFile(kSamples / "recognition.txp", sv::NetworkSettings{}, 1, '.',
                                              [](const sv::ProjectMessage&) {});
        x.net = read.values;
        x.net.NetResultType = 4;
        x.net.NetActivationKind = 0;
        sv::Result<sv::TrainingSet> built = sv::buildTrainingSet(x.net, kSamples);
        if (built) x.set = std::move(*built);
        return x;
    }();
    return f;
}

// A sphere, a plane and a cylinder at 640 × 480: random inputs, the shapes' masks.
const Fixture& large()
{
    static const Fixture f = [] {
        Fixture x;
        x.net.NetResultType = 4;
        x.net.NetActivationKind = 0;
        x.net.ReferenceObjectCount = 3;
        std::mt19937 gen(3);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int n = 0; n < 3; ++n) {
            sv::TrainingObject o;
            o.planes.width = 640;
            o.planes.height = 480;
            o.planes.values.assign(640u * 480u * sv::kNeuroPlanes, 0.0f);
            sv::ReferenceObject& r = x.net.reference(n + 1);
            r.ObjectSelectionKind = static_cast<std::int16_t>(n == 0 ? 1 : n + 1);
            r.ObjectPointX = 60, r.ObjectPointY = 40, r.ObjectCornerX = 580, r.ObjectCornerY = 440;
            for (int x0 = 1; x0 <= 640; ++x0)
                for (int y0 = 1; y0 <= 480; ++y0) {
                    const double dx = x0 - 320.5, dy = y0 - 240.5;
                    const bool in = n == 0 ? dx * dx + dy * dy < 200.0 * 200.0 : (x0 >= 60 && x0 <= 580 && y0 >= 40 && y0 <= 440);
                    o.planes.at(x0, y0, sv::NeuroPlaneWeight) = in ? 1.0f : 0.0f;
                    o.planes.at(x0, y0, 1) = unit(gen);
                    o.planes.at(x0, y0, 2) = unit(gen);
                    o.planes.at(x0, y0, 16) = unit(gen) - 0.5f;
                    o.planes.at(x0, y0, 17) = unit(gen) - 0.5f;
                    o.planes.at(x0, y0, 26) = static_cast<float>(dx / 320.0);
                }
            x.set.objects.push_back(std::move(o));
        }
        return x;
    }();
    return f;
}

sv::WeightSet someWeights()
{
    sv::WeightSet w;
    for (int i = 1; i <= 7; ++i)
        for (int j = 1; j <= 7; ++j) {
            w.ВесИнтен(i, j) = 0.01f * float(i - j);
            w.ВесОС(i, j) = 0.002f * float(i + j);
        }
    return w;
}

sv::NeuronSettings neuron() { return sv::NeuronSettings{4, 0, 2, 1, false, 40}; }

template <const Fixture& (*F)()>
void BM_ForwardPass(benchmark::State& state)
{
    sv::setThreadCount(static_cast<unsigned>(state.range(0)));
    sv::TrainingSet set = F().set;
    const sv::MaskedPixels masked = sv::maskedPixels(set);
    sv::WeightSet w = someWeights();
    const sv::Field7 ap = sv::ЗаданиеПередаточнойФункции();
    sv::PassScratch scratch;  // kept from one iteration to the next, as a training run keeps it
    for (auto _ : state) {
        sv::PassCounters c;
        sv::forwardPass(set, masked, w, ap, neuron(), c, &scratch);
    }
    state.counters["pixels"] = static_cast<double>(masked.size());
    sv::setThreadCount(0);
}

// One sweep as a relaxation runs it, on the planes it holds for its whole length.
template <const Fixture& (*F)()>
void BM_RelaxationSweep(benchmark::State& state)
{
    sv::setThreadCount(static_cast<unsigned>(state.range(0)));
    sv::TrainingSet set = F().set;
    const sv::MaskedPixels masked = sv::maskedPixels(set);
    sv::WeightSet w = someWeights();
    sv::RelaxationPlanes planes(set, masked);
    for (auto _ : state) benchmark::DoNotOptimize(planes.sweep(w, neuron(), nullptr, false));
    sv::setThreadCount(0);
}

// A whole relaxation after a forward pass: the planes taken out, the sweeps, the planes put back,
// in the working memory that a training run keeps from one iteration to the next.
template <const Fixture& (*F)()>
void BM_Relaxation(benchmark::State& state)
{
    sv::setThreadCount(static_cast<unsigned>(state.range(0)));
    const sv::MaskedPixels masked = sv::maskedPixels(F().set);
    sv::TrainingSet set = F().set;
    sv::WeightSet w = someWeights();
    sv::PassCounters c;
    sv::forwardPass(set, masked, w, sv::ЗаданиеПередаточнойФункции(), neuron(), c);
    const sv::TrainingSet start = set;
    sv::PassScratch scratch;
    int sweeps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        set = start;
        state.ResumeTiming();
        sweeps = sv::relax(set, masked, w, neuron(), 0.1f, 0, c, &scratch).iterations - 1;
    }
    state.counters["sweeps"] = sweeps;
    sv::setThreadCount(0);
}

template <const Fixture& (*F)()>
void BM_Energy(benchmark::State& state)
{
    sv::setThreadCount(static_cast<unsigned>(state.range(0)));
    sv::TrainingSet set = F().set;
    const sv::MaskedPixels masked = sv::maskedPixels(set);
    sv::evaluateOutputs(set, masked, neuron());
    for (auto _ : state) benchmark::DoNotOptimize(sv::energy(set, masked, neuron()).smoothness);
    sv::setThreadCount(0);
}

// A fresh run's first iterations: preparation, then iterations to the given number of trials.
// Only the run is timed: its copy of the set is made, and the run with it taken down, with the
// clock stopped (a training run keeps its set for all its iterations).
template <const Fixture& (*F)()>
void BM_Iteration(benchmark::State& state)
{
    sv::setThreadCount(static_cast<unsigned>(state.range(0)));
    const auto dir = sv::bench::scratchFolder() / "network";
    std::filesystem::create_directories(dir);
    struct Run {
        sv::TrainingSet set;
        sv::NetworkSettings net;
        sv::WeightSet w;
        sv::TrainingMemory memory;
        std::optional<sv::TrainingRun> run;
    };
    std::unique_ptr<Run> r;
    for (auto _ : state) {
        state.PauseTiming();
        r.reset();
        r = std::make_unique<Run>();
        r->set = F().set;
        r->net = F().net;
        sv::TrainingEnvironment env;
        env.folder = dir;
        env.clock = sv::TrainingClock::fake(1.0);
        // Five minutes past: between the periodic saves, which a fresh run's clock at 0 would make
        // (a weights file and a log, each flushed to the disk) on every iteration timed here.
        env.clock.local = [] { return sv::CalendarTime{0, 5, 12, 1, 1}; };
        r->run.emplace(r->set, r->w, r->net, r->memory, env);
        state.ResumeTiming();
        if (!r->run->prepare(false) || !r->run->iterate()) {
            state.SkipWithError("the training run did not start");
            break;
        }
    }
    r.reset();
    sv::setThreadCount(0);
}

template <const Fixture& (*F)()>
void BM_Recognition(benchmark::State& state)
{
    sv::setThreadCount(static_cast<unsigned>(state.range(0)));
    const sv::Field7 ap = sv::ЗаданиеПередаточнойФункции();
    for (auto _ : state) {
        state.PauseTiming();
        sv::TrainingSet set = F().set;
        sv::WeightSet w = someWeights();
        state.ResumeTiming();
        benchmark::DoNotOptimize(sv::recognise(set, w, ap, neuron()).iterations);
    }
    sv::setThreadCount(0);
}

#define NETWORK_BENCH(name)                                                                        \
    BENCHMARK_TEMPLATE(name, samples)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime(); \
    BENCHMARK_TEMPLATE(name, large)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
NETWORK_BENCH(BM_ForwardPass)
NETWORK_BENCH(BM_RelaxationSweep)
NETWORK_BENCH(BM_Relaxation)
NETWORK_BENCH(BM_Energy)
NETWORK_BENCH(BM_Iteration)
NETWORK_BENCH(BM_Recognition)

}  // namespace
