#pragma once
// The weights file "Весовые коэффициенты.txt" beside a project: the neuron's weights, the inertia
// sums and, after a line of underscores, a report on the training for the person reading it. The
// writer replaces the file atomically; the reader takes a file only when all of it is sound.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "engine/network/neuron.h"

namespace sv {

inline constexpr const char* kWeightsFileName = "Весовые коэффициенты.txt";

// What the report section prints besides the weights.
struct TrainingSummary {
    int resultType = 4;
    double energySmoothness = 0, energyRelativeError = 0, energyAbsoluteError = 0;
    double ka = 1, kb = 0, kc = 1;
    float meanRelativeError = 0;
    long iteration = 1;
    double energyChange1000 = 0.011, previousEnergyChange1000 = 0;
    float temperature = 0;
    int convergenceCycles = 0;
    int activationKind = 0;
    int directionRange = 0;
    bool eightConnected = false;
    struct Object {
        int selectionKind = 0;
        float width = 0, height = 0;  // right − left + 1, bottom − top + 1
    };
    std::vector<Object> objects;
    std::string projectFileName;
};

// The whole file's text (UTF-8, CR LF line ends). Every weight is written with at least the usual
// decimals and as many more as it needs to read back as the same single-precision value.
std::string writeWeightsText(const WeightSet& w, const TrainingSummary& summary, char decimalSeparator);
Result<void> saveWeightsFile(const std::filesystem::path& folder, const WeightSet& w, const TrainingSummary& summary,
                             char decimalSeparator);

// The weights read from `text` over `start`: every weight and inertia sum of the weights section
// must be there and sound, else nothing is taken. Either decimal separator is read. Of the report
// section only the "Крутизна = " line is read.
Result<WeightSet> readWeightsText(std::string_view bytes, const WeightSet& start);

// The message of a failed load from `folder`, as the user sees it: (title, text).
struct WeightsLoad {
    bool ok = false;
    WeightSet weights;
    std::string title;  // empty for the missing file
    std::string message;
};
WeightsLoad loadWeightsFile(const std::filesystem::path& folder, const WeightSet& start);
// The same for a weights file chosen by the user.
WeightsLoad loadWeightsFrom(const std::filesystem::path& path, const WeightSet& start);

}  // namespace sv
