#pragma once
// Which of the files the sibling search finds for an angle belong to the set of a given 0° frame,
// for a caller that cannot ask the user: the names of one set's frames differ only where the angle
// or the frame number is written, so a file whose name differs anywhere else (another scene of the
// same size in the same folder) is never taken for one of them.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/frames/sibling_search.h"

namespace sv {

// Where and how the 0° frame's name writes its angle: one number of the name (`place`, the offset
// of the number's first character, a "-" sign included) read as an angle (the "-" its sign, or a
// hyphen before it), or as a frame number counted from 0 or from 1; under each, that number
// writes 0°.
enum class NumberKind { Angle, AngleAfterHyphen, FromZero, FromOne };
inline bool writesAngle(NumberKind kind) { return kind == NumberKind::Angle || kind == NumberKind::AngleAfterHyphen; }
struct NameReading {
    std::size_t place = 0;
    NumberKind kind = NumberKind::Angle;
    bool operator==(const NameReading&) const = default;
};

// The readings of `frame0`'s name under which `candidate` is the name of another frame of its set,
// each with the angle class the candidate's number then writes (1, 2, 3: 45°, 90°, 135°). The two
// names must differ in one place only, a number: the differing characters widened to the whole
// digit runs they touch, with a "-" right before them (the sibling search reads "-45" as 135°),
// and an optional "°" after the number. As an angle, the 0° frame's number writes 0° (0, 00, 0°,
// 180, -0) and the candidate's 45°, 90° or 135° (45, 225 / 90, 270, -90 / 135, 315, -45; whole
// degrees up to 360, read modulo 180); as frame numbers (no degree sign), 0 then 1, 2, 3, or 1
// then 2, 3, 4 ("img-1" and "img-2" too, a "-" both names have being a separator there).
// A "-" both numbers have is read both ways, the hyphen reading writing "-45" as 45°. Names are
// compared without a camera ending (".f0", ".f1": the take), which the search leaves out as well,
// and with a ".bmp" or ".tga" suffix in any letter case (".BMP" is the same format's).
struct NameMatch {
    NameReading reading;
    int angleClass = 0;
    std::size_t length = 0;  // the bytes of the candidate's number, its sign included
    bool operator==(const NameMatch&) const = default;
};
std::vector<NameMatch> setFrameMatches(const std::string& frame0, const std::string& candidate);

// The camera ending of an ST-6 frame's name (".f0", ".F12"), empty for other names.
std::string cameraEnding(const std::string& fileName);
// The camera take a name is of: its camera ending in small letters (".F1" and ".f1" are one take,
// as the reader takes both for the camera's); empty for other names.
std::string takeOf(const std::string& fileName);
// Whether the name is that of a frame `synth` writes beside a camera's takes (take ".f0").
bool isSynthesisedName(const std::string& fileName);

// Whether `candidate` names the frame of angle class `angleClass` under some reading of `frame0`.
bool namesSetFrame(const std::string& frame0, const std::string& candidate, int angleClass);

// The type suffix a name's frame is read by: a camera ending, or ".bmp" or ".tga" in any letter
// case, as written; empty for other names.
std::string frameTypeSuffix(const std::string& fileName);
// Whether `candidate` would name the frame of angle class `angleClass` of `frame0`'s set but for
// its type ("sphere_45.tga" beside "sphere_0.bmp"): the names without their type suffixes do, and
// the types differ.
bool namesSetFrameOfAnotherType(const std::string& frame0, const std::string& candidate, int angleClass);

// Whether `candidate` is `frame0`'s name with the number at `reading`'s place written otherwise
// for the same frame: another writing of 0° ("0", "00", "0°", "180") as an angle, of the same
// frame number ("1", "01") as a frame number.
bool namesSameFrame(const std::string& frame0, const std::string& candidate, const NameReading& reading);

struct SetFrameFinding {
    std::vector<std::string> indicated;  // every candidate the vote gives the angle, in table order
    std::vector<std::string> matching;   // those named as the frame under the one reading, of its take
    std::vector<std::string> unread;     // named as the frame by a frame number the vote does not read as the angle
    std::vector<std::string> otherTake;  // named as the frame, of another camera take, where none is taken
    // Named as the frame, written by synth (".f0"), where the take lacks its own frame and the file
    // is not what synth makes from the take's own three frames (another run's, or another take's):
    // never taken. `synthesisedUnchecked`: such files that could not be compared, the take's other
    // frames not being one file each.
    std::vector<std::string> synthesisedNotOwn;
    std::vector<std::string> synthesisedUnchecked;
    // The take's own files of the other plain frames (by angle class, this one's empty) that the
    // synthesised file was compared with, where it was: what a refusal names. `givenCompared`:
    // whether a frame the caller gave is among them.
    std::array<std::string, 4> takeFrames;
    bool givenCompared = false;
    // Of its take, named as the frame after a hyphen ("s-45" for 45°) where the folder reads that
    // "-" as the angle's sign: the files a refusal names as not taken for that reason.
    std::vector<std::string> readAsSign;
    // With one file matching: a file beside it of whose set that file is the 0° frame (under a
    // number other than the reading's), which leaves the file in doubt.
    std::string ofAnotherSet;
};

struct SetFrames {
    // The readings of the 0° frame's name that the files beside it show, in order of place, each
    // with the first file showing it. A reading of an angle counts wherever a name shows it; a
    // reading of a frame number only where the vote reads some file's angle from that very number,
    // or where an angle is read at the same place ("img_1" beside "img_45"): a scene or take
    // number the search never reads as an angle ("Образец 2 0" beside "Образец 1 0") names no
    // frame. The set's frames are sought only under one reading: with several, the name does not
    // say where it writes the angle ("run1_a0" beside "run1_a45" and "run4_a0", read as 135°).
    std::vector<std::pair<NameReading, std::string>> readings;
    // The readings shown that do not count, where none counts: what the refusal names.
    std::vector<std::pair<NameReading, std::string>> uncounted;
    // The files beside it of whose set the 0° frame's name is another frame's ("rot0_pol45" is the
    // 45° frame of "rot0_pol0"'s set under the reading of its second number), in table order, each
    // with how; a frame number counts as for the readings.
    struct FrameOf {
        std::string file;
        NameMatch match;
    };
    std::vector<FrameOf> frameOfAnother;
    // Under the one reading, the files beside it that are its name with the 0° (or the first frame
    // number) written otherwise ("day_0" beside "day_180"): a second name of its 0° frame, which
    // leaves the set in doubt only where another frame has no single file.
    std::vector<std::string> secondZero;
    // Where the 0° frame's name writes its angle after a "-" and the names beside it do not say
    // whether that is a hyphen or the angle's sign (only a "-135" says hyphen, only a name writing
    // the angle there without "-" says sign), the files the two readings make different frames,
    // each with its angle class under each. No frame is sought then: the folder could be either.
    struct DashDoubt {
        std::string file;
        int asHyphen = 0;
        int asSign = 0;
    };
    std::vector<DashDoubt> dashDoubt;
    // Whether the folder says where the name writes the angle and the 0° frame is no other set's.
    bool toldApart() const { return readings.size() == 1 && frameOfAnother.empty() && dashDoubt.empty(); }
    // The camera take whose frames make the set (empty for names without a camera ending), in small
    // letters: the 0° frame's, or where that is one synth wrote (".f0"), the one take from whose own
    // 45°, 90° and 135° frames synth makes it (".f0" itself where the folder holds no other take);
    // none where no take or several do (`zeroSynthesisOf` says which do). Set only where the set
    // is told apart.
    std::optional<std::string> take;
    std::vector<std::string> zeroSynthesisOf;
    // Per angle class (1..3; class 0 stays empty); sought only where the set is told apart.
    std::array<SetFrameFinding, 4> slots;
};

// Whether the file `synthesised` (a name of the table) holds exactly what synth makes for angle
// class `angleClass` from `frames`, the names of the take's other plain frames by angle class (the
// class's own empty). The caller reads the files; the names alone never tell.
using SynthesisCheck = std::function<bool(const std::string& synthesised, int angleClass, const std::array<std::string, 4>& frames)>;

// For a sibling table whose entry 0 is a 0° frame and whose other entries are every file of its
// size beside it: the readings of its name, the files that leave its set not told apart and, per
// angle class, the candidates the vote gives the angle and those named as the frame of the 0°
// frame's own set. The folder's names alone decide how they are read (which frames a caller names
// otherwise changes nothing): a "-" before the angle is a hyphen where the folder holds "-135"
// beside "-0", a sign where it holds a name writing the angle there without "-" ("s45" beside
// "s-0": "s-45" is 135°), and where it holds neither, or both, the files it would read otherwise
// are said in `dashDoubt`. A bitmap's or Targa file's type suffix is compared in any letter case.
// A set is one camera take's: the 0° frame's take, or for a 0° frame `synth` wrote (".f0"), the
// take from whose own frames synth makes it. A frame `synth` wrote is taken for a frame the take
// lacks only where `isSynthesis` finds it made from the take's own three frames; otherwise it is
// said in `synthesisedNotOwn` (or `synthesisedUnchecked`). Without a check none is taken. Files
// of other takes are never taken; they are said in `otherTake`. `given` names, by angle class, the
// frames the caller's set reads in place of the folder's (a frame named otherwise): a synthesised
// frame is compared with those, as the set would be computed from them.
SetFrames findSetFrames(const std::vector<SiblingEntry>& entries, const SynthesisCheck& isSynthesis = {},
                        const std::array<std::string, 4>& given = {});

}  // namespace sv
