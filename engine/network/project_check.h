#pragma once
// Whether a project read without a fatal error describes objects that can be opened: a file cut
// short or edited by hand may leave an object without its size, its shape or its frames. The
// check runs before anything of an open session is replaced.
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace sv
