// Whether a project read without error describes objects that can be opened: the sample project
// cut at different places.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "engine/network/project_check.h"
#include "engine/network/project_reader.h"
#include "tests/engine/temp_folder.h"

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

// The frames of the sample project looked for from folders holding some, all or none of them: the
// files not found are those the lookup beside the project does not find either, each named once.
TEST(ProjectFrameSearch, NamesEachFileTheLookupDoesNotFindOnce)
{
    namespace fs = std::filesystem;
    const std::string text = sampleProject();
    const ProjectReadOutcome read = readProjectText(text, "p.txp", NetworkSettings{}, 1, '.', [](const ProjectMessage&) {});
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.values.ReferenceObjectCount, 3);
    const sv::testing::TempFolder scratch("frame_search");
    const fs::path empty = scratch / "empty", beside = scratch / "beside", withFolder = scratch / "withFolder";
    fs::create_directories(empty);
    fs::create_directories(beside);
    fs::create_directories(withFolder / "sphere-bmp8");
    // The sphere's 0° frame beside the project, its 45° frame in a folder of its folder's name.
    std::ofstream(beside / "sphere_0_pol.bmp") << "x";
    std::ofstream(withFolder / "sphere-bmp8" / "sphere_45_pol.bmp") << "x";
    fs::create_directories(beside / "sphere_90_pol.bmp");  // a folder is no frame file
    const struct {
        const char* what;
        fs::path folder;
        std::size_t unfound;
        bool anyFound;
        const char* firstUnfound;
    } cases[] = {
        {"a folder without frames", empty, 12, false, "C:\\samples\\sphere-bmp8\\sphere_0_pol.bmp"},
        {"one frame beside the project", beside, 11, true, "C:\\samples\\sphere-bmp8\\sphere_45_pol.bmp"},
        {"one frame in its folder below the project", withFolder, 11, true, "C:\\samples\\sphere-bmp8\\sphere_0_pol.bmp"},
        {"the samples' parent", fs::path(STOKESVIEW_SOURCE_DIR), 0, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProjectFrameSearch search = searchProjectFrames(read.values, c.folder);
        ASSERT_EQ(search.unfound.size(), c.unfound);
        EXPECT_EQ(search.anyFrameFound, c.anyFound);
        if (c.unfound == 0) continue;
        EXPECT_EQ(search.unfound.front().written, c.firstUnfound);
        for (const std::string& message : {unfoundProjectFramesRefusal(search, c.folder, read.values), unfoundProjectFramesQuestion(search, c.folder, read.values)}) {
            for (const UnfoundProjectFrame& f : search.unfound) {
                const std::size_t at = message.find(f.written);
                ASSERT_NE(at, std::string::npos) << f.written;
                EXPECT_EQ(message.find(f.written, at + 1), std::string::npos) << f.written << " is named twice";
            }
        }
    }
    // A background not found is named as the background of its frame; a slot without a path is not
    // looked for (it is asked about on its own).
    NetworkSettings values = read.values;
    values.ReferenceObjectCount = 1;
    values.reference(1).ObjectFramePaths[3].clear();
    values.reference(1).ObjectFramePaths[7] = "C:\\dark\\d45.bmp";
    const ProjectFrameSearch search = searchProjectFrames(values, beside);
    ASSERT_EQ(search.unfound.size(), 3u);  // 45° and its background, 90°
    EXPECT_TRUE(search.isUnfound(1, 2, true));
    EXPECT_FALSE(search.isUnfound(1, 4, false));
    EXPECT_NE(unfoundProjectFramesQuestion(search, beside, values).find("объект № 1, фон кадра № 2: C:\\dark\\d45.bmp"), std::string::npos);
}

// Frames found beside the project whose headers give another size than their object's in the
// project: the open would read none of them, so they are named with both sizes as the files not
// found are, and a project none of whose frames has its size is refused.
TEST(ProjectFrameSearch, FramesOfAnotherSizeThanTheirObjectsAreNamedWithBothSizes)
{
    const std::string text = sampleProject();
    const ProjectReadOutcome read = readProjectText(text, "p.txp", NetworkSettings{}, 1, '.', [](const ProjectMessage&) {});
    ASSERT_TRUE(read.ok);
    const std::filesystem::path samplesParent(STOKESVIEW_SOURCE_DIR);
    NetworkSettings values = read.values;
    ASSERT_TRUE(searchProjectFrames(values, samplesParent).unfound.empty());
    const struct {
        const char* what;
        int widerObjects;      // objects 1..N one column wider in the project than their frames
        std::size_t unfound;
        bool anyFound;
    } cases[] = {
        {"the sphere wider", 1, 4, true},
        {"every object wider", 3, 12, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NetworkSettings v = values;
        for (int n = 1; n <= c.widerObjects; ++n) v.reference(n).ObjectWidth += 1;
        const ProjectFrameSearch search = searchProjectFrames(v, samplesParent);
        ASSERT_EQ(search.unfound.size(), c.unfound);
        EXPECT_EQ(search.anyFrameFound, c.anyFound);
        for (const UnfoundProjectFrame& f : search.unfound) {
            EXPECT_TRUE(f.otherSize()) << f.written;
            EXPECT_TRUE(search.isUnfound(f.object, f.slot, false));
        }
        const std::string question = unfoundProjectFramesQuestion(search, samplesParent, v);
        const std::string refusal = unfoundProjectFramesRefusal(search, samplesParent, v);
        for (const std::string& message : {question, refusal}) {
            EXPECT_NE(message.find("объект № 1, кадр № 1: C:\\samples\\sphere-bmp8\\sphere_0_pol.bmp (160 x 120, в проекте 161 x 120)"),
                      std::string::npos) << message;
            // Nothing here is said not to be found.
            EXPECT_EQ(message.find("не найдены ни по пути"), std::string::npos) << message;
        }
        EXPECT_NE(refusal.find("Ни один кадр проекта не найден с размером, указанным в проекте."), std::string::npos) << refusal;
    }
}

}  // namespace
}  // namespace sv
