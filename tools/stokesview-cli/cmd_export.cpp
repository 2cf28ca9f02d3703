// stokesview-cli export: the map of a mode as a bitmap, its values over a rectangle as a table and
// the object as a polarimetric image file, through the functions the File menu uses.
#include <algorithm>
#include <array>
#include <charconv>
#include <iostream>
#include <optional>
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

// Four whole numbers separated by commas, nothing else.
std::optional<std::array<int, 4>> rectCorners(const std::string& text)
{
    // Walks the text once with p, each number starting where the one before it ended. from_chars
    // skips no blanks and takes no plus sign, so "1, 2,3,4" gives nothing, and so does a number
    // too large for int. A minus sign does parse: "-1,2,3,4" comes back as four numbers, and the
    // caller's range check refuses it.
    std::array<int, 4> v{};
    const char* p = text.data();
    const char* const end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        // A comma is required before the second, third and fourth numbers. "1,2,3" stops here at i
        // = 3, where p has reached the end.
        if (i > 0) {
            if (p == end || *p != ',') return std::nullopt;
            ++p;
        }
        const auto [next, ec] = std::from_chars(p, end, v[static_cast<std::size_t>(i)]);
        if (ec != std::errc{}) return std::nullopt;
        p = next;
    }
    // Text after the fourth number refuses the whole value: "1,2,3,4,5" leaves ",5" unread.
    if (p != end) return std::nullopt;
    return v;
}

// Printed by runExport when it is given no words, and registered below as the command's help, so a
// new option has to be described here too.
const char* const kExportUsage =
    "usage: stokesview-cli export FRAME0 --mode N [--rect X1,Y1,X2,Y2] [--render]\n"
    "       [--raw-stokes] [--mark | --marking M] [--saturation-range R]\n"
    "       [--f45 F] [--f90 F] [--f135 F] [--k45 F --k135 F]\n"
    "       [--rule R] [--weights R,G,B] [--addition A] [--angle RAD] [--without-90] [--approximate]\n"
    "       [--intensity-as-brightness 0|1] [--ellipticity-as-brightness 0|1] [--out DIR]\n"
    "       [--threads N] [--decimal C]\n"
    "Writes DIR/map.bmp, DIR/table.csv (when the mode has a table) and DIR/object.ppmi.\n"
    "N is a display mode 0..64 (0 by default). The display options of the window: --marking M\n"
    "marks the points out of range when M (1..9) frames are clipped (--mark: M = 2, a fresh\n"
    "program's count), --saturation-range R (0.01..1; the saturation slider at position p gives\n"
    "1 - p/100; 1 by default).\n"
    "--render writes the screen's raster as DIR/render.bmp as well.\n"
    "--approximate applies the approximation in the regions of excess brightness (the Edit menu's\n"
    "\"Аппроксимация в областях превышения яркости\") to the computed table before anything is written.\n"
    "Without --angle the modes 56, 57, 59 and 60 take 0.7853981625 (pi/4), the angle the\n"
    "polarizer-angle window proposes.\n";

// Works in four stages: take the options, load the frames, make the results in memory, then check
// and write the files. Each refusal goes through error and returns 1. Up to the first write a
// refusal leaves no output; after it, files already written stay.
int runExport(Args& args)
{
    if (args.empty()) {
        std::cout << kExportUsage;
        return args.empty() ? 1 : 0;
    }
    auto common = takeCommon(args);
    if (!common) return error(common.error());
    // The outer result fails on a malformed or out-of-range value; the optional inside it is empty
    // when --mode is not given, which becomes mode 0 further down.
    auto mode = takeInt(args, "--mode", 0, 64);
    if (!mode) return error(mode.error());
    const std::optional<std::string> rectText = takeOption(args, "--rect");
    const bool render = takeFlag(args, "--render");
    const bool raw = takeFlag(args, "--raw-stokes");
    const bool mark = takeFlag(args, "--mark");
    DisplayOptions display;
    display.MarkOverRangePoints = mark;
    // --mark is a count of its own (a fresh program's 2): the usage offers the two as alternatives.
    if (mark && std::any_of(args.begin(), args.end(),
                            [](const std::string& a) { return a == "--marking" || a.rfind("--marking=", 0) == 0; }))
        return error("--mark and --marking are alternatives: give one of them");
    // Has to follow the check above, which looks for --marking among the words still in args; this
    // call takes it out.
    if (auto r = takeMapDisplayOptions(args, display); !r) return error(r.error());
    const auto angle = takePolarizerAngle(args, "--angle");
    if (!angle) return error(angle.error());
    const bool without90 = takeFlag(args, "--without-90");
    const bool approximate = takeFlag(args, "--approximate");
    auto intensityAsBrightness = takeInt(args, "--intensity-as-brightness", 0, 1);
    if (!intensityAsBrightness) return error(intensityAsBrightness.error());
    auto ellipticityAsBrightness = takeInt(args, "--ellipticity-as-brightness", 0, 1);
    if (!ellipticityAsBrightness) return error(ellipticityAsBrightness.error());
    // The frame set (and its options) last: a word after an option is that option's value, never the
    // 0° frame (`export --mode 3 frame.bmp`).
    auto frames = takeFrameSet(args);
    if (!frames) return error(frames.error());
    // Set on the finished frame options because takeFrameSet returns a new struct; loadFrameSet
    // then applies the approximation to the table it computes.
    frames->approximate = approximate;
    // The 0° frame has already been taken, so a second positional word or an unknown option is
    // refused here, before a frame is loaded.
    if (const std::string rest = leftover(args, 0); !rest.empty()) return error(rest);

    Session session;
    session.resetToStartup();
    session.setDecimalSeparator(common->decimal);
    session.options.MarkOverRangePoints = display.MarkOverRangePoints;
    session.options.OverRangeMinFrames = display.OverRangeMinFrames;
    session.options.SaturationRange = display.SaturationRange;
    session.options.ComputeWithout90Frame = without90;
    // The first star reaches the optional, the second its value. Without the option the session
    // keeps its startup setting; 0 turns it off and 1 turns it on.
    if (*intensityAsBrightness) session.options.ShowIntensityAsBrightness = **intensityAsBrightness == 1;
    if (*ellipticityAsBrightness) session.options.ShowEllipticityAsBrightness = **ellipticityAsBrightness == 1;
    if (auto r = loadFrameSet(session, *frames); !r) return error(r.error());
    ImageObject& object = session.current();
    const int m = mode->value_or(0);
    // Needs the loaded object, and comes before the raster, the table and the map are made from
    // it.
    setPolarizerAngle(object, *angle, m);
    const BmpResolution res = bmpResolution(object.FirstFrameResolution);

    // Pixels count from 1 with both corners included: without --rect, an image of 640 by 480 gives
    // 1,1,640,480.
    TableRect rect{1, 1, object.ObjectWidth, object.ObjectHeight};
    // Checked only now because the image size is not known until the frames are loaded.
    if (rectText) {
        // Corners of a selection the window can draw: pixels of the image, in either order.
        const std::optional<std::array<int, 4>> corners = rectCorners(*rectText);
        const auto inside = [&](int x, int y) { return x >= 1 && y >= 1 && x <= object.ObjectWidth && y <= object.ObjectHeight; };
        if (!corners || !inside((*corners)[0], (*corners)[1]) || !inside((*corners)[2], (*corners)[3]))
            return error("--rect takes X1,Y1,X2,Y2, pixels of the image from 1,1 to " + std::to_string(object.ObjectWidth) +
                         "," + std::to_string(object.ObjectHeight) + ", not \"" + *rectText + "\"");
        rect = {(*corners)[0], (*corners)[1], (*corners)[2], (*corners)[3]};
        // clampSelection is given only the object, so the corners are stored in its selection
        // fields first; its result replaces rect.
        object.ObjectPointX = rect.x1;
        object.ObjectPointY = rect.y1;
        object.ObjectCornerX = rect.x2;
        object.ObjectCornerY = rect.y2;
        rect = clampSelection(object);
    }

    const auto out = [&](const char* name) { return common->out / name; };
    // What is written is made first, and every file is checked before the first is written: a
    // refusal (a file the object was made from, a name taken by a folder) leaves nothing behind.
    const bool mapWritten = mapImageWritable(object, m);
    // Stays empty without --render, which is how the writing stage below knows to skip render.bmp.
    std::optional<RenderResult> map;
    if (render) {
        map = renderMainMap(object, session.options, m);
        if (map->raster.empty()) return error("mode " + std::to_string(m) + " draws no raster");
    }
    ValueTableOptions options;
    options.separator = session.DecimalSeparator;
    options.without90 = session.options.ComputeWithout90Frame;
    options.normalise = !raw;
    const std::optional<std::string> table = valueTable(object, m, rect, options);
    // Must list each file written below under the same condition as its write; one left out would
    // escape the check made before the first write.
    std::vector<std::filesystem::path> outputs;
    if (mapWritten) outputs.push_back(out("map.bmp"));
    if (render) outputs.push_back(out("render.bmp"));
    if (table) outputs.push_back(out("table.csv"));
    outputs.push_back(out("object.ppmi"));
    if (const std::string refusal = outputsRefusal(outputs, objectFilesRead(object, 0)); !refusal.empty()) return error(refusal);
    if (mapWritten) {
        // The writer's refusal names the file.
        if (auto r = writeMapImageFile(out("map.bmp"), object, session.options, m, res); !r) return error(r.error());
        // This file was not written through writeOutput, so it is noted by hand; an error in a
        // later write can then say that it was kept.
        noteFileWritten(out("map.bmp"));
    } else {
        // A mode without a map image is no failure: the command goes on and can still return 0, as
        // it does for a mode without a table.
        std::cerr << "mode " << m << " has no map image writer: map.bmp not written\n";
    }
    if (map) {
        if (auto r = writeOutput(out("render.bmp"), std::string(bytesOf(bmpFromRaster(map->raster, res)))); !r) return error(r.error());
    }
    if (table) {
        if (auto r = writeOutput(out("table.csv"), *table); !r) return error(r.error());
    } else {
        std::cerr << "mode " << m << " has no value table: table.csv not written\n";
    }
    // Written whatever the mode, since it is made from the object and the resolution alone.
    if (auto r = writeOutput(out("object.ppmi"), ppmiFile(object, res)); !r) return error(r.error());
    return 0;
}

// No common mask is given, so the help lists --threads, --decimal and --out, the same default set
// takeCommon uses in runExport; narrow one and the other must follow.
const CliCommand kExport{"export", "saves the map as a bitmap, its values as a table and the object as .ppmi",
                         runExport, kExportUsage};

}  // namespace
