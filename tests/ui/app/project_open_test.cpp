// The File menu's project commands around a project written from generated frames: the grey rule
// asked for colour frames, the titles of the frame messages, the folder of the save dialog.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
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
    QStringList asked, titles;
    ProjectCommands::of(*w).askToOpenWithoutFiles = [&](const QString& title, const QString& q) {
        titles << title;
        asked << q;
        return true;
    };
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Неизвестный формат файла");
    EXPECT_EQ(titles, QStringList{QStringLiteral("Файлы кадров проекта не найдены")});
    EXPECT_EQ(messages[0].text,
              "Файл f2.bmp не является растровым изображением формата bmp.\r\nПервые два символа формата - GI");
    // A missing file is no question of format: it was named before the open, in its own question.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("f3.bmp")));
    EXPECT_FALSE(asked[0].contains(QStringLiteral("f2.bmp")));
}

// A frame of another size than the project gives its object is not read. It is found before
// anything is replaced: a project none of whose frames has its size is refused with one message
// naming them with both sizes, the open object staying as it was; one such frame among others is
// named in the open's one question, and «Да» leaves the object without it.
TEST_F(ProjectOpen, AFrameOfAnotherSizeIsNotRead)
{
    const QString project = saveFourFrames([](int, int) { return Rgb{90, 90, 90}; });
    QFile saved(project);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(saved.readAll());
    saved.close();
    ASSERT_TRUE(text.contains(QStringLiteral("Ширина изображения = 10\r\nВысота изображения = 8\r\n")));
    const QString larger = QDir(dir.path()).filePath(QStringLiteral("larger.txp"));
    QFile out(larger);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.replace(QStringLiteral("Ширина изображения = 10\r\nВысота изображения = 8\r\n"),
                           QStringLiteral("Ширина изображения = 12\r\nВысота изображения = 9\r\n"))
                  .toUtf8());
    out.close();
    QStringList asked, titles;
    ProjectCommands::of(*w).askToOpenWithoutFiles = [&](const QString& title, const QString& q) {
        titles << title;
        asked << q;
        return true;
    };
    // Every frame is 10 × 8 where the project says 12 × 9: nothing would be read, and nothing is
    // replaced.
    const sv::ImageObject& o = w->session().object(1);
    const auto loaded = o.CurrentFrameLoaded;
    ASSERT_TRUE(loaded[0]);
    EXPECT_FALSE(ProjectCommands::of(*w).openProject(larger));
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, sv::ProjectMessage::Fatal);
    EXPECT_EQ(messages[0].title, "Кадры проекта другого размера") << "the files were found";
    for (int k = 1; k <= 4; ++k)
        EXPECT_NE(messages[0].text.find("f" + std::to_string(k) + ".bmp (10 x 8, в проекте 12 x 9)"), std::string::npos)
            << messages[0].text;
    EXPECT_EQ(o.CurrentFrameLoaded, loaded);
    EXPECT_EQ(o.ObjectWidth, 10);

    // One frame of another size among frames of the project's size: the object is left without it.
    messages.clear();
    file("f3.bmp", makeBmp24(12, 9, false, testColour));
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
    EXPECT_TRUE(messages.empty()) << messages.front().text;
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("f3.bmp (12 x 9, в проекте 10 x 8)"))) << asked[0].toStdString();
    EXPECT_EQ(o.CurrentFrameLoaded, (std::array<bool, 6>{true, true, false, true, false, false}));
    EXPECT_EQ(o.ObjectWidth, 10);
    EXPECT_EQ(o.ObjectHeight, 8);
    EXPECT_FALSE(o.frames.hasSlot(3)) << "nothing of the larger frame";
    EXPECT_EQ(titles, QStringList{QStringLiteral("Кадры проекта другого размера")});

    // A frame of another size and a file not found: the question's title names both.
    ASSERT_TRUE(QFile::remove(QDir(dir.path()).filePath(QStringLiteral("f2.bmp"))));
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[1], QStringLiteral("Файлы кадров проекта не найдены или другого размера"));
    EXPECT_TRUE(asked[1].contains(QStringLiteral("f2.bmp")) && asked[1].contains(QStringLiteral("f3.bmp (12 x 9")))
        << asked[1].toStdString();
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
    QDir(dir.path()).mkpath(QStringLiteral("maps"));
    ExportCommands::of(*w).SavePath = dir.path() + QStringLiteral("/maps/");
    w->menuitem_SaveProj->trigger();
    EXPECT_EQ(folder, dir.path() + QStringLiteral("/maps/"));
    // That folder gone since: the program's folder.
    QDir(dir.path()).rmdir(QStringLiteral("maps"));
    w->menuitem_SaveProj->trigger();
    EXPECT_EQ(folder, QString::fromStdString(w->session().ProgramFolder));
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

namespace {

// A project's addition the single keeps as another number is told when the project opens, in the
// gradation window's words with the addition in force, which the object computes with; the addition
// the project was written with tells nothing.
TEST_F(ProjectOpen, AnAdditionKeptAsAnotherSingleIsTold)
{
    const QString written = saveFourFrames([](int, int) { return Rgb{90, 90, 90}; });
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(written));
    EXPECT_TRUE(messages.empty());
    const QRegularExpression line(QStringLiteral("Добавка к яркости = [-0-9.,]+"));
    ASSERT_TRUE(text.contains(line));
    const QString project = QDir(dir.path()).filePath(QStringLiteral("kept.txp"));
    QFile out(project);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QString(text).replace(line, QStringLiteral("Добавка к яркости = 16777217")).toUtf8());
    out.close();
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, sv::ProjectMessage::Notice);
    EXPECT_EQ(messages[0].title, "Добавка к яркости");
    EXPECT_EQ(messages[0].text, "Добавка к яркости объекта № 1 в проекте равна 16777217; с одинарной точностью она хранится как "
                                "16777216. Действует добавка 16777216.");
    EXPECT_EQ(w->session().object(1).ObjectBrightnessAddition, 16777216.0f);
}

}  // namespace

namespace {

// An object of six frame lines whose compensator file is not found: the open's question says what
// comes of it, and it does. Without one of its four frames the object is not computed; with all four
// but a compensator frame it is computed from its four frames, the compensator frame found read
// into its slot but left out of the computation, which takes both compensator frames or none.
TEST_F(ProjectOpen, AMissingCompensatorFrameIsSaidAsTheOpenDoesIt)
{
    const QString written = saveFourFrames([](int, int) { return Rgb{90, 90, 90}; });
    QFile saved(written);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(saved.readAll());
    saved.close();
    const QString fourth = QDir(dir.path()).filePath(QStringLiteral("f4.bmp"));
    ASSERT_TRUE(text.contains(fourth + QStringLiteral("\r\n")));
    file("k45.bmp", makeBmp24(10, 8, false, [](int, int) { return Rgb{70, 70, 70}; }));
    text.replace(fourth + QStringLiteral("\r\n"), fourth + QStringLiteral("\r\n") + QDir(dir.path()).filePath(QStringLiteral("k45.bmp")) +
                                                      QStringLiteral("\r\n") + QDir(dir.path()).filePath(QStringLiteral("k135.bmp")) +
                                                      QStringLiteral("\r\n"));
    const QString project = QDir(dir.path()).filePath(QStringLiteral("six.txp"));
    QFile out(project);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    out.close();

    const QString notComputed = QStringLiteral("объект, которому не хватает кадра для 0°, 45°, 90° или 135°, не будет рассчитан");
    const QString fourFrames = QStringLiteral(
        "объект, которому не хватает кадра с компенсатором, будет рассчитан по своим четырём кадрам без компенсатора "
        "(найденный кадр с компенсатором в расчёт не войдёт)");
    const struct {
        const char* what;
        const char* removed;  // a frame file taken away besides the 135° compensator frame, or none
        bool computed;
    } cases[] = {
        {"only the compensator frame missing", nullptr, true},
        {"the 90° frame missing as well", "f3.bmp", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.removed) {
            ASSERT_TRUE(QFile::remove(QDir(dir.path()).filePath(QString::fromUtf8(c.removed))));
        }
        QStringList asked;
        ProjectCommands::of(*w).askToOpenWithoutFiles = [&](const QString&, const QString& q) {
            asked << q;
            return true;
        };
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains(QStringLiteral("k135.bmp"))) << asked[0].toStdString();
        EXPECT_EQ(asked[0].contains(fourFrames), c.computed) << asked[0].toStdString();
        EXPECT_EQ(asked[0].contains(notComputed), !c.computed) << asked[0].toStdString();
        const sv::ImageObject& o = w->session().object(1);
        EXPECT_EQ(o.computed(), c.computed);
        EXPECT_TRUE(o.CurrentFrameLoaded[4]) << "the compensator frame found is read";
        EXPECT_FALSE(o.CurrentFrameLoaded[5]);
        if (c.computed) {
            EXPECT_EQ(o.ObjectFrameCount, 4);
        }
    }
}

}  // namespace
