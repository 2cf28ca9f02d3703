#pragma once
// The files the program has read its objects and projects from. No save and no training run of the
// program writes over one of them, however the name it is given is written: the windows and the
// command line ask these functions before anything is written.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/frames/same_file.h"

namespace sv {

struct ImageObject;
struct NetworkSettings;
struct Session;

// The frames of an image object and the backgrounds subtracted from them, slot by slot: only the
// slots loaded (a slot not loaded holds nothing, whatever path it was left with).
std::vector<FileRead> objectFilesRead(const ImageObject& object, int number);
// The files a project's training set is built from: the project itself, then the four frames of
// each reference object and their backgrounds, found as the build finds them from the project's
// folder.
std::vector<FileRead> projectFilesRead(const NetworkSettings& net, const std::filesystem::path& project);
// Every object the session holds (a closed window's object too: a project save still names its
// frames), then the project in force (the one the main window opened or the network window
// loaded or wrote) with its reference objects' frames and backgrounds, as projectFilesRead gives
// them: a training run reads them all again.
std::vector<FileRead> sessionFilesRead(const Session& session);
// The same without the projects: what a project save may write over is only another project, never
// a frame, the project's own included.
std::vector<FileRead> framesOnly(std::vector<FileRead> reads);

// A file of the folder a training run writes into that the run would write over although it is
// one of the files read, found by its name among the names the run writes (its records, weights,
// target pictures and tables, and the pictures of every periodic save, whatever its number). The
// folder is the one the run's writes reach: a folder not there yet and a ".." after it are followed
// as made ("nodir/.." is the current folder).
struct RunOverwrite {
    std::filesystem::path written;  // the file in the run's folder, named from `folder` as given
    FileRead read;
};
std::optional<RunOverwrite> trainingRunOverwrite(const NetworkSettings& net, int objects, const std::filesystem::path& folder,
                                                 std::span<const FileRead> reads);

// Why a training run could not write its files into `folder`, asked before it starts (nothing is
// written meanwhile): the folder cannot be made or takes no new file, or a name the run writes
// there is taken by a folder or by a file protected from replacement; writeObstacle's sentence,
// empty when nothing stands in the way.
std::string trainingRunObstacle(const NetworkSettings& net, int objects, const std::filesystem::path& folder);

// The refusal of a write of `target`, which is `read`, ending in what comes of it (`outcome`).
std::string overReadRefusal(const std::filesystem::path& target, const FileRead& read, const std::string& outcome);
// A save dialog's: the dialog stays for another name.
std::string saveOverReadRefusal(const std::filesystem::path& target, const FileRead& read);
// A training start's refusal: nothing is written and no run starts.
std::string runOverReadRefusal(const RunOverwrite& overwrite);

}  // namespace sv
