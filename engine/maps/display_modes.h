#pragma once
// The display modes: which map the result windows show, the menu item that selects each one and
// how its command behaves. The table is the single place that ties a mode code to its item; the
// menus are built from it and the mode fallback on object activation reads it.
#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace sv {

// The menu that holds a display-mode item.
enum class ModeMenu { View, View2, Gradients };

// A step that a command runs besides the common rule.
enum class ModeExtra {
    None,
    PolarizerAngle,  // asks for the polarizer angle when the object has none yet
    FramesFirst,     // does nothing at all unless frame slots 1 to 4 are loaded
};

struct DisplayModeEntry {
    int code;                      // the DisplayModeCode it selects
    ModeMenu menu;
    std::string_view item;         // object name of the menu item
    std::string_view caption;      // caption of the item as the menu is built
    bool redrawOnRepeat;           // choosing the mode already shown redraws (else does nothing)
    int frames;                    // frame slots its redraw needs: 4 (slots 1..4) or 6 (slots 1..6)
    bool enablesSave;              // its redraw enables (true) or disables (false) the BMP save item
    bool sixFrameOnly;             // a four-frame object cannot show it: the item is hidden for it
    std::string_view fourFrameCaption;  // caption while a four-frame object is current; empty: unchanged
    std::string_view sixFrameCaption;   // caption while a six-frame object is current; empty: unchanged
    ModeExtra extra;
};

constexpr int kDisplayModeItemCount = 64;
constexpr int kMaxDisplayModeCode = 64;

// Every display-mode item, in menu order within each menu (View, then View2, then Gradients).
std::span<const DisplayModeEntry> displayModeEntries();

// The entry of a code or of an item name; nullptr when there is none (code 9 has no item).
const DisplayModeEntry* displayModeEntry(int code);
const DisplayModeEntry* displayModeEntryByItem(std::string_view item);

// Whether the loaded frame slots (index s-1 for slot s) satisfy a frame condition of 4 or 6.
bool frameConditionHolds(const std::array<bool, 6>& loaded, int frames);

// The mode to show after an object with `objectFrameCount` frames has become current: a mode
// that a four-frame object cannot show falls back to the composite map, mode 0. Other counts
// (an object not computed yet) keep the mode.
int displayModeForObject(int mode, int objectFrameCount);

// The caption the composite item takes when an object's computation starts; empty when the
// caption stays as it is (a six-frame object with neither brightness option, other counts).
std::string_view compositeCaptionForComputedObject(int objectFrameCount, bool intensityAsBrightness,
                                                   bool ellipticityAsBrightness);

// What one display-mode command does, worked out from the present state.
struct DisplayModePlan {
    bool setMode = false;           // store the code and move the check mark to the item
    bool askPolarizerAngle = false; // show the polarizer-angle window (after the item is checked)
    bool redraw = false;            // run the redraw
    std::optional<bool> saveEnabled;  // the BMP save item's new state, when it changes
};

// `polarizerAngleNotSet` is whether the current object's angle still holds the not-set value.
DisplayModePlan planDisplayModeCommand(const DisplayModeEntry& entry, int currentMode,
                                       const std::array<bool, 6>& loaded, bool polarizerAngleNotSet);

}  // namespace sv
