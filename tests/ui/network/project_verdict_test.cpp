// One project file, one verdict: the main window's «Загрузить проект распознавания...», the
// network window's project load and the command line's `project` and `train` refuse the same
// damaged files with the same message, and take the same whole ones.
#include <atomic>
#include <memory>
#include <optional>
#include <algorithm>

#include "engine/core/text_file.h"
#include "tests/ui/network/training_commands_fixture.h"

namespace {

using sv::testing::TrainingCommandsTest;

struct ProjectVerdict : TrainingCommandsTest {
    QByteArray sample;

    void SetUp() override
    {
        TrainingCommandsTest::SetUp();
        QFile f(QDir(dir.path()).filePath(QStringLiteral("recognition.txp")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        sample = f.readAll();
    }
    // The sample project with `from` replaced by `to`, written as `name`.
    QString edited(const char* name, const QByteArray& from, const QByteArray& to)
    {
        EXPECT_TRUE(sample.contains(from)) << from.toStdString();
        const QString path = QDir(dir.path()).filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(sample).replace(from, to));
        return path;
    }
};

TEST_F(ProjectVerdict, EveryRouteRefusesTheSameFilesWithTheSameMessage)
{
    const struct {
        const char* what;
        QByteArray from, to;
        const char* said;  // a piece of the refusal
    } damaged[] = {
        {"a step of 10^40", "ШагИнтен(1) = 0.002", "ШагИнтен(1) = 1e40", "слишком велико"},
        {"an inertia of 10^40", "Температура = 6.0",
         "Температура = 6.0\r\nКоэфИнерцииАзим = 10000000000000000000000000000000000000000 'то же", "слишком велико"},
        {"a weight beyond the dialog's range", "Обработка нечёрно-белых = 0 (усреднение)\r\nДобавка",
         "Обработка нечёрно-белых = 2\r\nКоэффициент К формулы яркости = 700000\r\nДобавка", "вне принимаемого диапазона"},
        {"a rectangle's end beyond the image", "Конец по Y = 86", "Конец по Y = 1000000", "выходит за изображение"},
        // A number not 0 that would read as 0 is no number the file gives.
        {"a weight too small to hold", "Обработка нечёрно-белых = 0 (усреднение)\r\nДобавка",
         "Обработка нечёрно-белых = 2\r\nКоэффициент К формулы яркости = 1e-400\r\nДобавка", "слишком мало по модулю"},
        {"a step too small to hold", "ШагИнтен(1) = 0.002", "ШагИнтен(1) = 1e-400", "слишком мало по модулю"},
        {"a temperature too small to hold", "Температура = 6.0", "Температура = 6e-400", "слишком мало по модулю"},
        {"an object without its shape", "Тип объекта = 3 - вертикальный цилиндр\r\n", "", "нет типа объекта"},
    };
    sv::Session& s = w->session();
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.what);
        const QString project = edited("damaged.txp", c.from, c.to);

        std::vector<sv::ProjectMessage> main;
        ProjectCommands::of(*w).report = [&](const sv::ProjectMessage& m) { main.push_back(m); };
        EXPECT_FALSE(ProjectCommands::of(*w).openProject(project));
        EXPECT_EQ(s.ObjectCount, 1) << "the session stays as it was";
        EXPECT_FALSE(s.object(1).framesOneToFourLoaded());
        ASSERT_FALSE(main.empty());
        EXPECT_EQ(main.back().kind, sv::ProjectMessage::Fatal);
        EXPECT_NE(main.back().text.find(c.said), std::string::npos) << main.back().text;

        std::vector<sv::ProjectMessage> network;
        auto neuro = window();
        neuro->report = [&](const sv::ProjectMessage& m) { network.push_back(m); };
        EXPECT_FALSE(neuro->loadProjectForTraining(project));
        ASSERT_FALSE(network.empty());
        EXPECT_EQ(network.back().title, main.back().title);
        EXPECT_EQ(main.back().text.rfind(network.back().text, 0), 0u) << "the main window adds what stays as it was";

        const auto described = cli({QStringLiteral("project"), project});
        EXPECT_NE(described.first, 0);
        EXPECT_TRUE(described.second.contains(QString::fromUtf8(c.said))) << described.second.toStdString();
        const auto trained = cli({QStringLiteral("train"), project, QStringLiteral("--accepted"), QStringLiteral("1")});
        EXPECT_NE(trained.first, 0);
        EXPECT_TRUE(trained.second.contains(QString::fromUtf8(c.said))) << trained.second.toStdString();
    }
}

// A number line is read as the number at the start of its value on every route, as the files keep
// several keys on one line («ШагИнтен(1) = 0.002 :ШагИнтен(2) = …») and a note after a number: a
// weight written with a note after a blank or an apostrophe is that weight in the main window, the
// network window and the command line alike.
TEST_F(ProjectVerdict, ANumberWithWordsAfterItIsThatNumberOnEveryRoute)
{
    const QString project =
        edited("noted.txp", "Обработка нечёрно-белых = 0 (усреднение)\r\nДобавка",
               "Обработка нечёрно-белых = 2\r\nКоэффициент К формулы яркости = 0.5'красный\r\n"
               "Коэффициент З формулы яркости = 0.25 (зелёный)\r\nДобавка");
    std::vector<sv::ProjectMessage> main;
    ProjectCommands::of(*w).report = [&](const sv::ProjectMessage& m) { main.push_back(m); };
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
    sv::testing::closeDialogs(*w);
    EXPECT_TRUE(main.empty());
    const sv::ImageObject& cylinder = w->session().object(2);
    EXPECT_EQ(cylinder.ObjectBrightnessRule, 6);
    EXPECT_EQ(cylinder.BrightnessWeightRed, 0.5f);
    EXPECT_EQ(cylinder.BrightnessWeightGreen, 0.25f);
    EXPECT_EQ(cylinder.BrightnessWeightBlue, 0.0f);

    auto neuro = window();
    EXPECT_TRUE(neuro->loadProjectForTraining(project));
    const auto described = cli({QStringLiteral("project"), project});
    EXPECT_EQ(described.first, 0) << described.second.toStdString();
    EXPECT_TRUE(described.second.contains(QStringLiteral("object2.BrightnessWeightRed=0.5\nobject2.BrightnessWeightGreen=0.25\nobject2.BrightnessWeightBlue=0\n")))
        << described.second.toStdString();
}

// A frame slot without a path is no fault of the file on any route: the main window asks, as a
// training start asks, and opens the project without that frame when told to go on; the command
// line's `project` says so and goes on, but what would read the frame as 0 (the planes, a training
// run, a recognition) cannot ask and is refused, writing nothing.
TEST_F(ProjectVerdict, AMissingFramePathIsAskedAboutNotRefused)
{
    const QString project =
        edited("gap.txp", "C:\\samples\\cylinder-bmp24\\vcylinder_135_pol.bmp\r\n", "");
    std::vector<std::pair<int, int>> asked;
    bool goOn = false;
    ProjectCommands::of(*w).askContinueWithoutPath = [&](int object, int slot) {
        asked.emplace_back(object, slot);
        return goOn;
    };
    std::vector<sv::ProjectMessage> main;
    ProjectCommands::of(*w).report = [&](const sv::ProjectMessage& m) { main.push_back(m); };
    EXPECT_FALSE(ProjectCommands::of(*w).openProject(project)) << "«Нет»: nothing opens";
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 4}}));
    EXPECT_EQ(w->session().ObjectCount, 1);
    EXPECT_TRUE(main.empty());

    goOn = true;
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
    sv::testing::closeDialogs(*w);
    const sv::Session& s = w->session();
    ASSERT_EQ(s.ObjectCount, 3);
    EXPECT_TRUE(s.object(1).computed());
    EXPECT_FALSE(s.object(2).computed()) << "an object without its 135° frame is not computed";
    EXPECT_TRUE(s.object(3).computed());

    auto neuro = window();
    EXPECT_TRUE(neuro->loadProjectForTraining(project));
    const auto described = cli({QStringLiteral("project"), project});
    EXPECT_EQ(described.first, 0) << described.second.toStdString();
    EXPECT_TRUE(described.second.contains(QStringLiteral("У объекта № 2 для кадра № 4 не найден путь")))
        << described.second.toStdString();
    const QString out = QDir(dir.path()).filePath(QStringLiteral("out"));
    const QString refusal = QStringLiteral(
        "error: object 2 of the project has no path to the image file of its frame 4 (the 135° frame): the window asks whether "
        "to go on with that frame read as 0, and the command line cannot ask: nothing was written; give the object that "
        "frame's path in the project\n");
    for (const QStringList& arguments : {QStringList{QStringLiteral("project"), project, QStringLiteral("--planes"), out},
                                         QStringList{QStringLiteral("train"), project, QStringLiteral("--accepted"), QStringLiteral("1"),
                                                     QStringLiteral("--out"), out},
                                         QStringList{QStringLiteral("train"), project, QStringLiteral("--recognise"),
                                                     QDir(dir.path()).filePath(QStringLiteral("none.w"))}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const auto refused = cli(arguments);
        EXPECT_EQ(refused.first, 1);
        EXPECT_EQ(refused.second, refusal);
        EXPECT_FALSE(QDir(out).exists());
    }
}

// A line whose value does not read as a number (a sign «+», a letter, nothing, a second separator, a
// character run straight into its digits, a colon typed for «=», blanks where a key reads only two
// characters) is refused on every route with the same words: the value as the reader took it and
// what is wrong with it, then the line. Nothing of the file is taken, the command line exits with
// an error.
TEST_F(ProjectVerdict, AValueThatDoesNotReadIsRefusedOnEveryRouteInTheSameWords)
{
    const QByteArray factors = "Температура = 6.0\r\nКоэфa = 1.0\r\nКоэфb = 1.0\r\n";
    const auto isNot = [](const char* value) { return "значение \"" + std::string(value) + "\" не является числом."; };
    const std::string empty = "значение пусто: за «=» не написано числа.";
    const struct {
        QByteArray from, to;
        std::string words;  // what the refusal says of the value, after «Несоответствие типа: »
        const char* line;
    } unreadable[] = {
        {"Температура = 6.0", factors + "Коэфc = +2", isNot("+2"), "Коэфc = +2"},
        {"Температура = 6.0", factors + "Коэфc = abc", isNot("abc"), "Коэфc = abc"},
        {"Температура = 6.0", factors + "Коэфc =", empty, "Коэфc ="},
        {"Температура = 6.0", factors + "Коэфc = 2.5.6", isNot("2.5.6"), "Коэфc = 2.5.6"},
        {"МетодИзмененияВесов(1) = 1", "МетодИзмененияВесов(1) = +3", isNot("+3"), "МетодИзмененияВесов(1) = +3"},
        {"ШагСм = 0.010", "ШагСм = +0.02", isNot("+0.02"), "ШагСм = +0.02 'шаг для параметра Смещение"},
        {"ШагИнтен(1) = 0.002 :ШагИнтен(2) = 0.002", "ШагИнтен(1) = 0.002 :ШагИнтен(2) = О.002", isNot("О.002"),
         "ШагИнтен(1) = 0.002 :ШагИнтен(2) = О.002 :ШагИнтен(3) = 0.000"},
        {"ШагИнтен(1) = 0.002 :ШагИнтен(2) = 0.002", "ШагИнтен(1) = :ШагИнтен(2) = 0.002", isNot(":ШагИнтен(2)"),
         "ШагИнтен(1) = :ШагИнтен(2) = 0.002 :ШагИнтен(3) = 0.000"},
        {"Температура = 6.0", "Температура = abc", isNot("abc"), "Температура = abc"},
        // A character run straight into the digits: «ю», the «.» key of a Russian layout, a letter O.
        {"ШагСм = 0.010", "ШагСм = 0ю02", isNot("0ю02"), "ШагСм = 0ю02 'шаг для параметра Смещение"},
        {"Температура = 6.0", factors + "Коэфc = 1ю5", isNot("1ю5"), "Коэфc = 1ю5"},
        {"Температура = 6.0", factors + "Коэфc = 1O", isNot("1O"), "Коэфc = 1O"},
        {"Температура = 6.0", "Температура = 0ю5", isNot("0ю5"), "Температура = 0ю5"},
        {"Температура = 6.0", factors + "Коэфc = 2abc", isNot("2abc"), "Коэфc = 2abc"},
        // A colon typed for «=»: the key takes the text right after it.
        {"Температура = 6.0", factors + "Коэфc: 2.0",
         "значение \":\" не является числом: у ключа «Коэфc» нет знака «=», и значением читается текст сразу за ключом.",
         "Коэфc: 2.0"},
        // Two blanks after «=» of a key that reads two characters, the value written being a number.
        {"Тип объекта = 1 - шар", "Тип объекта =  1 - шар",
         "значение \"  \" не является числом: у ключа «Тип объекта» читаются только 2 знака после «=», а здесь это пробелы.",
         "Тип объекта =  1 - шар"},
    };
    sv::Session& s = w->session();
    for (const auto& c : unreadable) {
        SCOPED_TRACE(c.line);
        const QString project = edited("unreadable.txp", c.from, c.to);
        const QString words = QStringLiteral("выявилась ошибка №13\r\nНесоответствие типа: ") + QString::fromStdString(c.words);
        const QString quoted = words + QStringLiteral("\r\nCтрока в файле имеет вид:\r\n") + QString::fromUtf8(c.line);

        std::vector<sv::ProjectMessage> main;
        ProjectCommands::of(*w).report = [&](const sv::ProjectMessage& m) { main.push_back(m); };
        EXPECT_FALSE(ProjectCommands::of(*w).openProject(project));
        EXPECT_EQ(s.ObjectCount, 1) << "the session stays as it was";
        ASSERT_EQ(main.size(), 1u);
        EXPECT_EQ(main[0].kind, sv::ProjectMessage::Fatal);
        EXPECT_TRUE(QString::fromStdString(main[0].text).contains(words)) << main[0].text;
        EXPECT_TRUE(QString::fromStdString(main[0].text).contains(quoted)) << main[0].text;

        std::vector<sv::ProjectMessage> network;
        auto neuro = window();
        neuro->report = [&](const sv::ProjectMessage& m) { network.push_back(m); };
        neuro->chooseProjectFile = [&] { return project; };
        const QString title = neuro->windowTitle();
        neuro->Command3_Click();  // «Загрузить проект для обучения»
        EXPECT_TRUE(s.net.ProjectLoadFailed);
        EXPECT_EQ(neuro->windowTitle(), title);
        ASSERT_EQ(network.size(), 1u);
        EXPECT_EQ(main[0].text.rfind(network[0].text, 0), 0u);

        // A start that reads the project refuses it alike and starts nothing.
        std::vector<sv::ProjectMessage> started;
        auto starting = window();
        starting->report = [&](const sv::ProjectMessage& m) { started.push_back(m); };
        starting->chooseProjectFile = [&] { return project; };
        const QString idle = starting->Command2->text();
        s.SelectionExists = false;  // the start reads the project
        starting->Command2_Click();
        starting->waitForTraining();
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].text, network[0].text);
        EXPECT_EQ(starting->Command2->text(), idle);
        EXPECT_FALSE(exists("Весовые коэффициенты.txt")) << "no run wrote its weights";

        for (const QStringList& command : {QStringList{QStringLiteral("project"), project},
                                           QStringList{QStringLiteral("train"), project, QStringLiteral("--accepted"),
                                                       QStringLiteral("150"), QStringLiteral("--start"),
                                                       QStringLiteral("2024-06-01T12:09:58")}}) {
            const auto [code, said] = cli(command);
            EXPECT_NE(code, 0) << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("error: the project "))) << said.toStdString();
            EXPECT_TRUE(said.contains(words)) << said.toStdString();
            EXPECT_TRUE(said.contains(quoted)) << said.toStdString();
            EXPECT_FALSE(said.contains(QStringLiteral("accepted="))) << said.toStdString();
        }
    }
}

// A project's additions kept as other singles are told only for a project taken: after the network
// window shows it, by `project` with what it holds and by `train` once its set is built; a project
// that a later annealing line refuses tells nothing of them.
TEST_F(ProjectVerdict, AnAdditionIsToldOnlyForAProjectTaken)
{
    const QString kept = QStringLiteral("Добавка к яркости объекта № 2 в проекте равна 16777217; с одинарной точностью она "
                                        "хранится как 16777216. Действует добавка 16777216.");
    sv::Session& s = w->session();
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "taken");
        QByteArray text = sample;
        const int second = text.indexOf("Добавка к яркости = 0.000", text.indexOf("Объект № 2"));
        ASSERT_GT(second, 0);
        text.replace(second, int(qstrlen("Добавка к яркости = 0.000")), "Добавка к яркости = 16777217");
        if (refused) text.replace("Температура = 6.0", "Температура = 6.0\r\nКоэфc = +2");
        const QString project = QDir(dir.path()).filePath(QStringLiteral("added.txp"));
        {
            QFile f(project);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        }
        std::vector<sv::ProjectMessage> main;
        ProjectCommands::of(*w).report = [&](const sv::ProjectMessage& m) { main.push_back(m); };
        EXPECT_EQ(ProjectCommands::of(*w).openProject(project), !refused);
        sv::testing::closeDialogs(*w);
        ASSERT_FALSE(main.empty());
        EXPECT_EQ(main[0].kind, refused ? sv::ProjectMessage::Fatal : sv::ProjectMessage::Notice);
        EXPECT_EQ(std::count_if(main.begin(), main.end(), [](const sv::ProjectMessage& m) { return m.text.find("Действует добавка") != std::string::npos; }),
                  refused ? 0 : 1);

        std::vector<sv::ProjectMessage> network;
        bool shownWhenTold = false;
        auto neuro = window();
        neuro->report = [&](const sv::ProjectMessage& m) {
            network.push_back(m);
            shownWhenTold = s.net.ProjectPath == project.toStdString() && neuro->windowTitle().endsWith(QStringLiteral("added.txp"));
        };
        neuro->chooseProjectFile = [&] { return project; };
        neuro->Command3_Click();
        ASSERT_EQ(network.size(), 1u);
        EXPECT_EQ(network[0].kind, refused ? sv::ProjectMessage::Fatal : sv::ProjectMessage::Notice);
        EXPECT_EQ(QString::fromStdString(network[0].text).contains(QStringLiteral("Действует добавка")), !refused);
        if (!refused) {
            EXPECT_EQ(QString::fromStdString(network[0].text), kept);
            EXPECT_TRUE(shownWhenTold) << "told over the window that shows the project taken";
        }

        const auto [projectCode, described] = cli({QStringLiteral("project"), project});
        EXPECT_EQ(projectCode != 0, refused);
        EXPECT_EQ(described.contains(QStringLiteral("message.notice=Добавка к яркости: ") + kept), !refused) << described.toStdString();
        EXPECT_EQ(described.contains(QStringLiteral("Действует добавка")), !refused) << described.toStdString();
        const auto [trainCode, trained] = cli({QStringLiteral("train"), project, QStringLiteral("--accepted"), QStringLiteral("1")});
        EXPECT_EQ(trainCode != 0, refused) << trained.toStdString();
        EXPECT_EQ(trained.contains(QStringLiteral("Добавка к яркости: ") + kept), !refused) << trained.toStdString();
        EXPECT_EQ(trained.contains(QStringLiteral("Действует добавка")), !refused) << trained.toStdString();
    }
}

// What a project read by a start sets (object 2's addition kept as another single) is told once the
// start's run goes, after the weights question and the frames, never for a start declined (Esc on
// the weights question) or failed (a frame not found), and not again where the load button already
// told the same words of the same file. Each row loads a project with the button, then starts on
// the project with the addition; a start that did not go is followed by one that does.
TEST_F(ProjectVerdict, AStartTellsAnAdditionOnlyOnceItsRunGoesAndNotTwice)
{
    const auto withAddition = [&](const char* name, const QByteArray& addition) {
        QByteArray text = sample;
        const int second = text.indexOf("Добавка к яркости = 0.000", text.indexOf("Объект № 2"));
        EXPECT_GT(second, 0);
        text.replace(second, int(qstrlen("Добавка к яркости = 0.000")), "Добавка к яркости = " + addition);
        const QString path = QDir(dir.path()).filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        return path;
    };
    const QString plain = QDir(dir.path()).filePath(QStringLiteral("recognition.txp"));
    const QString frame = QDir(dir.path()).filePath(QStringLiteral("cylinder-bmp24/vcylinder_135_pol.bmp"));
    ASSERT_TRUE(QFile::exists(frame));
    const struct {
        const char* what;
        bool loadedWithAddition;    // the button loaded the project with the addition, else the plain one
        QByteArray additionAtStart; // object 2's addition in the file when the start reads it
        bool escOnWeights;
        bool frameMissing;
        int toldAtStart;  // notices of the addition the start tells
        int toldAtRetry;  // and the start that goes after it
    } rows[] = {
        {"Esc on the weights question", false, "16777217", true, false, 0, 1},
        {"a frame not found", false, "16777217", false, true, 0, 1},
        {"the run goes", false, "16777217", false, false, 1, 0},
        {"told by the load button already", true, "16777217", false, false, 0, 0},
        {"declined after the load button told it", true, "16777217", true, false, 0, 0},
        {"the file's addition changed since the load", true, "16777219", false, false, 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString project = withAddition("added.txp", "16777217");
        std::vector<QString> events;  // what the window asked and told, in its order
        auto neuro = window();
        neuro->report = [&](const sv::ProjectMessage& m) { events.push_back(QString::fromStdString(m.text)); };
        neuro->showBuildMessage = [&](const sv::BuildMessage& m) { events.push_back(QString::fromStdString(m.text)); };
        bool esc = row.escOnWeights;
        neuro->askLoadWeights = [&](const QString&, const QString&) -> std::optional<bool> {
            events.push_back(QStringLiteral("weights?"));
            if (esc) return std::nullopt;
            return false;
        };
        neuro->chooseProjectFile = [&] { return row.loadedWithAddition ? project : plain; };
        neuro->Command3->click();  // «Загрузить проект для обучения»
        const auto told = [&](const QByteArray& addition) {
            const QString words = QStringLiteral("Добавка к яркости объекта № 2 в проекте равна ") + QString::fromUtf8(addition) + ";";
            return std::count_if(events.begin(), events.end(), [&](const QString& e) {
                return e.startsWith(words) && e.contains(QStringLiteral("Действует добавка"));
            });
        };
        EXPECT_EQ(told("16777217"), row.loadedWithAddition ? 1 : 0);
        ASSERT_TRUE(neuro->Command2->isEnabled());

        events.clear();
        withAddition("added.txp", row.additionAtStart);
        if (row.frameMissing) { ASSERT_TRUE(QFile::rename(frame, frame + QStringLiteral(".away"))); }
        w->session().SelectionExists = false;  // the start reads its project
        neuro->chooseProjectFile = [&] { return project; };
        neuro->Command2->click();  // «НАЧАТЬ ОБУЧЕНИЕ»
        const bool goes = !row.escOnWeights && !row.frameMissing;
        EXPECT_EQ(neuro->trainingRunning(), goes);
        if (goes) stop(*neuro);
        EXPECT_EQ(told(row.additionAtStart), row.toldAtStart);
        if (row.frameMissing) {
            EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const QString& e) { return e.contains(QStringLiteral("53")); }));
            ASSERT_TRUE(QFile::rename(frame + QStringLiteral(".away"), frame));
        }
        if (row.toldAtStart != 0) {
            const auto asked = std::find(events.begin(), events.end(), QStringLiteral("weights?"));
            ASSERT_NE(asked, events.end());
            EXPECT_TRUE(std::any_of(asked, events.end(), [](const QString& e) { return e.contains(QStringLiteral("Действует добавка")); }))
                << "told after the question that could still decline the start";
        }
        if (goes) continue;

        events.clear();
        esc = false;
        neuro->Command2->click();
        ASSERT_TRUE(neuro->trainingRunning());
        stop(*neuro);
        EXPECT_EQ(told(row.additionAtStart), row.toldAtRetry);
    }
}

// The command line says what a project sets (object 2's addition kept as another single) only once
// its command goes: `project --planes` once the planes are written, `train` once its run goes or
// its weights are applied; a command that fails after the reading (a frame not found, a weights
// file missing) says nothing of it.
TEST_F(ProjectVerdict, TheCommandLineTellsAnAdditionOnlyOnceItsCommandGoes)
{
    QByteArray text = sample;
    const int second = text.indexOf("Добавка к яркости = 0.000", text.indexOf("Объект № 2"));
    ASSERT_GT(second, 0);
    text.replace(second, int(qstrlen("Добавка к яркости = 0.000")), "Добавка к яркости = 16777217");
    const QString project = QDir(dir.path()).filePath(QStringLiteral("added.txp"));
    {
        QFile f(project);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    const QString frame = QDir(dir.path()).filePath(QStringLiteral("cylinder-bmp24/vcylinder_135_pol.bmp"));
    const QString planes = QDir(dir.path()).filePath(QStringLiteral("planes"));
    const QString kept = QStringLiteral("Добавка к яркости: Добавка к яркости объекта № 2 в проекте равна 16777217; с одинарной "
                                        "точностью она хранится как 16777216. Действует добавка 16777216.");
    const struct {
        const char* what;
        QStringList arguments;
        bool frameMissing;
        bool goes;
        const char* after;  // what the notice follows when the command goes
    } rows[] = {
        {"planes written", {"project", project, "--planes", planes}, false, true, "planes3="},
        {"planes with a frame not found", {"project", project, "--planes", planes}, true, false, nullptr},
        {"a run", {"train", project, "--accepted", "1"}, false, true, nullptr},
        {"a run with a frame not found", {"train", project, "--accepted", "1"}, true, false, nullptr},
        {"a weights file missing", {"train", project, "--recognise", QDir(dir.path()).filePath(QStringLiteral("none.txt"))},
         false, false, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.frameMissing) { ASSERT_TRUE(QFile::rename(frame, frame + QStringLiteral(".away"))); }
        const auto [code, said] = cli(row.arguments);
        if (row.frameMissing) { ASSERT_TRUE(QFile::rename(frame + QStringLiteral(".away"), frame)); }
        EXPECT_EQ(code == 0, row.goes) << said.toStdString();
        EXPECT_EQ(said.count(QStringLiteral("Действует добавка")), row.goes ? 1 : 0) << said.toStdString();
        if (row.goes) { EXPECT_TRUE(said.contains(kept)) << said.toStdString(); }
        if (row.frameMissing) { EXPECT_TRUE(said.contains(QStringLiteral("53"))) << said.toStdString(); }
        if (row.after) { EXPECT_LT(said.indexOf(QString::fromUtf8(row.after)), said.indexOf(kept)) << said.toStdString(); }
    }
}

// A line saved into the project during a window's run with a value that does not read ends the run
// at its next ten-minute mark through its error exit, with the reader's words: «Температура = abc»
// written a few iterations after a start two seconds before 12:10.
TEST_F(ProjectVerdict, AnUnreadableLineSavedDuringARunEndsItAtTheNextMark)
{
    const std::filesystem::path project = std::filesystem::u8path(QDir(dir.path()).filePath(QStringLiteral("recognition.txp")).toStdString());
    const std::string edited = QByteArray(sample).replace("Температура = 6.0", "Температура = abc").toStdString();
    auto neuro = window();
    auto iterations = std::make_shared<std::atomic<int>>(0);
    neuro->trainingClock = [project, edited, iterations] {
        sv::TrainingClock clock = sv::TrainingClock::set(sv::CalendarTime{58, 9, 12, 1, 6, 2024}, 0.02);
        clock.iterationDone = [moveOn = clock.iterationDone, project, edited, iterations] {
            moveOn();
            if (++*iterations == 5) { EXPECT_TRUE(sv::writeFileAtomically(project, edited)); }
        };
        return clock;
    };
    w->session().SelectionExists = false;  // the start reads the project
    neuro->Command2_Click();
    neuro->waitForTraining();
    // Two seconds of its clock, about a hundred iterations of 0.02 s, from the edit to the mark.
    EXPECT_GT(*iterations, 95) << "the run went on until the mark";
    EXPECT_LT(*iterations, 105) << "the run ended at the mark";
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().title, QStringLiteral("Обучение прервано"));
    EXPECT_TRUE(shown.back().text.startsWith(QStringLiteral("При загрузке файла recognition.txp выявилась ошибка №13\r\n"
                                                            "Несоответствие типа: значение \"abc\" не является числом.\r\n"
                                                            "Cтрока в файле имеет вид:\r\nТемпература = abc")))
        << shown.back().text.toStdString();
    EXPECT_EQ(neuro->Command2->text(), QStringLiteral("Продолжить обучение"));
    EXPECT_TRUE(exists("Весовые коэффициенты.txt")) << "the weights the run kept are written";
}

}  // namespace
