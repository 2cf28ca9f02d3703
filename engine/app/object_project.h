#pragma once
// The open image objects as a recognition project: the network settings in force with one
// reference object per open image object.
#include <filesystem>

#include "engine/core/result.h"
#include "engine/network/network_settings.h"

namespace sv {

struct Session;

// The open image objects written to `path` as a project with the settings in force; the project
// as written, so that a caller can take its reference objects.
Result<NetworkSettings> saveImageObjectsAsProject(const Session& session, const std::filesystem::path& path);

}  // namespace sv
