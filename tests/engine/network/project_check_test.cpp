// Whether a project read without error describes objects that can be opened: the sample project
// cut at different places.
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "engine/network/project_check.h"
#include "engine/network/project_reader.h"

namespace sv {
namespace {

std::string sampleProject()
{
    std::ifstream in(STOKESVIEW_SOURCE_DIR "/samples/recognition.txp", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ProjectCheck, CutProjectsAreFaultsAndObjectsThatEndWholeAreNot)
{
    const std::string sample = sampleProject();
    ASSERT_FALSE(sample.empty());
    const std::size_t lastPath1 = sample.find("C:\\samples\\sphere-bmp8\\sphere_135_pol.bmp");
    const std::size_t afterObject1 = sample.find("\r\n", lastPath1) + 2;
    const std::size_t object2 = sample.find("Объект № 2");
    const struct {
        const char* what;
        std::size_t length;
        const char* fault;  // a text of the fault; empty for none
        int objects;
    } cuts[] = {
        {"header only", 100, "нет ни одного объекта", 0},
        // Slots without a path are asked about where the project is opened, not refused here.
        {"object 1 before its paths", 700, "", 1},
        {"object 1 inside its second path", sample.find("sphere_45_pol") + 3, "обрывается посреди пути", 1},
        {"object 1 after its second path", sample.find("\r\n", sample.find("sphere_45_pol")) + 2, "", 1},
        {"object 1 inside its last path", lastPath1 + 20, "обрывается посреди пути", 1},
        {"object 1 ends with its last line", afterObject1, "", 1},
        {"object 2 with its name only", object2 + std::string("Объект № 2\r\n").size(), "у объекта № 2 нет ширины", 2},
        {"whole", sample.size(), "", 3},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.what);
        const std::string text = sample.substr(0, c.length);
        const ProjectReadOutcome read = readProjectText(text, "p.txp", NetworkSettings{}, 1, '.', [](const ProjectMessage&) {});
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(read.values.ReferenceObjectCount, c.objects);
        const auto fault = projectContentFault(read.values, text);
        if (*c.fault == '\0') {
            EXPECT_FALSE(fault.has_value()) << fault->text;
        } else {
            ASSERT_TRUE(fault.has_value());
            EXPECT_NE(fault->text.find(c.fault), std::string::npos) << fault->text;
        }
    }
}

TEST(ProjectCheck, ObjectWithoutShapeOrSizeIsNamed)
{
    const std::string paths = "C:\\a\\f0.bmp\r\nC:\\a\\f45.bmp\r\nC:\\a\\f90.bmp\r\nC:\\a\\f135.bmp\r\n\r\n";
    const struct {
        const char* block;
        const char* fault;
    } cases[] = {
        {"Ширина изображения = 10\r\nВысота изображения = 8\r\nТип объекта = 2\r\n"
         "Начало по X = 1\r\nНачало по Y = 1\r\nКонец по X = 10\r\nКонец по Y = 8\r\n", ""},
        // Corners the reader cannot judge where they stand: before the size, or the end Y it never
        // checks; and a rectangle without corners.
        {"Конец по X = 2147483520\r\nНачало по X = 1\r\nНачало по Y = 1\r\nКонец по Y = 8\r\n"
         "Ширина изображения = 10\r\nВысота изображения = 8\r\nТип объекта = 3\r\n",
         "прямоугольник выделения (1; 1)-(2147483520; 8) выходит за изображение 10 x 8"},
        {"Ширина изображения = 10\r\nВысота изображения = 8\r\nТип объекта = 4\r\n"
         "Начало по X = 1\r\nНачало по Y = 1\r\nКонец по X = 10\r\nКонец по Y = -2147483648\r\n",
         "прямоугольник выделения (1; -2147483648)-(10; 1) выходит за изображение"},
        {"Ширина изображения = 10\r\nВысота изображения = 8\r\nТип объекта = 2\r\n",
         "прямоугольник выделения (0; 0)-(0; 0) выходит за изображение"},
        {"Ширина изображения = 10\r\nВысота изображения = 8\r\n", "нет типа объекта"},
        {"Высота изображения = 8\r\nТип объекта = 3\r\n", "нет ширины изображения"},
        {"Ширина изображения = 10\r\nТип объекта = 4\r\n", "нет высоты изображения"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        const std::string text = std::string("Объект № 1\r\n") + c.block + "Добавка к яркости = 0\r\n" + paths;
        const ProjectReadOutcome read = readProjectText(text, "p.txp", NetworkSettings{}, 1, '.', [](const ProjectMessage&) {});
        ASSERT_TRUE(read.ok);
        const auto fault = projectContentFault(read.values, text);
        if (*c.fault == '\0') {
            EXPECT_FALSE(fault.has_value());
        } else {
            ASSERT_TRUE(fault.has_value());
            EXPECT_NE(fault->text.find(std::string("у объекта № 1 ") + c.fault), std::string::npos) << fault->text;
        }
    }
}

}  // namespace
}  // namespace sv
