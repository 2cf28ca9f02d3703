#pragma once
// A synthetic polarization scene for sample frames, tests and benchmarks: dielectric bodies under
// unpolarized light. Specular reflection follows Fresnel's equations for a chosen refractive
// index and is partly linearly polarized perpendicular to the plane of incidence; a diffuse part
// adds unpolarized light. Frames are what a camera would record behind a linear analyzer at 0°,
// 45°, 90°, 135° and, behind a quarter-wave compensator with its fast axis horizontal, at 45° and
// 135°. Angles follow the analyzer's convention: counter-clockwise from the image's horizontal.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sv {

enum class SampleShape : std::uint8_t { Sphere, Plane, VerticalCylinder, HorizontalCylinder };

const char* sampleShapeName(SampleShape s);  // "sphere", "plane", "vcylinder", "hcylinder"
bool parseSampleShape(const std::string& name, SampleShape& out);

struct SampleOptions {
    int width = 160;
    int height = 120;
    SampleShape shape = SampleShape::Sphere;
    double refractiveIndex = 1.5;
    double specular = 520.0;   // radiance of the surroundings reflected specularly (grey units)
    double diffuse = 70.0;     // albedo × light of the diffuse part
    double background = 12.0;  // unpolarized background level
    double noise = 0.5;        // standard deviation of the added noise, grey units (0: none)
    std::uint32_t seed = 1;
    double scale = 1.0;        // multiplies every intensity (e.g. 200 for 16-bit frames)
};

struct SampleScene {
    int width = 0;
    int height = 0;
    // Noise-free intensities per slot (0°, 45°, 90°, 135°, compensator 45°, 135°), row-major
    // from the top, in grey units times the scale.
    std::array<std::vector<double>, 6> intensity;
    // The model's own values per pixel.
    std::vector<double> azimuth;  // polarization azimuth, radians in (−π/2, π/2]
    std::vector<double> dolp;     // degree of linear polarization
    std::vector<std::uint8_t> onObject;
};

SampleScene makeSampleScene(const SampleOptions& o);

// The frames as a camera records them: noise added (seeded, reproducible on every platform),
// rounded to whole values and clamped to 0..fullScale.
std::array<std::vector<std::uint16_t>, 6> quantiseSampleScene(const SampleScene& s, const SampleOptions& o,
                                                              int fullScale);

// A frame set with misaligned frames, cut from frames rendered `margin` pixels larger on every
// side (bigWidth wide): frame slot k (index k - 1) is displaced by (dx[k-1], dy[k-1]), so that it
// shows at (x + dx, y + dy) what an unshifted frame shows at (x, y). Every |d| is at most margin.
std::array<std::vector<std::uint16_t>, 6> cutShiftedFrames(const std::array<std::vector<std::uint16_t>, 6>& big,
                                                           int bigWidth, int width, int height, int margin,
                                                           const std::array<int, 6>& dx, const std::array<int, 6>& dy);

}  // namespace sv
