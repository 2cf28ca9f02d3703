#pragma once
// Where a project's frame is. A project names its frames by the paths they had where it was made
// (often a Windows drive path); moved with its data, the frame is the file at that path if there is
// one, else the file whose path ends with the longest part of the written one, looked for from the
// project's folder and each folder above it (a longer part wins over a nearer folder; among equal
// parts the nearest folder), and the bare name in the project's folder last. Every reader of
// projects finds its frames here: the open, its checks, the training set, the files a command reads.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/network/network_settings.h"

namespace sv {

struct ProjectFrameLookup {
    // The file to read; the written path (either separator taken as this system's) when none is found.
    std::filesystem::path path;
    bool found = false;
    // Other files the written path could lead to whose content is not the one taken, in the order
    // the search met them.
    std::vector<std::filesystem::path> otherContent;
};

// `written` is the path as the project holds it (text; a name kept in the Windows code page is
// also looked up as those bytes); `projectFolder` is the folder of the project file (empty: the
// current one).
ProjectFrameLookup lookUpProjectFrame(const std::string& written, const std::filesystem::path& projectFolder);

// The lookup's file alone.
std::filesystem::path resolveProjectFramePath(const std::string& written, const std::filesystem::path& projectFolder);

inline constexpr const char* kProjectFrameChoiceTitle = "Кадры проекта";

// For each frame and background of objects 1..ReferenceObjectCount that another file of other
// content could also be, one line saying which file is read and which are not; then, for each
// object, one line for each of its files found in another folder than the others the project
// keeps in the same folder as it (a take found partly elsewhere), naming the file read.
std::vector<std::string> projectFrameChoices(const NetworkSettings& values, const std::filesystem::path& projectFolder);

// The lines above as one message, empty when there are none.
std::string projectFrameChoiceText(const std::vector<std::string>& lines);

}  // namespace sv
