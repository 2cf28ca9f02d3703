// The weights a run starts from when the weights file is refused, and the command line's training
// beside the window's on the same project and seed.
#include <QRadioButton>
#include <QRegularExpression>
#include <algorithm>

#include "engine/network/project_writer.h"
#include "engine/network/weights_file.h"
#include "tests/ui/network/training_commands_fixture.h"
#include "tests/ui/patience.h"
#include "tests/ui/typed_entry.h"

namespace {

using sv::testing::TrainingCommandsTest;

const char kWeightsName[] = "Весовые коэффициенты.txt";

bool isSign(int type) { return type == 7 || type == 8; }

// Weights that no zero start has, each written exactly with three decimals.
sv::WeightSet trainedWeights(double shift)
{
    sv::WeightSet w;
    w.Смещение = 0.5 + shift;
    w.НачальнаяСуммаСинапсов = -0.25;
    w.ВесАзимутаОбщий = 0.125;
    for (int i = 1; i <= 7; ++i)
        for (int j = 1; j <= 7; ++j) {
            w.ВесИнтен(i, j) = static_cast<float>(0.001 * (i * 7 + j) + shift);
            w.ВесОС(i, j) = static_cast<float>(-0.002 * i * j);
            w.ИнерАз(i, j, 3) = 0.5 * j;
        }
    return w;
}

// A missing, damaged or other network's weights file is said so and leaves the weights in memory
// as they were, in a window that has trained and in a fresh one: the run goes on from them (here it
// ends at once, at the floor temperature) and its end writes them, never the zero start.
TEST_F(TrainingCommandsTest, ARefusedWeightsFileLeavesTheWeightsAsTheyWere)
{
    const QString project = writeProject(QStringLiteral("floor.txp"), {{"Температура = 6.0", "Температура = 0.05"}});
    const QString weightsPath = QDir(dir.path()).filePath(QString::fromUtf8(kWeightsName));
    const std::string valid = sv::writeWeightsText(trainedWeights(0.25), sv::TrainingSummary{}, '.');
    const auto write = [&](const std::string& text) {
        QFile f(weightsPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.data(), static_cast<qint64>(text.size()));
    };
    const struct {
        const char* what;
        std::function<void()> make;
        QString title;
        QString says;
    } files[] = {
        {"missing", [&] { QFile::remove(weightsPath); }, QString(), QStringLiteral("не найден в папке")},
        {"damaged", [&] {
             QStringList lines = QString::fromStdString(valid).split(QStringLiteral("\r\n"));
             write(lines.mid(0, 40).join(QStringLiteral("\r\n")).toStdString());
         },
         QStringLiteral("Ошибка чтения из файла"), QStringLiteral("Найдено ")},
        {"8 × 8", [&] { write(QString::fromStdString(valid).replace(QStringLiteral("(7; 7)"), QStringLiteral("(8; 8)")).toStdString()); },
         QStringLiteral("Ошибка чтения из файла"), QStringLiteral("вне пределов 1…7")},
    };
    for (const bool trained : {false, true}) {
        for (const auto& file : files) {
            SCOPED_TRACE(std::string(file.what) + (trained ? ", trained window" : ", fresh window"));
            auto neuro = window();
            neuro->chooseProjectFile = [&] { return project; };
            sv::WeightSet before = neuro->training().weights;
            if (trained) {
                // A first run from the zero start, then weights as a long training would leave them.
                neuro->Command2_Click();
                neuro->waitForTraining();
                ASSERT_EQ(neuro->Command2->text(), QStringLiteral("Продолжить обучение"));
                before = trainedWeights(0.0);
                neuro->training().weights = before;
            }
            file.make();
            neuro->askLoadWeights = [](const QString&, const QString&) { return true; };
            shown.clear();
            neuro->Command2_Click();
            neuro->waitForTraining();
            const auto refusal = std::find_if(shown.begin(), shown.end(), [](const Shown& m) {
                return m.text.contains(QStringLiteral("Файл с коэффициентами \"Весовые коэффициенты.txt\""));
            });
            ASSERT_NE(refusal, shown.end());
            EXPECT_EQ(refusal->title, file.title);
            EXPECT_TRUE(refusal->text.contains(file.says)) << refusal->text.toStdString();
            EXPECT_TRUE(refusal->error);
            EXPECT_TRUE(shown.back().text.startsWith(QStringLiteral("Закончено обучение нейросети по 0 итерациям")))
                << shown.back().text.toStdString();
            EXPECT_EQ(neuro->training().weights, before);
            // The run's end wrote the weights it went on from.
            const sv::WeightsLoad back = sv::loadWeightsFile(std::filesystem::u8path(dir.path().toStdString()), sv::WeightSet{});
            ASSERT_TRUE(back.ok) << back.message;
            EXPECT_EQ(back.weights.ВесИнтен, before.ВесИнтен);
            EXPECT_EQ(back.weights.ВесОС, before.ВесОС);
            EXPECT_EQ(back.weights.Смещение, before.Смещение);
        }
    }
}

// The sample project's plane (or its vertical cylinder) alone, in a small rectangle, with the
// result type and activation kind given, its frames named by their paths in `samples`.
QByteArray smallProject(const QString& samples, int type, int kind, bool cylinder = false)
{
    QFile from(QStringLiteral(STOKESVIEW_SOURCE_DIR "/samples/recognition.txp"));
    EXPECT_TRUE(from.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(from.readAll());
    const qsizetype first = text.indexOf(QStringLiteral("Объект № 1")), second = text.indexOf(QStringLiteral("Объект № 2")),
                    plane = text.indexOf(QStringLiteral("Объект № 3")), steps = text.indexOf(QStringLiteral("Шаги изменений"));
    QString head = text.left(first), object = cylinder ? text.mid(second, plane - second) : text.mid(plane, steps - plane);
    head.replace(QRegularExpression(QStringLiteral("Тип результата = [^\r\n]*")), QStringLiteral("Тип результата = %1").arg(type));
    head.replace(QRegularExpression(QStringLiteral("Функция активации нейронов = [^\r\n]*")),
                 QStringLiteral("Функция активации нейронов = %1").arg(kind));
    // On the cylinder a rectangle across its axis, where its slope changes from column to column.
    const std::pair<const char*, const char*> corners[] = {
        {cylinder ? "Начало по X = 23" : "Начало по X = 4", cylinder ? "Начало по X = 52" : "Начало по X = 24"},
        {cylinder ? "Начало по Y = 5" : "Начало по Y = 3", "Начало по Y = 18"},
        {cylinder ? "Конец по X = 98" : "Конец по X = 61", cylinder ? "Конец по X = 67" : "Конец по X = 33"},
        {cylinder ? "Конец по Y = 86" : "Конец по Y = 46", "Конец по Y = 27"},
    };
    object.replace(cylinder ? QStringLiteral("Объект № 2") : QStringLiteral("Объект № 3"), QStringLiteral("Объект № 1"));
    for (const auto& [was, now] : corners) {
        EXPECT_TRUE(object.contains(QString::fromUtf8(was))) << was;
        object.replace(QString::fromUtf8(was), QString::fromUtf8(now));
    }
    object.replace(QStringLiteral("C:\\samples"), samples);
    return (head + object + text.mid(steps)).toUtf8();
}

// The load-weights prompt of the window, answered by `act` once it shows.
void whenWeightsPromptShows(FormNeuro& neuro, const std::function<void(FormSaveLoadCoordin&)>& act)
{
    auto* poll = new QTimer(&neuro);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &neuro, act] {
        FormSaveLoadCoordin* prompt = neuro.findChild<FormSaveLoadCoordin*>();
        if (!prompt || !prompt->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        act(*prompt);
    });
    poll->start(5);
}

// A load-weights prompt closed without either button (Esc, the close box) declines the start,
// whichever answer it was given last: nothing is trained, the weights in memory and every file of
// the project's folder stay as they were, and the window offers the same start again.
TEST_F(TrainingCommandsTest, AClosedLoadWeightsPromptStartsNothing)
{
    const QString project = QDir(dir.path()).filePath(QStringLiteral("small.txp"));
    {
        QFile f(project);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(smallProject(dir.path(), 2, 2));
    }
    realWeightsPrompt = true;
    enum class Close { Escape, CloseBox };
    for (const bool previousLoads : {false, true})
        for (const Close close : {Close::Escape, Close::CloseBox}) {
            SCOPED_TRACE(std::string(previousLoads ? "after «Загрузить»" : "after «нулевыми»") +
                         (close == Close::Escape ? ", Esc" : ", close box"));
            QFile::remove(QDir(dir.path()).filePath(QString::fromUtf8(kWeightsName)));
            auto neuro = window();
            neuro->chooseProjectFile = [&] { return project; };
            neuro->trainingAcceptedLimit = 3;
            const auto train = [&](bool load) {
                whenWeightsPromptShows(*neuro, [load](FormSaveLoadCoordin& p) { (load ? p.Command1 : p.Command2)->click(); });
                neuro->Command2_Click();
                ASSERT_TRUE(neuro->trainingRunning());
                neuro->waitForTraining();
                ASSERT_EQ(neuro->Command2->text(), QStringLiteral("Продолжить обучение"));
            };
            train(false);
            if (previousLoads) train(true);
            const sv::WeightSet before = neuro->training().weights;
            const std::map<QString, QByteArray> files = checksums();
            const std::size_t messages = shown.size();
            bool closed = false;
            whenWeightsPromptShows(*neuro, [&](FormSaveLoadCoordin& p) {
                if (close == Close::Escape) QTest::keyClick(&p, Qt::Key_Escape);
                else p.close();
                closed = !p.isVisible();
            });
            neuro->Command2_Click();
            EXPECT_TRUE(closed);
            EXPECT_FALSE(neuro->trainingRunning());
            EXPECT_FALSE(w->session().net.NetTrainingRunning);
            EXPECT_EQ(neuro->training().weights, before);
            EXPECT_EQ(checksums(), files);
            EXPECT_EQ(shown.size(), messages);
            EXPECT_EQ(neuro->Command2->text(), QStringLiteral("Продолжить обучение"));
            EXPECT_TRUE(neuro->Command2->isEnabled());
        }
}

// The start time as the command line's --start takes it.
QString startText(const sv::CalendarTime& t)
{
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

constexpr std::uint32_t kSeed = 20240601u;
constexpr long kAccepted = 3;

// How a run of the table below is started and ended: its start time, how long before it the
// machine started (the window's monotonic clock) and whether it ends at an accepted limit (of
// `accepted` states) or by «Отмена» once trials were rejected after the `accepted`-th state.
struct RunTerms {
    sv::CalendarTime start;
    double boot = 0.0;
    bool cancel = false;
    long accepted = kAccepted;
};

// The window trains `project` in its folder, then the command line with the same seed and start
// time into a folder of its own, as many states as the window accepted: both leave the same files,
// byte for byte, but for the temperature the window's «Отмена» sets in the weights file.
void compareWithCommandLine(TrainingCommandsTest& t, FormNeuro& neuro, const QString& project, const RunTerms& terms)
{
    const QString folder = QFileInfo(project).absolutePath();
    const QString out = folder + QStringLiteral("/cli");
    QDir().mkpath(out);
    neuro.chooseProjectFile = [project] { return project; };
    neuro.trainingSeed = kSeed;
    neuro.trainingAcceptedLimit = terms.cancel ? 0 : terms.accepted;
    struct Press {
        long iteration = 0, trialsThen = 0;
        bool pressed = false, afterRejections = false;
    };
    auto press = std::make_shared<Press>();
    neuro.trainingClock = [&neuro, terms, press] {
        sv::TrainingClock c = sv::TrainingClock::set(terms.start, sv::kSetClockSecondsPerIteration, terms.boot);
        if (!terms.cancel) return c;
        // «Отмена» once terms.accepted states are accepted and two trials after the last one
        // rejected (a run that rejects none is stopped twenty states later).
        c.local = [local = c.local, &neuro, press, terms] {
            const sv::CalendarTime now = local();
            const sv::TrainingRun* run = neuro.training().run.get();
            if (!run || press->pressed) return now;
            if (run->iteration() != press->iteration) press->iteration = run->iteration(), press->trialsThen = run->trials();
            const long accepted = run->iteration() - 1;
            press->afterRejections = accepted >= terms.accepted && run->trials() - press->trialsThen >= 2;
            if (press->afterRejections || accepted >= terms.accepted + 20) {
                press->pressed = true;
                QMetaObject::invokeMethod(&neuro, [&neuro] { neuro.Command1_Click(); }, Qt::BlockingQueuedConnection);
            }
            return now;
        };
        return c;
    };
    t.shown.clear();
    neuro.Command2_Click();
    ASSERT_TRUE(neuro.trainingRunning()) << (t.shown.empty() ? QString() : t.shown.back().text).toStdString();
    ASSERT_TRUE(svtest::eventually([&] { return !neuro.trainingRunning(); }));
    ASSERT_FALSE(t.shown.empty());
    ASSERT_TRUE(t.shown.back().text.startsWith(QStringLiteral("Закончено обучение нейросети по "))) << t.shown.back().text.toStdString();
    const long accepted = t.w->session().net.NetIteration - 1;
    if (terms.cancel && !isSign(t.w->session().net.NetResultType)) {
        EXPECT_TRUE(press->afterRejections);
    }

    // A run the window ended before any state was accepted is one the command line ends by itself:
    // it takes a count of 1 or more.
    QStringList arguments{QStringLiteral("train"), project, QStringLiteral("--seed"), QString::number(kSeed),
                          QStringLiteral("--start"), startText(terms.start), QStringLiteral("--out"), out};
    if (accepted > 0) arguments << QStringLiteral("--accepted") << QString::number(accepted);
    QProcess p;
    p.start(QStringLiteral(STOKESVIEW_CLI), arguments);
    ASSERT_TRUE(p.waitForFinished(600000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(p.readAllStandardOutput().contains("accepted=" + QByteArray::number(static_cast<qlonglong>(accepted))));

    const std::map<QString, QByteArray> cli = t.checksums(out), ran = t.checksums(folder);
    ASSERT_TRUE(cli.count(QDir(out).filePath(QString::fromUtf8(kWeightsName))));
    std::size_t same = 0;
    for (const auto& [file, sum] : cli) {
        const QString name = QFileInfo(file).fileName();
        const QString beside = QDir(folder).filePath(name);
        if (name == QString::fromUtf8(kWeightsName) && terms.cancel) {
            // «Отмена» lowered the temperature to its floor; nothing else differs.
            QString mine = t.read(beside), theirs = t.read(file);
            const QRegularExpression temperature(QStringLiteral("\r\nТемпература = [0-9.]+\r\n"));
            EXPECT_TRUE(mine.contains(QStringLiteral("\r\nТемпература = 0.050\r\n")));
            mine.replace(temperature, QString()), theirs.replace(temperature, QString());
            EXPECT_EQ(mine, theirs);
            ++same;
            continue;
        }
        EXPECT_TRUE(ran.count(beside) && ran.at(beside) == sum) << name.toStdString();
        ++same;
    }
    // The window's folder holds the project beside the same files (and the command line's folder).
    QStringList mine = QDir(folder).entryList(QDir::Files);
    mine.removeAll(QFileInfo(project).fileName());
    EXPECT_EQ(static_cast<std::size_t>(mine.size()), same) << mine.join(QLatin1Char(',')).toStdString();
}


// The command line trains the network the window trains: a run of the window and one of the
// command line on the same project with the same seed leave the same weights file, tables and
// pictures. Every result type with every kind a project may name, at the floor temperature (the
// run judges the zero start with the activation it took, and ends).
TEST_F(TrainingCommandsTest, TheCommandLineTrainsWhatTheWindowTrains)
{
    const auto compare = [&](int type, int kind) {
        SCOPED_TRACE("type " + std::to_string(type) + ", kind " + std::to_string(kind));
        const QString name = QStringLiteral("t%1k%2").arg(type).arg(kind);
        const QString folder = QDir(dir.path()).filePath(name);
        QDir().mkpath(folder);
        const QString project = QDir(folder).filePath(QStringLiteral("p.txp"));
        {
            QByteArray text = smallProject(dir.path(), type, kind);
            text.replace("Температура = 6.0", "Температура = 0.05");
            QFile f(project);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        auto neuro = window();
        compareWithCommandLine(*this, *neuro, project, RunTerms{sv::CalendarTime{0, 1, 12, 1, 6, 2024}, 60.0, false});
    };
    for (int type = 1; type <= 11; ++type)
        for (int kind = 0; kind <= 9; ++kind) compare(type, kind);
}

// The window's result-type switches by type and the activation switches.
constexpr int kResultSwitch[] = {0, 4, 5, 6, 18, 17, 23, 21, 22, 24, 25, 26};
constexpr int kActivationSwitches[] = {12, 13, 14, 16};

// A project the program writes trains the same in the window that wrote it and on the command line,
// from the same seed and start time: each result type with each activation switch the window offers
// for it, started at an ordinary minute and on a ten-minute mark, by a window whose machine started
// less and more than eight minutes before, ended at an accepted limit and by «Отмена» after rejected
// trials. A project that lacks its activation, range or regularization line trains in a fresh
// window as on the command line, on what a fresh window holds. Where the activation gives the
// result type no output, the command line refuses to start a run that could not end.
TEST_F(TrainingCommandsTest, TheWindowAndTheCommandLineTrainTheSame)
{
    const sv::CalendarTime ordinary{0, 1, 12, 1, 6, 2024}, tenMinuteMark{0, 10, 12, 1, 6, 2024};
    int row = 0;
    const auto terms = [&] {
        const int r = row++;
        return RunTerms{r % 2 ? tenMinuteMark : ordinary, (r / 2) % 2 ? 86400.0 : 60.0, (r / 4) % 2 == 1};
    };
    const auto fresh = [&] {
        // Values no program starts with: the window's own load must set every one it reads.
        w->session().net = sv::NetworkSettings{};
        return window();
    };
    // The sample's plane in a small rectangle, loaded into `neuro`; then the user's switches; then
    // written by the program into a folder of its own.
    const auto written = [&](FormNeuro& neuro, const QString& name, const std::vector<int>& switches, bool cylinder = false) {
        const QString folder = QDir(dir.path()).filePath(name);
        QDir().mkpath(folder);
        const QString base = QDir(folder).filePath(QStringLiteral("base.txp"));
        {
            QFile f(base);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(smallProject(dir.path(), 2, 2, cylinder));
        }
        EXPECT_TRUE(neuro.loadProjectForTraining(base));
        QFile::remove(base);
        for (int n : switches) neuro.select(n);
        const QString project = QDir(folder).filePath(QStringLiteral("p.txp"));
        EXPECT_TRUE(sv::saveProject(std::filesystem::u8path(project.toStdString()), w->session().net, 1001.0, '.'));
        return project;
    };
    const auto refused = [](const QString& project) {
        QProcess p;
        p.start(QStringLiteral(STOKESVIEW_CLI), {QStringLiteral("train"), project, QStringLiteral("--accepted"), QStringLiteral("3")});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_NE(p.exitCode(), 0);
        return QString::fromUtf8(p.readAllStandardError());
    };
    for (int type = 1; type <= 11; ++type)
        for (const int option : kActivationSwitches) {
            SCOPED_TRACE("type " + std::to_string(type) + ", switch " + std::to_string(option));
            auto neuro = fresh();
            const QString project = written(*neuro, QStringLiteral("s%1o%2").arg(type).arg(option), {kResultSwitch[type], option});
            const sv::NetworkSettings held = w->session().net;
            if (!sv::activationHasFunction(sv::neuronSettings(held, sv::defaultRelaxationLimit(type))) && !isSign(type)) {
                EXPECT_TRUE(refused(project).startsWith(QStringLiteral("error: activation kind "))) << held.NetActivationKind;
                continue;
            }
            compareWithCommandLine(*this, *neuro, project, terms());
            EXPECT_EQ(w->session().net.NetActivationKind, held.NetActivationKind);
        }
    // What a project lacks, a fresh window and the command line take from a fresh window.
    const struct {
        const char* name;
        int type;
        std::vector<int> switches;
        QByteArray line;  // the start of the line taken out
        int kind, range, regularization;
        bool cylinder;  // the regularization weighs how the outputs change across the object
    } lacking[] = {
        {"activation", 2, {5, 16}, "Функция активации", 2, 1, 1, false},
        {"range", 3, {6, 8, 13}, "Диапазон углов", 4, 1, 1, false},
        {"regularization", 1, {4, 20}, "Тип Регуляризации", 2, 1, 2, true},
    };
    for (const auto& l : lacking) {
        SCOPED_TRACE(std::string("without the ") + l.name + " line");
        QString project;
        {
            auto writer = fresh();
            project = written(*writer, QString::fromUtf8(l.name), l.switches, l.cylinder);
        }
        QFile f(project);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = f.readAll().split('\n');
        f.close();
        const qsizetype before = lines.size();
        lines.removeIf([&](const QByteArray& b) { return b.startsWith(l.line); });
        ASSERT_EQ(lines.size(), before - 1);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join('\n'));
        f.close();
        auto neuro = fresh();
        compareWithCommandLine(*this, *neuro, project, terms());
        EXPECT_EQ(w->session().net.NetActivationKind, l.kind);
        EXPECT_EQ(w->session().net.NetDirectionRange, l.range);
        EXPECT_EQ(w->session().net.NetRegularizationType, l.regularization);
    }
    // A hand-written project of direction type 3 naming the sigmoid trains the window's member of
    // that switch, the sawtooth, in both.
    {
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("t3k2"));
        QDir().mkpath(folder);
        const QString project = QDir(folder).filePath(QStringLiteral("p.txp"));
        QFile f(project);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(smallProject(dir.path(), 3, 2));
        f.close();
        auto neuro = fresh();
        compareWithCommandLine(*this, *neuro, project, terms());
        EXPECT_EQ(w->session().net.NetActivationKind, 5);
    }
}

// A project without «Тип Регуляризации» of result type 1, opened from the File menu of a program
// started without a settings file, as of one started with one: regularization by depth, as the
// network window's load and the command line give it. Its saved copy says so, and the network
// window's run over it trains what the command line trains on the file, byte for byte.
TEST_F(TrainingCommandsTest, AProjectOpenedFromTheMenuTrainsAsTheCommandLineWithOrWithoutSettings)
{
    const QString settings = QDir(dir.path()).filePath(QStringLiteral("stokesview.cfg"));
    for (const bool settingsFile : {false, true}) {
        SCOPED_TRACE(settingsFile ? "a start with a settings file" : "the first start");
        if (settingsFile) {
            // The program started again, now with a settings file beside it.
            w.reset();
            QFile f(settings);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("Совет дня = 0\r\n");
            f.close();
            w = std::make_unique<MDIForm1>(nullptr, dir.path(), dir.path() + QStringLiteral("/config"));
            w->showTipsAtStartupEnabled = false;
            w->exitHook = [] {};
            w->MDIForm_Load();
        } else {
            ASSERT_FALSE(QFile::exists(settings));
            ASSERT_FALSE(QFile::exists(dir.path() + QStringLiteral("/config/stokesview.cfg")));
        }
        const QString folder = QDir(dir.path()).filePath(settingsFile ? QStringLiteral("settings") : QStringLiteral("first"));
        QDir().mkpath(folder);
        // The sample project (whose sphere's non-smoothness the two regularizations weigh apart from
        // the first state on) of depth, its frames named by their paths.
        const QString project = writeProject(QStringLiteral("p.txp"),
                                             {{"Тип результата = 2 (угол наклона)", "Тип результата = 1"},
                                              {"Тип Регуляризации = 1\r\n", ""},
                                              {"C:\\samples", dir.path().toUtf8()}},
                                             folder);
        std::vector<sv::ProjectMessage> said;
        ProjectCommands::of(*w).report = [&](const sv::ProjectMessage& m) { said.push_back(m); };
        ProjectCommands::of(*w).askGreyRule = [](sv::ImageObject&) {};
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
        for (const sv::ProjectMessage& m : said) ADD_FAILURE() << m.title << ": " << m.text;
        EXPECT_EQ(w->session().net.NetRegularizationType, 2);

        const QString saved = QDir(dir.path()).filePath(settingsFile ? QStringLiteral("settings.txp") : QStringLiteral("first.txp"));
        ASSERT_TRUE(ProjectCommands::of(*w).saveProject(saved).ok());
        EXPECT_TRUE(read(saved).contains(QStringLiteral("\r\nТип Регуляризации = 2\r\n")));

        auto neuro = window();
        EXPECT_TRUE(neuro->Option[19]->isChecked()) << "«По глубине»";
        compareWithCommandLine(*this, *neuro, project, RunTerms{{0, 1, 12, 1, 6, 2024}, 60.0});
        EXPECT_EQ(w->session().net.NetRegularizationType, 2);
    }
}

// A run that «Нет» starts trains what the project it writes says: the command line on that file,
// with the same seed and start (a ten-minute mark, where the run re-reads the file at once), leaves
// the same files. The window shows a project loaded from another folder, with a step typed that
// the loaded file does not hold; a slope (kb 1 for a zero start) and a direction type (kb 0).
TEST_F(TrainingCommandsTest, ANoStartTrainsWhatTheCommandLineTrainsOnItsFile)
{
    for (const int type : {2, 3}) {
        SCOPED_TRACE("type " + std::to_string(type));
        const QString base = QDir(dir.path()).filePath(QStringLiteral("base%1.txp").arg(type));
        {
            QFile f(base);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(smallProject(dir.path(), type, 2));
        }
        auto neuro = window();
        ASSERT_TRUE(neuro->loadProjectForTraining(base));
        neuro->show();
        typed_entry::paste(neuro->Text3, QStringLiteral("0.033"));
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("no%1").arg(type));
        QDir().mkpath(folder);
        w->session().SelectionExists = true;
        loadSelection = false;
        savePath = QDir(folder).filePath(QStringLiteral("p.txp"));
        compareWithCommandLine(*this, *neuro, savePath, RunTerms{sv::CalendarTime{0, 10, 12, 1, 6, 2024}, 60.0, false});
        EXPECT_TRUE(read(savePath).contains(QStringLiteral("ШагСм = 0.033")));
    }
}

// A project the run did not write steers it from its first ten-minute mark on, in the window as on
// the command line: the sample's plane with «Коэфc = 2.0» and «МетодИзмененияВесов(1) = 3»,
// loaded with «Загрузить проект для обучения» and started two seconds before a mark, trains with
// the new run's own factors and methods until the mark and with the project's after it. Both leave
// the same files: the weights file's total is A + B + 2·C, and the records carry the new run's
// methods before the mark and the project's after it.
TEST_F(TrainingCommandsTest, AProjectsFactorsAndMethodsSteerTheRunFromItsFirstMark)
{
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("factors"));
    QDir().mkpath(folder);
    const QString project = QDir(folder).filePath(QStringLiteral("p.txp"));
    {
        QByteArray text = smallProject(dir.path(), 2, 2);
        ASSERT_TRUE(text.contains("МетодИзмененияВесов(1) = 1"));
        text.replace("МетодИзмененияВесов(1) = 1", "МетодИзмененияВесов(1) = 3");
        text += "Коэфa = 1.0\r\nКоэфb = 1.0\r\nКоэфc = 2.0\r\n";
        QFile f(project);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    w->session().SelectionExists = false;  // the start reads the project
    auto neuro = window();
    neuro->chooseProjectFile = [&] { return project; };
    neuro->Command3_Click();
    ASSERT_FALSE(w->session().net.ProjectLoadFailed);
    compareWithCommandLine(*this, *neuro, project, RunTerms{sv::CalendarTime{58, 9, 12, 1, 6, 2024}, 60.0, false, 200});
    const sv::NetworkSettings& net = w->session().net;
    EXPECT_EQ(net.NetAbsoluteErrorFactor, 2.0f);
    EXPECT_EQ(net.МетодИзмененияВесов, (std::array<std::int16_t, 4>{3, 1, 1, 1}));
    ASSERT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("Временное изменение2.txt"))));

    const QString weights = read(QDir(folder).filePath(QString::fromUtf8(kWeightsName)));
    const auto term = [&](const QString& start) {
        const QRegularExpressionMatch m =
            QRegularExpression(QRegularExpression::escape(start) + QStringLiteral("[^=\r\n]*= (-?[0-9]+\\.[0-9]{3})")).match(weights);
        EXPECT_TRUE(m.hasMatch()) << start.toStdString();
        return m.captured(1).toDouble();
    };
    const double A = term(QStringLiteral("А) Значение функции энергии")), B = term(QStringLiteral("Б) Значение функции энергии")),
                 C = term(QStringLiteral("В) Значение функции энергии")), total = term(QStringLiteral("Итоговое значение функции энергии"));
    EXPECT_GT(C, 0.01);
    EXPECT_NEAR(total, A + B + 2.0 * C, 0.0025) << weights.toStdString();

    const QStringList records = read(QDir(folder).filePath(QStringLiteral("Временное изменение.csv")))
                                    .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GE(records.size(), 200);
    EXPECT_TRUE(records.front().contains(QStringLiteral(")М=;1;1;1;1;"))) << records.front().toStdString();
    EXPECT_TRUE(records.back().contains(QStringLiteral(")М=;3;1;1;1;"))) << records.back().toStdString();
}

// A project loaded with «Загрузить проект для обучения» after another trains as the command line,
// a program just started, trains it: what its file does not give (the inertia coefficients, the
// steepness step, the eight-connected neighbourhood, the switch of signed values) is not the project
// before's. The first project gives them all; the second, the sample's plane, none.
TEST_F(TrainingCommandsTest, AProjectLoadedAfterAnotherTrainsAsTheCommandLineTrainsIt)
{
    const QString first = QDir(dir.path()).filePath(QStringLiteral("first.txp"));
    {
        QByteArray text = smallProject(dir.path(), 2, 2);
        text += "КоэфИнерцииИнтен = 0.4\r\nКоэфИнерцииЭллип = 0.4\r\nКоэфИнерцииАзим = 0.4\r\nКоэфИнерцииОС = 0.4\r\n"
                "ШагПоказателяКрутизны = 0.002\r\nРегуляризация восьмисвязного cоседства\r\nНеотрицательные значения = 0\r\n";
        QFile f(first);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("second"));
    QDir().mkpath(folder);
    const QString second = QDir(folder).filePath(QStringLiteral("p.txp"));
    {
        QFile f(second);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(smallProject(dir.path(), 2, 2));
    }
    w->session().SelectionExists = false;  // the start reads the project
    auto neuro = window();
    for (const QString& path : {first, second}) {
        neuro->chooseProjectFile = [path] { return path; };
        neuro->Command3_Click();
        ASSERT_FALSE(w->session().net.ProjectLoadFailed) << path.toStdString();
    }
    const sv::NetworkSettings& net = w->session().net;
    EXPECT_EQ(net.NetInertiaIntensity, 0.0f);
    EXPECT_FALSE(net.NetEightConnected);
    EXPECT_TRUE(net.NetNonNegative);
    compareWithCommandLine(*this, *neuro, second, RunTerms{sv::CalendarTime{0, 1, 12, 1, 6, 2024}, 60.0, false, 20});
}

}  // namespace
