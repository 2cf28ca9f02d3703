// stokesview-cli train PROJECT.txp [--seed N] [--accepted K] [--start YYYY-MM-DDThh:mm[:ss]]
// [--seconds-per-iteration S] [--no-change-limit R] [--recognise WEIGHTS] [--weights R,G,B] [--threads T]
// [--out DIR]: trains the network on the project's reference objects headless until K states are
// accepted, R trials in a row change the weighted energy not at all, or the run ends by itself.
// The project is loaded as a freshly opened network window loads it (its settings over the
// window's own, as its switches and fields take them, the objects and the annealing steps); a
// project whose activation gives its result type no output is refused unless it starts at the
// floor temperature, since such a run would never accept a second state.
// The run's clock is set: it reads --start until the first iteration ends (by default 2024-06-01
// 12:01:00, an ordinary minute, so that a short run makes no ten-minute save) and moves on S
// seconds at the end of every iteration, accepted or not (by default the window's pace on the
// sample project), so that a run is a function of the project, the seed, the start time and S, and
// a window started at that time whose real clock keeps that pace trains the same.
// The run re-reads the project at its periodic saves and writes what the window's run writes: the
// ideal targets, the error, result and section pictures, the records, the weights file and the
// result tables, into DIR when --out is given (whatever DIR, "." the current folder), otherwise
// into the project's folder, as the window's run does; it prints the folder it writes into, the
// states accepted and the iterations made. A run stopped by R (its steps move nothing, say all 0:
// no trial can be accepted, as better or as worse, and it would never end) ends as «Отмена» ends
// one, writing the files of the state it keeps, says so, and exits with 1.
// --weights gives the weighted-sum brightness rule its factors in place of the brightness-rule
// dialog, for an object whose project keeps none. Once the set is built, the weights each object's
// frames were read with are printed, per object and as held (the project's own, or --weights where
// the project keeps none); weights given but read by no frame are not printed.
// With --recognise the weights file is applied to the project's training set instead: as in the
// window, recognition writes no file; the outputs are summed up on standard output.
// A run whose folder holds, under a name the run writes, a file the run reads (the project or a
// frame, by any path to it), or a folder, or whose folder cannot be made or takes no file, is
// refused before anything is written.
#include <cstdint>
#include <iostream>
#include <limits>

#include "engine/app/training_start.h"
#include "engine/core/number_format.h"
#include "engine/core/text_file.h"
#include "engine/network/project_frame_lookup.h"
#include "engine/network/project_reader.h"
#include "engine/network/result_maps.h"
#include "engine/network/result_tables.h"
#include "engine/network/run_writers.h"
#include "engine/network/trainer.h"
#include "tools/stokesview-cli/cli.h"
#include "tools/stokesview-cli/used_weights.h"

namespace {

// At most a minute an iteration: a longer step would jump over the minutes at which the run arms
// and makes its ten-minute saves, which no window's iteration does.
constexpr double kMaxSecondsPerIteration = 60.0;
// Trials in a row that leave the weighted energy exactly as it was after which a run stops: a run
// whose steps move anything resets the count within every cycle of the kinds of weights (a few
// trials); one whose steps move nothing stops after about two minutes of its clock.
constexpr long kDefaultNoChangeLimit = 5000;

// The activation kind of a refusal, as the project names it and, when the window takes another
// member of its switch for the result type, as it is trained.
std::string activationNamed(const std::optional<int>& inFile, const sv::NetworkSettings& net)
{
    const std::string trained = std::to_string(net.NetActivationKind);
    if (!inFile) return "activation kind " + trained + " (the project names none; a fresh window's)";
    if (*inFile == net.NetActivationKind) return "activation kind " + trained;
    return "activation kind " + std::to_string(*inFile) + " (trained as kind " + trained + ", its switch's member for result type " +
           std::to_string(net.NetResultType) + ")";
}

// Per object the number of training pixels and the mean of their outputs.
void printOutputs(const sv::TrainingSet& set)
{
    for (std::size_t k = 0; k < set.objects.size(); ++k) {
        const sv::ObjectPlanes& p = set.objects[k].planes;
        double sum = 0.0;
        long count = 0;
        for (int y = 1; y <= p.height; ++y)
            for (int x = 1; x <= p.width; ++x)
                if (p.at(x, y, sv::NeuroPlaneWeight) > 0.0f) sum += p.at(x, y, 20), ++count;
        std::cout << "object" << k + 1 << ".pixels=" << count << "\nobject" << k + 1
                  << ".meanOutput=" << sv::formatGeneral(count > 0 ? sum / static_cast<double>(count) : 0.0, 7, '.') << '\n';
    }
}

int runTrain(sv::cli::Args& args)
{
    const auto common = sv::cli::takeCommon(args);
    if (!common) return sv::cli::error(common.error());
    // A seed is what the run's generator takes, a count of accepted states at least one: 0 or a
    // negative count would run without a limit.
    const auto seed = sv::cli::takeInt(args, "--seed", 0, std::numeric_limits<std::uint32_t>::max());
    const auto accepted = sv::cli::takeInt(args, "--accepted", 1, std::numeric_limits<long>::max());
    if (!seed) return sv::cli::error(seed.error());
    if (!accepted) return sv::cli::error(accepted.error());
    const std::optional<std::string> startText = sv::cli::takeOption(args, "--start");
    std::optional<sv::CalendarTime> start = sv::CalendarTime{0, 1, 12, 1, 6, 2024};
    if (startText) start = sv::parseCalendarTime(*startText);
    if (!start) return sv::cli::error("--start wants a local time as YYYY-MM-DDThh:mm or YYYY-MM-DDThh:mm:ss, not " + *startText);
    const auto pace = sv::cli::takeDouble(args, "--seconds-per-iteration");
    if (!pace) return sv::cli::error(pace.error());
    const double secondsPerIteration = pace->value_or(sv::kSetClockSecondsPerIteration);
    if (!(secondsPerIteration > 0.0 && secondsPerIteration <= kMaxSecondsPerIteration))
        return sv::cli::error("--seconds-per-iteration takes a number above 0 and up to 60");
    const auto noChangeLimit = sv::cli::takeInt(args, "--no-change-limit", 0, std::numeric_limits<long>::max());
    if (!noChangeLimit) return sv::cli::error(noChangeLimit.error() + " (0: no limit)");
    const long maxUnchanged = static_cast<long>(noChangeLimit->value_or(kDefaultNoChangeLimit));
    const std::optional<std::string> recognise = sv::cli::takeOption(args, "--recognise");
    const auto brightnessWeights = sv::cli::takeBrightnessWeights(args);
    if (!brightnessWeights) return sv::cli::error(brightnessWeights.error());
    if (const std::string left = sv::cli::leftover(args, 1); !left.empty()) return sv::cli::error(left);
    if (args.empty()) return sv::cli::error("no project file given");
    const std::filesystem::path project = std::filesystem::u8path(args[0]);
    // Nothing is written into the project, the weights a recognition applies or a frame the project
    // names by way of the standard streams (`train a.txp >> a.txp`): the project and the weights are
    // asked about before they are read, the frames once named.
    std::vector<sv::FileRead> named{{project, sv::FileRead::Kind::Project, 0, 0, {}}};
    if (recognise) named.push_back({std::filesystem::u8path(*recognise), sv::FileRead::Kind::Weights, 0, 0, {}});
    if (const std::string refusal = sv::cli::standardStreamsRefusal(named); !refusal.empty()) return sv::cli::error(refusal);
    std::string problems, replaced;
    sv::TrainingMemory memory;
    const sv::ProjectReadOutcome read = sv::loadTrainingProject(
        project, sv::freshNetworkWindowSettings(), memory.NetStartTemperature, common->decimal, [&](const sv::ProjectMessage& m) {
            // What the network window's load shows without refusing the file (a value replaced) is
            // said on standard error, once the streams are known to be no file the run reads.
            (m.kind == sv::ProjectMessage::Fatal ? problems : replaced) += (m.title.empty() ? "" : m.title + ": ") + m.text + "\n";
        });
    if (!read.ok) {
        std::cerr << replaced;
        return sv::cli::error("the project is refused: " + problems);
    }
    if (const std::string refusal = sv::cli::standardStreamsRefusal(sv::projectFilesRead(read.values, project)); !refusal.empty())
        return sv::cli::error(refusal);
    // A frame without a path would be read as 0 where the window asks whether to go on.
    if (const std::string refusal = sv::cli::missingFramePathRefusal(read.values); !refusal.empty()) {
        std::cerr << replaced;
        return sv::cli::error(refusal);
    }
    std::cerr << replaced;
    // Which file is read for a frame where another of the same name could have been.
    for (const std::string& line : sv::projectFrameChoices(read.values, project.parent_path())) std::cerr << line << '\n';
    sv::NetworkSettings net = read.values;
    // A run that iterates (its temperature above the floor) must be able to accept a state.
    const sv::NeuronSettings neuron = sv::neuronSettings(net, sv::defaultRelaxationLimit(net.NetResultType));
    if (!recognise && 0.05f < net.NetTemperature &&
        (sv::isValueType(net.NetResultType) || sv::isDirectionType(net.NetResultType)) && !sv::activationHasFunction(neuron))
        return sv::cli::error(activationNamed(read.activationKindRead, net) + " gives result type " +
                              std::to_string(net.NetResultType) + " no output: no state after the first would be accepted");
    net.ProjectPath = sv::pathText(project);
    net.ProjectFileName = sv::pathText(project.filename());
    const std::filesystem::path folder = common->outGiven ? common->out : project.parent_path();
    if (const auto ratio = sv::sphereScaleRatio(net)) net.ScaleRatioXY = *ratio;
    sv::TrainingSetHooks hooks;
    hooks.decimalSeparator = common->decimal;
    int unanswered = 0;
    hooks.askGreyRule = sv::cli::greyRuleAnswer(*brightnessWeights, unanswered);
    sv::Result<sv::TrainingSet> set = sv::buildTrainingSet(net, project.parent_path(), hooks);
    if (!set) return sv::cli::error(unanswered != 0 ? sv::cli::unansweredGreyRuleError(unanswered) : set.error());
    // What holds for the project (an addition kept as another single) is said once the project is
    // taken, when its run goes or its weights are applied: never for a project refused before.
    const auto tellTaken = [&read] {
        for (const sv::ProjectMessage& m : read.noticesIfTaken)
            std::cerr << (m.title.empty() ? "" : m.title + ": ") << m.text << '\n';
    };
    sv::cli::printWeightsRead(*set, net, false);
    sv::WeightSet weights;
    if (recognise) {
        const sv::WeightsLoad w = sv::loadWeightsFrom(std::filesystem::u8path(*recognise), weights);
        if (!w.ok) return sv::cli::error(w.message);
        weights = w.weights;
        tellTaken();
        const sv::NeuronSettings ns = sv::neuronSettings(net, sv::defaultRelaxationLimit(net.NetResultType));
        const sv::RelaxationOutcome out = sv::recognise(*set, weights, sv::ЗаданиеПередаточнойФункции(), ns);
        std::cout << "relaxation=" << out.iterations << '\n';
        printOutputs(*set);
        return 0;
    }
    // Nothing is written when a file the run writes into its folder is one its set was built from
    // (the project, a frame): the files of those names that are there now are the ones it replaces.
    if (const auto over = sv::trainingRunOverwrite(net, static_cast<int>(set->objects.size()), folder,
                                                   sv::projectFilesRead(net, project)))
        return sv::cli::error(sv::cli::overwriteRefusal(sv::pathText(over->written), over->read));
    if (const std::string obstacle = sv::trainingRunObstacle(net, static_cast<int>(set->objects.size()), folder); !obstacle.empty())
        return sv::cli::error(sv::cli::nothingWritten(obstacle));
    sv::TrainingEnvironment env;
    env.folder = folder;
    env.projectPath = project;
    env.decimalSeparator = common->decimal;
    env.clock = sv::TrainingClock::set(*start, secondsPerIteration);
    if (seed->has_value()) env.seed = static_cast<std::uint32_t>(**seed);
    env.writers = sv::projectResultWriters(*set, net, folder, common->decimal);
    sv::TrainingRun run(*set, weights, net, memory, env);
    // Where the run's files go, before its start writes the first of them: the project's folder
    // unless --out says otherwise. A run that ends in an error leaves there the files it wrote before.
    std::cout << "folder=" << (folder.empty() ? std::string(".") : sv::pathText(folder)) << std::endl;
    // A run whose answers cannot be printed is not started: it would write its files and fail.
    if (const std::string refusal = sv::cli::standardOutputRefusal(); !refusal.empty()) return sv::cli::error(refusal);
    // From its start on the run writes into its folder, its first files (the objects' pictures) whole.
    sv::cli::noteFilesWritten(folder);
    if (auto r = run.prepare(false); !r) return sv::cli::error(r.error());
    tellTaken();
    const sv::Result<void> loop = run.run(accepted->has_value() ? static_cast<long>(**accepted) : 0, maxUnchanged);
    const sv::Result<void> end = run.finish();
    if (!loop) return sv::cli::error(loop.error());
    if (!end) return sv::cli::error(end.error());
    const auto tables = sv::saveResultTables(*set, net, folder, common->decimal);
    if (!tables) return sv::cli::error(tables.error());
    if (run.stalled())
        std::cout << "stopped=" << maxUnchanged << " trials in a row changed the energy not at all (--no-change-limit)\n";
    std::cout << "accepted=" << net.NetIteration - 1 << "\niterations=" << run.trials()
              << "\nenergy=" << sv::formatShortest(run.weightedEnergy(run.acceptedEnergy()))
              << "\nmeanRelativeError=" << sv::formatShortest(memory.NetMeanRelativeError)
              << "\ntemperature=" << sv::formatShortest(net.NetTemperature) << '\n';
    for (const std::string& t : *tables) std::cout << "table=" << t << '\n';
    if (run.stalled())
        return sv::cli::error("the run stopped at --no-change-limit: " + std::to_string(maxUnchanged) +
                              " trials in a row changed the energy not at all; the files written hold the last "
                              "state accepted");
    return 0;
}

const sv::cli::CliCommand kTrain{
    "train",
    "trains the network on a recognition project (or applies a weights file): train PROJECT.txp [--seed N] "
    "[--accepted K] [--start YYYY-MM-DDThh:mm[:ss]] (the set clock's start, by default 2024-06-01T12:01) "
    "[--seconds-per-iteration S] (the set clock's step at every iteration, by default 0.02, the window's pace) "
    "[--no-change-limit R] (stop, with an error, after R trials in a row that change the energy not at all, by default "
    "5000; 0: none) "
    "[--recognise WEIGHTS] [--weights R,G,B] [--out DIR] (where the run's files go, by default the project's folder)",
    runTrain,
    "usage: stokesview-cli train PROJECT.txp [--seed N] [--accepted K] [--start YYYY-MM-DDThh:mm[:ss]]\n"
    "       [--seconds-per-iteration S] [--no-change-limit R] [--recognise WEIGHTS] [--weights R,G,B]\n"
    "       [--out DIR]\n"
    "The run's files go into DIR (\".\": the current folder), without --out into the project's folder;\n"
    "the folder is printed first (folder=DIR).\n"};

}  // namespace
