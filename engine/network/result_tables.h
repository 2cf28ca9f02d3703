#pragma once
// The network's tables of per-pixel values ("; "-separated cells, CRLF lines, no heading) and the
// closing report of a training run.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "engine/network/network_settings.h"
#include "engine/network/training_set.h"

namespace sv {

// One plane of an object's region as a table: a line per row, top first; `decimals` 3 or 0.
std::string networkResultTable(const ObjectPlanes& planes, int plane, int decimals, char separator);

// The name of object n's output table under `resultType` (no folder); empty outside 1..11.
std::string resultTableName(int resultType, int object);

// Writes every object's output table (plane 20) into `folder`. Gives the names written, in order,
// or the first failure naming its file (the tables before it stay).
Result<std::vector<std::string>> saveResultTables(const TrainingSet& set, const NetworkSettings& net,
                                                  const std::filesystem::path& folder, char separator);

// The figures of a finished run that the report quotes.
struct TrainingFigures {
    std::int32_t iteration = 1;        // NetIteration: one past the iterations done
    float meanRelativeError = 0.0f;    // a fraction
    float temperature = 0.0f;          // reached
    float startTemperature = 0.0f;
};

// The closing report's text (CRLF line breaks, none after the last line).
std::string trainingReport(int resultType, const TrainingFigures& figures, const std::vector<std::string>& tableNames,
                           char separator);

}  // namespace sv
