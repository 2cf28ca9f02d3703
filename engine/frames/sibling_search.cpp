/*
 * Picks out, among the files of a folder, those of the first frame's size and reads from the
 * numbers in their names which of the angles 0°, 45°, 90° and 135° (classes 0 to 3) they show.
 * collectSiblingCandidates builds the table from file headers, scanSiblingTokens turns a name into
 * weighted tokens per class, and siblingVotes weighs the names against one another to give a file
 * one class or none. siblingsByAngle and decideSiblings sort the votes into lists or single
 * proposals. The voting takes entry 0 as the first frame, which the collected list leaves out, so
 * the caller has to put it in front.
 */
#include "engine/frames/sibling_search.h"

#include <algorithm>

#include "engine/core/text_codec.h"
#include "engine/frames/byte_reader.h"
#include "engine/frames/frame_file.h"
#include "engine/frames/st6_file.h"

namespace sv {
namespace {

constexpr char32_t kDegree = U'\u00B0';

// The characters of a name: UTF-8 where the whole name is, else Windows-1251 (a name written on
// a Russian system), so that no byte of it is taken for part of another character.
std::u32string nameCharacters(const std::string& s) { return decodeUtf8Lenient(wholeTextToUtf8(s)); }

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Once a class is full, later tokens are dropped, so the one found first stays at the front, where
// siblingVotes takes its weight and position.
void add(SiblingTokens& t, int cls, int position, int weight)
{
    if (t[cls].size() < static_cast<std::size_t>(kSiblingMaxTokens)) t[cls].push_back({position, weight});
}

// Folds ASCII letters of the first argument alone, so the second must be given in small letters or
// it never matches.
bool lowerEq(const std::string& a, const char* b)
{
    std::string l = a;
    for (char& c : l) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return l == b;
}

}  // namespace

// Slides a window of three characters over the name and records tokens by character position,
// counted from 1. A plain angle weighs 2, mostly 3 with its degree sign, and a lone digit inside a
// longer name 1 or 2. Angles are read modulo 180, so 225 counts as 45° and -45 as 135°.
SiblingTokens scanSiblingTokens(const std::string& baseName)
{
    SiblingTokens t;
    const std::u32string s = nameCharacters(baseName);
    const int L = static_cast<int>(s.size());
    // Positions outside the name give 0, which equals no digit or sign, so looking one character
    // past the window needs no bounds check.
    auto at = [&](int p) -> char32_t { return p >= 1 && p <= L ? s[static_cast<std::size_t>(p - 1)] : 0; };
    if (L > 2) {
        int p = 1;
        while (p <= L - 2) {
            const char32_t a = at(p), b = at(p + 1), c = at(p + 2);
            const std::u32string w{a, b, c};
            int jump = 0;  // 3: a three-character token, 2: a two-character token, 1: none
            if (w == U"135" || w == U"315" || w == U"-45") {
                add(t, 3, p, at(p + 3) == kDegree ? 3 : 2);
                jump = 3;
            } else if (w == U"270" || w == U"-90") {
                add(t, 2, p, 2);
                jump = 3;
            } else if (w == std::u32string{U'9', U'0', kDegree}) {
                add(t, 2, p, 3);
                jump = 3;
            } else if (w == U"225") {
                add(t, 1, p, 2);
                jump = 3;
            } else if (w == std::u32string{U'4', U'5', kDegree}) {
                add(t, 1, p, 3);
                jump = 3;
            } else if (w == U"180") {
                add(t, 0, p, 2);
                jump = 3;
            } else if (isDigit(c)) {
                // A third digit means that the first two are not a whole number: in "450_" the 45
                // is passed over here, and the window moves on by one character.
                jump = 1;
            } else if (a == U'4' && b == U'5') {
                add(t, 1, p, c == kDegree ? 3 : 2);
                jump = 2;
            } else if (a == U'9' && b == U'0') {
                add(t, 2, p, c == kDegree ? 3 : 2);
                jump = 2;
            } else if (a == U'0' && b == kDegree) {
                // The zero must not end a longer number: "10°" is no 0°.
                if (p == 1 || !isDigit(at(p - 1))) {
                    add(t, 0, p, 3);
                    jump = 2;
                } else {
                    jump = 1;
                }
            } else if (isDigit(b) || b == kDegree) {
                jump = 1;
            } else {
                // A lone digit may count frames from 0 or from 1, so 1, 2 and 3 go to two classes
                // with equal weight: "2" is 90° counted from 0 and 45° counted from 1. By itself
                // such a digit ends in a tie and gives no vote, while 0 and 4 fit one class each.
                if (a >= U'0' && a <= U'4' && (p == 1 || !isDigit(at(p - 1)))) {
                    switch (a) {
                    case U'0': add(t, 0, p, 2); break;
                    case U'1': add(t, 0, p, 1); add(t, 1, p, 1); break;
                    case U'2': add(t, 1, p, 1); add(t, 2, p, 1); break;
                    case U'3': add(t, 2, p, 1); add(t, 3, p, 1); break;
                    default: add(t, 3, p, 1); break;
                    }
                }
                jump = 1;
            }
            if (jump == 1) {
                ++p;
            } else {
                // A token in the last window must end the loop: the clamp below would hold p at L
                // - 2 for ever.
                if (p == L - 2) break;
                p = std::min(p + jump, L - 2);
            }
        }
        // The end of the name.
        const char32_t c = at(L - 2);
        // The windows test a two-character angle at their start, so one that closes the name, as
        // in "s_45", is read here. The character before it must not be a digit, or the end of
        // "s145" would pass for 45°.
        if (!isDigit(c)) {
            const char32_t y = at(L - 1), z = at(L);
            if (y == U'4' && z == U'5') {
                if (c == U'-') add(t, 3, L - 2, 2);
                else add(t, 1, L - 1, 2);
            } else if (y == U'9' && z == U'0') {
                add(t, 2, L - 1, 2);
            } else if (y == U'0' && z == kDegree) {
                add(t, 0, L - 1, 3);
            }
        }
        return t;
    }
    // Names too short for a window are matched whole. With two characters, a zero beside a
    // non-digit still reads as 0°, but a digit from 1 to 4 there says nothing.
    if (L == 2) {
        const char32_t a = s[0], b = s[1];
        if (a == U'0' && b == U'0') add(t, 0, 1, 2);
        else if (a == U'0' && b == kDegree) add(t, 0, 1, 3);
        else if (a == U'4' && b == U'5') add(t, 1, 1, 2);
        else if (a == U'9' && b == U'0') add(t, 2, 1, 2);
        else if (a == U'0' && !isDigit(b)) add(t, 0, 1, 2);
        else if (b == U'0' && !isDigit(a)) add(t, 0, 2, 2);
    } else if (L == 1) {
        // With the digit as the whole name, counting from 0 outweighs counting from 1, so the vote
        // is settled: "2" gives 90° weight 2 against 45° weight 1.
        switch (s[0]) {
        case U'0': add(t, 0, 1, 3); break;
        case U'1': add(t, 0, 1, 1); add(t, 1, 1, 2); break;
        case U'2': add(t, 1, 1, 1); add(t, 2, 1, 2); break;
        case U'3': add(t, 2, 1, 1); add(t, 3, 1, 2); break;
        case U'4': add(t, 3, 1, 2); break;
        default: break;
        }
    }
    return t;
}

// Entry 0 serves as the reference and keeps a default vote. An empty table gives an empty result,
// since entry 0 is touched only inside the loops.
std::vector<SiblingVote> siblingVotes(const std::vector<SiblingEntry>& entries)
{
    std::vector<SiblingVote> votes(entries.size());
    std::vector<SiblingTokens> tokens;
    tokens.reserve(entries.size());
    for (const auto& e : entries) tokens.push_back(scanSiblingTokens(e.baseName));
    // Repeated tokens of a class that the first frame also has are weakened where they stand at
    // the same places in the names (a common prefix such as a date, not the angle).
    for (std::size_t m = 0; m < tokens.size(); ++m) {
        for (int cls = 0; cls < 4; ++cls) {
            // For "90_s_0°", "90_s_45" and "90_s_90", the third name has 90 twice and the first
            // has it too, so the 90s at both places drop to weight 1 in every name. The second
            // name then votes 45° by 2 to 1 instead of tying, and the third still votes 90°,
            // having no other class.
            if (tokens[m][cls].size() < 2 || tokens[0][cls].empty()) continue;
            const std::vector<SiblingToken> ref = tokens[m][cls];
            for (auto& entry : tokens)
                for (auto& tok : entry[cls]) {
                    if (tok.weight <= 1) continue;
                    for (const auto& r : ref)
                        if (std::abs(tok.position - r.position) < 3) {
                            tok.weight = 1;
                            break;
                        }
                }
        }
    }
    for (std::size_t k = 1; k < tokens.size(); ++k) {
        std::array<int, 4> w{};
        // The first token of a class speaks for it, even where a later one weighs more.
        for (int cls = 0; cls < 4; ++cls) w[cls] = tokens[k][cls].empty() ? 0 : tokens[k][cls].front().weight;
        for (int cls = 0; cls < 4; ++cls) {
            bool strict = true;
            for (int o = 0; o < 4; ++o)
                if (o != cls && w[o] >= w[cls]) strict = false;
            // A tie for the highest weight leaves the vote unset, as does a name without tokens. A
            // strict winner weighs at least 1, so its list is not empty and front() is valid.
            if (strict) votes[k] = {cls, tokens[k][cls].front().position};
        }
    }
    return votes;
}

// Turns a byte offset into the position scale of the tokens. In "Образец 1 0" the 1 stands at
// UTF-8 byte 15, after eight characters, which gives position 9. An offset past the end gives one
// past the last character.
int siblingCharacterPosition(const std::string& name, std::size_t byteOffset)
{
    // The offset counts bytes of the name as the search decodes it (a Windows-1251 name turned into
    // UTF-8), and the rest begins at a number, so the characters before it are those of the prefix.
    const std::string text = wholeTextToUtf8(name);
    return static_cast<int>(decodeUtf8Lenient(text.substr(0, std::min(byteOffset, text.size()))).size()) + 1;
}

// Slots count from 1 and classes from 0, hence the + 1: with slot 1 loaded, files voted 0° are
// left out. The lists keep the table's order.
std::array<std::vector<std::string>, 4> siblingsByAngle(const std::vector<SiblingEntry>& entries, int firstLoadedSlot)
{
    std::array<std::vector<std::string>, 4> indicated;
    const std::vector<SiblingVote> votes = siblingVotes(entries);
    for (std::size_t k = 1; k < votes.size(); ++k)
        if (votes[k].angleClass >= 0 && votes[k].angleClass + 1 != firstLoadedSlot)
            indicated[static_cast<std::size_t>(votes[k].angleClass)].push_back(entries[k].fileName);
    return indicated;
}

// The last file of a class wins, so the order of the table decides between rivals; a class without
// files gives an empty string.
std::array<std::string, 4> decideSiblings(const std::vector<SiblingEntry>& entries, int firstLoadedSlot)
{
    std::array<std::string, 4> proposals;
    const auto indicated = siblingsByAngle(entries, firstLoadedSlot);
    for (std::size_t cls = 0; cls < 4; ++cls)
        if (!indicated[cls].empty()) proposals[cls] = indicated[cls].back();
    return proposals;
}

// The four-character endings are tried before the three-character one, so ".f12" and ".f1" both
// come off whole. Any other name loses its last four bytes whatever they are, and one shorter than
// that becomes empty.
std::string siblingBaseName(const std::string& name)
{
    const std::size_t n = name.size();
    auto isF = [&](std::size_t i) { return name[i] == '.' && (name[i + 1] == 'f' || name[i + 1] == 'F'); };
    if (n >= 4 && (lowerEq(name.substr(n - 4), ".bmp") || lowerEq(name.substr(n - 4), ".tga"))) return name.substr(0, n - 4);
    if (n >= 4 && isF(n - 4)) return name.substr(0, n - 4);
    if (n >= 3 && isF(n - 3)) return name.substr(0, n - 3);
    return name.size() >= 4 ? name.substr(0, n - 4) : std::string();
}

// Reads just the start of each file to compare sizes, and silently skips what is unreadable, too
// short or not a regular file. maxEntries limits the listing entries looked at, not the candidates
// found.
std::vector<SiblingEntry> collectSiblingCandidates(const std::filesystem::path& folder,
                                                   const std::vector<std::string>& listEntries,
                                                   const std::string& firstFrameFileName, int width, int height,
                                                   std::size_t maxEntries, bool anyLetterCase)
{
    std::vector<SiblingEntry> bitmaps, targas, cameras;
    const std::size_t n = std::min(listEntries.size(), maxEntries);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& name = listEntries[i];
        if (name == firstFrameFileName || name.size() < 3) continue;
        const std::filesystem::path path = folder / std::filesystem::u8path(name);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        std::string suffix = name.size() >= 4 ? name.substr(name.size() - 4) : name;
        if (anyLetterCase && (lowerEq(suffix, ".bmp") || lowerEq(suffix, ".tga"))) suffix = lowerEq(suffix, ".bmp") ? ".bmp" : ".tga";
        if (suffix == ".bmp" || suffix == ".BMP") {
            const auto bytes = readFilePrefix(path, 26);
            const ByteReader f(bytes);
            if (!f.has(0, 26) || f.byteAt(0) != 'B' || (f.byteAt(1) != 'M' && f.byteAt(1) != 'A')) continue;
            // The older bitmap header stores 16-bit sizes, with the height at offset 20; the later
            // one has a 32-bit width at 18, whose upper half lies there. For 640 by 480 this word
            // is 480 in the former and 0 in the latter, which tells them apart for widths below
            // 65536.
            const std::uint16_t word = f.wordAt(20);
            long long w, h;
            if (word == 0) {
                w = *f.i32(18);
                h = *f.i32(22);
            } else {
                h = word;
                w = f.wordAt(18);
            }
            if (w == width && h == height) bitmaps.push_back({name, siblingBaseName(name)});
        } else if (suffix == ".tga" || suffix == ".TGA") {
            const auto bytes = readFilePrefix(path, 18);
            const ByteReader f(bytes);
            if (!f.has(0, 18)) continue;
            if (f.wordAt(12) == width && f.wordAt(14) == height) targas.push_back({name, siblingBaseName(name)});
        } else {
            // A one-digit camera ending leaves a character of the name in front: "a.f1" is cut to
            // ".f1", while ".f12" stays as it is.
            if (suffix.size() == 4 && suffix[0] != '.' && suffix[1] == '.') suffix = suffix.substr(1);
            if (suffix.size() < 3 || suffix[0] != '.' || (suffix[1] != 'f' && suffix[1] != 'F') ||
                !(suffix.back() >= '0' && suffix.back() <= '9'))
                continue;
            const auto bytes = readFilePrefix(path, kSt6DataOffset + 1);
            const auto size = st6SizeFromHeader(ByteReader(bytes));
            if (size && size->first == width && size->second == height) cameras.push_back({name, siblingBaseName(name)});
        }
    }
    // The order of the groups matters to decideSiblings, which takes the last file of a class: a
    // camera frame goes before a Targa file, and that before a bitmap.
    std::vector<SiblingEntry> out;
    out.insert(out.end(), bitmaps.begin(), bitmaps.end());
    out.insert(out.end(), targas.begin(), targas.end());
    out.insert(out.end(), cameras.begin(), cameras.end());
    return out;
}

// The slot counts from 1, so 3 asks about 90°; a value outside 1 to 4 is moved to the nearest end
// to keep the index inside the table.
std::string siblingQuestion(int slot, const std::string& fileName)
{
    static const char* angles[] = {"0", "45", "90", "135"};
    const int k = std::clamp(slot, 1, 4) - 1;
    return std::string("Загрузить файл изображения при угловом положении линейного анализатора ") + angles[k] +
           "° относительно горизонтали\r\n\"" + fileName + "\"\r\n?";
}

}  // namespace sv
