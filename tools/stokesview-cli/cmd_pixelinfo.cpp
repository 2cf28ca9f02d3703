// Prints what the pixel windows show for pixels given on standard input, one per line:
//   addition I0 I45 I90 I135 [Ik45 Ik135]
// each as `Form.Control=text` lines of its report, followed by an empty line.
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "engine/core/standard_input.h"
#include "engine/model/image_object.h"
#include "engine/pixelinfo/ellipsometry.h"
#include "engine/pixelinfo/one_pixel.h"
#include "engine/pixelinfo/pixel_report.h"
#include "engine/pixelinfo/sphere_window.h"
#include "tools/stokesview-cli/cli.h"

namespace {

int runPixelInfo(sv::cli::Args& args)
{
    // Nothing, a refusal of the options included, is said into the file the pixels are read from:
    // answers appended to it would be read back as pixels.
    if (const std::string overInput = sv::cli::standardInputStreamsRefusal(); !overInput.empty()) return sv::cli::error(overInput);
    float fullScale = sv::kFullScale8;
    bool atLevelOnly = false;
    if (auto depth = sv::cli::takeOption(args, "--depth")) {
        if (*depth == "16")
            fullScale = sv::kFullScale16;
        else if (*depth != "8")
            return sv::cli::error("--depth takes 8 or 16");
    }
    sv::PixelReportOptions options;
    // The weights of the weighted-sum rule the intensities were made with: they change no value but
    // which frames count as saturated, those a map marks where a level tells them (lineSaturationOf);
    // the intensities are already what they made.
    if (auto w = sv::cli::takeOption(args, "--weights")) {
        const auto parsed = sv::parseWeightsText(*w);
        if (!parsed) return sv::cli::error(parsed.error());
        // Colour frames under the weights are 8-bit frames.
        if (fullScale == sv::kFullScale8) {
            const sv::LineSaturation saturation = sv::lineSaturationOf(*parsed);
            fullScale = saturation.fullScale;
            atLevelOnly = saturation.atLevelOnly;
        }
    }
    if (auto sep = sv::cli::takeOption(args, "--separator")) {
        // The separators a system gives the program, as --decimal takes them.
        if (*sep != "." && *sep != ",") return sv::cli::error("--separator takes \".\" or \",\", not \"" + *sep + "\"");
        options.decimalSeparator = (*sep)[0];
    }
    // Window 6 is shown for this polarizer angle (radians); without it, as for an angle not set.
    const auto typedAngle = sv::cli::takePolarizerAngle(args, "--polarizer-angle");
    if (!typedAngle) return sv::cli::error(typedAngle.error());
    sv::PolarizerAngle angle;
    if (*typedAngle) angle = **typedAngle;
    if (const std::string rest = sv::cli::leftover(args, 0); !rest.empty()) return sv::cli::error(rest);
    std::string line;
    int status = 0;
    for (long number = 1; std::getline(std::cin, line); ++number) {
        auto parsed = sv::parsePixelLine(line);
        if (!parsed) {
            std::cout << "error: " << parsed.error() << "\n\n";
            status = 1;
            continue;
        }
        // An addition kept as another single is told on standard error, in the windows' words.
        if (const std::string note = sv::keptAdditionNote(*parsed, number, options.decimalSeparator); !note.empty())
            std::cerr << note << '\n';
        const sv::ImageObject o = sv::onePixelObject(*parsed, fullScale, atLevelOnly);
        if (auto report = sv::pixelReport(o, options)) {
            sv::fillEllipsometryWindow(*report, angle, options.decimalSeparator);
            std::cout << sv::formatPixelReport(*report) << sv::sphere::markerCentres(*report);
        }
        std::cout << '\n';
    }
    return status;
}

const sv::cli::CliCommand kPixelInfo{"pixelinfo",
                                     "what the pixel windows show for pixels read from standard input "
                                     "(addition I0 I45 I90 I135 [Ik45 Ik135]); --depth 8|16, --separator C, "
                                     "--polarizer-angle RADIANS (window 6), --weights R,G,B (the weighted-sum rule's "
                                     "weights the intensities were made with; they set the level at which a frame counts as saturated, that of a white pixel under them)",
                                     runPixelInfo,
                                     "usage: stokesview-cli pixelinfo [--depth 8|16] [--weights R,G,B] [--separator C]\n"
                                     "       [--polarizer-angle RAD] < pixels\n",
                                     0};

}  // namespace
