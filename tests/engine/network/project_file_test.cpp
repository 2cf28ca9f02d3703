#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

#include "engine/app/session.h"
#include "engine/core/text_codec.h"
#include "engine/network/project_frame_lookup.h"
#include "engine/network/project_reader.h"
#include "engine/network/project_writer.h"
#include "engine/network/trainer.h"
#include "tests/engine/temp_folder.h"

namespace sv {
namespace {

struct Read {
    ProjectReadOutcome out;
    std::vector<ProjectMessage> messages;
    bool has(const std::string& piece) const
    {
        for (const auto& m : messages)
            if (m.title.find(piece) != std::string::npos || m.text.find(piece) != std::string::npos) return true;
        return false;
    }
};

Read readText(const std::string& text, const NetworkSettings& start = {}, int index = 1)
{
    Read r;
    r.out = readProjectText(text, "p.txp", start, index, '.', [&](const ProjectMessage& m) { r.messages.push_back(m); });
    return r;
}

const std::string kSphereBlock =
    "Объект № 1\r\nШирина изображения = 640\r\nВысота изображения = 480\r\nТип объекта = 1 - шар\r\n"
    "X координата фокуса = 100\r\nY координата фокуса = 100\r\nY координата нижнего фокуса = 200\r\n";

TEST(ProjectReader, KeysAtTheirSlicesAndWindows)
{
    const Read r = readText(
        "Тип результата = 10 (угол направления наклона без знака)\r\n"
        "Диапазон углов направления = 1 , т. е. (-п/2; п/2]\r\n"
        "Отношение масштаба X к Y = 0\r\n"
        "Температура = 1E-05\r\n"
        "Тип Регуляризации = 1 'было = 2\r\n"
        "Объект № 1\r\n"
        "Объект №12\r\n"
        "Тип объекта = 4 - горизонтальный цилиндр\r\n"
        "Обработка нечёрно-белых = 1 (максимальные значения)\r\n"
        "Добавка к яркости = 2,5\r\n"
        "Аппроксимация на бликах = выкл.\r\n"
        "Регуляризация восьмисвязного cоседства\r\n"
        "x\r\n");
    ASSERT_TRUE(r.out.ok);
    const NetworkSettings& v = r.out.values;
    EXPECT_EQ(v.NetResultType, 10);
    EXPECT_EQ(v.NetDirectionRange, 1);
    EXPECT_FLOAT_EQ(v.ScaleRatioXY, 1.0f);  // not above 0
    EXPECT_FLOAT_EQ(v.NetTemperature, 0.00001f);
    EXPECT_EQ(v.NetRegularizationType, 2);  // the value follows the last "=" of the line
    EXPECT_EQ(r.out.NetObjectIndex, 2);      // "№12" reads from the tenth character on
    EXPECT_EQ(v.ReferenceObjectCount, 2);
    const ReferenceObject& o = v.reference(2);
    EXPECT_EQ(o.ObjectSelectionKind, 4);
    EXPECT_EQ(o.ObjectBrightnessRule, 5);
    EXPECT_FLOAT_EQ(o.ObjectBrightnessAddition, 2.5f);
    EXPECT_FALSE(o.ObjectOverexposureApproximated);
    EXPECT_NE(r.out.echo.find("Аппроксимация на бликах(2) включена"), std::string::npos);
    EXPECT_TRUE(v.NetEightConnected);
    EXPECT_NE(r.out.echo.find("Используется регуляризация восьмисвязного cоседства"), std::string::npos);
}

TEST(ProjectReader, WarningsReplaceValues)
{
    struct Case {
        std::string text;
        int range, activation;
        std::string message;
    } cases[] = {
        {"Диапазон углов направления = 5\r\n", 0, 0, "неизвестный тип диапазона углов направления = 5"},
        {"Тип результата = 6\r\nФункция активации нейронов = 12\r\n", 2, 8, "функции активации для нейросети = 12"},
        {"Тип результата = 7\r\nФункция активации нейронов = 12\r\n", 2, 12, "функции активации для нейросети = 12"},
    };
    for (const Case& c : cases) {
        const Read r = readText(c.text);
        ASSERT_TRUE(r.out.ok) << c.text;
        EXPECT_EQ(r.out.values.NetDirectionRange, c.range) << c.text;
        EXPECT_EQ(r.out.values.NetActivationKind, c.activation) << c.text;
        EXPECT_TRUE(r.has(c.message)) << c.text;
    }
}

TEST(ProjectReader, SphereRadiusChecks)
{
    struct Case {
        const char* radius;
        bool ok;
        std::vector<std::string> warnings;
    } cases[] = {
        {"60", true, {}},
        {"160", true, {"за верхний край", "за левый край"}},
        {"40", false, {"меньше половины расстояния между фокусами"}},
        {"0", false, {"меньше половины расстояния между фокусами"}},
    };
    for (const Case& c : cases) {
        const Read r = readText(kSphereBlock + "Радиус эллипса = " + c.radius + "\r\n");
        EXPECT_EQ(r.out.ok, c.ok) << c.radius;
        EXPECT_EQ(r.messages.size(), c.warnings.size()) << c.radius;
        for (const auto& w : c.warnings) EXPECT_TRUE(r.has(w)) << c.radius << " " << w;
        if (c.ok) {
            EXPECT_TRUE(r.out.values.reference(1).ObjectEllipseVertical);
            EXPECT_FLOAT_EQ(r.out.values.reference(1).ObjectEllipseRadius, std::stof(c.radius));
        }
    }
}

TEST(ProjectReader, RectangleCornersSwapAndLimits)
{
    const std::string head = "Объект № 1\r\nШирина = 640\r\nВысота = 480\r\n";
    Read r = readText(head + "Начало по X = 50\r\nКонец по X = 10\r\n");
    ASSERT_TRUE(r.out.ok);
    EXPECT_EQ(r.out.values.reference(1).ObjectPointX, 10);
    EXPECT_EQ(r.out.values.reference(1).ObjectCornerX, 50);
    EXPECT_TRUE(r.has("Внимание! Габариты выделения по горизонтали объекта № 1 не ограничивают диапазон:\r\nот 50 до 10\r\n"
                      "Сейчас они обменяются значениями."));
    EXPECT_NE(r.out.echo.find("Конец по X(1) = 50"), std::string::npos);

    struct Case {
        std::string lines;
        bool ok;
        std::string message;
    } cases[] = {
        {"Начало по X = 640\r\n", true, ""},
        {"Начало по X = 641\r\n", false, "Ошибка координат типа 1б"},
        {"Начало по Y = 0\r\n", false, "Ошибка координат типа 1"},
        {"Ширина = 65536\r\n", true, ""},
        {"Ширина = 65537\r\n", false, "Ошибка координат типа 2б"},
        {"Высота = 0\r\n", false, "Ошибка координат типа 3"},
        {"Начало по X = 99999999999\r\n", false, "ошибка №6"},
        {"Начало по X = abc\r\n", false, "ошибка №13"},
        {"Тип Регуляризации = 99999\r\n", false, "ошибка №6"},
    };
    for (const Case& c : cases) {
        r = readText(head + c.lines);
        EXPECT_EQ(r.out.ok, c.ok) << c.lines;
        if (!c.message.empty()) { EXPECT_TRUE(r.has(c.message)) << c.lines; }
    }
    // The composed texts keep their words apart: the value from «Внимание!», the object's number from
    // the words after it, each sentence on its own line.
    const struct {
        std::string lines;
        std::string text;
    } composed[] = {
        {"Начало по Y = 30\r\nКонец по Y = 20\r\n",
         "Внимание! Габариты выделения по вертикали объекта № 1 не ограничивают диапазон:\r\nот 30 до 20\r\n"
         "Сейчас они обменяются значениями."},
        {"Начало по X = 0\r\n",
         "Внимание! 0 - неположительное значение координаты левого края выделения объекта № 1 в файле проекта.\r\n"
         "Ошибка координат типа 1\r\n"},
        {"Начало по Y = -3\r\n",
         "Внимание! -3 - неположительное значение координаты верхнего края выделения объекта № 1 в файле проекта.\r\n"},
        {"Конец по X = 0\r\n", "Внимание! 0 - неположительное значение координаты левого края выделения объекта № 1 в файле проекта."},
        {"Начало по X = 641\r\n", "Внимание! 641 - за пределами изображения (>640) значение координаты левого края"},
        {"Конец по X = 700\r\n", "Внимание! 700 - за пределами изображения (>640)"},
    };
    for (const auto& c : composed) {
        r = readText(head + c.lines);
        EXPECT_TRUE(r.has(c.text)) << c.lines << (r.messages.empty() ? std::string() : r.messages.back().text);
    }
}

// The brightness addition is read as a single, and refused with error 6 naming its line and the
// additions' range (0, or a magnitude from 10^-6 to 1.5·10^9) where it lies outside; a number too large
// to store is refused the same way.
TEST(ProjectReader, AdditionOutsideTheAcceptedRangeIsRefused)
{
    const std::string threeE38 = "3" + std::string(38, '0');
    struct Case {
        std::string value;
        bool ok;
        float addition;
    } cases[] = {
        {"12,5", true, 12.5f},
        {"-255", true, -255.0f},
        {"1500000000", true, 1.5e9f},
        {"-1500000000,000", true, -1.5e9f},
        {"1500000000,1", false, 0},
        {"0,001", true, 0.001f},
        {"0,0000001", false, 0},
        {"-1500000001", false, 0},
        {"-0,00000099999999", false, 0},
        {"1" + std::string(37, '0'), false, 0},
        {"-2" + std::string(37, '0'), false, 0},
        {threeE38, false, 0},
        {std::string(38, '9'), false, 0},
        {"-" + threeE38, false, 0},
        {"3E+37", false, 0},
        {"1e308", false, 0},
        // Numbers too large to store at all are refused the same way, not as texts without a number.
        {"4" + std::string(38, '0'), false, 0},
        {std::string(400, '9'), false, 0},
        {"1e39", false, 0},
        {"-4e38", false, 0},
        {"1E400", false, 0},
    };
    for (const Case& c : cases) {
        const std::string line = "Добавка к яркости = " + c.value;
        const Read r = readText("Объект № 1\r\n" + line + "\r\n");
        EXPECT_EQ(r.out.ok, c.ok) << c.value;
        if (c.ok) {
            EXPECT_FLOAT_EQ(r.out.values.reference(1).ObjectBrightnessAddition, c.addition) << c.value;
            EXPECT_TRUE(r.messages.empty()) << c.value;
        } else {
            ASSERT_EQ(r.messages.size(), 1u) << c.value;
            EXPECT_TRUE(r.has("ошибка №6")) << c.value;
            EXPECT_TRUE(r.has("Cтрока в файле имеет вид:\r\n" + line)) << c.value;
            // A number that can be stored is refused by the range, which the message names.
            // A number too small is no overflow: its message says so.
            const bool small = c.value.find("0,000000") != std::string::npos;
            EXPECT_EQ(r.has("Переполнение"), !small) << c.value;
            if (small) {
                EXPECT_TRUE(r.has("слишком мала по модулю, принимается 0 или по модулю от 0.000001 до 1500000000")) << c.value;
            } else if (c.value.size() < 30 && c.value.find('E') == std::string::npos && c.value.find('e') == std::string::npos) {
                EXPECT_TRUE(r.has("вне принимаемого диапазона: 0 или по модулю от 0.000001 до 1500000000")) << c.value;
            }
        }
    }
}

// An addition the single cannot hold as written is kept as the nearest single and told, in the
// gradation window's words with the addition in force, for the caller to tell once the project is
// taken; one the single holds, or shows at the decimals a project is written with, is read without
// a word.
TEST(ProjectReader, AnAdditionKeptAsAnotherSingleIsTold)
{
    const struct {
        const char* value;
        const char* inForce;  // empty: nothing told
    } cases[] = {
        {"16777217", "16777216"},     {"-16777219", "-16777220"}, {"1000000,1", "1000000.125"},
        {"16777216", ""},             {"0,1", ""},                {"1234,567", ""},
        {"1500000000", ""},           {"-0,001", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Read r = readText("Объект № 1\r\nДобавка к яркости = " + std::string(c.value) + "\r\n");
        ASSERT_TRUE(r.out.ok);
        // Handed over for the caller to tell once the project is taken, not told while reading.
        EXPECT_TRUE(r.messages.empty());
        if (!*c.inForce) {
            EXPECT_TRUE(r.out.noticesIfTaken.empty());
            continue;
        }
        ASSERT_EQ(r.out.noticesIfTaken.size(), 1u);
        EXPECT_EQ(r.out.noticesIfTaken[0].kind, ProjectMessage::Notice);
        EXPECT_EQ(r.out.noticesIfTaken[0].title, "Добавка к яркости");
        std::string asked = c.value;
        std::replace(asked.begin(), asked.end(), ',', '.');
        EXPECT_EQ(r.out.noticesIfTaken[0].text, "Добавка к яркости объекта № 1 в проекте равна " + asked +
                                          "; с одинарной точностью она хранится как " + c.inForce + ". Действует добавка " +
                                          c.inForce + ".");
        EXPECT_EQ(std::to_string(static_cast<long long>(r.out.values.reference(1).ObjectBrightnessAddition)),
                  std::string(c.inForce).substr(0, std::string(c.inForce).find('.')));
    }
}

// The addition "in force" is told only for a project that is taken: a later line that refuses the
// project leaves only its refusal.
TEST(ProjectReader, AnAdditionIsNotToldForARefusedProject)
{
    const Read r = readText("Объект № 1\r\nДобавка к яркости = 16777217\r\nОбъект № 2\r\n"
                            "Добавка к яркости = 1e-400\r\n");
    ASSERT_FALSE(r.out.ok);
    ASSERT_FALSE(r.messages.empty());
    EXPECT_EQ(r.messages.back().kind, ProjectMessage::Fatal);
    for (const ProjectMessage& m : r.messages) EXPECT_EQ(m.text.find("Действует добавка"), std::string::npos) << m.text;
}

// A number that is not 0 but too small to hold would read as 0, a value the file does not give: the
// reader refuses it with error 6 on any line, as the command line and the boxes refuse it, and a text
// of zeros is still 0.
TEST(ProjectReader, ANumberTooSmallToHoldIsRefused)
{
    const std::string tiny = "0," + std::string(400, '0') + "1";
    struct Case {
        std::string line;
        bool ok;
    } cases[] = {
        {"Добавка к яркости = 1e-400", false},
        {"Добавка к яркости = -1E-400", false},
        {"Добавка к яркости = " + tiny, false},
        {"Добавка к яркости = 0E-400", true},
        {"Добавка к яркости = 0," + std::string(400, '0'), true},
        {"Наклон плоскости = 1e-60", false},  // below what the single it is kept in holds
        {"Наклон плоскости = 1e-30", true},
        {"Температура = 1e-400", false},
        // Every other line of a real number: the weights, the ellipse, the slope's direction, the scale.
        {"Коэффициент К формулы яркости = 1e-400", false},
        {"Коэффициент З формулы яркости = -1E-400", false},
        {"Коэффициент С формулы яркости = " + tiny, false},
        {"Коэффициент К формулы яркости = 0e-400", true},
        {"X координата фокуса = 1e-400", false},
        {"Y координата нижнего фокуса = 1e-400", false},
        {"Радиус эллипса = 1e-400", false},
        {"Угол направления наклона = 1e-400", false},
        {"Отношение масштаба X к Y = 1e-400", false},
    };
    for (const Case& c : cases) {
        const Read r = readText("Объект № 1\r\n" + c.line + "\r\n");
        EXPECT_EQ(r.out.ok, c.ok) << c.line.substr(0, 60);
        if (c.ok) continue;
        EXPECT_TRUE(r.has("ошибка №6")) << c.line.substr(0, 60);
        EXPECT_TRUE(r.has("слишком мало по модулю, оно читалось бы как 0")) << c.line.substr(0, 60);
    }
}

// A number line is read as the number at the start of its value, as the project files have always
// been read: what a blank, a tab or an apostrophe parts from it (the rule's name after its code, a
// shape's name, a note) is no part of it. A character run straight into the number makes the value
// no number (error 13), as does a second separator or a minus sign inside it; the refusal quotes
// the value as written, not what follows it. The keys that take only a few characters judge the
// value as written too, so that the digits before a letter are not read for the whole.
TEST(ProjectReader, ANumberLineReadsTheNumberThatIsItsWholeValue)
{
    struct Case {
        std::string line;
        const char* quoted;  // nullptr: the line reads
    } cases[] = {
        {"Добавка к яркости = 12 (для бликов)", nullptr},
        {"Добавка к яркости = 12\tединиц", nullptr},
        {"Добавка к яркости = 12'ед.", nullptr},
        {"Добавка к яркости = 1,5E+2 ед.", nullptr},
        {"Добавка к яркости = 12abc", "12abc"},
        {"Добавка к яркости = 1ю5 'поправка", "1ю5"},
        {"Добавка к яркости = 1O", "1O"},
        {"Добавка к яркости = ..5", "..5"},
        {"Добавка к яркости = 1,000.5", "1,000.5"},
        {"Добавка к яркости = 3-4", "3-4"},
        {"Добавка к яркости = abc 'нет числа", "abc"},
        {"Коэффициент К формулы яркости = 0,5abc", "0,5abc"},
        {"Наклон плоскости = 0ю96 радиан", "0ю96"},
        {"Тип объекта = 1 - шар", nullptr},
        {"Тип объекта = 1ю", "1ю"},
        {"Тип объекта = 2-плоскость", "2-плоскость"},
        {"Тип результата = 2 (угол наклона)", nullptr},
        {"Тип результата = 2(угол наклона)", "2(угол"},
        {"Ширина изображения = 16O", "16O"},
        {"Объект № 2ю", "2ю"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Read r = readText("Объект № 1\r\n" + c.line + "\r\n");
        EXPECT_EQ(r.out.ok, c.quoted == nullptr);
        if (!c.quoted) continue;
        EXPECT_TRUE(r.has("ошибка №13\r\nНесоответствие типа: значение \"" + std::string(c.quoted) +
                          "\" не является числом.\r\nCтрока в файле имеет вид:\r\n" + c.line));
    }
    const Read addition = readText("Объект № 1\r\nДобавка к яркости = 1,5E+2 ед.\r\n");
    EXPECT_EQ(addition.out.values.reference(1).ObjectBrightnessAddition, 150.0f);
    const Read kind = readText("Объект № 1\r\nТип объекта = 1 - шар\r\n");
    EXPECT_EQ(kind.out.values.reference(1).ObjectSelectionKind, 1);
}

// A refusal of a value that is no number quotes it as the reader took it and says what is wrong
// with it: nothing after the "=", the two or three characters that «Тип объекта» and «Тип
// результата» read when the value written is a number but those are blanks or no number, the
// object number read from the tenth character of «Объект №», and the value of a key standing inside
// its line, read that far after the "=".
TEST(ProjectReader, ARefusalQuotesTheValueAsTheReaderTookIt)
{
    const struct {
        std::string line;
        std::string words;
    } cases[] = {
        {"Тип объекта =  1 - шар",
         "значение \"  \" не является числом: у ключа «Тип объекта» читаются только 2 знака после «=», а здесь это пробелы."},
        {"Тип объекта = .5", "значение \" .\" не является числом: у ключа «Тип объекта» читаются только 2 знака после «=»."},
        {"Тип результата =    10 (угол)",
         "значение \"   \" не является числом: у ключа «Тип результата» читаются только 3 знака после «=», а здесь это пробелы."},
        {"Тип объекта = 1ю", "значение \"1ю\" не является числом."},
        {"Тип объекта =", "значение пусто: за «=» не написано числа."},
        {"Добавка к яркости =", "значение пусто: за «=» не написано числа."},
        {"Добавка к яркости =   'не задана", "значение пусто: за «=» не написано числа."},
        {"Температура = ", "значение пусто: за «=» не написано числа."},
        {"Объект №1", "значение пусто: номер объекта читается с десятого знака от начала «Объект №»."},
        {"Объект №", "значение пусто: номер объекта читается с десятого знака от начала «Объект №»."},
        {"Объект № x", "значение \"x\" не является числом."},
        {"Пояснение: Ширина изображения = 160",
         "значение пусто: ключ «Ширина изображения» стоит не в начале строки, и его значение читается с 12-го знака после «=»."},
        {"См. Добавка к яркости = 12abcdef",
         "значение \"bcdef\" не является числом: ключ «Добавка к яркости» стоит не в начале строки, и его значение читается с "
         "5-го знака после «=»."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Read r = readText("Объект № 1\r\n" + c.line + "\r\n");
        EXPECT_FALSE(r.out.ok);
        EXPECT_TRUE(r.has("ошибка №13\r\nНесоответствие типа: " + c.words + "\r\nCтрока в файле имеет вид:\r\n" + c.line))
            << (r.messages.empty() ? "" : r.messages.back().text);
    }
}

TEST(ProjectReader, ObjectLinesAndBlocks)
{
    struct Case {
        std::string text;
        bool ok;
        int count;
        std::string message;
    } cases[] = {
        {"Объект № 11\r\n", false, 0, "слишком большой номер объекта"},
        {"Объект № 0\r\n", false, 0, "неположительное значение номера объекта"},
        {"Объект № 2.7\r\nОбъект № 1\r\n", true, 2, ""},
        {"Объект № 1\r\nОбъект № 3\r\n", false, 0, "нет объекта № 2"},
        {"Тип объекта = 2\r\n", true, 0, ""},
    };
    for (const Case& c : cases) {
        const Read r = readText(c.text);
        EXPECT_EQ(r.out.ok, c.ok) << c.text;
        if (c.ok) { EXPECT_EQ(r.out.values.ReferenceObjectCount, c.count) << c.text; }
        if (!c.message.empty()) { EXPECT_TRUE(r.has(c.message)) << c.text; }
    }
    // Lines before the first object line act on the caller's slot, without a reset.
    const Read before = readText("Тип объекта = 2\r\n", {}, 3);
    EXPECT_EQ(before.out.values.reference(3).ObjectSelectionKind, 2);
}

// The coordinates of a block are checked against its shape at the next object line, never for the
// last block. Rectangle corners are how both cylinders are given; a block whose coordinates
// disagree with its shape is named with the shape its coordinates imply.
TEST(ProjectReader, BlockCoordinatesAgainstItsShape)
{
    const std::string corners = "Начало по X = 1\r\nНачало по Y = 1\r\nКонец по X = 5\r\nКонец по Y = 5\r\n";
    struct Case {
        const char* shape;
        const char* coordinates;
        const char* notice;  // nullptr: none
    } cases[] = {
        {"3 - вертикальный цилиндр", "", nullptr},
        {"4 - горизонтальный цилиндр", "", nullptr},
        {"1 - шар", "", "тип выделения 3 - вертикальный цилиндр,\r\nа сам тип выделения задан как 1"},
        {"2 - плоскость", "", "тип выделения 3 - вертикальный цилиндр,\r\nа сам тип выделения задан как 2"},
        {"4 - горизонтальный цилиндр", "X координата фокуса = 2\r\n",
         "тип выделения 1 - шар,\r\nа сам тип выделения задан как 4"},
    };
    for (const Case& c : cases) {
        const std::string block = std::string("Тип объекта = ") + c.shape + "\r\n" + corners + c.coordinates;
        const Read r = readText("Объект № 1\r\n" + block + "Объект № 2\r\n" + block);
        ASSERT_TRUE(r.out.ok) << c.shape;
        if (!c.notice) {
            EXPECT_FALSE(r.has("не сходятся")) << c.shape;
            continue;
        }
        ASSERT_EQ(r.messages.size(), 1u) << c.shape;  // the last block is not checked
        EXPECT_EQ(r.messages[0].title, "Предупреждение: не сходятся тип задания координат и тип выделения");
        EXPECT_NE(r.messages[0].text.find("для объекта № 1 "), std::string::npos) << r.messages[0].text;
        EXPECT_NE(r.messages[0].text.find(c.notice), std::string::npos) << r.messages[0].text;
    }
}

TEST(ProjectReader, ValuedKeyWithoutEqualsIsSkipped)
{
    const Read r = readText("Температура = 3\r\nТемпература 9\r\n");
    ASSERT_TRUE(r.out.ok);
    EXPECT_FLOAT_EQ(r.out.values.NetTemperature, 3.0f);
    EXPECT_TRUE(r.has("нет знака \"=\""));
}

// Bytes that are no project, or whose text cannot be decoded, are refused with the fault report
// that names the file and the fault, never read as a project of default settings.
TEST(ProjectReader, DamagedFilesAreRefused)
{
    std::ifstream in(std::filesystem::path(STOKESVIEW_SOURCE_DIR) / "samples" / "recognition.txp", std::ios::binary);
    const std::string sample((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(sample.size(), 400u);
    std::mt19937 gen(7);
    std::string random(3000, '\0');
    for (char& c : random) c = static_cast<char>(gen());
    std::string printable(3000, ' ');
    for (char& c : printable) c = static_cast<char>(0x21 + gen() % 0x5E);
    std::string stray = sample;
    stray.insert(sample.find("Объект № 2"), "\xCF");  // a Windows-1251 letter typed into a UTF-8 file
    const struct {
        const char* what;
        std::string bytes;
        const char* fault;
        const char* description;
    } cases[] = {
        {"cut inside a character", sample.substr(0, 400), "ошибка №62", "обрывается посреди символа (байт 400 из 400)"},
        {"empty", "", "ошибка №62", "Файл пуст"},
        {"blank lines only", "\r\n  \r\n", "ошибка №62", "Файл пуст"},
        {"random bytes", random, "ошибка №321", "это не текст"},
        {"random text", printable, "ошибка №321", "нет ни одного ключа проекта"},
        {"a weights file", "Смещение = 0.010\r\nВесИнтен(1; 1) = 0.100 :ВесИнтен(1; 2) =0.000\r\n", "ошибка №321",
         "нет ни одного ключа проекта"},
        {"a stray byte in UTF-8", stray, "ошибка №321", "байт "},
    };
    NetworkSettings start;
    start.NetResultType = 2;
    for (const auto& c : cases) {
        const Read r = readText(c.bytes, start);
        EXPECT_FALSE(r.out.ok) << c.what;
        ASSERT_EQ(r.messages.size(), 1u) << c.what;
        EXPECT_EQ(r.messages[0].kind, ProjectMessage::Fatal) << c.what;
        EXPECT_EQ(r.messages[0].text.rfind("При загрузке файла p.txp выявилась ", 0), 0u) << c.what << ": " << r.messages[0].text;
        EXPECT_TRUE(r.has(c.fault)) << c.what << ": " << r.messages[0].text;
        EXPECT_TRUE(r.has(c.description)) << c.what << ": " << r.messages[0].text;
    }
    // The whole sample, and the same text in Windows-1251, still read.
    std::string cp1251;
    for (char32_t c : decodeUtf8Lenient(sample)) {
        if (c >= U'А' && c <= U'я') cp1251 += static_cast<char>(0xC0 + (c - U'А'));
        else if (c == U'ё') cp1251 += '\xB8';
        else if (c == U'№') cp1251 += '\xB9';
        else cp1251 += static_cast<char>(c);
    }
    for (const std::string& text : {sample, cp1251}) {
        const Read r = readText(text);
        EXPECT_TRUE(r.out.ok) << (r.messages.empty() ? "" : r.messages[0].text);
        EXPECT_EQ(r.out.values.NetResultType, 2);
        EXPECT_EQ(r.out.values.ReferenceObjectCount, 3);
    }
}

TEST(ProjectReader, FramePaths)
{
    const Read r = readText(
        "Объект № 1\r\nДобавка к яркости = 0\r\n"
        "C:\\Ширина\\a.bmp\r\n-C:\\bg\\a0.bmp\r\n\r\n/data/c.bmp\r\nD:\\d.bmp\r\n-  /data/bg-d.bmp  \r\n\r\n\r\n");
    ASSERT_TRUE(r.out.ok);
    const ReferenceObject& o = r.out.values.reference(1);
    EXPECT_EQ(o.ObjectFramePaths[0], "C:\\Ширина\\a.bmp");
    EXPECT_EQ(o.ObjectFramePaths[6], "C:\\bg\\a0.bmp");
    EXPECT_EQ(o.ObjectFramePaths[1], "");  // the empty slot keeps its place
    EXPECT_EQ(o.ObjectFramePaths[2], "/data/c.bmp");
    EXPECT_EQ(o.ObjectFramePaths[3], "D:\\d.bmp");
    EXPECT_EQ(o.ObjectFramePaths[9], "/data/bg-d.bmp");  // the background of the frame before it
    EXPECT_EQ(o.ObjectWidth, 0);                          // a path line is never scanned for keys

    std::string seven = "Объект № 1\r\n";
    for (int i = 0; i < 7; ++i) seven += "C:\\f" + std::to_string(i) + ".bmp\r\n";
    const Read bad = readText(seven);
    EXPECT_FALSE(bad.out.ok);
    EXPECT_TRUE(bad.has("ошибка №9"));
}

// An object line starts its object afresh: the paths a project names are all its object has. A
// reading over settings that hold another project's six-frame object with backgrounds (what the
// main window's open and the network window's load read over) leaves none of them to the object a
// four-line block names, nor to one whose number a later block of the same file takes again; a
// six-line block still gives its compensator frames and their backgrounds. An object no line
// names keeps what it held.
TEST(ProjectReader, AnObjectLineClearsEveryFramePathOfItsObject)
{
    NetworkSettings before;
    before.ReferenceObjectCount = 3;
    for (int n = 1; n <= 3; ++n)
        for (std::size_t i = 0; i < 12; ++i)
            before.reference(n).ObjectFramePaths[i] = "/old/" + std::to_string(n) + "_" + std::to_string(i) + ".bmp";
    const auto block = [](int n, int frames, bool backgrounds) {
        std::string b = "Объект № " + std::to_string(n) + "\r\nДобавка к яркости = 0\r\n";
        for (int k = 1; k <= frames; ++k) {
            b += "/new/" + std::to_string(n) + "_" + std::to_string(k) + ".bmp\r\n";
            if (backgrounds) b += "-/new/bg" + std::to_string(n) + "_" + std::to_string(k) + ".bmp\r\n";
        }
        return b;
    };
    const struct {
        const char* what;
        std::string text;
        int frames;        // frame paths object 1 holds, from slot 1 on
        bool backgrounds;  // each with its background
    } cases[] = {
        {"four frames", block(1, 4, false), 4, false},
        {"four frames with backgrounds", block(1, 4, true), 4, true},
        {"six frames", block(1, 6, false), 6, false},
        {"six frames with backgrounds", block(1, 6, true), 6, true},
        {"one frame", block(1, 1, false), 1, false},
        {"six frames, then the same object with four", block(1, 6, true) + block(1, 4, false), 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Read r = readText(c.text, before);
        ASSERT_TRUE(r.out.ok);
        const ReferenceObject& o = r.out.values.reference(1);
        for (int k = 1; k <= 6; ++k) {
            SCOPED_TRACE("slot " + std::to_string(k));
            const std::string frame = k <= c.frames ? "/new/1_" + std::to_string(k) + ".bmp" : "";
            const std::string background = k <= c.frames && c.backgrounds ? "/new/bg1_" + std::to_string(k) + ".bmp" : "";
            EXPECT_EQ(o.ObjectFramePaths[static_cast<std::size_t>(k - 1)], frame);
            EXPECT_EQ(o.ObjectFramePaths[static_cast<std::size_t>(k + 5)], background);
        }
        // Objects 2 and 3 are named by no line of the file.
        EXPECT_EQ(r.out.values.reference(2).ObjectFramePaths, before.reference(2).ObjectFramePaths);
    }
}

// Every value an object line's block can give starts as a new object's: a reading over settings
// that hold another project's object with every value set (what the main window's open and the
// network window's load read over) gives a block that does not name a value, or names it on a line
// skipped with a warning (no "="), the value a program reading the file alone gives, which is a
// new object's. The lines of one group act on the same values and are left out together.
TEST(ProjectReader, AnObjectLineStartsEveryValueOfItsObjectAfresh)
{
    NetworkSettings before;
    before.ReferenceObjectCount = 2;
    for (int n = 1; n <= 2; ++n) {
        ReferenceObject& o = before.reference(n);
        o.ObjectWidth = 4000;
        o.ObjectHeight = 3000;
        o.ObjectSelectionKind = 3;
        o.ObjectEllipseFocusX = 7.0f;
        o.ObjectEllipseFocusY = 8.0f;
        o.ObjectEllipseLowerFocusY = 300.0f;
        o.ObjectEllipseRightFocusX = 9.0f;
        o.ObjectEllipseRadius = 5.0f;
        o.ObjectEllipseVertical = true;
        o.ObjectPointX = 2;
        o.ObjectPointY = 3;
        o.ObjectCornerX = 3000;
        o.ObjectCornerY = 2000;
        o.ObjectPlaneSlopeRadians = 0.1;
        o.ObjectSlopeDirectionRadians = 0.2;
        o.ObjectBrightnessRule = 7;
        o.BrightnessWeightsGiven = true;
        o.BrightnessWeightRed = 0.2f;
        o.BrightnessWeightGreen = 0.3f;
        o.BrightnessWeightBlue = 0.5f;
        o.ObjectBrightnessAddition = 50.0f;
        o.ObjectOverexposureApproximated = true;
        for (std::size_t i = 0; i < 12; ++i) o.ObjectFramePaths[i] = "/old/" + std::to_string(i) + ".bmp";
    }
    const auto text = [](const auto& v) {
        std::ostringstream s;
        s << v;
        return s.str();
    };
    const struct Key {
        const char* line;
        int group;  // lines of one group > 0 are left out together
        std::function<std::string(const ReferenceObject&)> value;
    } keys[] = {
        {"Ширина изображения = 640", 0, [&](const ReferenceObject& o) { return text(o.ObjectWidth); }},
        {"Высота изображения = 480", 0, [&](const ReferenceObject& o) { return text(o.ObjectHeight); }},
        {"Тип объекта = 1 - шар", 0, [&](const ReferenceObject& o) { return text(o.ObjectSelectionKind); }},
        {"X координата фокуса = 100", 0, [&](const ReferenceObject& o) { return text(o.ObjectEllipseFocusX); }},
        {"Y координата фокуса = 100", 0, [&](const ReferenceObject& o) { return text(o.ObjectEllipseFocusY); }},
        {"X координата правого фокуса = 150", 1,
         [&](const ReferenceObject& o) { return text(o.ObjectEllipseRightFocusX) + (o.ObjectEllipseVertical ? " вертикально" : ""); }},
        {"Y координата нижнего фокуса = 200", 1,
         [&](const ReferenceObject& o) { return text(o.ObjectEllipseLowerFocusY) + (o.ObjectEllipseVertical ? " вертикально" : ""); }},
        {"Радиус эллипса = 300", 0, [&](const ReferenceObject& o) { return text(o.ObjectEllipseRadius); }},
        {"Начало по X = 10", 0, [&](const ReferenceObject& o) { return text(o.ObjectPointX); }},
        {"Начало по Y = 12", 0, [&](const ReferenceObject& o) { return text(o.ObjectPointY); }},
        {"Конец по X = 30", 0, [&](const ReferenceObject& o) { return text(o.ObjectCornerX); }},
        {"Конец по Y = 28", 0, [&](const ReferenceObject& o) { return text(o.ObjectCornerY); }},
        {"Наклон плоскости = 0.5 радиан", 0, [&](const ReferenceObject& o) { return text(o.ObjectPlaneSlopeRadians); }},
        {"Угол направления наклона = 1.25 радиан", 0, [&](const ReferenceObject& o) { return text(o.ObjectSlopeDirectionRadians); }},
        {"Обработка нечёрно-белых = 2", 0, [&](const ReferenceObject& o) { return text(o.ObjectBrightnessRule); }},
        {"Коэффициент К формулы яркости = 0.5", 2,
         [&](const ReferenceObject& o) { return text(o.BrightnessWeightRed) + (o.BrightnessWeightsGiven ? " дан" : ""); }},
        {"Коэффициент З формулы яркости = 0.25", 2,
         [&](const ReferenceObject& o) { return text(o.BrightnessWeightGreen) + (o.BrightnessWeightsGiven ? " дан" : ""); }},
        {"Коэффициент С формулы яркости = 0.25", 2,
         [&](const ReferenceObject& o) { return text(o.BrightnessWeightBlue) + (o.BrightnessWeightsGiven ? " дан" : ""); }},
        {"Добавка к яркости = 12.5", 0, [&](const ReferenceObject& o) { return text(o.ObjectBrightnessAddition); }},
        {"Аппроксимация на бликах = вкл.", 0, [&](const ReferenceObject& o) { return text(o.ObjectOverexposureApproximated); }},
    };
    const ReferenceObject fresh;
    // The block of object `n` with every key's line but those of `left` (and its group), and `left`'s
    // own line as `as` writes it (nothing when empty), then its frames.
    const auto block = [&](int n, const Key* left, const std::string& as) {
        std::string b = "Объект № " + std::to_string(n) + "\r\n";
        for (const Key& k : keys)
            if (&k == left) b += as.empty() ? "" : as + "\r\n";
            else if (!left || k.group == 0 || k.group != left->group) b += std::string(k.line) + "\r\n";
        for (int f = 1; f <= 4; ++f) b += "/new/" + std::to_string(n) + "_" + std::to_string(f) + ".bmp\r\n";
        return b;
    };
    // Every line present: each gives its value, so that the cases below test something.
    const Read whole = readText(block(1, nullptr, ""), before);
    ASSERT_TRUE(whole.out.ok);
    for (const Key& k : keys) EXPECT_NE(k.value(whole.out.values.reference(1)), k.value(fresh)) << k.line;

    for (const Key& k : keys) {
        std::string refused = k.line;
        refused.replace(refused.find('='), 1, ":");
        for (const std::string& as : {std::string(), refused}) {
            SCOPED_TRACE(as.empty() ? std::string("without ") + k.line : as);
            // The object as the first block of the file and as the second, the same over both objects
            // of the settings before.
            const std::string file = block(1, &k, as) + "\r\n" + block(2, &k, as);
            const Read over = readText(file, before);
            const Read alone = readText(file);
            ASSERT_TRUE(over.out.ok);
            ASSERT_TRUE(alone.out.ok);
            if (!as.empty()) { EXPECT_TRUE(over.has("нет знака \"=\"")); }
            for (int n = 1; n <= 2; ++n) {
                EXPECT_EQ(k.value(over.out.values.reference(n)), k.value(fresh)) << "object " << n;
                EXPECT_EQ(k.value(over.out.values.reference(n)), k.value(alone.out.values.reference(n))) << "object " << n;
                // And every other value is what the file read alone gives.
                for (const Key& other : keys)
                    EXPECT_EQ(other.value(over.out.values.reference(n)), other.value(alone.out.values.reference(n)))
                        << "object " << n << ": " << other.line;
                EXPECT_EQ(over.out.values.reference(n).ObjectFramePaths, alone.out.values.reference(n).ObjectFramePaths);
            }
        }
    }
    // An object line alone gives a new object, whatever the settings held in its slot.
    const Read empty = readText("Объект № 1\r\n", before);
    ASSERT_TRUE(empty.out.ok);
    for (const Key& k : keys) EXPECT_EQ(k.value(empty.out.values.reference(1)), k.value(fresh)) << k.line;
    EXPECT_EQ(empty.out.values.reference(1).ObjectFramePaths, fresh.ObjectFramePaths);
}

// An addition told as kept as another single belongs to its block: a later block of the same number
// that gives no addition leaves none of it to be told.
TEST(ProjectReader, AnAdditionOfAReplacedBlockIsNotTold)
{
    const Read r = readText("Объект № 1\r\nДобавка к яркости = 16777217\r\nОбъект № 2\r\nДобавка к яркости = 16777219\r\n"
                            "Объект № 1\r\n");
    ASSERT_TRUE(r.out.ok);
    EXPECT_FLOAT_EQ(r.out.values.reference(1).ObjectBrightnessAddition, 0.0f);
    ASSERT_EQ(r.out.noticesIfTaken.size(), 1u);
    EXPECT_NE(r.out.noticesIfTaken[0].text.find("объекта № 2"), std::string::npos) << r.out.noticesIfTaken[0].text;
}

TEST(ProjectReader, ResolvesWindowsPathsInTheProjectFolder)
{
    const sv::testing::TempFolder folder("sv-project-paths");
    const std::filesystem::path& dir = folder.path();
    std::ofstream(dir / "a.bmp") << "x";
    EXPECT_EQ(resolveProjectFramePath("C:\\img\\a.bmp", dir), dir / "a.bmp");
    EXPECT_EQ(resolveProjectFramePath((dir / "a.bmp").string(), "/nowhere"), dir / "a.bmp");
    EXPECT_EQ(resolveProjectFramePath("C:\\img\\b.bmp", dir), std::filesystem::path("C:/img/b.bmp"));
    std::filesystem::create_directories(dir / "sub");
    std::ofstream(dir / "sub" / "c.bmp") << "x";
    EXPECT_EQ(resolveProjectFramePath("D:\\work\\sub\\c.bmp", dir), dir / "sub" / "c.bmp");
    // A project given by its bare name (its folder empty) is searched for in the current folder.
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const auto found = resolveProjectFramePath("D:\\work\\sub\\c.bmp", {});
    std::filesystem::current_path(before);
    EXPECT_TRUE(std::filesystem::equivalent(dir / found, dir / "sub" / "c.bmp")) << found;
}

// A project written on a Russian system holds its frame names in the Windows code page, and
// frames copied from there keep those very bytes as their names: each is found as the project's
// own bytes, at its path, by its name in the project's folder and below it. A name the program
// writes in text (UTF-8) is found as the code page's bytes too, so that a project saved with such
// a frame opens again; a name the file system holds in text is found as ever, and first.
TEST(ProjectReader, FramesNamedInTheProjectsCodePageAreFound)
{
    const sv::testing::TempFolder folder("sv-project-cp1251");
    const std::filesystem::path& dir = folder.path();
    const std::string ball = "\xF8\xE0\xF0";       // «шар» in the Windows code page
    const std::string series = "\xD1\xE5\xF0\xE8\xFF";  // «Серия»
    const auto touch = [](const std::filesystem::path& p) { std::ofstream(p) << "x"; };
    touch(dir / (ball + "_0.bmp"));
    std::filesystem::create_directories(dir / series);
    touch(dir / series / (ball + "_45.bmp"));
    touch(dir / (ball + "_90.bmp"));
    touch(dir / "шар_90.bmp");  // the same name in text beside it
    const std::string absolute = (dir / (ball + "_0.bmp")).string();
    const struct {
        const char* what;
        std::string line;  // the path line as the project file holds it
        bool projectInCodePage;
        std::filesystem::path found;
    } cases[] = {
        {"a Windows path, the name beside the project", "C:\\\xD1\xED\xE8\xEC\xEA\xE8\\" + ball + "_0.bmp", true,
         dir / (ball + "_0.bmp")},
        {"the name at its own path", absolute, true, dir / (ball + "_0.bmp")},
        {"a folder and name below the project's", "D:\\work\\" + series + "\\" + ball + "_45.bmp", true,
         dir / series / (ball + "_45.bmp")},
        {"the name in text on the disk as well: the text's", "C:\\x\\" + ball + "_90.bmp", true, dir / "шар_90.bmp"},
        {"a project in UTF-8 naming a frame the disk holds in the code page", "C:\\x\\шар_0.bmp", false,
         dir / (ball + "_0.bmp")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string object = c.projectInCodePage ? "\xCE\xE1\xFA\xE5\xEA\xF2 \xB9 1\r\n" : "Объект № 1\r\n";
        const Read r = readText(object + c.line + "\r\n");
        ASSERT_TRUE(r.out.ok);
        const std::string& written = r.out.values.reference(1).ObjectFramePaths[0];
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(resolveProjectFramePath(written, dir), c.found) << written;
    }
}

NetworkSettings sampleProject()
{
    NetworkSettings p;
    p.NetResultType = 3;
    p.NetInputType = 1;
    p.NetActivationKind = 4;
    p.NetDirectionRange = 1;
    p.ScaleRatioXY = 1.25f;
    p.NetRegularizationType = 2;
    p.NetEightConnected = true;
    p.NetTemperature = 6.0f;
    p.ReferenceObjectCount = 3;
    ReferenceObject& s = p.reference(1);
    s.ObjectWidth = 640, s.ObjectHeight = 480, s.ObjectSelectionKind = 1;
    s.ObjectEllipseFocusX = 100.5f, s.ObjectEllipseFocusY = 100, s.ObjectEllipseRightFocusX = 120, s.ObjectEllipseRadius = 60;
    s.ObjectBrightnessRule = 7, s.ObjectBrightnessAddition = 12.5f, s.ObjectOverexposureApproximated = true;
    s.ObjectFramePaths = {"C:\\s\\a1.bmp", "", "/s/a3.bmp", "/s/a4.bmp", "", "", "", "", "", "/s/b4.bmp", "", ""};
    ReferenceObject& pl = p.reference(2);
    pl.ObjectWidth = 100, pl.ObjectHeight = 80, pl.ObjectSelectionKind = 2;
    pl.ObjectPointX = 10, pl.ObjectPointY = 11, pl.ObjectCornerX = 50, pl.ObjectCornerY = 60;
    pl.ObjectPlaneSlopeRadians = 0.523598775598299, pl.ObjectSlopeDirectionRadians = 4.71239475;
    pl.ObjectBrightnessRule = 6;
    ReferenceObject& c = p.reference(3);
    c.ObjectWidth = 100, c.ObjectHeight = 80, c.ObjectSelectionKind = 5;
    return p;
}

TEST(ProjectWriter, ExactLines)
{
    NetworkSettings p = sampleProject();
    p.NetStepSteepness = 0.00025;
    p.NetStepBias = 0.002;
    const std::string text = writeProjectText(p, 1001.0, '.');
    for (const char* line : {"Тип результата = 3 (угол направления наклона)\r\n",
                             "Функция активации нейронов = 4 , т. е. кусочносинусоидная:  sin(s)  от —п/2 до п/2\r\n",
                             "Отношение масштаба X к Y = 1.25000\r\n", "Температура = 6.0\r\n",
                             "ШагПоказателяКрутизны = 0.00025\r\n", "ШагСм = 0.002 'шаг",
                             "Обработка нечёрно-белых = 3 (красная составляющая)\r\n", "Добавка к яркости = 12.500\r\n",
                             "X координата правого фокуса = 120.000\r\n",
                             "Наклон плоскости = 0.523598775598299 радиан\r\n",
                             "Коэфa = 1.0 'ka", "Коэфc = 1.0", "КоэфИнерцииАзимПоY = 0.0",
                             "\r\nC:\\s\\a1.bmp\r\n\r\n/s/a3.bmp\r\n/s/a4.bmp\r\n-/s/b4.bmp\r\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(text.find("Угол линейного поляризатора"), std::string::npos);
    EXPECT_EQ(text.find("Тип объекта = 5"), std::string::npos);
    EXPECT_EQ(text.find('e'), std::string::npos);  // no exponent anywhere (and no Latin e in the texts)
    EXPECT_NE(writeProjectText(p, 0.5, ',').find("Угол линейного поляризатора = 0,500000\r\n\r\n"), std::string::npos);
    NetworkSettings none;
    none.ReferenceObjectCount = 0;
    EXPECT_EQ(writeProjectText(none, 1001.0, '.').find("Объект №"), std::string::npos);

    // Both switches of the window have a line in either state, whatever the result type.
    for (const int type : {1, 4, 7}) {
        NetworkSettings q = p;
        q.NetResultType = static_cast<std::int16_t>(type);
        for (const bool on : {true, false}) {
            q.NetEightConnected = on;
            q.NetNonNegative = on;
            const std::string t = writeProjectText(q, 1001.0, '.');
            EXPECT_NE(t.find(on ? "\r\nРегуляризация восьмисвязного cоседства (обрабатываются не только соседние растровые точки по "
                                  "вертикали и горизонтали, но и по диагоналям - все 8.\r\n"
                                : "\r\nРегуляризация четырёхсвязного cоседства (обрабатываются только соседние растровые точки по "
                                  "вертикали и горизонтали - все 4.\r\n"),
                      std::string::npos)
                << type << on;
            EXPECT_NE(t.find(on ? "\r\nНеотрицательные значения = 1 , т. е. псевдоглубина без знака наклона\r\n"
                                : "\r\nНеотрицательные значения = 0 , т. е. псевдоглубина со знаком наклона\r\n"),
                      std::string::npos)
                << type << on;
        }
    }
}

TEST(ProjectWriter, RoundTrip)
{
    const NetworkSettings p = sampleProject();
    const sv::testing::TempFolder folder("sv-round-trip");
    const auto path = folder / "round_trip.txp";
    ASSERT_TRUE(saveProject(path, p, 1001.0, ','));
    std::vector<ProjectMessage> messages;
    NetworkSettings start;
    start.NetEightConnected = false;
    const ProjectReadOutcome r = readProjectFile(path, start, 1, ',', [&](const ProjectMessage& m) { messages.push_back(m); });
    ASSERT_TRUE(r.ok);
    const NetworkSettings& v = r.values;
    EXPECT_EQ(v.NetResultType, 3);
    EXPECT_EQ(v.NetInputType, 1);
    EXPECT_EQ(v.NetActivationKind, 4);
    EXPECT_EQ(v.NetDirectionRange, 1);
    EXPECT_FLOAT_EQ(v.ScaleRatioXY, 1.25f);
    EXPECT_EQ(v.NetRegularizationType, 2);
    EXPECT_TRUE(v.NetEightConnected);
    EXPECT_FLOAT_EQ(v.NetTemperature, 6.0f);
    ASSERT_EQ(v.ReferenceObjectCount, 3);
    for (int n = 1; n <= 3; ++n) {
        const ReferenceObject& a = p.reference(n);
        const ReferenceObject& b = v.reference(n);
        EXPECT_EQ(b.ObjectWidth, a.ObjectWidth) << n;
        EXPECT_EQ(b.ObjectHeight, a.ObjectHeight) << n;
        EXPECT_EQ(b.ObjectSelectionKind, a.ObjectSelectionKind == 5 ? 0 : a.ObjectSelectionKind) << n;
        EXPECT_EQ(b.ObjectBrightnessRule, a.ObjectBrightnessRule) << n;
        EXPECT_FLOAT_EQ(b.ObjectBrightnessAddition, a.ObjectBrightnessAddition) << n;
        EXPECT_EQ(b.ObjectOverexposureApproximated, a.ObjectOverexposureApproximated) << n;
        for (std::size_t s = 0; s < 4; ++s) {
            EXPECT_EQ(b.ObjectFramePaths[s], a.ObjectFramePaths[s]) << n << " " << s;
            EXPECT_EQ(b.ObjectFramePaths[s + 6], a.ObjectFramePaths[s + 6]) << n << " " << s;
        }
    }
    EXPECT_FLOAT_EQ(v.reference(1).ObjectEllipseFocusX, 100.5f);
    EXPECT_FALSE(v.reference(1).ObjectEllipseVertical);
    EXPECT_FLOAT_EQ(v.reference(1).ObjectEllipseRadius, 60.0f);
    EXPECT_EQ(v.reference(2).ObjectCornerY, 60);
    EXPECT_DOUBLE_EQ(v.reference(2).ObjectPlaneSlopeRadians, static_cast<double>(0.5235988f));
    EXPECT_DOUBLE_EQ(v.reference(2).ObjectSlopeDirectionRadians, static_cast<double>(4.71239475f));
    EXPECT_TRUE(messages.empty());
}

// Every number the program accepted comes back from its project as it was: written in its line's
// pattern where that holds it ("12.500", "6.0", "1.25000"), and with as many more decimals as it takes
// where the pattern would change it (an addition of 10^-6 once came back as 0). The steps and
// factors of the training come back through the training's re-read, the rest through the reader.
TEST(ProjectWriter, EveryAcceptedValueComesBackAsItWas)
{
    struct Values {
        float addition, temperature, ratio, focusX, radius, smoothness, inertia;
        double step, bias, steepness;
        float slopeDegrees, directionDegrees;
        const char* line;  // a line the file holds
    } rows[] = {
        {12.5f, 6.0f, 1.25f, 100.5f, 60.0f, 1.0f, 0.0f, 0.002, 0.002, 0.0, 30.0f, 270.0f, "Добавка к яркости = 12,500\r\n"},
        {0.000001f, 0.005f, 1.2810252f, 100.1234f, 10.0001f, 0.25f, 0.05f, 0.00001, 0.00025, 0.00025, 123.456f, 359.999f,
         "Добавка к яркости = 0,000001\r\n"},
        {-0.000001f, 2.25f, 0.3f, 1.5f, 5.0625f, 12.34f, 0.5f, 0.1234567, 1e-6, 0.123456, -45.5f, 0.001f,
         "Добавка к яркости = -0,000001\r\n"},
        {1.5e9f, 0.125f, 8.0f, 4095.9998f, 123.456f, 0.1f, 0.45f, static_cast<double>(0.1f), 3.0, 1e-7, 89.999f, 180.0f,
         "Добавка к яркости = 1500000000,000\r\n"},
        {-1234.5678f, 0.01f, 1.0f, 7.0f, 7.0f, 1.0f, 0.0f, 0.0, 0.0, 0.0, 0.0f, 0.0f, "Добавка к яркости = -1234,5677\r\n"},
    };
    for (const Values& r : rows) {
        SCOPED_TRACE(r.line);
        Session session;
        session.ObjectCount = 2;
        ImageObject& sphere = session.object(1);
        sphere.ObjectSelectionKind = 1;
        sphere.ObjectWidth = sphere.ObjectHeight = 5000;
        sphere.ObjectEllipseFocusX = r.focusX, sphere.ObjectEllipseFocusY = 50.0f, sphere.ObjectEllipseLowerFocusY = 60.0f;
        sphere.ObjectEllipseVertical = true, sphere.ObjectEllipseRadius = r.radius;
        sphere.ObjectBrightnessAddition = r.addition;
        sphere.ObjectFramePaths[0][0] = "/f/a.bmp";
        ImageObject& plane = session.object(2);
        plane.ObjectSelectionKind = 2;
        plane.ObjectWidth = plane.ObjectHeight = 100;
        plane.ObjectPointX = plane.ObjectPointY = 1, plane.ObjectCornerX = plane.ObjectCornerY = 10;
        plane.ObjectPlaneSlope = r.slopeDegrees, plane.ObjectSlopeDirection = r.directionDegrees;
        plane.ObjectFramePaths[0][0] = "/f/b.bmp";
        NetworkSettings p;
        referenceObjectsFromImageObjects(session.objects(), p);
        p.NetTemperature = r.temperature, p.ScaleRatioXY = r.ratio;
        p.NetSmoothnessFactor = r.smoothness, p.NetInertiaEllipticity = r.inertia;
        p.NetStepIntensity = {r.step, r.step, r.step};
        p.NetStepBias = r.bias, p.NetStepSteepness = r.steepness;
        const std::string text = writeProjectText(p, 1001.0, ',');
        EXPECT_NE(text.find(r.line), std::string::npos) << text;
        std::vector<ProjectMessage> messages;
        const ProjectReadOutcome read =
            readProjectText(text, "p.txp", NetworkSettings{}, 1, ',', [&](const ProjectMessage& m) { messages.push_back(m); });
        ASSERT_TRUE(read.ok) << (messages.empty() ? "" : messages.front().text);
        const NetworkSettings& v = read.values;
        EXPECT_EQ(v.reference(1).ObjectBrightnessAddition, r.addition);
        EXPECT_EQ(v.reference(1).ObjectEllipseFocusX, r.focusX);
        EXPECT_EQ(v.reference(1).ObjectEllipseRadius, r.radius);
        EXPECT_EQ(v.NetTemperature, r.temperature);
        EXPECT_EQ(v.ScaleRatioXY, r.ratio);
        // The slope and its direction are written in radians to 15 digits and read as singles.
        constexpr double kDegree = 3.14159265 / 180.0;
        EXPECT_EQ(v.reference(2).ObjectPlaneSlopeRadians, static_cast<float>(r.slopeDegrees * kDegree));
        EXPECT_EQ(v.reference(2).ObjectSlopeDirectionRadians, static_cast<float>(r.directionDegrees * kDegree));
        NetworkSettings again;
        float start = 0.0f;
        rereadAnnealingSettings(text, again, start, false, false);
        EXPECT_EQ(static_cast<float>(again.NetStepIntensity[1]), static_cast<float>(r.step));
        EXPECT_EQ(static_cast<float>(again.NetStepBias), static_cast<float>(r.bias));
        EXPECT_EQ(static_cast<float>(again.NetStepSteepness), static_cast<float>(r.steepness));
        EXPECT_EQ(again.NetTemperature, r.temperature);
        EXPECT_EQ(again.NetSmoothnessFactor, r.smoothness);
        EXPECT_EQ(again.NetInertiaEllipticity, r.inertia);
    }
}

TEST(ProjectWriter, SlopeFromTheShapeDialogsDegrees)
{
    Session s;
    s.ObjectCount = 1;
    s.object(1).ObjectSelectionKind = 2;
    s.object(1).ObjectPlaneSlope = 30.0f;
    s.object(1).ObjectSlopeDirection = 270.0f;
    s.object(1).ObjectPlaneSlopeRadians = 9.0;  // stale
    s.object(1).ObjectFramePaths[0][0] = "/f/a.bmp";
    s.object(1).ObjectFramePaths[0][1] = "/f/bg.bmp";
    NetworkSettings p;
    referenceObjectsFromImageObjects(s.objects(), p);
    EXPECT_EQ(p.ReferenceObjectCount, 1);
    EXPECT_DOUBLE_EQ(p.reference(1).ObjectPlaneSlopeRadians, 30.0 * 3.14159265 / 180.0);
    EXPECT_DOUBLE_EQ(p.reference(1).ObjectSlopeDirectionRadians, 270.0 * 3.14159265 / 180.0);
    EXPECT_EQ(p.reference(1).ObjectFramePaths[6], "/f/bg.bmp");
}

// An object whose brightness-rule question was closed without a choice has no rule and reads its
// colour pixels by their red component. Its block says so, so that the object reopens to the
// levels it computed with rather than as a mean; an object of grey frames, which every rule reads
// alike, and one not computed yet keep the line they always had.
TEST(ProjectWriter, AnObjectWithoutARuleIsWrittenUnderTheRuleItComputedWith)
{
    const struct {
        const char* what;
        bool colour, computed;
        const char* line;
        std::int16_t readBack;
    } cases[] = {{"colour frames", true, true, "Обработка нечёрно-белых = 3 (красная составляющая)\r\n", 7},
                 {"grey frames", false, true, "Обработка нечёрно-белых = 0 (усреднение)\r\n", 4},
                 {"colour frames not computed", true, false, "Обработка нечёрно-белых = 0 (усреднение)\r\n", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.ObjectCount = 1;
        ImageObject& o = s.object(1);
        o.ObjectWidth = 3, o.ObjectHeight = 2, o.ObjectFrameCount = 4;
        o.ObjectSelectionKind = 2;
        o.ObjectPointX = o.ObjectPointY = 1, o.ObjectCornerX = 3, o.ObjectCornerY = 2;
        o.frames.reset(3, 2, FrameFormat::BM);
        o.frames.bitsPerPixel = 24;
        for (int k = 1; k <= 4; ++k) {
            std::vector<std::uint8_t>& p = o.frames.slot8(k);
            p.assign(3 * 2 * 3, static_cast<std::uint8_t>(40 * k));
            o.ObjectFramePaths[static_cast<std::size_t>(k - 1)][0] = "/f/" + std::to_string(k) + ".bmp";
        }
        if (c.colour) o.frames.slot8(3)[4 * 3 + 1] = 7;  // pixel (2, 2) of frame 3: green apart
        if (c.computed) o.table.reset(3, 2);
        ASSERT_EQ(o.ObjectBrightnessRule, 0);
        NetworkSettings p;
        referenceObjectsFromImageObjects(s.objects(), p);
        const std::string text = writeProjectText(p, 1001.0, '.');
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
        const ProjectReadOutcome read = readProjectText(text, "p.txp", NetworkSettings{}, 1, '.', [](const ProjectMessage&) {});
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(read.values.reference(1).ObjectBrightnessRule, c.readBack);
    }
}

// A block's grey rule comes back with the weighted sum's factors it was written with, whichever
// the decimal separator; the green and blue components are that rule with one factor 1.
TEST(ProjectWriter, GreyRuleAndWeightsComeBackAsWritten)
{
    const struct {
        const char* what;
        std::int16_t rule;
        float kR, kG, kB;
    } rules[] = {
        {"mean", 4, 0, 0, 0},
        {"maximum", 5, 0, 0, 0},
        {"red", 7, 0, 0, 0},
        {"weighted, ordinary", 6, 0.299f, 0.587f, 0.114f},
        {"weighted, extreme", 6, 600000.0f, -0.000001f, 0.5f},
        {"weighted, smallest and negative", 6, -600000.0f, 0.000001f, -0.3333333f},
        {"weighted, all 0", 6, 0, 0, 0},
        {"green", 6, 0, 1, 0},
        {"blue", 6, 0, 0, 1},
    };
    for (const char sep : {'.', ','}) {
        for (const auto& c : rules) {
            SCOPED_TRACE(std::string(c.what) + " " + sep);
            NetworkSettings p;
            p.ReferenceObjectCount = 2;
            for (int n = 1; n <= 2; ++n) {
                ReferenceObject& o = p.reference(n);
                o.ObjectWidth = 10, o.ObjectHeight = 8, o.ObjectSelectionKind = 2;
                o.ObjectPointX = o.ObjectPointY = 1, o.ObjectCornerX = 10, o.ObjectCornerY = 8;
            }
            ReferenceObject& o = p.reference(1);
            o.ObjectBrightnessRule = c.rule;
            o.BrightnessWeightsGiven = c.rule == 6;
            o.BrightnessWeightRed = c.kR, o.BrightnessWeightGreen = c.kG, o.BrightnessWeightBlue = c.kB;
            const std::string text = writeProjectText(p, 1001.0, sep);
            EXPECT_EQ(text.find("Коэффициент К") != std::string::npos, c.rule == 6);
            std::vector<ProjectMessage> messages;
            const ProjectReadOutcome r =
                readProjectText(text, "p.txp", NetworkSettings{}, 1, sep, [&](const ProjectMessage& m) { messages.push_back(m); });
            ASSERT_TRUE(r.ok) << (messages.empty() ? "" : messages.back().text);
            const ReferenceObject& back = r.values.reference(1);
            EXPECT_EQ(back.ObjectBrightnessRule, c.rule);
            EXPECT_EQ(back.BrightnessWeightsGiven, c.rule == 6);
            if (c.rule == 6) {
                EXPECT_EQ(back.BrightnessWeightRed, c.kR);
                EXPECT_EQ(back.BrightnessWeightGreen, c.kG);
                EXPECT_EQ(back.BrightnessWeightBlue, c.kB);
            }
            // The next block starts without the factors of the one before.
            EXPECT_FALSE(r.values.reference(2).BrightnessWeightsGiven);
            EXPECT_EQ(r.values.reference(2).BrightnessWeightRed, 0.0f);
        }
    }
}

// A file written before the factors were kept reads as before: the weighted sum without factors.
// A factor outside the range the brightness-rule dialog accepts is refused, naming the value.
TEST(ProjectReader, WeightLines)
{
    const std::string block = "Объект № 1\r\nШирина изображения = 10\r\nВысота изображения = 8\r\n"
                              "Обработка нечёрно-белых = 2 (формула сложения цветовых яркостей с коэффициентами)\r\n";
    const Read older = readText(block + "Добавка к яркости = 0\r\n");
    ASSERT_TRUE(older.out.ok);
    EXPECT_EQ(older.out.values.reference(1).ObjectBrightnessRule, 6);
    EXPECT_FALSE(older.out.values.reference(1).BrightnessWeightsGiven);

    // One line alone gives the factors, the others 0.
    const Read one = readText(block + "Коэффициент З формулы яркости = 1\r\n");
    ASSERT_TRUE(one.out.ok);
    const ReferenceObject& g = one.out.values.reference(1);
    EXPECT_TRUE(g.BrightnessWeightsGiven);
    EXPECT_EQ(g.BrightnessWeightRed, 0.0f);
    EXPECT_EQ(g.BrightnessWeightGreen, 1.0f);
    EXPECT_EQ(g.BrightnessWeightBlue, 0.0f);

    const struct {
        const char* value;
        const char* said;
    } refused[] = {
        {"600001", "вне принимаемого диапазона"},
        {"0.0000009", "вне принимаемого диапазона"},
        {"-1e40", "вне принимаемого диапазона"},
        {"К", "не является числом"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.value);
        const Read r = readText(block + "Коэффициент С формулы яркости = " + c.value + "\r\n");
        EXPECT_FALSE(r.out.ok);
        ASSERT_FALSE(r.messages.empty());
        EXPECT_TRUE(r.has(c.said)) << r.messages.back().text;
        EXPECT_TRUE(r.has(std::string("= ") + c.value)) << r.messages.back().text;
    }
}

}  // namespace
}  // namespace sv
