#pragma once
// A training run of the recognition network by simulated annealing: the run object owns the run's
// state and works on the training set, the weights and the network settings it is given. Random
// numbers come from one seeded generator and time from an injected clock, so a run is repeatable:
// the same project, settings and seed give the same weights on one core or many.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "engine/network/neuron.h"
#include "engine/network/training_clock.h"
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

// What outlives a run in the window: the next press continues from it.
struct TrainingMemory {
    bool NetContinueTraining = false;
    float NetMeanRelativeError = 0.0f;
    long long NetProgressBatchMinute = 0;  // minute stamp of the last progress batch, 0 before the first
    float NetStartTemperature = 0.0f;
    int NetRelaxationLimit = 0;
    double NetKindEnergyGain9 = 0.0;
    // What the project file said as the last run last read it: a continued run follows the step
    // and temperature lines edited since, between the runs as well as during them.
    struct ProjectReading {
        std::filesystem::path path;
        NetworkSettings said;
    };
    std::optional<ProjectReading> projectReading;
};

// The records a run keeps in its folder beside the weights file: the sums that underflowed, the
// progress lines, and the log of every periodic save.
inline constexpr const char* kConvergenceFileName = "Результаты схождения.txt";
inline constexpr const char* kProgressFileName = "Временное изменение.csv";
inline constexpr const char* kSaveLogFileName = "Временное изменение2.txt";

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

struct AnnealingReread;

class TrainingRun {
public:
    TrainingRun(TrainingSet& set, WeightSet& weights, NetworkSettings& net, TrainingMemory& memory, TrainingEnvironment env);

    // The preparation of a run; with `keepWeights` the run starts from the weights as they are (read
    // from the weights file, or left as they were when that file was refused), else from the zero
    // start. Refuses a set without a training pixel.
    Result<void> prepare(bool keepWeights);
    // The loop head: temperature above 0.05 and fewer than 20000 accepted states, no stop word.
    bool running() const;
    // One training iteration (forward pass … perturbation), accepted or not; the clock is told of
    // its end.
    Result<void> iterate();
    // Runs iterations until the loop head fails, a stop is asked, `maxAccepted` more states are
    // accepted, or `maxUnchangedInARow` trials in a row are rejected without moving the weighted
    // energy at all (0: no such limit), which only a run whose steps change nothing does: no
    // state can be accepted after them. The last ends the run as «Отмена» does, and `stalled`
    // tells so.
    Result<void> run(long maxAccepted = 0, long maxUnchangedInARow = 0);
    bool stalled() const { return stalled_; }
    // The end of the run: the last, unevaluated perturbation is undone, the weights file written,
    // the open progress batch flushed. A run that evaluated no state (it started at the floor
    // temperature) evaluates its weights once, so that its figures are those of the weights it keeps.
    Result<void> finish();
    // "Отмена": the temperature falls to the floor, and the run ends by its own test.
    void requestStop() { stopRequested_ = true; }

    // Read access for tests, the window and the benchmark.
    long iteration() const { return net_.NetIteration; }
    // The trials this run has judged, accepted or not (a trial counts once its acceptance step is over).
    long trials() const { return trials_; }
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
    // The project file's annealing settings: each line's value, and for a line the file lacks what
    // it said at the last reading (at the first, the run's start value).
    AnnealingReread readProjectSays(std::string_view bytes, NetworkSettings& said) const;
    // What the project file says at the start of the run: the re-reads follow the edits of its
    // step and temperature lines since.
    void noteProjectFile();
    // At a re-read: the values the window has no field for, from the file read over the run's own.
    void takeValuesWithoutAField(const NetworkSettings& whole);
    // At a re-read: the steps and the temperature, where the file's line for them was edited.
    void followEditedFieldValues(const NetworkSettings& said);
    void forward();
    Energy settle(int& settledAt);
    Result<void> appendFile(const char* name, const std::string& text);
    std::string clockText() const;
    // The outputs of the state just accepted, and back into the planes when a rejected trial's
    // stand there, so that the pictures and tables a run writes are those of the weights it keeps.
    void keepOutputs();
    void restoreKeptOutputs();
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
    bool stalled_ = false;
    bool started_ = false;
    bool stateEvaluated_ = false;  // an acceptance step has judged a state of this run
    long trials_ = 0;
    long unchangedInARow_ = 0;  // trials rejected in a row that left the weighted energy as it was
    std::vector<float> keptOutputs_;  // plane 20 of the accepted state at each training pixel
    bool planesHoldRejectedTrial_ = false;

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
    std::optional<NetworkSettings> projectSaid_;  // what the file said at the last reading
    void keepProjectReading();
};

// The change methods and energy factors a new run starts with: methods 1, ka = 1, kb = 0, kc = 1, and
// kb = 1 for a zero start (`keepWeights` false) of the depth and the slope (result types 1 and 2). A
// project written at a new run's start holds these, so that the file says what the run trains.
void setNewRunFactors(NetworkSettings& net, bool keepWeights);

// Why no run can start on `set` under `net`: its selections hold no pixel to train on. A start that
// writes its project asks this before it writes anything.
Result<void> checkTrainingPixels(const TrainingSet& set, const NetworkSettings& net);

// One lowering of the annealing temperature (from 6.0: 4.950378).
float lowerTemperature(double T);

// The settings the project file steers while a run lasts: steps, change methods, temperature,
// energy factors, inertia coefficients, steepness step, the lowering line and the stop word. The
// settings change only when the whole file reads.
struct AnnealingReread {
    bool stop = false;             // a stop word at a line's start
    bool lowerRelaxation = false;  // "Понизить число циклов схождений"
    bool temperatureInvalid = false;  // a temperature of 0 or below
    // A value the reader refuses (error 6 for one too large or too small to hold, 13 for a text
    // that does not read as a number): the file is refused and nothing of it is taken. The
    // description quotes the value's text and the line.
    int faultNumber = 0;
    std::string faultDescription;
};
// The change methods a project line may name: 1 to 5, those the perturbation knows, and 0, which a
// project saved before any run holds and which leaves the method read over as it is (at a re-read,
// the run's). The range in words.
bool changeMethodAccepted(int method);
extern const char* const kChangeMethodRangeText;
AnnealingReread rereadAnnealingSettings(std::string_view projectBytes, NetworkSettings& net, float& startTemperature,
                                        bool inertiaSuspended, bool trainingRunning);

}  // namespace sv
