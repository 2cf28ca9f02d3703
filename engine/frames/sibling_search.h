#pragma once
// Finding the other frames of a polarization set beside the first one: files of the same size
// whose names indicate an analyzer angle (45, 135, -45, 90°…) or a frame number (0..4).
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace sv {

constexpr int kSiblingMaxEntries = 715;  // file-list entries examined
constexpr int kSiblingMaxTokens = 50;    // tokens kept per class and name

// Angle classes 0°, 45°, 90°, 135° are indices 0..3 (frame slots 1..4).
struct SiblingToken {
    int position = 0;  // 1-based character position in the base name
    int weight = 0;    // 3 strong, 2 normal, 1 weak
};
using SiblingTokens = std::array<std::vector<SiblingToken>, 4>;

// Tokens of one base name (UTF-8; positions count characters, "°" is one character).
SiblingTokens scanSiblingTokens(const std::string& baseName);

struct SiblingEntry {
    std::string fileName;
    std::string baseName;
};

// Weakens repeated tokens and votes. `entries[0]` is the first frame; the result holds, per angle
// class, every candidate whose name indicates that angle, in table order. The class of
// `firstLoadedSlot` is left empty.
std::array<std::vector<std::string>, 4> siblingsByAngle(const std::vector<SiblingEntry>& entries, int firstLoadedSlot);

// What the vote makes of each entry of the table (entry 0 reads as none): the angle class the
// entry's name indicates, -1 for none, and the 1-based character position of the token of that
// class that decided it, so that a caller can tell which number of the name the angle was read from.
struct SiblingVote {
    int angleClass = -1;
    int position = 0;
};
std::vector<SiblingVote> siblingVotes(const std::vector<SiblingEntry>& entries);

// The 1-based position, in the characters the search reads `name` as, of the byte at `byteOffset`
// of the name as it decodes it (UTF-8, or a Windows-1251 name turned into UTF-8).
int siblingCharacterPosition(const std::string& name, std::size_t byteOffset);

// The proposal of each angle class (empty if none): of the candidates indicating it, the last in
// table order.
std::array<std::string, 4> decideSiblings(const std::vector<SiblingEntry>& entries, int firstLoadedSlot);

// Base name of a candidate: the name less ".bmp"/".tga", or less ".fN"/".fNN" for camera files.
std::string siblingBaseName(const std::string& fileName);

// Candidates among the first `maxEntries` of `listEntries` (names; the open dialog's list examines
// 715, a caller without a list may examine every one) found in `folder`: bitmaps, then Targa
// files, then camera files, of the given size, the first frame itself left out. The open dialog
// reads the suffixes ".bmp", ".BMP", ".tga" and ".TGA"; `anyLetterCase` takes ".Bmp" and the like
// as well, as the frame reader does (a caller that cannot ask finds such a set too).
std::vector<SiblingEntry> collectSiblingCandidates(const std::filesystem::path& folder,
                                                   const std::vector<std::string>& listEntries,
                                                   const std::string& firstFrameFileName, int width, int height,
                                                   std::size_t maxEntries = kSiblingMaxEntries, bool anyLetterCase = false);

// The question for the active slot (1..4).
std::string siblingQuestion(int slot, const std::string& fileName);

}  // namespace sv
