#pragma once
// One image object: a frame set of one scene with everything computed from it. Each object owns
// its frames, its parameter table, its shifts, brightness settings and selection, so that making
// another object current makes every window read that object's data.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/exact_decimal.h"
#include "engine/core/memory_need.h"
#include "engine/model/gradation_state.h"
#include "engine/model/pixel_parameters.h"
#include "engine/model/polarizer_angle.h"
#include "engine/model/frame_store.h"
#include "engine/model/selection_geometry.h"
#include "engine/model/source_resolution.h"

namespace sv {

constexpr int kMaxObjects = 10;

// The selection (kind, point or corners, ellipse) comes from SelectionGeometry.
struct ImageObject : SelectionGeometry {
    // Frames and geometry.
    std::int32_t ObjectWidth = 0;
    std::int32_t ObjectHeight = 0;
    std::int16_t ObjectFrameCount = 0;       // 4 or 6 once computed, 0 before
    std::int16_t ObjectBitsPerPixel = 0;     // 8, 24 or 16 (ST-6)
    std::int16_t ObjectActiveFrame = 0;      // slot 1..6 the next frame load fills
    std::int16_t ObjectSynthesizedFrame = 0; // slot 1..4 synthesised instead of loaded, 0 none
    // Slot s (index s-1) holds a frame, so the next load into it is a background to subtract; a
    // subtraction turns it back to false.
    std::array<bool, 6> FrameLoaded{};
    // Slot s (index s-1) has been filled for this object by a load, a synthesis or a project; a
    // subtraction leaves it set. "Frames 1 to 4 loaded" and the frame count are read from here.
    std::array<bool, 6> CurrentFrameLoaded{};
    // Paths per slot (index s-1): [0] the frame file, [1] the frame subtracted from it.
    std::array<std::array<std::string, 2>, 6> ObjectFramePaths;  // no "{}": clang 14 crashes on it
    // The object's first frame, fixed when it is read: its slot (0 until then), its folder and
    // file name, and the resolution its header gives. The open dialog offers the other frames of
    // the set from beside it; the object's exports carry the resolution.
    int FirstLoadedFrame = 0;
    std::string FirstFrameFolder;
    std::string FirstFrameFileName;
    SourceResolution FirstFrameResolution;
    // Shift of each frame relative to the reference frame; empty counts as 0.
    std::array<std::optional<int>, 6> FrameShiftX{};
    std::array<std::optional<int>, 6> FrameShiftY{};
    std::int32_t ObjectZoom = 0;

    // Brightness.
    std::int32_t ObjectMinBrightness = 65536;
    std::int32_t ObjectMaxBrightness = -1;  // -1: no ST-6 data
    std::int32_t ObjectBrightnessRange = 0;
    float ObjectBrightnessGain = 0.0f;
    float ObjectBrightnessOffset = 0.0f;
    std::int16_t ObjectBrightnessRule = 0;  // 0: not chosen yet
    float ObjectBrightnessAddition = 0.0f;
    // The sum of the additions the user typed, exactly, from which the addition in force was kept
    // as the nearest single: it counts only while it reads as that single (addedAddition), so an
    // addition set another way (a project, the offer, a new computation) leaves it behind.
    ExactDecimal ObjectBrightnessAdditionAsTyped;
    std::int32_t ObjectMaxDeficitX = 0;  // int positions: the old 16-bit fields overflowed
    std::int32_t ObjectMaxDeficitY = 0;
    std::int32_t ObjectDopAboveOneCount = 0;
    // The runs of saturated pixels of the object's table are approximated (the Edit menu's
    // approximation, or a project that records one): every table made for the object again (a
    // computation, a refill, a project's computation) is approximated too, so that the record
    // always says what the table holds and what a project saves.
    bool ObjectOverexposureApproximated = false;
    // Counts the tables made for the object (each pass over its frames, each approximation): a
    // window that shows something of the table tells by it whether it shows the table in force.
    std::uint64_t TableStamp = 0;
    bool ObjectShiftChecked = false;
    // Frame slot held fixed while the others are shifted; chosen by the alignment check.
    std::int16_t ReferenceFrame = 1;
    // Synthesis button (1..4) of the source window used for this object, 0 none.
    std::int16_t ObjectSynthesisButton = 0;
    // Weights of the weighted-sum brightness rule (grey-rule dialog).
    float BrightnessWeightRed = 0.0f;
    float BrightnessWeightGreen = 0.0f;
    float BrightnessWeightBlue = 0.0f;

    // Polarizer and selection.
    // Read only through inForce(): the "not set" marker is never an angle.
    PolarizerAngle ObjectPolarizerAngle;
    std::int16_t ObjectMarkerShapeCount = 0;
    bool ObjectAskShape = true;
    // The shape of the object's rectangles (SelectionRectangle, SelectionVerticalCylinder or
    // SelectionHorizontalCylinder), as the shape question, a project or the network window gave it:
    // it is the object's, and stays through every other tool, every press of another tool and a
    // computation, so that the rectangle tool brings a rectangle back, or starts a new one, as that
    // shape (the question is asked once per object). SelectionPoint while none was given: the
    // rectangle tool then starts a plane.
    std::int16_t ObjectRectangleShape = SelectionPoint;
    // While another tool is in force, the point and the corner still hold the object's rectangle
    // (drawn or given), which the rectangle tool brings back. A press of another tool makes a new
    // selection: nothing is kept then, and the rectangle tool comes back over nothing drawn.
    bool ObjectRectangleKept = false;
    // The rectangle tool was chosen with no rectangle kept and nothing has been drawn since: its
    // rectangle is the chosen point alone, no shape the user gave, and no project takes it.
    bool ObjectRectangleUndrawn = false;
    // The frame size the object's selection belongs to: set by the project that gave the selection
    // or by the object's first computation. A computation over frames of that size keeps the
    // selection; 0 x 0 until then.
    std::int32_t SelectionFrameWidth = 0;
    std::int32_t SelectionFrameHeight = 0;
    bool ObjectSphereFitted = false;
    std::int16_t ObjectAnalysisMode = 0;
    // The map pixel the object's last profile ran through (0: none yet): a map brought back after
    // its close box draws that profile's line and circle at once.
    std::int32_t ObjectProfileX = 0;
    std::int32_t ObjectProfileY = 0;
    float ObjectEllipseAxisRatio = 0.0f;  // semi-major over semi-minor axis of the fitted ellipse
    // The rim points clicked for the sphere boundary, (column, row); (0, 0) is an empty slot.
    // They belong to the object, so clicks on another object's map never mix into this fit.
    std::array<std::array<std::int32_t, 2>, 4> EllipseClickPoints{};
    // Bounding box of the fitted ellipse (map pixels, half-pixel adjusted) and its outline: one
    // horizontal bar per piece, 0-based column and row of its first pixel and its length.
    float EllipseBoxLeft = 0.0f;
    float EllipseBoxTop = 0.0f;
    float EllipseBoxWidth = 0.0f;
    float EllipseBoxHeight = 0.0f;
    std::vector<float> EllipseShapeLeft;
    std::vector<float> EllipseShapeTop;
    std::vector<float> EllipseShapeWidth;
    std::vector<std::uint8_t> EllipseShapeVisible;  // 1 when the piece is drawn
    // The outline (and at zoom 1 the ellipse itself) is on the map: from a fit until the rectangle
    // or the whole-image tool puts it away; the point and sphere tools leave it as it is.
    bool EllipseOutlineShown = false;

    // Shape of the object for the neural network.
    float ObjectPlaneSlope = 0.0f;
    float ObjectSlopeDirection = 0.0f;
    double ObjectPlaneSlopeRadians = 0.0;
    double ObjectSlopeDirectionRadians = 0.0;
    std::int16_t ObjectRegionWidth = 0;
    std::int16_t ObjectRegionHeight = 0;
    float ObjectRegionLeft = 0.0f;
    float ObjectRegionTop = 0.0f;
    float ObjectRegionRight = 0.0f;
    float ObjectRegionBottom = 0.0f;

    // Data owned by the object.
    FrameStore frames;
    PixelParameters table;
    // Clipping category (1..4) of each pixel of the last uncorrected gradation analysis, 0 where
    // none was stored; W x H, or empty (every pixel 0) after a fill of the table.
    std::vector<std::int16_t> GradationPixelCategory;
    // The object's brightness-gradation correction, its samples and its search state.
    GradationState gradation;
    GradationCorrectionState gradationSearch;

    int shiftX(int slot) const { return FrameShiftX[slot - 1].value_or(0); }
    int shiftY(int slot) const { return FrameShiftY[slot - 1].value_or(0); }
    bool framesOneToFourLoaded() const
    {
        return CurrentFrameLoaded[0] && CurrentFrameLoaded[1] && CurrentFrameLoaded[2] && CurrentFrameLoaded[3];
    }
    // 6 when both compensator frames have been filled, else 4.
    std::int16_t loadedFrameCount() const { return CurrentFrameLoaded[4] && CurrentFrameLoaded[5] ? 6 : 4; }
    bool computed() const { return !table.empty(); }
    // Whether the frames are read as colours, through a brightness rule: 8-bit and 24-bit bitmaps,
    // colour-mapped and true-colour Targa (not grey Targa nor ST-6 values).
    bool framesReadInColour() const
    {
        switch (frames.format) {
        case FrameFormat::BM:
        case FrameFormat::BA: return frames.bitsPerPixel == 8 || frames.bitsPerPixel == 24;
        case FrameFormat::TG:
            return frames.tgaImageType == 1 || frames.tgaImageType == 2 || frames.tgaImageType == 9 ||
                   frames.tgaImageType == 10;
        default: return false;
        }
    }
    // What the object needs when it is computed and drawn: its frames, the parameter table (with
    // its byte of saturated frames a pixel where the weighted sum tells saturation by the colour
    // frames' channels) and one map, in planes of four bytes a pixel (rounded up). Unknown before
    // the first frame.
    MemoryNeed memoryNeed() const
    {
        int frameCount = 0;
        for (bool loaded : CurrentFrameLoaded) frameCount += loaded ? 1 : 0;
        frameCount = std::max<int>({frameCount, ObjectFrameCount, 4});
        const int frameBytes = frameCount * (ObjectBitsPerPixel == 16 ? 2 : 3);
        const int saturatedBytes = ObjectBrightnessRule == 6 && framesReadInColour() ? 1 : 0;
        const int bytes = frameBytes + 4 * kPlaneCount + saturatedBytes + 4;
        return MemoryNeed{ObjectWidth, ObjectHeight, (bytes + 3) / 4};
    }
};

}  // namespace sv
