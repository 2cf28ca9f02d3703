// `map`: renders one display mode of a frame set as the main drawing does, with its scale panel.
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

#include "engine/maps/map_render.h"
#include "engine/maps/polar_angle_maps.h"
#include "engine/maps/scale_panel.h"
#include "tools/stokesview-cli/cli.h"

namespace {

using sv::cli::Args;

// A raster as a binary PPM, written a few rows at a time: a map's text is never whole in memory
// beside its raster.
std::function<bool(const sv::ByteWriter&)> ppm(const sv::Raster& r)
{
    // The returned function holds only a reference to the raster, so the raster must stay alive
    // until the writing ends. The callers below keep theirs in a local variable across the write
    // call.
    return [&r](const sv::ByteWriter& write) {
        if (!write("P6\n" + std::to_string(r.width) + " " + std::to_string(r.height) + "\n255\n")) return false;
        // 65536 is not a multiple of 3, so a piece is flushed only once it holds 21846 whole
        // pixels, 65538 bytes. The 3 spare bytes reserved cover that overshoot, and the string
        // does not reallocate.
        constexpr std::size_t kPiece = 1 << 16;
        std::string piece;
        piece.reserve(kPiece + 3);
        for (std::uint32_t c : r.pixels) {
            piece.push_back(static_cast<char>(sv::redOf(c)));
            piece.push_back(static_cast<char>(sv::greenOf(c)));
            piece.push_back(static_cast<char>(sv::blueOf(c)));
            if (piece.size() >= kPiece) {
                if (!write(piece)) return false;
                piece.clear();
            }
        }
        // Sends the pixels left after the last full piece. The piece is empty when the pixel count
        // is a multiple of 21846, and the result of that write still decides success.
        return write(piece);
    };
}

const char* alignmentName(sv::LabelAlignment a)
{
    switch (a) {
    case sv::LabelAlignment::Left: return "left";
    case sv::LabelAlignment::Centre: return "centre";
    case sv::LabelAlignment::Right: return "right";
    }
    // Reached only by a value outside the three enumerators, which is then reported as left.
    return "left";
}

// Builds a tab-separated table without a header. Label rows have seven fields: name, visible,
// left, width, alignment, colour, caption. Picture rows have five: name, visible, width, height,
// back colour. A reader must tell the two kinds apart by the name.
std::string panelText(const sv::ScalePanel& p)
{
    std::string out;
    const auto line = [&](const std::string& name, const sv::PanelLabel& l) {
        std::string caption;
        // A line break inside a caption would split its row, so it is written as a backslash and
        // an n, and carriage returns are dropped: "a", CR, LF, "b" comes out as a\nb on one line.
        for (char c : l.caption) {
            if (c == '\r') continue;
            if (c == '\n') caption += "\\n";
            else caption.push_back(c);
        }
        char colour[16];
        std::snprintf(colour, sizeof colour, "%08X", static_cast<unsigned>(l.colour));
        out += name + "\t" + (l.visible ? "1" : "0") + "\t" + std::to_string(l.left) + "\t" +
               std::to_string(l.width) + "\t" + alignmentName(l.alignment) + "\t" + colour + "\t" + caption + "\n";
    };
    for (int i = 0; i < 7; ++i) line("Label" + std::to_string(i + 1), p.labels[static_cast<std::size_t>(i)]);
    line("LabelMin", p.labelMin);
    line("LabelMed", p.labelMed);
    line("LabelMax", p.labelMax);
    for (int k = 0; k < 6; ++k) line("LabelM1(" + std::to_string(k + 1) + ")", p.labelM1[static_cast<std::size_t>(k)]);
    for (int k = 0; k < 6; ++k) line("LabelM2(" + std::to_string(k + 1) + ")", p.labelM2[static_cast<std::size_t>(k)]);
    for (int i = 0; i < 3; ++i) {
        const sv::PanelStrip& s = p.strips[static_cast<std::size_t>(i)];
        char back[16];
        // The mask keeps the low 24 bits, so the colour is always six digits, while label colours
        // above are printed with all 32 bits as eight.
        std::snprintf(back, sizeof back, "%06X", static_cast<unsigned>(s.back & 0xFFFFFFu));
        out += "Picture" + std::to_string(i + 1) + "\t" + (s.visible ? "1" : "0") + "\t" + std::to_string(s.width) +
               "\t" + std::to_string(s.height) + "\t" + back + "\n";
    }
    return out;
}

int runMap(Args& args)
{
    auto common = sv::cli::takeCommon(args);
    if (!common) return sv::cli::error(common.error());
    // Two layers are tested separately: a failed result is a bad value, refused here, while an
    // empty optional inside a good result means the option was not given, which is judged further
    // down.
    const auto mode = sv::cli::takeInt(args, "--mode", 0, 64);
    if (!mode) return sv::cli::error(mode.error());
    sv::DisplayOptions display;
    if (auto r = sv::cli::takeMapDisplayOptions(args, display); !r) return sv::cli::error(r.error());
    const auto stripWidth = sv::cli::takeInt(args, "--strip-width", 11, 2000);
    if (!stripWidth) return sv::cli::error(stripWidth.error());
    const std::optional<std::string> renderer = sv::cli::takeOption(args, "--renderer");
    const auto angle = sv::cli::takePolarizerAngle(args, "--angle");
    if (!angle) return sv::cli::error(angle.error());
    const bool without90 = sv::cli::takeFlag(args, "--without-90");
    auto frames = sv::cli::takeFrameSet(args);
    if (!frames) return sv::cli::error(frames.error());
    frames->approximate = sv::cli::takeFlag(args, "--approximate");
    // Has to follow all the option takers: whatever they have not removed from the arguments
    // counts as unknown and is refused.
    if (const std::string rest = sv::cli::leftover(args, 0); !rest.empty()) return sv::cli::error(rest);
    // The renderers no command of the program reaches, by name.
    int rendererKind = 0;
    if (renderer) {
        if (*renderer == "ПодпрогрОтрисовкиУглаПоляризатора") rendererKind = 1;
        else if (*renderer == "ПодпрогрОтрисовкиПолярнУглаВПлоскS2S3") rendererKind = 2;
        else if (*renderer == "ПодпрогрОтрисовкиПолярнУглаВПлоскS2S3ЧБ") rendererKind = 3;
        else
            return sv::cli::error("--renderer must be ПодпрогрОтрисовкиУглаПоляризатора, "
                                  "ПодпрогрОтрисовкиПолярнУглаВПлоскS2S3 or ПодпрогрОтрисовкиПолярнУглаВПлоскS2S3ЧБ");
    }
    // Tests whether a mode was given, not its value, so --mode 0 is accepted.
    if (!*mode && !rendererKind) return sv::cli::error("--mode N or --renderer NAME is required");
    // The first named renderer fixes the mode at 2 even when --mode says otherwise; the other two
    // keep a given mode and fall back to 0. With --mode 5, the kinds 1, 2 and 3 give 2, 5 and 5.
    const long long m = rendererKind == 1 ? 2 : (*mode ? **mode : 0);
    const long long width = stripWidth->value_or(93);

    sv::Session session;
    session.setDecimalSeparator(common->decimal);
    session.ObjectCount = 1;
    session.current().ObjectActiveFrame = 1;  // the 0° frame goes first
    if (auto r = sv::cli::loadFrameSet(session, *frames); !r) return sv::cli::error(r.error());
    session.DisplayMode = static_cast<int>(m);
    // Only these three fields are carried over from the parsed display options, so another one
    // would need its own line here to reach the renderer.
    session.options.MarkOverRangePoints = display.MarkOverRangePoints;
    session.options.OverRangeMinFrames = display.OverRangeMinFrames;
    session.options.SaturationRange = display.SaturationRange;
    sv::ImageObject& o = session.current();
    session.options.ComputeWithout90Frame = without90;
    sv::cli::setPolarizerAngle(o, *angle, m);

    sv::RenderSettings settings;
    settings.decimalSeparator = common->decimal;
    sv::RenderResult map;
    // Kinds 2 and 3 receive neither the session options nor the mode; for them the mode only
    // affects the angle setting above and the scale inputs below.
    switch (rendererKind) {
    case 1: map = sv::ПодпрогрОтрисовкиУглаПоляризатора(o, session.options, settings); break;
    case 2: map = sv::ПодпрогрОтрисовкиПолярнУглаВПлоскS2S3(o, settings); break;
    case 3: map = sv::ПодпрогрОтрисовкиПолярнУглаВПлоскS2S3ЧБ(o, settings); break;
    default: map = sv::renderMainMap(o, session.options, static_cast<int>(m), settings); break;
    }
    if (map.status == sv::MapStatus::NoTable) return sv::cli::error("the frame set gave no parameter table");
    // Stored before the panel is filled, because scaleInputsOf reads the same object.
    sv::storeBrightnessStretch(o, map);
    sv::ScalePanel panel = sv::designPanel(static_cast<int>(width), 29);
    sv::applyMapPanel(map, panel, sv::scaleInputsOf(o, session.options, static_cast<int>(m), common->decimal));

    // Nothing is written when one of the files would be a frame the map was made from, or could
    // not be written where it goes.
    const std::vector<std::filesystem::path> outputs = {common->out / "map.ppm", common->out / "picture1.ppm",
                                                        common->out / "picture2.ppm", common->out / "picture3.ppm",
                                                        common->out / "panel.txt"};
    // All five paths are checked before the first write, so a refusal leaves no partial set. A new
    // output file must be added to the list as well as written below.
    if (const std::string refusal = sv::cli::outputsRefusal(outputs, sv::objectFilesRead(o, 0)); !refusal.empty())
        return sv::cli::error(refusal);
    const auto write = [&](const std::string& name, const std::function<bool(const sv::ByteWriter&)>& produce) {
        return sv::cli::writeOutput(common->out / name, produce);
    };
    if (auto r = write("map.ppm", ppm(map.raster)); !r) return sv::cli::error(r.error());
    for (int i = 1; i <= 3; ++i) {
        // The strip lives for one pass of the loop, long enough because the write finishes within
        // it.
        const sv::Raster strip = sv::rasterizeStrip(panel.picture(i));
        if (auto r = write("picture" + std::to_string(i) + ".ppm", ppm(strip)); !r) return sv::cli::error(r.error());
    }
    if (auto r = sv::cli::writeOutput(common->out / "panel.txt", panelText(panel)); !r) return sv::cli::error(r.error());
    // Printed only after all five files are written. When both --renderer and --mode are given,
    // the renderer's name is shown.
    std::cout << (renderer ? *renderer : "mode " + std::to_string(m)) << ": " << map.raster.width << " x " << map.raster.height << " written to "
              << common->out.string() << "\n";
    return 0;
}

const sv::cli::CliCommand kMap{
    "map", "renders a display mode of a frame set with its scale panel", runMap,
    "usage: stokesview-cli map FRAME0 --mode N [--marking M] [--saturation-range R] [--strip-width W]\n"
    "       [--angle RAD] [--without-90] [--approximate] [--renderer NAME]\n"
    "       [--f45 F] [--f90 F] [--f135 F] [--k45 F --k135 F] [--rule N] [--weights R,G,B]\n"
    "       [--addition A]\n"
    "Writes DIR/map.ppm, its three scale strips and a label table.\n"
    "Without --angle the modes 56, 57, 59 and 60 take 0.7853981625 (pi/4), the angle the\n"
    "polarizer-angle window proposes.\n"};

}  // namespace
