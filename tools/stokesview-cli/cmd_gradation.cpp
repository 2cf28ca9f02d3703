// `gradation`: the brightness-gradation correction of a set of samples. Reads one sample per line
// ("l0 l45 l90 l135", levels 0..255) from standard input, runs a fresh correction and writes the
// 256 lines of the gradation file to standard output; the iteration count and the last total go
// to standard error.
#include <charconv>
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
        // Four levels of an 8-bit frame, as a selection gives them: the correction leaves out any
        // other sample, which would be taken without a word.
        std::istringstream in(line);
        sv::GradationSample s{};
        int level = 0;
        std::string extra;
        for (int k = 0; k < 4; ++k) {
            std::string word;
            if (!(in >> word)) break;
            const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), level);
            if (ec != std::errc{} || end != word.data() + word.size() || level < 0 || level > 255) {
                in.setstate(std::ios::failbit);
                break;
            }
            s[static_cast<std::size_t>(k)] = static_cast<float>(level);
        }
        if (!in || (in >> extra))
            return sv::cli::error("line " + std::to_string(lineNumber) + ": four levels expected, whole numbers from 0 to 255");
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
