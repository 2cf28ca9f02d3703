// stokesview-cli project FILE.txp [--planes DIR] [--weights R,G,B]: loads a recognition project as a
// freshly opened network window loads it for training (the settings `train` trains with) and prints
// them as name=value lines, each number as held and each weighted-sum object with the weights the
// project keeps for it, then the messages; exit 1 when the project is refused. With --planes DIR
// (or --out DIR, the folder every command writes into; "." is the current folder) the training
// set is built as a training start builds it, each object's frames read under its own rule and
// weights (--weights answers for a weighted-sum object whose project keeps none, and is printed for
// each object whose frames were read with it), and each object's planes are written to DIR as ";"
// tables. Without either nothing is written.
#include <array>
#include <cmath>
#include <utility>
#include <iostream>

#include "engine/app/training_start.h"
#include "engine/core/number_format.h"
#include "engine/network/project_frame_lookup.h"
#include "engine/network/project_reader.h"
#include "engine/network/training_set.h"
#include "tools/stokesview-cli/cli.h"
#include "tools/stokesview-cli/used_weights.h"

namespace {

// Every number as the program holds it: its shortest text that reads back as that value.
void printValues(const sv::NetworkSettings& v)
{
    const auto f = [](auto x) { return sv::formatShortest(x); };
    std::cout << "NetResultType=" << v.NetResultType << "\nNetInputType=" << v.NetInputType
              << "\nNetActivationKind=" << v.NetActivationKind << "\nNetDirectionRange=" << v.NetDirectionRange
              << "\nScaleRatioXY=" << f(v.ScaleRatioXY) << "\nNetTemperature=" << f(v.NetTemperature) << '\n';
    // The annealing steps, held as doubles that the project's single-precision text gave: each is
    // printed as that single, which reads back to the very double.
    const auto step = [](double x) {
        return static_cast<double>(static_cast<float>(x)) == x ? sv::formatShortest(static_cast<float>(x)) : sv::formatShortest(x);
    };
    const std::pair<const char*, const std::array<double, 3>*> rings[] = {{"NetStepIntensity", &v.NetStepIntensity},
                                                                         {"NetStepEllipticity", &v.NetStepEllipticity},
                                                                         {"NetStepAzimuth", &v.NetStepAzimuth},
                                                                         {"NetStepFeedback", &v.NetStepFeedback}};
    for (const auto& [name, ring] : rings)
        for (std::size_t k = 0; k < 3; ++k) std::cout << name << '(' << k + 1 << ")=" << step((*ring)[k]) << '\n';
    std::cout << "NetStepAzimuthCommon=" << step(v.NetStepAzimuthCommon) << "\nNetStepBias=" << step(v.NetStepBias)
              << "\nNetStepInitialSum=" << step(v.NetStepInitialSum) << "\nNetStepSteepness=" << step(v.NetStepSteepness)
              << '\n';
    std::cout << "NetRegularizationType=" << v.NetRegularizationType
              << "\nNetEightConnected=" << (v.NetEightConnected ? 1 : 0) << "\nNetNonNegative=" << (v.NetNonNegative ? 1 : 0)
              << "\nObjectCount=" << v.ReferenceObjectCount << '\n';
    for (int n = 1; n <= v.ReferenceObjectCount; ++n) {
        const sv::ReferenceObject& o = v.reference(n);
        const std::string p = "object" + std::to_string(n) + ".";
        std::cout << p << "ObjectWidth=" << o.ObjectWidth << '\n' << p << "ObjectHeight=" << o.ObjectHeight << '\n'
                  << p << "ObjectSelectionKind=" << o.ObjectSelectionKind << '\n';
        if (o.ObjectSelectionKind == 1) {
            std::cout << p << "ObjectEllipseFocusX=" << f(o.ObjectEllipseFocusX) << '\n'
                      << p << "ObjectEllipseFocusY=" << f(o.ObjectEllipseFocusY) << '\n'
                      << p << (o.ObjectEllipseVertical ? "ObjectEllipseLowerFocusY=" : "ObjectEllipseRightFocusX=")
                      << f(o.ObjectEllipseVertical ? o.ObjectEllipseLowerFocusY : o.ObjectEllipseRightFocusX) << '\n'
                      << p << "ObjectEllipseRadius=" << f(o.ObjectEllipseRadius) << '\n';
        } else if (o.ObjectSelectionKind >= 2 && o.ObjectSelectionKind <= 4) {
            std::cout << p << "ObjectPointX=" << o.ObjectPointX << '\n' << p << "ObjectPointY=" << o.ObjectPointY << '\n'
                      << p << "ObjectCornerX=" << o.ObjectCornerX << '\n' << p << "ObjectCornerY=" << o.ObjectCornerY << '\n';
            if (o.ObjectSelectionKind == 2)
                std::cout << p << "ObjectPlaneSlopeRadians=" << f(o.ObjectPlaneSlopeRadians) << '\n'
                          << p << "ObjectSlopeDirectionRadians=" << f(o.ObjectSlopeDirectionRadians) << '\n';
        }
        std::cout << p << "ObjectBrightnessRule=" << o.ObjectBrightnessRule << '\n';
        if (o.ObjectBrightnessRule == 6 && o.BrightnessWeightsGiven)
            sv::cli::printObjectWeights(n, o.BrightnessWeightRed, o.BrightnessWeightGreen, o.BrightnessWeightBlue);
        std::cout << p << "ObjectBrightnessAddition=" << f(o.ObjectBrightnessAddition) << '\n'
                  << p << "ObjectOverexposureApproximated=" << (o.ObjectOverexposureApproximated ? 1 : 0) << '\n';
        for (int s = 1; s <= 12; ++s)
            if (!o.ObjectFramePaths[static_cast<std::size_t>(s - 1)].empty())
                std::cout << p << "ObjectFramePaths(" << s << ")=" << o.ObjectFramePaths[static_cast<std::size_t>(s - 1)] << '\n';
    }
}

void printMessage(const sv::ProjectMessage& m)
{
    static const char* const kinds[] = {"notice", "warning", "fatal"};
    std::cout << "message." << kinds[m.kind] << '=' << (m.title.empty() ? "" : m.title + ": ") << m.text << '\n';
}

// Each object's planes as a ";" table: a header line, then one line per pixel of its working
// rectangle with its image column and row and the 38 planes.
int writePlanes(sv::NetworkSettings values, const std::filesystem::path& projectFile, const std::filesystem::path& dir,
                const std::optional<sv::GreyRule>& weights, char decimal)
{
    // The training start sizes the set with the scale ratio of the last sphere object.
    if (const auto ratio = sv::sphereScaleRatio(values)) values.ScaleRatioXY = *ratio;
    sv::TrainingSetHooks hooks;
    hooks.decimalSeparator = decimal;
    int unanswered = 0;
    hooks.askGreyRule = sv::cli::greyRuleAnswer(weights, unanswered);
    // Which file was read for a frame where another of the same name could have been.
    for (const std::string& line : sv::projectFrameChoices(values, projectFile.parent_path())) std::cerr << line << '\n';
    const auto set = sv::buildTrainingSet(values, projectFile.parent_path(), hooks);
    if (!set) return sv::cli::error(unanswered != 0 ? sv::cli::unansweredGreyRuleError(unanswered) : set.error());
    // The --weights answer where an object took it; the weights a project keeps were printed with it.
    sv::cli::printWeightsRead(*set, values, true);
    const auto planesFile = [&](std::size_t n) { return dir / ("object" + std::to_string(n + 1) + "_planes.txt"); };
    std::vector<std::filesystem::path> outputs;
    for (std::size_t n = 0; n < set->objects.size(); ++n) outputs.push_back(planesFile(n));
    if (const std::string refusal = sv::cli::outputsRefusal(outputs, sv::projectFilesRead(values, projectFile));
        !refusal.empty())
        return sv::cli::error(refusal);
    for (std::size_t n = 0; n < set->objects.size(); ++n) {
        const sv::TrainingObject& o = set->objects[n];
        std::string text = "x;y";
        for (int p = 1; p <= sv::kNeuroPlanes; ++p) text += ";" + std::to_string(p);
        text += "\r\n";
        const int left = static_cast<int>(o.region.FragmentLeft), top = static_cast<int>(o.region.FragmentTop);
        for (int j = 1; j <= o.planes.height; ++j) {
            for (int i = 1; i <= o.planes.width; ++i) {
                text += std::to_string(left + i - 1) + ";" + std::to_string(top + j - 1);
                for (int p = 1; p <= sv::kNeuroPlanes; ++p) {
                    // A value that is not a finite number leaves its cell empty.
                    const float v = o.planes.at(i, j, p);
                    text += ";" + (std::isfinite(v) ? sv::formatGeneral(v, 7, decimal) : std::string());
                }
                text += "\r\n";
            }
        }
        const std::filesystem::path out = planesFile(n);
        if (auto w = sv::cli::writeOutput(out, text); !w) return sv::cli::error(w.error());
        std::cout << "planes" << n + 1 << '=' << out.string() << " (" << o.planes.width << " x " << o.planes.height << ")\n";
    }
    return 0;
}

int runProject(sv::cli::Args& args)
{
    auto common = sv::cli::takeCommon(args);
    if (!common) return sv::cli::error(common.error());
    const auto planesOption = sv::cli::takeOption(args, "--planes");
    const auto weights = sv::cli::takeBrightnessWeights(args);
    if (!weights) return sv::cli::error(weights.error());
    if (planesOption && common->outGiven)
        return sv::cli::error("--planes and --out both name the folder of the planes: give one of them");
    std::optional<std::filesystem::path> planes;
    if (planesOption) planes = std::filesystem::u8path(*planesOption);
    else if (common->outGiven) planes = common->out;
    if (const std::string rest = sv::cli::leftover(args, 1); !rest.empty()) return sv::cli::error(rest);
    if (args.empty()) return sv::cli::error("project: a project file is needed");
    const std::filesystem::path file = args.front();
    // Nothing is printed into the project or a frame it names (`project a.txp >> a.txp`).
    const sv::FileRead projectRead{file, sv::FileRead::Kind::Project, 0, 0, {}};
    if (const std::string refusal = sv::cli::standardStreamsRefusal({projectRead}); !refusal.empty()) return sv::cli::error(refusal);
    std::vector<sv::ProjectMessage> messages;
    float startTemperature = 0.0f;
    // Judged as every route judges a project, the main window's open included.
    sv::ProjectReadOutcome read = sv::loadTrainingProject(
        file, sv::freshNetworkWindowSettings(), startTemperature, common->decimal,
        [&](const sv::ProjectMessage& m) { messages.push_back(m); });
    if (read.ok)
        if (const std::string refusal = sv::cli::standardStreamsRefusal(sv::projectFilesRead(read.values, file)); !refusal.empty())
            return sv::cli::error(refusal);
    // Planes built with a frame read as 0 where the window would ask are not written; the settings
    // alone read no frame and say what a build would do.
    if (read.ok && planes)
        if (const std::string refusal = sv::cli::missingFramePathRefusal(read.values); !refusal.empty()) return sv::cli::error(refusal);
    if (read.ok) {
        // What holds for the project taken is said after what the reading said; with --planes the
        // project is taken only once its planes are written, and what it sets is said then.
        if (!planes) messages.insert(messages.end(), read.noticesIfTaken.begin(), read.noticesIfTaken.end());
        printValues(read.values);
        for (const auto& [n, k] : sv::missingFramePaths(read.values))
            std::cout << "message.warning=У объекта № " << n << " для кадра № " << k
                      << " не найден путь к файлу изображения: кадр читается как 0.\n";
    }
    for (const auto& m : messages) printMessage(m);
    if (!read.ok) {
        std::string why;
        for (const auto& m : messages)
            if (m.kind == sv::ProjectMessage::Fatal) why += "\n" + (m.title.empty() ? "" : m.title + ": ") + m.text;
        return sv::cli::error("the project " + file.string() + " was refused" + (why.empty() ? "" : ":" + why));
    }
    if (planes) {
        // What was printed so far must have reached standard output before the planes are written.
        if (const std::string refusal = sv::cli::standardOutputRefusal(); !refusal.empty()) return sv::cli::error(refusal);
        if (const int code = writePlanes(read.values, file, *planes, *weights, common->decimal); code != 0) return code;
        for (const auto& m : read.noticesIfTaken) printMessage(m);
    }
    return 0;
}

const sv::cli::CliCommand kProject{"project", "reads a recognition project (--planes DIR or --out DIR writes its training planes)",
                                   runProject,
                                   "usage: stokesview-cli project FILE.txp [--planes DIR | --out DIR] [--weights R,G,B]\n"
                                   "The training planes are written into DIR (\".\": the current folder) only when one\n"
                                   "of the two is given.\n"};

}  // namespace
