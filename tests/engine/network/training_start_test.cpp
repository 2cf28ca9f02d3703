// The start of a new training run: the selection question, the proposed project name and the
// activation kind fitted to the result type.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "engine/app/session.h"
#include "engine/core/text_file.h"
#include "engine/network/activation_plot.h"
#include "engine/network/project_writer.h"
#include "engine/app/training_start.h"
#include "tests/engine/temp_folder.h"

namespace sv {
namespace {

const std::string kQuestion =
    "Загрузить координаты прошлого выделения на изображении (из файла проекта)?\r\n"
    "При отказе сохранятся координаты текущего выделения.";

void rectangle(ImageObject& o, int kind, int x1, int y1, int x2, int y2)
{
    o.ObjectSelectionKind = static_cast<std::int16_t>(kind);
    o.ObjectPointX = x1, o.ObjectPointY = y1, o.ObjectCornerX = x2, o.ObjectCornerY = y2;
}

TEST(SelectionQuestion, OneBlockPerEllipseOrRectangleInObjectOrder)
{
    Session s;
    s.ObjectCount = 8;
    // 1 vertical ellipse, 2 point, 3 plane, 4 whole image, 5 vertical and 6 horizontal cylinder,
    // 7 horizontal ellipse, 8 the sphere tool over a rectangle, its boundary not fitted (the
    // project would refuse it: nothing of it is kept); a ninth slot beyond the count is not asked
    // about.
    ImageObject& e = s.object(1);
    e.ObjectSelectionKind = SelectionEllipse;
    e.ObjectSphereFitted = true;
    e.ObjectEllipseVertical = true;
    e.ObjectEllipseFocusX = 100.0f, e.ObjectEllipseFocusY = 80.25f, e.ObjectEllipseLowerFocusY = 120.0f;
    e.ObjectEllipseRightFocusX = 999.0f;  // not the second focus of a vertical ellipse
    e.ObjectEllipseRadius = 12.3456f;
    rectangle(s.object(2), SelectionPoint, 5, 6, 0, 0);
    rectangle(s.object(3), SelectionRectangle, 10, 10, 50, 30);
    rectangle(s.object(4), SelectionWholeImage, 1, 1, 640, 480);
    rectangle(s.object(5), SelectionVerticalCylinder, 2, 3, 638, 479);
    rectangle(s.object(6), SelectionHorizontalCylinder, 7, 8, 9, 1000);
    ImageObject& h = s.object(7);
    h.ObjectSelectionKind = SelectionEllipse;
    h.ObjectEllipseFocusX = 1.0f, h.ObjectEllipseFocusY = 2.0f, h.ObjectEllipseRightFocusX = 3.5f;
    h.ObjectEllipseLowerFocusY = 999.0f;
    h.ObjectEllipseRadius = 0.0005f;
    h.ObjectSphereFitted = true;
    rectangle(s.object(8), SelectionEllipse, 4, 4, 20, 20);
    rectangle(s.object(9), SelectionRectangle, 1, 1, 2, 2);

    EXPECT_EQ(selectionQuestionText(s),
              "1) Значения параметров выделения на изображении сферы - объекта № 1:\r\n"
              "Фокусы эллипса (100.000; 80.250)-(100.000; 120.000)\r\n"
              "Половина большой оси 12.346\r\n"
              "3) Габариты выделения на изображении плоскости - объекта № 3 (10; 10)-(50; 30)\r\n"
              "5) Габариты выделения на изображении вертикального цилиндра - объекта № 5 (2; 3)-(638; 479)\r\n"
              "6) Габариты выделения на изображении горизонтального цилиндра - объекта № 6 (7; 8)-(9; 1000)\r\n"
              "7) Значения параметров выделения на изображении сферы - объекта № 7:\r\n"
              "Фокусы эллипса (1.000; 2.000)-(3.500; 2.000)\r\n"
              "Половина большой оси 0.001\r\n" +
                  kQuestion);

    s.setDecimalSeparator(',');
    EXPECT_NE(selectionQuestionText(s).find("(100,000; 80,250)-(100,000; 120,000)"), std::string::npos);

    // Only points and whole images: the question alone.
    s.ObjectCount = 2;
    s.object(1).ObjectSelectionKind = SelectionWholeImage;
    EXPECT_EQ(selectionQuestionText(s), kQuestion);
}

// The question over a project's reference objects, as a network window that shows the project asks
// it: its objects' selections in their order, not the open image objects'.
TEST(SelectionQuestion, AProjectsReferenceObjectsInTheirOrder)
{
    NetworkSettings project;
    project.ReferenceObjectCount = 2;
    ReferenceObject& sphere = project.reference(1);
    sphere.ObjectSelectionKind = SelectionEllipse;
    sphere.ObjectEllipseFocusX = 80.5f, sphere.ObjectEllipseFocusY = 60.5f, sphere.ObjectEllipseRightFocusX = 80.5f;
    sphere.ObjectEllipseRadius = 50.4f;
    ReferenceObject& cylinder = project.reference(2);
    cylinder.ObjectSelectionKind = SelectionVerticalCylinder;
    cylinder.ObjectPointX = 23, cylinder.ObjectPointY = 5, cylinder.ObjectCornerX = 98, cylinder.ObjectCornerY = 86;
    project.reference(3).ObjectSelectionKind = SelectionRectangle;  // beyond the count
    EXPECT_EQ(selectionQuestionText(project, ','),
              "1) Значения параметров выделения на изображении сферы - объекта № 1:\r\n"
              "Фокусы эллипса (80,500; 60,500)-(80,500; 60,500)\r\n"
              "Половина большой оси 50,400\r\n"
              "2) Габариты выделения на изображении вертикального цилиндра - объекта № 2 (23; 5)-(98; 86)\r\n" +
                  kQuestion);
}

TEST(ProposedProjectName, FirstFiveCharactersOfTheFrameName)
{
    const struct {
        const char* frame;
        const char* proposed;
    } cases[] = {
        {"", ""},
        {"a.f", ""},             // three characters
        {"ab.f", ""},            // four
        {"ab.f1", "Проект ab.f1"},  // five: the whole name
        {"plane_0.bmp", "Проект plane"},  // eleven
        {"сфера_0.bmp", "Проект сфера"},  // characters, not bytes
        {"шар.f", "Проект шар.f"},
        {"шар", ""},
        {"\xF8\xE0\xF0_0.bmp", "Проект шар_0"},  // a name kept as Windows code page bytes
        {"\xF8\xE0\xF0", ""},
        // A letter whose mark is kept apart (a decomposed name) is one character, never cut.
        {"серы\xD0\xB8\xCC\x86_0.bmp", "Проект серы\xD0\xB8\xCC\x86"},          // "серый", its "й" as "и" and a breve
        {"\xD0\xB5\xCC\x88ж.f1", "Проект \xD0\xB5\xCC\x88ж.f1"},              // "ёж.f1": five characters, six code points
        {"ab.\xD0\xB8\xCC\x86", ""},                                            // four characters
        {"цилиндр_0_pol.bmp", "Проект цилин"},
    };
    for (const auto& c : cases) EXPECT_EQ(proposedProjectFileName(c.frame), c.proposed) << c.frame;
}

TEST(ActivationKindFit, SigmoidsFollowTheResultType)
{
    const struct {
        int type;
        bool nonNegative;
        int kind, fitted;
    } cases[] = {
        {4, false, 2, 8}, {4, true, 2, 2}, {5, true, 8, 2},  {5, false, 8, 8}, {4, false, 0, 0},
        {6, true, 2, 8},  {9, true, 2, 8}, {10, false, 2, 8}, {11, true, 2, 8}, {11, true, 8, 8},
        {1, false, 2, 2}, {2, true, 8, 8}, {3, true, 2, 2},  {7, false, 2, 2}, {8, true, 8, 8},
    };
    for (const auto& c : cases) {
        NetworkSettings net;
        net.NetResultType = static_cast<std::int16_t>(c.type);
        net.NetNonNegative = c.nonNegative;
        net.NetActivationKind = static_cast<std::int16_t>(c.kind);
        fitActivationKindToResultType(net);
        EXPECT_EQ(net.NetActivationKind, c.fitted) << c.type << " " << c.nonNegative << " " << c.kind;
    }
}

// A project's settings as the network window takes them: the kind's switch stores its member for the
// result type (after the sigmoid fit), a type that forces a range sets it, and the temperature is
// what its field gives back.
TEST(LoadedNetworkSettings, TakeTheWindowsSwitchesAndFields)
{
    const struct {
        int type;
        bool nonNegative;
        int kind, range;
        int settledKind, settledRange;
    } cases[] = {
        // The sigmoid of a direction type is its sawtooth (3) or the symmetric sigmoid (6, 9 … 11).
        {3, true, 2, 1, 5, 1},   {6, true, 2, 1, 8, 1},    {9, false, 8, 0, 8, 0},   {11, true, 5, 2, 8, 2},
        // Families: the sinusoids of type 3 and the plain ones elsewhere; "no function" by type.
        {3, true, 0, 0, 3, 0},   {1, true, 3, 2, 0, 2},    {3, true, 1, 2, 4, 2},    {5, true, 4, 2, 1, 2},
        {1, true, 6, 0, 9, 0},   {3, true, 9, 0, 7, 0},    {7, true, 7, 1, 6, 1},    {10, true, 6, 1, 7, 1},
        // The pseudo-depths: sigmoid by the non-negative switch, range (−π; π] forced.
        {4, false, 2, 1, 8, 2},  {4, true, 8, 0, 2, 2},    {5, false, 5, 1, 8, 2},
        // The sign types store no sigmoid: the kind stays.
        {7, true, 5, 1, 5, 1},   {8, false, 8, 0, 8, 0},
        // Depth and slope show a range of the three, and force (−π/2; π/2] over any other.
        {2, true, 2, 0, 2, 0},   {2, true, 2, 7, 2, 1},    {3, true, 5, 7, 5, 7},
        // A kind outside the switches stays as read.
        {2, true, 12, 1, 12, 1},
    };
    for (const auto& c : cases) {
        NetworkSettings net;
        net.NetResultType = static_cast<std::int16_t>(c.type);
        net.NetNonNegative = c.nonNegative;
        net.NetActivationKind = static_cast<std::int16_t>(c.kind);
        net.NetDirectionRange = static_cast<std::int16_t>(c.range);
        settleLoadedNetworkSettings(net, '.');
        EXPECT_EQ(net.NetActivationKind, c.settledKind) << c.type << " " << c.nonNegative << " " << c.kind;
        EXPECT_EQ(net.NetDirectionRange, c.settledRange) << c.type << " " << c.range;
        // Loading what was loaded changes nothing.
        const NetworkSettings once = net;
        settleLoadedNetworkSettings(net, '.');
        EXPECT_EQ(net.NetActivationKind, once.NetActivationKind);
        EXPECT_EQ(net.NetDirectionRange, once.NetDirectionRange);
    }
    // The temperature field shows the temperature read with the decimals it needs beyond its two,
    // and gives back that very temperature: none is read as another number (0.001 as 0).
    const struct {
        float read;
        char separator;
        const char* shown;
    } temperatures[] = {{6.0f, '.', "6"},         {0.5f, '.', "0.50"},      {0.123f, '.', "0.123"},
                        {0.126f, ',', "0,126"},   {2.5f, ',', "2,50"},      {0.001f, '.', "0.001"},
                        {0.004f, ',', "0,004"},   {0.005f, '.', "0.005"},   {123456.7f, '.', "123456.70"},
                        {std::numeric_limits<float>::denorm_min(), '.',
                         "0.000000000000000000000000000000000000000000001"}};
    for (const auto& t : temperatures) {
        EXPECT_EQ(temperatureFieldText(t.read, t.separator), t.shown) << t.read;
        NetworkSettings net;
        net.NetTemperature = t.read;
        settleLoadedNetworkSettings(net, t.separator);
        EXPECT_EQ(net.NetTemperature, t.read) << t.read;
    }
}

// A project the program writes, loaded for training from a fresh window's settings (as the
// command line and a freshly opened window load it) or over a session whose every setting is the
// other one (a window that held another project before), trains on what the writing window held:
// every activation switch under every result type, with the non-negative and the eight-connected
// switches on and off, writes a kind that reads back as that kind, with the window's range,
// regularization and both switches.
TEST(LoadedNetworkSettings, AProjectTheProgramWritesLoadsAsItsWindowHeldIt)
{
    const sv::testing::TempFolder folder("sv-written-project");
    const std::filesystem::path path = folder / "written.txp";
    for (int type = 1; type <= 11; ++type)
        for (const bool nonNegative : {true, false})
            for (const bool eight : {false, true})
                for (const int option : {12, 13, 14, 16})
                    for (const int range : {0, 2}) {
                        SCOPED_TRACE("type " + std::to_string(type) + ", switch " + std::to_string(option) + ", range " +
                                     std::to_string(range) + (nonNegative ? "" : ", with sign") + (eight ? ", eight" : ""));
                        // The window's settings after its loading and the user's clicks.
                        NetworkSettings window = freshNetworkWindowSettings();
                        window.NetNonNegative = nonNegative;
                        window.NetEightConnected = eight;
                        window.NetResultType = static_cast<std::int16_t>(type);
                        window.NetDirectionRange = static_cast<std::int16_t>(range);
                        if (const int forced = resultTypeInfo(type).forcedRange; forced >= 0)
                            window.NetDirectionRange = static_cast<std::int16_t>(forced);
                        if (const int code = chooseActivation(option, type, nonNegative).code; code >= 0)
                            window.NetActivationKind = static_cast<std::int16_t>(code);
                        window.NetRegularizationType = option == 13 ? 1 : 2;
                        window.NetInputType = option == 12 ? 1 : 0;
                        // A project is refused without a whole object: one plane.
                        window.ReferenceObjectCount = 1;
                        ReferenceObject& plane = window.reference(1);
                        plane.ObjectWidth = 10, plane.ObjectHeight = 8, plane.ObjectSelectionKind = 2;
                        plane.ObjectPointX = plane.ObjectPointY = 1, plane.ObjectCornerX = 10, plane.ObjectCornerY = 8;
                        ASSERT_TRUE(saveProject(path, window, 1001.0, '.'));
                        // A session that holds the other value of every setting the window chooses.
                        NetworkSettings other = freshNetworkWindowSettings();
                        other.NetResultType = static_cast<std::int16_t>(type % 11 + 1);
                        other.NetDirectionRange = static_cast<std::int16_t>(range == 0 ? 2 : 0);
                        other.NetActivationKind = static_cast<std::int16_t>((window.NetActivationKind + 5) % 10);
                        other.NetRegularizationType = 3 - window.NetRegularizationType;
                        other.NetInputType = static_cast<std::int16_t>(1 - window.NetInputType);
                        other.NetNonNegative = !nonNegative;
                        other.NetEightConnected = !eight;
                        for (const NetworkSettings& start : {freshNetworkWindowSettings(), other}) {
                            float temperature = 0.0f;
                            const ProjectReadOutcome read =
                                loadTrainingProject(path, start, temperature, '.', [](const ProjectMessage& m) { ADD_FAILURE() << m.text; });
                            ASSERT_TRUE(read.ok);
                            EXPECT_EQ(read.values.NetResultType, window.NetResultType);
                            EXPECT_EQ(read.values.NetActivationKind, window.NetActivationKind);
                            EXPECT_EQ(read.values.NetDirectionRange, window.NetDirectionRange);
                            EXPECT_EQ(read.values.NetRegularizationType, window.NetRegularizationType);
                            EXPECT_EQ(read.values.NetInputType, window.NetInputType);
                            EXPECT_EQ(read.values.NetNonNegative, nonNegative);
                            EXPECT_EQ(read.values.NetEightConnected, eight);
                        }
                    }
    std::filesystem::remove(path);
}

// A project without an activation, range or regularization line trains on what a freshly opened
// window holds there: the sigmoid, (−π/2; π/2] and the depth's regularization; a value of the
// annealing block too large refuses the project as the reader refuses one (error 6).
TEST(LoadedNetworkSettings, WhatAProjectLacksIsAFreshWindows)
{
    const NetworkSettings fresh = freshNetworkWindowSettings();
    EXPECT_EQ(fresh.NetResultType, 1);
    EXPECT_EQ(fresh.NetDirectionRange, 1);
    EXPECT_EQ(fresh.NetActivationKind, 2);
    EXPECT_EQ(fresh.NetRegularizationType, 2);
    const sv::testing::TempFolder folder("sv-lacking-project");
    const std::filesystem::path path = folder / "lacking.txp";
    // A project is refused without a whole object: one plane.
    const std::string head = "Тип результата = 2 (угол наклона)\r\nОтношение масштаба X к Y = 1.00000\r\n"
                             "Объект № 1\r\nШирина изображения = 10\r\nВысота изображения = 8\r\nТип объекта = 2\r\n"
                             "Начало по X = 1\r\nНачало по Y = 1\r\nКонец по X = 10\r\nКонец по Y = 8\r\n";
    ASSERT_TRUE(writeFileAtomically(path, head + "Температура = 6.0\r\nКоэфb = 0.0\r\n"));
    float start = 0.0f;
    std::vector<ProjectMessage> messages;
    const auto report = [&](const ProjectMessage& m) { messages.push_back(m); };
    ProjectReadOutcome read = loadTrainingProject(path, fresh, start, '.', report);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.values.NetActivationKind, 2);
    EXPECT_EQ(read.values.NetDirectionRange, 1);
    EXPECT_EQ(read.values.NetRegularizationType, 2);
    EXPECT_EQ(read.values.NetRelativeErrorFactor, 0.0f);
    EXPECT_EQ(start, 6.0f);

    // So is a change method no method has (one that would leave its matrices as they are).
    const struct {
        std::string line, quoted, what;
    } refused[] = {
        {"ШагОС(1) = 1" + std::string(40, '0'), "ШагОС(1) = 1000", "Переполнение"},
        {"МетодИзмененияВесов(2) = -1", "МетодИзмененияВесов(2) = -1", "метод изменения весов \"-1\" вне принимаемого диапазона"},
        {"МетодИзмененияВесов(4) = 5.5", "МетодИзмененияВесов(4) = 5.5", "метод изменения весов \"5.5\" вне принимаемого диапазона"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(writeFileAtomically(path, head + "Температура = 6.0\r\n" + c.line + "\r\n"));
        start = 0.0f;
        messages.clear();
        read = loadTrainingProject(path, fresh, start, '.', report);
        std::filesystem::remove(path);
        EXPECT_FALSE(read.ok);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().kind, ProjectMessage::Fatal);
        EXPECT_NE(messages.back().text.find("выявилась ошибка №6"), std::string::npos) << messages.back().text;
        EXPECT_NE(messages.back().text.find(c.quoted), std::string::npos) << messages.back().text;
        EXPECT_NE(messages.back().text.find(c.what), std::string::npos) << messages.back().text;
        EXPECT_EQ(start, 0.0f);
    }
}

}  // namespace
}  // namespace sv
