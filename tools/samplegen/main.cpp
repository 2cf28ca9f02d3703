// Writes sample polarization frame sets from the synthetic scene model: four frames behind a
// linear analyzer at 0°, 45°, 90° and 135° and, optionally, the two frames behind a quarter-wave
// compensator (fast axis horizontal) at 45° and 135°.
//
// The file names carry the analyzer angle in a form the open dialog's sibling search recognises
// (<shape>_0_pol, <shape>_45_pol, <shape>_90_pol, <shape>_135_pol). The compensator frames go
// into the sub-folder "compensator" (<shape>_45_qwp, <shape>_135_qwp): beside the others their
// angles would be taken for the linear frames' ones.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/compute/sample_model.h"
#include "frame_writers.h"

namespace fs = std::filesystem;

namespace {

void usage()
{
    std::cout << "usage: samplegen [options]\n"
                 "  --shape sphere|plane|vcylinder|hcylinder   (default sphere)\n"
                 "  --width N --height N                       (default 160 x 120)\n"
                 "  --format bmp8|bmp24|tga|st6                (default bmp8)\n"
                 "  --frames 4|6                               (default 4)\n"
                 "  --index N                                  refractive index (default 1.5)\n"
                 "  --noise S                                  noise sigma in grey levels (default 0.5)\n"
                 "  --seed N                                   noise seed (default 1)\n"
                 "  --out DIR                                  output folder (default .)\n"
                 "  --shift K=DX,DY                            displace frame K (1..6) so that it shows at\n"
                 "                                             (x+DX, y+DY) what the others show at (x, y);\n"
                 "                                             repeatable\n";
}

bool number(const char* s, double& out)
{
    char* end = nullptr;
    out = std::strtod(s, &end);
    return end != s && *end == '\0';
}

}  // namespace

int main(int argc, char** argv)
{
    sv::SampleOptions o;
    std::string format = "bmp8";
    int frames = 4;
    fs::path out = ".";
    std::array<int, 6> dx{}, dy{};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            usage();
            return 0;
        }
        if (i + 1 >= argc) {
            std::cerr << "samplegen: " << a << " needs a value\n";
            return 2;
        }
        const char* v = argv[++i];
        double d = 0;
        if (a == "--shape") {
            if (!sv::parseSampleShape(v, o.shape)) {
                std::cerr << "samplegen: unknown shape " << v << "\n";
                return 2;
            }
        } else if (a == "--format") {
            format = v;
            if (format != "bmp8" && format != "bmp24" && format != "tga" && format != "st6") {
                std::cerr << "samplegen: unknown format " << format << "\n";
                return 2;
            }
        } else if (a == "--out") {
            out = v;
        } else if (a == "--shift") {
            int k = 0, sx = 0, sy = 0;
            char tail = 0;
            if (std::sscanf(v, "%d=%d,%d%c", &k, &sx, &sy, &tail) != 3 || k < 1 || k > 6 || std::abs(sx) > 1000 ||
                std::abs(sy) > 1000) {
                std::cerr << "samplegen: --shift takes K=DX,DY with K 1..6, not " << v << "\n";
                return 2;
            }
            dx[static_cast<std::size_t>(k - 1)] = sx;
            dy[static_cast<std::size_t>(k - 1)] = sy;
        } else if (!number(v, d)) {
            std::cerr << "samplegen: " << a << " needs a number, not " << v << "\n";
            return 2;
        } else if (a == "--width") {
            o.width = static_cast<int>(d);
        } else if (a == "--height") {
            o.height = static_cast<int>(d);
        } else if (a == "--frames") {
            frames = static_cast<int>(d);
        } else if (a == "--index") {
            o.refractiveIndex = d;
        } else if (a == "--noise") {
            o.noise = d;
        } else if (a == "--seed") {
            o.seed = static_cast<std::uint32_t>(d);
        } else {
            std::cerr << "samplegen: unknown option " << a << "\n";
            return 2;
        }
    }
    if (o.width < 1 || o.height < 1 || o.width > 32768 || o.height > 32768 || (format == "tga" && (o.width > 65535 || o.height > 65535))) {
        std::cerr << "samplegen: width and height must be 1 to 32768\n";
        return 2;
    }
    if (frames != 4 && frames != 6) {
        std::cerr << "samplegen: --frames takes 4 or 6\n";
        return 2;
    }
    if (!(o.refractiveIndex > 1.0)) {
        std::cerr << "samplegen: the refractive index must exceed 1\n";
        return 2;
    }
    const bool st6 = format == "st6";
    const int fullScale = st6 ? 65535 : 255;
    if (st6) o.scale = 200.0;

    // Shifted frames are cut from a rendering that is larger by the largest shift on every side.
    int margin = 0;
    for (std::size_t k = 0; k < 6; ++k) margin = std::max({margin, std::abs(dx[k]), std::abs(dy[k])});
    sv::SampleOptions big = o;
    big.width = o.width + 2 * margin;
    big.height = o.height + 2 * margin;
    const sv::SampleScene scene = sv::makeSampleScene(big);
    auto values = sv::quantiseSampleScene(scene, big, fullScale);
    if (margin > 0) values = sv::cutShiftedFrames(values, big.width, o.width, o.height, margin, dx, dy);

    std::error_code ec;
    fs::create_directories(out, ec);
    if (frames == 6) fs::create_directories(out / "compensator", ec);
    const std::string ext = format == "tga" ? ".tga" : (st6 ? ".f1" : ".bmp");
    const std::string shape = sv::sampleShapeName(o.shape);
    static const char* angles[] = {"0", "45", "90", "135", "45", "135"};
    for (int k = 0; k < frames; ++k) {
        const fs::path p = k < 4 ? out / (shape + "_" + angles[k] + "_pol" + ext)
                                 : out / "compensator" / (shape + "_" + angles[k] + "_qwp" + ext);
        std::string err;
        bool ok;
        if (format == "bmp8")
            ok = samplegen::writeBmp8(p, o.width, o.height, values[k], err);
        else if (format == "bmp24")
            ok = samplegen::writeBmp24(p, o.width, o.height, values[k], err);
        else if (format == "tga")
            ok = samplegen::writeTga24(p, o.width, o.height, values[k], err);
        else
            ok = samplegen::writeSt6(p, o.width, o.height, values[k], err);
        if (!ok) {
            std::cerr << "samplegen: " << err << "\n";
            return 1;
        }
        std::cout << p.string() << "\n";
    }
    return 0;
}
