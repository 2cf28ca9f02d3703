#pragma once
// What the program keeps for the whole run: the ten object slots, the current object, the
// display mode and options, the network settings, the frame-shift tool's state, the settings
// values. One instance, owned by the main window and handed by reference to the windows that
// need it. Engine functions below this layer take the part they need (an ImageObject, the
// DisplayOptions, the NetworkSettings), never the session; what only a window shows (its phases,
// its last pointer position) stays in the window.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/model/display_options.h"
#include "engine/model/image_object.h"
#include "engine/network/network_settings.h"
#include "engine/shift/shift_state.h"

namespace sv {

// What the result windows have told the network window's selection controls since that window was
// last closed: a rectangle or the whole image, or a fitted sphere boundary, enables the region
// switches it allows. An unset entry keeps what the window's loading gives the control.
struct NetworkWindowSelection {
    std::optional<bool> Command4Visible;
    std::optional<bool> Frame1Enabled;
    std::optional<bool> Option1Enabled;            // "Эллиптического выделения полусферы"
    std::optional<bool> RectangleOptionsEnabled;   // Option2, Option3 and Option15
    void rectangleSelected()
    {
        Command4Visible = true;
        Frame1Enabled = true;
        Option1Enabled = false;
        RectangleOptionsEnabled = true;
    }
    void sphereBoundaryFitted()
    {
        Command4Visible = true;
        Frame1Enabled = true;
        Option1Enabled = true;
    }
};

struct Session {
    std::array<ImageObject, kMaxObjects> objectSlots;  // no "{}": clang 14 crashes on it
    std::int16_t ObjectCount = 1;
    std::int16_t CurrentObject = 1;
    int DisplayMode = 0;  // DisplayModeCode of the map shown in the result windows
    DisplayOptions options;
    // The neural network's settings and reference objects (the recognition project).
    NetworkSettings net;
    // The frame-shift tool's state, kept from one opening of its window to the next.
    ShiftToolState shiftTool;

    // Settings kept between runs.
    std::string ImageFolder;
    // The program's folder: where the open dialog starts when the folder of the settings no
    // longer exists.
    std::string ProgramFolder;
    bool ShowTipsAtStartup = true;

    // Frame loading state (the slots an object has filled and its first frame are its own).
    int MaxFrameCount = 0;
    bool IsOpenCancelled = true;
    bool IsAutoLoadAccepted = false;
    int FilePatternIndex = 0;
    // File name (no folder) of the frame file loaded last, by the dialog, a proposal or a project.
    std::string FrameFileName;
    // Full path of the frame file loaded or chosen for a synthesis last; after a synthesis written
    // under the chosen name, its folder (with the separator). The synthesis's save dialog opens there.
    std::string FramePath;

    bool SelectionExists = false;  // a rectangle, whole image or fitted ellipse was selected
    NetworkWindowSelection networkWindowSelection;

    // The largest brightness deficit of the last fill (its pixel is the object's
    // ObjectMaxDeficitX/Y); it places the chosen point and decides the brightness-offset offer.
    float MaxBrightnessDeficit = 0.0f;
    // Graph kind of the analyses' graph window (0 ellipticity, 1 intensity, 2 azimuth, 3 Poincaré
    // section, 4 frame intensities, 5 their differences).
    int AnalysisGraphKind = 0;

    char DecimalSeparator = '.';
    char OtherDecimalSeparator = ',';


    // Object n (1..10).
    ImageObject& object(int n) { return objectSlots[static_cast<std::size_t>(n - 1)]; }
    const ImageObject& object(int n) const { return objectSlots[static_cast<std::size_t>(n - 1)]; }
    // Objects 1..ObjectCount.
    std::span<const ImageObject> objects() const
    {
        return {objectSlots.data(), static_cast<std::size_t>(std::clamp<int>(ObjectCount, 0, kMaxObjects))};
    }
    ImageObject& current() { return object(CurrentObject); }
    const ImageObject& current() const { return object(CurrentObject); }

    // Brings every value to its start-up state (object 1 exists, zoom 2, active slot 1).
    void resetToStartup();
    void setDecimalSeparator(char sep);
};

// Object number read back from a window caption: the last character when it is a digit, or the
// last two characters (after leading blanks are removed) when both are digits. Returns 0 when the
// caption does not end in a digit (the current object then stays as it is).
int objectNumberFromCaption(const std::string& caption);

}  // namespace sv
