#pragma once
// The error and result maps of every reference object, written at each periodic save of a run.
#include <filesystem>
#include <string>

#include "engine/core/result.h"
#include "engine/maps/raster.h"
#include "engine/network/network_settings.h"
#include "engine/network/training_set.h"

namespace sv {

// The relative error of the output against the result type's target, pixel by pixel.
Raster errorMap(const ObjectPlanes& planes, int resultType);
// The output in the result type's colour scale.
Raster resultMap(const ObjectPlanes& planes, int resultType);

// File names (no folder) of object n's maps at save `saveNumber`.
std::string errorMapName(int saveNumber, int selectionKind, int object);
std::string resultMapName(int saveNumber, int resultType, int object);

// Writes both maps of every object into `folder`; the first failure names its file.
Result<void> saveErrorAndResultMaps(const TrainingSet& set, const NetworkSettings& net,
                                    const std::filesystem::path& folder, int saveNumber);

}  // namespace sv
