#include "engine/frames/set_frame_names.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/core/text_codec.h"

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
};

std::optional<NumberDifference> numberDifference(const std::string& frame0Bytes, const std::string& candidateBytes)
{
    // Names are compared as the sibling search reads them: a name in the Windows code page has its
    // "°" and its letters decoded, and places count in the decoded text.
    const std::string frame0 = wholeTextToUtf8(frame0Bytes), candidate = wholeTextToUtf8(candidateBytes);
    if (frame0 == candidate) return std::nullopt;
    const std::size_t n0 = frame0.size(), n1 = candidate.size();
    std::size_t prefix = 0;
    while (prefix < n0 && prefix < n1 && frame0[prefix] == candidate[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < n0 - prefix && suffix < n1 - prefix && frame0[n0 - 1 - suffix] == candidate[n1 - 1 - suffix]) ++suffix;
    while (prefix > 0 && isDigit(frame0[prefix - 1])) --prefix;
    if (prefix > 0 && frame0[prefix - 1] == '-') --prefix;
    while (suffix > 0 && isDigit(frame0[n0 - suffix])) --suffix;
    const auto middle = [&](const std::string& name) {
        return std::string_view(name).substr(prefix, name.size() - prefix - suffix);
    };
    std::optional<WrittenNumber> first = writtenNumber(middle(frame0));
    std::optional<WrittenNumber> other = writtenNumber(middle(candidate));
    if (!first || !other) return std::nullopt;
    if (std::string_view(frame0).substr(n0 - suffix).substr(0, kDegree.size()) == kDegree) first->degree = other->degree = true;
    return NumberDifference{prefix, *first, *other};
}

}  // namespace

std::vector<NameMatch> setFrameMatches(const std::string& frame0, const std::string& candidate)
{
    std::vector<NameMatch> matches;
    const std::optional<NumberDifference> d = numberDifference(frame0, candidate);
    if (!d) return matches;
    const std::optional<int> a0 = angleOf(d->first), a1 = angleOf(d->other);
    if (a0 && a1 && *a0 == 0 && *a1 % 45 == 0 && *a1 != 0) matches.push_back({{d->place, NumberKind::Angle}, *a1 / 45});
    const std::optional<int> f0 = frameNumberOf(d->first), f1 = frameNumberOf(d->other);
    if (f0 && f1 && d->first.negative == d->other.negative && *f0 <= 1 && *f1 > *f0 && *f1 <= *f0 + 3)
        matches.push_back({{d->place, *f0 == 0 ? NumberKind::FromZero : NumberKind::FromOne}, *f1 - *f0});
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
    const std::optional<int> f0 = frameNumberOf(d->first), f1 = frameNumberOf(d->other);
    return f0 && f1 && *f0 == *f1 && d->first.negative == d->other.negative;
}

bool namesSetFrame(const std::string& frame0, const std::string& candidate, int angleClass)
{
    for (const NameMatch& m : setFrameMatches(frame0, candidate))
        if (m.angleClass == angleClass) return true;
    return false;
}

SetFrames findSetFrames(const std::vector<SiblingEntry>& entries)
{
    SetFrames found;
    if (entries.empty()) return found;
    const auto indicated = siblingsByAngle(entries, 1);
    std::vector<std::vector<NameMatch>> matches(entries.size());
    struct Shown {
        NameReading reading;
        std::string first;  // the first file showing it
    };
    std::vector<Shown> shown;
    for (std::size_t k = 1; k < entries.size(); ++k) {
        matches[k] = setFrameMatches(entries[0].fileName, entries[k].fileName);
        for (const NameMatch& m : matches[k]) {
            if (std::none_of(shown.begin(), shown.end(), [&](const Shown& r) { return r.reading == m.reading; }))
                shown.push_back(Shown{m.reading, entries[k].fileName});
        }
    }
    // Every reading shown counts, however many frames the folder holds under it: a folder that
    // lacks one frame of a set under one reading ("P0_A135" missing from a grid of P and A angles)
    // would otherwise hand the set another scene's frames under the other.
    std::sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) {
        return a.reading.place != b.reading.place ? a.reading.place < b.reading.place : a.reading.kind < b.reading.kind;
    });
    for (const Shown& r : shown) found.readings.emplace_back(r.reading, r.first);
    // The 0° frame's name may itself be another frame's of a set beside it ("rot0_pol45" beside
    // "rot0_pol0"), or name the 0° frame of its set as another file does ("day_180" beside "day_0"):
    // either way the folder does not say which files are its set's.
    for (std::size_t k = 1; k < entries.size(); ++k) {
        for (const NameMatch& m : setFrameMatches(entries[k].fileName, entries[0].fileName))
            found.frameOfAnother.push_back({entries[k].fileName, m});
        if (found.readings.size() == 1 && namesSameFrame(entries[0].fileName, entries[k].fileName, found.readings.front().first))
            found.secondZero.push_back(entries[k].fileName);
    }
    for (int cls = 1; cls <= 3; ++cls) {
        SetFrameFinding& f = found.slots[static_cast<std::size_t>(cls)];
        f.indicated = indicated[static_cast<std::size_t>(cls)];
        if (!found.toldApart()) continue;
        const NameReading reading = found.readings.front().first;
        for (std::size_t k = 1; k < entries.size(); ++k) {
            const std::string& name = entries[k].fileName;
            if (std::none_of(matches[k].begin(), matches[k].end(),
                             [&](const NameMatch& m) { return m.reading == reading && m.angleClass == cls; }))
                continue;
            const bool read = std::find(f.indicated.begin(), f.indicated.end(), name) != f.indicated.end();
            (read ? f.matching : f.unread).push_back(name);
        }
    }
    return found;
}

}  // namespace sv
