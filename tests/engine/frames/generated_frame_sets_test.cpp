// Whatever rule finds a set's frames, a set is computed from its own frames, each read as its
// writer stored it: over folders made from fixed seeds (see generated_frame_sets.h), every frame
// set the command line loads is checked by the levels in its slots, never by the names it chose,
// and every refusal must name a file of the folder. The sets are resolved and read by the command
// line's own load (its sources are linked in), then converted to grey as the computation reads them.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <sstream>

#include "engine/app/session.h"
#include "engine/compute/grey_conversion.h"
#include "engine/compute/object_fill.h"
#include "tests/engine/frames/generated_frame_sets.h"
#include "tests/engine/temp_folder.h"
#include "tools/stokesview-cli/cli.h"

namespace {

namespace fs = std::filesystem;
using namespace svtest::sets;

struct Outcome {
    bool read = false;
    std::string said;                          // the refusal, or the lines of the frames read
    std::array<std::vector<float>, 4> slots;   // the grey levels of slots 1..4
};

// Loads the command's set as the command line does, with its frames' grey levels as the
// computation reads them (under the rule the command gives colour frames).
Outcome load(const fs::path& dir, const Command& c)
{
    sv::cli::FrameSetOptions options;
    options.frame0 = dir / fs::u8path(c.frame0);
    for (std::size_t k = 0; k < 3; ++k)
        if (!c.named[k].empty()) options.plain[k] = dir / fs::u8path(c.named[k]);
    sv::Session session;
    std::ostringstream err;
    std::streambuf* const kept = std::cerr.rdbuf(err.rdbuf());
    const sv::Result<void> r = sv::cli::loadFrameSet(session, options);
    std::cerr.rdbuf(kept);
    Outcome out;
    if (!r) {
        out.said = r.error();
        return out;
    }
    out.read = true;
    out.said = err.str();
    const sv::ImageObject& o = session.current();
    const sv::FrameGreySource grey(o.frames, 4, sv::greyRuleOf(o));
    for (int slot = 1; slot <= 4; ++slot)
        for (int y = 1; y <= o.ObjectHeight; ++y)
            for (int x = 1; x <= o.ObjectWidth; ++x) out.slots[static_cast<std::size_t>(slot - 1)].push_back(grey.at(slot, x, y));
    return out;
}

std::vector<int> asLevels(const std::vector<float>& v)
{
    std::vector<int> out;
    for (float f : v) out.push_back(f == static_cast<float>(static_cast<int>(f)) ? static_cast<int>(f) : -1);
    return out;
}

const char* const kAngleText[] = {"0°", "45°", "90°", "135°"};

// What is wrong with the outcome of a command on a folder, as a kind and the words of the case;
// an empty kind where nothing is.
std::pair<std::string, std::string> fault(const Folder& folder, const Command& c, const Outcome& out)
{
    std::string words;
    if (!out.read) {
        bool named = false;
        for (const FrameFile& f : folder.files) named = named || out.said.find(baseName(f.name)) != std::string::npos;
        if (!named) return {"a refusal that names no file of the folder", out.said};
        if (c.mustRead) return {"a set the folder tells apart refused", out.said};
        return {};
    }
    // A file is one frame of a set: options that give one file for two frames are refused, and no
    // two slots hold one frame's levels.
    if (c.oneFileTwice) return {"exit 0 with one file given for two frames", out.said};
    for (int slot = 1; slot < 4; ++slot)
        for (int other = 0; other < slot; ++other)
            if (out.slots[static_cast<std::size_t>(slot)] == out.slots[static_cast<std::size_t>(other)])
                return {"exit 0 with one frame in two slots", std::string(kAngleText[other]) + " and " + kAngleText[slot] + "\n" + out.said};
    for (int slot = 0; slot < 4; ++slot) {
        const std::vector<std::vector<int>> truths = folder.truths(c, slot);
        const std::vector<int> got = asLevels(out.slots[static_cast<std::size_t>(slot)]);
        if (std::find(truths.begin(), truths.end(), got) != truths.end()) continue;
        const std::string whose = folder.whose(got);
        if (truths.empty()) words += std::string(kAngleText[slot]) + ": the set has no such frame, read " + (whose.empty() ? "levels of no file" : whose) + "; ";
        else if (whose.empty()) words += std::string(kAngleText[slot]) + ": levels of no file of the folder (a frame read through another format); ";
        else words += std::string(kAngleText[slot]) + ": read " + whose + ", another set's or take's frame; ";
    }
    if (words.empty()) return {};
    const bool format = words.find("another format") != std::string::npos;
    return {format ? "exit 0 with a frame not read as its writer stored it" : "exit 0 with a frame that is not its own", words + "\n" + out.said};
}

std::string describe(const Folder& folder, const Command& c)
{
    std::string text = "seed " + std::to_string(folder.seed) + " (" + folder.category + "): ";
    for (const FrameFile& f : folder.files) text += f.name + (f.kind == Kind::Bmp8 ? "" : std::string(" [") + kindName(f.kind) + "]") + ", ";
    text += "\n  command: " + c.frame0;
    const char* const options[] = {" --f45 ", " --f90 ", " --f135 "};
    for (std::size_t k = 0; k < 3; ++k)
        if (!c.named[k].empty()) text += options[k] + c.named[k];
    return text;
}

}  // namespace

TEST(GeneratedFrameSets, EveryLoadReadsItsOwnFramesAsStoredAndEveryRefusalNamesAFile)
{
    sv::testing::TempFolder root("generated-sets");
    constexpr int kFolders = 1200;
    std::map<std::string, std::vector<std::string>> faults;  // kind → cases
    std::map<std::string, int> byCategory;
    std::map<std::string, std::pair<int, int>> tried;  // category → loads, loads read
    int commands = 0, read = 0;
    for (int n = 0; n < kFolders; ++n) {
        const Folder folder = generatedFolder(0x5E7500u + static_cast<std::uint64_t>(n));
        const fs::path dir = root.path() / std::to_string(n);
        writeFolder(folder, dir);
        for (const Command& c : folder.commands) {
            const Outcome out = load(dir, c);
            ++commands;
            read += out.read ? 1 : 0;
            auto& [loads, loadsRead] = tried[folder.category.substr(0, folder.category.find(','))];
            ++loads;
            loadsRead += out.read ? 1 : 0;
            const auto [kind, words] = fault(folder, c, out);
            if (kind.empty()) continue;
            faults[kind].push_back(describe(folder, c) + "\n  " + words);
            // The naming, and the formats where the folder mixes two.
            const std::size_t among = folder.category.find(" among ");
            const std::string formats = among == std::string::npos ? std::string()
                                                                   : folder.category.substr(folder.category.rfind(", a", among),
                                                                                            folder.category.find(',', among) - folder.category.rfind(", a", among));
            ++byCategory[kind + " — " + folder.category.substr(0, folder.category.find(',')) + formats];
        }
        fs::remove_all(dir);
    }
    // The folders try every path of the rule: sets read and sets refused, in numbers.
    EXPECT_GT(read, commands / 3) << read << " of " << commands;
    EXPECT_LT(read, commands) << read << " of " << commands;
    for (const auto& [kind, cases] : faults) {
        std::string shown;
        for (std::size_t i = 0; i < cases.size() && i < 6; ++i) shown += cases[i] + "\n";
        ADD_FAILURE() << cases.size() << " of " << commands << " loads: " << kind << "\n" << shown;
    }
    for (const auto& [category, count] : tried) std::cout << category << ": " << count.first << " loads, " << count.second << " read\n";
    for (const auto& [category, count] : byCategory) std::cout << count << " × " << category << '\n';
}

// The folders of the known faults, each with what the command line must do with it.
TEST(GeneratedFrameSets, TheTakesTheFormatsAndTheOptionsOfTheKnownCases)
{
    enum class Must { Read, Refuse, ReadOrRefuse };
    const auto camera = [](const std::string& name, int take, int angle) {
        FrameFile f;
        f.name = name;
        f.kind = Kind::St6;
        f.id = {take, angle, 0};
        f.levels = frameLevels(137, f.id, true);
        return f;
    };
    const auto flat = [](const std::string& name, Kind kind, int set, int angle, int variant = 0, int step = 1) {
        FrameFile f;
        f.name = name;
        f.kind = kind;
        f.id = {set, angle, variant};
        f.levels = frameLevels(137, f.id, false);
        f.paletteStep = step;
        f.paletteShift = step == 1 ? 0 : 77;
        return f;
    };
    const auto take = [&](int t, std::vector<int> angles) {
        std::vector<FrameFile> files;
        for (int a : angles) files.push_back(camera("sphere_" + std::string(detail::kAngles[a]) + "_pol.f" + std::to_string(t), t, a));
        return files;
    };
    const auto join = [](std::vector<std::vector<FrameFile>> parts) {
        std::vector<FrameFile> all;
        for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    std::vector<FrameFile> bitmaps, targas;
    for (int a = 0; a < 4; ++a) {
        bitmaps.push_back(flat("sphere_" + std::string(detail::kAngles[a]) + "_pol.bmp", Kind::Bmp8, 0, a));
        targas.push_back(flat("sphere_" + std::string(detail::kAngles[a]) + "_pol.tga", Kind::GreyTga, 0, a));
    }
    const struct {
        const char* what;
        std::vector<FrameFile> files;
        Command command;
        Must must;
        const char* refusalNames;  // a file the refusal must name, where one is required
    } rows[] = {
        {"take 2 beside take 1's synthesised 135° frame", join({take(1, {0, 1, 2}), take(2, {0, 1, 2}), {camera("sphere_135_pol.f0", 1, 3)}}),
         {"sphere_0_pol.f2", {}}, Must::Refuse, "sphere_135_pol.f0"},
        {"take 1 beside the same", join({take(1, {0, 1, 2}), take(2, {0, 1, 2}), {camera("sphere_135_pol.f0", 1, 3)}}),
         {"sphere_0_pol.f1", {}}, Must::Read, nullptr},
        {"take 1 alone lacking its 135° frame", join({take(1, {0, 1, 2}), take(2, {0, 1, 2, 3}), {camera("sphere_135_pol.f0", 1, 3)}}),
         {"sphere_0_pol.f1", {}}, Must::Read, nullptr},
        {"take 2 beside take 1's 135° frame, take 2 whole", join({take(1, {0, 1, 2}), take(2, {0, 1, 2, 3}), {camera("sphere_135_pol.f0", 1, 3)}}),
         {"sphere_0_pol.f2", {}}, Must::Read, nullptr},
        {"take 1's synthesised 0° frame beside a whole take 2", join({take(1, {1, 2, 3}), take(2, {0, 1, 2, 3}), {camera("sphere_0_pol.f0", 1, 0)}}),
         {"sphere_0_pol.f0", {}}, Must::Read, nullptr},
        {"take 1's synthesised 0° frame beside take 2 lacking its 0° frame too",
         join({take(1, {1, 2, 3}), take(2, {1, 2, 3}), {camera("sphere_0_pol.f0", 1, 0)}}), {"sphere_0_pol.f0", {}}, Must::Read, nullptr},
        // Shot again since synth wrote: the ".f0" is an earlier run's, which no name tells.
        {"take 1 shot again beside an earlier run's 135° frame",
         join({take(1, {0, 1, 2}), {camera("sphere_135_pol.f0", 1 + kEarlierRun, 3)}}), {"sphere_0_pol.f1", {}}, Must::Refuse,
         "sphere_135_pol.f0"},
        {"take 1 shot again beside an earlier run's 0° frame",
         join({take(1, {1, 2, 3}), {camera("sphere_0_pol.f0", 1 + kEarlierRun, 0)}}), {"sphere_0_pol.f0", {}}, Must::Refuse,
         "sphere_0_pol.f0"},
        // Take 1 given its own 135° frame after synth wrote one for it; take 2 lacks one.
        {"take 2 lacking the frame take 1 has since", join({take(1, {0, 1, 2, 3}), take(2, {0, 1, 2}), {camera("sphere_135_pol.f0", 1, 3)}}),
         {"sphere_0_pol.f2", {}}, Must::Refuse, "sphere_135_pol.f0"},
        {"a 0° frame take 1 has since, take 2 lacking one", join({take(1, {0, 1, 2, 3}), take(2, {1, 2, 3}), {camera("sphere_0_pol.f0", 1, 0)}}),
         {"sphere_0_pol.f0", {}}, Must::Read, nullptr},
        // A take's ending in capitals is the same take.
        {"a take written .F1 in part",
         {camera("sphere_0_pol.f1", 1, 0), camera("sphere_45_pol.F1", 1, 1), camera("sphere_90_pol.f1", 1, 2), camera("sphere_135_pol.F1", 1, 3)},
         {"sphere_0_pol.f1", {}}, Must::Read, nullptr},
        {"take 2 of three, take 1 and 3 lacking their 90° frame, take 1's written",
         join({take(1, {0, 1, 3}), take(2, {0, 1, 3}), take(3, {0, 1, 2, 3}), {camera("sphere_90_pol.f0", 1, 2)}}), {"sphere_0_pol.f2", {}},
         Must::Refuse, "sphere_90_pol.f0"},
        {"8-bit bitmaps with a grey Targa 45° frame",
         {bitmaps[0], bitmaps[2], bitmaps[3], flat("grey_45.tga", Kind::GreyTga, 0, 1, 1)},
         {"sphere_0_pol.bmp", {"grey_45.tga", "sphere_90_pol.bmp", "sphere_135_pol.bmp"}}, Must::ReadOrRefuse, "grey_45.tga"},
        {"8-bit bitmaps with a grey Targa 45° frame, the others found",
         {bitmaps[0], bitmaps[2], bitmaps[3], flat("grey_45.tga", Kind::GreyTga, 0, 1, 1)}, {"sphere_0_pol.bmp", {"grey_45.tga", "", ""}},
         Must::ReadOrRefuse, "grey_45.tga"},
        {"grey Targa with a palette bitmap", {targas[0], targas[1], targas[3], flat("pal_90.bmp", Kind::Bmp8, 0, 2, 1, 37)},
         {"sphere_0_pol.tga", {"", "pal_90.bmp", ""}}, Must::ReadOrRefuse, "pal_90.bmp"},
        {"a palette bitmap's 0° frame with grey Targa", {targas[1], targas[2], targas[3], flat("pal_0.bmp", Kind::Bmp8, 0, 0, 1, 37)},
         {"pal_0.bmp", {"sphere_45_pol.tga", "sphere_90_pol.tga", "sphere_135_pol.tga"}}, Must::ReadOrRefuse, "pal_0.bmp"},
        {"the sign folder with a 135° retake",
         {flat("s-0.bmp", Kind::Bmp8, 0, 0), flat("s45.bmp", Kind::Bmp8, 0, 1), flat("s-90.bmp", Kind::Bmp8, 0, 2),
          flat("s-45.bmp", Kind::Bmp8, 0, 3), flat("retake135.bmp", Kind::Bmp8, 0, 3, 2)},
         {"s-0.bmp", {"", "", "retake135.bmp"}}, Must::ReadOrRefuse, nullptr},
        {"the sign folder with a 90° retake",
         {flat("s-0.bmp", Kind::Bmp8, 0, 0), flat("s45.bmp", Kind::Bmp8, 0, 1), flat("s-90.bmp", Kind::Bmp8, 0, 2),
          flat("s-45.bmp", Kind::Bmp8, 0, 3), flat("retake90.bmp", Kind::Bmp8, 0, 2, 2)},
         {"s-0.bmp", {"", "retake90.bmp", ""}}, Must::Read, nullptr},
        {"the sign folder", {flat("s-0.bmp", Kind::Bmp8, 0, 0), flat("s45.bmp", Kind::Bmp8, 0, 1), flat("s-90.bmp", Kind::Bmp8, 0, 2),
          flat("s-45.bmp", Kind::Bmp8, 0, 3)},
         {"s-0.bmp", {}}, Must::Read, nullptr},
        // A hyphen writer's set lacking "-135", which a sign writer's lacking "45" would be named as.
        {"hyphens lacking -135, the 45° frame named",
         {flat("p-0.bmp", Kind::Bmp8, 0, 0), flat("p-45.bmp", Kind::Bmp8, 0, 1), flat("p-90.bmp", Kind::Bmp8, 0, 2),
          flat("retake45.bmp", Kind::Bmp8, 0, 1, 2)},
         {"p-0.bmp", {"retake45.bmp", "", ""}}, Must::Refuse, "p-45.bmp"},
        {"signs lacking 45, the 45° frame named",
         {flat("p-0.bmp", Kind::Bmp8, 0, 0), flat("p-45.bmp", Kind::Bmp8, 0, 3), flat("p-90.bmp", Kind::Bmp8, 0, 2),
          flat("retake45.bmp", Kind::Bmp8, 0, 1, 2)},
         {"p-0.bmp", {"retake45.bmp", "", ""}}, Must::Refuse, "p-45.bmp"},
        // One file for two frames.
        {"the 0° frame named for 45°", bitmaps, {"sphere_0_pol.bmp", {"sphere_0_pol.bmp", "", ""}}, Must::Refuse, "sphere_0_pol.bmp"},
        {"one file named for 90° and 135°", bitmaps, {"sphere_0_pol.bmp", {"", "sphere_90_pol.bmp", "sphere_90_pol.bmp"}}, Must::Refuse,
         "sphere_90_pol.bmp"},
        {"the 45° frame named for 135°", bitmaps, {"sphere_0_pol.bmp", {"", "", "sphere_45_pol.bmp"}}, Must::Refuse, "sphere_45_pol.bmp"},
    };
    sv::testing::TempFolder root("known-sets");
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Folder folder;
        folder.category = row.what;
        folder.files = row.files;
        const fs::path dir = root.path() / std::to_string(n++);
        writeFolder(folder, dir);
        const Outcome out = load(dir, row.command);
        const auto [kind, words] = fault(folder, row.command, out);
        EXPECT_TRUE(kind.empty()) << kind << ": " << words;
        if (row.must == Must::Read) {
            EXPECT_TRUE(out.read) << out.said;
        }
        if (row.must == Must::Refuse) {
            EXPECT_FALSE(out.read) << out.said;
        }
        if (!out.read && row.refusalNames) {
            EXPECT_NE(out.said.find(row.refusalNames), std::string::npos) << out.said;
        }
    }
}
