// Computes the harmonic analysis of pixels given on standard input, one per line:
//   addition I0 I45 I90 I135 [Ik45 Ik135]
// and writes one line of name=value pairs per input line. Each pixel is computed on its own.
// Options: --depth 8 (default; full scale 255) or --depth 16 (full scale 65535); --weights R,G,B, the
// weights of the weighted-sum rule the intensities were made with, checked against the weights'
// range: the line's intensities are already what they made, so they change no value but the level
// at which a frame counts as saturated, that of a white pixel under them, as its map shows it.
// An addition that the single it is kept as shows as another number is told on standard error.
// Exits with 1 when a line was answered with "error: …" (every other line answered all the same),
// and when standard output could not be written: answers lost are no success.
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "engine/compute/pixel_line.h"
#include "engine/core/standard_input.h"
#include "engine/core/standard_output.h"

namespace {

// A refusal said on a stream that is not the file standard input reads, or on none.
int refuse(const std::string& text, int code)
{
    if (!sv::standardStreamIsStandardInput(sv::StandardStream::Error)) std::cerr << "error: " << text << '\n';
    else if (!sv::standardStreamIsStandardInput(sv::StandardStream::Output)) std::cout << "error: " << text << '\n';
    return code;
}

int answer(int argc, char** argv)
{
    // Nothing, a refusal of the options included, is said into the file the pixels are read from:
    // answers appended to it would be read back as pixels.
    if (const std::string overInput = sv::standardOutputOverwrite(); !overInput.empty()) return refuse(overInput, 1);
    float fullScale = sv::kFullScale8;
    std::optional<sv::LineSaturation> weighted;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--depth" && i + 1 < argc) {
            const std::string d = argv[++i];
            if (d == "8")
                fullScale = sv::kFullScale8;
            else if (d == "16")
                fullScale = sv::kFullScale16;
            else {
                return refuse("--depth takes 8 or 16", 2);
            }
        } else if (a == "--weights" && i + 1 < argc) {
            const auto w = sv::parseWeightsText(argv[++i]);
            if (!w) {
                return refuse(w.error(), 2);
            }
            weighted = sv::lineSaturationOf(*w);
        } else if (a == "--help" || a == "-h") {
            std::cout << "usage: stokesview-pixel [--depth 8|16] [--weights R,G,B] < pixels\n"
                         "each input line: addition I0 I45 I90 I135 [Ik45 Ik135]\n";
            return 0;
        } else {
            return refuse("unknown option " + a, 2);
        }
    }
    // Colour frames under the weights are 8-bit frames: their frames count as saturated where a
    // map marks them and a level tells it (lineSaturationOf).
    bool atLevelOnly = false;
    if (weighted && fullScale == sv::kFullScale8) {
        fullScale = weighted->fullScale;
        atLevelOnly = weighted->atLevelOnly;
    }
    std::ios::sync_with_stdio(false);
    std::string line;
    std::string note;
    // A line's addition kept as another single is told on standard error, numbered as read. A line
    // that does not read is answered in its place, and the exit says that one did not.
    int status = 0;
    for (long number = 1; std::getline(std::cin, line); ++number) {
        const std::string answer = sv::processPixelLine(line, fullScale, atLevelOnly, &note, number);
        if (answer.rfind("error:", 0) == 0) status = 1;
        std::cout << answer << '\n';
        if (!note.empty()) std::cerr << note << '\n';
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) { return sv::finishStandardOutput(answer(argc, argv), "the answers are lost"); }
