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
// objects play no part. Its frames are written by the whole paths at which they are found from where
// the project in force lies, so that the file opens them wherever it is written; a frame found
// nowhere refuses the save before anything is written.
Result<NetworkSettings> saveNetworkProject(const Session& session, const std::filesystem::path& path);

// The same two projects as they would read back once written to `path`, nothing written: a run's
// start settles what it trains first and writes the file last, with the values the run starts with.
Result<NetworkSettings> imageObjectsProject(const Session& session, const std::filesystem::path& path,
                                            std::span<const int> closedObjects = {}, std::string* leftOutNotice = nullptr);
Result<NetworkSettings> networkProject(const Session& session, const std::filesystem::path& path);
// `project` (such a read-back, with the run's values) written to `path`: the read-back of what was written.
Result<NetworkSettings> writeProjectForRun(const Session& session, const NetworkSettings& project,
                                           const std::filesystem::path& path);

}  // namespace sv
