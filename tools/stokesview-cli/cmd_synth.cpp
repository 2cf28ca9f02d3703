// synth: computes a missing plain frame from the other three, writes it in their format and
// checks that the written file reads back into the same values.
//
//   stokesview-cli synth SLOT FRAME FRAME FRAME OUT [--rule N] [--weights R,G,B] [--out DIR]
//
// SLOT is the frame to make (1 = 0°, 2 = 45°, 3 = 90°, 4 = 135°); the three frames are the other
// plain slots in ascending order. Colour frames are read under --rule (4 mean, 5 maximum, 7 red)
// or the weights of the weighted sum (--weights, rule 6), and without either under the mean, the
// rule the brightness-rule dialog proposes. OUT gets the suffix of its format as the program's
// save dialog adds it (".bmp", or ".f0" for ST-6). With --out DIR a relative OUT lies in DIR ("."
// the current folder), as it does in the current folder without it; an OUT that names its own
// folder from the root cannot go into DIR and is refused with it. An OUT that is one of the three
// frames (by any path to it, its suffix added, through folders not there yet as well) is refused
// and nothing is written, no folder made; so is one file given for two of the frames.
#include <iostream>

#include "engine/frames/frame_file.h"
#include "engine/app/frame_load.h"
#include "engine/frames/frame_synthesis.h"
#include "engine/compute/grey_conversion.h"
#include "tools/stokesview-cli/cli.h"

namespace {

using namespace sv;
namespace fs = std::filesystem;

// The synthesis runs on threads and writes a frame, which holds no decimal text.
constexpr unsigned kSynthCommon = cli::kThreads | cli::kOut;

int runSynth(cli::Args& args)
{
    auto common = cli::takeCommon(args, kSynthCommon);
    if (!common) return cli::error(common.error());
    const auto rule = cli::takeGreyRule(args);
    if (!rule) return cli::error(rule.error());
    if (std::string extra = cli::leftover(args, 5); !extra.empty()) return cli::error(extra);
    if (args.size() != 5) return cli::error("usage: synth SLOT FRAME FRAME FRAME OUT [--rule N] [--weights R,G,B] [--out DIR]");
    const int slot = std::atoi(args[0].c_str());
    if (slot < 1 || slot > 4 || args[0].size() != 1) return cli::error("SLOT is 1..4");
    if (common->outGiven && fs::u8path(args[4]).is_absolute())
        return cli::error("OUT " + args[4] + " names its own folder: give a file name with --out DIR, or OUT alone");

    // The three frames the new one is made from, as their slots read them.
    std::vector<FileRead> inputs;
    for (int i = 1, k = 1; i <= 3; ++i, ++k) {
        if (k == slot) ++k;
        inputs.push_back({fs::u8path(args[static_cast<std::size_t>(i)]), FileRead::Kind::Frame, 0, k, {}});
    }
    // A file is one frame of a set: the same file given twice (by another path, a link, a hard
    // link) would make the new frame from two.
    const auto frameText = [](const FileRead& read) { return std::to_string(slotAngle(read.slot)) + "° frame " + pathText(read.path); };
    for (std::size_t i = 1; i < inputs.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (sameFile(inputs[i].path, inputs[j].path))
                return cli::error("the " + frameText(inputs[i]) + " is the " + frameText(inputs[j]) +
                                  " as well: a file is one frame of a set");
    if (const std::string refusal = cli::standardStreamsRefusal(inputs); !refusal.empty()) return cli::error(refusal);

    Session s;
    s.resetToStartup();
    ImageObject& o = s.current();
    int next = 1;
    for (int i = 1; i <= 3; ++i) {
        if (next == slot) ++next;
        o.ObjectActiveFrame = static_cast<std::int16_t>(next);
        const auto out = loadFrameIntoActiveSlot(s, s.CurrentObject, fs::u8path(args[static_cast<std::size_t>(i)]), false, {});
        if (!out.loaded) return cli::error(cli::frameLoadRefusal(args[static_cast<std::size_t>(i)], out, o));
        ++next;
    }
    // Colour frames without a rule take the rule the brightness-rule dialog proposes (the mean),
    // which the window's synthesis asks for as every other command does.
    if (*rule) cli::applyGreyRule(o, **rule);
    else if (readingUsesRule(frameReading(o.frames)) && firstColourPixel(o.frames, 4))
        cli::applyGreyRule(o, cli::kGreyRuleProposal);

    auto frame = synthesizeFrame(o, slot, synthesisHeaderOf(o), localNow());
    if (!frame) return cli::error(frame.error());
    // OUT is completed as the window's save dialog completes a typed name.
    const std::string written = synthesisPath(frame->format, args[4]);
    if (written.empty()) return cli::error(refusedFileName(args[4]));
    const fs::path outPath = common->outGiven ? common->out / fs::u8path(written) : fs::u8path(written);
    // The frame is made from the three given: OUT naming one of them, however it is spelt, would
    // put the made frame in place of one it was made from.
    if (const std::optional<FileRead> read = fileReadAt(inputs, outPath)) {
        // OUT as it was given, and the file it names where that reads otherwise (its suffix added,
        // or in DIR).
        std::string out = args[4];
        // The path folded as words may lead elsewhere than the write, past a link to a folder
        // ("lnk/..", lnk a link): the place the write reaches is said then.
        fs::path file = outPath.lexically_normal();
        if (writtenPath(file) != writtenPath(outPath)) file = writtenPath(outPath);
        if (fs::u8path(args[4]).lexically_normal() != file) out += " (the file " + pathText(file) + ")";
        return cli::error(cli::overwriteRefusal("OUT " + out, *read));
    }
    if (const std::string obstacle = writeObstacle(outPath); !obstacle.empty()) return cli::error(cli::nothingWritten(obstacle));
    if (auto w = cli::writeOutput(outPath, std::string(frame->bytes())); !w) return cli::error(w.error());

    // The file as the program reads it, where the write put it: a path through a folder the write
    // did not need to make ("new/../made.bmp") leads the system nowhere.
    auto bytes = readFileBytes(writtenPath(outPath));
    if (!bytes) return cli::error(bytes.error());
    const ByteReader file(*bytes);
    const std::string name = fileNameOf(outPath);
    auto parsed = parseFrame(file, name);
    if (!parsed) return cli::error(parsed.error());
    ImageObject back;
    back.frames.reset(parsed->width, parsed->height, parsed->format);
    back.frames.bitsPerPixel = parsed->objectBitsPerPixel;
    if (auto r = readFramePixels(file, *parsed, name, back, slot, false); !r) return cli::error(r.error());
    storeSynthesizedFrame(o, *frame);
    const std::size_t i0 = static_cast<std::size_t>(slot - 1);
    bool same = back.frames.width == o.frames.width && back.frames.height == o.frames.height;
    if (same && frame->format == FrameFormat::ST) same = back.frames.pixels16[i0] == o.frames.pixels16[i0];
    else if (same) {
        const auto& a = back.frames.pixels8[i0];
        const auto& b = o.frames.pixels8[i0];
        const std::size_t step = frame->bitsPerPixel == 8 ? 3 : 1;
        same = a.size() == b.size();
        for (std::size_t k = 0; same && k < a.size(); k += step) same = a[k] == b[k];
    }
    if (!same) return cli::error(outPath.string() + ": the file does not read back into the synthesised values");
    std::cout << outPath.string() << ": " << o.frames.width << " x " << o.frames.height << ", slot " << slot
              << ", read back unchanged\n";
    return 0;
}

const cli::CliCommand kSynth{"synth", "synthesises a missing plain frame from the other three and checks it reads back",
                             runSynth,
                             "usage: stokesview-cli synth SLOT FRAME FRAME FRAME OUT [--rule N] [--weights R,G,B] [--out DIR]\n"
                             "A relative OUT lies in DIR (\".\": the current folder), without --out in the current folder.\n"
                             "An OUT that is one of the three frames, by any path to it, is refused: nothing is written;\n"
                             "so is one file given for two of the frames.\n",
                             kSynthCommon};

}  // namespace
