// The File menu's project commands around a project written from generated frames: the grey rule
// asked for colour frames, the titles of the frame messages, the folder of the save dialog.
#include <QAction>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

#include "engine/model/pixel_parameters.h"
#include "tests/ui/frames/frame_load_fixture.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/app/commands/ExportCommands.h"
#include "ui/app/commands/FrameLoadCommand.h"

using namespace svtest;

namespace {

struct ProjectOpen : FrameLoadFixture {
    std::vector<sv::ProjectMessage> messages;

    // Four frames of the given colouring loaded into object 1 (not computed), saved as a project.
    QString saveFourFrames(const std::function<Rgb(int, int)>& colour)
    {
        for (int k = 1; k <= 4; ++k) open(file("f" + std::to_string(k) + ".bmp", makeBmp24(10, 8, false, colour)));
        shapeAsWholePlane(w->session().object(1));
        const QString project = QDir(dir.path()).filePath(QStringLiteral("p.txp"));
        EXPECT_TRUE(ProjectCommands::of(*w).saveProject(project).ok());
        ProjectCommands::of(*w).report = [this](const sv::ProjectMessage& m) { messages.push_back(m); };
        return project;
    }
};

TEST_F(ProjectOpen, ColourFramesWithoutARuleAskForOne)
{
    const QString written = saveFourFrames(testColour);
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    const QString line = QStringLiteral("Обработка нечёрно-белых = 0 (усреднение)");
    ASSERT_TRUE(text.contains(line));
    const Rgb c = testColour(3, 2);
    const struct {
        const char* value;  // the project's code: the rule is the code + 4
        int asked;
        float grey;         // of pixel (3, 2) of the 0° frame
    } cases[] = {
        {"-4", 1, static_cast<float>(std::max({c.r, c.g, c.b}))},  // no rule: asked, the maximum chosen
        {"1", 0, static_cast<float>(std::max({c.r, c.g, c.b}))},   // the maximum from the project
        {"0", 0, (c.r + c.g + c.b) / 3.0f},                         // the mean from the project
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.value);
        const QString project = QDir(dir.path()).filePath(QStringLiteral("rule%1.txp").arg(QLatin1String(k.value)));
        QFile out(project);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QString(text).replace(line, QStringLiteral("Обработка нечёрно-белых = ") + QLatin1String(k.value)).toUtf8());
        out.close();
        int asked = 0;
        ProjectCommands::of(*w).askGreyRule = [&](sv::ImageObject& o) {
            ++asked;
            o.ObjectBrightnessRule = 5;  // the largest component
        };
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
        const sv::ImageObject& o = w->session().object(1);
        ASSERT_TRUE(o.computed());
        EXPECT_EQ(asked, k.asked);
        EXPECT_FLOAT_EQ(o.table.at(3, 2, sv::PlaneI0), k.grey);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(ProjectOpen, FrameOfAnotherKindIsAnUnknownFormat)
{
    const QString project = saveFourFrames([](int, int) { return Rgb{90, 90, 90}; });
    {
        QFile gif(QDir(dir.path()).filePath(QStringLiteral("f2.bmp")));
        ASSERT_TRUE(gif.open(QIODevice::WriteOnly | QIODevice::Truncate));
        gif.write("GIF89a\x0a\x00\x08\x00", 10);
    }
    ASSERT_TRUE(QFile::remove(QDir(dir.path()).filePath(QStringLiteral("f3.bmp"))));
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].title, "Неизвестный формат файла");
    EXPECT_EQ(messages[0].text,
              "Файл f2.bmp не является растровым изображением формата bmp.\r\nПервые два символа формата - GI");
    EXPECT_EQ(messages[1].title, "Предупреждение") << "a missing file is no question of format";
    EXPECT_NE(messages[1].text.find("f3.bmp"), std::string::npos);
}

TEST_F(ProjectOpen, SaveDialogStartsWhereMapsWereSaved)
{
    QString folder = QStringLiteral("none");
    ProjectCommands::of(*w).chooseSaveFile = [&](const QString& f) {
        folder = f;
        return QString();
    };
    sv::Session& s = w->session();
    s.net.ProjectPath = QDir(dir.path()).filePath(QStringLiteral("projects/old.txp")).toStdString();
    FrameLoadCommand::of(*w).openDialogMemory().LastOpenDirectory = dir.path().toStdString();
    w->menuitem_SaveProj->trigger();
    EXPECT_EQ(folder, dir.path()) << "no save yet: the open dialog's folder";
    ExportCommands::of(*w).SavePath = dir.path() + QStringLiteral("/maps/");
    w->menuitem_SaveProj->trigger();
    EXPECT_EQ(folder, dir.path() + QStringLiteral("/maps/"));
}

// The open dialog proposes a name made from the frame loaded last, not from the object's first.
TEST_F(ProjectOpen, ProposedNameComesFromTheLastFrameLoaded)
{
    open(file("first.bmp", makeBmp24(10, 8, false, testColour)));
    open(file("second.bmp", makeBmp24(10, 8, false, testColour)));
    EXPECT_TRUE(ProjectCommands::of(*w).proposedOpenPath().endsWith(QStringLiteral("/Проект secon")))
        << ProjectCommands::of(*w).proposedOpenPath().toStdString();
}

}  // namespace
