#pragma once
// The result files of a training run beside its project: the ideal targets at the start, the
// error, result and section pictures at every periodic save. The network window and the command
// line hand the same writers to their runs, so that one run leaves the same files either way.
#include <filesystem>
#include <string>

#include "engine/network/trainer.h"

namespace sv {

// Writers over `set` and `net` as they stand when a writer is called (both must outlive the run).
TrainingResultWriters projectResultWriters(const TrainingSet& set, const NetworkSettings& net,
                                           const std::filesystem::path& folder, char decimalSeparator);

// Whether a run on `net` with `objects` reference objects writes a file of this name into its
// folder: its records and weights, the ideal targets, the result tables, and the pictures of its
// periodic saves, whatever a save's number.
bool writtenByTrainingRun(const std::string& fileName, const NetworkSettings& net, int objects);

}  // namespace sv
