/*
 * Builds the sentences that refuse a set of frames when a frame beside the 0° frame is missing,
 * ambiguous, already used for another slot or made by synth from other frames. Callers pass in
 * what the search found; each function picks the case that fits, names the files through listed,
 * and ends with the option or options that settle the doubt. Nothing is printed here: the text is
 * returned. Most of the code only formats its arguments, but unreadableFrameText, synthAdvice and
 * namedAs also ask about files on disk. The text of unreadableFrameText is shaped to be passed to
 * unfoundFrameText as `unreadable`.
 */
#include "tools/stokesview-cli/frame_set_words.h"

#include <algorithm>
#include <array>

#include "engine/app/frame_load.h"
#include "engine/core/text_file.h"
#include "engine/frames/frame_synthesis.h"
#include "tools/stokesview-cli/cli.h"

namespace sv::cli {

namespace fs = std::filesystem;

std::string listed(const std::vector<std::string>& names, std::size_t most)
{
    // A list that is too long gives up one more place for the "and N more" tail, so N is at least
    // 2. With most = 6, six names are all shown, while seven give five names and "and 2 more".
    const std::size_t shown = names.size() > most ? most - 1 : names.size();
    std::string text;
    // The " and " goes before the last of all the names, not the last one shown. A shortened list
    // therefore has commas only, and the tail below supplies its single "and".
    for (std::size_t i = 0; i < shown; ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    if (shown < names.size()) text += " and " + std::to_string(names.size() - shown) + " more";
    return text;
}

// The cases run from the most specific to the most general, and the first that fits returns, so
// their order decides what the user is told. A file of another take is reported before one whose
// name does not indicate the angle, and both before the general answers on names. Text that falls
// through every case is about several matching files.
std::string unfoundFrameText(int slot, const fs::path& frame0, const SetFrameFinding& found, const NameReading* reading,
                             const std::string& unreadable, const std::vector<std::string>& besideNames)
{
    const std::string angle = std::to_string(slotAngle(slot)) + "°";
    const std::string first = frame0.filename().string();
    // What a name of the set is, as setFrameMatches reads it.
    const std::string setName =
        first + " with " +
        (!reading ? angle + " (or the " + angle + " frame's number) written where the 0° frame's angle or number is"
         : writesAngle(reading->kind) ? angle + " written where its angle is"
                                              : "the " + angle + " frame's number written where its frame number is");
    // `unreadable` brings its own leading "; " or is empty, so it can be put before the advice
    // without a check. Every return below ends with this string.
    const std::string naming = unreadable + "; name the " + angle + " frame with " + plainFrameOption(slot) + " FILE";
    if (found.matching.empty() && !found.otherTake.empty()) {
        // Each file is said with its take, which is not the 0° frame's.
        std::vector<std::string> takes;
        for (const std::string& file : found.otherTake) takes.push_back(file + " (take " + takeOf(file) + ")");
        const bool one = found.otherTake.size() == 1;
        // The take that marks a synthesised frame is read from a name st6SynthesisPath makes, so
        // the message follows that function's naming instead of repeating the ending here.
        return "no " + angle + " frame of " + pathText(frame0) + "'s set found: " + listed(takes) + (one ? " is " : " are each ") +
               setName + ", but of another camera take than " + first + " (take " + takeOf(first) +
               "); a set is computed from one take's frames, and from a frame synth wrote (" + takeOf(st6SynthesisPath("frame")) +
               ") where it is what synth makes from that take's own frames" + naming;
    }
    if (found.matching.empty() && !found.unread.empty()) {
        const bool one = found.unread.size() == 1;
        return "no " + angle + " frame of " + pathText(frame0) + "'s set found: " + listed(found.unread) + (one ? " is " : " are each ") +
               setName + ", but " + (one ? "that name does not indicate " : "those names do not indicate ") + angle + naming;
    }
    // A name that writes the angle after a hyphen where the folder's names make the "-" a sign.
    if (found.matching.empty() && !found.readAsSign.empty()) {
        const bool one = found.readAsSign.size() == 1;
        return "no " + angle + " frame of " + pathText(frame0) + "'s set found: " + listed(found.readAsSign) + (one ? " is " : " are each ") +
               first + " with " + angle + " written after a hyphen, but the names beside it read that \"-\" as the angle's sign "
               "(a name beside it writes the angle there without a \"-\", and no \"-135\" stands there)" + naming;
    }
    // Names that write no angle anywhere (a camera's numbering, "IMG_0138"): said so, not the endings.
    if (found.indicated.empty() && !besideNames.empty())
        return "no " + angle + " frame found for " + pathText(frame0) + ": the names of the files of its size beside it (" +
               listed(besideNames) + ") write no angle, nor a frame number the search reads as one" + naming;
    // The search reads some endings only (".png" is not seen), and the user is told which.
    if (found.indicated.empty())
        return "no " + angle + " frame found for " + pathText(frame0) + ": no file of its size beside it has a name that indicates " +
               angle + " (the search reads names ending in .bmp or .tga, in any letter case, or ST-6's .f or .F and a number)" + naming;
    // From here on `indicated` is not empty, as the case above has returned otherwise: files do
    // show the angle, yet none is accepted as the set's frame.
    if (found.matching.empty()) {
        // A file named as the frame but for its type ("sphere_45.tga" beside "sphere_0.bmp") is said
        // to be of another type: its name is the set's.
        std::vector<std::string> otherType;
        // Slots count from 1 and the index passed here from 0, hence slot - 1.
        for (const std::string& file : found.indicated)
            if (namesSetFrameOfAnotherType(first, file, slot - 1)) otherType.push_back(file);
        // One such file is enough to choose this answer. Files that indicate the angle but differ
        // in more than their type are then left out of the list.
        if (!otherType.empty()) {
            const bool one = otherType.size() == 1;
            // Only the first listed file's suffix is quoted, also where several files are listed.
            return "no " + angle + " frame of " + pathText(frame0) + "'s set found: " + listed(otherType) +
                   (one ? " is named as that frame, but is a file of another type than " : " are named as that frame, but are files of another type than ") +
                   first + " (" + frameTypeSuffix(otherType.front()) + ", not " + frameTypeSuffix(first) +
                   "), and a set's frames are found among files of its 0° frame's type" + naming;
        }
        const bool one = found.indicated.size() == 1;
        return "no " + angle + " frame of " + pathText(frame0) + "'s set found: " + listed(found.indicated) +
               (one ? " indicates " : " indicate ") + angle + ", but " + (one ? "its name is not " : "none of their names is ") +
               setName + naming;
    }
    // Reached only when `matching` holds something. The plural wording expects at least two files,
    // so a caller should not come here with a single clear match.
    return "more than one " + angle + " frame for " + pathText(frame0) + ": " + listed(found.matching) + " are each " +
           setName + naming;
}

std::string namedFoundText(int slot, const fs::path& frame0, const fs::path& found, const NamedFrame& named)
{
    const std::string angle = std::to_string(slotAngle(slot)) + "°";
    const std::string naming = ": a file is one frame of a set; name the " + angle + " frame with " + plainFrameOption(slot) + " FILE";
    const std::string foundBeside = "the " + angle + " frame found beside " + pathText(frame0);
    // An empty option marks the 0° frame, which has no option to quote, so the sentence starts
    // from the found file instead.
    if (named.option.empty()) return pathText(found) + ", " + foundBeside + ", is the 0° frame as well" + naming;
    // The found file is said where the option names it otherwise (a link, another spelling).
    const std::string foundAs = pathText(found) == pathText(named.path) ? "" : ", " + pathText(found) + ",";
    // The path as the user typed it comes first, next to its option. The found path is added only
    // when its text differs, so the same name is not said twice.
    return named.option + " " + pathText(named.path) + " is " + foundBeside + foundAs + " as well" + naming;
}

std::string foundTwiceText(int slot, const fs::path& frame0, const fs::path& found, int other, const fs::path& otherFound)
{
    const std::string angle = std::to_string(slotAngle(slot)) + "°";
    // Both paths are given because one file may have been reached under two names. The advice is
    // for `slot`, leaving the frame found for `other` as it is.
    return pathText(found) + ", the " + angle + " frame found beside " + pathText(frame0) + ", is the " +
           std::to_string(slotAngle(other)) + "° frame found beside it, " + pathText(otherFound) +
           ", as well: a file is one frame of a set; name the " + angle + " frame with " + plainFrameOption(slot) + " FILE";
}

// Collects the names that fit the wanted frame from two lists: `others`, whose entries are looked
// up on disk to say what they are, and `files`, where a name missing from `table` is the sign that
// the search did not take it.
std::string unreadableFrameText(const fs::path& parent, const std::string& frame0, int angleClass, const NameReading* reading,
                                const std::vector<SiblingEntry>& table, const std::vector<std::string>& files,
                                const std::vector<std::string>& others)
{
    const auto named = [&](const std::string& name) {
        // One name can have several matches. Without a reading, a match of the right angle class
        // is enough; with one, the match must also have that same reading, or the file would
        // belong to a different naming scheme.
        for (const NameMatch& m : setFrameMatches(frame0, name))
            if (m.angleClass == angleClass && (!reading || m.reading == *reading)) return true;
        return false;
    };
    // Every such file is said: mending one should not show the next only on the next run.
    std::vector<std::string> unread, what;
    for (const std::string& name : others)
        if (named(name)) {
            std::error_code ec;
            // The full path is needed because `others` holds bare names, which would otherwise be
            // looked up in the working directory.
            const fs::path at = parent / name;
            unread.push_back(pathText(at));
            // The checks follow links, so a listed entry that does not exist is a link whose
            // target is gone. The error_code forms keep a failed lookup from throwing while a
            // message is being built.
            what.push_back(fs::is_directory(at, ec) ? "a folder" : !fs::exists(at, ec) ? "a link to nothing" : "no regular file");
        }
    for (const std::string& name : files)
        if (named(name) && std::none_of(table.begin(), table.end(), [&](const SiblingEntry& e) { return e.fileName == name; })) {
            unread.push_back(pathText(parent / name));
            what.push_back("no image of " + pathText(parent / frame0) + "'s size");
        }
    if (unread.size() == 1) return "; " + unread.front() + " is named as that frame, but it is " + what.front();
    std::vector<std::string> each;
    // `unread` and `what` are filled in pairs, so index i in both is the same file. Both lists in
    // the sentence below are cut at the same place, so they name the same files.
    for (std::size_t i = 0; i < unread.size(); ++i) each.push_back(unread[i] + " is " + what[i]);
    // The result is empty or starts with "; ", which lets unfoundFrameText append it to a finished
    // clause.
    return unread.empty() ? std::string() : "; " + listed(unread) + " are named as that frame, but " + listed(each);
}

// Returns the first entry that is the same file, or null. The pointer points into `named`, so it
// holds only while that vector lives and is not changed.
const NamedFrame* namedAs(const std::vector<NamedFrame>& named, const fs::path& path)
{
    for (const NamedFrame& n : named)
        if (sameFile(path, n.path)) return &n;
    return nullptr;
}

std::string ofAnotherSetText(int slot, const fs::path& frame0, const fs::path& found, const std::string& shownBy)
{
    const std::string angle = std::to_string(slotAngle(slot)) + "°";
    // `shownBy` is put in as it comes, without pathText, so the caller passes it ready to print.
    return "the " + angle + " frame of " + pathText(frame0) + "'s set is not told apart: " + pathText(found) +
           ", found as that frame, is the 0° frame of another set as well, as " + shownBy + " shows; name the " + angle +
           " frame with " + plainFrameOption(slot) + " FILE";
}

namespace {

// "take .f1", "takes .f1 and .f2".
std::string takesText(const std::vector<std::string>& takes)
{
    return (takes.size() == 1 ? "take " : "takes ") + listed(takes);
}

// A file's name with its camera ending replaced by `take`'s: the name synth keeps for that take.
std::string inTake(const std::string& name, const std::string& take)
{
    // If cameraEnding gives ".f0" for "day.f0", the take ".f1" makes it "day.f1". The ending must
    // be a tail of the name, since its length is subtracted from the name's.
    return name.substr(0, name.size() - cameraEnding(name).size()) + take;
}

// The synth command that writes the take's own frame for `slot` from its other three frames,
// where the name it would write is free: never one that would write over a file.
std::string synthAdvice(int slot, const fs::path& parent, const std::array<std::string, 4>& frames, const std::string& out)
{
    std::error_code ec;
    // A failed lookup also returns false from exists, so `ec` is tested after it: the command is
    // offered only when the name is known to be free. A file that is simply absent leaves `ec`
    // clear.
    if (out.empty() || fs::exists(parent / out, ec) || ec) return {};
    std::string command = "synth " + std::to_string(slot);
    // frames[k] belongs to slot k + 1. For slot 3 the command lists frames[0], frames[1] and
    // frames[3], in slot order, and the output name comes last.
    for (std::size_t k = 0; k < 4; ++k)
        if (static_cast<int>(k) + 1 != slot) command += " " + frames[k];
    return command + " " + out;
}

}  // namespace

std::string synthesisedNotOwnText(int slot, const fs::path& frame0, const SetFrameFinding& found, const std::string& take)
{
    const std::string angle = std::to_string(slotAngle(slot)) + "°";
    const fs::path parent = frame0.parent_path();
    // Separates two refusals: the frame was compared and differs, or it could not be compared. The
    // second is also used when `matching` is not empty, and then the list comes from
    // synthesisedUnchecked.
    const bool compared = found.matching.empty() && !found.synthesisedNotOwn.empty();
    const std::vector<std::string>& shown = compared ? found.synthesisedNotOwn : found.synthesisedUnchecked;
    std::vector<std::string> files;
    for (const std::string& file : shown) files.push_back(pathText(parent / file));
    const bool one = files.size() == 1;
    const std::string naming = "; name the " + angle + " frame with " + plainFrameOption(slot) + " FILE";
    // No synth command is offered here, because it would need the take's other three frames, and
    // those are what is in doubt.
    if (!compared)
        return "no " + angle + " frame of " + pathText(frame0) + "'s set found: " + listed(files) + (one ? ", a frame" : ", frames") +
               " synth wrote, cannot be told to be take " + take + "'s: synth makes a take's frame from its other three, and " +
               "those are not each found once (see the other frames)" + naming;
    std::vector<std::string> sources;
    // Skips the wanted slot, so the message names the same three frames synthAdvice puts in its
    // command.
    for (std::size_t k = 0; k < 4; ++k)
        if (static_cast<int>(k) + 1 != slot) sources.push_back(found.takeFrames[k]);
    // Where an option names one of the frames compared, the take's own frame is not what is missing.
    const std::string advice = found.givenCompared ? std::string() : synthAdvice(slot, parent, found.takeFrames, inTake(shown.front(), take));
    // When an option supplied one of the compared frames, they cannot all be called the take's
    // own, so the wording becomes "the set's frames" and no command is offered.
    const std::string whose = found.givenCompared ? std::string("the set's frames") : "take " + take + "'s own frames";
    return "no " + angle + " frame of " + pathText(frame0) + "'s set found: " + listed(files) + (one ? ", a frame" : ", frames") +
           " synth wrote, " + (one ? "is" : "are") + " not what synth makes from " + whose + " (" + listed(sources) +
           "): " + (one ? "it is" : "they are") + " the synthesised frame of another run or take" + naming +
           (advice.empty() ? std::string() : ", or write take " + take + "'s own with " + advice);
}

std::string synthesisedZeroText(const fs::path& frame0, const std::vector<std::string>& takes, const std::vector<std::string>& naming)
{
    const std::string first = frame0.filename().string();
    // With no takes there is nothing to list, so this case must return before takesText is used
    // below.
    if (takes.empty())
        return pathText(frame0) + ", a 0° frame synth wrote, is not what synth makes from the own 45°, 90° and 135° frames of any "
               "take beside it: it is the synthesised frame of another run or take; name the frames with " + listed(naming);
    return "the frames of " + pathText(frame0) + "'s set are not told apart: " + first +
           ", a 0° frame synth wrote, is what synth makes from the own frames of " + takesText(takes) + " alike; name the frames with " +
           listed(naming);
}

std::string dashDoubtText(const fs::path& frame0, const std::vector<SetFrames::DashDoubt>& doubt, const std::vector<std::string>& naming)
{
    const fs::path parent = frame0.parent_path();
    std::vector<std::string> each;
    // The two indices count steps of 45°. With asHyphen 1 and asSign 3, the file is said to be the
    // 45° frame read as a hyphen and the 135° frame read as a sign.
    for (const SetFrames::DashDoubt& d : doubt)
        each.push_back(pathText(parent / d.file) + " is the " + std::to_string(45 * d.asHyphen) + "° frame read as a hyphen, the " +
                       std::to_string(45 * d.asSign) + "° frame read as a sign");
    return "the frames of " + pathText(frame0) + "'s set are not told apart: its name writes the angle after a \"-\", and no name "
           "beside it says whether that is a hyphen or the angle's sign (a \"-135\" would make it a hyphen, an angle written "
           "there without a \"-\" a sign): " + listed(each) + "; name the frames with " + listed(naming);
}

}  // namespace sv::cli
