#pragma once
// The neural network's settings and its reference objects. They live for the whole run, apart from
// any window: the network window edits them, the recognition project keeps them, the training-set
// builder and the trainer read them. The reference objects are the network's own list, so reading
// a project for training never touches the image objects the user has open.
#include <array>
#include <cstdint>
#include <string>

#include "engine/model/selection_geometry.h"
#include "engine/network/result_types.h"

namespace sv {

constexpr int kMaxReferenceObjects = 10;

// One reference object of known shape as a recognition project describes it; its selection kind
// is the shape (1 sphere, 2 plane, 3/4 cylinders).
struct ReferenceObject : SelectionGeometry {
    // A project that gives no corners leaves the point at 0, 0 (an image object starts at 1, 1).
    ReferenceObject()
    {
        ObjectPointX = 0;
        ObjectPointY = 0;
    }
    std::int32_t ObjectWidth = 0;
    std::int32_t ObjectHeight = 0;
    double ObjectPlaneSlopeRadians = 0.0;
    double ObjectSlopeDirectionRadians = 0.0;
    std::int16_t ObjectBrightnessRule = 4;  // BrightnessRule: 4 mean, 5 maximum, 6 weighted, 7 red
    // The weighted-sum rule's factors К, З, С (the green and blue components are that rule with
    // 0, 1, 0 and 0, 0, 1). A project written before they were kept gives none: such an object's
    // rule is asked as a new colour object's is.
    bool BrightnessWeightsGiven = false;
    float BrightnessWeightRed = 0.0f;
    float BrightnessWeightGreen = 0.0f;
    float BrightnessWeightBlue = 0.0f;
    float ObjectBrightnessAddition = 0.0f;
    bool ObjectOverexposureApproximated = false;
    // Index i-1: i = 1..6 the frame of slot i, i = 7..12 the background subtracted from slot i-6.
    std::array<std::string, 12> ObjectFramePaths;
};

struct NetworkSettings {
    std::int16_t NetResultType = 4;      // NetworkResultType 1..11
    std::int16_t NetDirectionRange = 2;  // DirectionAngleRange: 0 [0;2π), 1 (-π/2;π/2], 2 (-π;π]
    std::int16_t NetActivationKind = 0;  // ActivationKind 0..9
    std::int16_t NetInputType = 0;       // NetworkInputType 0..1
    int NetRegularizationType = 1;       // RegularizationTarget: 1 slope, 2 depth
    bool NetEightConnected = false;
    bool NetNonNegative = true;
    float ScaleRatioXY = 1.0f;  // x scale over y scale
    float NetTemperature = 6.0f;

    // Annealing steps per ring 1..3 (index 0..2) and the other steps.
    std::array<double, 3> NetStepIntensity{0.002, 0.002, 0.0};
    std::array<double, 3> NetStepEllipticity{0.02, 0.02, 0.0};
    std::array<double, 3> NetStepAzimuth{0.002, 0.002, 0.0};
    std::array<double, 3> NetStepFeedback{0.02, 0.02, 0.0};
    double NetStepAzimuthCommon = 0.005;
    double NetStepBias = 0.01;
    double NetStepInitialSum = 0.005;
    double NetStepSteepness = 0.0;
    std::array<std::int16_t, 4> МетодИзмененияВесов{};
    float NetSmoothnessFactor = 1.0f;     // ka
    float NetRelativeErrorFactor = 1.0f;  // kb
    float NetAbsoluteErrorFactor = 1.0f;  // kc
    float NetInertiaIntensity = 0.0f;
    float NetInertiaEllipticity = 0.0f;
    float NetInertiaAzimuth = 0.0f;
    float NetInertiaAzimuthY = 0.0f;
    float NetInertiaFeedback = 0.0f;

    // Training run state.
    std::int32_t NetIteration = 1;  // iteration counter of the training run
    bool NetTrainingRunning = false;  // true while a run's annealing loop is going on
    bool AzimuthWeightSwitch = true;  // which azimuth weight matrix a run uses
    bool NetFieldsUnfilled = true;    // the window's step fields not yet filled from the settings
    bool NetCoolingStarted = false;
    bool NetSettingsChanged = false;

    // The recognition project.
    std::string ProjectPath;
    std::string ProjectFileName;  // the project file's name without its folder
    bool ProjectLoadFailed = false;
    std::int16_t ReferenceObjectCount = 0;
    std::array<ReferenceObject, kMaxReferenceObjects> referenceObjects;  // no "{}": clang 14

    ReferenceObject& reference(int n) { return referenceObjects[static_cast<std::size_t>(n - 1)]; }
    const ReferenceObject& reference(int n) const { return referenceObjects[static_cast<std::size_t>(n - 1)]; }
};

}  // namespace sv
