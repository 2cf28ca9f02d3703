// stokesview-cli train PROJECT.txp [--seed N] [--accepted K] [--recognise WEIGHTS] [--threads T]
// [--out DIR]: trains the network on the project's reference objects headless, with a clock that
// advances a second per reading, until K states are accepted or the run ends by itself; writes the
// weights file, the records and the result tables into DIR (the project's folder by default).
// With --recognise the weights file is applied to the project's training set instead, and the
// result tables and maps are written.
#include <iostream>

#include "engine/core/text_file.h"
#include "engine/network/project_reader.h"
#include "engine/network/result_maps.h"
#include "engine/network/result_tables.h"
#include "engine/network/target_images.h"
#include "engine/network/trainer.h"
#include "tools/stokesview-cli/cli.h"

namespace {

int runTrain(sv::cli::Args& args)
{
    const auto common = sv::cli::takeCommon(args);
    if (!common) return sv::cli::error(common.error());
    const auto seed = sv::cli::takeInt(args, "--seed");
    const auto accepted = sv::cli::takeInt(args, "--accepted");
    if (!seed) return sv::cli::error(seed.error());
    if (!accepted) return sv::cli::error(accepted.error());
    const std::optional<std::string> recognise = sv::cli::takeOption(args, "--recognise");
    const bool outGiven = common->out != std::filesystem::path(".");
    if (const std::string left = sv::cli::leftover(args, 1); !left.empty()) return sv::cli::error(left);
    if (args.empty()) return sv::cli::error("no project file given");
    const std::filesystem::path project = std::filesystem::u8path(args[0]);
    std::string problems;
    const sv::ProjectReadOutcome read =
        sv::readProjectFile(project, sv::NetworkSettings{}, 1, common->decimal, [&](const sv::ProjectMessage& m) {
            if (m.kind == sv::ProjectMessage::Fatal) problems += m.text + "\n";
        });
    if (!read.ok) return sv::cli::error("the project is refused: " + problems);
    sv::NetworkSettings net = read.values;
    net.ProjectPath = sv::pathText(project);
    net.ProjectFileName = sv::pathText(project.filename());
    const std::filesystem::path folder = outGiven ? common->out : project.parent_path();
    sv::Result<sv::TrainingSet> set = sv::buildTrainingSet(net, project.parent_path(), sv::GreyRule{});
    if (!set) return sv::cli::error(set.error());
    sv::WeightSet weights;
    if (recognise) {
        const sv::WeightsLoad w = sv::loadWeightsFrom(std::filesystem::u8path(*recognise), weights);
        if (!w.ok) return sv::cli::error(w.message);
        weights = w.weights;
        const sv::NeuronSettings ns = sv::neuronSettings(net, sv::defaultRelaxationLimit(net.NetResultType));
        const sv::RelaxationOutcome out = sv::recognise(*set, weights, sv::ЗаданиеПередаточнойФункции(), ns);
        const auto tables = sv::saveResultTables(*set, net, folder, common->decimal);
        if (!tables) return sv::cli::error(tables.error());
        if (auto maps = sv::saveErrorAndResultMaps(*set, net, folder, 1); !maps) return sv::cli::error(maps.error());
        std::cout << "relaxation=" << out.iterations << '\n';
        for (const std::string& t : *tables) std::cout << "table=" << t << '\n';
        return 0;
    }
    sv::TrainingMemory memory;
    sv::TrainingEnvironment env;
    env.folder = folder;
    env.decimalSeparator = common->decimal;
    env.clock = sv::TrainingClock::fake(1.0);
    if (seed->has_value()) env.seed = static_cast<std::uint32_t>(**seed);
    const sv::TrainingSet* setp = &*set;
    env.writers.saveObjectImages = [setp, &net, folder, &common] { return sv::saveIdealTargets(*setp, net, folder, common->decimal); };
    env.writers.saveErrorAndResultMaps = [setp, &net, folder](int n) { return sv::saveErrorAndResultMaps(*setp, net, folder, n); };
    sv::TrainingRun run(*set, weights, net, memory, env);
    if (auto r = run.prepare(false); !r) return sv::cli::error(r.error());
    const sv::Result<void> loop = run.run(accepted->has_value() ? **accepted : 0);
    const sv::Result<void> end = run.finish();
    if (!loop) return sv::cli::error(loop.error());
    if (!end) return sv::cli::error(end.error());
    const auto tables = sv::saveResultTables(*set, net, folder, common->decimal);
    if (!tables) return sv::cli::error(tables.error());
    std::cout << "accepted=" << net.NetIteration - 1 << "\nenergy=" << run.weightedEnergy(run.acceptedEnergy())
              << "\nmeanRelativeError=" << memory.NetMeanRelativeError << "\ntemperature=" << net.NetTemperature << '\n';
    for (const std::string& t : *tables) std::cout << "table=" << t << '\n';
    return 0;
}

const sv::cli::CliCommand kTrain{"train", "trains the network on a recognition project (or applies a weights file)", runTrain};

}  // namespace
