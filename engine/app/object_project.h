#pragma once
// The open image objects as a recognition project: the network settings in force with one
// reference object per open image object.
#include <filesystem>
#include <span>
#include <string>

#include "engine/core/result.h"
#include "engine/network/network_settings.h"

namespace sv {

struct Session;

// The open image objects written to `path` as a project with the settings in force; the project
// as a run loads the file written (values the file holds less finely than memory as the file gives
// them), so that a caller can take its reference objects and train what the file trains. An object that cannot stand in a
// project refuses the save, unless it is one of `closedObjects` (numbers of objects whose windows
// the user closed): such an object is left out, the objects after it keep their order, and
// `leftOutNotice` receives what the user is told after the save (empty when there is nothing to
// tell): a line per object left out, saying why, then that the rest were written in their order;
// after that, a line per object written without its frames behind the compensator, which the
// project does not keep, then what that means when the project is opened.
Result<NetworkSettings> saveImageObjectsAsProject(const Session& session, const std::filesystem::path& path,
                                                  std::span<const int> closedObjects = {},
                                                  std::string* leftOutNotice = nullptr);

// The network's project in force (its settings and reference objects, as the network window shows
// them) written to `path`, read back as `saveImageObjectsAsProject` reads its file back; the image
// objects play no part.
Result<NetworkSettings> saveNetworkProject(const Session& session, const std::filesystem::path& path);

}  // namespace sv
