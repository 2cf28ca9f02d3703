/*
 * Turns a neuron's weights into the text of the weights file and reads such text back. Writing
 * lays out three scalars and ten 7 × 7 matrices, then an underline and a report built from the
 * training summary. Reading decodes the bytes, requires a matrix row before the underline, then
 * scans each line for keys and marks every weight it stores. The marks are counted at the end, so
 * an incomplete file is refused. Parsing fills a copy of the caller's weights, which is handed
 * over only after success. The matrix names, their order and the underline are shared by both
 * directions and must change together.
 */
#include "engine/network/weights_file.h"

#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/number_parsers.h"
#include "engine/core/text_codec.h"
#include "engine/core/text_file.h"
#include "engine/core/number_format.h"

namespace sv {

namespace {

// The order is the file's own numbering of the matrices: 0..4 weights, 5..9 their inertia. The
// names table in readInto repeats these names with an opening bracket, so both tables must keep
// the same spelling and order.
const char* const kMatrixNames[10] = {"ВесИнтен", "ВесЭллип", "ВесАзим", "ВесАзимПоY", "ВесОС",
                                      "ИнерИн",   "ИнерЭл",   "ИнерАз",  "ИнерАY",     "ИнерОС"};
// The weight kinds of the five matrices in the order of kMatrixNames (their inertia follows them there).
const int kMatrixKinds[5] = {KindIntensity, KindEllipticity, KindAzimuth, KindAzimuthY, KindFeedback};
// The reader ends the weights section at a line that starts with four underscores, so this line
// must keep at least that many.
const std::string kUnderline(72, '_');

// The pattern's decimals, more where the value needs them to read back as the same Single.
std::string weightText(double v, int decimals, char sep) { return formatFixedAsSingle(v, decimals, sep); }

// For m = 5..9 the value comes from element (i, j, 3) of the inertia, the same element the reader
// fills. So m = 7 gives the inertia of kMatrixKinds[2], the azimuth.
float matrixValue(const WeightSet& w, int m, int i, int j)
{
    if (m < 5) return w.matrix(kMatrixKinds[m])(i, j);
    return static_cast<float>(w.inertia(kMatrixKinds[m - 5])(i, j, 3));
}

}  // namespace

// Keys and spacing here form the format that readInto parses, while the wording after the
// underline is free except for the steepness line.
std::string writeWeightsText(const WeightSet& w, const TrainingSummary& s, char sep)
{
    std::string o;
    // Adds the CR LF itself, so a text that already ends in one leaves an empty line after it.
    const auto line = [&](const std::string& text) { o += text + "\r\n"; };
    line("Смещение = " + weightText(w.Смещение, 3, sep) + "        'В первой части файла задаются весовые коэффициенты нейрона");
    line("НачальнаяСуммаСинапсов = " + weightText(w.НачальнаяСуммаСинапсов, 3, sep));
    line("ВесАзимутаОбщий = " + weightText(w.ВесАзимутаОбщий, 4, sep));
    for (int m = 0; m < 10; ++m) {
        const std::string name = kMatrixNames[m];
        for (int i = 1; i <= 7; ++i) {
            const std::string r = std::to_string(i);
            const auto key = [&](int j) { return name + "(" + r + "; " + std::to_string(j) + ")"; };
            const auto val = [&](int j) { return weightText(matrixValue(w, m, i, j), 3, sep); };
            // Four pairs are joined with uneven blanks around the colons and equals signs. The
            // reader skips blanks before "=" and before a value, and finds the keys by scanning,
            // so the spacing carries no meaning.
            std::string t = key(1) + " = " + val(1) + " :" + key(2) + " =" + val(2) + " : " + key(3) + " = " + val(3) +
                            ": " + key(4) + " = " + val(4);
            for (int j = 5; j <= 7; ++j) t += " : " + key(j) + " = " + val(j);
            // Separates one matrix from the next by an empty line.
            if (i == 7) t += "\r\n";
            line(t);
        }
    }
    // The report for the reader of the file.
    line(kUnderline);
    line("Во второй части файла данные для анализа. Они не считываются программой:");
    static const char* const results[11] = {
        "Нейросеть обучается распознаванию относительной глубины объектов.",
        "Нейросеть обучается распознаванию наклона объектов.",
        "Нейросеть обучается распознаванию направления наклона объектов.",
        "Нейросеть обучается распознаванию наклона объектов по горизонтали.",
        "Нейросеть обучается распознаванию наклона объектов по вертикали.",
        "Нейросеть обучается распознаванию направления наклона объектов без знака по горизонтали.",
        "Нейросеть обучается распознаванию знака угла наклона объектов по горизонтали.",
        "Нейросеть обучается распознаванию знака угла наклона объектов по вертикали.",
        "Нейросеть обучается распознаванию направления наклона объектов без знака по вертикали.",
        "Нейросеть обучается распознаванию направления наклона объектов без знака по горизонтали, повёрнутой на 60°.",
        "Нейросеть обучается распознаванию направления наклона объектов без знака по горизонтали, повёрнутой на 120°."};
    // Result types count from 1 and the table from 0. A type outside 1..11 prints no line instead
    // of reading past the table.
    if (s.resultType >= 1 && s.resultType <= 11) line(results[s.resultType - 1]);
    const auto f = [&](double v, int d) { return formatFixedPattern(v, d, sep); };
    line("А) Значение функции энергии регуляризации (негладкости) решения = " + f(s.energySmoothness, 3));
    line("Б) Значение функции энергии относительной ошибки решения = " + f(s.energyRelativeError, 3) +
         (s.kb == 0.0 ? " (не учитывается в функции энергии, т.к. kb = 0)" : ""));
    line("В) Значение функции энергии абсолютной ошибки решения = " + f(s.energyAbsoluteError, 3));
    line(kUnderline);
    // The weighted sum is formed here from the three unweighted energies printed above, so with kb
    // = 0 the relative error is shown but adds nothing.
    const double total = s.ka * s.energySmoothness + s.kc * s.energyAbsoluteError + s.kb * s.energyRelativeError;
    line("Итоговое значение функции энергии = " + f(total, 3));
    line("Средняя относительная ошибка решения = " + f(static_cast<float>(s.meanRelativeError * 100.0f), 3) + "%\r\n");
    const auto changeLine = [&](long a, long b, double v) {
        line("C " + std::to_string(a) + " по " + std::to_string(b) + " итерацию относительное изменение энергии составило " + f(v, 5));
    };
    // Integer division finds the last full thousands. At iteration 2500 this line covers 1 to 1001
    // and the next one 1001 to 2001; below 2001 there is no earlier thousand to report.
    if (s.iteration >= 2001) changeLine((s.iteration / 1000 - 2) * 1000 + 1, (s.iteration / 1000 - 1) * 1000 + 1, s.previousEnergyChange1000);
    if (s.iteration >= 1001) {
        changeLine((s.iteration / 1000 - 1) * 1000 + 1, (s.iteration / 1000) * 1000 + 1, s.energyChange1000);
        line("Критерий для снижения температуры: Относительное изменение энергии < " + f(0.0011, 5));
    }
    line("Температура = " + f(s.temperature, 3));
    line("Критерий остановки обучения: Температура <= " + f(0.05, 3));
    const int last = std::abs(s.convergenceCycles) % 10;
    line("Сошлось за " + std::to_string(s.convergenceCycles) +
         (last == 1 ? " цикл." : (last >= 2 && last <= 4 ? " цикла." : " циклов.")));
    static const char* const kind3[3] = {"Функция активации нейронов - синусоидная (типа В1): sin(s/2 - п/2)*п + п",
                                         "Функция активации нейронов - синусоидная (типа В2): sin(s)*(п/2)",
                                         "Функция активации нейронов - синусоидная (типа В3): sin(s/2)*п"};
    static const char* const kind4[3] = {
        "Функция активации нейронов - кусочносинусоидная (типа Г1): sin(s/2 - п/2)*п + п  от 0 до 2п",
        "Функция активации нейронов - кусочносинусоидная (типа Г2): sin(s)*(п/2) от —п/2 до п/2",
        "Функция активации нейронов - кусочносинусоидная (типа Г3): sin(s/2)*п  от —п до п"};
    static const char* const kind5[3] = {"Функция активации нейронов - кусочнолинейная (типа Д1): s  в диапазоне от 0 до 2п",
                                         "Функция активации нейронов - кусочнолинейная (типа Д2): s  в диапазоне от —п/2 до п/2",
                                         "Функция активации нейронов - кусочнолинейная (типа Д3): s  в диапазоне от —п до п"};
    static const char* const kind7[3] = {
        "Функция активации нейронов - обратная кусочносинусоидная (типа Е1): -sin(s/2-п/2)*п + п  от 0 до 2п",
        "Функция активации нейронов - обратная кусочносинусоидная (типа Е2): -sin(s)*(п/2)  от —п/2 до п/2",
        "Функция активации нейронов - обратная кусочносинусоидная (типа Е3): -sin(s/2)*п  от —п до п"};
    // The four tables of periodic and piecewise functions have one entry per direction range 0..2.
    // With any other range those kinds print nothing, which keeps the index inside the tables.
    const bool range = s.directionRange >= 0 && s.directionRange <= 2;
    switch (s.activationKind) {
    case 0:
        line("Функция активации нейронов - синусоидно-возрастающая (типа А): [sin(x) + x]/п  Она cимметрична вокруг оси абсцисс.");
        break;
    case 1: line("Функция активации нейронов - синусоидно-возрастающая (типа Б): [sin(x) + x]/п + 1"); break;
    case 2: line("Функция активации нейронов - сигмоидная: 1/[1 + exp(-2 * Крут-а * x)]"); break;
    case 3: if (range) line(kind3[s.directionRange]); break;
    case 4: if (range) line(kind4[s.directionRange]); break;
    case 5: if (range) line(kind5[s.directionRange]); break;
    case 7: if (range) line(kind7[s.directionRange]); break;
    case 8: line("Функция активации нейронов - сигмоидная в диапазоне (-1; 1): 2/[1 + exp(-2 * Крут-а * x)] - 1"); break;
    default: break;
    }
    // Only these two kinds use the steepness, so a file written for any other kind has no such
    // line, and reading it leaves the steepness of the starting weights. The text "Крутизна = "
    // must stay at the line's start, since the reader looks for exactly that in the report.
    if (s.activationKind == 2 || s.activationKind == 8) line("Крутизна = " + weightText(w.Крутизна, 5, sep));
    line(s.eightConnected ? "Регуляризация восьмисвязного cоседства - обрабатываются не только соседние растровые точки по "
                            "вертикали и горизонтали, но и по диагоналям, т.е. все 8."
                          : "Регуляризация четырёхсвязного cоседства - обрабатываются только соседние растровые точки по "
                            "вертикали и горизонтали, т.е. 4.");
    line(s.objects.size() > 1 ? "Обучение на изображениях" : "Обучение на изображении");
    static const char* const shapes[4] = {") сферы с габаритами ", ") фрагмента плоскости размером ",
                                          ") фрагмента вертикального цилиндра размером ",
                                          ") фрагмента горизонтального цилиндра размером "};
    for (std::size_t k = 0; k < s.objects.size(); ++k) {
        const auto& ob = s.objects[k];
        // Skips objects without a listed shape but keeps their place in the numbering: kinds 1, 0,
        // 2 print as 1) and 3).
        if (ob.selectionKind < 1 || ob.selectionKind > 4) continue;
        line(std::to_string(k + 1) + shapes[ob.selectionKind - 1] + formatGeneral(ob.width, 7, sep) + " x " +
             formatGeneral(ob.height, 7, sep));
    }
    line("Файл проекта обучения: " + s.projectFileName);
    return o;
}

// The name is a UTF-8 literal with Cyrillic letters; u8path converts it to the platform's path
// encoding.
Result<void> saveWeightsFile(const std::filesystem::path& folder, const WeightSet& w, const TrainingSummary& s, char sep)
{
    return writeFileAtomically(folder / std::filesystem::u8path(kWeightsFileName), writeWeightsText(w, s, sep));
}

namespace {

// A reading position in one decoded line. It holds a view, so the line must outlive it and stay
// unchanged. The methods move p forward only and stop at the end of the text.
struct Cursor {
    std::u32string_view t;
    std::size_t p = 0;
    void blanks()
    {
        while (p < t.size() && (t[p] == U' ' || t[p] == U'\t')) ++p;
    }
    // Skips blanks even when the character is absent, so after a false result p stands on the next
    // non-blank character and another character can be tried.
    bool take(char32_t c)
    {
        blanks();
        if (p < t.size() && t[p] == c) {
            ++p;
            return true;
        }
        return false;
    }
    // At most nine digits are taken, so the result fits an int (999999999 at most) and std::stoi
    // cannot overflow on it. A tenth digit stays unread and makes the caller's check for the
    // following separator or bracket fail.
    std::string digits()
    {
        std::string d;
        while (p < t.size() && t[p] >= U'0' && t[p] <= U'9' && d.size() < 9) d += static_cast<char>(t[p++]);
        return d;
    }
    // A value: digits, "-", "." and "," as written, either separator read; then an exponent written
    // after them ("2e5", "1E-05"), which scales the number rather than ending it at the letter.
    std::optional<double> value()
    {
        blanks();
        std::string v;
        // Collects every character that may occur in a number without judging their order; whether
        // something like "1-2" is a number is left to the parser. A comma becomes a point, so the
        // parser needs just one separator.
        while (p < t.size() && ((t[p] >= U'0' && t[p] <= U'9') || t[p] == U'-' || t[p] == U'.' || t[p] == U',') && v.size() < 64)
            v += t[p] == U',' ? '.' : static_cast<char>(t[p]), ++p;
        const std::optional<double> base = systemTextToDouble(v, '.');
        if (!base) return base;
        std::string rest;
        // Looks ahead without moving p, because what follows may be the next pair rather than an
        // exponent. Only the length of the exponent found is then consumed. For "2e5" the base is
        // 2, the rest begins with "e5", and the result is 200000.
        for (std::size_t q = p; q < t.size() && t[q] < 0x80 && rest.size() < 32; ++q) rest += static_cast<char>(t[q]);
        const WrittenExponent e = writtenExponent(rest);
        p += e.length;
        return scaledByPowerOfTen(*base, e.power);
    }
};

// The length test comes first: compare throws when the position lies beyond the end of the line.
bool startsWith(std::u32string_view line, std::size_t at, std::u32string_view key)
{
    return line.size() >= at + key.size() && line.compare(at, key.size(), key) == 0;
}

// A fault of the reading: the error number and description the message quotes, and what is wrong
// with the file in words.
struct ReadFault {
    int number;
    std::string description;
    std::string what;
};

// 3 + 490 = 493 values. The steepness is not among them, as it may be absent.
constexpr int kWeightCount = 3 + 10 * 49;  // the scalars and the ten 7 × 7 matrices

std::string elementName(int m, int i, int j)
{
    return std::string(kMatrixNames[m]) + "(" + std::to_string(i) + "; " + std::to_string(j) + ")";
}

}  // namespace

namespace {
// Writes into w as it goes and returns at the first fault, so after a fault w holds a mixture of
// old and new values. Callers must pass a copy they can discard.
std::optional<ReadFault> readInto(std::string_view bytes, WeightSet& w)
{
    // A UTF-8 file cut inside its last character reads as the text before it (and then lacks
    // weights), not as Windows-1251 text in which no key is recognised.
    if (const Utf8Census c = utf8Census(bytes); c.cutAtEnd) bytes = bytes.substr(0, c.firstInvalid);
    const std::vector<std::string> lines = splitLines(decodeTextFile(bytes));
    // One mark per matrix element and per scalar. A key that occurs twice overwrites the earlier
    // value but sets the same mark, so repeats cannot make up for a missing weight.
    std::array<std::array<bool, 49>, 10> seen{};
    std::array<bool, 3> scalars{};
    bool report = false, anyMatrix = false;
    // The opening bracket is part of each name: without it "ВесАзим" would also match the start of
    // "ВесАзимПоY" and of the scalar "ВесАзимутаОбщий".
    static const std::u32string names[10] = {U"ВесИнтен(", U"ВесЭллип(", U"ВесАзим(", U"ВесАзимПоY(", U"ВесОС(",
                                             U"ИнерИн(",   U"ИнерЭл(",   U"ИнерАз(",  U"ИнерАY(",     U"ИнерОС("};
    // A weights file has its matrix rows: without one it is some other file, whatever it holds.
    for (std::size_t k = 0; k < lines.size() && !anyMatrix; ++k) {
        const std::u32string line = decodeUtf8Lenient(lines[k]);
        // Names that occur only after the underline do not make a weights file.
        if (line.find(U"____") != std::u32string::npos) break;
        for (const std::u32string& n : names) anyMatrix = anyMatrix || line.find(n) != std::u32string::npos;
    }
    if (!anyMatrix)
        return ReadFault{13, "Несоответствие типа",
                         "Не файл весовых коэффициентов: в нём нет ни одной строки весовых коэффициентов "
                         "(таких, как \"ВесИнтен(1; 1) = \")."};
    // Raised before each line is parsed, so messages count lines from 1. The lambda below holds it
    // by reference and reads the current number.
    int lineNumber = 0;
    const auto at = [&](const std::string& what) { return "В строке " + std::to_string(lineNumber) + " " + what; };
    // Every value is kept in single precision: one beyond its range would enter the weights as an infinity.
    const auto number = [&](Cursor& c, auto& into, const std::string& name) -> std::optional<ReadFault> {
        const auto v = c.value();
        if (!v) {
            c.blanks();
            // Quotes at most 12 characters from where reading stopped, to keep the message short.
            const std::u32string_view text = c.t.substr(c.p, std::min<std::size_t>(c.t.size() - c.p, 12));
            return ReadFault{13, "Несоответствие типа",
                             at("значение " + name + " не читается как число: \"" + toUtf8(text) + "\".")};
        }
        // Written as a negated comparison so that a NaN, for which every comparison is false, is
        // refused as well.
        if (!(std::fabs(*v) <= std::numeric_limits<float>::max()))
            return ReadFault{6, "Переполнение", at("значение " + name + " слишком велико.")};
        // The scalars are doubles, yet they too pass through float, so all the values read have
        // the same precision.
        into = static_cast<float>(*v);
        return std::nullopt;
    };
    for (const std::string& raw : lines) {
        ++lineNumber;
        std::u32string line = decodeUtf8Lenient(raw);
        line.erase(0, line.find_first_not_of(U" \t") == std::u32string::npos ? line.size() : line.find_first_not_of(U" \t"));
        // Stays set to the end of the file: the underline and everything after it belong to the
        // report.
        if (startsWith(line, 0, U"____")) report = true;
        if (report) {
            // Only the steepness is taken from the report, from a line that starts with its key.
            if (startsWith(line, 0, U"Крутизна = ")) {
                // Position 10 is the blank after the "=" of the key (8 letters, a blank, "="). The
                // take that follows normally finds no second "=" and only skips blanks.
                Cursor c{line, 10};
                c.take(U'=');
                if (const auto fault = number(c, w.Крутизна, "Крутизна")) return fault;
            }
            continue;
        }
        // Tries every position because one line holds several pairs, up to seven in the files
        // written here. The test x + 1 < size also keeps an empty line from wrapping round.
        for (std::size_t x = 0; x + 1 < line.size(); ++x) {
            const auto scalar = [&](std::u32string_view key, int slot, double& into) -> std::optional<ReadFault> {
                Cursor c{line, x + key.size()};
                // The result is ignored, so a scalar is read even without "=", whereas a matrix
                // element requires it.
                c.take(U'=');
                if (auto fault = number(c, into, toUtf8(key))) return fault;
                // The steepness comes with slot -1 and sets no mark: it is read when present but
                // never required.
                if (slot >= 0) scalars[static_cast<std::size_t>(slot)] = true;
                return std::nullopt;
            };
            std::optional<ReadFault> fault;
            if (startsWith(line, x, U"Смещение")) fault = scalar(U"Смещение", 0, w.Смещение);
            else if (startsWith(line, x, U"НачальнаяСуммаСинапсов")) fault = scalar(U"НачальнаяСуммаСинапсов", 1, w.НачальнаяСуммаСинапсов);
            else if (startsWith(line, x, U"ВесАзимутаОбщий")) fault = scalar(U"ВесАзимутаОбщий", 2, w.ВесАзимутаОбщий);
            else if (startsWith(line, x, U"Крутизна")) fault = scalar(U"Крутизна", -1, w.Крутизна);
            else {
                for (int m = 0; m < 10; ++m) {
                    if (!startsWith(line, x, names[m])) continue;
                    Cursor c{line, x + names[m].size()};
                    c.blanks();
                    const std::string a = c.digits();
                    // The indices may be parted by ";", "," or blanks alone: "(1; 2)", "(1,2)" and
                    // "(1 2)" all give 1 and 2. In "(12)" the first index takes both digits, the
                    // second is empty, and the key is refused.
                    if (!(c.take(U';') || c.take(U','))) c.blanks();
                    c.blanks();
                    const std::string b = c.digits();
                    if (a.empty() || b.empty() || !c.take(U')') || !c.take(U'='))
                        return ReadFault{13, "Несоответствие типа",
                                         at("у ключа " + std::string(kMatrixNames[m]) + " нет индексов вида (i; j) = .")};
                    const int i = std::stoi(a), j = std::stoi(b);
                    // Must precede the assignment and the mark, as both use the indices directly.
                    if (i < 1 || i > 7 || j < 1 || j > 7)
                        return ReadFault{9, "Индекс за пределами допустимого диапазона",
                                         at("индекс " + std::string(kMatrixNames[m]) + "(" + a + "; " + b + ") вне пределов 1…7.")};
                    if (m < 5) fault = number(c, w.matrix(kMatrixKinds[m])(i, j), elementName(m, i, j));
                    else fault = number(c, w.inertia(kMatrixKinds[m - 5])(i, j, 3), elementName(m, i, j));
                    if (fault) return fault;
                    // Row by row from 0: element (2; 3) has mark 1 · 7 + 2 = 9. The final check
                    // turns it back with 9 / 7 + 1 = 2 and 9 % 7 + 1 = 3.
                    seen[static_cast<std::size_t>(m)][static_cast<std::size_t>((i - 1) * 7 + j - 1)] = true;
                    break;
                }
            }
            if (fault) return fault;
        }
    }
    // Every weight must be there: a file cut short would mix its weights with the ones in memory.
    static const char* const scalarNames[3] = {"Смещение", "НачальнаяСуммаСинапсов", "ВесАзимутаОбщий"};
    // Counted from the marks in the order the writer uses, so the element named as missing is the
    // first gap in a file cut short.
    int found = 0;
    std::string firstMissing;
    for (int k = 0; k < 3; ++k) {
        if (scalars[static_cast<std::size_t>(k)]) ++found;
        else if (firstMissing.empty()) firstMissing = scalarNames[k];
    }
    for (int m = 0; m < 10; ++m)
        for (int e = 0; e < 49; ++e) {
            if (seen[static_cast<std::size_t>(m)][static_cast<std::size_t>(e)]) ++found;
            else if (firstMissing.empty()) firstMissing = elementName(m, e / 7 + 1, e % 7 + 1);
        }
    if (found < kWeightCount)
        return ReadFault{13, "Не все весовые коэффициенты найдены в файле",
                         "Найдено " + std::to_string(found) + " из " + std::to_string(kWeightCount) +
                             " весовых коэффициентов: файл неполон (нет, например, " + firstMissing + ")."};
    return std::nullopt;
}
}  // namespace

Result<WeightSet> readWeightsText(std::string_view bytes, const WeightSet& start)
{
    // The work is done on a copy, so a fault halfway leaves the caller's weights as they were. The
    // steepness and anything else the file does not give come from start.
    WeightSet w = start;
    if (const auto fault = readInto(bytes, w))
        return fail(fault->what + "\r\nОшибка №" + std::to_string(fault->number) + "\r\n" + fault->description);
    return w;
}

WeightsLoad loadWeightsFile(const std::filesystem::path& folder, const WeightSet& start)
{
    return loadWeightsFrom(folder / std::filesystem::u8path(kWeightsFileName), start);
}

WeightsLoad loadWeightsFrom(const std::filesystem::path& path, const WeightSet& start)
{
    WeightsLoad out;
    // On every failing path the result still carries the starting weights, so the ok flag is what
    // tells the outcomes apart.
    out.weights = start;
    const std::filesystem::path folder = path.parent_path();
    std::string folderText = pathText(folder);
    if (!folderText.empty() && folderText.back() != '/' && folderText.back() != '\\') folderText += '/';
    // The file is named as the user chose it (the window's dialog may pick another name).
    const std::string name = path.filename().empty() ? std::string(kWeightsFileName) : pathText(path.filename());
    std::error_code ec;
    // Anything else under the name (a folder, a named pipe) is refused by the reader, which says what it is.
    if (!std::filesystem::exists(path, ec)) {
        out.message = "Файл с коэффициентами \"" + name + "\" не найден в папке\r\n" + folderText;
        return out;
    }
    std::string error;
    const Result<std::string> bytes = readFileBytes(path, 16u << 20);
    if (bytes) {
        Result<WeightSet> w = readWeightsText(*bytes, start);
        if (w) {
            out.ok = true;
            out.weights = *w;
            return out;
        }
        error = w.error();
    } else {
        // Continues the sentence begun in the common message below, after the file's name and
        // folder.
        error = "найден, но недоступен для чтения.\r\nОшибка №75\r\n" + bytes.error();
    }
    out.title = "Ошибка чтения из файла";
    out.message = "Файл с коэффициентами \"" + name + "\" в папке\r\n" + folderText + "\r\n" + error;
    return out;
}

}  // namespace sv
