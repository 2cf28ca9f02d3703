// Every result type means the same to the neuron, the training-set builder and the result writers:
// the same family (direction or not) and, for directions, the same range and units.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/network/central_sections.h"
#include "engine/network/network_colours.h"
#include "engine/network/neuron.h"
#include "engine/network/output_scale.h"
#include "engine/network/result_maps.h"
#include "engine/network/training_targets.h"

namespace sv {
namespace {

// A sphere of radius 20 in a 60 × 60 frame, and the targets the builder gives one pixel of it
// (six pixels right of the centre and three up: inside the sphere, off both axes).
struct SpherePixel {
    float planes[kNeuroPlanes] = {};
    explicit SpherePixel(const NetworkSettings& net)
    {
        ReferenceObject o;
        o.ObjectWidth = o.ObjectHeight = 60;
        o.ObjectSelectionKind = 1;
        o.ObjectEllipseFocusX = o.ObjectEllipseRightFocusX = 30;
        o.ObjectEllipseFocusY = 30;
        o.ObjectEllipseRadius = 20;
        const std::optional<TrainingRegion> r = trainingRegion(o);
        EXPECT_TRUE(r);
        RadiusCounts counts(40, true);
        EXPECT_EQ(writePixelTargets(o, *r, net, 1, 36, 27, 0.3, planes, counts), "");
    }
    float operator[](int plane) const { return planes[plane - 1]; }
};

TEST(ResultTypes, NeuronTrainingSetAndWritersAgreeOnEveryType)
{
    for (int type = 0; type <= 12; ++type)
        for (int range = 0; range <= 2; ++range) {
            const std::string what = "type " + std::to_string(type) + ", range " + std::to_string(range);
            NetworkSettings net;
            net.NetResultType = static_cast<std::int16_t>(type);
            net.NetDirectionRange = static_cast<std::int16_t>(range);
            net.NetActivationKind = 5;  // the piecewise-linear angle: output = angle / unit of the range
            const NeuronSettings ns = neuronSettings(net, defaultRelaxationLimit(type));
            const SpherePixel px(net);

            // Which types are directions: the neuron's short relaxation, the builder's weighting of
            // sphere pixels by their radius, the writers' direction colour scale.
            const bool neuron = defaultRelaxationLimit(type) == 7;
            const bool builder = std::fabs(px[NeuroPlaneWeight] - std::hypot(6.0, 3.0)) < 1e-4;
            const bool writers = resultScaleColour(type, 1.5) == directionScaleColour(1.5);
            EXPECT_EQ(neuron, isDirectionType(type)) << what;
            EXPECT_EQ(builder, isDirectionType(type)) << what;
            EXPECT_EQ(writers, isDirectionType(type)) << what;
            EXPECT_EQ(outputScaleFromZero(type, range), isDirectionType(type) && range == 0 && type == 3) << what;

            // A direction output is in the units of the target the builder wrote: the linear
            // activation of an angle equals that angle's target value.
            double K = 0.13;
            PassCounters c;
            const Activation a = forwardActivation(0.5, K, ns, c);
            EXPECT_EQ(a.written, isDirectionType(type)) << what;
            if (isDirectionType(type)) {
                ASSERT_NE(px[NeuroPlaneDirectionScaled], 0.0f) << what;
                const double setUnit = px[NeuroPlaneDirection] / px[NeuroPlaneDirectionScaled];
                EXPECT_NEAR(0.5 / a.value, setUnit, 1e-5) << what;
                EXPECT_NEAR(setUnit, directionUnit(directionRangeOf(type, range)), 1e-5) << what;
            }

            // An output equal to its target is no error for the writers, in the map and the section.
            ObjectPlanes p;
            p.width = 20, p.height = 1;
            p.values.assign(20 * kNeuroPlanes, 0.0f);
            for (int x = 1; x <= 20; ++x) {
                for (int k = 1; k <= kNeuroPlanes; ++k) p.at(x, 1, k) = px[k];
                p.at(x, 1, NeuroPlaneWeight) = 1.0f;
                if (isKnownResultType(type)) p.at(x, 1, 20) = px[resultTypeInfo(type).targetPlane];
            }
            const std::uint32_t e = errorMap(p, type).at(1, 1);
            if (isKnownResultType(type) && p.at(1, 1, 20) != 0.0f) { EXPECT_EQ(e, rgb(0, 0, 0)) << what; }
            if (!isKnownResultType(type)) { EXPECT_EQ(e, rgb(192, 0, 192)) << what; }
            const Raster section = centralSection(p, type, range);
            EXPECT_EQ(section.width > 0, type >= 1 && type <= 5) << what;
            for (int y = 1; y <= section.height; ++y)
                for (int x = 1; x <= section.width; ++x) {
                    EXPECT_NE(section.at(x, y), rgb(255, 100, 0)) << what << " at " << x << ", " << y;
                    EXPECT_NE(section.at(x, y), rgb(0, 100, 255)) << what << " at " << x << ", " << y;
                }
        }
}

}  // namespace
}  // namespace sv
