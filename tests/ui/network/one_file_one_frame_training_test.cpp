// A project that names one file for two frames of an object is refused on every route that builds
// its training set — the network window's training and the command line's `project --planes` and
// `train` — in the words the main window's open of the same project refuses the second frame with.
#include "tests/ui/network/training_commands_fixture.h"

namespace {

using sv::testing::TrainingCommandsTest;

using OneFileOneFrameTraining = TrainingCommandsTest;

TEST_F(OneFileOneFrameTraining, EveryRouteRefusesOneFileForTwoFramesInTheWindowsWords)
{
    const QString words = QStringLiteral("Файл sphere_0_pol.bmp уже загружен как кадр для 0° объекта № 1: один файл - один кадр объекта.");
    const QByteArray at45 = "C:\\samples\\sphere-bmp8\\sphere_45_pol.bmp";
    const struct {
        const char* what;
        QByteArray written;  // the 45° frame's path as the project gives it
    } cases[] = {
        {"the 0° frame's path", "C:\\samples\\sphere-bmp8\\sphere_0_pol.bmp"},
        {"another spelling of it", QDir(dir.path()).filePath(QStringLiteral("sphere-bmp8/./sphere_0_pol.bmp")).toUtf8()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString project = writeProject(QStringLiteral("twice.txp"), {{at45, c.written}});
        const QString out = QDir(dir.path()).filePath(QStringLiteral("out"));

        // The network window's training: an error box in those words, no run.
        auto neuro = window();
        neuro->chooseProjectFile = [&] { return project; };
        std::vector<sv::BuildMessage> boxes;
        neuro->showBuildMessage = [&](const sv::BuildMessage& m) { boxes.push_back(m); };
        neuro->Command2_Click();
        EXPECT_FALSE(neuro->trainingRunning());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(QString::fromStdString(boxes[0].text), words);
        EXPECT_EQ(boxes[0].title, "Ошибка");
        EXPECT_EQ(boxes[0].icon, sv::MessageIcon::Error);
        EXPECT_TRUE(neuro->training().set.objects.empty());
        neuro.reset();

        // The command line: no planes and no run, the same words after «error:».
        for (const QStringList& arguments :
             {QStringList{QStringLiteral("project"), project, QStringLiteral("--planes"), out},
              QStringList{QStringLiteral("train"), project, QStringLiteral("--accepted"), QStringLiteral("1"), QStringLiteral("--out"), out}}) {
            SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
            const auto [code, said] = cli(arguments);
            EXPECT_EQ(code, 1);
            EXPECT_TRUE(said.endsWith(QStringLiteral("error: ") + words + QLatin1Char('\n'))) << said.toStdString();
            EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("object1_planes.txt"))));
            EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("Весовые коэффициенты.txt"))));
        }
    }

    // The main window's open of the last project refuses the 45° frame in the same words.
    QStringList reported;
    ProjectCommands::of(*w).report = [&](const sv::ProjectMessage& m) { reported << QString::fromStdString(m.text); };
    ProjectCommands::of(*w).openProject(QDir(dir.path()).filePath(QStringLiteral("twice.txp")));
    sv::testing::closeDialogs(*w);
    EXPECT_TRUE(reported.contains(words)) << reported.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(w->session().object(1).CurrentFrameLoaded[1]);
}

}  // namespace
