#pragma once
// The frame-load command without its windows: which slot a file goes to, the checks against the
// object, background subtraction, the loaded-slot bookkeeping, the synthesis offer, the start of
// the computation and the next active slot.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/session.h"
#include "engine/frames/frame_file.h"
#include "engine/frames/same_file.h"

namespace sv {

// A second load into a loaded slot of a 24-bit bitmap object subtracts the new frame; the user is
// warned before the dialog opens. Other kinds cannot be subtracted: a reload replaces the frame.
bool reloadSubtracts(const ImageObject& object, int slot);
std::string reloadWarningText(int slot);

// What a load does to the slot it fills: fills an empty one, subtracts the file from the frame the
// slot holds, or puts the file in that frame's place.
enum class Reload { Fill, Subtract, Replace };
// Before the file is chosen: the load of a file of the object's own kind.
Reload reloadOf(const ImageObject& object, int slot);
// With the file chosen: what loading `frame` really does.
Reload reloadOf(const ImageObject& object, int slot, const ParsedFrame& frame);
// The warning of a load that puts a file in the place of the frame a slot holds, in words true for
// that object's frames (and for the chosen file's format, when it is known and is what keeps the
// load from subtracting).
std::string reloadReplaceText(const ImageObject& object, int slot, const ParsedFrame* chosen = nullptr);

// Zoom of an object after its first frame of size width × height: lowered while zoom × the
// larger side exceeds 3400 (at least 1), the zooms the list offers for that size, and whether the
// grid box is available (zoom above 2).
struct ZoomList {
    int zoom = 1;
    std::vector<int> zooms;
    bool gridEnabled = false;
};
ZoomList firstFrameZoom(int zoom, int width, int height);

// The slot the next load goes to and the marker and menu caption that show it.
struct NextSlot {
    bool changed = false;
    int slot = 0;
    int fillStyle = 0;       // marker fill: 2 horizontal, 5 downward diagonal, 3 vertical, 4 upward, 7 cross
    int markerTopLabel = -1; // -1: marker top 1; 1 or 3: below that element of the background labels
    std::string caption;     // caption of the load menu item
};
NextSlot chooseNextSlot(const std::array<bool, 6>& currentFrameLoaded, bool compensatorTilesShown);
// Caption of the load menu item while slot 1..6 is the one the next load fills ("" otherwise).
const char* loadMenuCaption(int slot);

// What a load did, for the windows to show.
struct FrameLoadOutcome {
    bool loaded = false;
    std::string error;          // why nothing was loaded (message for the user)
    bool formatFault = false;   // the file was read but is not a frame the readers know
    // A frame refused for its kind beside the object's frames of another: both kinds (else None).
    FrameKind frameKind = FrameKind::None, objectKind = FrameKind::None;
    int slot = 0;
    bool firstFrame = false;
    bool subtracted = false;    // the file was subtracted as a background
    ZoomList zoomList;          // valid when firstFrame
    std::string fileLabel;      // new caption of the slot's file-name label (when !subtracted)
    std::string backgroundLabel;// new caption of the slot's background line
    int synthesisButton = 0;    // slot 1..4 whose synthesis button is offered, 0 none
    bool synthesisEnabled = false;
    int hiddenSynthesisButton = 0;  // slot whose button is hidden because slots 1..4 are loaded
    bool computationStarted = false;
    // Set when nothing was loaded because the load would subtract or replace other than the user
    // was told: what it would do, and the words to tell it in.
    std::optional<Reload> untold;
    std::string untoldText;
    NextSlot next;
    // The file's name and path, for the session's `FrameFileName` and `FramePath` (the caller
    // sets them, see rememberFrameNames); empty when no slot was chosen for it.
    std::string frameFileName;
    std::string framePath;
};

// The session remembers the file a load read last (also one that was not a frame).
void rememberFrameNames(Session& session, const FrameLoadOutcome& out);

// The computation start that runs when an object's frames are complete (built elsewhere; until
// then it does nothing), and the progress of the read.
struct FrameLoadHooks {
    std::function<void(Session&)> startComputation;
    Progress* progress = nullptr;  // the rows read, for the busy pointer
    // The size a project gives the object (0: any). A frame of another size is not read: its
    // header is examined, nothing of it enters the object, and the outcome says why.
    int projectWidth = 0, projectHeight = 0;
    // What the user was told the load would do to its slot (nothing: no one was told). A load that
    // would subtract or replace otherwise changes nothing and says what it would do
    // (`FrameLoadOutcome::untold`), so that the user is told that before it is done.
    std::optional<Reload> told = std::nullopt;
};

// Loads the file into the active slot of object `object` (1..10), whichever object is current:
// the file is checked against that object's frames and fills its slot. The file is parsed again
// here, so the slot is filled only with a file that was read completely; nothing changes when it
// fails.
FrameLoadOutcome loadFrameIntoActiveSlot(Session& session, int object, const std::vector<std::uint8_t>& bytes,
                                         const std::filesystem::path& path, bool compensatorTilesShown,
                                         const FrameLoadHooks& hooks);
FrameLoadOutcome loadFrameIntoActiveSlot(Session& session, int object, const std::filesystem::path& path,
                                         bool compensatorTilesShown, const FrameLoadHooks& hooks);

}  // namespace sv
