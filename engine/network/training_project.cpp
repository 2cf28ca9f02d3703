#include "engine/network/training_project.h"

#include "engine/core/text_file.h"
#include "engine/network/trainer.h"

namespace sv {

ProjectReadOutcome readProjectForTraining(const std::filesystem::path& path, const NetworkSettings& start,
                                          float& startTemperature, char sep, const ProjectReporter& report,
                                          std::string* bytesOut)
{
    std::string bytes;
    ProjectReadOutcome read = readProjectFile(path, start, 1, sep, report, &bytes);
    if (bytesOut) *bytesOut = bytes;
    if (!read.ok) return read;
    read.values.NetCoolingStarted = false;
    float temperature = startTemperature;
    const AnnealingReread rr = rereadAnnealingSettings(bytes, read.values, temperature, false, false);
    if (rr.faultNumber != 0) {
        // Refused as the reader refuses a value it cannot take: nothing of the file is loaded.
        const std::string name = path.filename().empty() ? pathText(path) : pathText(path.filename());
        report({ProjectMessage::Fatal, "", projectFaultText(name, rr.faultNumber, rr.faultDescription)});
        read.ok = false;
        read.values = start;
        return read;
    }
    startTemperature = temperature;
    return read;
}

}  // namespace sv
