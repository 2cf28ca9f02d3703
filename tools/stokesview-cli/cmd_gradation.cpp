// `gradation`: the brightness-gradation correction of a set of samples. Reads one sample per line
// ("l0 l45 l90 l135", levels 0..255) from standard input, runs a fresh correction and writes the
// 256 lines of the gradation file to standard output; the iteration count and the last total go
// to standard error.
#include <iostream>
#include <sstream>
#include <string>

#include "engine/analysis/gradation_correction.h"
#include "tools/stokesview-cli/cli.h"

namespace {

int runGradation(sv::cli::Args& args)
{
    auto common = sv::cli::takeCommon(args);
    if (!common) return sv::cli::error(common.error());
    if (auto rest = sv::cli::leftover(args, 0); !rest.empty()) return sv::cli::error(rest);

    std::vector<sv::GradationSample> samples;
    std::string line;
    long lineNumber = 0;
    while (std::getline(std::cin, line)) {
        ++lineNumber;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::istringstream in(line);
        sv::GradationSample s{};
        if (!(in >> s[0] >> s[1] >> s[2] >> s[3]))
            return sv::cli::error("line " + std::to_string(lineNumber) + ": four levels expected");
        if (samples.size() < sv::kMaxGradationSamples) samples.push_back(s);
    }
    const sv::PackedSamples packed = sv::packGradationSamples(samples);
    sv::GradationCorrectionState state;
    if (!sv::prepareGradationCorrection(state, packed))
        return sv::cli::error("no level among 1..253 occurs: nothing to correct");
    sv::runGradationSearch(state, packed, false);
    sv::completeGradationCorrection(state);
    std::cout << sv::gradationFileText(state.correction, common->decimal);
    std::cerr << "iterations " << state.iteration - 1 << "\n"
              << "total " << static_cast<long long>(state.trialError) << "\n";
    return 0;
}

const sv::cli::CliCommand kGradation{"gradation", "corrects brightness gradations from samples on stdin",
                                     runGradation};

}  // namespace
