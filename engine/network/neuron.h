#pragma once
// The recognition network: one neuron whose weights every pixel of the reference objects shares.
// It weighs a 7 × 7 neighbourhood of four input planes, then relaxes the outputs through the
// neighbours' feedback until they settle. The passes here are the building blocks of a training
// iteration and of recognition with stored weights; the trainer strings them together.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/large_buffer.h"
#include "engine/network/training_set.h"

namespace sv {

// A 7 × 7 field; element (i; j), i along x and j along y, both 1..7, (4; 4) the centre.
struct Field7 {
    std::array<float, 49> v{};
    float& operator()(int i, int j) { return v[static_cast<std::size_t>((i - 1) * 7 + (j - 1))]; }
    float operator()(int i, int j) const { return v[static_cast<std::size_t>((i - 1) * 7 + (j - 1))]; }
    bool operator==(const Field7&) const = default;
};

// The inertia memory of one weight matrix: planes 1 and 2 add up accepted changes, plane 3 holds
// their completed sums.
struct Inertia7 {
    std::array<double, 49 * 3> v{};
    double& operator()(int i, int j, int k) { return v[static_cast<std::size_t>(((i - 1) * 7 + (j - 1)) * 3 + (k - 1))]; }
    double operator()(int i, int j, int k) const
    {
        return v[static_cast<std::size_t>(((i - 1) * 7 + (j - 1)) * 3 + (k - 1))];
    }
    bool operator==(const Inertia7&) const = default;
};

// Weight kinds 1..5 are the matrices, in this order.
enum WeightKind : int { KindIntensity = 1, KindEllipticity, KindAzimuth, KindFeedback, KindAzimuthY };

struct WeightSet {
    Field7 ВесИнтен, ВесЭллип, ВесАзим, ВесАзимПоY, ВесОС;
    double Смещение = 0.0;
    double НачальнаяСуммаСинапсов = 0.0;
    double Крутизна = 0.13;
    double ВесАзимутаОбщий = 0.0;
    Inertia7 ИнерИн, ИнерЭл, ИнерАз, ИнерАY, ИнерОС;

    Field7& matrix(int kind);
    const Field7& matrix(int kind) const;
    Inertia7& inertia(int kind);
    const Inertia7& inertia(int kind) const;
    bool operator==(const WeightSet&) const = default;
};

// The fixed aperture that multiplies every input term.
Field7 ЗаданиеПередаточнойФункции();

// The settings the passes read and the counters they keep.
struct NeuronSettings {
    int resultType = 4;
    int activationKind = 0;
    int directionRange = 2;
    int regularizationType = 1;
    bool eightConnected = false;
    int relaxationLimit = 40;
};
// The relaxation limit a run starts from: short for the direction result types.
int defaultRelaxationLimit(int resultType);
// The pass settings of a project's network settings.
NeuronSettings neuronSettings(const NetworkSettings& net, int relaxationLimit);

struct PassScratch;

// Working planes of the passes: filled in parallel, so not cleared on allocation.
template <class T>
using PassBuffer = std::vector<T, OverwriteAllocator<T>>;

// The training pixels of all objects in scan order (object, then x outer, y inner).
struct MaskedPixel {
    std::int32_t object;  // 1-based
    std::int32_t x, y;    // 1-based region coordinates
};
using MaskedPixels = std::vector<MaskedPixel>;
MaskedPixels maskedPixels(const TrainingSet& set);

struct PassCounters {
    long steepnessReductions = 0;  // extra lowerings of Крутизна over the run
    float smallestSum = 0.0f;      // last underflow of this iteration, 0 when none
    std::vector<int> underflowObjects;  // objects after which the smallest sum was below −152
};

// Forward pass: the pixel's own sum (plane 21) and the feedback-free output (plane 20) of every
// training pixel.
void forwardPass(TrainingSet& set, const MaskedPixels& masked, WeightSet& w, const Field7& aperture,
                 const NeuronSettings& s, PassCounters& c, PassScratch* scratch = nullptr);

// The activation of the forward pass (also used by tests): the new output from S, or no value when
// the combination leaves the output unchanged.
struct Activation {
    bool written = false;
    float value = 0.0f;
};
Activation forwardActivation(double S, double& Крутизна, const NeuronSettings& s, PassCounters& c);
// True when the activation kind gives the result type an output at all. Without one the outputs
// never change: a type with a target then accepts no state after a run's first one.
bool activationHasFunction(const NeuronSettings& s);
// The activation of the relaxation from s = plane 22 (`recognition` keeps z in double precision and
// takes recognition's table).
Activation relaxationActivation(double s, double& Крутизна, const NeuronSettings& st, PassCounters* c, bool recognition);

struct RelaxationOutcome {
    int iterations = 0;  // the last relaxation iteration number
    int settledAt = 0;   // NetRelaxationSettledAt
};
// The planes a relaxation reads and writes (mask, own sums, outputs, relaxed sums, previous
// outputs), copied out of the interleaved pixel records for the length of one relaxation, so that
// every sweep works on a few contiguous arrays. `store` writes planes 20, 22 and 25 back.
class RelaxationPlanes {
public:
    RelaxationPlanes() = default;
    RelaxationPlanes(const TrainingSet& set, const MaskedPixels& masked) { load(set, masked); }
    // Takes the planes of `set` in, reusing the memory of an earlier load.
    void load(const TrainingSet& set, const MaskedPixels& masked);
    // One feedback step and one activation step; returns the change sum.
    double sweep(WeightSet& w, const NeuronSettings& s, PassCounters* c, bool recognition);
    void store(TrainingSet& set) const;

private:
    // The masked pixels of one column of an object: they follow each other in the scan.
    struct Column {
        std::size_t first;       // padded index of the topmost masked pixel
        std::int32_t length;     // rows from the topmost to the lowest masked pixel
        std::int32_t stride;     // of the object's padded planes
        std::size_t kBegin, kEnd;
    };
    const MaskedPixels* masked_ = nullptr;
    // Every object's planes padded by 3 on each side, stored column by column (y inner, as the
    // scan goes), the objects one after another. The padding is outside the mask.
    PassBuffer<std::uint8_t> mask_;
    PassBuffer<float> own_, out_;
    // The outputs once more in double precision, where a pixel outside the mask holds a zero whose
    // product with a weight is −0, which leaves any sum as it is: feed_[0] for weights without the
    // sign bit (−0 there), feed_[1] for weights with it (+0 there).
    PassBuffer<double> feed_[2];
    PassBuffer<std::size_t> index_;        // padded index of each masked pixel
    PassBuffer<float> relaxed_, previous_;  // per masked pixel
    std::vector<Column> columns_;
};

// Working memory of the passes that a training run keeps from one iteration to the next, so that
// their large buffers are not taken from the system afresh every time.
struct PassScratch {
    RelaxationPlanes relaxation;
    PassBuffer<float> inputs[4];  // planes 1, 2, 16, 17 of the forward pass, padded
    PassBuffer<std::uint8_t> mask;
    PassBuffer<double> sums;
    PassBuffer<char> done;
};

// One feedback step and one activation step over every training pixel; returns the change sum.
double relaxationSweep(TrainingSet& set, const MaskedPixels& masked, WeightSet& w, const NeuronSettings& s,
                       PassCounters* c, bool recognition);
// The relaxation of a training iteration, stopped by the settled runs that the last mean relative
// error requires.
RelaxationOutcome relax(TrainingSet& set, const MaskedPixels& masked, WeightSet& w, const NeuronSettings& s,
                        float meanRelativeError, int settledAtBefore, PassCounters& c, PassScratch* scratch = nullptr);

// Output errors against the targets (planes 23, 24 and the slope plane 28).
void evaluateOutputs(TrainingSet& set, const MaskedPixels& masked, const NeuronSettings& s);
float slopeAngle(float g);

struct Energy {
    double smoothness = 0.0, relativeError = 0.0, absoluteError = 0.0;
};
Energy energy(const TrainingSet& set, const MaskedPixels& masked, const NeuronSettings& s);

// Recognition with stored weights: the first pass over every region pixel with the common azimuth
// weight, then the relaxation with recognition's stop rule.
RelaxationOutcome recognise(TrainingSet& set, WeightSet& w, const Field7& aperture, const NeuronSettings& s);

}  // namespace sv
