#pragma once
// A training run of the recognition network by simulated annealing: the run object owns the run's
// state and works on the training set, the weights and the network settings it is given. Random
// numbers come from one seeded generator and time from an injected clock, so a run is repeatable:
// the same project, settings and seed give the same weights on one core or many.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "engine/network/neuron.h"
#include "engine/network/weights_file.h"

namespace sv {

// Uniform Singles in [0; 1) from one seeded generator.
class NetworkRandom {
public:
    static constexpr std::uint32_t kDefaultSeed = 20240601u;
    explicit NetworkRandom(std::uint32_t seed = kDefaultSeed) : gen_(seed) {}
    float next() { return static_cast<float>(gen_() >> 8) * (1.0f / 16777216.0f); }

private:
    std::mt19937 gen_;
};

// The local calendar clock (for the ten-minute save slots and the records' times) and a monotonic
// clock in seconds (for the eight-minute rule and the elapsed time of the change log).
struct CalendarTime {
    int second = 0, minute = 0, hour = 0, day = 1, month = 1;
};
struct TrainingClock {
    std::function<CalendarTime()> local;
    std::function<double()> monotonicSeconds;
    static TrainingClock system();
    // A clock that advances by `step` seconds at every reading, from midnight of 1 January.
    static TrainingClock fake(double step = 1.0);
};

// What outlives a run in the window: the next press continues from it.
struct TrainingMemory {
    bool NetContinueTraining = false;
    float NetMeanRelativeError = 0.0f;
    double NetProgressBatchMinute = 0.0;  // monotonic minutes of the last progress batch
    float NetStartTemperature = 0.0f;
    int NetRelaxationLimit = 0;
    double NetKindEnergyGain9 = 0.0;
};

// Writers of result pictures and tables that the run calls at its save points (left empty, the
// run writes none).
struct TrainingResultWriters {
    std::function<Result<void>()> saveObjectImages;                      // once before the loop
    std::function<Result<void>(int saveNumber)> saveErrorAndResultMaps;  // at every periodic save
    std::function<Result<void>(int saveNumber)> saveSections;  // at every periodic save, result types other than 7, 8
};

struct TrainingEnvironment {
    std::filesystem::path folder;  // the project's folder: records and weights go there
    std::filesystem::path projectPath;  // re-read at every periodic save; empty: not re-read
    char decimalSeparator = '.';
    TrainingClock clock = TrainingClock::system();
    std::uint32_t seed = NetworkRandom::kDefaultSeed;
    TrainingResultWriters writers;
    std::function<void(const std::string&)> caption;  // the start button's caption
};

class TrainingRun {
public:
    TrainingRun(TrainingSet& set, WeightSet& weights, NetworkSettings& net, TrainingMemory& memory, TrainingEnvironment env);

    // The preparation of a run; with `keepWeights` the run starts from the weights as they are (read
    // from the weights file, or left as they were when that file was refused), else from the zero
    // start. Refuses a set without a training pixel.
    Result<void> prepare(bool keepWeights);
    // The loop head: temperature above 0.05 and fewer than 20000 accepted states, no stop word.
    bool running() const;
    // One training iteration (forward pass … perturbation).
    Result<void> iterate();
    // Runs iterations until the loop head fails, a stop is asked, or `maxAccepted` more states
    // are accepted (0: no such limit).
    Result<void> run(long maxAccepted = 0);
    // The end of the run: the last, unevaluated perturbation is undone, the weights file written,
    // the open progress batch flushed. A run that evaluated no state (it started at the floor
    // temperature) evaluates its weights once, so that its figures are those of the weights it keeps.
    Result<void> finish();
    // "Отмена": the temperature falls to the floor, and the run ends by its own test.
    void requestStop() { stopRequested_ = true; }

    // Read access for tests, the window and the benchmark.
    long iteration() const { return net_.NetIteration; }
    const Energy& acceptedEnergy() const { return accepted_; }
    double weightedEnergy(const Energy& e) const;
    const MaskedPixels& masked() const { return masked_; }
    int changeGroup() const { return group_; }
    int changeRing() const { return ring_; }
    const NeuronSettings& neuron() const { return neuron_; }
    double acceptProbability() const { return acceptProbability_; }
    // The change log's figures: the energy gained by the accepted changes of a kind 1..9 and the
    // improving changes of a kind in a ring 1..3.
    double kindEnergyGain(int kind) const { return kindEnergyGain_[static_cast<std::size_t>(kind - 1)]; }
    long successCount(int kind, int ring) const
    {
        return successCount_[static_cast<std::size_t>(kind - 1)][static_cast<std::size_t>(ring - 1)];
    }
    TrainingSummary summary() const;

    // Pieces of an iteration, public for tests and benchmarks.
    void advanceCycle();
    void perturb();
    Result<void> accept(const Energy& trial, int settledAt);

private:
    Result<void> periodicSave();
    void forward();
    Energy settle(int& settledAt);
    Result<void> appendFile(const char* name, const std::string& text);
    std::string clockText() const;
    double monotonicMinutes() const { return env_.clock.monotonicSeconds() / 60.0; }
    void restoreKind(int kind);
    void changeElement(int group, int i, int j, double step, float limit, int method, double inertiaCoefficient);

    TrainingSet& set_;
    WeightSet& w_;
    NetworkSettings& net_;
    TrainingMemory& mem_;
    TrainingEnvironment env_;
    NetworkRandom random_;
    Field7 aperture_;
    NeuronSettings neuron_;
    MaskedPixels masked_;
    PassScratch scratch_;  // the passes' working memory, kept between iterations
    PassCounters counters_;
    std::atomic<bool> stopRequested_{false};
    bool stopWord_ = false;
    bool started_ = false;
    bool stateEvaluated_ = false;  // an acceptance step has judged a state of this run

    WeightSet saved_;
    Energy accepted_;
    std::vector<double> history_ = std::vector<double>(20002, 0.0);
    int group_ = 1, ring_ = 1;
    long maskedTotal_ = 0;
    double acceptProbability_ = -1.0;
    bool worseForbidden_ = true;
    int settledAt_ = 2, acceptedSettledAt_ = 0, convergenceCycles_ = 0;
    int overLimitCount_ = 0, overLimitMinimum_ = 0;
    bool lowerRelaxation_ = false, inertiaSuspended_ = false, periodicSaveDone_ = false;
    double energyChange1000_ = 0.011, previousEnergyChange1000_ = 0.0;
    int saveNumber_ = 1;
    int pendingKind_ = 0;  // the kind the last perturbation changed, 0 when none is pending
    std::array<std::array<long, 3>, 9> successCount_{};
    std::array<std::array<std::array<long, 2>, 3>, 9> changeCounts_{};
    std::array<double, 9> kindEnergyGain_{};
    std::string progressBuffer_;
    int progressLines_ = 0;
    double startSeconds_ = 0.0;
};

// One lowering of the annealing temperature (from 6.0: 4.950378).
float lowerTemperature(double T);

// The settings the project file steers while a run lasts: steps, change methods, temperature,
// energy factors, inertia coefficients, steepness step, the lowering line and the stop word.
struct AnnealingReread {
    bool stop = false;             // a stop word at a line's start
    bool lowerRelaxation = false;  // "Понизить число циклов схождений"
    bool temperatureInvalid = false;  // a temperature of 0 or below
};
AnnealingReread rereadAnnealingSettings(std::string_view projectBytes, NetworkSettings& net, float& startTemperature,
                                        bool inertiaSuspended, bool trainingRunning);

}  // namespace sv
