#include "engine/frames/set_frame_names.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/core/text_codec.h"
#include "engine/frames/frame_synthesis.h"

namespace sv {
namespace {

constexpr std::string_view kDegree = "\xC2\xB0";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A number as a file name writes it: an optional "-", digits, an optional "°".
struct WrittenNumber {
    long value = 0;
    bool negative = false;
    bool degree = false;
};

std::optional<WrittenNumber> writtenNumber(std::string_view text)
{
    WrittenNumber n;
    if (text.size() >= kDegree.size() && text.substr(text.size() - kDegree.size()) == kDegree) {
        n.degree = true;
        text.remove_suffix(kDegree.size());
    }
    if (!text.empty() && text.front() == '-') {
        n.negative = true;
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        if (!isDigit(c)) return std::nullopt;
        n.value = n.value * 10 + (c - '0');
        if (n.value > 100000) return std::nullopt;  // no angle and no frame number
    }
    return n;
}

// The analyzer angle a number writes, 0..179; none for a number beyond a full turn.
std::optional<int> angleOf(const WrittenNumber& n)
{
    if (n.value > 360) return std::nullopt;
    const int degrees = static_cast<int>(n.negative ? -n.value : n.value);
    return ((degrees % 180) + 180) % 180;
}

// The angle a number after a hyphen writes: its digits alone.
std::optional<int> angleAfterHyphen(const WrittenNumber& n)
{
    if (!n.negative) return std::nullopt;
    WrittenNumber digits = n;
    digits.negative = false;
    return angleOf(digits);
}

// The frame number a number without degree sign writes, 0..4. A "-" before it is no sign: frames
// are not numbered backwards; the caller asks that both names have it or neither.
std::optional<int> frameNumberOf(const WrittenNumber& n)
{
    if (n.degree || n.value > 4) return std::nullopt;
    return static_cast<int>(n.value);
}

// Where two names differ in one number only: the offset of the number in the first name and the
// number as each writes it. The digits the names share on either side belong to it ("10" and "145"
// differ in "0" and "45" but are no 0° and 45°), and so does a "-" before them; a degree sign both
// names have after the number makes both numbers angles.
struct NumberDifference {
    std::size_t place = 0;
    WrittenNumber first, other;
    std::size_t otherLength = 0;
};

// A name without its camera ending: the take it is of is no part of which frame it is.
std::string_view withoutEnding(const std::string& name)
{
    return std::string_view(name).substr(0, name.size() - cameraEnding(name).size());
}

// A name as two of one set's are compared: without its camera ending, and with a bitmap's or a
// Targa file's type suffix in one letter case (".BMP" and ".bmp" are one format's, as the reader
// takes them, and a set re-saved in part by another program is still the set).
std::string comparedName(const std::string& name)
{
    std::string n(withoutEnding(name));
    if (n.size() < 4) return n;
    std::string suffix = n.substr(n.size() - 4);
    for (char& c : suffix) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (suffix == ".bmp" || suffix == ".tga") n.replace(n.size() - 4, 4, suffix);
    return n;
}

std::optional<NumberDifference> numberDifference(const std::string& frame0Name, const std::string& candidateName)
{
    // Names are compared as the sibling search reads them: a name in the Windows code page has its
    // "°" and its letters decoded, and places count in the decoded text.
    const std::string frame0 = wholeTextToUtf8(comparedName(frame0Name));
    const std::string candidate = wholeTextToUtf8(comparedName(candidateName));
    if (frame0 == candidate) return std::nullopt;
    const std::size_t n0 = frame0.size(), n1 = candidate.size();
    std::size_t prefix = 0;
    while (prefix < n0 && prefix < n1 && frame0[prefix] == candidate[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < n0 - prefix && suffix < n1 - prefix && frame0[n0 - 1 - suffix] == candidate[n1 - 1 - suffix]) ++suffix;
    while (prefix > 0 && isDigit(frame0[prefix - 1])) --prefix;
    if (prefix > 0 && frame0[prefix - 1] == '-') --prefix;
    while (suffix > 0 && isDigit(frame0[n0 - suffix])) --suffix;
    const auto middle = [&](std::string_view name) { return name.substr(prefix, name.size() - prefix - suffix); };
    std::optional<WrittenNumber> first = writtenNumber(middle(frame0));
    std::optional<WrittenNumber> other = writtenNumber(middle(candidate));
    if (!first || !other) return std::nullopt;
    if (frame0.substr(n0 - suffix).substr(0, kDegree.size()) == kDegree) first->degree = other->degree = true;
    return NumberDifference{prefix, *first, *other, middle(candidate).size()};
}

}  // namespace

std::vector<NameMatch> setFrameMatches(const std::string& frame0, const std::string& candidate)
{
    std::vector<NameMatch> matches;
    const std::optional<NumberDifference> d = numberDifference(frame0, candidate);
    if (!d) return matches;
    const std::optional<int> a0 = angleOf(d->first), a1 = angleOf(d->other);
    const auto writesOther = [](std::optional<int> a0, std::optional<int> a1) { return a0 && a1 && *a0 == 0 && *a1 % 45 == 0 && *a1 != 0; };
    if (writesOther(a0, a1)) matches.push_back({{d->place, NumberKind::Angle}, *a1 / 45, d->otherLength});
    const std::optional<int> h0 = angleAfterHyphen(d->first), h1 = angleAfterHyphen(d->other);
    if (writesOther(h0, h1)) matches.push_back({{d->place, NumberKind::AngleAfterHyphen}, *h1 / 45, d->otherLength});
    const std::optional<int> f0 = frameNumberOf(d->first), f1 = frameNumberOf(d->other);
    if (f0 && f1 && d->first.negative == d->other.negative && *f0 <= 1 && *f1 > *f0 && *f1 <= *f0 + 3)
        matches.push_back({{d->place, *f0 == 0 ? NumberKind::FromZero : NumberKind::FromOne}, *f1 - *f0, d->otherLength});
    return matches;
}

bool namesSameFrame(const std::string& frame0, const std::string& candidate, const NameReading& reading)
{
    const std::optional<NumberDifference> d = numberDifference(frame0, candidate);
    if (!d || d->place != reading.place) return false;
    if (reading.kind == NumberKind::Angle) {
        const std::optional<int> a0 = angleOf(d->first), a1 = angleOf(d->other);
        return a0 && a1 && *a0 == *a1;
    }
    if (reading.kind == NumberKind::AngleAfterHyphen) {
        const std::optional<int> h0 = angleAfterHyphen(d->first), h1 = angleAfterHyphen(d->other);
        return h0 && h1 && *h0 == *h1;
    }
    const std::optional<int> f0 = frameNumberOf(d->first), f1 = frameNumberOf(d->other);
    return f0 && f1 && *f0 == *f1 && d->first.negative == d->other.negative;
}

std::string cameraEnding(const std::string& name)
{
    const std::size_t n = name.size();
    const auto cameraAt = [&](std::size_t length) {
        return n > length && name[n - length] == '.' && (name[n - length + 1] == 'f' || name[n - length + 1] == 'F') &&
               isDigit(name[n - 1]);
    };
    if (cameraAt(4)) return name.substr(n - 4);
    if (cameraAt(3)) return name.substr(n - 3);
    return {};
}

std::string takeOf(const std::string& name)
{
    std::string take = cameraEnding(name);
    for (char& c : take) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return take;
}

bool isSynthesisedName(const std::string& name) { return takeOf(name) == takeOf(st6SynthesisPath("frame")); }

bool namesSetFrame(const std::string& frame0, const std::string& candidate, int angleClass)
{
    for (const NameMatch& m : setFrameMatches(frame0, candidate))
        if (m.angleClass == angleClass) return true;
    return false;
}

std::string frameTypeSuffix(const std::string& name)
{
    if (std::string ending = cameraEnding(name); !ending.empty()) return ending;
    if (name.size() < 4) return {};
    std::string suffix = name.substr(name.size() - 4);
    for (char& c : suffix) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return suffix == ".bmp" || suffix == ".tga" ? name.substr(name.size() - 4) : std::string();
}

bool namesSetFrameOfAnotherType(const std::string& frame0, const std::string& candidate, int angleClass)
{
    const std::string type0 = frameTypeSuffix(frame0), type1 = frameTypeSuffix(candidate);
    // Types compared as the reader goes by them: a camera's takes are one type, a suffix's letter case is none.
    const auto kind = [](const std::string& type) { return type.size() >= 2 && (type[1] == 'f' || type[1] == 'F') ? std::string(".f") : comparedName(type); };
    if (type0.empty() || type1.empty() || kind(type0) == kind(type1)) return false;
    return namesSetFrame(frame0.substr(0, frame0.size() - type0.size()), candidate.substr(0, candidate.size() - type1.size()), angleClass);
}

namespace {

using Matches = std::vector<std::vector<NameMatch>>;

// Whether the vote reads `name`'s angle as the match's class from the number the match is of.
bool readFrom(const SiblingVote& vote, const std::string& name, const NameMatch& m)
{
    if (vote.angleClass != m.angleClass) return false;
    return vote.position >= siblingCharacterPosition(name, m.reading.place) &&
           vote.position < siblingCharacterPosition(name, m.reading.place + m.length);
}

// Whether the match counts as showing where a name writes its angle: an angle always, a frame
// number only where the vote reads the file's angle from it.
bool counts(const NameMatch& m, const SiblingVote& vote, const std::string& name)
{
    return writesAngle(m.reading.kind) || readFrom(vote, name, m);
}

// How the "-" before the number at `place` of entry `zero`'s name reads, as the folder's names say
// it. A writer of signs writes 45° as "-135" never, so a "-135" beside the "-0" says hyphen; a
// writer of hyphens writes every angle after one, so a name writing the angle at that place
// without "-" ("s45" beside "s-0") says sign. Neither, or both, says nothing: "p-45" beside "p-0"
// and "p-90" is 45° to a hyphen writer and 135° to a sign writer, and no name tells which wrote
// it. A file an option names says nothing of how the folder writes the other frames: the reading
// is the names' alone, whichever frames are named.
enum class Dash { Hyphen, Sign, Undecided };

Dash dashReading(const std::vector<SiblingEntry>& entries, std::size_t zero, std::size_t place)
{
    const std::string& name0 = entries[zero].fileName;
    bool hyphen = false, sign = false;
    for (std::size_t j = 0; j < entries.size(); ++j) {
        if (j == zero) continue;
        const std::vector<NameMatch> ms = setFrameMatches(name0, entries[j].fileName);
        const auto at = [&](NumberKind kind, int angleClass) {
            return std::any_of(ms.begin(), ms.end(), [&](const NameMatch& m) {
                return m.reading.place == place && m.reading.kind == kind && (angleClass == 0 || m.angleClass == angleClass);
            });
        };
        hyphen = hyphen || at(NumberKind::AngleAfterHyphen, 3);
        sign = sign || (at(NumberKind::Angle, 0) && !at(NumberKind::AngleAfterHyphen, 0));
    }
    return hyphen == sign ? Dash::Undecided : hyphen ? Dash::Hyphen : Dash::Sign;
}

// The angle classes a name's number at `place` writes read after a hyphen and read as signed,
// where both readings name it a frame and they differ.
std::optional<std::pair<int, int>> dashReadingsDiffer(const std::vector<NameMatch>& ms, std::size_t place)
{
    int asHyphen = 0, asSign = 0;
    for (const NameMatch& m : ms) {
        if (m.reading.place != place) continue;
        if (m.reading.kind == NumberKind::AngleAfterHyphen) asHyphen = m.angleClass;
        if (m.reading.kind == NumberKind::Angle) asSign = m.angleClass;
    }
    if (asHyphen == 0 || asSign == 0 || asHyphen == asSign) return std::nullopt;
    return std::pair{asHyphen, asSign};
}

// Keeps, of the two readings of the number with a "-" at `place`, the hyphen's or the sign's; where
// the folder does not say, the sign's (the frames are then not sought, or the two agree).
void settleHyphen(std::vector<NameMatch>& ms, std::size_t place, Dash dash)
{
    const NumberKind dropped = dash == Dash::Hyphen ? NumberKind::Angle : NumberKind::AngleAfterHyphen;
    std::erase_if(ms, [&](const NameMatch& m) { return m.reading.place == place && m.reading.kind == dropped; });
}

void addHyphenPlaces(std::vector<std::size_t>& places, const std::vector<NameMatch>& ms)
{
    for (const NameMatch& m : ms)
        if (m.reading.kind == NumberKind::AngleAfterHyphen && std::find(places.begin(), places.end(), m.reading.place) == places.end())
            places.push_back(m.reading.place);
}

using Shown = std::vector<std::pair<NameReading, std::string>>;

void addShown(Shown& shown, const NameReading& reading, const std::string& file)
{
    if (std::none_of(shown.begin(), shown.end(), [&](const auto& r) { return r.first == reading; })) shown.emplace_back(reading, file);
}

void sortShown(Shown& shown)
{
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
        return a.first.place != b.first.place ? a.first.place < b.first.place : a.first.kind < b.first.kind;
    });
}

// The votes of a table with entry `k` in the place of entry 0: the vote of each other entry is its
// own, but which tokens are weakened depends on the first frame.
std::vector<SiblingVote> votesBeside(std::vector<SiblingEntry> entries, std::size_t k)
{
    std::swap(entries[0], entries[k]);
    return siblingVotes(entries);
}

// A file beside `k`'s that is a frame of the set whose 0° frame `k` is, under a number other than
// at `place`: an angle, or a frame number the vote reads. Empty when there is none.
std::string setOfWhichZero(const std::vector<SiblingEntry>& entries, std::size_t k, std::size_t place)
{
    std::vector<SiblingVote> votes;
    for (std::size_t j = 1; j < entries.size(); ++j) {
        if (j == k) continue;
        for (const NameMatch& m : setFrameMatches(entries[k].fileName, entries[j].fileName)) {
            if (m.reading.place == place || m.reading.kind == NumberKind::AngleAfterHyphen) continue;
            if (m.reading.kind != NumberKind::Angle && votes.empty()) votes = votesBeside(entries, k);
            if (m.reading.kind == NumberKind::Angle || readFrom(votes[j], entries[j].fileName, m)) return entries[j].fileName;
        }
    }
    return {};
}

}  // namespace

SetFrames findSetFrames(const std::vector<SiblingEntry>& entries, const SynthesisCheck& isSynthesis, const std::array<std::string, 4>& given)
{
    SetFrames found;
    if (entries.empty()) return found;
    const std::string& frame0 = entries[0].fileName;
    const std::vector<SiblingVote> votes = siblingVotes(entries);
    Matches matches(entries.size());
    for (std::size_t k = 1; k < entries.size(); ++k) matches[k] = setFrameMatches(frame0, entries[k].fileName);
    const Matches unsettled = matches;
    std::vector<std::size_t> hyphenPlaces;
    for (const auto& ms : matches) addHyphenPlaces(hyphenPlaces, ms);
    for (const std::size_t place : hyphenPlaces) {
        const Dash dash = dashReading(entries, 0, place);
        if (dash == Dash::Undecided)
            for (std::size_t k = 1; k < entries.size(); ++k)
                if (const auto differ = dashReadingsDiffer(matches[k], place))
                    found.dashDoubt.push_back({entries[k].fileName, differ->first, differ->second});
        for (auto& ms : matches) settleHyphen(ms, place, dash);
    }
    // Every reading that counts, however many frames the folder holds under it: a folder that
    // lacks one frame of a set under one reading ("P0_A135" missing from a grid of P and A angles)
    // would otherwise hand the set another scene's frames under the other.
    Shown counted, uncounted;
    for (std::size_t k = 1; k < entries.size(); ++k)
        for (const NameMatch& m : matches[k]) addShown(counts(m, votes[k], entries[k].fileName) ? counted : uncounted, m.reading, entries[k].fileName);
    // A frame number where an angle is read as well: the number may be either ("0" beside "1" and "45").
    for (const auto& shown : uncounted) {
        const std::size_t place = shown.first.place;
        if (std::any_of(counted.begin(), counted.end(), [&](const auto& r) { return writesAngle(r.first.kind) && r.first.place == place; }))
            addShown(counted, shown.first, shown.second);
    }
    sortShown(counted);
    found.readings = counted;
    if (counted.empty()) {
        sortShown(uncounted);
        found.uncounted = uncounted;
    }
    // The 0° frame's name may itself be another frame's of a set beside it ("rot0_pol45" beside
    // "rot0_pol0"): then the folder does not say which files are its set's.
    for (std::size_t k = 1; k < entries.size(); ++k) {
        std::vector<NameMatch> ms = setFrameMatches(entries[k].fileName, frame0);
        std::vector<std::size_t> places;
        addHyphenPlaces(places, ms);
        // Where the folder does not say how that name's "-" reads, the 0° frame's name is that set's
        // frame under either reading: both are said.
        for (const std::size_t place : places)
            if (const Dash dash = dashReading(entries, k, place); dash != Dash::Undecided || !dashReadingsDiffer(ms, place))
                settleHyphen(ms, place, dash);
        std::vector<SiblingVote> besideVotes;  // the votes with entry k first, asked for once
        for (const NameMatch& m : ms) {
            if (!writesAngle(m.reading.kind) && besideVotes.empty()) besideVotes = votesBeside(entries, k);
            if (writesAngle(m.reading.kind) || readFrom(besideVotes[k], frame0, m)) found.frameOfAnother.push_back({entries[k].fileName, m});
        }
    }
    // What the search proposes for each frame: the votes above, as the window's question reads them.
    for (std::size_t k = 1; k < entries.size(); ++k)
        if (votes[k].angleClass > 0) found.slots[static_cast<std::size_t>(votes[k].angleClass)].indicated.push_back(entries[k].fileName);
    // Where no reading counts but one is shown, its files are said as named but not read.
    const std::optional<NameReading> reading = found.readings.size() == 1 ? std::optional(found.readings.front().first)
                                               : counted.empty() && found.uncounted.size() == 1 ? std::optional(found.uncounted.front().first)
                                                                                               : std::nullopt;
    if (!reading || (!found.readings.empty() && !found.toldApart())) return found;
    // A set is one camera take's. The files each take holds for each frame (the 0° frame's take and
    // every other take whose files are named as the set's frames; the frames synth writes, ".f0",
    // are no take of their own) tell which take a synthesised 0° frame was made from.
    std::vector<std::pair<std::string, std::array<std::vector<std::string>, 4>>> takes;
    const auto holds = [&](const std::string& name, std::size_t cls) {
        const std::string take = takeOf(name);
        if (take.empty() || isSynthesisedName(name)) return;
        auto t = std::find_if(takes.begin(), takes.end(), [&](const auto& e) { return e.first == take; });
        if (t == takes.end()) t = takes.insert(takes.end(), {take, {}});
        t->second[cls].push_back(name);
    };
    holds(frame0, 0);
    for (std::size_t k = 1; k < entries.size() && !found.readings.empty(); ++k) {
        const std::string& name = entries[k].fileName;
        if (withoutEnding(name) == withoutEnding(frame0) || namesSameFrame(frame0, name, *reading)) holds(name, 0);
        for (const NameMatch& m : matches[k])
            if (m.reading == *reading && counts(m, votes[k], name)) holds(name, static_cast<std::size_t>(m.angleClass));
    }
    // The take whose frames make the set: the 0° frame's, or for a 0° frame synth wrote, the take
    // from whose own 45°, 90° and 135° frames synth makes it (or ".f0" itself where the folder
    // holds no take beside it). A take that lacks a 0° frame may have been shot again since.
    found.take = takeOf(frame0);
    if (isSynthesisedName(frame0) && !takes.empty()) {
        for (const auto& [take, files] : takes) {
            // The set reads a frame given for a slot, not the take's.
            std::array<std::string, 4> sources;
            bool one = true;
            for (std::size_t cls = 1; cls <= 3; ++cls) {
                sources[cls] = !given[cls].empty() ? given[cls] : files[cls].size() == 1 ? files[cls].front() : std::string();
                one = one && !sources[cls].empty();
            }
            if (one && isSynthesis && isSynthesis(frame0, 0, sources)) found.zeroSynthesisOf.push_back(take);
        }
        std::sort(found.zeroSynthesisOf.begin(), found.zeroSynthesisOf.end());
        found.take = found.zeroSynthesisOf.size() == 1 ? std::optional(found.zeroSynthesisOf.front()) : std::nullopt;
    }
    std::array<std::vector<std::string>, 4> ofSynthesis;
    for (std::size_t k = 1; k < entries.size(); ++k) {
        const std::string& name = entries[k].fileName;
        const std::string ending = takeOf(name);
        if (!found.readings.empty() && ending == takeOf(frame0) && namesSameFrame(frame0, name, *reading)) found.secondZero.push_back(name);
        // A name the hyphen's reading would make this frame, where the folder reads its "-" as a sign.
        for (const NameMatch& m : unsettled[k])
            if (reading->kind == NumberKind::Angle && m.reading.place == reading->place && m.reading.kind == NumberKind::AngleAfterHyphen &&
                ending == found.take && std::find(matches[k].begin(), matches[k].end(), m) == matches[k].end())
                found.slots[static_cast<std::size_t>(m.angleClass)].readAsSign.push_back(name);
        for (const NameMatch& m : matches[k]) {
            if (m.reading != *reading) continue;
            SetFrameFinding& f = found.slots[static_cast<std::size_t>(m.angleClass)];
            if (found.readings.empty() || !counts(m, votes[k], name)) {
                f.unread.push_back(name);
                continue;
            }
            (ending == found.take ? f.matching : isSynthesisedName(name) ? ofSynthesis[static_cast<std::size_t>(m.angleClass)] : f.otherTake)
                .push_back(name);
        }
    }
    if (found.readings.empty()) return found;
    // The frames the set reads, before any synthesised one is taken: the take's own, or one given
    // in its place. A synthesised frame is the set's only where synth makes it from these.
    std::array<std::string, 4> own;
    if (takeOf(frame0) == found.take) own[0] = frame0;
    for (std::size_t cls = 1; cls <= 3; ++cls)
        if (!given[cls].empty()) own[cls] = given[cls];
        else if (found.slots[cls].matching.size() == 1) own[cls] = found.slots[cls].matching.front();
    for (std::size_t cls = 1; cls <= 3; ++cls) {
        SetFrameFinding& f = found.slots[cls];
        // A frame synth wrote is the take's only where it is what synth makes from the take's own
        // three frames: a folder shot again keeps an earlier run's, and a take lacking a frame may
        // stand beside the take it was written for.
        if (f.matching.empty() && !ofSynthesis[cls].empty() && found.take) {
            std::array<std::string, 4> sources = own;
            sources[cls].clear();
            bool comparable = true;
            for (std::size_t k = 0; k < 4; ++k) comparable = comparable && (k == cls || !sources[k].empty());
            if (comparable) f.takeFrames = sources;
            for (std::size_t k = 1; k <= 3; ++k) f.givenCompared = f.givenCompared || (k != cls && !given[k].empty());
            for (const std::string& file : ofSynthesis[cls]) {
                if (!comparable) f.synthesisedUnchecked.push_back(file);
                else if (isSynthesis && isSynthesis(file, static_cast<int>(cls), sources)) f.matching.push_back(file);
                else f.synthesisedNotOwn.push_back(file);
            }
        }
        if (!f.matching.empty()) f.otherTake.clear();
        if (f.matching.size() != 1) continue;
        // A file found that is another set's 0° frame may be that set's, not this one's.
        const auto at = std::find_if(entries.begin(), entries.end(), [&](const SiblingEntry& e) { return e.fileName == f.matching.front(); });
        f.ofAnotherSet = setOfWhichZero(entries, static_cast<std::size_t>(at - entries.begin()), reading->place);
    }
    return found;
}

}  // namespace sv
