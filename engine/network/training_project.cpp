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
    const AnnealingReread annealing = rereadAnnealingSettings(bytes, read.values, temperature, false, false);
    // A number of the annealing block too large to keep ends the reading as the reader's own lines do.
    if (!annealing.tooLargeLine.empty()) {
        report({ProjectMessage::Fatal, "",
                projectFaultText(projectFileName(path), 6,
                                 projectLineFault("Переполнение: значение слишком велико.", annealing.tooLargeLine))});
        read.ok = false;
        read.values = start;
        return read;
    }
    startTemperature = temperature;
    return read;
}

}  // namespace sv
