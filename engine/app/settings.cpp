/*
 * Turns the settings into text and back, and picks the file they live in. Reading runs from
 * readSettings through readFileBytes to parseSettings, which lays each recognised line over the
 * caller's defaults and notes the lines it could not take, so one damaged line does not cost the
 * rest. Writing runs from formatSettings to writeFileAtomically. A caller that gets unread lines
 * has to call setAsideUnreadFile before the next writeSettings, because neither reading nor
 * writing does it.
 */
#include "engine/app/settings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/core/number_parsers.h"
#include "engine/core/text_codec.h"

namespace sv {
namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMaxSettingsFileBytes = 1 << 20;
constexpr std::uintmax_t kMaxLocalizationFileBytes = 16 << 20;

// Keys as they are written. The reader matches only the shorter beginnings in kRecognised, so a
// key changed here must still start with its entry there, or the program could not read back its
// own file.
constexpr std::string_view kFolderKey = "Путь";
constexpr std::string_view kSaturationKey = "Степень передачи насыщенностью эллиптичности";
constexpr std::string_view kIntensityKey = "Отрисовка интенсивности";
constexpr std::string_view kOverRangeKey = "Закраска точек с предельными значениями";
constexpr std::string_view kTipKey = "Совет дня";

enum class Key { Tip, Saturation, Intensity, Folder, OverRange };

// Beginnings the reader recognises, in the order they are tried.
constexpr std::array<std::pair<std::string_view, Key>, 6> kRecognised = {{
    {"Совет дня", Key::Tip},
    {"Tip of day", Key::Tip},
    {"Степень переда", Key::Saturation},
    {"Отрисовка инте", Key::Intensity},
    {"Путь", Key::Folder},
    {"Закраска точек", Key::OverRange},
}};

std::string_view trimLeadingBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// The number with two decimals, as the pattern "0.00" gives it: the float's shortest decimal form
// (the number the user typed) rounded half away from zero.
std::string formatTwoDecimals(float value, char decimalSeparator)
{
    // to_chars would give letters for NaN and infinity, which the digit handling below cannot
    // split: NaN and plus infinity become 1.00, minus infinity 0.01.
    if (std::isnan(value)) value = 1.0f;
    if (std::isinf(value)) value = std::clamp(value, kMinSaturationRange, kMaxSaturationRange);
    const bool negative = std::signbit(value);
    char buffer[64];
    // Fixed notation keeps an exponent out of the text. Rounding the text and not the value
    // matters: 0.285f is stored slightly below 0.285, yet its shortest form "0.285" rounds to
    // 0.29.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    std::string shortest = ec == std::errc() ? std::string(buffer, end) : std::string("0");

    const std::size_t point = shortest.find('.');
    std::string digits = shortest.substr(0, point);  // integer digits, then two decimals
    std::string fraction = point == std::string::npos ? std::string() : shortest.substr(point + 1);
    // Padding to three digits guarantees the two that are kept and the one that decides the
    // rounding: "1" has no fraction and gets "000".
    fraction.resize(std::max<std::size_t>(fraction.size(), 3), '0');
    digits += fraction.substr(0, 2);
    if (fraction[2] >= '5') {
        // Adds one in the last place and carries through nines: 0.995 gives "099", which becomes
        // "100" and prints as 1.00. When all digits are nines, as for 9.995, i reaches 0 and a
        // leading 1 is inserted, giving 10.00.
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    // A value such as -0.001 rounds to zero and is written without its sign, as 0.00.
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string out = (negative && !zero) ? "-" : "";
    out += digits.substr(0, digits.size() - 2);
    out += decimalSeparator;
    out += digits.substr(digits.size() - 2);
    return out;
}

}  // namespace

std::string formatSettings(const Settings& s, char decimalSeparator)
{
    const auto flag = [](bool on) { return on ? "1" : "0"; };
    std::string text;
    const auto line = [&](std::string_view key, std::string_view value) {
        text += key;
        text += " = ";
        text += value;
        text += "\r\n";
    };
    line(kFolderKey, s.ImageFolder);
    line(kSaturationKey, formatTwoDecimals(s.SaturationRange, decimalSeparator));
    line(kIntensityKey, flag(s.ShowIntensityAsBrightness));
    line(kOverRangeKey, flag(s.MarkOverRangePoints));
    line(kTipKey, flag(s.ShowTipsAtStartup));
    return text;
}

Result<void> writeSettings(const fs::path& path, const Settings& settings, char decimalSeparator)
{
    return writeFileAtomically(path, formatSettings(settings, decimalSeparator));
}

LoadedSettings parseSettings(std::string_view fileBytes, const Settings& defaults, char decimalSeparator)
{
    LoadedSettings loaded{defaults, false, {}};
    Settings& s = loaded.settings;
    int number = 0;
    for (const DecodedLine& decoded : decodeTextLines(fileBytes)) {
        // Counted before anything is skipped, so blank and unknown lines keep the numbers true to
        // the file.
        ++number;
        const std::string_view line = trimLeadingBlanks(decoded.text);
        const auto match = std::find_if(kRecognised.begin(), kRecognised.end(),
                                        [&](const auto& k) { return line.starts_with(k.first); });
        if (match == kRecognised.end()) {
            // None of the file's own lines: a key damaged or cut short (whether or not its bytes
            // are still UTF-8), or a line of something else. Nothing is taken from it, and the file
            // was not read whole. A blank line is no loss.
            if (!line.empty()) loaded.unreadLines.push_back(number);
            continue;
        }
        const Key key = match->second;
        if (key != Key::Folder) loaded.numericKeyMet = true;

        // A folder may itself hold "=": its value starts after the first one, which ends the key.
        // Numbers take what follows the last one.
        const std::size_t equals = key == Key::Folder ? line.find('=') : line.rfind('=');
        if (equals == std::string_view::npos) {
            loaded.unreadLines.push_back(number);
            continue;
        }
        const std::string_view value = trimLeadingBlanks(line.substr(equals + 1));

        if (key == Key::Folder) {
            // The program never writes an empty folder: a line that ends at its "=" was cut short.
            if (value.empty())
                loaded.unreadLines.push_back(number);
            else
                s.ImageFolder = std::string(value);
            continue;
        }
        if (key == Key::Saturation) {
            // A number outside the limits still counts as read: 0 becomes 0.01 and 2.5 becomes 1.
            if (const std::optional<float> v = floatAfterEquals(value, decimalSeparator))
                s.SaturationRange = std::clamp(*v, kMinSaturationRange, kMaxSaturationRange);
            else
                loaded.unreadLines.push_back(number);
            continue;
        }
        const std::optional<double> v = numberAfterEquals(value, decimalSeparator);
        if (!v) {
            loaded.unreadLines.push_back(number);
            continue;
        }
        // Folder and Saturation lines have already gone on to the next line, so only the three
        // flags arrive here. The thresholds differ: 0.95 turns the intensity and over-range flags
        // on but the tip off.
        switch (key) {
        case Key::Tip: s.ShowTipsAtStartup = *v >= 1.0; break;
        case Key::Intensity: s.ShowIntensityAsBrightness = *v >= 0.9; break;
        case Key::OverRange: s.MarkOverRangePoints = *v >= 0.9; break;
        default: break;
        }
    }
    return loaded;
}

// Any count but one takes the plural, even an empty list, which would name no line; call it with
// at least one number.
std::string unreadLinesText(const std::vector<int>& lines)
{
    std::string text = lines.size() == 1 ? "не прочитана строка " : "не прочитаны строки ";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += ", ";
        text += std::to_string(lines[i]);
    }
    return text;
}

Result<fs::path> setAsideUnreadFile(const fs::path& path)
{
    // status() follows a symbolic link, so a link to a regular file passes and the rename then
    // moves the link itself. A missing path is refused as well.
    std::error_code ec;
    // Only a file is moved: a folder (or a device, a pipe) under the name is no settings file, and
    // renaming it would take it from whoever owns it.
    if (const fs::file_status st = fs::status(path, ec); !fs::is_regular_file(st))
        return fail("«" + pathText(path) + "» не переименован: это не файл.");
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = path;
        aside += n == 1 ? std::string(".unread") : ".unread-" + std::to_string(n);
        // symlink_status does not follow links, so a dangling link also counts as a taken name.
        // The test must come before the rename, which on POSIX systems replaces an existing file.
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(path, aside, ec);
        if (ec)
            return fail("Файл «" + pathText(path) + "» не удалось переименовать в «" + pathText(aside.filename()) +
                        "»: " + writeFailureReason(ec.value(), path.parent_path()));
        return aside;
    }
    return fail("Файл «" + pathText(path) + "» не удалось переименовать: все имена вида «" + pathText(path.filename()) +
                ".unread-N» заняты.");
}

Result<LoadedSettings> readSettings(const fs::path& path, const Settings& defaults, char decimalSeparator)
{
    std::error_code ec;
    if (!fs::exists(path, ec)) return LoadedSettings{defaults, false, {}};
    Result<std::string> bytes = readFileBytes(path, kMaxSettingsFileBytes);
    if (!bytes) return fail(bytes.error());
    // Damaged lines are no error here: they come back in unreadLines with a successful result.
    return parseSettings(*bytes, defaults, decimalSeparator);
}

fs::path settingsFolder(const fs::path& programFolder, const fs::path& configFolder,
                        const std::function<bool(const fs::path&)>& isWritable)
{
    // An empty function counts as "not writable"; calling it would throw std::bad_function_call.
    return isWritable && isWritable(programFolder) ? programFolder : configFolder;
}

fs::path settingsFileToRead(const fs::path& programFolder, const fs::path& configFolder,
                            const std::function<bool(const fs::path&)>& isWritable)
{
    const fs::path name = fs::u8path(kSettingsFileName);
    const fs::path folder = settingsFolder(programFolder, configFolder, isWritable);
    std::error_code ec;
    // Only reading falls back to the program's folder; settingsFolder still names the
    // configuration folder for writing. The error_code overloads make a failed check count as "not
    // there" instead of throwing.
    if (folder != programFolder && !fs::exists(folder / name, ec) && fs::exists(programFolder / name, ec))
        return programFolder / name;
    return folder / name;
}

bool readLocalizationFile(const fs::path& path)
{
    // Only this read decides the result; the decoded lines are dropped at once.
    const Result<std::string> bytes = readFileBytes(path, kMaxLocalizationFileBytes);
    if (!bytes) return false;
    (void)splitLines(decodeTextFile(*bytes));
    return true;
}

}  // namespace sv
