#pragma once
// The training set's geometry and ideal outputs: the working rectangle of a reference object
// (its shape's box widened by 4 pixels and clamped to the image) and, per pixel, the targets of
// its known shape (sphere, plane, vertical or horizontal cylinder) in the planes of the set.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/large_buffer.h"
#include "engine/network/network_settings.h"

namespace sv {

constexpr int kNeuroPlanes = 38;

// Plane numbers of a training pixel (1-based, as the network's code refers to them).
enum NeuroPlane : int {
    NeuroPlaneIntensity = 1,
    NeuroPlaneEllipticity = 2,
    NeuroPlaneAzimuth = 3,
    NeuroPlaneStatus = 4,
    NeuroPlaneClipping = 5,
    NeuroPlaneDeficit = 6,
    NeuroPlaneI0 = 7,
    NeuroPlaneSlope = 11,
    NeuroPlaneDirection = 12,
    NeuroPlaneWeight = 13,
    NeuroPlaneDepth = 14,
    NeuroPlaneAzimuthSin = 16,
    NeuroPlaneAzimuthCos = 17,
    NeuroPlaneSlopeScaled = 18,
    NeuroPlaneDirectionScaled = 19,
    NeuroPlanePseudoDepthX = 26,
    NeuroPlanePseudoDepthY = 27,
    NeuroPlaneSlopeSignX = 29,
    NeuroPlaneSlopeSignY = 30,
    NeuroPlaneNeighbourWeight = 31,  // 31..38, one per neighbour direction
};

// The region of one reference object and the constants of its shape.
struct TrainingRegion {
    float FragmentLeft = 0, FragmentTop = 0, FragmentRight = 0, FragmentBottom = 0;  // working rectangle
    float ObjectRegionLeft = 0, ObjectRegionTop = 0, ObjectRegionRight = 0, ObjectRegionBottom = 0;
    std::int32_t ObjectRegionWidth = 0;   // of the working rectangle; 32-bit, large frames fit
    std::int32_t ObjectRegionHeight = 0;
    float CylinderHalfWidth = 0;
    float HalfPixelRatio = 0;
    float HalfPixelSlope = 0;
    float EllipseAxisRatio = 1;  // R / b of a sphere
    float AxisRatioXY = 0;       // a sphere's horizontal semi-axis over its vertical one (0: no sphere)
};

// The region of a reference object of kind 1..4; none for other kinds and for an ellipse whose
// radius is shorter than half its focal distance (it has no minor axis).
std::optional<TrainingRegion> trainingRegion(const ReferenceObject& o);

// A sphere's mask pixels counted by whole radius (the ring weights of the direction results). The
// radii run up to the ellipse's radius, which a project may make as large as a single holds, while
// a pixel of the region reaches only so far from the centre: the count is kept for the radii the
// region reaches, in a table by radius while those are few beside the region's size, and otherwise
// as the list of radii met, so that what it holds grows with the pixels, not with the radius.
class RadiusCounts {
public:
    RadiusCounts() = default;
    // Counts the whole radii 0 .. rings - 1 (a radius beyond is not counted); `table` chooses the
    // table. A radius is a distance, whole radii are taken from it here: a centre a project puts
    // far outside the image makes them larger than any whole number of 64 bits.
    RadiusCounts(double rings, bool table);
    void add(double radius);
    // Takes the counts of another part of the region (the same rings and kind).
    void merge(const RadiusCounts& part);
    // Once every part is in: the count of a radius's whole radius.
    void finish();
    std::int32_t count(double radius) const;
    double rings() const { return rings_; }

private:
    // The whole radius of a distance counted, or nothing beyond the counts.
    std::optional<double> ringOf(double radius) const;
    double rings_ = 0;
    bool table_ = true;
    std::vector<std::int32_t> counts_;  // by whole radius (table)
    std::vector<double> met_;           // the whole radii met, sorted by finish() (list)
};

// The whole radii a sphere's mask pixel of region `r` can have, 0 .. the value returned − 1: as
// far as the ellipse reaches (its radius and a margin) and no farther than the region's corners.
double sphereRadiusCountSize(const ReferenceObject& o, const TrainingRegion& r);
// Empty counts for a sphere of region `r` under a direction result: a table while the radii are
// no more than a few times the region's width and height (a sphere inside its image always), a
// list otherwise. The build keeps one for each row of the region.
RadiusCounts sphereRadiusCounts(const ReferenceObject& o, const TrainingRegion& r);

// The planes of one object's working rectangle: (i, j) = (x − left + 1, y − top + 1). The values
// are not cleared by resize(n): the training-set build clears each row on the thread that fills it.
struct ObjectPlanes {
    int width = 0, height = 0;
    std::vector<float, OverwriteAllocator<float>> values;  // kNeuroPlanes values per pixel, row-major
    float& at(int i, int j, int plane)
    {
        return values[((static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(width) + static_cast<std::size_t>(i - 1)) *
                       kNeuroPlanes) + static_cast<std::size_t>(plane - 1)];
    }
    float at(int i, int j, int plane) const { return const_cast<ObjectPlanes*>(this)->at(i, j, plane); }
};

// The refusal of a plane object whose slope direction lies outside what its result type folds,
// the direction written with `decimal` as the separator; empty for every other object.
std::string planeDirectionRefusal(const ReferenceObject& o, int resultType, int objectNumber, char decimal);

// The targets of pixel (x, y) (planes 11..14, 18, 19, 26, 27, 29, 30 and the common planes 16,
// 17); `azimuth` is the pixel's measured azimuth. `radiusCounts` counts a sphere's mask pixels by
// whole radius for the direction results. Returns an error text for a plane direction outside
// the range its result type can fold.
std::string writePixelTargets(const ReferenceObject& o, const TrainingRegion& r, const NetworkSettings& net, int objectNumber,
                              int x, int y, double azimuth, float* pixel, RadiusCounts& radiusCounts);

// The second pass of a sphere under a direction result: ring weights and neighbour weights.
void sphereNeighbourWeights(const ReferenceObject& o, const TrainingRegion& r, const NetworkSettings& net,
                            const RadiusCounts& radiusCounts, ObjectPlanes& planes);

}  // namespace sv
