// A project moved with its data names its frames by the paths they had where it was made: the
// window reads each from the folder the written path's longest end leads to, not a file of the same
// name nearer the project, says which it read where another could have been, and saves the paths
// it read. Another day's frames of the same names make a wrong choice show in every value.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

#include "engine/app/object_project.h"
#include "engine/model/pixel_parameters.h"
#include "engine/network/project_frame_lookup.h"
#include "engine/network/training_project.h"
#include "tests/ui/frames/frame_load_fixture.h"
#include "tests/ui/moved_project_frames.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/core/modal.h"
#include "ui/network/FormNeuro.h"

using namespace svtest;

namespace {

struct MovedProject : FrameLoadFixture {
    std::vector<sv::ProjectMessage> messages;

    void SetUp() override
    {
        FrameLoadFixture::SetUp();
        ProjectCommands::of(*w).report = [this](const sv::ProjectMessage& m) { messages.push_back(m); };
    }
    QString at(const QString& relative) const { return QDir(dir.path()).filePath(relative); }
    void put(const QString& relative, const Bytes& b) { putFile(at(relative), b); }
    // A one-object project at `relative` naming frame k by `written(k)`.
    QString project(const QString& relative, const std::function<std::string(int)>& written)
    {
        writeOneObjectProject(at(relative), written);
        return at(relative);
    }
    // The network window's load of `file` says in its one box what the main window's open said.
    void networkWindowSaysTheSame(const QString& file)
    {
        ASSERT_EQ(messages.size(), 1u);
        FormNeuro neuro(w->session(), w.get());
        std::vector<sv::ProjectMessage> told;
        neuro.report = [&told](const sv::ProjectMessage& m) { told.push_back(m); };
        ASSERT_TRUE(neuro.loadProjectForTraining(file));
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].title, sv::kProjectFrameChoiceTitle);
        EXPECT_EQ(told[0].text, messages[0].text);
    }
};

std::string sameFileText(const std::string& path) { return QFileInfo(QString::fromStdString(path)).canonicalFilePath().toStdString(); }

}  // namespace

TEST_F(MovedProject, FramesComeFromTheFolderTheWrittenPathLeadsToAndAreSavedSo)
{
    // The same frames under names of their own: the values every case must give.
    for (int k = 1; k <= 4; ++k) put(QStringLiteral("own/u_f%1.bmp").arg(k), dayFrame(2, k));
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(
        project(QStringLiteral("own/own.txp"), [this](int k) { return at(QStringLiteral("own/u_f%1.bmp").arg(k)).toStdString(); })));
    const sv::ImageObject& o = w->session().object(1);
    ASSERT_TRUE(o.computed());
    const sv::PixelParameters reference = o.table;
    ASSERT_TRUE(messages.empty()) << messages.front().text;

    const struct {
        const char* what;
        const char* projectAt;
        const char* day2;   // where day 2's frames are
        const char* other;  // where another day's frames of the same names are
    } cases[] = {
        {"a project at the data's root, another day's frames beside it", "root/day2.txp", "root/day2", "root"},
        {"a project in day1 moved with day2 beside it", "moved/day1/p.txp", "moved/day2", "moved/day1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 1; k <= 4; ++k) {
            put(QStringLiteral("%1/f%2.bmp").arg(QLatin1String(c.day2)).arg(k), dayFrame(2, k));
            put(QStringLiteral("%1/f%2.bmp").arg(QLatin1String(c.other)).arg(k), dayFrame(1, k));
        }
        const QString file = project(QLatin1String(c.projectAt),
                                     [](int k) { return "C:\\data\\day2\\f" + std::to_string(k) + ".bmp"; });
        messages.clear();
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(file));
        ASSERT_TRUE(o.computed());
        for (int p = 1; p <= sv::kPlaneCount; ++p)
            ASSERT_TRUE(o.table.planes[static_cast<std::size_t>(p - 1)] == reference.planes[static_cast<std::size_t>(p - 1)])
                << "plane " << p;
        const auto day2Frame = [&](int k) {
            return sameFileText(at(QStringLiteral("%1/f%2.bmp").arg(QLatin1String(c.day2)).arg(k)).toStdString());
        };
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(sameFileText(o.ObjectFramePaths[static_cast<std::size_t>(k - 1)][0]), day2Frame(k));
        // One box says which file each frame was read from and which was not.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, sv::kProjectFrameChoiceTitle);
        EXPECT_EQ(messages[0].kind, sv::ProjectMessage::Notice);
        for (int k = 1; k <= 4; ++k)
            EXPECT_NE(messages[0].text.find("кадр № " + std::to_string(k)), std::string::npos) << messages[0].text;

        // «Сохранить проект…» writes the paths read; the saved project opens the same frames.
        const QString saved = at(QStringLiteral("saved.txp"));
        ASSERT_TRUE(ProjectCommands::of(*w).saveProject(saved).ok());
        sv::NetworkSettings back;
        float t = 0.0f;
        const sv::ProjectReadOutcome read = sv::readProjectForTraining(std::filesystem::u8path(saved.toStdString()),
                                                                       back, t, ',', [](const sv::ProjectMessage&) {});
        ASSERT_TRUE(read.ok);
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(sameFileText(read.values.reference(1).ObjectFramePaths[static_cast<std::size_t>(k - 1)]), day2Frame(k));

        // The network window's load says it as well, and the project it writes names day 2's frames.
        networkWindowSaysTheSame(file);
        if (::testing::Test::HasFatalFailure()) return;
        const sv::Result<sv::NetworkSettings> written = sv::networkProject(w->session(), std::filesystem::u8path(saved.toStdString()));
        ASSERT_TRUE(written) << written.error();
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(sameFileText(written->reference(1).ObjectFramePaths[static_cast<std::size_t>(k - 1)]), day2Frame(k));
        modal::setNonBlocking(true);
    }
}

// A project whose frame of slot 2 is refused (another kind of frame than its others) leaves that
// slot empty: the next frame load goes there, not over the project's 0° frame.
TEST_F(MovedProject, TheNextLoadAfterAProjectGoesToTheSlotItLeftEmpty)
{
    for (int k = 1; k <= 4; ++k) put(QStringLiteral("f%1.bmp").arg(k), dayFrame(2, k));
    put(QStringLiteral("f2.bmp"), makeBmp8(kMovedFrameWidth, kMovedFrameHeight));  // an 8-bit frame among 24-bit ones
    put(QStringLiteral("g2.bmp"), dayFrame(2, 2));
    const QString file = project(QStringLiteral("p.txp"), [this](int k) { return at(QStringLiteral("f%1.bmp").arg(k)).toStdString(); });
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(file));
    const sv::ImageObject& o = w->session().object(1);
    ASSERT_FALSE(messages.empty()) << "the 8-bit frame is refused in words";
    ASSERT_FALSE(o.CurrentFrameLoaded[1]);
    const std::string first = o.ObjectFramePaths[0][0];
    open(at(QStringLiteral("g2.bmp")));
    EXPECT_TRUE(o.CurrentFrameLoaded[1]);
    EXPECT_EQ(sameFileText(o.ObjectFramePaths[1][0]), sameFileText(at(QStringLiteral("g2.bmp")).toStdString()));
    EXPECT_EQ(o.ObjectFramePaths[0][0], first) << "the 0° frame stays the project's";
    EXPECT_TRUE(o.framesOneToFourLoaded());
}

// A take found partly elsewhere: day 2 lacks frame 4, which is read by its bare name from another
// day's frames beside the project. The main window's open and the network window's load say so in
// their one box, naming frame 4 and the file read; frames 1 to 3 are day 2's.
TEST_F(MovedProject, AFrameFoundApartFromItsTakeIsSaidInBothWindows)
{
    for (int k = 1; k <= 4; ++k) {
        if (k != 4) put(QStringLiteral("L8/day2/f%1.bmp").arg(k), dayFrame(2, k));
        put(QStringLiteral("L8/f%1.bmp").arg(k), dayFrame(1, k));
    }
    const QString file = project(QStringLiteral("L8/L8.txp"), [](int k) { return "C:\\data\\day2\\f" + std::to_string(k) + ".bmp"; });
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(file));
    const sv::ImageObject& o = w->session().object(1);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(sameFileText(o.ObjectFramePaths[static_cast<std::size_t>(k - 1)][0]),
                  sameFileText(at(QString::fromLatin1(k == 4 ? "L8/f%1.bmp" : "L8/day2/f%1.bmp").arg(k)).toStdString()));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, sv::kProjectFrameChoiceTitle);
    const std::string said = "Объект № 1, кадр № 4: C:\\data\\day2\\f4.bmp взят как ";
    const std::size_t line = messages[0].text.find(said);
    ASSERT_NE(line, std::string::npos) << messages[0].text;
    const std::string taken = messages[0].text.substr(line + said.size(), messages[0].text.find(", не из папки ", line) - line - said.size());
    EXPECT_EQ(sameFileText(taken), sameFileText(at(QStringLiteral("L8/f4.bmp")).toStdString())) << messages[0].text;

    networkWindowSaysTheSame(file);
    modal::setNonBlocking(true);
}
