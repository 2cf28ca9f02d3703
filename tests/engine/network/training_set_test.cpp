#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <functional>
#include <string>
#include <map>

#include "engine/compute/sample_model.h"
#include "engine/core/parallel.h"
#include "engine/model/pixel_parameters.h"
#include "engine/network/project_reader.h"
#include "engine/network/training_data_key.h"
#include "engine/network/training_set.h"
#include "tests/allocation_limit.h"

namespace sv {
namespace {

const std::filesystem::path kSamples = std::filesystem::path(STOKESVIEW_SOURCE_DIR) / "samples";

ReferenceObject rectangle(int kind, int x0, int y0, int x1, int y1, int w = 640, int h = 480)
{
    ReferenceObject o;
    o.ObjectSelectionKind = static_cast<std::int16_t>(kind);
    o.ObjectPointX = x0, o.ObjectPointY = y0, o.ObjectCornerX = x1, o.ObjectCornerY = y1;
    o.ObjectWidth = w, o.ObjectHeight = h;
    return o;
}

ReferenceObject circle(float cx, float cy, float R, int w = 640, int h = 480)
{
    ReferenceObject o;
    o.ObjectSelectionKind = 1;
    o.ObjectEllipseFocusX = o.ObjectEllipseRightFocusX = cx;
    o.ObjectEllipseFocusY = o.ObjectEllipseLowerFocusY = cy;
    o.ObjectEllipseRadius = R;
    o.ObjectWidth = w, o.ObjectHeight = h;
    return o;
}

TEST(TrainingRegion, WorkingRectangles)
{
    struct Case {
        const char* what;
        ReferenceObject o;
        float left, top, right, bottom;
        int width, height;
    } cases[] = {
        {"rectangle", rectangle(2, 10, 10, 50, 45), 6, 6, 54, 49, 49, 44},
        {"at the border", rectangle(3, 1, 1, 40, 35, 44, 39), 1, 1, 44, 39, 44, 39},
        {"reversed corners", rectangle(2, 50, 45, 10, 10), 46, 41, 14, 14, -31, -26},
        {"circle", circle(50, 50, 10), 36, 36, 64, 64, 29, 29},
        {"circle past the left edge", circle(5, 50, 10), 1, 36, 19, 64, 19, 29},
    };
    for (const Case& c : cases) {
        const auto r = trainingRegion(c.o);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->FragmentLeft, c.left) << c.what;
        EXPECT_EQ(r->FragmentTop, c.top) << c.what;
        EXPECT_EQ(r->FragmentRight, c.right) << c.what;
        EXPECT_EQ(r->FragmentBottom, c.bottom) << c.what;
        EXPECT_EQ(r->ObjectRegionWidth, c.width) << c.what;
        EXPECT_EQ(r->ObjectRegionHeight, c.height) << c.what;
    }
    // Foci one above the other: 2b + 9 across, 2R + 9 along, right and bottom rounded half up.
    ReferenceObject e = circle(100, 100, 60);
    e.ObjectEllipseLowerFocusY = 200;
    e.ObjectEllipseVertical = true;
    const auto r = trainingRegion(e);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->FragmentLeft, 62);   // floor(100 - 33.17) - 4
    EXPECT_EQ(r->FragmentRight, 137); // 133.17 + 4, rounded half up
    EXPECT_EQ(r->FragmentTop, 86);
    EXPECT_EQ(r->FragmentBottom, 214);
    EXPECT_NEAR(r->EllipseAxisRatio, 60.0 / std::sqrt(1100.0), 1e-6);
    e.ObjectEllipseRadius = 40;  // shorter than half the focal distance
    EXPECT_FALSE(trainingRegion(e));
    EXPECT_FALSE(trainingRegion(rectangle(0, 1, 1, 5, 5)));
}

TEST(TrainingRegion, TheLastSphereSetsTheScaleRatio)
{
    NetworkSettings net;
    net.ScaleRatioXY = 0.5f;
    net.ReferenceObjectCount = 3;
    net.reference(1) = rectangle(2, 10, 10, 50, 30);
    EXPECT_FALSE(sphereScaleRatio(net));  // no sphere: the project's value stands
    // Foci side by side at (100, 80) and (120, 80), radius 20: R / b = 20 / 17.32.
    ReferenceObject wide = circle(100, 80, 20);
    wide.ObjectEllipseRightFocusX = 120;
    const auto r = trainingRegion(wide);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->FragmentLeft, 86);
    EXPECT_EQ(r->FragmentRight, 134);
    EXPECT_EQ(r->FragmentTop, 58);
    EXPECT_EQ(r->FragmentBottom, 101);
    net.reference(2) = wide;
    net.reference(3) = rectangle(3, 10, 10, 50, 30);
    ASSERT_TRUE(sphereScaleRatio(net));
    EXPECT_NEAR(*sphereScaleRatio(net), 20.0 / std::sqrt(300.0), 1e-6);
    // Foci one above the other: b / R, and the later sphere wins.
    ReferenceObject tall = circle(100, 80, 20);
    tall.ObjectEllipseLowerFocusY = 100;
    tall.ObjectEllipseVertical = true;
    net.reference(3) = tall;
    EXPECT_NEAR(*sphereScaleRatio(net), std::sqrt(300.0) / 20.0, 1e-6);
    // A sphere without a minor axis sizes nothing: the earlier sphere's ratio stands.
    net.reference(3).ObjectEllipseRadius = 5;
    EXPECT_NEAR(*sphereScaleRatio(net), 20.0 / std::sqrt(300.0), 1e-6);
}

// The planes of one pixel of an object under the given settings.
std::array<float, kNeuroPlanes> pixel(const ReferenceObject& o, NetworkSettings net, int x, int y, std::string* error = nullptr)
{
    std::array<float, kNeuroPlanes> p{};
    RadiusCounts counts(64, true);
    const auto r = trainingRegion(o);
    const std::string e = writePixelTargets(o, *r, net, 1, x, y, 0.25, p.data(), counts);
    if (error) *error = e;
    return p;
}

NetworkSettings settings(int type, int range, bool nonNegative = true)
{
    NetworkSettings n;
    n.NetResultType = static_cast<std::int16_t>(type);
    n.NetDirectionRange = static_cast<std::int16_t>(range);
    n.NetNonNegative = nonNegative;
    return n;
}

TEST(TrainingTargets, SphereCentreByResultType)
{
    const ReferenceObject o = circle(50, 50, 10);
    struct Case {
        int type, range;
        float direction, weight;
    } cases[] = {
        // Direction results leave the centre outside the mask (weight 0).
        {6, 0, 1.5707964f, 0},           {9, 0, 0.0f, 0},           {10, 0, 0.5235988f, 0},
        {11, 0, -0.5235988f, 0},         {1, 0, 4.71239475f, 2},    {1, 1, 1.5707964f, 2},
        {2, 2, 1.5707964f, 2},           {3, 0, 4.71239475f, 0},    {7, 1, 1.5707964f, 1},
    };
    for (const Case& c : cases) {
        const auto p = pixel(o, settings(c.type, c.range), 50, 50);
        EXPECT_FLOAT_EQ(p[NeuroPlaneDirection - 1], c.direction) << c.type << "/" << c.range;
        EXPECT_NEAR(p[NeuroPlaneWeight - 1], c.weight, 1e-5) << c.type;
        EXPECT_EQ(p[NeuroPlaneSlope - 1], 0.0f);
        EXPECT_EQ(p[NeuroPlaneDepth - 1], 0.0f);
        EXPECT_EQ(p[NeuroPlaneSlopeSignX - 1], 0.0f);
        EXPECT_EQ(p[NeuroPlaneSlopeSignY - 1], 0.0f);
    }
    // Outside the ellipse: depth 2, no slope, the signs of the offsets kept, azimuth planes set.
    const auto out = pixel(o, settings(1, 0), 62, 45);
    EXPECT_EQ(out[NeuroPlaneDepth - 1], 2.0f);
    EXPECT_EQ(out[NeuroPlaneWeight - 1], 0.0f);
    EXPECT_EQ(out[NeuroPlaneSlopeSignX - 1], 1.0f);
    EXPECT_EQ(out[NeuroPlaneSlopeSignY - 1], -1.0f);
    EXPECT_FLOAT_EQ(out[NeuroPlaneAzimuthSin - 1], static_cast<float>(std::sin(0.25)));
    EXPECT_EQ(out[NeuroPlaneSlopeScaled - 1], 0.0f);
    // Inside: the slope is the arcsine of r / (R + 0.1) and the depth 1 - cos of it.
    const auto in = pixel(o, settings(2, 0), 56, 50);
    EXPECT_NEAR(in[NeuroPlaneSlope - 1], std::asin(6.0 / 10.1), 1e-6);
    EXPECT_NEAR(in[NeuroPlaneDepth - 1], 1 - std::cos(std::asin(6.0 / 10.1)), 1e-6);
}

TEST(TrainingTargets, PlaneDirectionsFoldByResultType)
{
    ReferenceObject o = rectangle(2, 10, 10, 20, 20);
    o.ObjectPlaneSlopeRadians = 0.5;
    struct Case {
        double d;
        int type;
        float direction;
    } cases[] = {
        {4.71239475, 6, static_cast<float>(3.14159265 - 4.71239475)},
        {4.71239475, 9, 0.0f},
        {0.0, 11, -1.04719755f},
        {6.2831853, 11, -1.04719755f},
        {0.0, 10, -1.04719755f},
        {6.2831853, 10, -1.04719755f},
        {4.71239475, 3, 4.71239475f},
    };
    for (const Case& c : cases) {
        o.ObjectSlopeDirectionRadians = c.d;
        const auto p = pixel(o, settings(c.type, 0), 15, 15);
        EXPECT_FLOAT_EQ(p[NeuroPlaneDirection - 1], c.direction) << c.d << " " << c.type;
        EXPECT_EQ(p[NeuroPlaneWeight - 1], 1.0f);
    }
    o.ObjectSlopeDirectionRadians = 4.71239475;
    EXPECT_NEAR(pixel(o, settings(3, 0), 15, 15)[NeuroPlaneDirectionScaled - 1], 1.5f, 1e-5);  // 4.71239475 / 3.14159265
    o.ObjectSlopeDirectionRadians = 20.0;
    std::string error;
    pixel(o, settings(11, 0), 15, 15, &error);
    EXPECT_NE(error.find("Вне диапазона угол направления наклона поверхности плоскости - объекта № 1"), std::string::npos);
    // The margin keeps slope and direction but no weight.
    o.ObjectSlopeDirectionRadians = 1.0;
    const auto margin = pixel(o, settings(3, 0), 8, 15);
    EXPECT_EQ(margin[NeuroPlaneWeight - 1], 0.0f);
    EXPECT_FLOAT_EQ(margin[NeuroPlaneSlope - 1], 0.5f);
}

TEST(TrainingTargets, Cylinders)
{
    const ReferenceObject v = rectangle(3, 10, 10, 30, 40);  // axis x = 20, half width 10
    const ReferenceObject h = rectangle(4, 10, 10, 40, 30);  // axis y = 20
    struct Case {
        const char* what;
        const ReferenceObject* o;
        int type, range, x, y;
        bool nonNegative;
        int plane;
        float value;
    } cases[] = {
        {"vertical axis slope", &v, 1, 0, 20, 25, true, NeuroPlaneSlope, 0.0f},
        {"vertical axis weight", &v, 1, 0, 20, 25, true, NeuroPlaneWeight, 2.0f},
        {"vertical axis direction", &v, 1, 0, 20, 25, true, NeuroPlaneDirection, 0.0f},
        {"vertical left half", &v, 1, 0, 15, 25, true, NeuroPlaneDirection, 3.1415927f},
        {"vertical left, signed", &v, 4, 0, 15, 25, false, NeuroPlanePseudoDepthX,
         -static_cast<float>(1 - std::sqrt(1 - std::pow(5 / 10.1f, 2)))},
        {"vertical left, non-negative", &v, 4, 0, 15, 25, true, NeuroPlanePseudoDepthX,
         static_cast<float>(1 - std::sqrt(1 - std::pow(5 / 10.1f, 2)))},
        {"horizontal axis direction", &h, 1, 0, 25, 20, true, NeuroPlaneDirection, 1.5707964f},
        {"horizontal lower half, range 0", &h, 1, 0, 25, 25, true, NeuroPlaneDirection, 4.71239475f},
        {"horizontal lower half, range 1", &h, 1, 1, 25, 25, true, NeuroPlaneDirection, 1.5707964f},
        {"horizontal lower half, range 2", &h, 1, 2, 25, 25, true, NeuroPlaneDirection, -1.5707964f},
        {"horizontal, type 4 has no vertical depth", &h, 4, 0, 25, 25, true, NeuroPlanePseudoDepthY, 0.0f},
        {"horizontal upper half sign", &h, 5, 0, 25, 15, true, NeuroPlaneSlopeSignY, 1.0f},
        {"margin beyond the side", &v, 1, 0, 33, 25, true, NeuroPlaneSlope, 1.5707964f},
        {"margin weight", &v, 1, 0, 33, 25, true, NeuroPlaneWeight, 0.0f},
    };
    for (const Case& c : cases) {
        const auto p = pixel(*c.o, settings(c.type, c.range, c.nonNegative), c.x, c.y);
        EXPECT_NEAR(p[c.plane - 1], c.value, 2e-6) << c.what;
    }
}

TEST(TrainingTargets, SphereRingsAndNeighbourWeights)
{
    NetworkSettings net = settings(3, 0);
    net.NetEightConnected = true;
    net.ReferenceObjectCount = 1;
    net.reference(1) = circle(20, 20, 6, 40, 40);
    const ReferenceObject& o = net.reference(1);
    const auto r = trainingRegion(o);
    ObjectPlanes planes;
    planes.width = r->ObjectRegionWidth, planes.height = r->ObjectRegionHeight;
    planes.values.assign(static_cast<std::size_t>(planes.width * planes.height * kNeuroPlanes), 0.0f);
    RadiusCounts counts(32, true);
    for (int j = 1; j <= planes.height; ++j)
        for (int i = 1; i <= planes.width; ++i)
            writePixelTargets(o, *r, net, 1, i + int(r->FragmentLeft) - 1, j + int(r->FragmentTop) - 1, 0.0,
                              &planes.at(i, j, 1), counts);
    sphereNeighbourWeights(o, *r, net, counts, planes);
    // Every ring of whole radius carries a total weight of 100; no weight is a NaN.
    std::vector<double> ringSum(32, 0.0);
    const int left = int(r->FragmentLeft), top = int(r->FragmentTop);
    for (int j = 1; j <= planes.height; ++j) {
        for (int i = 1; i <= planes.width; ++i) {
            for (int q = 0; q < 8; ++q) EXPECT_FALSE(std::isnan(planes.at(i, j, NeuroPlaneNeighbourWeight + q)));
            const float w = planes.at(i, j, NeuroPlaneWeight);
            if (w > 0) {
                const double dx = i + left - 1 - 20.0, dy = j + top - 1 - 20.0;
                ringSum[static_cast<std::size_t>(std::sqrt(dx * dx + dy * dy))] += w;
            }
        }
    }
    for (int k = 1; k <= 5; ++k) EXPECT_NEAR(ringSum[static_cast<std::size_t>(k)], 100.0, 1e-3) << k;
    // A neighbour on the same ray gets 1 + the base weight.
    const double base = std::sqrt(std::atan(1.0 / 6.0));
    EXPECT_NEAR(planes.at(23 - left + 1, 20 - top + 1, NeuroPlaneNeighbourWeight), base + 1.0, 1e-6);
    // The central pixel is outside the mask and has no neighbour weights.
    EXPECT_EQ(planes.at(20 - left + 1, 20 - top + 1, NeuroPlaneWeight), 0.0f);
}

// The first pass of a sphere's targets over its region: the planes, and the ring counts taken row
// by row in parts and merged, as the build takes them.
RadiusCounts sphereFirstPass(const ReferenceObject& o, const TrainingRegion& r, const NetworkSettings& net, ObjectPlanes& planes)
{
    planes.width = r.ObjectRegionWidth, planes.height = r.ObjectRegionHeight;
    planes.values.assign(static_cast<std::size_t>(planes.width * planes.height * kNeuroPlanes), 0.0f);
    RadiusCounts counts = sphereRadiusCounts(o, r);
    for (int j = 1; j <= planes.height; ++j) {
        RadiusCounts row = sphereRadiusCounts(o, r);
        for (int i = 1; i <= planes.width; ++i)
            writePixelTargets(o, r, net, 1, i + int(r.FragmentLeft) - 1, j + int(r.FragmentTop) - 1, 0.0,
                              &planes.at(i, j, 1), row);
        counts.merge(row);
    }
    counts.finish();
    return counts;
}

// The ring weights of a sphere whose radius reaches far beyond its image: a thin ellipse (foci
// 19999 apart, radius 10000, half the minor axis about 100) across an image of 60 x 40, so that a
// pixel of the image lies up to thousands of whole radii from the centre on the stretched axis.
// Its radii are counted as a list, and every ring still carries a total weight of 100.
TEST(TrainingTargets, AFarReachingSphereCountsItsRingsByTheRadiiMet)
{
    NetworkSettings net = settings(3, 0);
    net.ReferenceObjectCount = 1;
    ReferenceObject o = circle(30, 20, 10000, 60, 40);
    o.ObjectEllipseFocusX = 30.0f - 9999.5f;
    o.ObjectEllipseRightFocusX = 30.0f + 9999.5f;
    net.reference(1) = o;
    const auto r = trainingRegion(o);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->ObjectRegionWidth, 60);
    ASSERT_EQ(r->ObjectRegionHeight, 40);
    const double reach = sphereRadiusCountSize(o, *r);
    EXPECT_GT(reach, 4.0 * 100.0 + 16.0) << "beyond a table's room: a list";
    EXPECT_LT(reach, 10012.0) << "no farther than the region's corners";
    ObjectPlanes planes;
    const RadiusCounts counts = sphereFirstPass(o, *r, net, planes);
    // Before the second pass a mask pixel's weight is its distance from the centre.
    std::map<std::size_t, std::int32_t> met;
    std::vector<std::size_t> ringOf(static_cast<std::size_t>(planes.width * planes.height), 0);
    for (int j = 1; j <= planes.height; ++j)
        for (int i = 1; i <= planes.width; ++i)
            if (const float w = planes.at(i, j, NeuroPlaneWeight); w > 0) {
                ringOf[static_cast<std::size_t>((j - 1) * planes.width + (i - 1))] = static_cast<std::size_t>(w);
                ++met[static_cast<std::size_t>(w)];
            }
    ASSERT_GT(met.size(), 40u);
    for (const auto& [ring, n] : met) ASSERT_EQ(counts.count(ring), n) << ring;
    sphereNeighbourWeights(o, *r, net, counts, planes);
    std::map<std::size_t, double> ringSum;
    for (int j = 1; j <= planes.height; ++j)
        for (int i = 1; i <= planes.width; ++i)
            if (const float w = planes.at(i, j, NeuroPlaneWeight); w > 0)
                ringSum[ringOf[static_cast<std::size_t>((j - 1) * planes.width + (i - 1))]] += w;
    ASSERT_EQ(ringSum.size(), met.size());
    for (const auto& [ring, sum] : ringSum) EXPECT_NEAR(sum, 100.0, 1e-3) << ring;
}

// A sphere whose centre a project puts far outside its image (the reader only warns about a focus
// beyond the image), with a radius that still reaches the image: its pixels lie further from the
// centre than any whole number of 64 bits holds. They are counted all the same, and each ring of
// the image carries its total weight of 100.
TEST(TrainingTargets, ASphereCentredFarOutsideItsImageCountsItsRings)
{
    for (const float centre : {1e19f, 1e30f, -1e30f, 3e38f}) {
        SCOPED_TRACE(centre);
        NetworkSettings net = settings(3, 0);
        net.ReferenceObjectCount = 1;
        net.reference(1) = circle(centre, 20, std::min(2.0f * std::fabs(centre), 3.4e38f), 60, 40);
        const ReferenceObject& o = net.reference(1);
        const auto r = trainingRegion(o);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->ObjectRegionWidth, 60);
        ASSERT_EQ(r->ObjectRegionHeight, 40);
        ObjectPlanes planes;
        const RadiusCounts counts = sphereFirstPass(o, *r, net, planes);
        std::map<double, int> ringOf;  // the weight before the second pass, its whole radius: pixels
        for (int j = 1; j <= planes.height; ++j)
            for (int i = 1; i <= planes.width; ++i)
                if (const float w = planes.at(i, j, NeuroPlaneWeight); w > 0) ++ringOf[std::floor(double(w))];
        ASSERT_FALSE(ringOf.empty());
        sphereNeighbourWeights(o, *r, net, counts, planes);
        double total = 0.0;
        for (int j = 1; j <= planes.height; ++j)
            for (int i = 1; i <= planes.width; ++i) {
                const float w = planes.at(i, j, NeuroPlaneWeight);
                ASSERT_TRUE(std::isfinite(w) && w <= 100.0f) << i << "," << j << ": " << w;
                total += w;
            }
        EXPECT_NEAR(total, 100.0 * static_cast<double>(ringOf.size()), 1e-3);
    }
}

// The counts kept as a table and as a list answer alike, parts merged, radii beyond the count
// left out.
TEST(TrainingTargets, RadiusCountsAsTableAndAsList)
{
    const std::vector<std::vector<std::size_t>> parts = {{3, 0, 3, 7}, {}, {7, 7, 9, 12, 3}};
    for (bool table : {true, false}) {
        SCOPED_TRACE(table ? "table" : "list");
        RadiusCounts all(10, table);
        for (const auto& p : parts) {
            RadiusCounts part(10, table);
            for (std::size_t ring : p) part.add(ring);
            all.merge(part);
        }
        all.finish();
        const std::int32_t expected[] = {1, 0, 0, 3, 0, 0, 0, 3, 0, 1};
        for (std::size_t ring = 0; ring < 10; ++ring) EXPECT_EQ(all.count(ring), expected[ring]) << ring;
        EXPECT_EQ(all.count(12), 0) << "beyond the count";
        EXPECT_EQ(all.count(std::size_t{1} << 40), 0);
    }
}

NetworkSettings sampleProject()
{
    NetworkSettings net = settings(2, 0);
    net.ReferenceObjectCount = 3;
    // The sphere of the sample model: centre (80.5, 60.5) in 1-based pixels, radius 0.42 × 120.
    net.reference(1) = circle(80.5f, 60.5f, 50.4f, 160, 120);
    const char* sphere[] = {"sphere_0_pol.bmp", "sphere_45_pol.bmp", "sphere_90_pol.bmp", "sphere_135_pol.bmp"};
    for (int k = 0; k < 4; ++k) net.reference(1).ObjectFramePaths[k] = std::string("C:\\elsewhere\\") + sphere[k];
    net.reference(2) = rectangle(3, 30, 10, 90, 80, 120, 90);
    const char* cyl[] = {"vcylinder_0_pol.bmp", "vcylinder_45_pol.bmp", "vcylinder_90_pol.bmp", "vcylinder_135_pol.bmp"};
    for (int k = 0; k < 4; ++k) net.reference(2).ObjectFramePaths[k] = (kSamples / "cylinder-bmp24" / cyl[k]).string();
    net.reference(3) = rectangle(2, 8, 6, 56, 42, 64, 48);
    net.reference(3).ObjectPlaneSlopeRadians = 0.96;
    net.reference(3).ObjectSlopeDirectionRadians = 0.52;
    const char* pl[] = {"plane_0_pol.f1", "plane_45_pol.f1", "plane_90_pol.f1", "plane_135_pol.f1"};
    for (int k = 0; k < 4; ++k) net.reference(3).ObjectFramePaths[k] = (kSamples / "plane-st6" / pl[k]).string();
    return net;
}

TEST(TrainingSet, BuildsTheSamplesAndFollowsTheSphereModel)
{
    const NetworkSettings net = sampleProject();
    // The sphere's frames are written with Windows paths and found in the project's folder.
    const auto set = buildTrainingSet(net, kSamples / "sphere-bmp8");
    ASSERT_TRUE(set) << set.error();
    ASSERT_EQ(set->objects.size(), 3u);
    const TrainingObject& s = set->objects[0];
    const int left = int(s.region.FragmentLeft), top = int(s.region.FragmentTop);
    int compared = 0;
    for (int j = 1; j <= s.planes.height; ++j) {
        for (int i = 1; i <= s.planes.width; ++i) {
            const double dx = i + left - 1 - 80.5, dy = j + top - 1 - 60.5;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r > 0.8 * 50.4) continue;
            EXPECT_NEAR(s.planes.at(i, j, NeuroPlaneSlope), std::asin(r / 50.4), 0.01) << i << "," << j;
            EXPECT_GT(s.planes.at(i, j, NeuroPlaneWeight), 0.0f);
            ++compared;
        }
    }
    EXPECT_GT(compared, 3000);
    // ST-6 intensities keep their full scale: plane 1 is a0 / 65535, plane 7 the raw value.
    const TrainingObject& p = set->objects[2];
    const float i0 = p.planes.at(20, 20, NeuroPlaneI0);
    EXPECT_GT(i0, 255.0f);
    EXPECT_LT(p.planes.at(20, 20, NeuroPlaneIntensity), 1.0f);
    EXPECT_EQ(set->largestWidth, std::max({s.planes.width, set->objects[1].planes.width, p.planes.width}));

    // Rows in parallel equal the serial build.
    setThreadCount(1);
    const auto serial = buildTrainingSet(net, kSamples / "sphere-bmp8");
    setThreadCount(0);
    ASSERT_TRUE(serial);
    for (std::size_t n = 0; n < 3; ++n) EXPECT_EQ(serial->objects[n].planes.values, set->objects[n].planes.values) << n;
}

// A reference object's brightness addition is carried in its intensities (planes 7 to 10 keep them
// so) and enters the analysis's sums only: the azimuth plane, and the statuses that the orderings of
// the intensities decide (no modulation, a comb of maxima), are those of the objects without it, at
// every accepted addition and under weights from the range's bottom to its top. Added before the
// intensities were compared and subtracted, an addition of 10^8 moved them in half the pixels.
TEST(TrainingSet, TheAdditionLeavesTheAzimuthAndTheOrderingsAlone)
{
    const GreyRule weightSets[] = {{6, 1e-6f, 1e-6f, 1e-6f}, {6, 1e-4f, 0, 0}, {6, 1, 0, 0}, {6, 0, 0, 6e5f},
                                   {6, 1e-4f, -1e5f, 0.587f}};
    const auto byOrdering = [](float status) {
        return status == static_cast<float>(StatusNoModulation) || status == static_cast<float>(StatusHarmonicFault)
                   ? status
                   : 0.0f;
    };
    for (const GreyRule& w : weightSets) {
        NetworkSettings net = sampleProject();
        ReferenceObject& cylinder = net.reference(2);  // the colour frames of the cylinder take the weights
        cylinder.ObjectBrightnessRule = 6;
        cylinder.BrightnessWeightsGiven = true;
        cylinder.BrightnessWeightRed = w.kR;
        cylinder.BrightnessWeightGreen = w.kG;
        cylinder.BrightnessWeightBlue = w.kB;
        const auto ref = buildTrainingSet(net, kSamples / "sphere-bmp8");
        ASSERT_TRUE(ref) << ref.error();
        for (const float addition : {1e-6f, -1e-6f, 1e6f, 1e8f, 1.5e9f}) {
            SCOPED_TRACE("weights " + std::to_string(w.kR) + " " + std::to_string(w.kG) + " " + std::to_string(w.kB) +
                         ", addition " + std::to_string(addition));
            for (int n = 1; n <= 3; ++n) net.reference(n).ObjectBrightnessAddition = addition;
            const auto set = buildTrainingSet(net, kSamples / "sphere-bmp8");
            ASSERT_TRUE(set) << set.error();
            for (std::size_t n = 0; n < 3; ++n) {
                const ObjectPlanes &a = set->objects[n].planes, &b = ref->objects[n].planes;
                ASSERT_EQ(a.width, b.width);
                ASSERT_EQ(a.height, b.height);
                int azimuths = 0, statuses = 0, intensities = 0, ordered = 0;
                for (int j = 1; j <= a.height; ++j)
                    for (int i = 1; i <= a.width; ++i) {
                        azimuths += a.at(i, j, NeuroPlaneAzimuth) != b.at(i, j, NeuroPlaneAzimuth);
                        statuses += byOrdering(a.at(i, j, NeuroPlaneStatus)) != byOrdering(b.at(i, j, NeuroPlaneStatus));
                        ordered += byOrdering(b.at(i, j, NeuroPlaneStatus)) != 0.0f;
                        intensities += a.at(i, j, NeuroPlaneI0) != b.at(i, j, NeuroPlaneI0) + addition;
                    }
                EXPECT_EQ(azimuths, 0) << "object " << n + 1;
                EXPECT_EQ(statuses, 0) << "object " << n + 1 << ", " << ordered << " pixels decided by the orderings";
                EXPECT_EQ(intensities, 0) << "object " << n + 1;
            }
        }
    }
}

// The sample project with its sphere's radius far beyond the image: the region is the image and
// the rings counted are those the image reaches, so the set is built as small as the image allows;
// a radius beyond a single's range is refused by the reader, naming the value.
TEST(TrainingSet, ARadiusFarBeyondTheImageBuildsWithinTheImage)
{
    std::ifstream in(kSamples / "recognition.txp", std::ios::binary);
    const std::string sample{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string line = "Радиус эллипса = 50.400";
    ASSERT_NE(sample.find(line), std::string::npos);
    const struct {
        const char* radius;
        bool read;
    } cases[] = {{"100000000", true}, {"1e30", true}, {"340000000000000000000000000000000000000", true}, {"1e39", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        std::string text = sample;
        text.replace(text.find(line), line.size(), std::string("Радиус эллипса = ") + c.radius);
        std::vector<ProjectMessage> messages;
        const ProjectReadOutcome read =
            readProjectText(text, "p.txp", NetworkSettings{}, 1, '.', [&](const ProjectMessage& m) { messages.push_back(m); });
        ASSERT_EQ(read.ok, c.read);
        if (!c.read) {
            ASSERT_FALSE(messages.empty());
            EXPECT_NE(messages.back().text.find(c.radius), std::string::npos) << messages.back().text;
            continue;
        }
        // No block of the build may grow with the radius: 64 MB is far more than the image needs.
        const testing::AllocationLimit limit(std::size_t{64} << 20);
        NetworkSettings net = read.values;
        net.NetResultType = 3;  // a direction: the sphere's pixels are weighted by ring
        net.ReferenceObjectCount = 1;
        const ReferenceObject& o = net.reference(1);
        const auto r = trainingRegion(o);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->ObjectRegionWidth, 160);
        EXPECT_EQ(r->ObjectRegionHeight, 120);
        EXPECT_LE(sphereRadiusCountSize(o, *r), 104.0) << "the farthest corner lies about 100 from the centre";
        const auto set = buildTrainingSet(net, kSamples);
        ASSERT_TRUE(set) << set.error();
        const ObjectPlanes& p = set->objects.at(0).planes;
        int weighted = 0;
        for (float v : p.values) ASSERT_TRUE(std::isfinite(v));
        for (int j = 1; j <= p.height; ++j)
            for (int i = 1; i <= p.width; ++i) weighted += p.at(i, j, NeuroPlaneWeight) > 0;
        EXPECT_GT(weighted, 160 * 120 - 10) << "the whole image lies inside so large a sphere";
    }
}

TEST(TrainingSet, RefusesWhatCannotBeBuilt)
{
    struct Case {
        const char* what;
        std::function<void(NetworkSettings&)> change;
        std::string message;
    } cases[] = {
        {"no object", [](NetworkSettings& n) { n.ReferenceObjectCount = 0; }, "нет ни одного эталонного объекта"},
        {"kind 5", [](NetworkSettings& n) { n.reference(2).ObjectSelectionKind = 5; }, "не задан как шар"},
        {"no frame", [](NetworkSettings& n) { n.reference(2).ObjectFramePaths = {}; }, "Ошибка № П6"},
        {"other size", [](NetworkSettings& n) { n.reference(2).ObjectWidth = 121; }, "Ошибка типа П2б."},
        {"missing file", [](NetworkSettings& n) { n.reference(2).ObjectFramePaths[1] = "/nowhere/x.bmp"; }, "x.bmp"},
    };
    for (const Case& c : cases) {
        NetworkSettings net = sampleProject();
        c.change(net);
        const auto set = buildTrainingSet(net, kSamples / "sphere-bmp8");
        ASSERT_FALSE(set) << c.what;
        EXPECT_NE(set.error().find(c.message), std::string::npos) << c.what << ": " << set.error();
    }
    NetworkSettings gap = sampleProject();
    gap.reference(2).ObjectFramePaths[3].clear();
    EXPECT_EQ(missingFramePaths(gap), (std::vector<std::pair<int, int>>{{2, 4}}));
    const auto built = buildTrainingSet(gap, kSamples / "sphere-bmp8");
    ASSERT_TRUE(built);
    EXPECT_EQ(built->objects[1].planes.at(10, 10, NeuroPlaneI0 + 3), 0.0f);  // the slot reads as 0
}

}  // namespace
}  // namespace sv

namespace sv {
namespace {

// The key of a set's inputs changes with every input a build reads, and with nothing else the
// window may change between runs (the annealing settings, the activation).
TEST(TrainingDataKey, FollowsEveryInputOfTheBuild)
{
    const ProjectReadOutcome read = readProjectFile(kSamples / "recognition.txp", NetworkSettings{}, 1, '.', [](const ProjectMessage&) {});
    ASSERT_TRUE(read.ok);
    const NetworkSettings base = read.values;
    const std::string key = trainingDataKey(base, kSamples);
    struct Case {
        const char* what;
        std::function<void(NetworkSettings&)> edit;
        bool changes;
    };
    const Case cases[] = {
        {"result type", [](NetworkSettings& n) { n.NetResultType = 3; }, true},
        {"range", [](NetworkSettings& n) { n.NetDirectionRange = 2; }, true},
        {"eight neighbours", [](NetworkSettings& n) { n.NetEightConnected = !n.NetEightConnected; }, true},
        {"sign switch", [](NetworkSettings& n) { n.NetNonNegative = !n.NetNonNegative; }, true},
        {"object count", [](NetworkSettings& n) { n.ReferenceObjectCount = 2; }, true},
        {"rectangle", [](NetworkSettings& n) { n.reference(3).ObjectPointX = 44; }, true},
        {"ellipse", [](NetworkSettings& n) { n.reference(1).ObjectEllipseRadius += 1e-5f; }, true},
        {"kind", [](NetworkSettings& n) { n.reference(2).ObjectSelectionKind = 4; }, true},
        {"slope", [](NetworkSettings& n) { n.reference(3).ObjectPlaneSlopeRadians += 1e-12; }, true},
        {"frame path", [](NetworkSettings& n) { n.reference(2).ObjectFramePaths[1] += "x"; }, true},
        {"background path", [](NetworkSettings& n) { n.reference(2).ObjectFramePaths[7] = "dark.bmp"; }, true},
        {"brightness rule", [](NetworkSettings& n) { n.reference(1).ObjectBrightnessRule = 5; }, true},
        {"brightness addition", [](NetworkSettings& n) { n.reference(1).ObjectBrightnessAddition = 2.0f; }, true},
        {"an object past the count", [](NetworkSettings& n) { n.reference(5).ObjectPointX = 9; }, false},
        {"temperature and steps", [](NetworkSettings& n) { n.NetTemperature = 0.05f, n.NetStepBias = 1.0; }, false},
        {"activation and input", [](NetworkSettings& n) { n.NetActivationKind = 8, n.NetInputType = 1; }, false},
        {"project path", [](NetworkSettings& n) { n.ProjectPath = "elsewhere.txp"; }, false},
    };
    for (const Case& c : cases) {
        NetworkSettings n = base;
        c.edit(n);
        EXPECT_EQ(trainingDataKey(n, kSamples) != key, c.changes) << c.what;
    }
    EXPECT_NE(trainingDataKey(base, kSamples / "other"), key) << "frames are looked for in another folder";
    // An object's weighted-sum factors count only where it reads its frames by that rule.
    NetworkSettings factors = base;
    factors.reference(2).BrightnessWeightRed = 0.3f;
    EXPECT_EQ(trainingDataKey(factors, kSamples), key);
    NetworkSettings weighted = base;
    weighted.reference(2).ObjectBrightnessRule = 6;
    const std::string withoutFactors = trainingDataKey(weighted, kSamples);
    weighted.reference(2).BrightnessWeightsGiven = true;
    weighted.reference(2).BrightnessWeightRed = 0.299f;
    const std::string luma = trainingDataKey(weighted, kSamples);
    EXPECT_NE(luma, withoutFactors);
    weighted.reference(2).BrightnessWeightRed = 0.3f;
    EXPECT_NE(trainingDataKey(weighted, kSamples), luma);
}

}  // namespace
}  // namespace sv
