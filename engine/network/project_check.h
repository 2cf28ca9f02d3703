#pragma once
// Whether a project read without a fatal error describes objects that can be opened: a file cut
// short or edited by hand may leave an object without its size, its shape or its frames. The
// check runs before anything of an open session is replaced.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/network/network_settings.h"

namespace sv {

inline constexpr const char* kProjectContentFaultTitle = "Ошибка: проект описан не полностью";

struct ProjectContentFault {
    std::string title;
    std::string text;
};

// The first fault of the project `values` read from `bytes`, or nothing when every object
// 1..ReferenceObjectCount has its width and height, a shape (ellipse, plane or cylinder) and, for a
// rectangle, corners inside the image, and the file does not stop inside a frame path (its last
// line a path without a line end). A project without objects is a fault as well. A frame slot
// without a path is no fault of the file: each route asks about it or says it, as a training
// start does (missingFramePaths).
std::optional<ProjectContentFault> projectContentFault(const NetworkSettings& values, std::string_view bytes);

// A frame file (or the background of a frame) that a project names and that is found neither at
// its path nor by its path's end from the project's folder upwards, by the lookup every reader of
// projects uses (lookUpProjectFrame), or a frame found whose header gives another size than its object's
// in the project (the open would not read it either). `slot` is 1..6; `written` is the path as
// the project holds it.
struct UnfoundProjectFrame {
    int object = 0;
    int slot = 0;
    bool background = false;
    std::string written;
    int width = 0, height = 0;  // the size of a frame found of another size; 0 for a file not found
    bool otherSize() const { return width > 0; }
};

struct ProjectFrameSearch {
    std::vector<UnfoundProjectFrame> unfound;  // object by object, each frame before its background
    bool anyFrameFound = false;                // a frame (not a background) of some object was found, of its size
    bool isUnfound(int object, int slot, bool background) const;
};

// The search, before anything of an open session is replaced: which of the frames the project's
// objects 1..ReferenceObjectCount name cannot be found from `projectFolder`.
ProjectFrameSearch searchProjectFrames(const NetworkSettings& values, const std::filesystem::path& projectFolder);

// The message and the question about the files not found (and the frames of another size), each
// naming every one of them once, with the folder that was searched besides their paths. The
// message refuses the project (none of its frames found of its size: it would open nothing but
// empty objects); the question lets the user open it without those files, the objects that lack
// them not computed.
inline constexpr const char* kUnfoundProjectFramesTitle = "Файлы кадров проекта не найдены";
inline constexpr const char* kOtherSizeProjectFramesTitle = "Кадры проекта другого размера";
inline constexpr const char* kUnfoundOrOtherSizeProjectFramesTitle = "Файлы кадров проекта не найдены или другого размера";
// The title of the message and the question: files not found (frames or backgrounds), frames of
// another size, or both.
std::string unfoundProjectFramesTitle(const ProjectFrameSearch& search);
std::string unfoundProjectFramesRefusal(const ProjectFrameSearch& search, const std::filesystem::path& projectFolder,
                                        const NetworkSettings& values);
std::string unfoundProjectFramesQuestion(const ProjectFrameSearch& search, const std::filesystem::path& projectFolder,
                                         const NetworkSettings& values);

}  // namespace sv
