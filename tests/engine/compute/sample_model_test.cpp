#include <gtest/gtest.h>

#include <cmath>

#include "engine/compute/sample_model.h"

namespace sv {
namespace {

constexpr double kHalfPiFull = 1.5707963267948966;

TEST(SampleModel, SpecularPolarizationIsTangentialOnTheSphere)
{
    SampleOptions o;
    o.width = 101;
    o.height = 101;
    const SampleScene s = makeSampleScene(o);
    auto at = [&](int x, int y) { return static_cast<std::size_t>(y) * o.width + x; };
    // Right of the centre the plane of incidence is horizontal: the E-vector is vertical.
    EXPECT_NEAR(std::fabs(s.azimuth[at(80, 50)]), kHalfPiFull, 1e-9);
    // Above the centre it is vertical: the E-vector is horizontal.
    EXPECT_NEAR(s.azimuth[at(50, 20)], 0.0, 1e-9);
    // Upper right (image y down): 45° from the horizontal radius, so the E-vector lies at -45°.
    EXPECT_NEAR(s.azimuth[at(70, 30)], -0.25 * 3.14159265358979, 1e-9);
    // At the centre the incidence is normal: no polarization.
    EXPECT_NEAR(s.dolp[at(50, 50)], 0.0, 1e-9);
    // Towards the rim the degree grows.
    EXPECT_LT(s.dolp[at(60, 50)], s.dolp[at(75, 50)]);
    EXPECT_FALSE(s.onObject[at(0, 0)]);
    EXPECT_EQ(s.dolp[at(0, 0)], 0.0);
    // A dielectric reflects no circular component: the compensator frames are equal.
    for (std::size_t i = 0; i < s.intensity[4].size(); ++i) ASSERT_EQ(s.intensity[4][i], s.intensity[5][i]);
}

TEST(SampleModel, BrewsterIncidencePolarizesFully)
{
    // Specular light only: the degree is (Rs − Rp)/(Rs + Rp), 1 where Rp vanishes at Brewster's
    // angle atan(n); on the sphere that is at sin(θB) of the radius.
    SampleOptions o;
    o.width = o.height = 801;
    o.diffuse = 0.0;
    const SampleScene s = makeSampleScene(o);
    const double R = 0.42 * 801, c = 400.0;
    const double rB = R * std::sin(std::atan(1.5));
    const int x = static_cast<int>(std::lround(c + rB));
    const std::size_t i = static_cast<std::size_t>(400) * o.width + x;
    EXPECT_GT(s.dolp[i], 0.995);
    EXPECT_LT(s.dolp[i - 40], 0.9);
}

TEST(SampleModel, NoiseIsSeededAndReproducible)
{
    SampleOptions o;
    o.width = 40;
    o.height = 30;
    const SampleScene s = makeSampleScene(o);
    const auto a = quantiseSampleScene(s, o, 255);
    const auto b = quantiseSampleScene(s, o, 255);
    EXPECT_EQ(a, b);
    o.seed = 2;
    EXPECT_NE(quantiseSampleScene(s, o, 255), a);
    o.noise = 0;
    const auto clean = quantiseSampleScene(s, o, 255);
    for (std::size_t i = 0; i < clean[0].size(); ++i)
        ASSERT_EQ(clean[0][i], std::min(255.0, std::nearbyint(s.intensity[0][i])));
}

TEST(SampleModel, ShapesAndNames)
{
    for (const char* name : {"sphere", "plane", "vcylinder", "hcylinder"}) {
        SampleShape shape;
        ASSERT_TRUE(parseSampleShape(name, shape));
        EXPECT_STREQ(sampleShapeName(shape), name);
        SampleOptions o;
        o.shape = shape;
        o.width = 64;
        o.height = 48;
        const SampleScene s = makeSampleScene(o);
        std::size_t on = 0;
        for (auto v : s.onObject) on += v;
        EXPECT_GT(on, 400u) << name;
        EXPECT_LT(on, 64u * 48u) << name;
    }
    SampleShape shape;
    EXPECT_FALSE(parseSampleShape("cube", shape));
    // The vertical cylinder's normals are horizontal: its E-vectors are vertical everywhere.
    SampleOptions o;
    o.shape = SampleShape::VerticalCylinder;
    const SampleScene s = makeSampleScene(o);
    for (std::size_t i = 0; i < s.azimuth.size(); ++i)
        if (s.onObject[i] && s.dolp[i] > 0.01) {
            ASSERT_NEAR(std::fabs(s.azimuth[i]), kHalfPiFull, 1e-9);
        }
}

}  // namespace
}  // namespace sv

namespace sv {
namespace {

TEST(SampleShift, ShiftedFrameShowsTheSceneAtItsDisplacedPixel)
{
    SampleOptions o;
    o.width = 30;
    o.height = 20;
    o.noise = 0;
    const int margin = 3;
    SampleOptions big = o;
    big.width += 2 * margin;
    big.height += 2 * margin;
    // A ramp that differs at every pixel, the same in all four frames.
    std::array<std::vector<std::uint16_t>, 6> frames;
    for (int k = 0; k < 4; ++k) {
        frames[static_cast<std::size_t>(k)].resize(static_cast<std::size_t>(big.width) * big.height);
        for (int i = 0; i < big.width * big.height; ++i) frames[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    }
    const std::array<int, 6> dx{0, 2, -3, 0, 0, 0}, dy{0, -1, 3, 0, 0, 0};
    const auto cut = cutShiftedFrames(frames, big.width, o.width, o.height, margin, dx, dy);
    ASSERT_EQ(cut[1].size(), 600u);
    EXPECT_TRUE(cut[4].empty());
    auto at = [&](int k, int x, int y) { return cut[static_cast<std::size_t>(k)][static_cast<std::size_t>(y) * o.width + x]; };
    for (int k : {1, 2})
        for (int y = 3; y < 17; ++y)
            for (int x = 3; x < 27; ++x)
                ASSERT_EQ(at(k, x + dx[static_cast<std::size_t>(k)], y + dy[static_cast<std::size_t>(k)]), at(0, x, y))
                    << k << " at " << x << "," << y;
    EXPECT_EQ(cut[0], cut[3]) << "unshifted frames stay alike";
}

}  // namespace
}  // namespace sv
