#include "engine/compute/sample_model.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace sv {

const char* sampleShapeName(SampleShape s)
{
    switch (s) {
    case SampleShape::Sphere: return "sphere";
    case SampleShape::Plane: return "plane";
    case SampleShape::VerticalCylinder: return "vcylinder";
    case SampleShape::HorizontalCylinder: return "hcylinder";
    }
    return "sphere";
}

bool parseSampleShape(const std::string& name, SampleShape& out)
{
    for (SampleShape s : {SampleShape::Sphere, SampleShape::Plane, SampleShape::VerticalCylinder,
                          SampleShape::HorizontalCylinder})
        if (name == sampleShapeName(s)) {
            out = s;
            return true;
        }
    return false;
}

namespace {

struct Normal {
    bool hit = false;
    double x = 0, y = 0, z = 1;  // y up, z towards the camera
};

Normal surfaceNormal(const SampleOptions& o, int px, int py)
{
    const double cx = (o.width - 1) / 2.0, cy = (o.height - 1) / 2.0;
    const double dx = px - cx, dy = cy - py;  // y up
    const double R = 0.42 * std::min(o.width, o.height);
    Normal n;
    switch (o.shape) {
    case SampleShape::Sphere: {
        const double r2 = (dx * dx + dy * dy) / (R * R);
        if (r2 >= 1.0) return n;
        n = {true, dx / R, dy / R, std::sqrt(1.0 - r2)};
        break;
    }
    case SampleShape::VerticalCylinder: {
        const double u = dx / R;
        if (std::fabs(u) >= 1.0 || std::fabs(dy) > 0.45 * o.height) return n;
        n = {true, u, 0.0, std::sqrt(1.0 - u * u)};
        break;
    }
    case SampleShape::HorizontalCylinder: {
        const double v = dy / R;
        if (std::fabs(v) >= 1.0 || std::fabs(dx) > 0.45 * o.width) return n;
        n = {true, 0.0, v, std::sqrt(1.0 - v * v)};
        break;
    }
    case SampleShape::Plane: {
        if (std::fabs(dx) > 0.45 * o.width || std::fabs(dy) > 0.45 * o.height) return n;
        // Tilted 55° from the line of sight, its normal leaning towards 30° in the image, with a
        // gentle bend across the plane so that the azimuth is not quite constant.
        const double tilt = (55.0 + 10.0 * dx / o.width) * 3.14159265358979 / 180.0;
        const double dir = 30.0 * 3.14159265358979 / 180.0;
        n = {true, std::sin(tilt) * std::cos(dir), std::sin(tilt) * std::sin(dir), std::cos(tilt)};
        break;
    }
    }
    return n;
}

// Reflectances of the s and p components for incidence cosine ci on a dielectric of index m.
void fresnel(double ci, double m, double& Rs, double& Rp)
{
    ci = std::clamp(ci, 0.0, 1.0);
    const double si = std::sqrt(1.0 - ci * ci);
    const double st = si / m;
    const double ct = std::sqrt(std::max(0.0, 1.0 - st * st));
    const double rs = (ci - m * ct) / (ci + m * ct);
    const double rp = (m * ci - ct) / (m * ci + ct);
    Rs = rs * rs;
    Rp = rp * rp;
}

// Mersenne twister output is fully specified, so this noise is the same everywhere.
struct Gaussian {
    std::mt19937 gen;
    bool haveSpare = false;
    double spare = 0;
    explicit Gaussian(std::uint32_t seed) : gen(seed) {}
    double uniform() { return (static_cast<double>(gen() >> 8) + 0.5) / 16777216.0; }
    double operator()()
    {
        if (haveSpare) {
            haveSpare = false;
            return spare;
        }
        const double u1 = uniform(), u2 = uniform();
        const double r = std::sqrt(-2.0 * std::log(u1));
        const double a = 2.0 * 3.14159265358979323846 * u2;
        spare = r * std::sin(a);
        haveSpare = true;
        return r * std::cos(a);
    }
};

}  // namespace

SampleScene makeSampleScene(const SampleOptions& o)
{
    SampleScene s;
    s.width = o.width;
    s.height = o.height;
    const std::size_t n = static_cast<std::size_t>(o.width) * o.height;
    for (auto& p : s.intensity) p.assign(n, 0.0);
    s.azimuth.assign(n, 0.0);
    s.dolp.assign(n, 0.0);
    s.onObject.assign(n, 0);
    // Light for the diffuse part: from the upper left, in front.
    double lx = -0.35, ly = 0.45, lz = 1.0;
    const double ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    lx /= ll, ly /= ll, lz /= ll;
    for (int y = 0; y < o.height; ++y)
        for (int x = 0; x < o.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * o.width + x;
            const Normal nm = surfaceNormal(o, x, y);
            double S0, S1 = 0, S2 = 0, S3 = 0;
            if (!nm.hit) {
                S0 = 2.0 * o.background;
            } else {
                s.onObject[i] = 1;
                double Rs, Rp;
                fresnel(nm.z, o.refractiveIndex, Rs, Rp);
                const double reflected = o.specular * (Rs + Rp) / 2.0;
                const double lambert = std::max(0.0, nm.x * lx + nm.y * ly + nm.z * lz);
                const double diff = o.diffuse * (0.25 + 0.75 * lambert);
                S0 = 2.0 * (reflected + diff);
                // The specular part is polarized perpendicular to the plane of incidence, which
                // contains the line of sight and the normal: its trace in the image is the
                // direction of (nx, ny).
                const double p = reflected > 0 ? (Rs - Rp) / (Rs + Rp) : 0.0;
                double phi = std::atan2(nm.y, nm.x) + 3.14159265358979323846 / 2.0;
                const double twoPhi = 2.0 * phi;
                const double polarized = 2.0 * reflected * p;
                S1 = polarized * std::cos(twoPhi);
                S2 = polarized * std::sin(twoPhi);
                // Fold into (−π/2, π/2].
                while (phi > 3.14159265358979323846 / 2.0) phi -= 3.14159265358979323846;
                while (phi <= -3.14159265358979323846 / 2.0) phi += 3.14159265358979323846;
                s.azimuth[i] = phi;
                s.dolp[i] = S0 > 0 ? std::hypot(S1, S2) / S0 : 0.0;
            }
            // Behind a linear analyzer at α: (S0 + S1 cos 2α + S2 sin 2α) / 2.
            s.intensity[0][i] = (S0 + S1) / 2.0;
            s.intensity[1][i] = (S0 + S2) / 2.0;
            s.intensity[2][i] = (S0 - S1) / 2.0;
            s.intensity[3][i] = (S0 - S2) / 2.0;
            // A quarter-wave plate with its fast axis horizontal turns S3 into S2 (and S2 into
            // −S3) before the analyzer at 45° and 135°.
            s.intensity[4][i] = (S0 + S3) / 2.0;
            s.intensity[5][i] = (S0 - S3) / 2.0;
            for (auto& p : s.intensity) p[i] *= o.scale;
        }
    return s;
}

std::array<std::vector<std::uint16_t>, 6> quantiseSampleScene(const SampleScene& s, const SampleOptions& o,
                                                              int fullScale)
{
    std::array<std::vector<std::uint16_t>, 6> out;
    Gaussian g(o.seed);
    for (int k = 0; k < 6; ++k) {
        const auto& src = s.intensity[k];
        auto& dst = out[k];
        dst.resize(src.size());
        for (std::size_t i = 0; i < src.size(); ++i) {
            double v = src[i];
            if (o.noise > 0) v += o.noise * o.scale * g();
            v = std::nearbyint(v);
            dst[i] = static_cast<std::uint16_t>(std::clamp(v, 0.0, static_cast<double>(fullScale)));
        }
    }
    return out;
}

std::array<std::vector<std::uint16_t>, 6> cutShiftedFrames(const std::array<std::vector<std::uint16_t>, 6>& big,
                                                           int bigWidth, int width, int height, int margin,
                                                           const std::array<int, 6>& dx, const std::array<int, 6>& dy)
{
    std::array<std::vector<std::uint16_t>, 6> out;
    for (std::size_t k = 0; k < 6; ++k) {
        if (big[k].empty()) continue;
        out[k].resize(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int bx = x + margin - dx[k], by = y + margin - dy[k];
                out[k][static_cast<std::size_t>(y) * width + x] = big[k][static_cast<std::size_t>(by) * bigWidth + bx];
            }
    }
    return out;
}

}  // namespace sv
