#pragma once
// The settings kept between runs in the small text file stokesview.cfg: five "key = value" lines,
// UTF-8 with CR LF line ends. All other configuration lives only in memory.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/text_file.h"  // isFolderWritable, the usual probe for settingsFolder
#include "engine/core/result.h"

namespace sv {

inline constexpr std::string_view kSettingsFileName = "stokesview.cfg";
inline constexpr std::string_view kLocalizationFileName = "language.txt";

// Limits of SaturationRange as the reader accepts it; a value outside is brought to the nearer one.
inline constexpr float kMinSaturationRange = 0.01f;
inline constexpr float kMaxSaturationRange = 1.0f;

struct Settings {
    std::string ImageFolder;                 // folder of the open dialog (start-up: the program's folder)
    float SaturationRange = 1.0f;            // degree of polarization shown at full saturation
    bool ShowIntensityAsBrightness = false;  // composite maps take the intensity as brightness
    bool MarkOverRangePoints = false;        // colour the points whose brightness may leave the range
    bool ShowTipsAtStartup = true;           // open the tip of the day at start-up

    bool operator==(const Settings&) const = default;
};

// The whole file, lines in their fixed order, each ended by CR LF. SaturationRange is written with
// two decimals and `decimalSeparator`.
std::string formatSettings(const Settings& settings, char decimalSeparator);

// Replaces the file at `path` with formatSettings(...). The text goes to a temporary file in the
// same folder first, which is then renamed over the old one: a failed write leaves the old file as
// it was and returns a message saying what failed. A missing folder is created.
Result<void> writeSettings(const std::filesystem::path& path, const Settings& settings, char decimalSeparator);

struct LoadedSettings {
    Settings settings;
    // A line with one of the numeric keys was met (whether or not it held a number). Start-up
    // gives the network's regularization type its second default (2) in that case.
    bool numericKeyMet = false;
    // The lines (numbered from 1) that held something the reader could not take: a line that
    // begins with none of the keys (a key damaged by a stray or missing letter or byte, a line cut
    // short, a line of something else, in whatever encoding), a key without "=", a numeric key
    // without a number. Blank lines are not counted. Empty when the file was read whole.
    std::vector<int> unreadLines;
};

// Reads the text of a settings file over `defaults`, line by line: each line is UTF-8 or
// Windows-1251 on its own, and any line ends are taken, so a damaged line costs that line only.
// A line is recognised by how it begins (after leading blanks, letter case counts); the last
// occurrence of a key wins. The folder is the text after the first "=" (a folder may hold "="
// itself), a number what follows the last one. Numbers may use "," or "."; a numeric line without
// a number, a line without "=" and any unrecognised line change nothing (and are named in
// unreadLines). SaturationRange is clamped to kMinSaturationRange..kMaxSaturationRange.
LoadedSettings parseSettings(std::string_view fileBytes, const Settings& defaults, char decimalSeparator);

// "не прочитана строка 3", "не прочитаны строки 2, 5": the unread lines as a message names them.
std::string unreadLinesText(const std::vector<int>& lines);

// Moves a settings file that was not read whole out of the way of the next write, so that what the
// program writes never replaces what it could not read: renamed beside itself, to its name with
// ".unread" added (".unread-2", ".unread-3" … when that name is taken). The new path, or why the
// file could not be moved (it then stays as it was).
Result<std::filesystem::path> setAsideUnreadFile(const std::filesystem::path& path);

// Reads the settings file at `path`. A file that does not exist gives `defaults`; one that exists
// but cannot be read (or is unreasonably large for a settings file) gives an error.
Result<LoadedSettings> readSettings(const std::filesystem::path& path, const Settings& defaults,
                                    char decimalSeparator);

// The folder of the settings file: the program's folder when it is writable, otherwise the user's
// configuration folder (the UI passes its standard location). Both reading and writing use it.
std::filesystem::path settingsFolder(const std::filesystem::path& programFolder,
                                     const std::filesystem::path& configFolder,
                                     const std::function<bool(const std::filesystem::path&)>& isWritable);

// The settings file start-up reads: the one in settingsFolder(). When that is the user's
// configuration folder (the program's folder is not writable) and it holds no settings file yet, a
// settings file beside the program is read instead: the user's values carry over, and the first
// write puts them into the configuration folder.
std::filesystem::path settingsFileToRead(const std::filesystem::path& programFolder,
                                         const std::filesystem::path& configFolder,
                                         const std::function<bool(const std::filesystem::path&)>& isWritable);

// Reads language.txt line by line. The program defines no content for it and nothing read from it
// is applied: the call changes no setting and no text. Returns false when the file cannot be
// read.
bool readLocalizationFile(const std::filesystem::path& path);

}  // namespace sv
