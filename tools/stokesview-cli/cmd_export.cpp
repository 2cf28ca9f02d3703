// stokesview-cli export: the map of a mode as a bitmap, its values over a rectangle as a table and
// the object as a polarimetric image file, through the functions the File menu uses.
#include <charconv>
#include <iostream>
#include <string_view>

#include "engine/export/map_image.h"
#include "engine/export/ppmi_file.h"
#include "engine/export/value_table.h"
#include "engine/maps/ellipsometry.h"
#include "engine/maps/map_render.h"
#include "tools/stokesview-cli/cli.h"

namespace {

using namespace sv;
using namespace sv::cli;

int runExport(Args& args)
{
    if (args.empty()) {
        std::cout << "usage: stokesview-cli export FRAME0 --mode N [--rect X1,Y1,X2,Y2] [--render]\n"
                     "       [--raw-stokes] [--mark] [--k45 F --k135 F] [--rule R] [--weights R,G,B] [--addition A]\n"
                     "       [--angle RAD] [--without-90] [--intensity-as-brightness 0|1]\n"
                     "       [--ellipticity-as-brightness 0|1] [--out DIR] [--threads N] [--decimal C]\n"
                     "Writes DIR/map.bmp, DIR/table.csv (when the mode has a table) and DIR/object.ppmi.\n"
                     "--render writes the screen's raster as DIR/render.bmp as well.\n";
        return args.empty() ? 1 : 0;
    }
    auto common = takeCommon(args);
    if (!common) return error(common.error());
    auto frames = takeFrameSet(args);
    if (!frames) return error(frames.error());
    auto mode = takeInt(args, "--mode");
    if (!mode) return error(mode.error());
    const std::optional<std::string> rectText = takeOption(args, "--rect");
    const bool render = takeFlag(args, "--render");
    const bool raw = takeFlag(args, "--raw-stokes");
    const bool mark = takeFlag(args, "--mark");
    const auto angle = takePolarizerAngle(args, "--angle");
    if (!angle) return error(angle.error());
    const bool without90 = takeFlag(args, "--without-90");
    auto intensityAsBrightness = takeInt(args, "--intensity-as-brightness");
    if (!intensityAsBrightness) return error(intensityAsBrightness.error());
    auto ellipticityAsBrightness = takeInt(args, "--ellipticity-as-brightness");
    if (!ellipticityAsBrightness) return error(ellipticityAsBrightness.error());
    for (const auto* v : {&*intensityAsBrightness, &*ellipticityAsBrightness})
        if (*v && **v != 0 && **v != 1) return error("--intensity-as-brightness and --ellipticity-as-brightness take 0 or 1");
    if (const std::string rest = leftover(args, 0); !rest.empty()) return error(rest);

    Session session;
    session.resetToStartup();
    session.setDecimalSeparator(common->decimal);
    session.options.MarkOverRangePoints = mark;
    session.options.ComputeWithout90Frame = without90;
    if (*intensityAsBrightness) session.options.ShowIntensityAsBrightness = **intensityAsBrightness == 1;
    if (*ellipticityAsBrightness) session.options.ShowEllipticityAsBrightness = **ellipticityAsBrightness == 1;
    if (auto r = loadFrameSet(session, *frames); !r) return error(r.error());
    ImageObject& object = session.current();
    const int m = mode->value_or(0);
    if (*angle) {
        object.ObjectPolarizerAngle = **angle;
    } else if (isEllipsometryMode(m)) {
        // As the polarizer-angle window would: it stores π/4 as soon as it opens.
        object.ObjectPolarizerAngle = kPolarizerAngleOnOpening;
        std::cerr << "no --angle: the polarizer angle is taken as 0.7853981625 (π/4)\n";
    }
    const BmpResolution res = bmpResolution(object.FirstFrameResolution);

    TableRect rect{1, 1, object.ObjectWidth, object.ObjectHeight};
    if (rectText) {
        // Four whole numbers and nothing else: "1,1,5,5x" is not the rectangle 1,1,5,5.
        std::string_view rest = *rectText;
        bool read = true;
        for (int* v : {&rect.x1, &rect.y1, &rect.x2, &rect.y2}) {
            const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), *v);
            read = read && ec == std::errc{};
            rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
            if (v != &rect.y2) {
                read = read && !rest.empty() && rest.front() == ',';
                if (!rest.empty()) rest.remove_prefix(1);
            }
        }
        if (!read || !rest.empty()) return error("--rect expects X1,Y1,X2,Y2");
        object.ObjectPointX = rect.x1;
        object.ObjectPointY = rect.y1;
        object.ObjectCornerX = rect.x2;
        object.ObjectCornerY = rect.y2;
        rect = clampSelection(object);
    }

    const auto out = [&](const char* name) { return common->out / name; };
    if (mapImageWritable(object, m)) {
        if (auto r = writeMapImageFile(out("map.bmp"), object, session.options, m, res); !r)
            return error(out("map.bmp").string() + ": " + r.error());
    } else {
        std::cerr << "mode " << m << " has no map image writer: map.bmp not written\n";
    }
    if (render) {
        const RenderResult map = renderMainMap(object, session.options, m);
        if (map.raster.empty()) return error("mode " + std::to_string(m) + " draws no raster");
        if (auto r = writeOutput(out("render.bmp"), std::string(bytesOf(bmpFromRaster(map.raster, res)))); !r) return error(r.error());
    }
    ValueTableOptions options;
    options.separator = session.DecimalSeparator;
    options.without90 = session.options.ComputeWithout90Frame;
    options.normalise = !raw;
    if (const std::optional<std::string> table = valueTable(object, m, rect, options)) {
        if (auto r = writeOutput(out("table.csv"), *table); !r) return error(r.error());
    } else {
        std::cerr << "mode " << m << " has no value table: table.csv not written\n";
    }
    if (auto r = writeOutput(out("object.ppmi"), ppmiFile(object, res)); !r) return error(r.error());
    return 0;
}

const CliCommand kExport{"export", "saves the map as a bitmap, its values as a table and the object as .ppmi",
                         runExport};

}  // namespace
