#pragma once
// Whether a slot of an object may take a file, and if not, why in words. Every route that puts a
// file into a slot asks this one question — the open dialog's note and its Open button, the frame
// it offers, the load itself and a project's open —
// so none of them proposes what another refuses, and a refusal reads the same wherever it is met.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/app/files_read.h"
#include "engine/frames/frame_file.h"
#include "engine/model/image_object.h"

namespace sv {

struct SlotVerdict {
    enum class Reason { None, Unreadable, Held, SizeDepth, Kind };
    Reason reason = Reason::None;
    std::string words;  // why the slot does not take the file; empty when it does
    // The slot holds the object's only frame (or the object has none): the file may be of any
    // size, depth and kind, and the object takes them on from it.
    bool takesOn = false;
    std::optional<FileRead> held;  // Reason::Held: the slot that holds the file
    bool takes() const { return reason == Reason::None; }
};

// Whether the object's slot `slot` is the only one that holds a frame, or none does.
bool slotHoldsOnlyFrame(const ImageObject& o, int slot);

// The file as one of the object's slots holds it (its frame, or the background subtracted from
// its frame), judged by what the file is, not how its path is spelt: another slot's, or the slot's
// own where the load would subtract the file from the frame it belongs to. None: no slot holds it.
std::optional<FileRead> slotHoldingFile(const ImageObject& o, int number, int slot, const std::filesystem::path& file,
                                        bool subtracts);

// The path alone: refused when another slot already holds the file (before anything of it is
// read, so that a dialog does not even show it as ready).
SlotVerdict slotVerdictForPath(const ImageObject& o, int number, int slot, const std::filesystem::path& file);

// The file read (`frame`, its header as the readers take it): the path's verdict, then its size,
// depth and kind against the object's other frames. `number` is the object's number (its words).
SlotVerdict slotVerdict(const ImageObject& o, int number, int slot, const std::filesystem::path& file,
                        const ParsedFrame& frame);

// The whole question from the file on disk: read, then judged; a file the readers refuse is
// refused in their words.
SlotVerdict slotVerdictForFile(const ImageObject& o, int number, int slot, const std::filesystem::path& file);

// What the open dialog shows for the file `file` (its bytes `bytes`) chosen for the slot: the
// readers' examination, with the verdict's words as the note and the error wherever the slot
// does not take the file. The size line is red only against the object's other frames.
FrameExamination examineForSlot(const ByteReader& bytes, const std::filesystem::path& file, const ImageObject& o,
                                int number, int slot, bool wantPreview, char decimalSeparator);

}  // namespace sv
