#pragma once
// The command-line companion of the program: one executable whose subcommands are thin layers
// over the engine functions the windows call. Each subcommand lives in a file of its own and
// registers itself with a `CliCommand` object at namespace scope:
//
//   static const sv::cli::CliCommand kMap{"map", "renders a map of a frame set", runMap};
//
// Conventions shared by every subcommand: a frame set is named by its 0° frame (the others are
// found beside it, or named by --f45, --f90, --f135), `--threads N`, `--decimal C`, `--out DIR`;
// errors are printed as "error: …" and end with a non-zero exit.
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/files_read.h"
#include "engine/app/frame_load.h"
#include "engine/app/session.h"
#include "engine/compute/grey_conversion.h"
#include "engine/core/memory_need.h"
#include "engine/core/text_file.h"
#include "engine/core/result.h"

namespace sv::cli {

using Args = std::vector<std::string>;
using CommandFn = int (*)(Args& args);

// The common options (--threads, --decimal, --out), each taken only by a command it does something
// for: one given to a command that would ignore it is refused as unknown.
enum CommonOption : unsigned {
    kThreads = 1,  // the command computes on threads
    kDecimal = 2,  // it writes or reads numbers with a decimal separator
    kOut = 4,      // it writes files
    kAllCommon = kThreads | kDecimal | kOut,
};

// A subcommand: its one-line summary and the usage with every option it takes, which --help prints.
// `common`: the common options it takes (CommonOption), which its help then lists.
struct CliCommand {
    CliCommand(const char* name, const char* summary, CommandFn run, const char* options, unsigned common = kAllCommon);
};
struct CommandEntry {
    const char* summary;
    CommandFn run;
    const char* options;
    unsigned common = kAllCommon;
};
// The help's line of the common options a command takes; empty for none.
std::string commonOptionsLine(unsigned common, bool frameSet = true);


// Prints "error: <message>" to standard error and returns the exit code 1. An option taken so far
// that was given without its value is named instead: it is the first mistake, and what was refused
// after it may only follow from it (a pair missing its half, a rule missing its weights).
int error(const std::string& message);

// Option parsing over the words after the subcommand. Each call removes what it took, so that a
// subcommand can refuse whatever is left (`leftover`); a subcommand takes its options before its
// positional words, so that an option's value is never taken for one of them. An option's value is
// the word right after it or after its "="; an empty one, none at all (the option given last) or a
// word that begins with "--" (the next option) is a value left out: the option is left for
// `leftover` to refuse as given without its value.
std::optional<std::string> takeOption(Args& args, const std::string& name);       // --name VALUE
bool takeFlag(Args& args, const std::string& name);                               // --name
std::vector<std::string> takeRepeated(Args& args, const std::string& name);       // --name V, repeatable
// Reads a whole-number option within [least, most]: a malformed value, or one outside, is refused
// with a text that names both ends ("--mode takes a whole number from 0 to 64, not \"65\"").
Result<std::optional<long long>> takeInt(Args& args, const std::string& name, long long least, long long most);
// Reads a number option; a malformed value is an error.
Result<std::optional<double>> takeDouble(Args& args, const std::string& name);
// An option or positional word left over, as an error message; empty when none.
std::string leftover(const Args& args, std::size_t positionalAllowed);

// The common options: --threads N (0..1024, 0: every core), --decimal C ("." or ",", the
// separators a system gives the program; the tables' cells are separated by ";"), --out DIR; only
// those of `which`, the command's own (CommonOption), the others left for `leftover` to refuse.
// Applies the thread count at once.
struct CommonOptions {
    unsigned threads = 0;  // 0: all cores
    char decimal = '.';
    std::filesystem::path out = ".";
    // --out was given, whatever its value ("." included): a command whose output has another
    // default place tells the two apart by this, never by the folder.
    bool outGiven = false;
};
Result<CommonOptions> takeCommon(Args& args, unsigned which = kAllCommon);

// Loads a frame set into the current object of `session` as the frame-load command does: the 0°
// frame, then the 45°, 90° and 135° frames, then the compensator frames when given. A plain frame
// not named (--f45, --f90, --f135) is found beside the 0° frame, with no one to ask: the files of
// its size beside it decide where the 0° frame's name writes its angle or frame number
// (findSetFrames; a frame number only where the sibling search reads it as the angle; a name that
// may write it in more than one place is refused, naming files that show the places, and so is one
// that a file beside it shows to be another set's frame), and the one file whose name is the 0°
// frame's with the angle (or, read by the search, the frame number) written there is taken (a "-"
// before it is a hyphen where "-135" stands beside "-0", a sign where a name writes the angle there
// without one, and where neither or both, a name the two readings make different frames is refused,
// naming both: the names decide, never the frames options name), of the 0° frame's camera take
// (its ending in any letter case), or where that take lacks it, the frame synth writes (".f0")
// where its content is what synth makes from the take's own three frames (a 0° frame synth wrote
// takes the take whose own frames make it); a file of another take is never taken, and a ".f0"
// no take's frames make is refused, naming it as another run's. Where no file or more
// than one is left, or the one is another set's 0° frame, the set is refused, naming the files
// found and the option that names the frame. Each file read is said on standard error, a line a
// slot ("45° frame: PATH"). A rule given (`greyRule`, --rule or --weights) is the object's whatever its pixels, grey
// frames and palette frames included, as a project's object keeps its rule: its frames are read
// under it wherever they are read under a rule, and frames read without one (grey Targa, ST-6)
// refuse it by name. Without one, colour frames take `promptAnswer` as the brightness-rule dialog
// would give it (4 mean). When `compute` is set, the table is filled without frame shifts (the
// alignment check still chooses the reference frame).
// The rule the brightness-rule dialog proposes for colour frames (the mean): what every command
// reads them under when no rule is given, as a window does once the dialog is confirmed.
inline constexpr GreyRule kGreyRuleProposal{4, 0.0f, 0.0f, 0.0f};

struct FrameSetOptions {
    std::filesystem::path frame0;
    // The 45°, 90° and 135° frames as named (slots 2..4); the others are found beside the 0° frame.
    std::array<std::optional<std::filesystem::path>, 3> plain;
    std::optional<std::filesystem::path> k45, k135;  // compensator frames (slots 5, 6)
    std::optional<GreyRule> greyRule;
    GreyRule promptAnswer = kGreyRuleProposal;
    float addition = 0.0f;
    ExactDecimal additionAsTyped;        // the number --addition gives, as written
    bool additionKeptAsAnother = false;  // its single is another number (said on standard error)
    bool compute = true;
    // The approximation of saturated runs (the Edit menu's) applied to the computed table.
    bool approximate = false;
};
Result<void> loadFrameSet(Session& session, const FrameSetOptions& options);
// The 45°, 90° and 135° frames of the set, named or found beside the 0° frame of `width` × `height`
// as loadFrameSet takes them; the refusal names every frame not found.
Result<std::array<std::filesystem::path, 3>> plainFramePaths(const FrameSetOptions& options, int width, int height);
// The option that names a plain frame: "--f45" for slot 2, "--f90", "--f135".
std::string plainFrameOption(int slot);
// Takes --f45, --f90, --f135, --k45, --k135, --rule, --weights and --addition and the first
// positional word as the 0° frame.
Result<FrameSetOptions> takeFrameSet(Args& args);

// --weights R,G,B: the factors of the weighted-sum brightness rule, in place of the brightness-rule
// dialog (numbers with a decimal point), each within the weights' range (accepted_ranges.h: 0 or a
// magnitude from 10^-6 to 6·10^5); nothing without the option.
Result<std::optional<GreyRule>> takeBrightnessWeights(Args& args);
// The training-set hook that answers the brightness-rule question of a weighted-sum object whose
// project keeps no factors: `weights` (--weights) when given; otherwise no answer, which stops the
// build, and `unanswered` receives the object's number.
std::function<std::optional<GreyRule>(int)> greyRuleAnswer(const std::optional<GreyRule>& weights, int& unanswered);
// The refusal of such a build: the object and the option that answers for it.
std::string unansweredGreyRuleError(int object);
// --rule N with --weights R,G,B: the grey rule of colour frames, as the brightness-rule dialog
// gives it (4 mean, 5 maximum, 6 weighted sum, 7 red; no other). --weights alone is rule 6 (the
// weighted sum; green is 0,1,0 and blue 0,0,1, as the dialog's buttons give them); rule 6 without
// weights, or weights with another rule, is refused. Nothing when neither is given.
Result<std::optional<GreyRule>> takeGreyRule(Args& args);
// Sets an object's rule, and the weights with rule 6.
void applyGreyRule(ImageObject& object, const GreyRule& rule);
// A polarizer angle in radians (--angle, --polarizer-angle): refused outside the range of typed
// angles, folded into [−π/2, π/2] as the polarizer-angle window stores it.
Result<std::optional<double>> takePolarizerAngle(Args& args, const std::string& name);
// Gives the object the polarizer angle the maps and tables of `mode` are computed for: --angle when
// given; else, for the ellipsometric modes (56, 57, 59, 60), which have no value without one, the
// angle the polarizer-angle window proposes and stores when it opens, 0.7853981625 (π/4), said
// on standard error. Other modes read no angle and get none.
void setPolarizerAngle(ImageObject& object, const std::optional<double>& typed, long long mode);
// The display options a map depends on beyond its mode: --saturation-range R (0.01..1, the display
// options' saturation slider at position p is 1 − p/100; by default 1, as a fresh program starts
// without a settings file) and --marking M (marks the points out of range when M of the frames are
// clipped, 1..9, as the display options' count; off by default).
Result<void> takeMapDisplayOptions(Args& args, DisplayOptions& options);

// What the object a command works on needs (its frames, table and one map), for a command that
// runs out of memory; noted by the frame-set load as each frame comes in.
void noteObjectNeed(const ImageObject& object);
const MemoryNeed& objectNeed();

// Every output of a command is checked before the first is written, so that a refusal leaves
// nothing behind, no file and no folder: the refusal of the first of `outputs` that is the same
// file as one of `inputs` (the files read as the engine lists them: sv::objectFilesRead,
// sv::projectFilesRead), by whatever path, link or spelling each is given, a folder still to be
// made on the way included (a command never writes over a file it reads); else of the first that
// could not be written where it goes (sv::writeObstacle: a folder under its name, a file in the way
// of its folder, a folder that takes no file); empty when every one can be written.
std::string outputsRefusal(const std::vector<std::filesystem::path>& outputs, const std::vector<FileRead>& inputs);
// The refusal of a command whose standard output or standard error is one of the files it reads
// (`>> a.bmp`, `2>> a.bmp`), asked before anything is written to either: "standard output is the
// 45° frame a.bmp, which the command reads: …"; empty when neither is. Once a stream is found so,
// `error` writes nothing to it: a refusal goes to standard output where standard error is such a
// file, and nowhere where both are.
std::string standardStreamsRefusal(const std::vector<FileRead>& inputs);
// For a command that reads standard input: the refusal where standard output or standard error is
// the file it reads (`… < a.txt 2>> a.txt`), said on neither of those; empty where neither is.
std::string standardInputStreamsRefusal();
// Before a command reads its options: a standard stream that is a file named on the command line,
// or a frame or project file the command may read, takes no error (said on the other stream, or
// nowhere), so that a refusal of a mistyped option goes into no file the command would read.
void holdStreamsFromInputs(const Args& args);
// The refusal of a command that would build a project's training set with a frame of a reference
// object that has no path (the window asks whether to go on with it read as 0; no one is asked
// here): the first such object and frame; empty when every object has its four paths.
std::string missingFramePathRefusal(const NetworkSettings& net);
// The refusal of a command whose output could not be written (`obstacle`, sv::writeObstacle's
// sentence), said before anything was.
std::string nothingWritten(const std::string& obstacle);
// The refusal of the output shown as `output` (a path, or the words naming it) that is `input`.
std::string overwriteRefusal(const std::string& output, const FileRead& input);
// Why the frame at `path` was not loaded into `object`: the loader's words, or where the frame is
// of another kind than the frames read before it, both kinds and the first of those frames.
std::string frameLoadRefusal(const std::string& path, const FrameLoadOutcome& out, const ImageObject& object);
// What a file read is to a command: "the 0° frame", "the background subtracted from the 45°
// frame", "object 1's 0° frame", "the project".
std::string readText(const FileRead& read);

// Whether writeOutput has written a file in this run, or a command that writes into its folder
// (noteFilesWritten) has written one there. A file written otherwise is noted by its path: an error
// after it says it is kept.
bool filesWritten();
// A command that writes into `folder` by ways of its own (a training run), from here on: an error
// after it says the files it wrote there are kept, or that it wrote none (a folder it made for them
// and left empty is taken back).
void noteFilesWritten(const std::filesystem::path& folder);
void noteFileWritten(const std::filesystem::path& path);
// Standard output flushed before a command writes files whose report it would print: where it
// cannot be written, the refusal ("…: nothing was written"), so that a command whose answers are
// lost leaves nothing behind; empty when it can.
std::string standardOutputRefusal();
// Whether a command refused so: its end then says the failure no more.
bool standardOutputRefused();

// Writes bytes to a file through the engine's atomic writer; the message names the file.
Result<void> writeOutput(const std::filesystem::path& path, const std::string& bytes);
// The same for a file written piece by piece (see writeFileAtomically).
Result<void> writeOutput(const std::filesystem::path& path, const std::function<bool(const ByteWriter&)>& produce);

}  // namespace sv::cli
