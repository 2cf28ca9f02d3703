// The weights a run starts from when the weights file is refused, and the command line's training
// beside the window's on the same project and seed.
#include <QRegularExpression>
#include <algorithm>

#include "engine/network/weights_file.h"
#include "tests/ui/network/training_commands_fixture.h"

namespace {

using sv::testing::TrainingCommandsTest;

const char kWeightsName[] = "Весовые коэффициенты.txt";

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

// The sample project's plane alone, in a small rectangle, with the result type and activation kind
// given, its frames named by their paths in `samples`.
QByteArray smallProject(const QString& samples, int type, int kind)
{
    QFile from(QStringLiteral(STOKESVIEW_SOURCE_DIR "/samples/recognition.txp"));
    EXPECT_TRUE(from.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(from.readAll());
    const qsizetype first = text.indexOf(QStringLiteral("Объект № 1")), plane = text.indexOf(QStringLiteral("Объект № 3")),
                    steps = text.indexOf(QStringLiteral("Шаги изменений"));
    QString head = text.left(first), object = text.mid(plane, steps - plane);
    head.replace(QRegularExpression(QStringLiteral("Тип результата = [^\r\n]*")), QStringLiteral("Тип результата = %1").arg(type));
    head.replace(QRegularExpression(QStringLiteral("Функция активации нейронов = [^\r\n]*")),
                 QStringLiteral("Функция активации нейронов = %1").arg(kind));
    object.replace(QStringLiteral("Объект № 3"), QStringLiteral("Объект № 1"))
        .replace(QStringLiteral("Начало по X = 4"), QStringLiteral("Начало по X = 24"))
        .replace(QStringLiteral("Начало по Y = 3"), QStringLiteral("Начало по Y = 18"))
        .replace(QStringLiteral("Конец по X = 61"), QStringLiteral("Конец по X = 33"))
        .replace(QStringLiteral("Конец по Y = 46"), QStringLiteral("Конец по Y = 27"))
        .replace(QStringLiteral("C:\\samples"), samples);
    return (head + object + text.mid(steps)).toUtf8();
}

// The command line trains the network the window trains: a run of the window and one of the
// command line on the same project with the same seed leave the same weights file, tables and
// pictures. Every result type with every kind a project may name, at the floor temperature (the
// run judges the zero start with the activation it took, and ends); then some of them trained for
// two accepted states. (A neuron whose function does not suit the type may never have a state
// accepted: such a run ends only by "Отмена".)
TEST_F(TrainingCommandsTest, TheCommandLineTrainsWhatTheWindowTrains)
{
    constexpr std::uint32_t kSeed = 20240601u;
    const auto compare = [&](int type, int kind, bool floor, int accepted) {
        SCOPED_TRACE("type " + std::to_string(type) + ", kind " + std::to_string(kind) + (floor ? ", floor" : ""));
        const QString name = QStringLiteral("t%1k%2%3").arg(type).arg(kind).arg(floor ? QStringLiteral("f") : QString());
        const QString folder = QDir(dir.path()).filePath(name + QStringLiteral("/window"));
        const QString out = QDir(dir.path()).filePath(name + QStringLiteral("/cli"));
        QDir().mkpath(folder);
        QDir().mkpath(out);
        const QString project = QDir(folder).filePath(QStringLiteral("p.txp"));
        {
            QByteArray text = smallProject(dir.path(), type, kind);
            if (floor) text.replace("Температура = 6.0", "Температура = 0.05");
            QFile f(project);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        auto neuro = window();
        neuro->chooseProjectFile = [&] { return project; };
        neuro->trainingSeed = kSeed;
        neuro->trainingAcceptedLimit = accepted;
        neuro->Command2_Click();
        ASSERT_TRUE(neuro->trainingRunning()) << (shown.empty() ? QString() : shown.back().text).toStdString();
        neuro->waitForTraining();

        QProcess p;
        p.start(QStringLiteral(STOKESVIEW_CLI),
                {QStringLiteral("train"), project, QStringLiteral("--seed"), QString::number(kSeed),
                 QStringLiteral("--accepted"), QString::number(accepted), QStringLiteral("--out"), out});
        ASSERT_TRUE(p.waitForFinished(600000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().contains("accepted=" + QByteArray::number(floor ? 0 : accepted)));

        const std::map<QString, QByteArray> cli = checksums(out), ran = checksums(folder);
        ASSERT_TRUE(cli.count(QDir(out).filePath(QString::fromUtf8(kWeightsName))));
        for (const auto& [file, sum] : cli) {
            const QString beside = QDir(folder).filePath(QFileInfo(file).fileName());
            EXPECT_TRUE(ran.count(beside) && ran.at(beside) == sum) << QFileInfo(file).fileName().toStdString();
        }
        EXPECT_EQ(ran.size(), cli.size() + 1);  // and the project itself
    };
    for (int type = 1; type <= 11; ++type)
        for (int kind = 0; kind <= 9; ++kind) compare(type, kind, true, 1);
    const std::pair<int, int> trained[] = {{1, 2}, {2, 9}, {3, 2}, {3, 0}, {4, 2}, {5, 8},
                                           {6, 2}, {7, 2}, {8, 0}, {9, 2}, {10, 5}, {11, 9}};
    for (const auto& [type, kind] : trained) compare(type, kind, false, 2);
}

}  // namespace
