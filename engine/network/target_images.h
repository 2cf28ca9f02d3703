#pragma once
// The ideal targets of the reference objects, written at the start of every training command:
// a picture of each region (selection grey, the rest green) and tables of the ideal values.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "engine/maps/raster.h"
#include "engine/network/network_settings.h"
#include "engine/network/training_set.h"

namespace sv {

// The region's picture: brightness plane 1 × 128 (clamped to 0..255), grey inside the selection,
// green outside.
Raster idealTargetPicture(const ObjectPlanes& planes);

// The file of object n's picture, and its target tables for a result type: each file's name and the
// plane it holds.
std::string idealTargetPictureName(int object);
struct IdealTargetTable {
    std::string name;
    int plane = 0;
};
std::vector<IdealTargetTable> idealTargetTables(int resultType, int object);

// Writes every object's picture and target tables into `folder`; the first failure names its file.
Result<void> saveIdealTargets(const TrainingSet& set, const NetworkSettings& net, const std::filesystem::path& folder,
                              char separator);

}  // namespace sv
