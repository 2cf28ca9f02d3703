#include "tools/stokesview-cli/cli.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <iostream>
#include <map>
#include <set>
#include <utility>

#include "engine/core/text_file.h"
#include "engine/core/accepted_ranges.h"
#include "engine/core/standard_input.h"
#include "engine/core/standard_output.h"
#include "engine/core/number_parsers.h"
#include "engine/compute/object_fill.h"
#include "engine/compute/pixel_line.h"
#include "engine/core/parallel.h"
#include "engine/app/frame_load.h"
#include "engine/frames/set_frame_names.h"
#include "engine/frames/sibling_search.h"
#include "engine/maps/ellipsometry.h"
#include "engine/network/project_reader.h"
#include "engine/network/training_set.h"
#include "engine/pixelinfo/polar_angle.h"

namespace sv::cli {

namespace fs = std::filesystem;

std::map<std::string, CommandEntry>& registry()
{
    static std::map<std::string, CommandEntry> commands;
    return commands;
}

CliCommand::CliCommand(const char* name, const char* summary, CommandFn run, const char* options, unsigned common)
{
    registry()[name] = {summary, run, options, common};
}

std::string commonOptionsLine(unsigned common, bool frameSet)
{
    std::string line;
    const auto add = [&](unsigned option, const char* text) {
        if (!(common & option)) return;
        line += line.empty() ? "common options: " : ", ";
        line += text;
    };
    add(kThreads, "--threads N");
    add(kDecimal, "--decimal C");
    add(kOut, "--out DIR (where a command writes files)");
    if (line.empty()) return line;
    if (!frameSet) return line + "\n";
    return line + ";\na frame set is given by its 0° frame; its 45°, 90° and 135° frames are named by --f45 F,\n"
                  "--f90 F, --f135 F, or found beside it: the files of its size show where the 0° frame's name\n"
                  "writes the angle (a frame number only where the search reads it as the angle; in more\n"
                  "than one place, or where the 0° frame's name is another set's frame: refused), and the\n"
                  "one file that is the 0° frame's name with that angle or number written there is taken\n"
                  "(none, several, or another set's 0° frame: refused); standard error names each frame read\n";
}

namespace {

// The options a subcommand asked for, with or without a value, and those it took. A word left over
// that names one of them is no unknown option: it was given again, or without its value.
struct OptionsAsked {
    std::set<std::string> withValue, flags, taken;
    // Option words that were followed, as typed, by another option or by a frame, not by a value of
    // their own: taking what followed them must not make the word after it their value.
    std::set<std::string> cutOff;
    // The words as the last call left them, for `error` to find an option left without its value.
    Args seen;
};

OptionsAsked& optionsAsked()
{
    static OptionsAsked asked;
    return asked;
}

// An option's name as a word gives it: "--mode" of "--mode=2".
std::string optionName(const std::string& word) { return word.substr(0, word.find('=')); }

// Takes `count` words from position i out of the list. An option word right before them was
// followed by them as typed, so it had no value of its own: it is remembered as such.
void eraseWords(Args& args, std::size_t i, std::size_t count)
{
    if (i > 0) {
        const std::string& before = args[i - 1];
        if (before.rfind("--", 0) == 0 && before.find('=') == std::string::npos) optionsAsked().cutOff.insert(before);
    }
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i + count));
}

// An option's value is the word right after it (or after its "="), whatever it looks like, except
// a word that begins with "--": that is the next option, and the value is missing, as it is for an
// option given last. An empty value (`--out ''`, `--out=`) is no value either: it would read as the
// option's default (the working folder for a path) or as a value nobody typed. The option is left
// as the word `--out=` (or as it stands), which no call takes, so that `leftover` refuses it as
// given without its value.
std::optional<std::string> takeOne(Args& args, const std::string& name)
{
    const std::string bare = name + "=";
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Typed right before another option or a frame, taken since: its value is missing.
        if (args[i] == name && optionsAsked().cutOff.count(name)) {
            args[i] = bare;
            continue;
        }
        if (args[i] == name && i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
            std::string v = args[i + 1];
            if (v.empty()) {
                args[i] = bare;
                args.erase(args.begin() + static_cast<long>(i) + 1);
                continue;
            }
            eraseWords(args, i, 2);
            return v;
        }
        if (args[i].rfind(bare, 0) == 0 && args[i].size() > bare.size()) {
            std::string v = args[i].substr(bare.size());
            eraseWords(args, i, 1);
            return v;
        }
    }
    return std::nullopt;
}

// The first option asked for with a value that stands among the words without one (last, before
// another option, or emptied), not taken elsewhere: "--k45 needs a value"; empty when there is none.
std::string valueMissing()
{
    const OptionsAsked& asked = optionsAsked();
    for (const std::string& word : asked.seen) {
        if (word.rfind("--", 0) != 0) continue;
        const std::string name = optionName(word);
        const bool bare = word == name || word == name + "=";
        if (bare && asked.withValue.count(name) && !asked.taken.count(name)) return name + " needs a value";
    }
    return {};
}

}  // namespace

namespace {
// The standard streams found to be files the command reads: nothing more is written to them.
bool g_outputIsInput = false;
bool g_errorIsInput = false;
// The files this command has written, as it named them: a failure after them (a disk filled by a
// later one) says they are there.
std::vector<std::string>& filesWrittenSoFar()
{
    static std::vector<std::string> files;
    return files;
}
// The folder a command writes its files into by ways of its own (a training run), once it has begun:
// as named, whether it was there before, and how many files the process had written by then.
struct RunFolder {
    std::string named;
    fs::path path;
    bool existed = false;
    std::uint64_t writtenBefore = 0;
};
RunFolder& folderWrittenInto()
{
    static RunFolder folder;
    return folder;
}

// What an error after a run's start says of its folder: the files written there are kept; a run that
// failed at its first write wrote nothing, and a folder it made and left empty goes.
std::string runFolderText(const std::string& said)
{
    const RunFolder& run = folderWrittenInto();
    const bool sentence = !said.empty() && said.back() == '.';
    if (filesWrittenWhole() != run.writtenBefore)
        return (sentence ? " The" : "; the") + std::string(" files the command wrote into ") + run.named + " before are kept";
    std::error_code ec;
    if (!run.existed && fs::is_directory(run.path, ec) && fs::is_empty(run.path, ec)) fs::remove(run.path, ec);
    return sentence ? " Nothing was written" : "; nothing was written";
}
}  // namespace

int error(const std::string& message)
{
    const std::string missing = valueMissing();
    // Standard error that is a file the command reads takes no refusal: standard output does, unless
    // it is one as well.
    std::ostream* to = !g_errorIsInput ? &std::cerr : !g_outputIsInput ? &std::cout : nullptr;
    if (!to) return 1;
    const std::string& said = missing.empty() ? message : missing;
    *to << "error: " << said;
    // What the command had written before it failed is kept, and said: its files, or its folder.
    const std::string keptFiles = keptFilesText(said, filesWrittenSoFar());
    *to << (!keptFiles.empty() || folderWrittenInto().named.empty() ? keptFiles : runFolderText(said));
    *to << '\n';
    return 1;
}

namespace {
// The file a standard stream writes into, where the system says it (Linux); empty otherwise.
fs::path streamFile(StandardStream stream)
{
    std::error_code ec;
    const fs::path link = fs::path("/proc/self/fd") / std::to_string(static_cast<int>(stream));
    const fs::path target = fs::read_symlink(link, ec);
    return ec ? fs::path() : target;
}

// Whether a file of this name may be a frame or a project a command reads: an image the frame
// readers take (.bmp, .tga, ST-6's .f and a number) or a project (.txp), whatever its case.
bool mayBeReadAsInput(const fs::path& file)
{
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".bmp" || ext == ".tga" || ext == ".txp") return true;
    return ext.size() > 2 && ext[1] == 'f' && std::all_of(ext.begin() + 2, ext.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}
}  // namespace

void holdStreamsFromInputs(const Args& args)
{
    for (const StandardStream stream : {StandardStream::Output, StandardStream::Error}) {
        bool input = false;
        // A file named on the command line (a frame, a project, a weights file) …
        for (const std::string& a : args) {
            std::error_code ec;
            const fs::path p = fs::u8path(a);
            if (fs::is_regular_file(p, ec) && standardStreamIsFile(stream, p)) input = true;
        }
        // … or a file of a kind the command may find and read beside them (a sibling frame, a
        // project's frame), before it is known which it reads.
        const fs::path target = streamFile(stream);
        std::error_code ec;
        if (!target.empty() && fs::is_regular_file(target, ec) && mayBeReadAsInput(target)) input = true;
        if (input) (stream == StandardStream::Output ? g_outputIsInput : g_errorIsInput) = true;
    }
}

std::string standardInputStreamsRefusal()
{
    if (standardStreamIsStandardInput(StandardStream::Output)) g_outputIsInput = true;
    if (standardStreamIsStandardInput(StandardStream::Error)) g_errorIsInput = true;
    return standardOutputOverwrite();
}

std::string standardStreamsRefusal(const std::vector<FileRead>& inputs)
{
    std::string refusal;
    for (const auto& [stream, name] : {std::pair{StandardStream::Output, "standard output"}, std::pair{StandardStream::Error, "standard error"}})
        for (const FileRead& read : inputs) {
            if (!standardStreamIsFile(stream, read.path)) continue;
            (stream == StandardStream::Output ? g_outputIsInput : g_errorIsInput) = true;
            // Said of the first stream found; the other is kept silent as well.
            if (refusal.empty()) refusal = overwriteRefusal(name, read);
            break;
        }
    return refusal;
}

std::optional<std::string> takeOption(Args& args, const std::string& name)
{
    OptionsAsked& asked = optionsAsked();
    asked.withValue.insert(name);
    // Taken once: a second one is left for `leftover` to name, whichever call asks again.
    if (asked.taken.count(name)) return std::nullopt;
    std::optional<std::string> v = takeOne(args, name);
    if (v) asked.taken.insert(name);
    asked.seen = args;
    return v;
}

bool takeFlag(Args& args, const std::string& name)
{
    OptionsAsked& asked = optionsAsked();
    asked.flags.insert(name);
    if (asked.taken.count(name)) return false;
    const auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end()) return false;
    eraseWords(args, static_cast<std::size_t>(it - args.begin()), 1);
    asked.taken.insert(name);
    asked.seen = args;
    return true;
}

std::vector<std::string> takeRepeated(Args& args, const std::string& name)
{
    optionsAsked().withValue.insert(name);
    std::vector<std::string> values;
    while (auto v = takeOne(args, name)) values.push_back(*v);
    optionsAsked().seen = args;
    return values;
}

namespace {

// The whole number a text is, within [least, most]; nothing for any other text.
std::optional<long long> wholeNumber(const std::string& text, long long least, long long most)
{
    long long n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc{} || end != text.data() + text.size() || n < least || n > most) return std::nullopt;
    return n;
}

}  // namespace

Result<std::optional<long long>> takeInt(Args& args, const std::string& name, long long least, long long most)
{
    const auto v = takeOption(args, name);
    if (!v) return std::optional<long long>{};
    const std::optional<long long> n = wholeNumber(*v, least, most);
    if (!n)
        return fail(name + " takes a whole number from " + std::to_string(least) + " to " + std::to_string(most) + ", not \"" +
                    *v + "\"");
    return std::optional<long long>{*n};
}

Result<std::optional<double>> takeDouble(Args& args, const std::string& name)
{
    const auto v = takeOption(args, name);
    if (!v) return std::optional<double>{};
    const Converted<double> d = convertCNumber(*v);
    if (d.tooLarge) return fail(name + " " + *v + " is too large to hold");
    if (d.tooSmall) return fail(name + " " + *v + " is too small to hold: it would read as 0");
    if (!d.value) return fail(name + " takes a number, not \"" + *v + "\"");
    return std::optional<double>{*d.value};
}

namespace {

// The three numbers of --weights R,G,B, each within the weights' range.
Result<GreyRule> parseWeights(const std::string& v)
{
    const auto w = parseWeightsText(v);
    if (!w) return fail(w.error());
    return GreyRule{6, static_cast<float>((*w)[0]), static_cast<float>((*w)[1]), static_cast<float>((*w)[2])};
}

}  // namespace

Result<std::optional<GreyRule>> takeBrightnessWeights(Args& args)
{
    const auto v = takeOption(args, "--weights");
    if (!v) return std::optional<GreyRule>{};
    auto w = parseWeights(*v);
    if (!w) return fail(w.error());
    return std::optional<GreyRule>{*w};
}

std::function<std::optional<GreyRule>(int)> greyRuleAnswer(const std::optional<GreyRule>& weights, int& unanswered)
{
    return [weights, &unanswered](int object) -> std::optional<GreyRule> {
        if (!weights) unanswered = object;
        return weights;
    };
}

std::string unansweredGreyRuleError(int object)
{
    return "object " + std::to_string(object) +
           " has colour frames and the weighted-sum rule, but the project keeps no weights for it (a file written before "
           "they were kept): give them with --weights R,G,B, as the brightness-rule dialog asks for them";
}

Result<std::optional<GreyRule>> takeGreyRule(Args& args)
{
    // The rules the brightness-rule dialog gives; any other number would be read as one of them.
    long long rule = 0;  // none given
    if (const auto text = takeOption(args, "--rule")) {
        const std::optional<long long> n = wholeNumber(*text, 4, 7);
        if (!n)
            return fail("--rule takes 4 (the mean), 5 (the largest component), 6 (the weighted sum, with --weights) or 7 (red), "
                        "not \"" + *text + "\"");
        rule = *n;
    }
    const auto weights = takeOption(args, "--weights");
    if (rule == 0 && !weights) return std::optional<GreyRule>{};
    if (!weights) {
        if (rule == 6) return fail("--rule 6 (the weighted sum) needs its weights: --weights R,G,B");
        GreyRule r;
        r.rule = static_cast<std::int16_t>(rule);
        return std::optional<GreyRule>{r};
    }
    if (rule != 0 && rule != 6) return fail("--weights go with --rule 6 (the weighted sum), not --rule " + std::to_string(rule));
    auto w = parseWeights(*weights);
    if (!w) return fail(w.error());
    return std::optional<GreyRule>{*w};
}

void applyGreyRule(ImageObject& o, const GreyRule& rule)
{
    o.ObjectBrightnessRule = rule.rule;
    if (rule.rule != 6) return;
    o.BrightnessWeightRed = rule.kR;
    o.BrightnessWeightGreen = rule.kG;
    o.BrightnessWeightBlue = rule.kB;
}

Result<std::optional<double>> takePolarizerAngle(Args& args, const std::string& name)
{
    const auto text = takeOption(args, name);
    if (!text) return std::optional<double>{};
    const Converted<double> read = convertCNumber(*text);
    if (read.tooSmall) return fail(name + " " + *text + " is too small to hold: it would read as 0");
    const double angle = read.value.value_or(HUGE_VAL);
    if (!read.value || !angleRadiansAccepted(angle))
        return fail(name + " takes an angle in radians of " + angleRadiansRangeCli() + ", not \"" + *text + "\"");
    // As the polarizer-angle window stores it.
    return std::optional<double>{foldPolarizerAngle(angle)};
}

void setPolarizerAngle(ImageObject& object, const std::optional<double>& typed, long long mode)
{
    if (typed) {
        object.ObjectPolarizerAngle = *typed;
    } else if (isEllipsometryMode(static_cast<int>(mode))) {
        object.ObjectPolarizerAngle = kPolarizerAngleOnOpening;
        std::cerr << "no --angle: the polarizer angle is taken as 0.7853981625 (π/4), as the polarizer-angle window "
                     "proposes it\n";
    }
}

Result<void> takeMapDisplayOptions(Args& args, DisplayOptions& options)
{
    if (const auto text = takeOption(args, "--saturation-range")) {
        // Read as every real option is (C notation, nothing else), judged as the number the text
        // gives against the ends the settings reader keeps: the slider's positions 0..99 give 1
        // down to 0.01.
        const Converted<double> range = convertCNumber(*text);
        if (!range.value || !(*range.value >= 0.01 && *range.value <= 1.0))
            return fail("--saturation-range takes a number from 0.01 to 1, not \"" + *text + "\"");
        options.SaturationRange = static_cast<float>(*range.value);
    }
    const auto marking = takeInt(args, "--marking", 1, 9);
    if (!marking) return fail(marking.error());
    if (*marking) {
        options.MarkOverRangePoints = true;
        options.OverRangeMinFrames = static_cast<int>(**marking);
    }
    return {};
}

namespace {

// Whether a word read as an option is rather a file whose name begins with "-": a file of that
// name is there, or the word has a file's type suffix.
bool namesDashFile(const std::string& word)
{
    std::error_code ec;
    return word.size() > 1 && word[0] == '-' && word[1] != '-' &&
           (fs::exists(fs::path(word), ec) || word.find('.', 1) != std::string::npos);
}

}  // namespace

std::string leftover(const Args& args, std::size_t positionalAllowed)
{
    std::size_t positional = 0;
    const OptionsAsked& asked = optionsAsked();
    for (const auto& a : args) {
        if (a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9')) {
            const std::string name = optionName(a);
            if (asked.taken.count(name)) return name + " is given more than once";
            if (asked.withValue.count(name)) return name + " needs a value";
            if (asked.flags.count(name)) return name + " takes no value";
            if (namesDashFile(a)) return "unknown option " + a + ": a file whose name begins with \"-\" is given as ./" + a;
            return "unknown option " + a;
        }
        if (++positional > positionalAllowed) return "unexpected argument " + a;
    }
    return {};
}

Result<CommonOptions> takeCommon(Args& args, unsigned which)
{
    CommonOptions o;
    if (which & kThreads) {
        const auto threads = takeInt(args, "--threads", 0, 1024);
        if (!threads) return fail(threads.error());
        if (*threads) o.threads = static_cast<unsigned>(**threads);
    }
    setThreadCount(o.threads);
    const auto d = which & kDecimal ? takeOption(args, "--decimal") : std::nullopt;
    if (d) {
        // The separators a system gives the program; any other would be read as part of a number
        // or, as ";", as the cell separator of the tables.
        if (*d != "." && *d != ",") return fail("--decimal takes \".\" or \",\", not \"" + *d + "\"");
        o.decimal = (*d)[0];
    }
    const auto out = which & kOut ? takeOption(args, "--out") : std::nullopt;
    if (out) {
        o.out = *out;
        o.outGiven = true;
    }
    return o;
}

Result<FrameSetOptions> takeFrameSet(Args& args)
{
    FrameSetOptions o;
    for (std::size_t k = 0; k < o.plain.size(); ++k)
        if (const auto v = takeOption(args, plainFrameOption(static_cast<int>(k) + 2))) o.plain[k] = fs::path(*v);
    if (const auto v = takeOption(args, "--k45")) o.k45 = fs::path(*v);
    if (const auto v = takeOption(args, "--k135")) o.k135 = fs::path(*v);
    if (o.k45.has_value() != o.k135.has_value()) return fail("--k45 and --k135 go together");
    const auto rule = takeGreyRule(args);
    if (!rule) return fail(rule.error());
    o.greyRule = *rule;
    if (const auto text = takeOption(args, "--addition")) {
        // Judged before it is made a single, which a number beyond the single range cannot be. A
        // number too large or too small to hold (which would read as 0) is outside the range too.
        const Converted<double> addition = convertCNumber(*text);
        if (!addition.value || !additionAccepted(*addition.value))
            return fail("--addition takes " + additionRangeCli() + ", not \"" + *text + "\"");
        // Kept as the gradation window keeps a typed addition: the single nearest the number as
        // written, and the user told when that single is another number.
        const ExactDecimal asked = ExactDecimal::fromC(*text).value_or(ExactDecimal::shortestOf(*addition.value));
        const AdditionSum sum = addedAddition(0.0f, ExactDecimal{}, asked);
        o.addition = sum.refusal == AdditionRefusal::None ? sum.value : 0.0f;
        o.additionAsTyped = sum.refusal == AdditionRefusal::None ? sum.asTyped : ExactDecimal{};
        o.additionKeptAsAnother = sum.keptAsAnother;
    }
    // An empty word is no frame: it is the value of an option not taken yet (`--rect ''`), which
    // that option refuses as given without its value.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!args[i].empty() && args[i][0] != '-') {
            o.frame0 = args[i];
            eraseWords(args, i, 1);
            return o;
        }
    }
    // A frame whose name begins with "-" reads as an option: where a word so begun is a file, or
    // has a file's type suffix, the user is told how to write it.
    for (const std::string& word : args) {
        if (namesDashFile(word))
            return fail("no 0° frame given: " + word + " begins with \"-\" and is read as an option; a frame so named is given as ./" +
                        word);
    }
    return fail("no 0° frame given");
}

namespace {

MemoryNeed g_objectNeed;

Result<void> loadOne(Session& s, const fs::path& path)
{
    const auto out = loadFrameIntoActiveSlot(s, s.CurrentObject, path, false, {});
    noteObjectNeed(s.current());
    if (!out.loaded) return fail(frameLoadRefusal(path.string(), out, s.current()));
    return {};
}

// A kind of frame as one file of it ("a grey Targa") and as several ("grey Targa files").
std::pair<const char*, const char*> kindWords(FrameKind kind)
{
    switch (kind) {
    case FrameKind::PaletteBitmap: return {"an 8-bit palette bitmap", "8-bit palette bitmaps"};
    case FrameKind::ColourBitmap: return {"a 24-bit bitmap", "24-bit bitmaps"};
    case FrameKind::PaletteTarga: return {"a colour-mapped Targa", "colour-mapped Targa files"};
    case FrameKind::ColourTarga: return {"a true-colour Targa", "true-colour Targa files"};
    case FrameKind::GreyTarga: return {"a grey Targa", "grey Targa files"};
    case FrameKind::Camera16: return {"an ST-6 file", "ST-6 files"};
    case FrameKind::None: break;
    }
    return {"a frame of an unknown kind", "frames of an unknown kind"};
}

}  // namespace

std::string frameLoadRefusal(const std::string& path, const FrameLoadOutcome& out, const ImageObject& object)
{
    if (out.frameKind == FrameKind::None) return path + ": " + out.error;
    // Either file may be the one saved otherwise: both are named.
    std::string before;
    for (int slot = 1; slot <= kFrameSlots && before.empty(); ++slot)
        if (object.frames.hasSlot(slot)) before = object.ObjectFramePaths[static_cast<std::size_t>(slot - 1)][0];
    return path + " is " + kindWords(out.frameKind).first + " and the frames read before it" +
           (before.empty() ? std::string() : " (" + before + ")") + " are " + kindWords(out.objectKind).second +
           ": the frames of a set are read in one format, and this one would be read as theirs; save it as they are saved";
}

std::string plainFrameOption(int slot) { return "--f" + std::to_string(slotAngle(slot)); }

namespace {

// "45° frame: PATH", "45° compensator frame: PATH".
std::string frameReadLine(int slot, const fs::path& path)
{
    return std::to_string(slotAngle(slot)) + "°" + (slot > 4 ? " compensator" : "") + " frame: " + pathText(path) + "\n";
}

}  // namespace

void noteObjectNeed(const ImageObject& object)
{
    if (object.memoryNeed().known()) g_objectNeed = object.memoryNeed();
}

const MemoryNeed& objectNeed() { return g_objectNeed; }

Result<void> loadFrameSet(Session& s, const FrameSetOptions& options)
{
    if (!fs::exists(options.frame0)) return fail(options.frame0.string() + ": no such file");
    // Standard output or standard error appended to a frame would change what is read: the frames
    // named are asked about first, those found as soon as they are.
    std::vector<FileRead> reads{{options.frame0, FileRead::Kind::Frame, 0, 1, {}}};
    for (std::size_t k = 0; k < options.plain.size(); ++k)
        if (options.plain[k]) reads.push_back({*options.plain[k], FileRead::Kind::Frame, 0, static_cast<int>(k) + 2, {}});
    if (options.k45) reads.push_back({*options.k45, FileRead::Kind::Frame, 0, 5, {}});
    if (options.k135) reads.push_back({*options.k135, FileRead::Kind::Frame, 0, 6, {}});
    if (const std::string refusal = standardStreamsRefusal(reads); !refusal.empty()) return fail(refusal);
    // The 0° frame goes to slot 1 whatever the session's load state was left at.
    s.current().ObjectActiveFrame = 1;
    if (auto r = loadOne(s, options.frame0); !r) return r;
    ImageObject& o = s.current();

    const auto paths = plainFramePaths(options, o.ObjectWidth, o.ObjectHeight);
    if (!paths) return fail(paths.error());
    reads.clear();
    for (std::size_t k = 0; k < options.plain.size(); ++k)
        if (!options.plain[k]) reads.push_back({(*paths)[k], FileRead::Kind::Frame, 0, static_cast<int>(k) + 2, {}});
    if (const std::string refusal = standardStreamsRefusal(reads); !refusal.empty()) return fail(refusal);
    for (int slot = 2; slot <= 4; ++slot) {
        o.ObjectActiveFrame = static_cast<std::int16_t>(slot);
        if (auto r = loadOne(s, (*paths)[static_cast<std::size_t>(slot - 2)]); !r) return r;
    }
    if (options.k45) {
        o.ObjectActiveFrame = 5;
        if (auto r = loadOne(s, *options.k45); !r) return r;
        o.ObjectActiveFrame = 6;
        if (auto r = loadOne(s, *options.k135); !r) return r;
    }
    // What the set was computed from, since the plain frames may have been found rather than named.
    std::cerr << frameReadLine(1, options.frame0);
    for (int slot = 2; slot <= 4; ++slot) std::cerr << frameReadLine(slot, (*paths)[static_cast<std::size_t>(slot - 2)]);
    if (options.k45) std::cerr << frameReadLine(5, *options.k45) << frameReadLine(6, *options.k135);
    if (options.greyRule) {
        if (!readingUsesRule(frameReading(o.frames)))
            return fail(std::string(options.greyRule->rule == 6 ? "--weights" : "--rule") +
                        " does not apply to " + options.frame0.string() +
                        ": its frames are read without a grey rule (grey Targa or ST-6 values)");
        applyGreyRule(o, *options.greyRule);
    }
    if (!options.compute) return {};

    // The computation start without its windows: no deficit offer, no frame shifts.
    s.MaxBrightnessDeficit = 0.0f;
    o.ObjectMaxDeficitX = 0;
    o.ObjectMaxDeficitY = 0;
    const std::int32_t range = o.ObjectMaxBrightness - o.ObjectMinBrightness;
    o.ObjectBrightnessRange = range > 0 ? range : 1;
    o.ObjectFrameCount = o.loadedFrameCount();
    if (!options.greyRule && greyRulePromptPixel(o)) applyGreyRule(o, options.promptAnswer);
    checkAlignment(o);
    o.ObjectBrightnessAddition = options.addition;
    o.ObjectBrightnessAdditionAsTyped = options.additionAsTyped;
    if (options.additionKeptAsAnother)
        std::cerr << keptAdditionText(s.CurrentObject, options.additionAsTyped.text('.'), options.addition, '.') << '\n';
    fillObjectTable(o, s.MaxBrightnessDeficit);
    if (options.approximate) approximateObjectTable(o);
    return {};
}

std::string readText(const FileRead& r)
{
    if (r.kind == FileRead::Kind::Project) return "the project";
    if (r.kind == FileRead::Kind::Weights) return "the weights file";
    const int slot = std::clamp(r.slot, 1, kFrameSlots);
    const std::string frame = std::to_string(slotAngle(slot)) + "°" + (slot > 4 ? " compensator" : "") + " frame";
    // A reference object's frames name their object; a command's own frames are those of its one object.
    const std::string owner = r.project.empty() ? "the " : "object " + std::to_string(r.object) + "'s ";
    return (r.kind == FileRead::Kind::Background ? "the background subtracted from " : "") + owner + frame;
}

std::string overwriteRefusal(const std::string& output, const FileRead& input)
{
    return output + " is " + readText(input) + " " + pathText(input.path) +
           ", which the command reads: it never writes over a file it reads, and nothing was written";
}

std::string outputsRefusal(const std::vector<fs::path>& outputs, const std::vector<FileRead>& inputs)
{
    for (const fs::path& out : outputs)
        if (const std::optional<FileRead> read = fileReadAt(inputs, out)) return overwriteRefusal(pathText(out), *read);
    for (const fs::path& out : outputs)
        if (const std::string obstacle = writeObstacle(out); !obstacle.empty()) return nothingWritten(obstacle);
    return {};
}

std::string missingFramePathRefusal(const NetworkSettings& net)
{
    const auto missing = missingFramePaths(net);
    if (missing.empty()) return {};
    const auto [object, frame] = missing.front();
    return "object " + std::to_string(object) + " of the project has no path to the image file of its frame " + std::to_string(frame) +
           " (the " + std::to_string(slotAngle(frame)) + "° frame): the window asks whether to go on with that frame read as 0, "
           "and the command line cannot ask: nothing was written; give the object that frame's path in the project";
}

std::string nothingWritten(const std::string& obstacle) { return "nothing was written: " + obstacle; }

Result<void> writeOutput(const fs::path& path, const std::string& bytes)
{
    return writeOutput(path, [&](const ByteWriter& write) { return write(bytes); });
}

namespace {
bool g_outputRefused = false;
}  // namespace

bool filesWritten()
{
    return !filesWrittenSoFar().empty() || (!folderWrittenInto().named.empty() && filesWrittenWhole() != folderWrittenInto().writtenBefore);
}
void noteFilesWritten(const fs::path& folder)
{
    const fs::path path = folder.empty() ? fs::path(".") : folder;
    std::error_code ec;
    folderWrittenInto() = {pathText(path), path, fs::exists(path, ec), filesWrittenWhole()};
}
void noteFileWritten(const fs::path& path) { filesWrittenSoFar().push_back(path.string()); }

std::string standardOutputRefusal()
{
    const std::string failure = standardOutputFailure();
    if (failure.empty()) return failure;
    g_outputRefused = true;
    return failure + ": nothing was written";
}

bool standardOutputRefused() { return g_outputRefused; }

Result<void> writeOutput(const fs::path& path, const std::function<bool(const ByteWriter&)>& produce)
{
    // The write makes the file's folder and names the file in every refusal of its own.
    auto written = writeFileAtomically(path, produce);
    if (written) noteFileWritten(path);
    return written;
}

}  // namespace sv::cli
