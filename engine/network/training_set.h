#pragma once
// The network's training set: for every reference object of a project its frames are read, each
// pixel of its working rectangle is analysed, and its inputs, ideal outputs and weight are stored
// in the planes of the set. A build either succeeds completely or gives the reason it cannot.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/compute/grey_conversion.h"
#include "engine/core/result.h"
#include "engine/network/training_targets.h"

namespace sv {

struct TrainingObject {
    TrainingRegion region;
    ObjectPlanes planes;
};

struct TrainingSet {
    std::vector<TrainingObject> objects;  // reference object n at index n - 1
    int largestWidth = 0;                 // of the working rectangles
    int largestHeight = 0;
};

// Frame slots 1..4 of the reference objects that have no frame path: (object, slot). The user is
// asked about them before a build; a build reads such a slot as 0.
std::vector<std::pair<int, int>> missingFramePaths(const NetworkSettings& net);

// Builds the set of the project's reference objects. Frame paths are resolved against
// `projectFolder` (a frame missing at its path is looked for by name there). `weights` gives the
// weighted-sum rule its factors.
Result<TrainingSet> buildTrainingSet(const NetworkSettings& net, const std::filesystem::path& projectFolder,
                                     const GreyRule& weights);

}  // namespace sv
