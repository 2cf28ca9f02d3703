#include "engine/network/training_project.h"

#include "engine/network/trainer.h"

namespace sv {

ProjectReadOutcome readProjectForTraining(const std::filesystem::path& path, const NetworkSettings& start,
                                          float& startTemperature, char sep, const ProjectReporter& report)
{
    std::string bytes;
    ProjectReadOutcome read = readProjectFile(path, start, 1, sep, report, &bytes);
    if (!read.ok) return read;
    read.values.NetCoolingStarted = false;
    float temperature = startTemperature;
    rereadAnnealingSettings(bytes, read.values, temperature, false, false);
    startTemperature = temperature;
    return read;
}

}  // namespace sv
