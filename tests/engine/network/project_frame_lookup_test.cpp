// A project moved with its data finds each frame as the file whose path ends with the longest part
// of the path written in it, from the project's folder upwards, the bare name beside the project
// last; files are told apart by what they hold, since their names are the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/text_codec.h"
#include "engine/network/network_settings.h"
#include "engine/network/project_frame_lookup.h"
#include "tests/engine/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using sv::lookUpProjectFrame;

// A file holding `label`, its folders made.
void put(const fs::path& file, const std::string& label)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << label;
}

std::string contentOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Each layout: the files there (relative path -> content), the project's folder, the written path,
// the content of the file that must be read and the contents of those that must be said not taken.
TEST(ProjectFrameLookup, TheLongestEndOfTheWrittenPathWinsFromTheProjectsFolderUpwards)
{
    const struct {
        const char* what;
        std::map<std::string, std::string> files;
        std::string projectFolder;
        std::string written;
        std::string read;                 // empty: nothing found
        std::vector<std::string> others;  // contents said not taken
    } cases[] = {
        {"a project at the data's root: day2's frame, not the root's of the same name",
         {{"day2/sphere_0_pol.bmp", "day2"}, {"sphere_0_pol.bmp", "day1"}},
         "",
         "C:\\data\\day2\\sphere_0_pol.bmp",
         "day2",
         {"day1"}},
        {"a project in day1 moved with day2 beside it: day2's frame, not day1's",
         {{"day1/sphere_0_pol.bmp", "day1"}, {"day2/sphere_0_pol.bmp", "day2"}},
         "day1",
         "C:\\data\\day2\\sphere_0_pol.bmp",
         "day2",
         {"day1"}},
        {"a longer end above before a shorter one beside the project",
         {{"data/day2/x.bmp", "deep"}, {"a/day2/x.bmp", "near"}, {"a/x.bmp", "bare"}},
         "a",
         "C:\\data\\day2\\x.bmp",
         "deep",
         {"near", "bare"}},
        {"equal ends: the nearest folder",
         {{"a/b/day2/x.bmp", "b"}, {"a/day2/x.bmp", "a"}, {"day2/x.bmp", "root"}},
         "a/b",
         "C:\\data\\day2\\x.bmp",
         "b",
         {"a", "root"}},
        {"the bare name only beside the project, never above it",
         {{"x.bmp", "above"}},
         "a",
         "C:\\data\\day2\\x.bmp",
         "",
         {}},
        {"the same content under two paths is no doubt",
         {{"day2/x.bmp", "same"}, {"x.bmp", "same"}},
         "",
         "C:\\data\\day2\\x.bmp",
         "same",
         {}},
        {"forward separators and a drive as well",
         {{"day2/x.bmp", "day2"}, {"x.bmp", "other"}},
         "",
         "D:/data/day2/x.bmp",
         "day2",
         {"other"}},
        {"a path written in other letters' case (as on Windows): day2's frame, not the root's",
         {{"day2/sphere_0_pol.bmp", "day2"}, {"sphere_0_pol.bmp", "day1"}},
         "",
         "C:\\DATA\\Day2\\sphere_0_pol.bmp",
         "day2",
         {"day1"}},
        {"the same end exactly before it in other letters' case",
         {{"day2/x.bmp", "other case"}, {"Day2/x.bmp", "exact"}},
         "",
         "C:\\data\\Day2\\x.bmp",
         "exact",
         {"other case"}},
        {"Cyrillic in other letters' case, named in UTF-8 and in the Windows code page",
         {{"день2/шар.bmp", "utf8"}, {"\xe4\xe5\xed\xfc" "2/\xf8\xe0\xf0.bmp", "cp1251"}, {"шар.bmp", "root"}},
         "",
         "C:\\ДАННЫЕ\\ДЕНЬ2\\ШАР.bmp",
         "utf8",
         {"cp1251", "root"}},
        {"the bare name beside the project in other letters' case",
         {{"X.BMP", "bare"}},
         "",
         "C:\\data\\day2\\x.bmp",
         "bare",
         {}},
        {"a '..' in the written path ends its parts",
         {{"day2/x.bmp", "day2"}, {"up/day2/x.bmp", "up"}},
         "",
         "C:\\up\\..\\day2\\x.bmp",
         "day2",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const sv::testing::TempFolder root("sv-frame-lookup");
        fs::create_directories(root.path() / c.projectFolder);
        for (const auto& [path, label] : c.files) put(root.path() / path, label);
        const sv::ProjectFrameLookup found = lookUpProjectFrame(c.written, root.path() / c.projectFolder);
        EXPECT_EQ(found.found, !c.read.empty()) << found.path;
        if (c.read.empty()) {
            EXPECT_EQ(found.path.generic_string().find("data/day2/x.bmp") != std::string::npos, true) << found.path;
            continue;
        }
        EXPECT_EQ(contentOf(found.path), c.read) << found.path;
        std::vector<std::string> others;
        for (const fs::path& p : found.otherContent) others.push_back(contentOf(p));
        EXPECT_EQ(others, c.others);
    }
}

// A file at the written path is the frame, whatever other files end like it.
TEST(ProjectFrameLookup, TheFileAtItsWrittenPathIsTheFrame)
{
    const sv::testing::TempFolder root("sv-frame-lookup");
    put(root.path() / "day2" / "x.bmp", "written");
    put(root.path() / "day1" / "day2" / "x.bmp", "nearer");
    put(root.path() / "day1" / "x.bmp", "beside");
    for (const std::string& written : {(root.path() / "day2" / "x.bmp").string(),
                                       (root.path() / "day1" / ".." / "day2" / "x.bmp").string()}) {
        SCOPED_TRACE(written);
        const sv::ProjectFrameLookup found = lookUpProjectFrame(written, root.path() / "day1");
        EXPECT_TRUE(found.found);
        EXPECT_EQ(contentOf(found.path), "written");
        EXPECT_TRUE(found.otherContent.empty());
    }
}

// The words name the object, the slot, the file read and the one not read, for a frame and a
// background alike; a frame found without doubt has none.
TEST(ProjectFrameLookup, TheChoiceIsSaidForEachFrameInDoubt)
{
    const sv::testing::TempFolder root("sv-frame-lookup");
    put(root.path() / "day2" / "s_0.bmp", "a");
    put(root.path() / "s_0.bmp", "b");
    put(root.path() / "day2" / "s_45.bmp", "c");
    put(root.path() / "s_45.bmp", "c");  // the same picture: no doubt
    put(root.path() / "day2" / "dark.bmp", "d");
    put(root.path() / "dark.bmp", "e");
    sv::NetworkSettings net;
    net.ReferenceObjectCount = 2;
    net.reference(2).ObjectFramePaths[0] = "C:\\data\\day2\\s_0.bmp";
    net.reference(2).ObjectFramePaths[1] = "C:\\data\\day2\\s_45.bmp";
    net.reference(2).ObjectFramePaths[7] = "C:\\data\\day2\\dark.bmp";  // the background of frame 2
    const std::vector<std::string> lines = sv::projectFrameChoices(net, root.path());
    ASSERT_EQ(lines.size(), 2u);
    const std::string day2 = (root.path() / "day2").string();
    EXPECT_NE(lines[0].find("Объект № 2, кадр № 1"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("взят " + day2 + "/s_0.bmp"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find((root.path() / "s_0.bmp").string() + "."), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("Объект № 2, фон кадра № 2"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("взят " + day2 + "/dark.bmp"), std::string::npos) << lines[1];
    EXPECT_EQ(sv::projectFrameChoiceText(lines), lines[0] + "\r\n" + lines[1]);
}

// Many layouts of same-named frames at several depths, under folders of the written path's names
// and others, each file holding its own path: the file read is the one the rule names, judged by
// its content. The rule as a ranking of every file the written path could lead to: a file at
// folder A under the end E of the written path counts where A is the project's folder or a folder
// above it and E has two parts or more, or E is the bare name and A the project's folder; the
// longest E wins, then the A nearest the project. A frame's name may be kept as code-page bytes.
TEST(ProjectFrameLookup, GeneratedLayoutsReadTheFileTheRuleNames)
{
    std::mt19937 random(20261217);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const std::vector<std::string> folderNames = {"qday1", "qday2", "qdata", "qraw"};
    int layouts = 0, found = 0, inDoubt = 0;
    for (int layout = 0; layout < 400; ++layout) {
        SCOPED_TRACE(layout);
        const sv::testing::TempFolder root("sv-frame-layouts");
        const bool codePage = pick(3) == 0;
        // A third of the paths written in capitals, as a Windows user may type them: every file
        // matches only ignoring letter case, and the rule is the same.
        const bool capitals = pick(3) == 0;
        const std::string name = codePage ? "шар_0.bmp" : "sphere_0.bmp";
        const std::string nameOnDisk = codePage ? *sv::utf8ToCp1251(name) : name;
        // The written path: a drive and one to four folders.
        std::vector<std::string> written;
        for (std::size_t k = 1 + pick(4); k > 0; --k) written.push_back(folderNames[pick(folderNames.size())]);
        written.push_back(name);
        std::string writtenText = "C:";
        for (std::string part : written) {
            if (capitals && part == name) part = codePage ? "ШАР_0.BMP" : "SPHERE_0.BMP";
            else if (capitals) std::transform(part.begin(), part.end(), part.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 0x20 : c; });
            writtenText += "\\" + part;
        }
        // The project's folder, zero to three levels under the root.
        std::vector<std::string> project;
        for (std::size_t k = pick(4); k > 0; --k) project.push_back(folderNames[pick(folderNames.size())]);
        // Same-named frames anywhere up to four levels down, each holding its place's text.
        std::vector<std::vector<std::string>> placed;
        for (std::size_t k = 1 + pick(6); k > 0; --k) {
            // Half of them where the path could lead: a folder of the project's line and an end of
            // the written folders under it; the others anywhere.
            std::vector<std::string> folders;
            if (pick(2) == 0) {
                folders.assign(project.begin(), project.begin() + static_cast<std::ptrdiff_t>(pick(project.size() + 1)));
                const std::size_t ends = pick(written.size());
                folders.insert(folders.end(), written.end() - 1 - static_cast<std::ptrdiff_t>(ends), written.end() - 1);
            } else {
                for (std::size_t d = pick(5); d > 0; --d) folders.push_back(folderNames[pick(folderNames.size())]);
            }
            if (std::find(placed.begin(), placed.end(), folders) != placed.end()) continue;
            placed.push_back(folders);
            fs::path file = root.path();
            std::string label = "at";
            for (const std::string& f : folders) {
                file /= f;
                label += "/" + f;
            }
            put(file / nameOnDisk, label);
        }
        fs::path projectFolder = root.path();
        for (const std::string& f : project) projectFolder /= f;
        fs::create_directories(projectFolder);

        // The rule's choice: the best (longest end, nearest folder) over the files placed.
        std::string truth;
        std::size_t bestEnd = 0, bestUp = 0, candidates = 0;
        for (const std::vector<std::string>& folders : placed) {
            bool counts = false;
            for (std::size_t end = written.size(); end >= 1; --end) {
                // The file's last end−1 folders are the written path's, and what stands above them
                // is the project's folder or one above it.
                if (folders.size() < end - 1) continue;
                const std::size_t aSize = folders.size() - (end - 1);
                if (!std::equal(folders.begin() + static_cast<std::ptrdiff_t>(aSize), folders.end(),
                                written.end() - static_cast<std::ptrdiff_t>(end), written.end() - 1))
                    continue;
                if (aSize > project.size() || !std::equal(folders.begin(), folders.begin() + static_cast<std::ptrdiff_t>(aSize), project.begin()))
                    continue;
                const std::size_t up = project.size() - aSize;
                if (end == 1 && up != 0) continue;
                counts = true;
                if (end > bestEnd || (end == bestEnd && up < bestUp)) {
                    bestEnd = end;
                    bestUp = up;
                    truth = "at";
                    for (const std::string& f : folders) truth += "/" + f;
                }
                break;  // the longest end this file stands under
            }
            candidates += counts ? 1 : 0;
        }
        const sv::ProjectFrameLookup got = lookUpProjectFrame(writtenText, projectFolder);
        ++layouts;
        if (got.found != !truth.empty()) {
            ADD_FAILURE() << writtenText << " from " << projectFolder << ": found " << got.found << ", " << got.path;
            continue;
        }
        if (truth.empty()) continue;
        ++found;
        EXPECT_EQ(contentOf(got.path), truth) << writtenText << " from " << projectFolder;
        // Every other file the path could lead to holds another text, and is named as not taken.
        EXPECT_EQ(got.otherContent.size(), candidates - 1) << writtenText << " from " << projectFolder;
        inDoubt += candidates > 1 ? 1 : 0;
    }
    // The layouts reach every kind of answer.
    EXPECT_GT(found, layouts / 4);
    EXPECT_GT(inDoubt, layouts / 10);
    EXPECT_LT(found, layouts);
}

// An object's frames written in one folder, moved with their data: some found under the written
// folder's name, some by a shorter end or the bare name elsewhere (another take's files may bear
// the same names). Where the files read are not all in one folder, the words name each file read
// apart from the others (the object would mix takes), and the files not named are read from one
// folder the named ones are not in; where they are all in one folder, no such words.
TEST(ProjectFrameLookup, GeneratedTakesFoundApartAreSaid)
{
    std::mt19937 random(20261218);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const std::string apart = "не из папки";
    int mixed = 0, whole = 0;
    for (int layout = 0; layout < 300; ++layout) {
        SCOPED_TRACE(layout);
        const sv::testing::TempFolder root("sv-frame-takes");
        const fs::path project = root.path() / "mv" / "L8";
        fs::create_directories(project);
        // Where each of the four frames and of up to two backgrounds (all written in C:\data\day2)
        // is: beside the project under day2, above it under day2, by its bare name beside it, or
        // in more than one of those with another take's content.
        const fs::path places[] = {project / "day2", root.path() / "mv" / "day2", project};
        sv::NetworkSettings net;
        net.ReferenceObjectCount = 1;
        std::vector<std::string> truth;  // what the file read holds, empty: none
        for (int slot = 0; slot < 12; ++slot) {
            if (slot >= 4 && slot < 6) continue;
            if (slot >= 6 && (slot >= 8 || pick(2) == 0)) continue;
            const std::string name = "s_" + std::to_string(slot) + ".bmp";
            net.reference(1).ObjectFramePaths[static_cast<std::size_t>(slot)] = "C:\\data\\day2\\" + name;
            std::string read;
            for (std::size_t p = 0; p < 3; ++p)
                if (pick(3) == 0) {
                    const std::string label = "place" + std::to_string(p) + "/" + name;
                    put(places[p] / name, label);
                    if (read.empty()) read = label;  // the rule's order: the longest end, then the nearest
                }
            truth.push_back(read);
        }
        const std::vector<std::string> lines = sv::projectFrameChoices(net, project);
        // The place each found file was read from, and the files the words name as apart.
        std::vector<std::string> placesRead, named, notNamed;
        for (const std::string& t : truth)
            if (!t.empty()) placesRead.push_back(t.substr(0, t.find('/')));
        std::sort(placesRead.begin(), placesRead.end());
        const bool oneFolder = std::unique(placesRead.begin(), placesRead.end()) - placesRead.begin() <= 1;
        std::size_t i = 0;
        for (int slot = 0; slot < 12; ++slot) {
            const std::string& written = net.reference(1).ObjectFramePaths[static_cast<std::size_t>(slot)];
            if (written.empty()) continue;
            const std::string& t = truth[i++];
            const std::string title = slot < 6 ? "Объект № 1, кадр № " + std::to_string(slot + 1) + ": "
                                               : "Объект № 1, фон кадра № " + std::to_string(slot - 5) + ": ";
            const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
                return l.rfind(title, 0) == 0 && l.find(apart) != std::string::npos;
            });
            if (line == lines.end()) {
                if (!t.empty()) notNamed.push_back(t.substr(0, t.find('/')));
                continue;
            }
            ASSERT_FALSE(t.empty()) << *line;
            named.push_back(t.substr(0, t.find('/')));
            // The file read is named: the path before the words of the folder holds its content.
            const std::size_t from = line->find(" взят как ") + std::string(" взят как ").size();
            EXPECT_EQ(contentOf(fs::u8path(line->substr(from, line->find(", " + apart) - from))), t) << *line;
        }
        if (oneFolder) {
            EXPECT_TRUE(named.empty());
            ++whole;
            continue;
        }
        ++mixed;
        ASSERT_FALSE(named.empty());
        // The files not named come from one folder, and none named comes from it.
        ASSERT_FALSE(notNamed.empty());
        for (const std::string& p : notNamed) EXPECT_EQ(p, notNamed.front());
        for (const std::string& p : named) EXPECT_NE(p, notNamed.front());
    }
    // Both kinds of answer are reached often.
    EXPECT_GT(mixed, 30);
    EXPECT_GT(whole, 30);
}
