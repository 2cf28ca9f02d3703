#pragma once
// The words of the command line on the frames of a set it finds beside the 0° frame: what it read,
// and why it refuses where the folder leaves a frame in doubt.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/frames/set_frame_names.h"
#include "engine/frames/sibling_search.h"

namespace sv::cli {

// "a.bmp", "a.bmp and b.bmp", "a.bmp, b.bmp and c.bmp"; past `most` names, "a.bmp, …, e.bmp and
// 12 more" (a folder may hold hundreds of files that indicate an angle).
std::string listed(const std::vector<std::string>& names, std::size_t most = 6);

// A file named on the command line for one slot of the set, and the words that say so.
struct NamedFrame {
    std::string option;  // "--f45", "--k135"; empty for the 0° frame
    std::filesystem::path path;
    std::string what() const { return option.empty() ? "the 0° frame" : "the file " + option + " names"; }
};

// The file named on the command line that `path` is, if one is.
const NamedFrame* namedAs(const std::vector<NamedFrame>& named, const std::filesystem::path& path);

// Why no file beside the 0° frame is taken for `slot`'s frame: none, or more than one, is left, or
// only files of another camera take. `reading` is the one reading of the 0° frame's name that the
// files beside it show, if there is one. `unreadable` says the files beside it that have a name of
// the set's frame but are no frame of its size ("day_90.bmp" a folder or a link to nothing), each
// with what it is; empty when there is none. `besideNames` are the files of its size beside it where none of
// them indicates any angle (a camera's numbering); empty otherwise.
std::string unfoundFrameText(int slot, const std::filesystem::path& frame0, const SetFrameFinding& found, const NameReading* reading,
                             const std::string& unreadable, const std::vector<std::string>& besideNames);

// The refusal of a set whose `slot` frame, found beside the 0° frame as `found`, is the file named
// for another slot (the 0° frame or an option's), by its own name or through a link.
std::string namedFoundText(int slot, const std::filesystem::path& frame0, const std::filesystem::path& found, const NamedFrame& named);

// The refusal of a set whose `slot` frame, found as `found`, is the file found for the earlier
// slot `other` as `otherFound` (a link or a second name of one file).
std::string foundTwiceText(int slot, const std::filesystem::path& frame0, const std::filesystem::path& found, int other,
                           const std::filesystem::path& otherFound);

// The words on the files beside `frame0` named as its set's frame of angle class `angleClass` (under
// `reading` where there is one) that the search did not take: a folder, a link to nothing, or a
// file that is no image of the 0° frame's size, every one of them. Empty when the folder holds none.
std::string unreadableFrameText(const std::filesystem::path& parent, const std::string& frame0, int angleClass,
                                const NameReading* reading, const std::vector<SiblingEntry>& table,
                                const std::vector<std::string>& files, const std::vector<std::string>& others);

// The refusal of a set whose `slot` frame, the one file found as `found`, is the 0° frame of
// another set beside it, as the file `shownBy` (a frame of that set) shows.
std::string ofAnotherSetText(int slot, const std::filesystem::path& frame0, const std::filesystem::path& found,
                             const std::string& shownBy);

// The refusal of a set whose `slot` frame is, in `found`, only a frame synth wrote (".f0") that is
// not what synth makes from the take's own frames (another run's), or that could not be compared
// with them. `take` is the set's take.
std::string synthesisedNotOwnText(int slot, const std::filesystem::path& frame0, const SetFrameFinding& found, const std::string& take);

// The refusal of a set whose 0° frame is one synth wrote (".f0") that synth makes from the own
// frames of no take beside it, or of several (`takes`); `naming` are the options that name the
// frames not given.
std::string synthesisedZeroText(const std::filesystem::path& frame0, const std::vector<std::string>& takes,
                                const std::vector<std::string>& naming);

// The refusal of a set whose 0° frame writes its angle after a "-" that the names beside it do not
// say is a hyphen or the angle's sign, naming each file both readings make a different frame.
std::string dashDoubtText(const std::filesystem::path& frame0, const std::vector<SetFrames::DashDoubt>& doubt,
                          const std::vector<std::string>& naming);

}  // namespace sv::cli
