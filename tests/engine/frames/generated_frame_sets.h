#pragma once
// Folders of frame sets made from fixed seeds, with every frame's identity in its pixels: the
// levels of a frame follow from its set, its angle and its variant alone, so what a command read
// for a slot is told by content, never by name. A folder holds one to three sets of one naming
// (angles, frame numbers, hyphens, signs, versions, copies, camera takes with the frames `synth`
// writes, some of an earlier run or beside the take's own frame written later), some frames
// missing, now and then one frame of another format, and the commands to try on it, each with
// options naming some frames or none, now and then one file for two frames.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/engine/frames/frame_builders.h"

namespace svtest::sets {

constexpr int kWidth = 6, kHeight = 4;

// How a frame file stores its levels.
enum class Kind { Bmp8, Bmp24, GreyTga, MappedTga, ColourTga, St6 };

inline const char* kindName(Kind k)
{
    switch (k) {
    case Kind::Bmp8: return "8-bit bitmap";
    case Kind::Bmp24: return "24-bit bitmap";
    case Kind::GreyTga: return "grey Targa";
    case Kind::MappedTga: return "colour-mapped Targa";
    case Kind::ColourTga: return "true-colour Targa";
    case Kind::St6: return "ST-6";
    }
    return "";
}

// Which frame a file is: its set in the folder, its angle (0..3: 0°, 45°, 90°, 135°) and which of
// the set's measurements of that angle (a copy is the same variant, a retake or a scan past half a
// turn another one).
struct Identity {
    int set = 0;
    int angle = 0;
    int variant = 0;
    auto operator<=>(const Identity&) const = default;
};

// A small deterministic generator (splitmix64), the same on every machine and compiler.
class Seeded {
public:
    explicit Seeded(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }

private:
    std::uint64_t state_;
};

// The levels of a frame of a folder made from `seed`: 8-bit levels 20..235; ST-6 values with
// I(0°) + I(90°) = I(45°) + I(135°) within a take and variant, so that the frame `synth` writes
// for a take is that take's own frame to the value.
inline std::vector<int> frameLevels(std::uint64_t seed, const Identity& id, bool camera)
{
    const auto plane = [&](int angle) {
        Seeded r(seed * 1000003u + static_cast<std::uint64_t>(id.set * 97 + angle * 13 + id.variant * 7 + 1));
        std::vector<int> v(kWidth * kHeight);
        for (int& x : v) x = !camera ? 20 + r.below(216) : angle == 1 ? 4000 + r.below(8000) : 8000 + r.below(12000);
        return v;
    };
    if (!camera || id.angle != 3) return plane(id.angle);
    const std::vector<int> a0 = plane(0), a45 = plane(1), a90 = plane(2);
    std::vector<int> v(a0.size());
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = a0[i] + a90[i] - a45[i];
    return v;
}

// How the writer of an 8-bit bitmap lays out its palette: the header kind, a palette of only the
// levels the frame uses (the header's colours-used field saying how many), entries written after
// the palette that are not its own, bytes between them and the pixels.
struct PaletteRoom {
    bool os2 = false;  // the 12-byte header, 3-byte entries
    bool levelsOnly = false;
    int spare = 0;
    int gap = 0;
};

struct FrameFile {
    std::string name;  // relative to the folder ("r/retake45.bmp" lies in a subfolder)
    Kind kind = Kind::Bmp8;
    Identity id;
    std::vector<int> levels;  // kWidth × kHeight, rows from the top
    int paletteStep = 1;      // 8-bit palettes: entry i holds the grey (i·step + shift) mod 256
    int paletteShift = 0;
    PaletteRoom room;         // 8-bit bitmaps
};

// The set number of a frame synth wrote in an earlier run of take t: t + kEarlierRun. The folder was
// shot again since, so no frame of it holds that run's frames.
constexpr int kEarlierRun = 10;

// A file's name without the folder it lies in.
inline std::string baseName(const std::string& name) { return name.substr(name.rfind('/') + 1); }

inline bool isEightBit(Kind k) { return k == Kind::Bmp8 || k == Kind::GreyTga || k == Kind::MappedTga; }

// The bytes of a frame file as its writer stores it.
inline Bytes frameBytes(const FrameFile& f)
{
    const int w = kWidth, h = kHeight;
    const auto level = [&](int x, int y) { return f.levels[static_cast<std::size_t>((y - 1) * w + (x - 1))]; };
    std::array<std::uint8_t, 256> indexOf{};  // a level's palette index
    std::array<std::uint8_t, 256> greyOf{};
    for (int i = 0; i < 256; ++i) {
        greyOf[i] = static_cast<std::uint8_t>((i * f.paletteStep + f.paletteShift) & 255);
        indexOf[greyOf[i]] = static_cast<std::uint8_t>(i);
    }
    switch (f.kind) {
    case Kind::Bmp8: {
        const PaletteRoom& room = f.room;
        std::vector<std::uint8_t> greys(greyOf.begin(), greyOf.end());  // entry i's grey
        if (room.levelsOnly) {
            std::vector<int> used = f.levels;
            std::sort(used.begin(), used.end());
            used.erase(std::unique(used.begin(), used.end()), used.end());
            greys.clear();
            for (int v : used) {
                indexOf[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(greys.size());
                greys.push_back(static_cast<std::uint8_t>(v));
            }
        }
        const std::uint32_t info = room.os2 ? 12 : 40;
        const std::size_t entry = room.os2 ? 3 : 4;
        const std::size_t written = greys.size() + static_cast<std::size_t>(room.spare);
        const std::uint32_t off = static_cast<std::uint32_t>(14 + info + written * entry + static_cast<std::size_t>(room.gap));
        const std::size_t row = (static_cast<std::size_t>(w) + 3) / 4 * 4;
        Bytes b(off + row * h, 0);
        putBmpHeaders(b, w, h, room.os2, 8, off);
        if (room.levelsOnly) put32(b, 46, static_cast<std::uint32_t>(greys.size()));
        for (std::size_t i = 0; i < written; ++i) {
            // Spare entries are colours, never a level of the frame's palette.
            const std::uint8_t c[3] = {i < greys.size() ? greys[i] : static_cast<std::uint8_t>(i * 53 + 7),
                                       i < greys.size() ? greys[i] : static_cast<std::uint8_t>(i * 17 + 100),
                                       i < greys.size() ? greys[i] : static_cast<std::uint8_t>(i * 29 + 3)};
            for (std::size_t k = 0; k < 3; ++k) b[14 + info + i * entry + k] = c[k];
        }
        for (int i = 0; i < room.gap; ++i) b[off - room.gap + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0xA5 ^ (i * 31));
        for (int i = 0; i < h; ++i)
            for (int x = 1; x <= w; ++x) b[off + i * row + (x - 1)] = indexOf[static_cast<std::size_t>(level(x, h - i))];
        return b;
    }
    case Kind::Bmp24:
        return makeBmp24(w, h, false, [&](int x, int y) {
            const auto v = static_cast<std::uint8_t>(level(x, y));
            return Rgb{v, v, v};
        });
    case Kind::GreyTga:
    case Kind::MappedTga:
    case Kind::ColourTga: {
        const bool mapped = f.kind == Kind::MappedTga, colour = f.kind == Kind::ColourTga;
        Bytes b(18, 0);
        b[1] = mapped ? 1 : 0;
        b[2] = static_cast<std::uint8_t>(mapped ? 1 : colour ? 2 : 3);
        if (mapped) {
            put16(b, 5, 256);
            b[7] = 24;
        }
        put16(b, 12, w);
        put16(b, 14, h);
        b[16] = static_cast<std::uint8_t>(colour ? 24 : 8);
        if (mapped)
            for (int i = 0; i < 256; ++i)
                for (int c = 0; c < 3; ++c) b.push_back(greyOf[i]);
        for (int r = 0; r < h; ++r)
            for (int x = 1; x <= w; ++x) {
                const int v = level(x, h - r);  // rows stored from the bottom
                if (colour)
                    for (int c = 0; c < 3; ++c) b.push_back(static_cast<std::uint8_t>(v));
                else
                    b.push_back(mapped ? indexOf[v] : static_cast<std::uint8_t>(v));
            }
        return b;
    }
    case Kind::St6:
        return makeSt6(w, h, {}, [&](int x, int y) { return static_cast<std::uint16_t>(level(x, y)); });
    }
    return {};
}

// A command to try: the 0° frame and the frames options name (45°, 90°, 135°; empty: none), each
// relative to the folder.
struct Command {
    std::string frame0;
    std::array<std::string, 3> named;
    // The run must read (exit 0): a folder that says all there is to say about its one set.
    bool mustRead = false;
    // The options give one file for two frames (a file is one frame of a set).
    bool oneFileTwice = false;
};

struct Folder {
    std::uint64_t seed = 0;
    std::string category;  // the kind of folder, for the report of a failure
    std::vector<FrameFile> files;
    std::vector<Command> commands;

    const FrameFile* file(const std::string& name) const
    {
        for (const FrameFile& f : files)
            if (f.name == name) return &f;
        return nullptr;
    }
    // Whether `f` is a frame synth wrote and `c` names for another slot a frame it was not made
    // from (another take's or another measurement): then it is not the set's.
    bool synthesisedApart(const Command& c, const FrameFile& f) const
    {
        if (!f.name.ends_with(".f0")) return false;
        for (std::size_t k = 0; k < 3; ++k)
            if (const FrameFile* g = c.named[k].empty() ? nullptr : file(c.named[k]);
                g && static_cast<int>(k) + 1 != f.id.angle && (g->id.set != f.id.set || g->id.variant != f.id.variant))
                return true;
        return false;
    }
    // The levels a slot (0..3) of `command` must hold: the named file's, else those of any frame
    // of the 0° frame's set and that angle (a copy has the same); none where the folder holds none.
    std::vector<std::vector<int>> truths(const Command& c, int slot) const
    {
        std::vector<std::vector<int>> out;
        if (slot > 0 && !c.named[static_cast<std::size_t>(slot - 1)].empty()) {
            out.push_back(file(c.named[static_cast<std::size_t>(slot - 1)])->levels);
            return out;
        }
        const Identity id0 = file(c.frame0)->id;
        for (const FrameFile& f : files)
            if (f.id.set == id0.set && f.id.angle == slot && (slot > 0 || f.name == c.frame0) && !synthesisedApart(c, f)) out.push_back(f.levels);
        return out;
    }
    // The frame of the folder whose levels these are, for the report: its name, or empty.
    std::string whose(const std::vector<int>& levels) const
    {
        for (const FrameFile& f : files)
            if (f.levels == levels) return f.name;
        return {};
    }
};

namespace detail {

inline const char* const kScenes[] = {"sphere", "plane", "cylinder"};
inline const char* const kAngles[] = {"0", "45", "90", "135"};

// One naming of a folder's sets: the name of set `set`'s frame of `angle` (variant 0), without
// the ending.
struct Naming {
    const char* category;
    int maxSets;
    std::string (*name)(int set, int angle, Seeded& style);
};

inline std::string angleName(int set, int angle, Seeded&) { return std::string(kScenes[set]) + "_" + kAngles[angle] + "_pol"; }
inline std::string versionName(int set, int angle, Seeded&) { return std::string("sphere_") + kAngles[angle] + "_v" + std::to_string(set + 1); }
inline std::string sampleName(int set, int angle, Seeded&)
{
    return "\xD0\x9E\xD0\xB1\xD1\x80\xD0\xB0\xD0\xB7\xD0\xB5\xD1\x86 " + std::to_string(set + 1) + " " + kAngles[angle];
}
inline std::string prefixName(int set, int angle, Seeded&) { return "a" + std::to_string(set + 1) + "_" + kAngles[angle]; }
inline std::string numberName(int set, int angle, Seeded&) { return set == 0 ? std::to_string(angle) : "x" + std::to_string(set) + "_" + std::to_string(angle); }
inline std::string numberFromOneName(int set, int angle, Seeded&) { return std::string(kScenes[set]) + std::to_string(angle + 1); }
inline std::string hyphenName(int set, int angle, Seeded&) { return std::string(kScenes[set]) + "-" + kAngles[angle]; }
inline std::string signName(int set, int angle, Seeded&)
{
    const char* const signs[] = {"-0", "45", "-90", "-45"};
    return std::string(set == 0 ? "s" : set == 1 ? "t" : "u") + signs[angle];
}
inline std::string degreeName(int set, int angle, Seeded&) { return "day" + std::to_string(set + 1) + "_" + kAngles[angle] + "\xC2\xB0"; }
inline std::string paddedName(int set, int angle, Seeded&)
{
    const char* const padded[] = {"000", "045", "090", "135"};
    return "pol" + std::to_string(set + 1) + "_" + padded[angle];
}
inline std::string exposureName(int set, int angle, Seeded&) { return std::string("sphere_") + kAngles[angle] + "_" + std::to_string(set + 1) + "ms"; }
inline std::string gridName(int set, int angle, Seeded&) { return std::string("rot") + kAngles[set] + "_pol" + kAngles[angle]; }

inline const Naming kNamings[] = {
    {"angles", 3, angleName},          {"versions", 3, versionName},        {"samples", 3, sampleName},
    {"numbered sets", 3, prefixName},  {"frame numbers", 2, numberName},   {"frame numbers from 1", 2, numberFromOneName},
    {"hyphens", 3, hyphenName},        {"signs", 3, signName},              {"degree signs", 2, degreeName},
    {"zero-padded", 2, paddedName},    {"exposures", 3, exposureName},      {"grid of two angles", 3, gridName},
};

inline std::string ending(Kind k)
{
    switch (k) {
    case Kind::Bmp8:
    case Kind::Bmp24: return ".bmp";
    case Kind::GreyTga:
    case Kind::MappedTga:
    case Kind::ColourTga: return ".tga";
    case Kind::St6: return "";
    }
    return "";
}

// A frame of the same depth in another format than the set's: what another tool saves.
inline Kind otherFormat(Kind k, Seeded& r)
{
    switch (k) {
    case Kind::Bmp8: return r.chance(60) ? Kind::GreyTga : Kind::MappedTga;
    case Kind::GreyTga: return r.chance(60) ? Kind::Bmp8 : Kind::MappedTga;
    case Kind::MappedTga: return r.chance(60) ? Kind::Bmp8 : Kind::GreyTga;
    case Kind::Bmp24: return Kind::ColourTga;
    case Kind::ColourTga: return Kind::Bmp24;
    case Kind::St6: return Kind::St6;
    }
    return k;
}

inline void setPalette(FrameFile& f, Seeded& r, bool identity)
{
    if (!isEightBit(f.kind) || f.kind == Kind::GreyTga || identity) return;
    f.paletteStep = 1 + 2 * r.below(60);  // odd: every level has its entry
    f.paletteShift = r.below(256);
}

// Sets of a bitmap or Targa naming: some frames missing, now and then a copy, a retake, a scan
// past half a turn or a frame of another format, and the commands with options naming some frames.
inline Folder namedSets(std::uint64_t seed, Seeded& r)
{
    const Naming& naming = kNamings[r.below(static_cast<int>(std::size(kNamings)))];
    Folder folder;
    folder.seed = seed;
    folder.category = naming.category;
    const Kind kinds[] = {Kind::Bmp8, Kind::Bmp8, Kind::Bmp24, Kind::GreyTga, Kind::MappedTga, Kind::ColourTga};
    const Kind kind = kinds[r.below(6)];
    const int sets = 1 + r.below(naming.maxSets);
    const bool complete = r.chance(40);
    const bool mixed = r.chance(22);
    const bool identityPalettes = r.chance(50);
    Seeded style(seed ^ 0xABCDu);
    std::string mixedName;
    int mixedSlot = 0;
    for (int s = 0; s < sets; ++s)
        for (int a = 0; a < 4; ++a) {
            // A hyphen writer's folder lacking its "-135" is a sign writer's (whose "-45" is 135°)
            // lacking its 45° frame as well: no name says which, and the set must be refused.
            if (!complete && a > 0 && r.chance(15)) continue;
            FrameFile f;
            f.id = {s, a, 0};
            f.kind = kind;
            if (mixed && s == 0 && a > 0 && mixedName.empty() && r.chance(50)) {
                f.kind = otherFormat(kind, r);
                mixedSlot = a;
            }
            f.name = naming.name(s, a, style) + ending(f.kind);
            if (f.kind != kind) mixedName = f.name;
            f.levels = frameLevels(seed, f.id, false);
            setPalette(f, r, identityPalettes && f.kind == kind);
            folder.files.push_back(f);
        }
    if (mixed && mixedName.empty()) {
        // The other format under a name of its own, named by an option (a file another tool saved).
        FrameFile f;
        mixedSlot = 1 + r.below(3);
        f.id = {0, mixedSlot, 1};
        f.kind = otherFormat(kind, r);
        f.name = std::string("other_") + kAngles[mixedSlot] + ending(f.kind);
        f.levels = frameLevels(seed, f.id, false);
        setPalette(f, r, false);
        mixedName = f.name;
        folder.files.push_back(f);
    }
    if (!mixedName.empty()) folder.category += ", a " + std::string(kindName(folder.file(mixedName)->kind)) + " among " + kindName(kind) + "s";
    // Copies of a frame (the same pixels under a copy's name).
    if (r.chance(15) && folder.files.size() > 1) {
        FrameFile copy = folder.files[static_cast<std::size_t>(1 + r.below(static_cast<int>(folder.files.size()) - 1))];
        const std::string stem = copy.name.substr(0, copy.name.size() - ending(copy.kind).size());
        copy.name = stem + (r.chance(50) ? " - copy" : " (2)") + ending(copy.kind);
        folder.files.push_back(copy);
        folder.category += ", a copy";
    }
    // A scan past half a turn: 180° (and 225°) beside the set, a measurement of its own.
    if (naming.name == angleName && r.chance(20)) {
        for (int a : {0, 1}) {
            if (a == 1 && r.chance(50)) continue;
            FrameFile f;
            f.id = {0, a, 1};
            f.kind = kind;
            f.name = std::string(kScenes[0]) + "_" + (a == 0 ? "180" : "225") + "_pol" + ending(kind);
            f.levels = frameLevels(seed, f.id, false);
            setPalette(f, r, identityPalettes);
            folder.files.push_back(f);
        }
        folder.category += ", past half a turn";
    }
    // A retake lying beside the set (or in a folder of its own), named by an option.
    std::string retake;
    int retakeSlot = 0;
    if (r.chance(30)) {
        FrameFile f;
        retakeSlot = 1 + r.below(3);
        f.id = {0, retakeSlot, 2};
        f.kind = kind;
        f.name = std::string(r.chance(25) ? "r/" : "") + "retake" + kAngles[retakeSlot] + ending(kind);
        f.levels = frameLevels(seed, f.id, false);
        setPalette(f, r, identityPalettes);
        retake = f.name;
        folder.files.push_back(f);
    }
    // The commands: each set's 0° frame, without options and with some.
    for (const FrameFile& f : std::vector<FrameFile>(folder.files)) {
        if (f.id.angle != 0 || f.name.find(" - copy") != std::string::npos || f.name.find(" (2)") != std::string::npos) continue;
        Command c;
        c.frame0 = f.name;
        folder.commands.push_back(c);
        Command named = c;
        if (f.id.set == 0 && !mixedName.empty() && r.chance(75)) named.named[static_cast<std::size_t>(mixedSlot - 1)] = mixedName;
        if (f.id.set == 0 && !retake.empty()) named.named[static_cast<std::size_t>(retakeSlot - 1)] = retake;
        if (r.chance(25)) {
            // An option naming the set's own frame.
            const int slot = 1 + r.below(3);
            for (const FrameFile& own : folder.files)
                if (own.id.set == f.id.set && own.id.angle == slot && own.id.variant == 0 && named.named[static_cast<std::size_t>(slot - 1)].empty())
                    named.named[static_cast<std::size_t>(slot - 1)] = own.name;
        }
        if (named.named != c.named) folder.commands.push_back(named);
    }
    return folder;
}

// Camera takes of one scene (".f1" … ".f3"), frames missing, and the frames `synth` writes (".f0")
// for a take that lacks one: each the take's own frame, to the value.
inline Folder cameraTakes(std::uint64_t seed, Seeded& r)
{
    Folder folder;
    folder.seed = seed;
    folder.category = "camera takes";
    const int takes = 1 + r.below(3);
    std::map<int, int> synthesisedFor;  // angle → take whose frame ".f0" is
    for (int t = 0; t < takes; ++t) {
        std::vector<int> missing;
        for (int a = 0; a < 4; ++a) {
            if (r.chance(22)) {
                missing.push_back(a);
                continue;
            }
            FrameFile f;
            f.id = {t, a, 0};
            f.kind = Kind::St6;
            f.name = angleName(0, a, r) + ".f" + std::to_string(t + 1);
            f.levels = frameLevels(seed, f.id, true);
            folder.files.push_back(f);
        }
        // synth completes a take that lacks one frame.
        if (missing.size() == 1 && !synthesisedFor.count(missing.front()) && r.chance(80)) synthesisedFor[missing.front()] = t;
    }
    // Drawn apart from the rest, so that the other folders stay as they were: the folder shot again
    // since synth wrote (its ".f0" the frame of an earlier run's take), or the take given its own
    // frame after synth wrote one for it (the ".f0" beside it, another take lacking that frame).
    Seeded later(seed ^ 0x5107A4Eu);
    const bool shotAgain = later.chance(30);
    const bool ownLater = !shotAgain && later.chance(35) && synthesisedFor.size() == 1;
    for (const auto& [a, t] : synthesisedFor) {
        FrameFile f;
        f.id = {shotAgain ? t + kEarlierRun : t, a, 0};
        f.kind = Kind::St6;
        f.name = angleName(0, a, r) + ".f0";
        f.levels = frameLevels(seed, f.id, true);
        folder.files.push_back(f);
        folder.category += ", .f0 of " + std::string(shotAgain ? "an earlier run's " : "") + "take " + std::to_string(t + 1) + " at " +
                           kAngles[a] + "°";
        if (!ownLater) continue;
        FrameFile own = f;
        own.name = angleName(0, a, r) + ".f" + std::to_string(t + 1);
        folder.files.push_back(own);
        // Another take lacking the frame, beside which the ".f0" is no longer the one take's.
        const int other = t == 0 ? 1 : 0;
        const int angle = a;  // clang 14 cannot capture a structured binding
        std::erase_if(folder.files, [&](const FrameFile& g) { return g.id.set == other && g.id.angle == angle; });
        if (std::none_of(folder.files.begin(), folder.files.end(), [&](const FrameFile& g) { return g.id.set == other && g.id.angle == 0; }) &&
            a != 0) {
            FrameFile zero;
            zero.id = {other, 0, 0};
            zero.kind = Kind::St6;
            zero.name = angleName(0, 0, r) + ".f" + std::to_string(other + 1);
            zero.levels = frameLevels(seed, zero.id, true);
            folder.files.push_back(zero);
        }
        folder.category += ", its own written later";
    }
    // Another scene's take beside it, now and then.
    if (r.chance(20))
        for (int a = 0; a < 4; ++a) {
            FrameFile f;
            f.id = {9, a, 0};
            f.kind = Kind::St6;
            f.name = angleName(1, a, r) + ".f1";
            f.levels = frameLevels(seed, f.id, true);
            folder.files.push_back(f);
        }
    for (const FrameFile& f : folder.files)
        if (f.id.angle == 0) folder.commands.push_back({f.name, {}, false});
    // An option naming a frame of the first command's set.
    if (!folder.commands.empty() && r.chance(30)) {
        Command c = folder.commands.front();
        const int set = folder.file(c.frame0)->id.set;
        for (const FrameFile& f : folder.files)
            if (f.id.set == set && f.id.angle > 0 && r.chance(50)) {
                c.named[static_cast<std::size_t>(f.id.angle - 1)] = f.name;
                break;
            }
        if (c.named != folder.commands.front().named) folder.commands.push_back(c);
    }
    // A retake of another frame of a take synth completed, named by an option (drawn apart, so that
    // the other folders stay as they were): the ".f0" is the set's only where synth makes it from
    // the frames the set reads, the retake among them.
    Seeded retakes(seed ^ 0x2E7A4Eu);
    for (const auto& [angle, take] : synthesisedFor) {
        const int a = angle, t = take;  // clang 14 cannot capture a structured binding
        if (!retakes.chance(40)) continue;
        const int b = a == 0 ? 1 + retakes.below(3) : a % 3 + 1;  // an angle other than the synthesised one's, not 0°
        const auto zero = std::find_if(folder.files.begin(), folder.files.end(), [&](const FrameFile& g) {
            return g.id.angle == 0 && (a == 0 ? g.name.ends_with(".f0") : g.id.set == t);
        });
        if (zero == folder.files.end()) continue;
        Command c{zero->name, {}, false};
        FrameFile retake;
        retake.id = {t, b, 1};
        retake.kind = Kind::St6;
        retake.name = "r/retake" + std::to_string(t + 1) + "_" + kAngles[b] + ".f1";
        retake.levels = frameLevels(seed, retake.id, true);
        c.named[static_cast<std::size_t>(b - 1)] = retake.name;
        folder.files.push_back(retake);
        folder.commands.push_back(c);
        folder.category += ", a retake at " + std::string(kAngles[b]) + "° named";
    }
    return folder;
}

// A hyphen writer's set lacking its "-135", or a sign writer's lacking its "45": "p-0", "p-45",
// "p-90" either way, which no name tells apart unless the frame that says it is there; and a frame
// named by an option.
inline Folder dashSets(std::uint64_t seed, Seeded& r)
{
    Folder folder;
    folder.seed = seed;
    const bool hyphen = r.chance(50);
    folder.category = hyphen ? "a hyphen writer's set" : "a sign writer's set";
    const Kind kind = r.chance(70) ? Kind::Bmp8 : Kind::GreyTga;
    const char* const written[] = {"-0", hyphen ? "-45" : "45", "-90", hyphen ? "-135" : "-45"};
    const int lacking = hyphen ? 3 : 1;
    const bool says = r.chance(35);  // the frame that tells the writer is there
    for (int a = 0; a < 4; ++a) {
        if (a == lacking && !says) continue;
        FrameFile f;
        f.id = {0, a, 0};
        f.kind = kind;
        f.name = std::string("p") + written[a] + ending(kind);
        f.levels = frameLevels(seed, f.id, false);
        folder.files.push_back(f);
    }
    folder.category += says ? ", whole" : ", lacking the frame that tells";
    // A retake of some frame, named by an option.
    FrameFile retake;
    const int slot = r.chance(60) ? lacking : 1 + r.below(3);
    retake.id = {0, slot, 2};
    retake.kind = kind;
    retake.name = std::string("retake") + kAngles[slot] + ending(kind);
    retake.levels = frameLevels(seed, retake.id, false);
    folder.files.push_back(retake);
    Command alone;
    alone.frame0 = folder.files.front().name;
    folder.commands.push_back(alone);
    Command named = alone;
    named.named[static_cast<std::size_t>(slot - 1)] = retake.name;
    folder.commands.push_back(named);
    // Where the frame that tells the writer is there, the folder says all there is to say.
    for (Command& c : folder.commands) c.mustRead = says;
    return folder;
}

// Commands that give one file for two frames: an option naming the 0° frame (or it by another
// spelling), one file named for two slots, or an option naming for one slot the set's frame of
// another angle, which the search finds for that angle. Each must be refused.
inline void addOneFileTwice(Folder& folder, Seeded& r)
{
    if (folder.commands.empty()) return;
    Command c = folder.commands[static_cast<std::size_t>(r.below(static_cast<int>(folder.commands.size())))];
    const std::size_t slot = static_cast<std::size_t>(r.below(3));
    const std::size_t another = (slot + 1 + static_cast<std::size_t>(r.below(2))) % 3;
    switch (r.below(3)) {
    case 0:
        c.named[slot] = (r.chance(50) ? "./" : "") + c.frame0;
        break;
    case 1: {
        const FrameFile& f = folder.files[static_cast<std::size_t>(r.below(static_cast<int>(folder.files.size())))];
        c.named[slot] = f.name;
        c.named[another] = f.name;
        break;
    }
    default: {
        const FrameFile* zero = folder.file(c.frame0);
        const FrameFile* own = nullptr;
        for (const FrameFile& f : folder.files)
            if (f.id.set == zero->id.set && f.id.angle == static_cast<int>(another) + 1 && f.id.variant == 0) own = &f;
        if (!own) return;
        c.named = {};
        c.named[slot] = own->name;
        break;
    }
    }
    c.mustRead = false;
    c.oneFileTwice = true;
    folder.commands.push_back(c);
}

// Whether a folder says all there is to say about its one set: every frame there, one naming the
// command line reads, nothing else beside it.
inline void markClearCases(Folder& folder)
{
    const std::vector<std::string> clear = {"angles", "versions", "samples", "numbered sets", "hyphens", "degree signs", "zero-padded",
                                            "exposures", "camera takes"};
    if (std::find(clear.begin(), clear.end(), folder.category) == clear.end()) return;
    std::vector<int> angles;
    for (const FrameFile& f : folder.files)
        if (f.id.set != 0 || f.id.variant != 0) return;
        else angles.push_back(f.id.angle);
    std::sort(angles.begin(), angles.end());
    if (angles != std::vector<int>{0, 1, 2, 3}) return;
    for (Command& c : folder.commands) c.mustRead = true;
}

// Now and then the 8-bit bitmaps of a folder come from writers that lay their palette out in other
// ways (drawn from a generator of their own: the folder's names and commands stay as they are).
inline void layPalettesOut(Folder& folder)
{
    Seeded r(folder.seed ^ 0x9A1E77E5u);
    if (!r.chance(35)) return;
    bool any = false;
    for (FrameFile& f : folder.files) {
        if (f.kind != Kind::Bmp8 || r.chance(25)) continue;
        f.room.os2 = r.chance(25);
        f.room.levelsOnly = !f.room.os2 && r.chance(50);
        const int spares[] = {0, 0, 3, 40, 240};
        f.room.spare = spares[r.below(5)];
        const int gaps[] = {0, 1, 10, 300};
        f.room.gap = gaps[r.below(4)];
        any = true;
    }
    if (any) folder.category += ", palettes laid out by other writers";
}

}  // namespace detail

// The folder made from `seed`: about a fifth camera takes, a few a hyphen or sign writer's set that
// only one frame's name tells apart, the rest sets of the other namings; now and then a command
// gives one file for two frames.
inline Folder generatedFolder(std::uint64_t seed)
{
    Seeded r(seed);
    // Drawn apart from the rest, so that the other folders stay as they were.
    Seeded apart(seed ^ 0xDA5E0F1Eu);
    Folder folder = apart.chance(7) ? detail::dashSets(seed, apart) : r.chance(22) ? detail::cameraTakes(seed, r) : detail::namedSets(seed, r);
    detail::markClearCases(folder);
    detail::layPalettesOut(folder);
    if (apart.chance(12)) detail::addOneFileTwice(folder, apart);
    return folder;
}

// Writes the folder's files under `dir`.
inline void writeFolder(const Folder& folder, const std::filesystem::path& dir)
{
    for (const FrameFile& f : folder.files) {
        const std::filesystem::path path = dir / std::filesystem::u8path(f.name);
        std::filesystem::create_directories(path.parent_path());
        writeBytes(path, frameBytes(f));
    }
}

}  // namespace svtest::sets
