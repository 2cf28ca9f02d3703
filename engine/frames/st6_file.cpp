/*
 * Reads camera frames made of a text header and, from kSt6DataOffset on, rows of 16-bit pixels,
 * low byte first. parseSt6Header turns the header into an St6Header or a worded refusal; the
 * description, caption, preview and pixel reader work from that struct, so parsing comes first.
 * st6SizeFromHeader is a shorter way to the size alone, built on the same splitHeader and
 * splitKey, so both agree on what a line and a key are. checkSt6Readable compares the file length
 * with the frame size and stands before both routines that touch pixels. readSt6Pixels fills one
 * slot of a FrameStore and widens a brightness range the caller passes in.
 */
#include "engine/frames/st6_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>

#include "engine/core/text_codec.h"
#include "engine/core/parallel.h"
#include "engine/frames/frame_text.h"
#include "engine/frames/st6_first_line.h"
#include "engine/model/frame_store.h"

namespace sv {

namespace {
// Small frames are read on the calling thread; starting threads would cost more than the read.
// Large ones in four bands of rows a thread, so that the busy pointer moves while they are read.
std::size_t readerChunks(std::size_t pixels)
{
    // The limit is 65536 pixels: 256 x 256 is split, 255 x 256 (65280) is read in one piece. With
    // 8 threads a split frame makes 32 bands.
    return pixels >= (std::size_t{1} << 16) ? 4 * std::size_t{threadCount()} : 1;
}
}  // namespace
namespace {

// Header lines of the first 2048 bytes. Lines end in LF CR as the camera writes them; CR LF and
// bare LF or CR are accepted too. `complete` tells whether an "End" line was met.
struct HeaderLines {
    // The non-empty lines in file order. When `complete` is set, the last of them is the "End"
    // line.
    std::vector<std::string> lines;
    bool complete = false;
};

// Collects bytes into `cur` and closes a line at either line-end byte. Nothing after the first
// "End" line is looked at, so whatever fills the rest of the header block never turns into lines.
HeaderLines splitHeader(const ByteReader& f)
{
    HeaderLines out;
    const std::size_t limit = std::min<std::size_t>(f.size(), kSt6DataOffset);
    std::string cur;
    auto flush = [&]() {
        // The second byte of an LF CR or CR LF pair arrives with `cur` empty and is dropped here;
        // this is what lets one loop take every style of line end. Blank lines vanish the same
        // way.
        if (cur.empty()) return false;
        // The camera software writes its text in the Windows code page; UTF-8 is kept as it is.
        out.lines.push_back(looksLikeUtf8(cur) ? cur : cp1251ToUtf8(cur));
        // Only the first three letters are compared, so any line that begins with "End" closes the
        // header. The test must come before `cur` is cleared.
        const bool end = cur.rfind("End", 0) == 0;
        cur.clear();
        return end;
    };
    for (std::size_t i = 0; i < limit; ++i) {
        const char c = static_cast<char>(f.byteAt(i));
        if (c == '\n' || c == '\r') {
            if (flush()) {
                out.complete = true;
                return out;
            }
        } else {
            cur.push_back(c);
        }
    }
    // A last line cut by the end of the header block (or of the file) counts only when it is "End"
    // and the file goes on beyond it.
    if (cur.rfind("End", 0) == 0 && f.size() > limit) {
        out.lines.push_back(cur);
        out.complete = true;
    }
    // Without an "End" line `complete` stays false and an unfinished last line is dropped.
    // parseSt6Header then refuses the file, and st6SizeFromHeader gives no size.
    return out;
}

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// A header line's key and value, split at its first "=": the camera writes "Key = Value", other
// writers "Key=Value", "Key =Value" or "Key= Value"; the blanks around the sign are none of the
// key's or the value's. A line without a sign is its own key, with an empty value.
std::pair<std::string, std::string> splitKey(const std::string& line)
{
    const auto q = line.find('=');
    // A sign in the first column leaves no room for a key, so "=5" counts as a line without a
    // sign: the key is "=5" and the value is empty.
    std::string key = q == std::string::npos || q == 0 ? line : line.substr(0, q);
    std::size_t b = 0, e = key.size();
    while (b < e && isBlankOrTab(key[b])) ++b;
    while (e > b && isBlankOrTab(key[e - 1])) --e;
    key = key.substr(b, e - b);
    if (q == std::string::npos || q == 0) return {key, {}};
    std::size_t v = q + 1;
    while (v < line.size() && isBlankOrTab(line[v])) ++v;
    // For " Width = 160" this gives "Width" and "160". Blanks after the value stay in it;
    // parseDate and parseTime skip such blanks themselves.
    return {key, line.substr(v)};
}

// A message's words for a header line: the line as it stands, quoted.
std::string headerLineText(const std::string& line) { return "строка заголовка «" + quotedHeaderLine(line) + "»"; }

// For a key the header lacks: the first line before "End" that begins with the key's name in any
// case, blanks before it aside (a line the reader could not take as the key: "Width: 160",
// "WIDTH = 160"), as words to add to the refusal; empty when there is none.
std::string unreadKeyLine(const std::vector<std::string>& lines, std::string_view key)
{
    for (const std::string& line : lines) {
        // Text after "End" is no header, so it must not be quoted as a misspelt key.
        if (line.rfind("End", 0) == 0) break;
        std::size_t b = 0;
        while (b < line.size() && isBlankOrTab(line[b])) ++b;
        // Keeps line[b + i] below inside the line when fewer characters remain than the key has.
        if (line.size() - b < key.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(line[b + i])) == std::tolower(static_cast<unsigned char>(key[i]));
        // The text begins with a space because the caller appends it to a finished sentence.
        if (same) return " Не читается " + headerLineText(line) + ": ключ и значение пишутся как «" + std::string(key) + " = значение».";
    }
    return {};
}

// Stricter than st6LeadingNumberRead: the value must be a number from end to end, without an
// exponent, and a comma serves as decimal mark too. "2.5" gives 2 and "3,5" gives 4, while "2 x"
// and an empty value return false and leave `out` untouched.
bool parseInteger(const std::string& text, long long& out)
{
    // The value as a whole: blanks around a number, which is rounded half to even.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t j = text.size();
    while (j > i && text[j - 1] == ' ') --j;
    const std::string t = text.substr(i, j - i);
    if (t.empty()) return false;
    std::size_t k = 0;
    if (t[k] == '+' || t[k] == '-') ++k;
    bool digits = false, point = false;
    for (; k < t.size(); ++k) {
        if (std::isdigit(static_cast<unsigned char>(t[k]))) digits = true;
        else if ((t[k] == '.' || t[k] == ',') && !point) point = true;
        else return false;
    }
    // Refuses a lone sign or a lone decimal mark, which pass the loop above without one digit.
    if (!digits) return false;
    std::string norm = t;
    std::replace(norm.begin(), norm.end(), ',', '.');
    const double v = std::strtod(norm.c_str(), nullptr);
    // Below 9e15 a double still holds each whole number exactly, and the result fits a long long.
    // An endless row of digits, read as infinity, fails here too.
    if (!(std::fabs(v) < 9e15)) return false;
    out = roundNearestEven(v);
    return true;
}

// The separator decides the order of the parts: "3/14/21" is month first, "14.3.21" day first, and
// both give "14.03.2021". `out` is written only when the date is valid.
bool parseDate(const std::string& value, std::string& out)
{
    int a = 0, b = 0, c = 0;
    char s1 = 0, s2 = 0, tail = 0;
    // Exactly five conversions must succeed: a sixth means that text follows the date. Unequal
    // separators, as in "1.2/2020", are refused as well.
    if (std::sscanf(value.c_str(), " %d%c%d%c%d %c", &a, &s1, &b, &s2, &c, &tail) != 5 || s1 != s2) return false;
    int d, m, y;
    if (s1 == '/') { m = a; d = b; y = c; }
    else if (s1 == '.') { d = a; m = b; y = c; }
    else if (s1 == '-') {
        // With dashes, a first number over 31 cannot be a day, so "1999-12-31" is read year first
        // and "31-12-1999" day first.
        if (a > 31) { y = a; m = b; d = c; } else { d = a; m = b; y = c; }
    } else return false;
    // Two-digit years fall in 1930..2029: 29 becomes 2029 and 30 becomes 1930.
    if (y >= 0 && y < 30) y += 2000;
    else if (y >= 30 && y < 100) y += 1900;
    // February has 29 here; the leap-year test further down takes that day away from common years.
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it indexes `days`; the order of these conditions matters.
    if (m < 1 || m > 12 || d < 1 || d > days[m - 1] || y < 100 || y > 9999) return false;
    if (m == 2 && d == 29 && !((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return false;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d, m, y);
    out = buf;
    return true;
}

// Takes hours and minutes, optional seconds, and an optional AM or PM in any case; "2:05:30 pm"
// gives "14:05:30" and "9:07" gives "9:07:00".
bool parseTime(const std::string& value, std::string& out)
{
    int h = 0, m = 0, s = 0, n = 0;
    char rest[16] = {};
    // %n stores how many characters were read but does not count as a conversion, hence the
    // comparison with 2. The rest of the value starts at that offset.
    const int got = std::sscanf(value.c_str(), " %d:%d%n", &h, &m, &n);
    if (got != 2) return false;
    std::string tail = value.substr(static_cast<std::size_t>(n));
    if (!tail.empty() && tail[0] == ':') {
        int n2 = 0;
        if (std::sscanf(tail.c_str(), ":%d%n", &s, &n2) != 1) return false;
        tail = tail.substr(static_cast<std::size_t>(n2));
    }
    // The width 15 leaves room for the closing zero in rest[16]. If only blanks remain, nothing is
    // converted and the hours are taken as a 24-hour clock.
    if (std::sscanf(tail.c_str(), " %15s", rest) == 1) {
        std::string ap = rest;
        for (char& ch : ap) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // 12 PM stays 12 and 12 AM becomes 0. Any word other than AM or PM refuses the time.
        if (ap == "PM" && h < 12) h += 12;
        else if (ap == "AM" && h == 12) h = 0;
        else if (ap != "AM" && ap != "PM") return false;
    }
    // Checked after the AM/PM shift, so that the hour tested is the one written out.
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return false;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", h, m, s);
    out = buf;
    return true;
}

}  // namespace

// Measures the longest number at the start of the value and ignores what follows: "100.5 mm" gives
// 100.5. Besides the value it tells whether the number was too large or too small for a double,
// which the value alone could not show, being 0 in both cases.
St6Number st6LeadingNumberRead(const std::string& value)
{
    std::size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
    std::size_t j = i;
    if (j < value.size() && (value[j] == '+' || value[j] == '-')) ++j;
    const std::size_t digitsStart = j;
    while (j < value.size() && std::isdigit(static_cast<unsigned char>(value[j]))) ++j;
    if (j < value.size() && value[j] == '.') {
        ++j;
        while (j < value.size() && std::isdigit(static_cast<unsigned char>(value[j]))) ++j;
    }
    // No digit was found: the value is empty, is a word, or has just a sign or a point. The result
    // is then a default St6Number.
    if (j == digitsStart || (j == digitsStart + 1 && value[digitsStart] == '.')) return {};
    // Digits other than 0 before the exponent: a number that reads as 0 is then too small to hold.
    bool nonZero = false;
    for (std::size_t d = digitsStart; d < j; ++d) nonZero = nonZero || (value[d] >= '1' && value[d] <= '9');
    // An exponent only when digits follow it.
    if (j < value.size() && (value[j] == 'E' || value[j] == 'e')) {
        // `j` moves only once a digit of the exponent is seen, so "2E" and "2e+x" both read as 2.
        std::size_t k = j + 1;
        if (k < value.size() && (value[k] == '+' || value[k] == '-')) ++k;
        if (k < value.size() && std::isdigit(static_cast<unsigned char>(value[k]))) {
            while (k < value.size() && std::isdigit(static_cast<unsigned char>(value[k]))) ++k;
            j = k;
        }
    }
    // strtod gets only the characters measured above, so forms it would accept by itself, such as
    // hexadecimal or "inf", do not get through: "0x10" reads as 0.
    const double v = std::strtod(value.substr(i, j - i).c_str(), nullptr);
    if (!std::isfinite(v)) return {0.0, true, false};
    // "0.000" is a true zero, having no digit from 1 to 9; "1e-400" has one and still comes out as
    // 0, so it is marked too small.
    return {v, false, v == 0.0 && nonZero};
}

// Drops the flags, so a number too large for a double reads as 0 here.
double st6LeadingNumber(const std::string& value) { return st6LeadingNumberRead(value).value; }

// Checks run from coarse to fine: the first three bytes, the first line, the "End" line, each
// value in turn, and at last the size. The first failure ends the reading, so its message speaks
// of one fault only. Whether the pixels are all there is left to checkSt6Readable.
Result<St6Header> parseSt6Header(const ByteReader& f, const std::string& name)
{
    if (!f.has(0, 3) || f.byteAt(0) != 'S' || f.byteAt(1) != 'T' || f.byteAt(2) != '-') {
        std::string values;
        for (std::size_t i = 0; i < 3; ++i) {
            if (i) values += ", ";
            // A byte beyond the end of the file shows as "-": a file holding only "ST" is reported
            // as "83, 84, -".
            values += f.has(i, 1) ? std::to_string(f.byteAt(i)) : std::string("-");
        }
        return fail("Файл " + name + " не является растровым изображением формата ST-6 Image).\r\nЗначения первых байтов формата - " +
                    values);
    }
    // Rows of another coding ("ST-6 Compressed Image") would be taken for pixels: only the plain
    // image's first line is read.
    if (const std::string first = st6FirstLine(f); !isSt6PlainImageLine(first))
        return fail(frameFault(name, "первая строка заголовка «" + quotedHeaderLine(first) +
                                          "», а читаются только несжатые кадры, чья первая строка «ST-<камера> Image» "
                                          "(«ST-6 Image», «ST-7 Image» …)."));
    St6Header h;
    // Kept in the header so that checkSt6Readable can judge the length without the reader.
    h.fileLength = f.size();
    const HeaderLines hl = splitHeader(f);
    if (!hl.complete) return fail(frameFault(name, "в заголовке ST-6 нет строки End в пределах первых 2048 байт."));
    // Tell a missing key from one whose value is 0; the two get different messages.
    bool haveWidth = false, haveHeight = false;
    // Set by the field readers below and tested after each line; empty means that all is well so
    // far.
    std::string bad;
    // The line being read, and the ones that gave the size: a refusal quotes the line it could not
    // read.
    const std::string* current = nullptr;
    std::string widthLine, heightLine;
    auto outOfRange = [&] { bad = headerLineText(*current) + ": значение вне допустимого диапазона."; };
    // A number too large to hold (beyond a double, as 1e400 is) is refused as one beyond the field's
    // range is; one not 0 but too small to hold in the field (1e-400, or 1e-50 for a single) would
    // be kept as 0, and is refused too. Whole-number fields round small numbers to 0 as they are.
    auto int16 = [&](const std::string& v, std::int16_t& out) {
        const St6Number read = st6LeadingNumberRead(v);
        // A number too large comes with the value 0, which would pass the range test; 1 << 40
        // merely lies outside the range and makes it fail.
        const long long n = read.tooLarge ? 1LL << 40 : roundNearestEven(read.value);
        if (n < -32768 || n > 32767) outOfRange();
        else out = static_cast<std::int16_t>(n);
    };
    auto int32 = [&](const std::string& v, std::int32_t& out) {
        const St6Number read = st6LeadingNumberRead(v);
        // The range is tested while the number is still a double, because converting one that does
        // not fit to a 32-bit integer is undefined.
        const double d = read.tooLarge ? HUGE_VAL : std::nearbyint(read.value);
        if (d < -2147483648.0 || d > 2147483647.0) outOfRange();
        else out = static_cast<std::int32_t>(d);
    };
    auto single = [&](const std::string& v, float& out) {
        const St6Number read = st6LeadingNumberRead(v);
        const double d = read.value;
        const bool tooSmall = read.tooSmall || (d != 0.0 && static_cast<float>(d) == 0.0f);
        if (read.tooLarge || tooSmall || std::fabs(d) > std::numeric_limits<float>::max()) outOfRange();
        else out = static_cast<float>(d);
    };
    for (const std::string& line : hl.lines) {
        if (line.rfind("End", 0) == 0) break;
        auto [key, v] = splitKey(line);
        // Every line before "End" is kept, known or not. The first line has no sign and so becomes
        // a key with an empty value, by which describeSt6 finds the camera's name.
        h.entries.emplace_back(key, v);
        current = &line;
        // Keys must match letter for letter, and unknown ones are passed over. When a key is
        // repeated, its last value stays in the field.
        if (key == "File_version") int16(v, h.fileVersion);
        else if (key == "Data_version") int16(v, h.dataVersion);
        else if (key == "Exposure") single(v, h.exposure);
        else if (key == "Focal_length") single(v, h.focalLength);
        else if (key == "Aperture") single(v, h.aperture);
        else if (key == "Response_factor") single(v, h.responseFactor);
        else if (key == "Note") h.note = v;
        else if (key == "Background") int32(v, h.background);
        else if (key == "Range") single(v, h.range);
        else if (key == "Width") { int32(v, h.width); haveWidth = true; widthLine = line; }
        else if (key == "Height") { int32(v, h.height); haveHeight = true; heightLine = line; }
        else if (key == "Date") { if (!parseDate(v, h.date)) bad = headerLineText(line) + ": значение не является датой."; }
        else if (key == "Time") { if (!parseTime(v, h.time)) bad = headerLineText(line) + ": значение не является временем."; }
        else if (key == "Exposure_state") single(v, h.exposureState);
        else if (key == "Temperature") single(v, h.temperature);
        else if (key == "Number_exposures") int16(v, h.numberExposures);
        else if (key == "Each_exposure") single(v, h.eachExposure);
        else if (key == "History") h.history = v;
        else if (key == "Observer") h.observer = v;
        else if (key == "X_pixel_size") single(v, h.xPixelSize);
        else if (key == "Y_pixel_size") single(v, h.yPixelSize);
        else if (key == "Pedestal") single(v, h.pedestal);
        else if (key == "E_gain") single(v, h.eGain);
        else if (key == "User_1") h.user1 = v;
        else if (key == "User_2") h.user2 = v;
        else if (key == "User_3") h.user3 = v;
        else if (key == "User_4") h.user4 = v;
        else if (key == "Filter") h.filter = v;
        else if (key == "Readout_mode") {
            long long n = 0;
            // Unlike the int16 fields, this one takes no text after the number: "1 fast" is
            // refused here but would give 1 for File_version.
            if (!parseInteger(v, n) || n < -32768 || n > 32767) bad = headerLineText(line) + ": значение не является целым числом.";
            else h.readoutMode = static_cast<std::int16_t>(n);
        }
        if (!bad.empty()) return fail(frameFault(name, bad));
    }
    if (!haveWidth) return fail(frameFault(name, "в заголовке ST-6 нет ключа Width." + unreadKeyLine(hl.lines, "Width")));
    if (!haveHeight) return fail(frameFault(name, "в заголовке ST-6 нет ключа Height." + unreadKeyLine(hl.lines, "Height")));
    // Later code multiplies the sides and uses them as array sizes, counting on both being within
    // 1..kMaxFrameSide.
    if (h.width < 1 || h.width > kMaxFrameSide)
        return fail(frameFault(name, "ширина изображения " + std::to_string(h.width) + " вне допустимого диапазона 1..32768 (" +
                                          headerLineText(widthLine) + ")."));
    if (h.height < 1 || h.height > kMaxFrameSide)
        return fail(frameFault(name, "высота изображения " + std::to_string(h.height) + " вне допустимого диапазона 1..32768 (" +
                                          headerLineText(heightLine) + ")."));
    return h;
}

Result<void> checkSt6Readable(const St6Header& h, const std::string& name)
{
    // The product is formed in 64 bits, since the largest frame takes 2^31 bytes of pixels, more
    // than a 32-bit int holds. A 160 x 120 frame needs 2048 + 38400 = 40448 bytes; a longer file
    // is accepted.
    const std::uint64_t need = kSt6DataOffset + 2ULL * static_cast<std::uint64_t>(h.width) * h.height;
    if (h.fileLength < need)
        return fail(frameFault(name, "файл обрезан: для " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                                          " пикселей нужно " + std::to_string(need) + " байт, а в файле " +
                                          std::to_string(h.fileLength) + "."));
    return {};
}

// Goes through the entries, not the fields, so the lines keep the order of the file. Most numbers
// are read again from their text, while versions, date, time and readout mode come from the parsed
// fields. Keys without a branch here give no line.
std::vector<std::string> describeSt6(const St6Header& h, char sep)
{
    std::vector<std::string> lines;
    auto num = [&](const std::string& v) { return formatSingle(static_cast<float>(st6LeadingNumber(v)), sep); };
    auto whole = [&](const std::string& v) {
        // Rounds half to even as the header reader does, so the size shown is the size used.
        return std::to_string(roundNearestEven(st6LeadingNumber(v)));
    };
    for (const auto& [key, v] : h.entries) {
        // The first line names the camera ("ST-6 Image", "ST-7 Image" …).
        if (isSt6PlainImageLine(key)) { lines.clear(); lines.push_back("Тип файла - " + key + " - формат ПЗС матрицы ST-6"); }
        else if (key == "File_version") lines.push_back("Версия файла " + std::to_string(h.fileVersion));
        else if (key == "Data_version") lines.push_back("Версия данных " + std::to_string(h.dataVersion));
        else if (key == "Exposure") lines.push_back("Выдержка " + num(v));
        else if (key == "Focal_length") lines.push_back("Фокусное расстояние " + formatFixedPattern(static_cast<float>(st6LeadingNumber(v)), 3, sep));
        else if (key == "Aperture") lines.push_back("Апертура " + formatFixedPattern(static_cast<float>(st6LeadingNumber(v)), 4, sep));
        else if (key == "Response_factor") lines.push_back("Коэффициент отклика " + formatFixedPattern(static_cast<float>(st6LeadingNumber(v)), 3, sep));
        else if (key == "Note") lines.push_back("Комментарий " + v);
        else if (key == "Background") lines.push_back("Уровень фоновой яркости " + whole(v));
        else if (key == "Range") lines.push_back("Диапазон значений яркости " + num(v));
        else if (key == "Width") lines.push_back("Ширина = " + whole(v));
        else if (key == "Height") lines.push_back("Высота = " + whole(v));
        else if (key == "Date") lines.push_back("Дата " + h.date);
        else if (key == "Time") lines.push_back("Время " + h.time);
        else if (key == "Exposure_state") lines.push_back("Состояние экспозиции " + num(v));
        else if (key == "Temperature") lines.push_back("Температура = " + num(v));
        else if (key == "Number_exposures") lines.push_back("Число экспозиций = " + whole(v));
        else if (key == "Each_exposure") lines.push_back("Каждая экспозиция [1/100 c] = " + num(v));
        else if (key == "History") lines.push_back("Хронология: " + v);
        else if (key == "Observer") lines.push_back("Наблюдатель = " + v);
        else if (key == "X_pixel_size") lines.push_back("Размер пикселя по Х = " + num(v) + " мм");
        else if (key == "Y_pixel_size") lines.push_back("Размер пикселя по Y = " + num(v) + " мм");
        else if (key == "Pedestal") lines.push_back("Постоянная составляющая " + num(v));
        else if (key == "E_gain") lines.push_back("Коэф. перевода знач. в пикселе и электр. зарядом = " + num(v));
        else if (key == "User_1") lines.push_back("1-й пользователь " + v);
        else if (key == "User_2") lines.push_back("2-й пользователь " + v);
        else if (key == "User_3") lines.push_back("3-й пользователь " + v);
        else if (key == "User_4") lines.push_back("4-й пользователь " + v);
        else if (key == "Filter") lines.push_back(v == "None" ? std::string("Без фильтра") : "Фильтр " + v);
        else if (key == "Readout_mode") lines.push_back("Режим считывания = " + std::to_string(h.readoutMode));
    }
    return lines;
}

std::string st6SizeCaption(const St6Header& h) { return std::to_string(h.width) + " x " + std::to_string(h.height); }

// Gives no reason on failure and looks at no key but the two sizes, so a header with, say, an
// unreadable date still yields its size. Neither the wording of the first line nor the file length
// is checked.
std::optional<std::pair<int, int>> st6SizeFromHeader(const ByteReader& f)
{
    if (!f.has(0, 3) || f.byteAt(0) != 'S' || f.byteAt(1) != 'T' || f.byteAt(2) != '-') return std::nullopt;
    const HeaderLines hl = splitHeader(f);
    long long w = 0, h = 0;
    bool end = false;
    for (const std::string& line : hl.lines) {
        if (line.rfind("End", 0) == 0) { end = true; break; }
        auto [key, v] = splitKey(line);
        if (key == "Width") w = roundNearestEven(st6LeadingNumber(v));
        else if (key == "Height") h = roundNearestEven(st6LeadingNumber(v));
    }
    // A missing key leaves 0, and a number too large for a double reads as 0, so the lower limit
    // catches both.
    if (!end || w < 1 || h < 1 || w > kMaxFrameSide || h > kMaxFrameSide) return std::nullopt;
    return std::make_pair(static_cast<int>(w), static_cast<int>(h));
}

// Picks the nearest pixel for each preview point, then stretches the brightness found to grey
// levels. A frame that fits the preview area is taken pixel for pixel.
PreviewImage previewSt6(const ByteReader& f, const St6Header& h)
{
    PreviewImage img;
    // A file too short gives an empty image; passing this check also means that the pixel
    // positions read below lie within the file.
    if (!checkSt6Readable(h, {}).ok()) return img;
    const int W = h.width, H = h.height;
    int cols = W, rows = H;
    double scale = 1.0;
    if (W > kPreviewAreaWidth || H > kPreviewAreaHeight) {
        if (previewIsRelativelyWide(W, H)) {
            const int boxH = static_cast<int>(roundNearestEven(static_cast<double>(H) * kPreviewAreaWidth / W));
            // The scale refers to the whole area while two columns fewer are drawn, so the last
            // column samples about 2 * scale pixels before the right edge.
            scale = static_cast<float>(static_cast<float>(W) / kPreviewAreaWidth);
            cols = kPreviewAreaWidth - 2;
            rows = boxH - 2;
        } else {
            const int boxW = static_cast<int>(roundNearestEven(static_cast<double>(W) * kPreviewAreaHeight / H));
            scale = static_cast<float>(static_cast<float>(H) / kPreviewAreaHeight);
            rows = kPreviewAreaHeight - 2;
            cols = boxW - 2;
        }
    }
    // A very long, thin frame can make the box less than three points high or wide, which less 2
    // gives zero or below; one row or column is kept.
    cols = std::max(cols, 1);
    rows = std::max(rows, 1);
    img.width = cols;
    img.height = rows;
    img.scale = scale;
    std::vector<std::uint16_t> values(static_cast<std::size_t>(cols) * rows);
    // Starts from the frame's first pixel. In a reduced preview only this pixel and the sampled
    // ones count, so the range may be narrower than the frame's own.
    int lo = f.wordAt(kSt6DataOffset), hi = lo;
    for (int r = 1; r <= rows; ++r) {
        // Positions count from 1. At scale 2.5, rows 1, 2, 3 take source rows 2, 5, 8. The clamp
        // matters for thin frames: with one source row and scale 4, row 4 becomes row 1.
        const long long sy = std::clamp<long long>(roundNearestEven(r * scale), 1, H);
        for (int c = 1; c <= cols; ++c) {
            const long long sx = std::clamp<long long>(roundNearestEven(c * scale), 1, W);
            const std::uint16_t v = f.wordAt(kSt6DataOffset + 2 * static_cast<std::size_t>((sy - 1) * W + (sx - 1)));
            values[static_cast<std::size_t>(r - 1) * cols + (c - 1)] = v;
            lo = std::min<int>(lo, v);
            hi = std::max<int>(hi, v);
        }
    }
    // When even the darkest value found is above 32768, greys start at 50 instead of 0.
    const float floorLevel = lo > 32768 ? 50.0f : 0.0f;
    img.rgb.resize(values.size());
    if (hi == lo) {
        // Nothing to stretch: a uniform grey at the floor of the range.
        const int g = static_cast<int>(floorLevel);
        std::fill(img.rgb.begin(), img.rgb.end(), packRgb(g, g, g));
        return img;
    }
    // Here hi > lo, so the division is defined. The darkest value maps to floorLevel and the
    // brightest to 255: with lo 1000 and hi 6100 the gain is 0.05 and the offset 50, so 3000
    // becomes 100. With lo 40000 and hi 44100 the offset is 1950, and lo becomes 50.
    const float gain = (255.0f - floorLevel) / static_cast<float>(hi - lo);
    const float offset = gain * static_cast<float>(lo) - floorLevel;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int g = static_cast<int>(roundNearestEven(static_cast<float>(values[i]) * gain - offset));
        img.rgb[i] = packRgb(g, g, g);
    }
    return img;
}

// Copies the pixels into one slot and widens the brightness range given. The store must already
// have the frame's size. Each refusal comes before anything in the store or the range is changed.
Result<void> readSt6Pixels(const ByteReader& f, const St6Header& h, const std::string& name, FrameStore& store,
                           int slot, std::int32_t& minBrightness, std::int32_t& maxBrightness, Progress* progress)
{
    if (auto ok = checkSt6Readable(h, name); !ok) return ok;
    if (slot < 1 || slot > kFrameSlots) return fail(frameFault(name, "неверный номер кадра."));
    if (store.width != h.width || store.height != h.height)
        return fail(frameFault(name, "размер " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                                          " не совпадает с размером кадров объекта " + std::to_string(store.width) +
                                          " x " + std::to_string(store.height) + "."));
    const std::size_t W = static_cast<std::size_t>(h.width), H = static_cast<std::size_t>(h.height);
    // The rows are written straight into this buffer with no resizing, so it must already hold W *
    // H values.
    auto& dst = store.slot16(slot);
    const std::uint8_t* src = f.data() + kSt6DataOffset;
    // A maximum of -1 means there is no range yet, and both ends start from the first pixel.
    // Otherwise the range passed in is kept and only widened, so it can span several frames.
    if (maxBrightness == -1) minBrightness = maxBrightness = f.wordAt(kSt6DataOffset);
    // The bands start from these copies, because minBrightness and maxBrightness may be changing
    // under the lock while another band begins.
    std::int32_t lo = minBrightness, hi = maxBrightness;
    std::mutex merge;
    if (progress) progress->start(stepOver(7, static_cast<long>(H)), 1.0f);
    // Each band writes only its own rows of the slot, so the pixels need no lock.
    parallelChunks(H, [&](std::size_t begin, std::size_t end, std::size_t) {
        std::int32_t cl = lo, ch = hi;
        for (std::size_t y = begin; y < end; ++y) {
            const std::uint8_t* row = src + 2 * y * W;
            std::uint16_t* out = dst.data() + y * W;
            for (std::size_t x = 0; x < W; ++x) {
                // Put together byte by byte, the value does not depend on the machine's byte
                // order: bytes 0x34, 0x12 give 0x1234.
                const std::uint16_t v = static_cast<std::uint16_t>(row[2 * x] | (row[2 * x + 1] << 8));
                out[x] = v;
                if (v < cl) cl = v;
                if (v > ch) ch = v;
            }
        }
        advance(progress, end - begin);
        std::lock_guard<std::mutex> g(merge);
        // Each band merges its own extremes once, at its end. Minimum and maximum do not depend on
        // order, so the result is the same however the threads finish.
        minBrightness = std::min(minBrightness, cl);
        maxBrightness = std::max(maxBrightness, ch);
    }, readerChunks(static_cast<std::size_t>(W) * static_cast<std::size_t>(H)));
    // These describe the store as a whole, not the slot, so the frame read last decides them.
    store.bitsPerPixel = 16;
    store.format = FrameFormat::ST;
    store.tgaImageType = 0;
    return {};
}

}  // namespace sv
