#include <algorithm>
#include <array>

#include "engine/app/frame_load.h"
#include "engine/core/text_file.h"
#include "engine/frames/set_frame_names.h"
#include "engine/frames/sibling_search.h"
#include "engine/frames/synthesis_origin.h"
#include "tools/stokesview-cli/cli.h"
#include "tools/stokesview-cli/frame_set_words.h"

namespace sv::cli {

namespace fs = std::filesystem;

Result<std::array<fs::path, 3>> plainFramePaths(const FrameSetOptions& options, int width, int height)
{
    std::array<fs::path, 3> paths;
    bool search = false;
    for (std::size_t k = 0; k < paths.size(); ++k) {
        if (options.plain[k]) paths[k] = *options.plain[k];
        else search = true;
    }
    // A file is one frame of a set: one named for a slot, plain or compensator, is no other slot's
    // frame, named or found.
    std::vector<NamedFrame> named{{{}, options.frame0}};
    const auto name = [&](const std::string& option, const fs::path& path) -> std::string {
        if (const NamedFrame* other = namedAs(named, path))
            return option + " " + pathText(path) + " is " + other->what() + " as well: a file is one frame of a set";
        named.push_back({option, path});
        return {};
    };
    for (std::size_t k = 0; k < paths.size(); ++k)
        if (options.plain[k])
            if (std::string refusal = name(plainFrameOption(static_cast<int>(k) + 2), *options.plain[k]); !refusal.empty()) return fail(refusal);
    if (options.k45)
        if (std::string refusal = name("--k45", *options.k45); !refusal.empty()) return fail(refusal);
    if (options.k135)
        if (std::string refusal = name("--k135", *options.k135); !refusal.empty()) return fail(refusal);
    if (!search) return paths;

    // The files the sibling search finds beside the 0° frame, in the order of their names.
    const fs::path parent = options.frame0.parent_path();
    const fs::path folder = parent.empty() ? fs::path(".") : parent;
    std::vector<std::string> names, others;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        std::error_code typeError;
        (e.is_regular_file(typeError) ? names : others).push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::sort(others.begin(), others.end());
    const std::string first = options.frame0.filename().string();
    std::vector<SiblingEntry> table{{first, siblingBaseName(first)}};
    // Every file is examined: the command line has no list whose length would bound the search,
    // and a set beyond the window's 715 names is as much the folder's as one before them. A type
    // suffix is read in any letter case, as the frame reader reads it (a set saved as ".Bmp").
    for (auto& c : collectSiblingCandidates(folder, names, first, width, height, names.size(), true)) table.push_back(c);
    // The folder's names alone say how they are read: a frame an option names takes its slot and
    // changes nothing else.
    // A frame synth wrote (".f0") is told by its content: the set's only where it is what synth
    // makes from the frames the set reads, a frame an option names included.
    std::array<std::string, 4> given;
    for (std::size_t k = 0; k < paths.size(); ++k)
        if (options.plain[k]) given[k + 1] = pathText(*options.plain[k]);
    const auto isSynthesis = [&](const std::string& file, int angleClass, const std::array<std::string, 4>& frames) {
        std::array<fs::path, 4> sources;
        for (std::size_t k = 0; k < sources.size(); ++k)
            if (k >= 1 && options.plain[k - 1]) sources[k] = *options.plain[k - 1];
            else if (!frames[k].empty()) sources[k] = parent / frames[k];
        return fileIsSynthesisOf(parent / file, angleClass + 1, sources);
    };
    SetFrames found = findSetFrames(table, isSynthesis, given);
    std::vector<std::string> naming;
    for (std::size_t k = 0; k < paths.size(); ++k)
        if (!options.plain[k]) naming.push_back(plainFrameOption(static_cast<int>(k) + 2) + " FILE");
    // A frame given first that is itself another angle's frame of a set beside it ("day_45.bmp"
    // beside "day_0.bmp"): said as such, not as frames missing.
    // Where the names do not say whether its "-" is a hyphen or a sign, both angles are said.
    if (found.readings.empty())
        for (const SetFrames::FrameOf& other : found.frameOfAnother)
            if (writesAngle(other.match.reading.kind)) {
                std::string angles = std::to_string(45 * other.match.angleClass) + "°";
                for (const SetFrames::FrameOf& again : found.frameOfAnother)
                    if (again.file == other.file && writesAngle(again.match.reading.kind) && again.match.angleClass != other.match.angleClass)
                        angles = std::to_string(45 * (other.match.reading.kind == NumberKind::AngleAfterHyphen ? other : again).match.angleClass) +
                                 "° (its \"-\" a hyphen) or " +
                                 std::to_string(45 * (other.match.reading.kind == NumberKind::AngleAfterHyphen ? again : other).match.angleClass) +
                                 "° (its \"-\" the angle's sign)";
                return fail(pathText(options.frame0) + " is no 0° frame of a set beside it: its name writes " + angles + " where " +
                            pathText(parent / other.file) + " writes 0°; give the 0° frame first, or name the frames with " + listed(naming));
            }
    const std::string notToldApart = "the frames of " + pathText(options.frame0) + "'s set are not told apart: ";
    // A "-" before the angle that the names do not say is a hyphen or a sign: either reading would
    // be a guess.
    if (!found.dashDoubt.empty()) return fail(dashDoubtText(options.frame0, found.dashDoubt, naming));
    // A name that may write the angle in more than one place does not say which files are the set's.
    if (found.readings.size() > 1) {
        std::vector<std::string> shown;
        for (const auto& [reading, file] : found.readings)
            if (shown.size() < 4) shown.push_back(file);
        const bool onePlace = std::all_of(found.readings.begin(), found.readings.end(),
                                          [&](const auto& r) { return r.first.place == found.readings.front().first.place; });
        return fail(notToldApart +
                    (onePlace ? std::string("its number could be the angle or the frame number")
                              : std::string("its name could write the angle (or the frame number) in more than one place")) +
                    ", as " + listed(shown) + " show; name the frames with " + listed(naming));
    }
    // Nor does a name that is a frame of another set beside it as well, or one of two names of the
    // set's 0° frame.
    if (found.readings.size() == 1 && !found.frameOfAnother.empty()) {
        const SetFrames::FrameOf& other = found.frameOfAnother.front();
        return fail(notToldApart + "it could be the " + std::to_string(45 * other.match.angleClass) + "° frame of " +
                    pathText(parent / other.file) + "'s set as well; name the frames with " + listed(naming));
    }
    // A 0° frame synth wrote (".f0") is taken with the take from whose own frames synth makes it;
    // where no take's or several takes' make it, it is not the set's or not told.
    if (found.toldApart() && !found.take)
        return fail(synthesisedZeroText(options.frame0, found.zeroSynthesisOf, naming));
    // Where no file indicates any angle, the names are said to write none (a camera's numbering).
    std::vector<std::string> besideNames;
    if (std::all_of(found.slots.begin(), found.slots.end(), [](const SetFrameFinding& f) { return f.indicated.empty(); }))
        for (std::size_t k = 1; k < table.size(); ++k) besideNames.push_back(table[k].fileName);
    const NameReading* reading = found.readings.size() == 1   ? &found.readings.front().first
                                 : found.uncounted.size() == 1 ? &found.uncounted.front().first
                                                               : nullptr;
    std::string refusal;
    bool several = false;  // a frame with more than one file
    for (std::size_t k = 0; k < paths.size(); ++k) {
        if (options.plain[k]) continue;
        const int slot = static_cast<int>(k) + 2;
        SetFrameFinding& f = found.slots[k + 1];
        const auto isNamed = [&](const std::string& file) { return namedAs(named, parent / file) != nullptr; };
        // A file of the set that an option names for another slot is that slot's frame: the one
        // found here would be read twice.
        std::vector<std::string> namedMatching;
        std::copy_if(f.matching.begin(), f.matching.end(), std::back_inserter(namedMatching), isNamed);
        std::vector<std::string> namedIndicated;
        std::copy_if(f.indicated.begin(), f.indicated.end(), std::back_inserter(namedIndicated), isNamed);
        std::erase_if(f.indicated, isNamed);
        std::erase_if(f.matching, isNamed);
        std::erase_if(f.unread, isNamed);
        std::string line;
        if (f.matching.size() == 1 && !f.ofAnotherSet.empty()) {
            line = ofAnotherSetText(slot, options.frame0, parent / f.matching.front(), f.ofAnotherSet);
        } else if (f.matching.size() == 1) {
            paths[k] = parent / f.matching.front();
            // Two slots found as one file (a link, a hard link): the later one is refused.
            for (std::size_t j = 0; j < k && line.empty(); ++j)
                if (!options.plain[j] && !paths[j].empty() && sameFile(paths[j], paths[k]))
                    line = foundTwiceText(slot, options.frame0, paths[k], static_cast<int>(j) + 2, paths[j]);
            if (line.empty()) continue;
        } else if (f.matching.empty() && (!f.synthesisedNotOwn.empty() || !f.synthesisedUnchecked.empty())) {
            line = synthesisedNotOwnText(slot, options.frame0, f, found.take.value_or(std::string()));
        } else if (f.matching.empty() && !namedMatching.empty()) {
            const fs::path at = parent / namedMatching.front();
            line = namedFoundText(slot, options.frame0, at, *namedAs(named, at));
        } else if (f.matching.empty() && f.unread.empty() && f.otherTake.empty() && f.indicated.empty() && !namedIndicated.empty()) {
            // The one file whose name indicates the angle is named for another frame ("--f45 sphere-45.bmp").
            const std::string angle = std::to_string(slotAngle(slot)) + "°";
            line = "no " + angle + " frame found for " + pathText(options.frame0) + ": " + listed(namedIndicated) +
                   (namedIndicated.size() == 1 ? ", whose name indicates " : ", whose names indicate ") + angle +
                   ", is named for another frame; name the " + angle + " frame with " + plainFrameOption(slot) + " FILE";
        } else {
            line = unfoundFrameText(slot, options.frame0, f, reading,
                                    unreadableFrameText(parent, first, slot - 1, reading, table, names, others), besideNames);
            several = several || f.matching.size() > 1;
        }
        // Every frame that is not found is said, each on a line of its own.
        refusal += (refusal.empty() ? "" : "\nerror: ") + line;
    }
    // A second name of the 0° frame ("pol_180" beside "pol_0") leaves nothing in doubt where every
    // other frame has one file; beside other frames of two names it shows a scan past half a turn.
    if (several && !found.secondZero.empty())
        refusal = notToldApart + listed(found.secondZero) + (found.secondZero.size() == 1 ? " names" : " name") +
                  " its 0° frame as well, and other frames have more than one file (below): the folder holds more than "
                  "half a turn of the analyzer; name the frames with " + listed(naming) + "\nerror: " + refusal;
    if (!refusal.empty()) return fail(refusal);
    return paths;
}

}  // namespace sv::cli
