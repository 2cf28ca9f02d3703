#pragma once
// The result files of a training run beside its project: the ideal targets at the start, the
// error, result and section pictures at every periodic save. The network window and the command
// line hand the same writers to their runs, so that one run leaves the same files either way.
#include <filesystem>

#include "engine/network/trainer.h"

namespace sv {

// Writers over `set` and `net` as they stand when a writer is called (both must outlive the run).
TrainingResultWriters projectResultWriters(const TrainingSet& set, const NetworkSettings& net,
                                           const std::filesystem::path& folder, char decimalSeparator);

}  // namespace sv
