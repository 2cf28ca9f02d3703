#pragma once
// A recognition project read as every route reads it: the main window's «Загрузить проект
// распознавания...», the network window's "Загрузить проект для обучения" (and a new run's re-read
// of the project), `stokesview-cli project` and `train`, and a save's read-back of what it wrote.
// The settings and reference objects, then the annealing block (steps, change methods,
// temperature, energy factors, inertia), so that the steps shown and trained with are the file's
// from the start, not only from the first re-read; then whether every object is whole
// (projectContentFault). A file refused at any step is refused on every route with the same
// message, so that one file has one verdict.
#include <filesystem>

#include "engine/network/project_reader.h"

namespace sv {

// `startTemperature` receives the file's temperature as the schedule's start (no cooling has
// started for a project just loaded). Nothing of `start` changes unless the outcome is ok.
// A value of the annealing block too large is refused as the reader refuses one (error 6); an
// object that is not whole is refused with the check's title and text. `bytes`, when given,
// receives the file's bytes as read.
ProjectReadOutcome readProjectForTraining(const std::filesystem::path& path, const NetworkSettings& start,
                                          float& startTemperature, char decimalSeparator, const ProjectReporter& report,
                                          std::string* bytes = nullptr);

// The same for a project's text `bytes`, named `fileName` in the fault report: what a file of
// these bytes gives a run, so that a writer can train on exactly what it wrote.
ProjectReadOutcome readProjectTextForTraining(std::string_view bytes, const std::string& fileName,
                                              const NetworkSettings& start, float& startTemperature,
                                              char decimalSeparator, const ProjectReporter& report);

}  // namespace sv
