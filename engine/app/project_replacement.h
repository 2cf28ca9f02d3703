#pragma once
// What a project open does to the open objects: those beyond the project's object count are closed
// with their windows, and those that hold frames only once the user agrees; an object the
// project's object replaces hands on its frames' alignment only when those are the same frames.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/model/frame_store.h"

namespace sv {

struct Session;
struct ImageObject;
struct ReferenceObject;

// The open objects above `projectObjectCount` that hold a frame, in their order.
std::vector<int> objectsWithFramesClosedByProject(const Session& session, int projectObjectCount);

// The question asked before those objects are closed, naming them.
std::string closeObjectsForProjectQuestion(std::span<const int> objects);

// The alignment of an object's frames (the check done, the frame shifts, the reference frame) and
// the frames it was set for: the files (frames and backgrounds, slot by slot), their size and the
// pictures read from them.
struct FrameAlignment {
    bool checked = false;
    std::array<std::optional<int>, 6> FrameShiftX{};
    std::array<std::optional<int>, 6> FrameShiftY{};
    std::int16_t ReferenceFrame = 1;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::array<std::array<std::string, 2>, 6> paths;
    FrameStore frames;  // only of an aligned object: nothing else is compared with it
};
FrameAlignment frameAlignmentOf(const ImageObject& object);
// The same of an object about to be replaced: its frames are moved out rather than copied.
FrameAlignment handOverFrameAlignment(ImageObject& object);

// The shifts stay with the pictures they were set for: the object that takes the place of an
// aligned one (a project's object, its frames read) takes that alignment only when it names the
// same frame files, at the same size, and what it read from them is what the aligned object held
// (a file overwritten by another picture of the same name and size is another frame). Any other
// object stays unaligned, and its first computation checks its alignment, as in a fresh program.
// True when the alignment was taken.
bool takeAlignmentOfSameFrames(ImageObject& object, const FrameAlignment& before);

// The grey rule a project's object opens with: its rule and, for the weighted sum, the factors the
// project keeps. A weighted-sum object whose project keeps no factors (a file written before they
// were kept) opens with no rule: its first coloured pixel asks for one, as a new colour object's
// does, rather than computing with factors of 0.
void takeGreyRuleOfReference(ImageObject& object, const ReferenceObject& reference);

}  // namespace sv
