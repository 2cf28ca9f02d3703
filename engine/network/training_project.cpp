/*
 * Reads a project in two stages, from a file or from text in memory. Both entry points run the
 * general reader, then pass its outcome and the same bytes to takeAnnealingBlock, which checks the
 * objects and rereads the annealing settings over the values. A refusal in that second stage
 * reports a Fatal message, clears ok and puts the start settings back.
 */
#include "engine/network/training_project.h"

#include "engine/core/text_file.h"
#include "engine/network/project_check.h"
#include "engine/network/trainer.h"

namespace sv {

namespace {

// The annealing block of a project's `bytes` taken over a read that succeeded, then the check that
// its objects are whole.
void takeAnnealingBlock(ProjectReadOutcome& read, std::string_view bytes, const std::string& fileName,
                        const NetworkSettings& start, float& startTemperature, const ProjectReporter& report)
{
    // A read that already failed passes through as it is, with no second message from here.
    if (!read.ok) return;
    if (const auto fault = projectContentFault(read.values, bytes)) {
        report({ProjectMessage::Fatal, fault->title, fault->text});
        read.ok = false;
        read.values = start;
        return;
    }
    read.values.NetCoolingStarted = false;
    // The reread works on a copy, so a fault leaves the caller's temperature as it was; only the
    // last line hands the new one over.
    float temperature = startTemperature;
    const AnnealingReread rr = rereadAnnealingSettings(bytes, read.values, temperature, false, false);
    if (rr.faultNumber != 0) {
        // Refused as the reader refuses a value it cannot take: nothing of the file is loaded.
        report({ProjectMessage::Fatal, "", projectFaultText(fileName, rr.faultNumber, rr.faultDescription)});
        read.ok = false;
        read.values = start;
        return;
    }
    startTemperature = temperature;
}

}  // namespace

ProjectReadOutcome readProjectForTraining(const std::filesystem::path& path, const NetworkSettings& start,
                                          float& startTemperature, char sep, const ProjectReporter& report,
                                          std::string* bytesOut)
{
    std::string bytes;
    ProjectReadOutcome read = readProjectFile(path, start, 1, sep, report, &bytes);
    // Handed out before the second stage, so the caller has the bytes even when the project is
    // then refused.
    if (bytesOut) *bytesOut = bytes;
    // A path ending in a separator has an empty file name; the whole path then names the project
    // in a fault.
    const std::string name = path.filename().empty() ? pathText(path) : pathText(path.filename());
    takeAnnealingBlock(read, bytes, name, start, startTemperature, report);
    return read;
}

ProjectReadOutcome readProjectTextForTraining(std::string_view bytes, const std::string& fileName,
                                              const NetworkSettings& start, float& startTemperature, char sep,
                                              const ProjectReporter& report)
{
    ProjectReadOutcome read = readProjectText(bytes, fileName, start, 1, sep, report);
    takeAnnealingBlock(read, bytes, fileName, start, startTemperature, report);
    return read;
}

}  // namespace sv
