#pragma once
// The central section of every reference object at each periodic save: target and output along
// the region's middle row, with the error between them as a coloured band (result types 1..5).
#include <filesystem>
#include <string>

#include "engine/core/result.h"
#include "engine/maps/raster.h"
#include "engine/network/network_settings.h"
#include "engine/network/training_set.h"

namespace sv {

// The section picture of one object; empty for result types without a section.
Raster centralSection(const ObjectPlanes& planes, int resultType, int directionRange);

// File name (no folder) of object n's section; empty for result types without a section.
std::string centralSectionName(int saveNumber, int resultType, int object);

// Writes every object's section into `folder` (nothing for result types 6..11); the first failure
// names its file.
Result<void> saveCentralSections(const TrainingSet& set, const NetworkSettings& net,
                                 const std::filesystem::path& folder, int saveNumber);

}  // namespace sv
