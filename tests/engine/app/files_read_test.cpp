// The files the program read its objects and projects from, what each is called when a write over
// it is refused, and the files of a run's folder that a training run would write over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/files_read.h"
#include "engine/app/session.h"
#include "engine/network/network_settings.h"
#include "tests/engine/temp_folder.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

void touch(const fs::path& p) { std::ofstream(p) << "frame"; }

// Only what a loaded slot holds counts, its frame and its background each named by the slot; the
// session adds every object it holds and the project in force with its reference objects' frames
// and backgrounds (which a training run reads, whatever the image objects hold).
TEST(FilesRead, TheLoadedSlotsOfEveryObjectAndTheProjectInForce)
{
    Session s;
    s.ObjectCount = 2;
    ImageObject& one = s.object(1);
    one.ObjectFramePaths[0] = {"/f/a0.bmp", ""};
    one.ObjectFramePaths[1] = {"/f/a45.bmp", "/f/dark.bmp"};
    one.ObjectFramePaths[2] = {"/f/left-over.bmp", ""};  // a path left in a slot not loaded
    one.CurrentFrameLoaded[0] = one.CurrentFrameLoaded[1] = true;
    ImageObject& two = s.object(2);
    two.ObjectFramePaths[4] = {"/g/k45.bmp", ""};
    two.CurrentFrameLoaded[4] = true;
    s.net.ProjectPath = "/p/t.txp";
    s.net.ReferenceObjectCount = 1;
    s.net.reference(1).ObjectFramePaths[0] = "/q/r0.bmp";
    s.net.reference(1).ObjectFramePaths[6] = "/q/rdark.bmp";

    const std::vector<FileRead> read = sessionFilesRead(s);
    std::vector<std::string> texts;
    for (const FileRead& r : read) texts.push_back(r.path.string() + " " + fileReadText(r));
    const std::vector<std::string> expected = {
        "/f/a0.bmp кадр для 0° объекта № 1",
        "/f/a45.bmp кадр для 45° объекта № 1",
        "/f/dark.bmp кадр, вычитаемый из кадра для 45° объекта № 1",
        "/g/k45.bmp кадр с компенсатором для 45° объекта № 2",
        "/p/t.txp проект «t.txp»",
        "/q/r0.bmp кадр для 0° объекта № 1 проекта «t.txp»",
        "/q/rdark.bmp кадр, вычитаемый из кадра для 0° объекта № 1 проекта «t.txp»",
    };
    EXPECT_EQ(texts, expected);
    // A project save may replace the project, never a frame of it.
    EXPECT_EQ(framesOnly(read).size(), 6u);
}

// A project's frames are found as its build finds them (a Windows path by its name in the
// project's folder) and are named with their object and project; the project comes first.
TEST(FilesRead, AProjectsFramesAsItsBuildFindsThem)
{
    const testing::TempFolder temp{"sv-files-read"};
    const fs::path project = temp.path() / "t.txp";
    touch(temp.path() / "b90.bmp");
    NetworkSettings net;
    net.ReferenceObjectCount = 2;
    net.reference(2).ObjectFramePaths[2] = "C:\\elsewhere\\b90.bmp";
    net.reference(2).ObjectFramePaths[9] = "C:\\elsewhere\\dark.bmp";
    const std::vector<FileRead> read = projectFilesRead(net, project);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(fileReadText(read[0]), "проект «t.txp»");
    EXPECT_EQ(read[1].path, temp.path() / "b90.bmp");
    EXPECT_EQ(fileReadText(read[1]), "кадр для 90° объекта № 2 проекта «t.txp»");
    EXPECT_EQ(fileReadText(read[2]), "кадр, вычитаемый из кадра для 135° объекта № 2 проекта «t.txp»");
}

// A run's folder holds files under names the run writes: only one that is a file read, by any path
// or link to it, is one the run would write over, and the refusal names it and what it is (and
// the file read too, where that has another name).
TEST(FilesRead, TheFilesARunWouldWriteOver)
{
    const testing::TempFolder temp{"sv-run-over"};
    const fs::path run = temp.path() / "run", frames = temp.path() / "frames";
    fs::create_directories(run);
    fs::create_directories(frames);
    NetworkSettings net;
    net.NetResultType = 2;
    net.ReferenceObjectCount = 1;
    touch(run / "Весовые коэффициенты.txt");       // written by the run, but read by nothing
    touch(run / "sphere_0_pol.bmp");               // read, but no run writes it
    touch(frames / "sphere_45_pol.bmp");
    fs::create_hard_link(frames / "sphere_45_pol.bmp", run / "017 карта углов наклона объекта №1.bmp");
    const std::vector<FileRead> notOverwritten = {
        {run / "sphere_0_pol.bmp", FileRead::Kind::Frame, 1, 1, "t.txp"},
    };
    EXPECT_FALSE(trainingRunOverwrite(net, 1, run, notOverwritten));
    const std::vector<FileRead> reads = {
        notOverwritten[0],
        {frames / "sphere_45_pol.bmp", FileRead::Kind::Frame, 1, 2, "t.txp"},
    };
    const std::optional<RunOverwrite> over = trainingRunOverwrite(net, 1, run, reads);
    ASSERT_TRUE(over);
    EXPECT_EQ(over->written, run / "017 карта углов наклона объекта №1.bmp");
    EXPECT_EQ(over->read.slot, 2);
    const std::string text = runOverReadRefusal(*over);
    for (const std::string& part : {std::string("файл «017 карта углов наклона объекта №1.bmp»"),
                                    std::string("кадр для 45° объекта № 1 проекта «t.txp»"),
                                    (frames / "sphere_45_pol.bmp").string(), std::string("ничего не записано")})
        EXPECT_NE(text.find(part), std::string::npos) << text;
    // A run of another result type writes no picture of that name.
    net.NetResultType = 1;
    EXPECT_FALSE(trainingRunOverwrite(net, 1, run, reads));
}

// A run that could not write its files into its folder is refused before it starts, naming what
// stands in the way: a folder under a name it writes (a picture of any save's number among them), a
// file where its folder should be. A folder under a name it does not write, or a folder still to be
// made, is none; asking makes nothing.
TEST(FilesRead, WhatKeepsARunFromWritingIntoItsFolder)
{
    const testing::TempFolder temp{"sv-run-obstacle"};
    NetworkSettings net;
    net.NetResultType = 2;
    net.ReferenceObjectCount = 1;
    fs::create_directories(temp.path() / "records" / "Результаты схождения.txt");
    fs::create_directories(temp.path() / "pictures" / "042 карта углов наклона объекта №1.bmp");
    fs::create_directories(temp.path() / "other" / "notes.txt");
    touch(temp.path() / "file");
    const struct {
        const char* folder;
        const char* reason;  // empty: nothing in the way
    } rows[] = {
        {"records", "/Результаты схождения.txt»: под этим именем есть папка."},
        {"pictures", "/042 карта углов наклона объекта №1.bmp»: под этим именем есть папка."},
        {"file", "не является папкой."},
        {"other", ""},
        {"new/newer", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.folder);
        const std::string obstacle = trainingRunObstacle(net, 1, temp.path() / row.folder);
        if (*row.reason == '\0') {
            EXPECT_EQ(obstacle, "");
        } else {
            EXPECT_NE(obstacle.find(row.reason), std::string::npos) << obstacle;
        }
    }
    EXPECT_FALSE(fs::exists(temp.path() / "new"));
    EXPECT_TRUE(fs::is_empty(temp.path() / "records" / "Результаты схождения.txt"));
}

}  // namespace
}  // namespace sv
