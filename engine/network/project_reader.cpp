#include "engine/network/project_reader.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/accepted_ranges.h"
#include "engine/core/number_parsers.h"
#include "engine/core/text_codec.h"
#include "engine/core/text_file.h"
#include "engine/core/number_format.h"
#include "engine/core/rounding.h"

namespace sv {

namespace {

constexpr std::uintmax_t kMaxProjectBytes = 16u * 1024u * 1024u;
constexpr const char* kLineIs = "Cтрока в файле имеет вид:";  // first letter Latin, as the program always wrote it

// A run-time fault of the reading: its number and description, reported once and ending it.
struct ReadFault {
    int number;
    std::string description;
};
// A fatal project error whose message was already reported.
struct FatalStop {};

bool isBlank(char32_t c) { return c == U' ' || c == U'\t'; }

// Bytes that cannot be a project's text: nothing but blanks, binary data, a UTF-8 text cut inside
// a character or damaged in the middle. A text with no valid UTF-8 at all is Windows-1251.
std::optional<ReadFault> textFault(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return ReadFault{62, "Файл пуст: в нём нет ни одной строки проекта."};
    // Control codes: none is NUL, and they are rare (a stray end-of-file mark of old editors).
    std::size_t control = 0, first = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x20 || b == '\t' || b == '\r' || b == '\n') continue;
        if (control++ == 0 || b == 0) first = i;
        if (b == 0 || control > bytes.size() / 100)
            return ReadFault{321, "Недопустимый формат файла: это не текст (байт " + std::to_string(first + 1) +
                                      " - управляющий код " + std::to_string(static_cast<unsigned char>(bytes[first])) + ")."};
    }
    const Utf8Census c = utf8Census(bytes);
    if (c.invalid == 0) return std::nullopt;
    if (c.cutAtEnd)
        return ReadFault{62, "Файл обрезан: текст в кодировке UTF-8 обрывается посреди символа (байт " +
                                 std::to_string(c.firstInvalid + 1) + " из " + std::to_string(bytes.size()) + ")."};
    if (c.multiByte > 4 * c.invalid)
        return ReadFault{321, "Текст файла не читается: он записан в кодировке UTF-8, но байт " +
                                  std::to_string(c.firstInvalid + 1) + " не образует её символа."};
    return std::nullopt;
}

std::u32string trimLeft(std::u32string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    return std::u32string(s.substr(i));
}

std::u32string trimRight(std::u32string_view s)
{
    std::size_t n = s.size();
    while (n > 0 && isBlank(s[n - 1])) --n;
    return std::u32string(s.substr(0, n));
}

// A key's value: the text its number is read from (only so many characters for the keys that take
// no more) and the value as the line writes it, which must be a number whole and which a refusal
// quotes: not the remark after it, and not a number cut from a longer word. What a refusal says of
// how the reader took it: where the key stands, the characters a key that takes only a few took.
struct Value {
    std::string text;
    std::string whole;
    std::string shown;
    std::size_t position = 0;   // where the key stands in its line (its value is read that much after the "=")
    std::size_t count = 0;      // > 0: the key reads only so many characters after the "="
    std::string taken;          // those characters, as the line has them
    std::string key;            // the key's name, for a refusal
    bool objectNumber = false;  // the number of an object line, read after "Объект № "
    Value(std::string t, std::string w) : text(std::move(t)), whole(std::move(w)), shown(valueAsWritten(whole)) {}
    explicit Value(const std::string& t) : Value(t, t) {}
};

bool blanksOnly(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

class Reader {
public:
    Reader(const std::string& fileName, const NetworkSettings& start, int index, char sep, const ProjectReporter& report)
        : fileName_(fileName), sep_(sep), report_(report)
    {
        out_.values = start;
        out_.NetObjectIndex = index;
    }

    ProjectReadOutcome run(std::string_view bytes)
    {
        NetworkSettings& v = out_.values;
        v.ReferenceObjectCount = 0;
        coordinateKind_ = obj().ObjectSelectionKind;
        try {
            if (const std::optional<ReadFault> f = textFault(bytes)) throw *f;
            for (const std::string& raw : splitLines(decodeTextFile(bytes))) readLine(decodeUtf8Lenient(raw));
            // Nothing recognised: some other file, which must not pass for an empty project.
            if (out_.echo.empty())
                throw ReadFault{321, "Недопустимый формат файла: в нём нет ни одного ключа проекта распознавания "
                                     "(таких, как \"Тип результата = \" или \"Объект № \")."};
            for (int n = 1; n <= v.ReferenceObjectCount; ++n) {
                if (!named_[static_cast<std::size_t>(n)]) {
                    fatal("Ошибка: пропущен номер объекта",
                          "В файле проекта нет объекта № " + std::to_string(n) + ", а объекты с большими номерами есть.");
                }
            }
            for (HeldNotice& h : heldNotices_) out_.noticesIfTaken.push_back(std::move(h.message));
            out_.ok = true;
        } catch (const FatalStop&) {
            out_.ok = false;
        } catch (const ReadFault& f) {
            report_({ProjectMessage::Fatal, "", projectFaultText(fileName_, f.number, f.description)});
            out_.ok = false;
        }
        return std::move(out_);
    }

private:
    int n() const { return out_.NetObjectIndex; }
    ReferenceObject& obj() { return out_.values.reference(out_.NetObjectIndex); }
    std::string ns() const { return std::to_string(n()); }
    std::string lineText() const { return toUtf8(line_); }
    std::string num(double v) const { return formatGeneral(v, 7, sep_); }
    void echo(const std::string& s) { out_.echo += s; }
    static std::string br() { return "\r\n"; }

    [[noreturn]] void fatal(const std::string& title, const std::string& text)
    {
        report_({ProjectMessage::Fatal, title, text});
        throw FatalStop{};
    }
    void warn(const std::string& text) { report_({ProjectMessage::Warning, "Предупреждение", text}); }
    void notice(const std::string& title, const std::string& text) { report_({ProjectMessage::Notice, title, text}); }
    // Handed to the caller, who tells it once the project is taken: a value "in force" must not be
    // announced for a project that a later line, a later check or the user's answer refuses.
    void noticeIfTaken(const std::string& title, const std::string& text)
    {
        heldNotices_.push_back({n(), {ProjectMessage::Notice, title, text}});
    }

    [[noreturn]] void fault(int number, const std::string& what)
    {
        throw ReadFault{number, projectLineFault(what, lineText())};
    }

    // ---- values -------------------------------------------------------------------------------

    // The value text of a key at window position p: from the last "=" of this line on, shifted
    // by the window position as the keys have always been read; `count` characters only when > 0.
    // Empty optional when the line has no "=" (the key is then skipped with a warning).
    std::optional<Value> valueText(std::size_t p, const char* key, std::size_t count = 0)
    {
        const std::size_t e = line_.rfind(U'=');
        if (e == std::u32string::npos) {
            warn(std::string("В строке файла проекта нет знака \"=\", значение ключа \"") + key +
                 "\" не прочитано." + br() + kLineIs + br() + lineText());
            return std::nullopt;
        }
        const std::size_t from = e + p + 1;
        const std::u32string whole = from < line_.size() ? line_.substr(from) : std::u32string();
        std::u32string part = whole;
        if (count > 0 && part.size() > count) part.resize(count);
        Value v(toUtf8(trimLeft(part)), toUtf8(trimLeft(whole)));
        v.position = p;
        v.count = count;
        if (count > 0) v.taken = toUtf8(part);
        v.key = key;
        return v;
    }

    // The key standing at `p` as the line writes it: up to its "=" or the line's end.
    std::string keyAsWritten(std::size_t p) const
    {
        const std::size_t e = line_.find(U'=', p);
        return toUtf8(trimRight(std::u32string_view(line_).substr(p, e == std::u32string::npos ? e : e - p)));
    }

    // Error 13 for a value that does not read as a number, with the value as the reader took it: the
    // value as written, or, where that is a number but a key that reads only a few characters found
    // none in them, those characters; and how the reader came to that text where the line does not
    // show it.
    [[noreturn]] void notANumber(const Value& v)
    {
        std::string how;
        if (v.objectNumber) {
            if (v.shown.empty()) how = "номер объекта читается с десятого знака от начала «Объект №»";
        } else if (v.position > 0) {
            how = "ключ «" + keyAsWritten(v.position) + "» стоит не в начале строки, и его значение читается с " +
                  std::to_string(v.position + 1) + "-го знака после «=»";
        }
        if (!v.shown.empty() && v.count > 0 && numberIsTheWholeValue(v.whole)) {
            std::string few = "у ключа «" + v.key + "» читаются только " + std::to_string(v.count) + " знака после «=»";
            if (blanksOnly(v.taken)) few += ", а здесь это пробелы";
            fault(13, notANumberText(v.taken, how.empty() ? few : how + "; " + few));
        }
        fault(13, notANumberText(v.shown, how));
    }

    // A number not 0 too small for the value that keeps it, which would read as 0.
    [[noreturn]] void tooSmall(const std::string& text)
    {
        fault(6, "Недопустимое значение: значение \"" + text + "\" слишком мало по модулю, оно читалось бы как 0.");
    }

    // The number of a value: digits, "-", "." and "," as always, an exponent written after them
    // (1E-05) honoured rather than cutting the number at the letter, and nothing run into it.
    double number(const Value& v)
    {
        const Converted<double> n = numberIsTheWholeValue(v.whole) ? convertedAfterEquals(v.text, sep_) : Converted<double>{};
        if (n.tooLarge) fault(6, "Переполнение: значение \"" + v.shown + "\" слишком велико.");
        if (n.tooSmall) tooSmall(v.shown);
        if (!n.value) notANumber(v);
        return *n.value;
    }

    float single(const Value& v)
    {
        const double n = number(v);
        if (std::fabs(n) > FLT_MAX) fault(6, "Переполнение: значение \"" + v.shown + "\" слишком велико.");
        if (n != 0.0 && static_cast<float>(n) == 0.0f) tooSmall(v.shown);
        return static_cast<float>(n);
    }

    std::int16_t rounded16(const Value& v)
    {
        const std::optional<std::int16_t> r = roundedInt16(static_cast<double>(single(v)));
        if (!r) fault(6, "Переполнение: значение \"" + v.shown + "\" не умещается в поле.");
        return *r;
    }

    double floorSingle(const Value& v) { return std::floor(static_cast<double>(single(v))); }

    std::int16_t floor16(const Value& v)
    {
        const double f = floorSingle(v);
        if (f < -32768.0 || f > 32767.0) fault(6, "Переполнение: значение \"" + v.shown + "\" не умещается в поле.");
        return static_cast<std::int16_t>(f);
    }

    std::int32_t floor32(const Value& v)
    {
        const double f = floorSingle(v);
        if (f < -2147483648.0 || f > 2147483647.0) fault(6, "Переполнение: значение \"" + v.shown + "\" не умещается в поле.");
        return static_cast<std::int32_t>(f);
    }

    // ---- lines --------------------------------------------------------------------------------

    void readLine(const std::u32string& raw)
    {
        line_ = trimLeft(raw);
        if (line_.empty()) {
            ++pendingEmpty_;
            return;
        }
        if (isProjectPathLine(line_)) {
            pathLine();
            return;
        }
        pendingEmpty_ = 0;
        scanKeys();
    }

    void pathLine()
    {
        ReferenceObject& o = obj();
        if (line_[0] == U'-') {
            const int slot = frameCount_ > 0 ? frameCount_ : 1;
            if (backgroundSet_[static_cast<std::size_t>(slot)])
                fault(9, "Индекс вне диапазона: у кадра № " + std::to_string(slot) + " объекта № " + ns() +
                             " второй путь к файлу фона.");
            backgroundSet_[static_cast<std::size_t>(slot)] = true;
            const std::string path = toUtf8(trimLeft(trimRight(std::u32string_view(line_).substr(1))));
            o.ObjectFramePaths[static_cast<std::size_t>(slot + 5)] = path;
            echo("ПутьКГрафФайлам(" + std::to_string(slot) + ", 2, " + ns() + ") = " + path + br());
            return;
        }
        // Empty lines right before a frame line, once the block's frame lines have begun (they
        // follow its brightness lines), are slots without a file: the next frame keeps its angle.
        const int skipped = framesStarted_ ? pendingEmpty_ : 0;
        const int slot = frameCount_ + skipped + 1;
        pendingEmpty_ = 0;
        if (slot > 6)
            fault(9, "Индекс вне диапазона: у объекта № " + ns() + " больше шести путей к файлам кадров.");
        frameCount_ = slot;
        framesStarted_ = true;
        const std::string path = toUtf8(trimRight(line_));
        o.ObjectFramePaths[static_cast<std::size_t>(slot - 1)] = path;
        echo("ПутьКГрафФайлам(" + std::to_string(slot) + ", 1, " + ns() + ") = " + path + br());
    }

    void scanKeys()
    {
        const std::size_t len = line_.size();
        for (std::size_t p = 0; p + 1 < len; ++p) {
            window_ = std::u32string_view(line_).substr(p, 14);
            testKeys(p);
        }
    }

    bool starts(const char32_t* key) const { return window_.starts_with(key); }

    void testKeys(std::size_t p)
    {
        NetworkSettings& v = out_.values;
        if (starts(U"Объект №")) objectLine(p);
        if (starts(U"Диапазон углов")) {
            if (auto t = take(p, "Диапазон углов")) {
                const std::int16_t r = rounded16(*t);
                v.NetDirectionRange = r;
                if (r < 0 || r > 2) {
                    warn("Указан неизвестный тип диапазона углов направления = " + std::to_string(r) + br() +
                         "Он будет изменён на диапазон от 0 включительно до 2п, не включая 2п.");
                    v.NetDirectionRange = 0;
                }
                echo("Диапазон углов направления = " + std::to_string(v.NetDirectionRange) + br());
            }
        }
        if (starts(U"Тип входящих д")) {
            if (auto t = take(p, "Тип входящих д")) {
                const std::int16_t r = rounded16(*t);
                v.NetInputType = r;
                if (r < 0 || r > 1) {
                    warn("Указан неизвестный тип входящих данных = " + std::to_string(r) + br() +
                         "Он будет изменён на 0, т. е. на интенсивность, эллиптичность и азимут.");
                    v.NetInputType = 0;
                }
                echo("Тип входящих данных = " + std::to_string(v.NetInputType) + br());
            }
        }
        if (starts(U"Функция актива")) {
            if (auto t = take(p, "Функция актива")) {
                const std::int16_t r = rounded16(*t);
                v.NetActivationKind = r;
                out_.activationKindRead = r;
                if (r < 0 || r > 9) {
                    warn("Указан неизвестный тип функции активации для нейросети = " + std::to_string(r) + br() +
                         "Он будет изменён на (sin(x)+x):п.");
                    switch (v.NetResultType) {
                    case 1: case 2: case 4: case 5: v.NetActivationKind = 2; break;
                    case 3: v.NetActivationKind = 3; break;
                    case 6: case 9: case 10: case 11: v.NetActivationKind = 8; break;
                    default: break;
                    }
                }
                echo("Функция активации нейронов = " + std::to_string(v.NetActivationKind) + br());
            }
        }
        if (starts(U"Отношение масш")) {
            if (auto t = take(p, "Отношение масш")) {
                float r = single(*t);
                if (!(r > 0.0f)) r = 1.0f;
                v.ScaleRatioXY = r;
                echo("Отношение масштаба X к Y = " + num(r) + br());
            }
        }
        geometryKeys(p);
        if (starts(U"Обработка неч")) {
            if (auto t = take(p, "Обработка неч")) {
                const std::int16_t r = floor16(*t);
                if (r > 32763) fault(6, "Переполнение: значение \"" + t->shown + "\" не умещается в поле.");
                obj().ObjectBrightnessRule = static_cast<std::int16_t>(r + 4);
                echo("РежимУдаленияЦветности(" + ns() + ") = " + std::to_string(obj().ObjectBrightnessRule) + br());
            }
        }
        // The weighted-sum rule's factors, one line each; a line read gives the object its
        // factors, the others of the block being 0 until their lines come.
        static constexpr struct {
            const char32_t* key;
            const char* name;
            float ReferenceObject::*weight;
        } kWeights[] = {{U"Коэффициент К", "Коэффициент К", &ReferenceObject::BrightnessWeightRed},
                        {U"Коэффициент З", "Коэффициент З", &ReferenceObject::BrightnessWeightGreen},
                        {U"Коэффициент С", "Коэффициент С", &ReferenceObject::BrightnessWeightBlue}};
        for (const auto& w : kWeights) {
            if (!starts(w.key)) continue;
            if (auto t = take(p, w.name)) {
                // Judged on the number the text gives, as the brightness-rule dialog's boxes judge it.
                const double k = number(*t);
                if (!weightAccepted(k))
                    fault(6, "Недопустимое значение: коэффициент формулы яркости \"" + t->shown + "\" вне принимаемого диапазона: " +
                                 weightRangeText(sep_) + ".");
                ReferenceObject& o = obj();
                if (!o.BrightnessWeightsGiven) {
                    o.BrightnessWeightRed = o.BrightnessWeightGreen = o.BrightnessWeightBlue = 0.0f;
                    o.BrightnessWeightsGiven = true;
                }
                o.*w.weight = static_cast<float>(k);
                echo(std::string(w.name) + "(" + ns() + ") = " + num(o.*w.weight) + br());
            }
            break;
        }
        if (starts(U"Тип объекта")) {
            if (auto t = take(p, "Тип объекта", 2)) {
                obj().ObjectSelectionKind = floor16(*t);
                echo("ВидВыделения(" + ns() + ") = " + std::to_string(obj().ObjectSelectionKind) + br());
            }
        }
        if (starts(U"Добавка к ярк")) {
            if (auto t = take(p, "Добавка к ярк")) {
                // Judged on the number the text gives, before it is made a single, as every route
                // judges it; a number too small is no overflow, though it stops the reading alike.
                const double a = number(*t);
                if (!additionAccepted(a)) {
                    if (std::fabs(a) > kLargestAddition)
                        fault(6, "Переполнение: добавка к яркости \"" + t->shown + "\" вне принимаемого диапазона: " +
                                     additionRangeText(sep_) + ".");
                    fault(6, "Недопустимое значение: добавка к яркости \"" + t->shown +
                                 "\" слишком мала по модулю, принимается " + additionRangeText(sep_) + ".");
                }
                obj().ObjectBrightnessAddition = static_cast<float>(a);
                // A number the single cannot hold is told with the addition in force, as the gradation
                // window tells a sum kept so.
                if (const ExactDecimal asked = ExactDecimal::shortestOf(a);
                    additionKeptAsAnother(asked, obj().ObjectBrightnessAddition))
                    noticeIfTaken("Добавка к яркости", keptAdditionText("Добавка к яркости объекта № " + ns() + " в проекте",
                                                                 asked.text(sep_), obj().ObjectBrightnessAddition, sep_));
                echo("Добавка к яркости(" + ns() + ") = " + num(obj().ObjectBrightnessAddition) + br());
            }
            // The block's frame lines follow its brightness lines.
            framesStarted_ = true;
            pendingEmpty_ = 0;
        }
        if (starts(U"Аппроксимация")) {
            if (auto t = take(p, "Аппроксимация")) {
                if (std::string_view(t->text).starts_with("вкл")) obj().ObjectOverexposureApproximated = true;
                echo("Аппроксимация на бликах(" + ns() + ") включена" + br());
            }
            framesStarted_ = true;
            pendingEmpty_ = 0;
        }
        if (starts(U"Тип результата")) {
            if (auto t = take(p, "Тип результата", 3)) {
                v.NetResultType = rounded16(*t);
                echo("Тип результата = " + std::to_string(v.NetResultType) + br());
            }
        }
        if (starts(U"Температура")) {
            if (auto t = take(p, "Температура")) {
                v.NetTemperature = single(*t);
                out_.temperatureRead = true;
                echo(br() + "Температура = " + num(v.NetTemperature) + br());
            }
        }
        if (starts(U"Тип Регуляр")) {
            if (auto t = take(p, "Тип Регуляр")) {
                v.NetRegularizationType = rounded16(*t);
                out_.regularizationRead = v.NetRegularizationType;
                echo(br() + "Тип Регуляризации = " + std::to_string(v.NetRegularizationType) + br());
            }
        }
        if (starts(U"Неотрицательны")) {
            if (auto t = take(p, "Неотрицательны")) {
                v.NetNonNegative = rounded16(*t) != 0;
                echo("Неотрицательные значения = " + std::to_string(v.NetNonNegative ? 1 : 0) + br());
            }
        }
        if (std::u32string_view(line_).substr(p).starts_with(U"Регуляризация восьм")) {
            v.NetEightConnected = true;
            out_.eightConnectedRead = true;
            echo(br() + "Используется регуляризация восьмисвязного cоседства" + br());
        }
        if (std::u32string_view(line_).substr(p).starts_with(U"Регуляризация четыр")) {
            v.NetEightConnected = false;
            out_.eightConnectedRead = true;
            echo(br() + "Используется регуляризация четырёхсвязного cоседства" + br());
        }
    }

    // A valued key: its value text, which also becomes the window the later keys are tested on.
    std::optional<Value> take(std::size_t p, const char* key, std::size_t count = 0)
    {
        auto t = valueText(p, key, count);
        if (t) {
            windowStore_ = decodeUtf8Lenient(t->text);
            window_ = windowStore_;
        }
        return t;
    }

    void objectLine(std::size_t p)
    {
        NetworkSettings& v = out_.values;
        const ReferenceObject& prev = obj();
        // Rectangle corners are how both cylinders are given: a horizontal cylinder's block ends
        // with the rectangle's kind 3 and agrees with its shape as a vertical one's does.
        const bool cylinderCorners =
            coordinateKind_ == SelectionVerticalCylinder && prev.ObjectSelectionKind == SelectionHorizontalCylinder;
        if (coordinateKind_ != prev.ObjectSelectionKind && !cylinderCorners) {
            static const char* const shapes[] = {"", " - шар,", " - плоскость,", " - вертикальный цилиндр,"};
            if (coordinateKind_ >= 1 && coordinateKind_ <= 3) {
                notice("Предупреждение: не сходятся тип задания координат и тип выделения",
                       "По описанным в файле проекта координатам для объекта № " + ns() +
                           " предполагается, что он имеет тип выделения " + std::to_string(coordinateKind_) +
                           shapes[coordinateKind_] + br() + "а сам тип выделения задан как " +
                           std::to_string(prev.ObjectSelectionKind));
            } else if (coordinateKind_ == -1) {
                notice("Предупреждение: не обнаружены координаты выделения",
                       "В файле проекта для " + ns() + "-го объекта координаты не найдены.");
            }
        }
        const std::size_t from = p + 9;
        Value text(toUtf8(trimLeft(from < line_.size() ? std::u32string_view(line_).substr(from) : U"")));
        text.objectNumber = true;
        const double number = floorSingle(text);
        if (number > kMaxReferenceObjects) {
            fatal("Ошибка: слишком большой номер объекта",
                  "В файле проекта номер эталонного объекта обучения превысил максимально поддерживаемое число "
                  "объектов для обучения," + br() + "заданное в константе МаксЧислоОбъектовОбучения = " +
                      std::to_string(kMaxReferenceObjects) + "," + br() + "А сама строка в файле имеет вид:" + br() +
                      lineText());
        }
        if (number < 1) {
            fatal("Ошибка: неположительное значение номера объекта",
                  "В файле проекта номер эталонного объекта обучения меньше 1." + br() + kLineIs + br() + lineText());
        }
        out_.NetObjectIndex = static_cast<int>(number);
        named_[static_cast<std::size_t>(out_.NetObjectIndex)] = true;
        if (out_.NetObjectIndex > v.ReferenceObjectCount) v.ReferenceObjectCount = static_cast<std::int16_t>(out_.NetObjectIndex);
        coordinateKind_ = -1;
        // The object is made only of what its block names: every value it holds starts as a new
        // object's, so that nothing of a block read before (another project's object in this slot,
        // or an earlier block of the same number) stays with it: not a frame or background path, a
        // compensator frame's included, not the brightness addition, not which way a sphere's foci
        // lie. A line the block lacks, or one skipped with a warning, leaves the new object's value,
        // as a program that reads this file alone gives it. Nothing the program keeps across
        // projects lives here (a slot's zoom is the open object's).
        obj() = ReferenceObject{};
        // Nor is the replaced block's addition told as the one in force.
        std::erase_if(heldNotices_, [&](const HeldNotice& h) { return h.object == out_.NetObjectIndex; });
        frameCount_ = 0;
        backgroundSet_ = {};
        framesStarted_ = false;
        pendingEmpty_ = 0;
        echo(br() + "№ Объекта = " + ns() + br());
    }

    void geometryKeys(std::size_t p);

    std::string fileName_;
    char sep_;
    const ProjectReporter& report_;
    ProjectReadOutcome out_;
    std::u32string line_;
    std::u32string_view window_;  // into line_, or into windowStore_ once a key took its value
    std::u32string windowStore_;
    int coordinateKind_ = 0;
    int frameCount_ = 0;
    std::array<bool, 7> backgroundSet_{};
    std::array<bool, kMaxReferenceObjects + 1> named_{};
    bool framesStarted_ = false;
    int pendingEmpty_ = 0;
    // A notice held until the project is taken, with the object it speaks of.
    struct HeldNotice {
        int object;
        ProjectMessage message;
    };
    std::vector<HeldNotice> heldNotices_;
};

void Reader::geometryKeys(std::size_t p)
{
    ReferenceObject& o = obj();
    const std::string N = ns();
    // Only a message needs the line as text; building it for every window would cost the square
    // of the line's length.
    const auto lineIs = [this] { return br() + kLineIs + br() + lineText(); };
    if (starts(U"X координата ф")) {
        if (auto t = take(p, "X координата ф")) {
            const float x = single(*t);
            o.ObjectEllipseFocusX = x;
            if (x < 1) warn("В выделении объекта № " + N + " X координата фокуса эллиптического выделения меньше 1." + lineIs());
            if (o.ObjectWidth > 0 && x > o.ObjectWidth)
                warn("В выделении объекта № " + N + "  X координата фокуса эллиптического выделения" + br() +
                     "за правым краем изображения. X=" + num(x) + lineIs());
            coordinateKind_ = 1;
            echo("X координата фокуса(" + N + ") = " + num(x) + br());
        }
    }
    if (starts(U"X координата п")) {
        if (auto t = take(p, "X координата п")) {
            const float x = single(*t);
            o.ObjectEllipseRightFocusX = x;
            if (x < 1) warn("В выделении объекта № " + N + " X координата правого фокуса эллиптического выделения меньше 1." + lineIs());
            if (o.ObjectWidth > 0 && x > o.ObjectWidth)
                warn("В выделении объекта № " + N + "  X координата правого фокуса эллиптического выделения" + br() +
                     "за правым краем изображения. X=" + num(x) + lineIs());
            o.ObjectEllipseVertical = false;
            coordinateKind_ = 1;
            echo("X координата правого фокуса(" + N + ") = " + num(x) + br());
        }
    }
    if (starts(U"Y координата ф")) {
        if (auto t = take(p, "Y координата ф")) {
            const float y = single(*t);
            o.ObjectEllipseFocusY = y;
            if (y < 1) warn("В выделении объекта № " + N + " Y координата фокуса эллиптического выделения меньше 1." + lineIs());
            if (o.ObjectHeight > 0 && y > o.ObjectHeight)
                warn("В выделении объекта № " + N + "  Y координата фокуса эллиптического выделения" + br() +
                     "за нижним краем изображения. Y=" + num(y) + lineIs());
            coordinateKind_ = 1;
            echo("Y координата фокуса(" + N + ") = " + num(y) + br());
        }
    }
    if (starts(U"Y координата н")) {
        if (auto t = take(p, "Y координата н")) {
            const float y = single(*t);
            o.ObjectEllipseLowerFocusY = y;
            if (y < 1) warn("В выделении объекта № " + N + " Y координата фокуса эллиптического выделения меньше 1." + lineIs());
            if (o.ObjectHeight > 0 && y > o.ObjectHeight)
                warn("В выделении объекта № " + N + "  Y координата нижнего фокуса эллиптического выделения" + br() +
                     "за нижним краем изображения. Y=" + num(y) + lineIs());
            o.ObjectEllipseVertical = true;
            coordinateKind_ = 1;
            echo("Y координата нижнего фокуса по Y(" + N + ") = " + num(y) + br());
        }
    }
    if (starts(U"Радиус эллипса")) {
        if (auto t = take(p, "Радиус эллипса")) {
            const float a = single(*t);
            o.ObjectEllipseRadius = a;
            const double A = a;
            const double c = o.ObjectEllipseVertical ? (double(o.ObjectEllipseLowerFocusY) - o.ObjectEllipseFocusY) / 2.0
                                                     : (double(o.ObjectEllipseRightFocusX) - o.ObjectEllipseFocusX) / 2.0;
            // A radius shorter than half the focal distance has no minor axis: refuse the block
            // rather than read the file again and meet the same line.
            if (A * A - c * c < 0.0)
                fatal("Ошибка значения радиуса эллипса",
                      "В эллиптическом выделении объекта № " + N +
                          " радиус меньше половины расстояния между фокусами." + lineIs());
            const double b = std::sqrt(A * A - c * c);
            const auto edgeWarn = [&](const char* edge) {
                warn("В выделении объекта № " + N + " радиус выходит за " + edge + " край изображения.");
            };
            if (o.ObjectEllipseVertical) {
                const double yc = (double(o.ObjectEllipseLowerFocusY) + o.ObjectEllipseFocusY) / 2.0;
                if (yc - A < 0) edgeWarn("верхний");
                if (yc + A > o.ObjectHeight) edgeWarn("нижний");
                if (o.ObjectEllipseFocusX - b < 0) edgeWarn("левый");
                if (o.ObjectEllipseFocusX + b > o.ObjectWidth) edgeWarn("правый");
            } else {
                const double xc = (double(o.ObjectEllipseRightFocusX) + o.ObjectEllipseFocusX) / 2.0;
                if (o.ObjectEllipseFocusY - b < 0) edgeWarn("верхний");
                if (o.ObjectEllipseFocusY + b > o.ObjectHeight) edgeWarn("нижний");
                if (xc - A < 0) edgeWarn("левый");
                if (xc + A > o.ObjectWidth) edgeWarn("правый");
            }
            if (!(a > 0.0f))
                fatal("Ошибка значения радиуса эллипса", "В эллиптическом выделении объекта № " + N + " радиус не положительный.");
            echo("Половина большой оси(" + N + ") = " + num(a) + br());
        }
    }
    // Each sentence of a message begins its own line, and a number stands apart from the words
    // beside it.
    const auto swapWarn = [&](const char* axis, std::int32_t start, std::int32_t end) {
        warn(std::string("Внимание! Габариты выделения по ") + axis + " объекта № " + N + " не ограничивают диапазон:" +
             br() + "от " + std::to_string(start) + " до " + std::to_string(end) + br() +
             "Сейчас они обменяются значениями.");
    };
    const auto coordError = [&](std::int32_t v, const std::string& what, const std::string& tail) {
        fatal("Ошибка координат", "Внимание! " + std::to_string(v) + what + tail);
    };
    if (starts(U"Начало по X")) {
        if (auto t = take(p, "Начало по X")) {
            const std::int32_t v = floor32(*t);
            o.ObjectPointX = v;
            if (v < 1)
                coordError(v, " - неположительное значение координаты левого края выделения объекта № " + N + " в файле проекта.",
                           br() + "Ошибка координат типа 1" + lineIs());
            if (o.ObjectWidth != 0 && v > o.ObjectWidth)
                coordError(v, " - за пределами изображения (>" + std::to_string(o.ObjectWidth) +
                                  ") значение координаты левого края выделения объекта № " + N,
                           br() + "в файле проекта." + br() + "Ошибка координат типа 1б" + lineIs());
            if (o.ObjectCornerX != 0 && o.ObjectCornerX < v) {
                swapWarn("горизонтали", v, o.ObjectCornerX);
                o.ObjectPointX = o.ObjectCornerX;
                o.ObjectCornerX = v;
            }
            coordinateKind_ = 3;
            echo("Начало по X(" + N + ") = " + std::to_string(o.ObjectPointX) + br());
        }
    }
    if (starts(U"Начало по Y")) {
        if (auto t = take(p, "Начало по Y")) {
            const std::int32_t v = floor32(*t);
            o.ObjectPointY = v;
            if (v < 1)
                coordError(v, " - неположительное значение координаты верхнего края выделения объекта № " + N + " в файле проекта.",
                           br() + "Ошибка координат типа 1");
            if (o.ObjectHeight != 0 && v > o.ObjectHeight)
                coordError(v, " - за пределами изображения (>" + std::to_string(o.ObjectHeight) +
                                  ") значение координаты верхнего края выделения объекта № " + N,
                           br() + "в файле проекта." + br() + "Ошибка координат типа 1б");
            if (o.ObjectCornerY != 0 && o.ObjectCornerY < v) {
                swapWarn("вертикали", v, o.ObjectCornerY);
                o.ObjectPointY = o.ObjectCornerY;
                o.ObjectCornerY = v;
            }
            echo("Начало по Y(" + N + ") = " + std::to_string(o.ObjectPointY) + br());
        }
    }
    if (starts(U"Конец по X")) {
        if (auto t = take(p, "Конец по X")) {
            const std::int32_t v = floor32(*t);
            o.ObjectCornerX = v;
            if (v < 1)
                coordError(v, " - неположительное значение координаты левого края выделения объекта № " + N + " в файле проекта.",
                           br() + "Ошибка координат типа 1");
            if (o.ObjectWidth != 0 && v > o.ObjectWidth)
                coordError(v, " - за пределами изображения (>" + std::to_string(o.ObjectWidth) +
                                  ") значение координаты левого края выделения объекта № " + N,
                           br() + "в файле проекта." + br() + "Ошибка координат типа 1б");
            if (o.ObjectPointX != 0 && v < o.ObjectPointX) {
                swapWarn("горизонтали", o.ObjectPointX, v);
                o.ObjectCornerX = o.ObjectPointX;
                o.ObjectPointX = v;
            }
            echo("Конец по X(" + N + ") = " + std::to_string(o.ObjectCornerX) + br());
        }
    }
    if (starts(U"Конец по Y")) {
        if (auto t = take(p, "Конец по Y")) {
            const std::int32_t v = floor32(*t);
            o.ObjectCornerY = v;
            if (o.ObjectPointY != 0 && v < o.ObjectPointY) {
                swapWarn("вертикали", o.ObjectPointY, v);
                o.ObjectCornerY = o.ObjectPointY;
                o.ObjectPointY = v;
            }
            echo("Конец по Y(" + N + ") = " + std::to_string(o.ObjectCornerY) + br());
        }
    }
    if (starts(U"НаклонПлоск") || starts(U"Наклон плос")) {
        if (auto t = take(p, "Наклон плоскости")) {
            o.ObjectPlaneSlopeRadians = static_cast<double>(single(*t));
            coordinateKind_ = 2;
            echo("НаклонПлоскостиВРад(" + N + ") = " + num(o.ObjectPlaneSlopeRadians) + br());
        }
    }
    if (starts(U"УголНаправ") || starts(U"Угол направл") || starts(U"Азимут накл")) {
        if (auto t = take(p, "Угол направления наклона")) {
            o.ObjectSlopeDirectionRadians = static_cast<double>(single(*t));
            coordinateKind_ = 2;
            echo("УголНаправленияНаклонаВРад(" + N + ") = " + num(o.ObjectSlopeDirectionRadians) + br());
        }
    }
    if (starts(U"Ширина")) {
        if (auto t = take(p, "Ширина")) {
            const double v = floorSingle(*t);
            if (v < 1)
                fatal("Ошибка значения ширины изображения", "Внимание! Ширина = " + num(v) + " меньше 1 у объекта № " + N +
                                                                " в файле проекта." + br() + "Ошибка координат типа 2");
            if (v > 65536)
                fatal("Ошибка значения ширины изображения", "Внимание! Ширина = " + num(v) + " слишком велика у объекта № " +
                                                                N + " в файле проекта." + br() + "Ошибка координат типа 2б");
            o.ObjectWidth = static_cast<std::int32_t>(v);
            echo("Ширина(" + N + ") = " + std::to_string(o.ObjectWidth) + br());
        }
    }
    if (starts(U"Высота")) {
        if (auto t = take(p, "Высота")) {
            const double v = floorSingle(*t);
            if (v < 1)
                fatal("Ошибка значения высоты изображения", "Внимание! Высота = " + num(v) + " меньше 1 у объекта № " + N +
                                                                " в файле проекта." + br() + "Ошибка координат типа 3");
            if (v > 65536)
                fatal("Ошибка значения высоты изображения", "Внимание! Высота = " + num(v) + " слишком велика у объекта № " +
                                                                N + " в файле проекта." + br() + "Ошибка координат типа 3б");
            o.ObjectHeight = static_cast<std::int32_t>(v);
            echo("Высота(" + N + ") = " + std::to_string(o.ObjectHeight) + br());
        }
    }
}

}  // namespace

bool isProjectPathLine(std::u32string_view line)
{
    if (line.find(U":\\") != std::u32string_view::npos) return true;
    if (!line.empty() && line[0] == U'-') line.remove_prefix(1);
    while (!line.empty() && isBlank(line[0])) line.remove_prefix(1);
    return !line.empty() && line[0] == U'/';
}

std::string projectFaultText(const std::string& fileName, int number, const std::string& description)
{
    return "При загрузке файла " + fileName + " выявилась ошибка №" + std::to_string(number) + "\r\n" + description;
}

std::string projectLineFault(const std::string& what, const std::string& lineText)
{
    return what + "\r\n" + kLineIs + "\r\n" + lineText;
}

std::string notANumberText(const std::string& taken, const std::string& how)
{
    if (taken.empty())
        return "Несоответствие типа: значение пусто: " + (how.empty() ? std::string("за «=» не написано числа") : how) + ".";
    return "Несоответствие типа: значение \"" + taken + "\" не является числом" + (how.empty() ? "" : ": " + how) + ".";
}

ProjectReadOutcome readProjectText(std::string_view bytes, const std::string& fileName, const NetworkSettings& start,
                                   int netObjectIndex, char decimalSeparator, const ProjectReporter& report)
{
    if (netObjectIndex < 1 || netObjectIndex > kMaxReferenceObjects) netObjectIndex = 1;
    Reader reader(fileName, start, netObjectIndex, decimalSeparator, report);
    return reader.run(bytes);
}

ProjectReadOutcome readProjectFile(const std::filesystem::path& path, const NetworkSettings& start, int netObjectIndex,
                                   char decimalSeparator, const ProjectReporter& report, std::string* bytesOut)
{
    auto bytes = readFileBytes(path, kMaxProjectBytes);
    if (!bytes) {
        report({ProjectMessage::Fatal, "Ошибка чтения файла проекта", bytes.error()});
        ProjectReadOutcome out;
        out.values = start;
        return out;
    }
    std::string name = path.filename().u8string().empty() ? pathText(path) : pathText(path.filename());
    ProjectReadOutcome out = readProjectText(*bytes, name, start, netObjectIndex, decimalSeparator, report);
    if (bytesOut) *bytesOut = std::move(*bytes);
    return out;
}

}  // namespace sv
