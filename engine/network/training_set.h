#pragma once
// The network's training set: for every reference object of a project its frames are read, each
// pixel of its working rectangle is analysed, and its inputs, ideal outputs and weight are stored
// in the planes of the set. A build either succeeds completely or gives the reason it cannot.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/compute/grey_conversion.h"
#include "engine/core/result.h"
#include "engine/network/reference_frames.h"
#include "engine/network/training_targets.h"

namespace sv {

struct TrainingObject {
    TrainingRegion region{};
    ObjectPlanes planes{};
    // The weighted-sum rule and the weights the object's frames were read with, when the pixels of
    // a frame went through them (colour or palette frames); none for another rule or frames whose
    // levels are read as they are.
    std::optional<GreyRule> weightedSum{};
};

struct TrainingSet {
    std::vector<TrainingObject> objects;  // reference object n at index n - 1
    int largestWidth = 0;                 // of the working rectangles
    int largestHeight = 0;
};

// Frame slots 1..4 of the reference objects that have no frame path: (object, slot). A build reads
// such a slot as 0.
std::vector<std::pair<int, int>> missingFramePaths(const NetworkSettings& net);

// The scale ratio X to Y that sizing the set gives: the ratio of the horizontal semi-axis of the
// last sphere object's ellipse to its vertical one. None when no sphere object has an ellipse; the
// project's own value then stands.
std::optional<float> sphereScaleRatio(const NetworkSettings& net);

// What a build asks and tells while it runs, on the thread that runs it.
struct TrainingSetHooks {
    // Asked for each frame slot without a path, object by object and slot by slot as the build
    // reaches it (the question of `missingFramePathQuestion`); false abandons the build. Unset: go on.
    std::function<bool(int object, int slot)> continueWithoutPath;
    // The build's progress: frame files read and objects computed so far, of all there are.
    std::function<void(long done, long total)> progress;
    // Asked, as the build reaches it, for the grey rule of a weighted-sum object whose project keeps
    // no factors (a file written before they were kept) and whose frames hold a coloured pixel: the
    // choice of the brightness-rule dialog, as a new colour object is asked; nothing abandons the
    // build. Unset: the object reads as one without a rule (its red component).
    std::function<std::optional<GreyRule>(int object)> askGreyRule;
    // The system's decimal separator, for the numbers of the build's messages.
    char decimalSeparator = '.';
};

// Builds the set of the project's reference objects, each read under its own grey rule and
// factors. Frame paths are resolved against `projectFolder` (a frame missing at its path is looked
// for by name there). A build that stops gives its message as the error; `stopped`, when given,
// receives it with its title and icon (an empty text when the user chose to stop).
Result<TrainingSet> buildTrainingSet(const NetworkSettings& net, const std::filesystem::path& projectFolder,
                                     const TrainingSetHooks& hooks = {}, BuildMessage* stopped = nullptr);

}  // namespace sv
