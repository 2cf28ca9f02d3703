#pragma once
// What a project open does to the open objects beyond the project's object count: they are closed
// with their windows, and those that hold frames only once the user agrees.
#include <span>
#include <string>
#include <vector>

namespace sv {

struct Session;

// The open objects above `projectObjectCount` that hold a frame, in their order.
std::vector<int> objectsWithFramesClosedByProject(const Session& session, int projectObjectCount);

// The question asked before those objects are closed, naming them.
std::string closeObjectsForProjectQuestion(std::span<const int> objects);

}  // namespace sv
