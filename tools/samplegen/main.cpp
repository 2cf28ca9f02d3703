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
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compute/sample_model.h"
#include "engine/core/number_parsers.h"
#include "engine/core/standard_output.h"
#include "frame_writers.h"

namespace fs = std::filesystem;

namespace {

// The frame files written so far, for the words of a failure that comes after them.
std::vector<std::string> g_filesWritten;

void usage()
{
    std::cout << "usage: samplegen [options]\n"
                 "  --shape sphere|plane|vcylinder|hcylinder   (default sphere)\n"
                 "  --width N --height N                       (default 160 x 120)\n"
                 "  --format bmp8|bmp24|tga|st6                (default bmp8)\n"
                 "  --frames 4|6                               (default 4)\n"
                 "  --index N                                  refractive index, above 1 up to 100 (default 1.5)\n"
                 "  --noise S                                  noise sigma in grey levels, 0 to 1000 (default 0.5)\n"
                 "  --seed N                                   noise seed, 0 to 4294967295 (default 1)\n"
                 "  --out DIR                                  output folder (default .)\n"
                 "  --shift K=DX,DY                            displace frame K (1..6) so that it shows at\n"
                 "                                             (x+DX, y+DY) what the others show at (x, y);\n"
                 "                                             repeatable\n";
}

// A whole number as written, from `least` to `most`: "4000.7" is not 4000, "0x20" not 32, and a
// value beyond an int is not cut to one.
bool wholeNumber(std::string_view s, long least, long most, long& out)
{
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size() && out >= least && out <= most;
}

// A finite number in C notation ("0.5", "1e-3"); not one too large, too small to hold or not a number.
bool number(std::string_view s, double& out)
{
    const sv::Converted<double> v = sv::convertCNumber(s);
    if (!v.value) return false;
    out = *v.value;
    return true;
}

}  // namespace

namespace {

int generate(int argc, char** argv)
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
        long n = 0;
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
            const std::string_view text(v);
            const std::size_t eq = text.find('='), comma = text.find(',');
            long k = 0, sx = 0, sy = 0;
            if (eq == std::string_view::npos || comma == std::string_view::npos || comma < eq ||
                !wholeNumber(text.substr(0, eq), 1, 6, k) || !wholeNumber(text.substr(eq + 1, comma - eq - 1), -1000, 1000, sx) ||
                !wholeNumber(text.substr(comma + 1), -1000, 1000, sy)) {
                std::cerr << "samplegen: --shift takes K=DX,DY with K 1..6 and shifts of -1000 to 1000, not " << v << "\n";
                return 2;
            }
            dx[static_cast<std::size_t>(k - 1)] = static_cast<int>(sx);
            dy[static_cast<std::size_t>(k - 1)] = static_cast<int>(sy);
        } else if (a == "--width" || a == "--height") {
            if (!wholeNumber(v, 1, 32768, n)) {
                std::cerr << "samplegen: " << a << " needs a whole number from 1 to 32768, not " << v << "\n";
                return 2;
            }
            (a == "--width" ? o.width : o.height) = static_cast<int>(n);
        } else if (a == "--frames") {
            if (!wholeNumber(v, 4, 6, n) || n == 5) {
                std::cerr << "samplegen: --frames takes 4 or 6, not " << v << "\n";
                return 2;
            }
            frames = static_cast<int>(n);
        } else if (a == "--seed") {
            if (!wholeNumber(v, 0, 4294967295L, n)) {
                std::cerr << "samplegen: --seed needs a whole number from 0 to 4294967295, not " << v << "\n";
                return 2;
            }
            o.seed = static_cast<std::uint32_t>(n);
        } else if (a == "--index") {
            // Far above any real material, and far below where the model's squares would overflow
            // and leave the frames without numbers.
            if (!number(v, d) || !(d > 1.0 && d <= 100.0)) {
                std::cerr << "samplegen: --index needs a number above 1 and up to 100, not " << v << "\n";
                return 2;
            }
            o.refractiveIndex = d;
        } else if (a == "--noise") {
            if (!number(v, d) || !(d >= 0.0 && d <= 1000.0)) {
                std::cerr << "samplegen: --noise needs a number from 0 to 1000, not " << v << "\n";
                return 2;
            }
            o.noise = d;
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

    // Each write makes the folders its file goes into, and takes back those it made when it fails:
    // a run whose first frame is not written leaves no folder behind.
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
            std::cerr << "samplegen: " << err << sv::keptFilesText(err, g_filesWritten) << "\n";
            return 1;
        }
        g_filesWritten.push_back(p.string());
        std::cout << p.string() << "\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    sv::failWritesOverTheSizeLimit();
    const int code = generate(argc, argv);
    // What was lost is said as it is: the usage or a refusal's output wrote no file.
    return sv::finishStandardOutput(code, !g_filesWritten.empty() ? "the list of the files written is lost (they are kept)"
                                                         : "what the command printed is lost");
}
