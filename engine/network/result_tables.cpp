/*
 * Turns finished network output into text: one table file per object, and the closing report that
 * lists those files. saveResultTables checks the result type, formats plane 20 of each object
 * through networkResultTable and collects the names it has written. trainingReport takes such a
 * list of names together with the run's figures and does no file work itself. The decimal
 * separator is passed down by the caller at every step, so tables and report can agree on it.
 */
#include "engine/network/result_tables.h"

#include <cmath>

#include "engine/core/text_file.h"
#include "engine/core/number_format.h"
#include "engine/network/training_targets.h"

namespace sv {

std::string networkResultTable(const ObjectPlanes& p, int plane, int decimals, char sep)
{
    std::string out;
    // An estimate of eight characters per cell to limit regrowth; longer cells still fit. The
    // casts come before the multiplication so that a large region does not overflow int.
    out.reserve(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 8);
    for (int y = 1; y <= p.height; ++y) {
        for (int x = 1; x <= p.width; ++x) {
            // The separator depends on the column and not on the value, so an empty cell still
            // holds its place: a row of a, NaN, b reads "a; ; b" and later columns do not shift.
            if (x > 1) out += "; ";
            // A value that is not a finite number has no digits: its cell stays empty.
            const float v = p.at(x, y, plane);
            if (std::isfinite(v)) appendFixedPattern(out, v, decimals, sep);
        }
        out += "\r\n";
    }
    return out;
}

// The object number is part of each name, so the objects of one run do not overwrite each other's
// tables.
std::string resultTableName(int type, int n)
{
    const std::string k = std::to_string(n);
    switch (type) {
    case 1: return "Глубина для объекта №" + k + ".csv";
    case 2: return "Углы наклона объекта №" + k + ".csv";
    case 3: return "Направления наклона объекта №" + k + ".csv";
    case 4: return "Углы наклона по x объекта №" + k + ".csv";
    case 5: return "Углы наклона по y объекта №" + k + ".csv";
    case 6: return "Направления наклона объекта №" + k + " без знака по горизонтали.csv";
    case 7: return "Знак угла наклона объекта №" + k + " по горизонтали.csv";
    case 8: return "Знак угла наклона объекта №" + k + " по вертикали.csv";
    case 9: return "Направления наклона объекта №" + k + " без знака по вертикали.csv";
    case 10: return "Направления наклона объекта №" + k + " под углом 60°.csv";
    case 11: return "Направления наклона объекта №" + k + " под углом 120°.csv";
    default: return {};
    }
}

Result<std::vector<std::string>> saveResultTables(const TrainingSet& set, const NetworkSettings& net,
                                                  const std::filesystem::path& folder, char sep)
{
    const int type = net.NetResultType;
    // Checked before anything is written: an unknown type has an empty table name, and joining
    // that to the folder would give no file to write to.
    if (!isKnownResultType(type))
        return fail("Неизвестный тип результата нейросети = " + std::to_string(type) + ": таблицы результатов не записаны.");
    // Signs are written as whole numbers, every other family with three decimals.
    const int decimals = resultTypeInfo(type).family == OutputFamily::Sign ? 0 : 3;
    std::vector<std::string> names;
    for (std::size_t k = 0; k < set.objects.size(); ++k) {
        std::string name = resultTableName(type, static_cast<int>(k) + 1);
        const Result<void> w = writeFileAtomically(folder / std::filesystem::u8path(name),
                                                   networkResultTable(set.objects[k].planes, 20, decimals, sep));
        // The error is wrapped again because the two Result types differ. The names gathered so
        // far are dropped, though their files remain on disk.
        if (!w) return fail(w.error());
        names.push_back(std::move(name));
    }
    return names;
}

namespace {

// Types without a case of their own, among them the unsigned directions 6, 9, 10 and 11, share the
// default wording for direction angles. The singular form is meant for exactly one file, so an
// empty list gets the plural.
const char* heading(int type, bool one)
{
    switch (type) {
    case 1: return one ? "А результаты глубины на эталонном объекте сохранены в файл "
                       : "А результаты глубины на эталонных объектах сохранены в файлы ";
    case 2: return one ? "А результаты углов наклона на эталонном объекте сохранены в файл "
                       : "А результаты углов наклона на эталонных объектах сохранены в файлы ";
    case 3: return one ? "А результаты углов направления наклона на эталонном объекте сохранены в файл "
                       : "А результаты углов направления наклона на эталонных объектах сохранены в файлы";
    case 4: return one ? "А результаты углов наклона по x на эталонном объекте сохранены в файл "
                       : "А результаты углов наклона по x на эталонных объектах сохранены в файлы ";
    case 5: return one ? "А результаты углов наклона по y на эталонном объекте сохранены в файл "
                       : "А результаты углов наклона по y на эталонных объектах сохранены в файлы ";
    case 7: return one ? "А результаты знака угла наклона по горизонтали на эталонном объекте сохранены в файл "
                       : "А результаты знака угла наклона по горизонтали на эталонных объектах сохранены в файлы ";
    case 8: return one ? "А результаты знака угла наклона по вертикали на эталонном объекте сохранены в файл "
                       : "А результаты знака угла наклона по вертикали на эталонных объектах сохранены в файлы ";
    default: return one ? "А результаты углов направления наклона на эталонном объекте сохранены в файл "
                        : "А результаты углов направления наклона на эталонных объектах сохранены в файлы ";
    }
}

// "0.0#": one decimal at least, two at most, more where a temperature needs them to be itself (a
// run started at 0.001 does not say it started at 0.0).
std::string oneOrTwoDecimals(float v, char sep)
{
    std::string t = formatFixedPattern(v, 2, sep);
    // Drops a single zero at most, so one decimal is left: "1.50" becomes "1.5", "2.00" becomes
    // "2.0", and "0.25" stays as it is.
    if (t.size() > 1 && t.back() == '0') t.pop_back();
    return writtenAsSingle(t, v, 2, sep);
}

}  // namespace

std::string trainingReport(int type, const TrainingFigures& f, const std::vector<std::string>& names, char sep)
{
    // The counter stands one past the last iteration done, so 501 is reported as 500, and the
    // default of 1 as 0.
    std::string s = "Закончено обучение нейросети по " + std::to_string(f.iteration - 1) +
                    " итерациям. Сохранены значения весовых коэффициентов в файле Весовые коэффициенты.txt.\r\n";
    // The error arrives as a fraction and is quoted in percent: 0.0312 becomes 3.12.
    s += "Средняя относительная погрешность составляет " + formatFixedPattern(f.meanRelativeError * 100.0f, 4, sep) +
         "%\r\n";
    s += heading(type, names.size() == 1);
    s += "\r\n";
    for (const std::string& n : names) s += n + "\r\n";
    s += "\r\nПараметр Температура = " + oneOrTwoDecimals(f.temperature, sep);
    // The starting value is mentioned only if the temperature really fell. The clause begins with
    // its own space and comma because it continues the sentence above.
    if (f.startTemperature > f.temperature)
        s += " , который снизился от исходного значения " + oneOrTwoDecimals(f.startTemperature, sep);
    return s;
}

}  // namespace sv
