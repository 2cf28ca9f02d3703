#pragma once
// What the program keeps for the whole run: the ten object slots, the current object, the
// display mode and options, the settings values. One instance, owned by the main window and
// handed by reference to the windows that need it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/state/image_object.h"
#include "engine/network/network_settings.h"
#include "engine/shift/shift_state.h"

namespace sv {

struct DisplayOptions {
    float SaturationRange = 1.0f;             // degree of polarization shown at full saturation
    bool ShowIntensityAsBrightness = false;   // composite maps take the intensity as brightness
    bool ShowEllipticityAsBrightness = true;  // six-frame composite shows ellipticity as brightness
    bool MarkOverRangePoints = false;         // colour points whose brightness may leave the range
    int OverRangeMinFrames = 2;               // clipped frames that make a point out of range
    bool GradientDirectionColouring = false;  // gradient maps coloured by direction
    bool GridOnMaps = false;                  // "Сетка на изображениях": grid lines above zoom 2
    bool ComputeWithout90Frame = false;       // ellipsometric angles without the 90° frame
};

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

// The network settings are a base so that they read as session values (session.NetResultType).
struct Session : NetworkSettings {
    std::array<ImageObject, kMaxObjects> objectSlots;  // no "{}": clang 14 crashes on it
    std::int16_t ObjectCount = 1;
    std::int16_t CurrentObject = 1;
    int DisplayMode = 0;  // DisplayModeCode of the map shown in the result windows
    DisplayOptions options;
    // The frame-shift tool's state, kept from one opening of its window to the next.
    ShiftToolState shiftTool;

    // Settings kept between runs.
    std::string ImageFolder;
    bool ShowTipsAtStartup = true;

    // Frame loading state of the object being set up (the slots it has filled are its own).
    int FirstLoadedFrame = 0;
    int MaxFrameCount = 0;
    bool IsOpenCancelled = true;
    bool IsAutoLoadAccepted = false;
    int FilePatternIndex = 0;
    std::string FirstFrameFolder;
    std::string FirstFrameFileName;
    // Folder and file of the open dialog's last Open, restored when it shows again for an object
    // that already has a frame.
    std::string LastOpenDirectory;
    std::string LastOpenFileName;
    // File name (no folder) of the frame file loaded last, by the dialog, a proposal or a project.
    std::string FrameFileName;
    // Resolution of the source frames, from the first frame of the object loaded last (exports).
    std::int32_t SourceXPelsPerMeter = 0;
    std::int32_t SourceYPelsPerMeter = 0;
    float SourcePixelSizeX = 0.0f;  // millimetres (ST-6)
    float SourcePixelSizeY = 0.0f;

    // Main-window display state.
    bool ShowEllipse = true;
    int EllipseShapeCount = 1;
    int BlinkColourPhase = 0;
    bool EllipseFitRunning = false;
    int EllipseBlinkPhase = 0;
    bool SelectionExists = false;  // a rectangle, whole image or fitted ellipse was selected
    NetworkWindowSelection networkWindowSelection;
    bool SuppressZoomComboClick = false;  // the source window changes the zoom itself

    // The largest brightness deficit of the last fill (its pixel is the object's
    // ObjectMaxDeficitX/Y); it places the chosen point and decides the brightness-offset offer.
    float MaxBrightnessDeficit = 0.0f;
    // Intensity units added to a grey intensity of each brightness level 0..255 by the refill;
    // built by the brightness-gradation window, all zeros until then.
    std::array<float, 256> GradationCorrection{};
    // Graph kind of the analyses' graph window (0 ellipticity, 1 intensity, 2 azimuth, 3 Poincaré
    // section, 4 frame intensities, 5 their differences).
    int AnalysisGraphKind = 0;
    // Set once the gradation correction has completed; later analyses reuse the categories.
    bool GradationCorrected = false;
    // Samples of the last uncorrected gradation analysis (levels at 0°, 45°, 90°, 135°, the
    // polarized intensity, the azimuth), at most 10⁶ rows, and the count of category-1 pixels,
    // which may be larger.
    std::vector<std::array<float, 6>> GradationSamples;
    std::int64_t GradationSampleCount = 0;

    char DecimalSeparator = '.';
    char OtherDecimalSeparator = ',';

    // Object n (1..10).
    ImageObject& object(int n) { return objectSlots[static_cast<std::size_t>(n - 1)]; }
    const ImageObject& object(int n) const { return objectSlots[static_cast<std::size_t>(n - 1)]; }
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
