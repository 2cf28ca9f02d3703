// `gradation`: the brightness-gradation correction of a set of samples. Reads one sample per line
// ("l0 l45 l90 l135", levels 0..255) from standard input, runs a fresh correction and writes the
// 256 lines of the gradation file to standard output, or with --out DIR into DIR's «градации.txt»,
// the file the gradation window writes; the iteration count and the last total go to standard
// error.
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "engine/analysis/gradation_correction.h"
#include "engine/core/number_parsers.h"
#include "engine/core/standard_input.h"
#include "engine/core/text_file.h"
#include "tools/stokesview-cli/cli.h"

namespace {

// A sample line as it is written: four whole levels 0..255 between blanks and nothing more. A stream
// would read "40x" as 40 and leave a fifth number unread, and the correction would silently leave
// out a level beyond its table: each is refused instead, naming the line.
std::optional<sv::GradationSample> sampleOf(std::string_view line)
{
    sv::GradationSample s{};
    std::size_t count = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    for (std::size_t i = 0; i < line.size();) {
        if (blank(line[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < line.size() && !blank(line[j])) ++j;
        const sv::Converted<double> v = sv::convertCNumber(line.substr(i, j - i));
        if (count == 4 || !v.value || !(*v.value >= 0.0 && *v.value <= 255.0) || *v.value != std::floor(*v.value))
            return std::nullopt;
        s[count++] = static_cast<float>(*v.value);
        i = j;
    }
    if (count != 4) return std::nullopt;
    return s;
}

int runGradation(sv::cli::Args& args)
{
    // Nothing, a refusal of the options included, is said into the file the samples are read from.
    if (const std::string overInput = sv::cli::standardInputStreamsRefusal(); !overInput.empty()) return sv::cli::error(overInput);
    auto common = sv::cli::takeCommon(args);
    if (!common) return sv::cli::error(common.error());
    if (auto rest = sv::cli::leftover(args, 0); !rest.empty()) return sv::cli::error(rest);
    // A file that could not be written is said before the samples are read and corrected, and so
    // is an output that is the samples' own file (`--out . < градации.txt`).
    if (common->outGiven)
        if (const std::string overInput = sv::standardInputOverwrite(common->out / std::filesystem::u8path("градации.txt"));
            !overInput.empty())
            return sv::cli::error(overInput);
    if (common->outGiven)
        if (const std::string obstacle = sv::writeObstacle(common->out / std::filesystem::u8path("градации.txt")); !obstacle.empty())
            return sv::cli::error(sv::cli::nothingWritten(obstacle));

    std::vector<sv::GradationSample> samples;
    std::string line;
    long lineNumber = 0;
    while (std::getline(std::cin, line)) {
        ++lineNumber;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::optional<sv::GradationSample> s = sampleOf(line);
        if (!s)
            return sv::cli::error("line " + std::to_string(lineNumber) + ": four whole levels 0..255 expected, not \"" +
                                  line.substr(0, 80) + "\"");
        if (samples.size() < sv::kMaxGradationSamples) samples.push_back(*s);
    }
    const sv::PackedSamples packed = sv::packGradationSamples(samples);
    sv::GradationCorrectionState state;
    if (!sv::prepareGradationCorrection(state, packed))
        return sv::cli::error("no level among 1..253 occurs: nothing to correct");
    sv::runGradationSearch(state, packed, false);
    sv::completeGradationCorrection(state);
    const std::string text = sv::gradationFileText(state.correction, common->decimal);
    if (common->outGiven) {
        const std::filesystem::path file = common->out / std::filesystem::u8path("градации.txt");
        if (auto w = sv::cli::writeOutput(file, text); !w) return sv::cli::error(w.error());
        std::cout << "gradations written to " << sv::pathText(file) << '\n';
    } else {
        std::cout << text;
    }
    std::cerr << "iterations " << state.iteration - 1 << "\n"
              << "total " << static_cast<long long>(state.trialError) << "\n";
    return 0;
}

const sv::cli::CliCommand kGradation{"gradation",
                                     "corrects brightness gradations from samples on stdin (--out DIR: into DIR/градации.txt)",
                                     runGradation,
                                     "usage: stokesview-cli gradation [--out DIR] < samples (lines \"l0 l45 l90 l135\", "
                                     "whole levels 0..255)\n"
                                     "  the 256 lines of the correction go to standard output, or with --out DIR into\n"
                                     "  DIR/градации.txt, the file the gradation window writes\n"};

}  // namespace
