// Training and recognition from the network window: a run on a worker thread ended by "Отмена",
// its report and files, and recognition with the weights it left.
#include <QMessageBox>
#include <limits>

#include "engine/network/project_frame_lookup.h"
#include "engine/core/text_file.h"
#include "engine/network/step_fields.h"
#include "tests/ui/patience.h"
#include "tests/ui/typed_entry.h"

#include "tests/ui/network/training_commands_fixture.h"

namespace {

using sv::testing::TrainingCommandsTest;

TEST_F(TrainingCommandsTest, ARunEndsByCancelWithItsReportAndFiles)
{
    auto neuro = window();
    neuro->Command2_Click();
    ASSERT_TRUE(neuro->trainingRunning()) << (shown.empty() ? QString() : shown.back().text).toStdString();
    EXPECT_TRUE(questions.empty());  // nothing selected on a result window: the project's selections
    EXPECT_TRUE(w->session().net.NetTrainingRunning);
    EXPECT_FALSE(neuro->Command2->isEnabled());  // only "Отмена" is live
    EXPECT_FALSE(neuro->Command4->isEnabled());
    EXPECT_TRUE(neuro->Command1->isEnabled());
    neuro->Command1_Click();
    neuro->waitForTraining();
    EXPECT_FALSE(w->session().net.NetTrainingRunning);
    EXPECT_EQ(neuro->Command2->text(), QStringLiteral("Продолжить обучение"));
    EXPECT_EQ(neuro->Text6->text(), QStringLiteral("0.05"));
    EXPECT_TRUE(neuro->Command4->isEnabled());
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back().text.startsWith(QStringLiteral("Закончено обучение нейросети по "))) << shown.back().text.toStdString();
    EXPECT_TRUE(exists("Весовые коэффициенты.txt"));
    EXPECT_TRUE(exists("Углы наклона объекта №1.csv"));

    // Recognition reads the chosen weights file into the training set's outputs and writes no
    // file: every file of the run stays byte for byte, and nothing is added.
    const std::map<QString, QByteArray> before = checksums();
    neuro->chooseWeightsFile = [this](const QString&) { return QDir(dir.path()).filePath(QStringLiteral("Весовые коэффициенты.txt")); };
    const std::string projectPath = w->session().net.ProjectPath;
    const std::size_t messages = shown.size();
    neuro->Command4_Click();
    EXPECT_EQ(checksums(), before);
    EXPECT_EQ(shown.size(), messages);
    EXPECT_EQ(w->session().net.ProjectPath, projectPath);
}

// The command line's run and the window's run of the same project leave the same files, and
// recognition from the command line changes none of them either.
TEST_F(TrainingCommandsTest, TheCommandLineWritesWhatTheWindowWrites)
{
    auto neuro = window();
    neuro->Command2_Click();
    ASSERT_TRUE(neuro->trainingRunning());
    // The first iteration makes the first periodic save (the clock starts at minute 0).
    ASSERT_TRUE(svtest::eventually([&] { return exists("001 наклон в центральном сечении объекта №3.bmp"); }));
    stop(*neuro);

    QTemporaryDir other;
    sv::testing::copySamples(other.path());
    const QString project = QDir(other.path()).filePath(QStringLiteral("recognition.txp"));
    const auto cli = [](const QStringList& arguments) {
        QProcess p;
        p.start(QStringLiteral(STOKESVIEW_CLI), arguments);
        EXPECT_TRUE(p.waitForFinished(600000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    };
    // Started when the window's run started: at midnight of 1 January, a ten-minute mark.
    cli({QStringLiteral("train"), project, QStringLiteral("--accepted"), QStringLiteral("1"), QStringLiteral("--start"),
         QStringLiteral("2024-01-01T00:00:00")});
    const auto names = [](const QString& folder) {
        QStringList n = QDir(folder).entryList(QDir::Files, QDir::Name);
        n.removeAll(QStringLiteral("Результаты схождения.txt"));  // only when a sum underflowed
        return n;
    };
    EXPECT_EQ(names(other.path()), names(dir.path()));

    const std::map<QString, QByteArray> before = checksums(other.path());
    cli({QStringLiteral("train"), project, QStringLiteral("--recognise"),
         QDir(other.path()).filePath(QStringLiteral("Весовые коэффициенты.txt"))});
    EXPECT_EQ(checksums(other.path()), before);
}

TEST_F(TrainingCommandsTest, AnswerNoSavesTheCurrentSelectionsAndTrainsOnThem)
{
    openObjectsWithNewSelection();
    auto neuro = window();
    loadSelection = false;
    savePath = QDir(dir.path()).filePath(QStringLiteral("Новый проект"));  // no extension typed
    neuro->Command2_Click();
    ASSERT_TRUE(neuro->trainingRunning()) << (shown.empty() ? QString() : shown.back().text).toStdString();
    EXPECT_FALSE(neuro->Command4->isEnabled());

    ASSERT_EQ(questions.size(), 1u);
    const QString& q = questions[0];
    EXPECT_TRUE(q.startsWith(QStringLiteral("1) Значения параметров выделения на изображении сферы - объекта № 1:\n"
                                            "Фокусы эллипса (80.500; 60.500)-(80.500; ")))
        << q.toStdString();
    EXPECT_TRUE(q.contains(QStringLiteral("\n2) Габариты выделения на изображении вертикального цилиндра - объекта № 2 "
                                          "(30; 10)-(90; 80)\n3) Габариты выделения на изображении плоскости - объекта № 3 "
                                          "(4; 3)-(61; 46)\nЗагрузить координаты прошлого выделения")))
        << q.toStdString();

    // The dialog starts in the project's folder and proposes a name from the frame loaded last.
    ASSERT_EQ(saveDialogs.size(), 1u);
    EXPECT_EQ(QDir(saveDialogs[0].first), QDir(dir.path()));
    EXPECT_EQ(saveDialogs[0].second, QStringLiteral("Проект plane"));

    const sv::Session& s = w->session();
    const QString written = savePath + QStringLiteral(".txp");
    EXPECT_EQ(QString::fromStdString(s.net.ProjectPath), written);
    EXPECT_EQ(s.net.ProjectFileName, "Новый проект.txp");
    EXPECT_EQ(neuro->windowTitle(), QStringLiteral("Обучение нейросети. Проект: Новый проект.txp"));
    EXPECT_EQ(cylinderRegionWidth(*neuro), 90 - 30 + 1 + 8);  // the run trains on the new selection
    stop(*neuro);
    EXPECT_TRUE(neuro->Command4->isEnabled());

    // The file holds the new selection.
    sv::NetworkSettings start;
    const sv::ProjectReadOutcome read =
        sv::readProjectFile(std::filesystem::u8path(written.toStdString()), start, 1, '.', [](const sv::ProjectMessage&) {});
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.values.ReferenceObjectCount, 3);
    const sv::ReferenceObject& cylinder = read.values.reference(2);
    EXPECT_EQ(cylinder.ObjectPointX, 30);
    EXPECT_EQ(cylinder.ObjectCornerY, 80);

    // The run trained the plane's slope as the file gives any later load of it (the command
    // line's from a fresh window), not the finer value the window held before the save.
    float startTemperature = 0.0f;
    const sv::ProjectReadOutcome again =
        sv::loadTrainingProject(std::filesystem::u8path(written.toStdString()), sv::freshNetworkWindowSettings(),
                                startTemperature, '.', [](const sv::ProjectMessage&) {});
    ASSERT_TRUE(again.ok);
    const sv::ReferenceObject& plane = again.values.reference(3);
    EXPECT_EQ(s.net.reference(3).ObjectPlaneSlopeRadians, plane.ObjectPlaneSlopeRadians);
    EXPECT_EQ(s.net.reference(3).ObjectSlopeDirectionRadians, plane.ObjectSlopeDirectionRadians);
    EXPECT_EQ(plane.ObjectPlaneSlopeRadians, static_cast<double>(static_cast<float>(plane.ObjectPlaneSlopeRadians)));
}

// The selection question names the selections «Нет» keeps, and «Нет» writes them, after a dialog
// that asks where, as the project the run trains on. One that changes before the write (a sphere fit
// that ends while the question or that dialog is open) is asked about again, as it now stands, and
// the project written holds what the last answered question named.
TEST_F(TrainingCommandsTest, ASelectionChangedBeforeItIsWrittenIsAskedAboutAgain)
{
    openObjectsWithNewSelection();
    sv::ImageObject& cylinder = w->session().object(2);
    const struct {
        const char* name;
        bool inTheSaveDialog;
    } moments[] = {{"while the question is open", false}, {"while the save dialog after «Нет» is open", true}};
    for (const auto& m : moments) {
        SCOPED_TRACE(m.name);
        cylinder.ObjectCornerX = 90;
        questions.clear();
        saveDialogs.clear();
        savePath = QDir(dir.path()).filePath(m.inTheSaveDialog ? QStringLiteral("in-dialog.txp") : QStringLiteral("in-question.txp"));
        auto neuro = window();
        neuro->askLoadSelection = [&](const QString& text) -> std::optional<bool> {
            questions.push_back(text);
            if (!m.inTheSaveDialog && questions.size() == 1) cylinder.ObjectCornerX = 70;
            return false;
        };
        neuro->chooseProjectSaveFile = [&](const QString& folder, const QString& proposed) {
            saveDialogs.emplace_back(folder, proposed);
            if (m.inTheSaveDialog && saveDialogs.size() == 1) cylinder.ObjectCornerX = 70;
            return savePath;
        };
        neuro->Command2_Click();
        ASSERT_TRUE(neuro->trainingRunning()) << (shown.empty() ? QString() : shown.back().text).toStdString();
        stop(*neuro);
        ASSERT_EQ(questions.size(), 2u);
        EXPECT_TRUE(questions[0].contains(QStringLiteral("(30; 10)-(90; 80)"))) << questions[0].toStdString();
        EXPECT_TRUE(questions[1].contains(QStringLiteral("(30; 10)-(70; 80)"))) << questions[1].toStdString();
        EXPECT_EQ(saveDialogs.size(), m.inTheSaveDialog ? 2u : 1u);
        sv::NetworkSettings start;
        const sv::ProjectReadOutcome read = sv::readProjectFile(std::filesystem::u8path(savePath.toStdString()), start, 1,
                                                                '.', [](const sv::ProjectMessage&) {});
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(read.values.reference(2).ObjectCornerX, 70);
        EXPECT_EQ(cylinderRegionWidth(*neuro), 70 - 30 + 1 + 8);
    }
}

// «Нет» keeps the selections in force, and an object whose selection is no shape refuses the start as
// it refuses the File menu's save: the point tool over the cylinder, or the sphere tool before its
// boundary is fitted, each naming the tool that brings the cylinder back. The question names no
// selection of that object: none is kept.
TEST_F(TrainingCommandsTest, AnswerNoOverAToolThatKeepsTheCylinderNamesTheTool)
{
    const struct {
        const char* what;
        bool sphereTool;
        QString refusal;
    } cases[] = {
        {"the point tool", false,
         QStringLiteral("Проект не сохранён: у объекта № 2 выбрана точка, а не форма: выделенный на его карте вертикальный "
                        "цилиндр вернёт кнопка «Выделение прямоугольником».\nОбучение не начато.")},
        {"the sphere tool", true,
         QStringLiteral("Проект не сохранён: у объекта № 2 эллипс границы шара не построен: отметьте на карте точки его "
                        "границы или верните кнопкой «Выделение прямоугольником» выделенный вертикальный цилиндр.\n"
                        "Обучение не начато.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openObjectsWithNewSelection();
        FormChildResult* map = w->resultWindow(2, false);
        ASSERT_NE(map, nullptr);
        (c.sphereTool ? map->Option2 : map->Option1)->click();
        ASSERT_NE(w->session().object(2).ObjectSelectionKind, sv::SelectionVerticalCylinder);
        shown.clear();
        questions.clear();
        auto neuro = window();
        loadSelection = false;
        savePath = QDir(dir.path()).filePath(QStringLiteral("refused.txp"));
        neuro->Command2_Click();
        EXPECT_FALSE(neuro->trainingRunning());
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_FALSE(questions[0].contains(QStringLiteral("объекта № 2"))) << questions[0].toStdString();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, QStringLiteral("Ошибка записи проекта"));
        EXPECT_EQ(shown[0].text, c.refusal);
        EXPECT_FALSE(QFile::exists(savePath));
    }
}

TEST_F(TrainingCommandsTest, AnswerYesTrainsOnTheLoadedProjectsSelections)
{
    openObjectsWithNewSelection();
    const std::string project = w->session().net.ProjectPath;
    auto neuro = window();
    int asked = 0;
    neuro->chooseProjectFile = [&] {  // the start asks for the project again
        ++asked;
        return QString::fromStdString(project);
    };
    neuro->Command2_Click();
    ASSERT_TRUE(neuro->trainingRunning()) << (shown.empty() ? QString() : shown.back().text).toStdString();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_TRUE(saveDialogs.empty());
    EXPECT_EQ(w->session().net.ProjectPath, project);
    EXPECT_EQ(cylinderRegionWidth(*neuro), 98 - 23 + 1 + 8);
    stop(*neuro);
}

// A start answered Yes reads the project for the network only: the open object in front keeps its
// shape and rectangle, the question of the next new run describes the project the window shows
// (its cylinder, not the result window's narrowed one), and the File menu then saves every open
// object with its own shape.
TEST_F(TrainingCommandsTest, AnswerYesLeavesTheOpenObjectInFrontAsItWas)
{
    openObjectsWithNewSelection();
    w->show();
    sv::Session& s = w->session();
    w->mdi()->setActiveSubWindow(w->subWindowFor(w->resultWindow(3, false)));
    ASSERT_EQ(s.CurrentObject, 3);
    using Shape = std::array<int, 5>;
    const auto shapes = [&] {
        std::vector<Shape> v;
        for (int n = 1; n <= 3; ++n) {
            const sv::ImageObject& o = s.object(n);
            v.push_back({o.ObjectSelectionKind, o.ObjectPointX, o.ObjectPointY, o.ObjectCornerX, o.ObjectCornerY});
        }
        return v;
    };
    const std::vector<Shape> before = shapes();
    ASSERT_EQ(before[2], (Shape{sv::SelectionRectangle, 4, 3, 61, 46}));

    auto neuro = window();
    neuro->Command2_Click();
    ASSERT_TRUE(neuro->trainingRunning()) << (shown.empty() ? QString() : shown.back().text).toStdString();
    stop(*neuro);
    EXPECT_EQ(shapes(), before);

    // A project loaded afterwards makes the next start a new run, which asks again.
    neuro->Command3_Click();
    EXPECT_EQ(shapes(), before);
    neuro->Command2_Click();
    ASSERT_TRUE(neuro->trainingRunning()) << (shown.empty() ? QString() : shown.back().text).toStdString();
    stop(*neuro);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_TRUE(questions[1].contains(QStringLiteral("\n2) Габариты выделения на изображении вертикального цилиндра - объекта № 2 "
                                                     "(23; 5)-(98; 86)\n3) Габариты выделения на изображении плоскости - "
                                                     "объекта № 3 (4; 3)-(61; 46)\n")))
        << questions[1].toStdString();
    EXPECT_EQ(shapes(), before);

    const QString saved = QDir(dir.path()).filePath(QStringLiteral("saved.txp"));
    const sv::Result<void> written = ProjectCommands::of(*w).saveProject(saved);
    ASSERT_TRUE(written) << written.error();
    const sv::ProjectReadOutcome back = sv::readProjectFile(std::filesystem::u8path(saved.toStdString()), sv::NetworkSettings{}, 1,
                                                            '.', [](const sv::ProjectMessage&) {});
    ASSERT_TRUE(back.ok);
    ASSERT_EQ(back.values.ReferenceObjectCount, 3);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(back.values.reference(n).ObjectSelectionKind, before[static_cast<std::size_t>(n - 1)][0]) << n;
}

// A new run reads the project again: an edit of the file after it was loaded is trained on, and
// a cancelled question for the project starts no run.
TEST_F(TrainingCommandsTest, AStartReadsTheProjectAgain)
{
    auto neuro = window();
    neuro->Command3_Click();
    ASSERT_FALSE(w->session().net.ProjectLoadFailed);
    QFile f(QDir(dir.path()).filePath(QStringLiteral("recognition.txp")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    text.replace("Начало по X = 23", "Начало по X = 30");
    text.replace("ШагСм = 0.010", "ШагСм = 0.033");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();

    const auto chooser = neuro->chooseProjectFile;
    neuro->chooseProjectFile = [] { return QString(); };
    const QString idle = neuro->Command2->text();
    neuro->Command2_Click();
    EXPECT_FALSE(neuro->trainingRunning());
    EXPECT_EQ(neuro->Command2->text(), idle);

    neuro->chooseProjectFile = chooser;
    neuro->Command2_Click();
    ASSERT_TRUE(neuro->trainingRunning()) << (shown.empty() ? QString() : shown.back().text).toStdString();
    EXPECT_EQ(cylinderRegionWidth(*neuro), 98 - 30 + 1 + 8);
    EXPECT_EQ(neuro->Text3->text(), QStringLiteral("0.033"));
    stop(*neuro);
}

// The training-set builder asks about each frame without a path as it reaches it, under its own
// title; its progress strip covers Image6 while it builds and gives the box back after; a frame
// file it refuses is refused in its own words.
TEST_F(TrainingCommandsTest, TheBuilderAsksFrameByFrameAndShowsItsStrip)
{
    const QString project = QDir(dir.path()).filePath(QStringLiteral("recognition.txp"));
    QFile f(project);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    f.close();
    const auto writeProject = [&](const QByteArray& text) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
    };
    QByteArray gaps = original;
    gaps.replace("C:\\samples\\sphere-bmp8\\sphere_45_pol.bmp", "");
    gaps.replace("C:\\samples\\cylinder-bmp24\\vcylinder_135_pol.bmp", "");
    writeProject(gaps);

    auto neuro = window();
    const QImage picture = neuro->Image[6]->pixmap().toImage();
    const bool boxShown = neuro->Image[6]->isVisibleTo(neuro.get());
    struct Asked {
        QString title, text;
        bool stripShown;
        int bar;  // highlighted pixels along the strip's middle row
    };
    std::vector<Asked> asked;
    neuro->askYesNo = [&](const QString& title, const QString& text) {
        const QImage strip = neuro->Image[6]->pixmap().toImage();
        const QRgb highlight = neuro->palette().color(QPalette::Highlight).rgb();
        int bar = 0;
        for (int x = 0; x < strip.width(); ++x) bar += strip.pixel(x, strip.height() / 2) == highlight;
        asked.push_back({title, text, neuro->Image[6]->isVisibleTo(neuro.get()), bar});
        EXPECT_EQ(neuro->Command2->text(), QStringLiteral("Подготовка к обучению"));
        return true;
    };
    neuro->Command2_Click();
    ASSERT_TRUE(neuro->trainingRunning()) << (shown.empty() ? QString() : shown.back().text).toStdString();
    stop(*neuro);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].title, QStringLiteral("Предупреждение об отсутствии пути к файлу"));
    EXPECT_EQ(asked[0].text, QStringLiteral("У объекта № 1 для кадра № 2не найден путь к файлу изображения в файле координат.\n"
                                            "Продолжить работу программы?"));
    EXPECT_TRUE(asked[1].text.startsWith(QStringLiteral("У объекта № 2 для кадра № 4не найден")));
    EXPECT_TRUE(asked[0].stripShown && asked[1].stripShown);
    EXPECT_GT(asked[1].bar, asked[0].bar) << "the strip grows as the frames are read";
    EXPECT_LE(asked[1].bar, neuro->Image[6]->width() - 2);
    EXPECT_EQ(neuro->Image[6]->pixmap().toImage(), picture) << "the box has its picture back";
    EXPECT_EQ(neuro->Image[6]->isVisibleTo(neuro.get()), boxShown);

    // A frame of a kind the builder does not read.
    QByteArray jpeg = original;
    jpeg.replace("sphere_0_pol.bmp", "sphere_0_pol.jpg");
    QFile::copy(QDir(dir.path()).filePath(QStringLiteral("sphere-bmp8/sphere_0_pol.bmp")),
                QDir(dir.path()).filePath(QStringLiteral("sphere_0_pol.jpg")));
    writeProject(jpeg);
    std::vector<sv::BuildMessage> said;
    auto fresh = window();  // a new run: its start builds the set again
    fresh->showBuildMessage = [&](const sv::BuildMessage& m) { said.push_back(m); };
    fresh->Command2_Click();
    EXPECT_FALSE(fresh->trainingRunning());
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back().title, "Неизвестный формат файла");
    EXPECT_EQ(said.back().icon, sv::MessageIcon::Warning);
    EXPECT_NE(said.back().text.find("sphere_0_pol.jpg не поддерживается.\r\nЗначения первых байтов формата - 66, 77, "),
              std::string::npos)
        << said.back().text;
}

// A colour sphere read under the weighted-sum rule: the run's set takes the object's own weights,
// those its project keeps or, for a project written before they were kept, those the
// brightness-rule dialog gives when the build meets the colour; sizing the set takes the sphere's
// scale ratio.
TEST_F(TrainingCommandsTest, AColourSphereTrainsOnItsOwnWeightsAndItsScaleRatio)
{
    QImage colour(40, 30, QImage::Format_RGB32);
    colour.fill(QColor(200, 100, 50));
    // A file of its own for each frame: one file is one frame of an object.
    for (int k = 1; k <= 4; ++k) ASSERT_TRUE(colour.save(QDir(dir.path()).filePath(QStringLiteral("colour%1.bmp").arg(k)), "BMP"));
    const auto writeProject = [&](const QString& name, const QByteArray& weights) {
        const QString project = QDir(dir.path()).filePath(name);
        QFile f(project);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Тип результата = 2\r\nОтношение масштаба X к Y = 1.00000\r\nОбъект № 1\r\n"
                "Ширина изображения = 40\r\nВысота изображения = 30\r\nТип объекта = 1 - шар\r\n"
                "X координата фокуса = 15\r\nY координата фокуса = 15\r\nX координата правого фокуса = 25\r\n"
                "Радиус эллипса = 8\r\nОбработка нечёрно-белых = 2\r\n" + weights + "Добавка к яркости = 0\r\n"
                "C:\\x\\colour1.bmp\r\nC:\\x\\colour2.bmp\r\nC:\\x\\colour3.bmp\r\nC:\\x\\colour4.bmp\r\n"
                "Температура = 6.0\r\n");
        return project;
    };
    const QString older = writeProject(QStringLiteral("older.txp"), {});
    const QString kept = writeProject(QStringLiteral("kept.txp"), "Коэффициент К формулы яркости = 0.5\r\n"
                                                                   "Коэффициент З формулы яркости = -0.25\r\n"
                                                                   "Коэффициент С формулы яркости = 600000\r\n");
    // The dialog left other weights for an open object: they are that object's, not the project's.
    sv::ImageObject& open = w->session().object(1);
    open.ObjectBrightnessRule = 6;
    open.BrightnessWeightRed = 1.0f;

    const struct {
        const char* what;
        QString project;
        std::optional<sv::GreyRule> answer;  // the dialog's choice; nothing: it is not asked
        float expected;                      // the sphere's intensities
    } cases[] = {
        {"a project without weights asks, as for a new colour object", older, sv::GreyRule{6, 0.299f, 0.587f, 0.114f}, 124.2f},
        {"answered with another rule", older, sv::GreyRule{5, 0.0f, 0.0f, 0.0f}, 200.0f},
        {"the project's own weights, not asked", kept, std::nullopt, 100.0f - 25.0f + 50.0f * 600000.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto neuro = window();
        std::vector<int> asked;
        neuro->chooseGreyRule = [&](int object) {
            asked.push_back(object);
            return c.answer;
        };
        neuro->chooseProjectFile = [&] { return c.project; };
        neuro->Command2_Click();
        ASSERT_TRUE(neuro->trainingRunning()) << (shown.empty() ? QString() : shown.back().text).toStdString();
        stop(*neuro);
        EXPECT_EQ(asked, c.answer ? std::vector<int>{1} : std::vector<int>{});
        const sv::TrainingObject& sphere = neuro->training().set.objects.at(0);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(sphere.planes.at(10, 10, sv::NeuroPlaneI0 + k), c.expected, std::fabs(c.expected) * 1e-6) << k;
        // Foci 10 apart with radius 8: the horizontal semi-axis 8 over the vertical √(64 − 25).
        EXPECT_NEAR(w->session().net.ScaleRatioXY, 8.0 / std::sqrt(39.0), 1e-6);
    }

    // A question closed by stopping leaves no set and starts no run.
    auto neuro = window();
    neuro->chooseGreyRule = [](int) { return std::optional<sv::GreyRule>{}; };
    neuro->chooseProjectFile = [&] { return older; };
    neuro->Command2_Click();
    EXPECT_FALSE(neuro->trainingRunning());
    EXPECT_TRUE(neuro->training().set.objects.empty());
}

TEST_F(TrainingCommandsTest, ACancelledOrFailedSaveStartsNoRun)
{
    openObjectsWithNewSelection();
    auto neuro = window();
    const QString idle = neuro->Command2->text();
    const std::string project = w->session().net.ProjectPath;
    loadSelection = false;

    savePath.clear();  // cancel: nothing said, the button as it was
    neuro->Command2_Click();
    EXPECT_FALSE(neuro->trainingRunning());
    EXPECT_FALSE(w->session().net.NetTrainingRunning);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(neuro->Command2->text(), idle);
    EXPECT_EQ(w->session().net.ProjectPath, project);

    // A folder that is a file: the write fails and says so.
    QFile blocker(QDir(dir.path()).filePath(QStringLiteral("не папка")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    savePath = QDir(dir.path()).filePath(QStringLiteral("не папка/проект.txp"));
    neuro->Command2_Click();
    EXPECT_FALSE(neuro->trainingRunning());
    EXPECT_FALSE(w->session().net.NetTrainingRunning);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].error);
    EXPECT_EQ(shown[0].title, QStringLiteral("Ошибка записи проекта"));
    EXPECT_EQ(neuro->Command2->text(), idle);
    EXPECT_EQ(w->session().net.ProjectPath, project);
    EXPECT_EQ(saveDialogs.size(), 2u);
}

// The selection question closed without a button (Esc, the close box) declines the start: no save
// dialog, nothing trained or written, the button and the project in force as they were. Only a
// pressed «Нет» keeps the result windows' selections and asks where to save them (here the save
// is cancelled).
TEST_F(TrainingCommandsTest, AClosedSelectionQuestionStartsNothing)
{
    openObjectsWithNewSelection();
    realSelectionQuestion = true;
    auto neuro = window();
    const QString idle = neuro->Command2->text();
    const std::string project = w->session().net.ProjectPath;
    savePath.clear();
    enum class Way { Escape, CloseBox, No };
    for (const Way way : {Way::Escape, Way::CloseBox, Way::No}) {
        SCOPED_TRACE(static_cast<int>(way));
        const std::map<QString, QByteArray> files = checksums();
        const std::size_t dialogs = saveDialogs.size();
        bool shownAndAnswered = false;
        auto* poll = new QTimer(neuro.get());
        QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
            QMessageBox* box = neuro->findChild<QMessageBox*>();
            if (!box || !box->isVisible()) return;
            poll->stop();
            poll->deleteLater();
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Загрузить координаты выделения на изображении?"));
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
            if (way == Way::Escape) QTest::keyClick(box, Qt::Key_Escape);
            else if (way == Way::CloseBox) box->close();
            else box->button(QMessageBox::No)->click();
            shownAndAnswered = !box->isVisible();
        });
        poll->start(5);
        neuro->Command2_Click();
        EXPECT_TRUE(shownAndAnswered);
        EXPECT_FALSE(neuro->trainingRunning());
        EXPECT_FALSE(w->session().net.NetTrainingRunning);
        EXPECT_EQ(saveDialogs.size(), dialogs + (way == Way::No ? 1u : 0u));
        EXPECT_EQ(checksums(), files);
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(neuro->Command2->text(), idle);
        EXPECT_EQ(w->session().net.ProjectPath, project);
    }
}

TEST_F(TrainingCommandsTest, ASaveBeforeARunLeavesOutAClosedIncompleteObject)
{
    openObjectsWithNewSelection();
    // A fourth object, closed before any frame of it was loaded, cannot be completed any more.
    w->menuitem_New_Click();
    ASSERT_EQ(w->session().CurrentObject, 4);
    w->menuitem_Close->trigger();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    auto neuro = window();
    loadSelection = false;
    savePath = QDir(dir.path()).filePath(QStringLiteral("без закрытого.txp"));
    neuro->Command2_Click();
    ASSERT_TRUE(neuro->trainingRunning()) << (shown.empty() ? QString() : shown.back().text).toStdString();
    stop(*neuro);
    ASSERT_FALSE(shown.empty());
    EXPECT_FALSE(shown[0].error);
    EXPECT_EQ(shown[0].title, QStringLiteral("Предупреждение"));
    EXPECT_EQ(shown[0].text, QStringLiteral("Закрытый объект № 4 не записан в проект: у него загружены не все четыре "
                                            "кадра (0°, 45°, 90° и 135°).\nОстальные объекты записаны в проект в "
                                            "прежнем порядке."));
    EXPECT_EQ(w->session().net.ReferenceObjectCount, 3);

    // A new object left open while incomplete refuses the save of a new run, and no run starts.
    w->menuitem_New_Click();
    ASSERT_EQ(w->session().CurrentObject, 5);
    shown.clear();
    neuro = window();
    neuro->Command2_Click();
    EXPECT_FALSE(neuro->trainingRunning());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Ошибка записи проекта"));
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("у объекта № 5 загружены не все четыре кадра"))) << shown[0].text.toStdString();
}

// A project loaded after a run is trained on in a new run, with the start values a fresh window
// gives it: after a slope run (kb = 1, limit 40), a direction project has kb = 0 and the limit 7.
TEST_F(TrainingCommandsTest, AProjectLoadedAfterARunStartsANewRunAsAFreshWindowDoes)
{
    const QString directions = writeProject(QStringLiteral("направления.txp"), {{"Тип результата = 2", "Тип результата = 3"}});
    auto neuro = window();
    neuro->Command2_Click();
    ASSERT_TRUE(neuro->trainingRunning());
    stop(*neuro);
    EXPECT_EQ(startValues(*neuro), (StartValues{1.0f, 1.0f, 1.0f, 40}));
    ASSERT_EQ(neuro->Command2->text(), QStringLiteral("Продолжить обучение"));

    int asked = 0;
    neuro->chooseProjectFile = [&] {
        ++asked;
        return directions;
    };
    neuro->Command3_Click();
    ASSERT_FALSE(w->session().net.ProjectLoadFailed);
    EXPECT_EQ(neuro->Command2->text(), QStringLiteral("НАЧАТЬ ОБУЧЕНИЕ нейроподобной сети"));
    neuro->Command2_Click();
    ASSERT_TRUE(neuro->trainingRunning()) << (shown.empty() ? QString() : shown.back().text).toStdString();
    EXPECT_EQ(asked, 2) << "a new run reads its project again";
    stop(*neuro);
    const StartValues loaded = startValues(*neuro);
    EXPECT_EQ(loaded, (StartValues{1.0f, 0.0f, 1.0f, 7}));
    EXPECT_TRUE(file("Весовые коэффициенты.txt").contains(QStringLiteral("(не учитывается в функции энергии, т.к. kb = 0)")));

    auto fresh = window();
    fresh->chooseProjectFile = [&] { return directions; };
    fresh->Command2_Click();
    ASSERT_TRUE(fresh->trainingRunning());
    stop(*fresh);
    EXPECT_EQ(startValues(*fresh), loaded);
}

// The project file edited after a run and loaded again: the new run trains on the edited
// rectangle (58 × 44 made 18 × 44). At the floor temperature it makes no iteration and reports
// the error of its zero weights on the new rectangle, as the command line does on the same file.
TEST_F(TrainingCommandsTest, AProjectEditedAndLoadedAgainTrainsOnItsEditedRectangle)
{
    auto neuro = window();
    neuro->Command2_Click();
    ASSERT_TRUE(neuro->trainingRunning());
    stop(*neuro);
    const std::vector<std::pair<QByteArray, QByteArray>> edits{{"Начало по X = 4\r\n", "Начало по X = 44\r\n"},
                                                               {"Температура = 6.0", "Температура = 0.05"}};
    writeProject(QStringLiteral("recognition.txp"), edits);
    neuro->Command3_Click();
    ASSERT_FALSE(w->session().net.ProjectLoadFailed);
    shown.clear();
    neuro->Command2_Click();
    neuro->waitForTraining();
    ASSERT_FALSE(shown.empty());
    const QString report = shown.back().text;
    ASSERT_TRUE(report.startsWith(QStringLiteral("Закончено обучение нейросети по 0 итерациям."))) << report.toStdString();
    EXPECT_TRUE(file("Весовые коэффициенты.txt").contains(QStringLiteral("3) фрагмента плоскости размером 18 x 44")));
    const auto cells = [this](const QString& table) { return read(table).section(QStringLiteral("\r\n"), 0, 0).count(QStringLiteral("; ")) + 1; };
    const QString planeTable = QStringLiteral("Углы наклона объекта №3.csv");
    const int width = cells(QDir(dir.path()).filePath(planeTable));
    EXPECT_EQ(width, neuro->training().set.objects.at(2).region.ObjectRegionWidth);

    // The command line on a copy of the edited file.
    QTemporaryDir other;
    sv::testing::copySamples(other.path());
    const QString project = writeProject(QStringLiteral("recognition.txp"), edits, other.path());
    QProcess p;
    p.start(QStringLiteral(STOKESVIEW_CLI), {QStringLiteral("train"), project});
    ASSERT_TRUE(p.waitForFinished(600000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString cliError = out.section(QStringLiteral("meanRelativeError="), 1).section(QLatin1Char('\n'), 0, 0);
    const float error = neuro->training().memory.NetMeanRelativeError;
    EXPECT_GT(error, 0.5f);
    EXPECT_NEAR(error, cliError.toFloat(), 1e-5f * error) << out.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Средняя относительная погрешность составляет ") +
                                QString::fromStdString(sv::formatFixedPattern(error * 100.0f, 4, '.')) + QStringLiteral("%")))
        << report.toStdString();
    EXPECT_EQ(cells(QDir(other.path()).filePath(planeTable)), width);
}

// A change of what the set is built from ends the run that could be continued, and changing it
// back makes it continuable again; recognition that rebuilds the set for other data ends it too.
TEST_F(TrainingCommandsTest, AChangedResultTypeMakesTheNextStartANewRun)
{
    auto neuro = window();
    int asked = 0;
    const auto chooser = neuro->chooseProjectFile;
    neuro->chooseProjectFile = [&] {
        ++asked;
        return chooser();
    };
    neuro->Command2_Click();
    ASSERT_TRUE(neuro->trainingRunning());
    stop(*neuro);
    const QString continueCaption = QStringLiteral("Продолжить обучение"), startCaption = QStringLiteral("НАЧАТЬ ОБУЧЕНИЕ нейроподобной сети");
    ASSERT_EQ(neuro->Command2->text(), continueCaption);
    neuro->select(6);  // directions
    EXPECT_EQ(neuro->Command2->text(), startCaption);
    neuro->select(5);  // slopes again, in the same range
    EXPECT_EQ(neuro->Command2->text(), continueCaption);
    neuro->Command2_Click();  // continued: the project is not asked for
    ASSERT_TRUE(neuro->trainingRunning());
    EXPECT_EQ(asked, 1);
    stop(*neuro);

    // Recognition under another result type builds the set for it: the run is over.
    neuro->select(6);
    neuro->chooseWeightsFile = [this](const QString&) { return QDir(dir.path()).filePath(QStringLiteral("Весовые коэффициенты.txt")); };
    neuro->Command4_Click();
    EXPECT_EQ(neuro->Command2->text(), startCaption);
    neuro->select(5);
    EXPECT_EQ(neuro->Command2->text(), startCaption) << "the planes of the run are gone";
    neuro->Command2_Click();
    ASSERT_TRUE(neuro->trainingRunning());
    EXPECT_EQ(asked, 2);
    stop(*neuro);
}

TEST_F(TrainingCommandsTest, ASaveBeforeARunNamesTheCompensatorFramesItLeavesOut)
{
    openObjectsWithNewSelection();
    // A fourth object: the sphere with its two frames behind the compensator, as a plane.
    w->menuitem_New_Click();
    ASSERT_EQ(w->session().CurrentObject, 4);
    w->sourceWindow(4)->Command1->click();
    FrameLoadCommand::of(*w).startComputation = nullptr;  // the save needs the frames only
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("sphere-bmp8/"));
    for (const char* name : {"sphere_0_pol", "sphere_45_pol", "sphere_90_pol", "sphere_135_pol", "compensator/sphere_45_qwp",
                             "compensator/sphere_135_qwp"})
        ASSERT_TRUE(FrameLoadCommand::of(*w).loadChosenFile(folder + QLatin1String(name) + QStringLiteral(".bmp")).loaded) << name;
    svtest::shapeAsWholePlane(w->session().object(4));

    auto neuro = window();
    loadSelection = false;
    savePath = QDir(dir.path()).filePath(QStringLiteral("с компенсатором.txp"));
    neuro->Command2_Click();
    if (neuro->trainingRunning()) stop(*neuro);
    ASSERT_FALSE(shown.empty());
    EXPECT_FALSE(shown[0].error);
    EXPECT_EQ(shown[0].title, QStringLiteral("Предупреждение"));
    EXPECT_EQ(shown[0].text, QStringLiteral("Объект № 4 записан в проект без кадров с компенсатором (45° и 135° со сдвигом "
                                            "на четверть фазы).\nПроект хранит только кадры 0°, 45°, 90° и 135°: при "
                                            "загрузке проекта каждый объект рассчитывается по этим четырём кадрам."));
    EXPECT_EQ(w->session().net.ReferenceObjectCount, 4);
}

// A load cancelled in its dialog leaves the project in force as it was: recognition under another
// result type then builds its set from that project instead of doing nothing.
TEST_F(TrainingCommandsTest, RecognitionAfterACancelledLoadRunsOnTheProjectInForce)
{
    auto neuro = window();
    neuro->Command2_Click();
    ASSERT_TRUE(neuro->trainingRunning());
    stop(*neuro);
    const std::string trained = neuro->training().setProject;
    neuro->chooseProjectFile = [] { return QString(); };
    neuro->Command3_Click();
    ASSERT_EQ(QString::fromStdString(w->session().net.ProjectPath), QDir(dir.path()).filePath(QStringLiteral("recognition.txp")));
    neuro->select(6);  // directions: the set of the run does not fit them
    neuro->chooseWeightsFile = [this](const QString&) { return QDir(dir.path()).filePath(QStringLiteral("Весовые коэффициенты.txt")); };
    neuro->Command4_Click();
    EXPECT_NE(neuro->training().setProject, trained) << "no set was built for the directions";
    EXPECT_FALSE(neuro->training().set.objects.empty());
    EXPECT_EQ(neuro->Command2->text(), QStringLiteral("НАЧАТЬ ОБУЧЕНИЕ нейроподобной сети"));
    neuro->select(5);
    EXPECT_EQ(neuro->Command2->text(), QStringLiteral("НАЧАТЬ ОБУЧЕНИЕ нейроподобной сети")) << "the planes of the run are gone";
}

// A project loaded with «Загрузить проект для обучения» is what the window shows, and what a new
// run trains whichever way the question is answered: the question lists that project's selections,
// not the main window's own rectangle, «Нет» writes that project's three objects (with the window's
// settings) and trains them, «Да» reads the file again. The main window's objects stay as they were.
TEST_F(TrainingCommandsTest, AProjectLoadedInTheWindowIsWhatBothAnswersTrain)
{
    openObjectsWithNewSelection();
    sv::Session& s = w->session();
    // The main window's own selection: a rectangle on the sphere's map.
    sv::ImageObject& own = s.object(1);
    own.ObjectSelectionKind = sv::SelectionRectangle;
    own.ObjectPointX = 50, own.ObjectPointY = 30, own.ObjectCornerX = 110, own.ObjectCornerY = 90;
    using Shape = std::array<int, 5>;
    const auto shapes = [&] {
        std::vector<Shape> v;
        for (int n = 1; n <= s.ObjectCount; ++n) {
            const sv::ImageObject& o = s.object(n);
            v.push_back({o.ObjectSelectionKind, o.ObjectPointX, o.ObjectPointY, o.ObjectCornerX, o.ObjectCornerY});
        }
        return v;
    };
    const std::vector<Shape> mainWindow = shapes();

    // The loaded project's cylinder starts at 27, neither the main window's 30 nor the sample's 23.
    const QString loaded = writeProject(QStringLiteral("загруженный.txp"), {{"Начало по X = 23", "Начало по X = 27"}});
    const QString projectQuestion = QStringLiteral(
        "1) Значения параметров выделения на изображении сферы - объекта № 1:\n"
        "Фокусы эллипса (80.500; 60.500)-(80.500; 60.500)\nПоловина большой оси 50.400\n"
        "2) Габариты выделения на изображении вертикального цилиндра - объекта № 2 (27; 5)-(98; 86)\n"
        "3) Габариты выделения на изображении плоскости - объекта № 3 (4; 3)-(61; 46)\n"
        "Загрузить координаты прошлого выделения на изображении (из файла проекта)?\n"
        "При отказе сохранятся координаты текущего выделения.");
    const auto geometry = [](const sv::NetworkSettings& n) {
        std::vector<std::array<double, 9>> v;
        for (int k = 1; k <= n.ReferenceObjectCount; ++k) {
            const sv::ReferenceObject& o = n.reference(k);
            v.push_back({double(o.ObjectSelectionKind), double(o.ObjectPointX), double(o.ObjectPointY), double(o.ObjectCornerX),
                         double(o.ObjectCornerY), o.ObjectEllipseFocusX, o.ObjectEllipseRightFocusX, o.ObjectEllipseRadius,
                         o.ObjectPlaneSlopeRadians});
        }
        return v;
    };
    const auto read = [](const QString& path) {
        float t = 0.0f;
        return sv::loadTrainingProject(std::filesystem::u8path(path.toStdString()), sv::freshNetworkWindowSettings(), t, '.',
                                       [](const sv::ProjectMessage&) {});
    };
    const sv::ProjectReadOutcome original = read(loaded);
    ASSERT_TRUE(original.ok);

    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "«Да»" : "«Нет»");
        questions.clear();
        saveDialogs.clear();
        loadSelection = yes;
        savePath = QDir(dir.path()).filePath(QStringLiteral("нет.txp"));
        auto neuro = window();
        int asked = 0;
        neuro->chooseProjectFile = [&] {
            ++asked;
            return loaded;
        };
        neuro->Command3_Click();
        ASSERT_FALSE(s.net.ProjectLoadFailed);
        ASSERT_EQ(neuro->windowTitle(), QStringLiteral("Обучение нейросети. Проект: загруженный.txp"));
        neuro->Command2_Click();
        ASSERT_TRUE(neuro->trainingRunning()) << (shown.empty() ? QString() : shown.back().text).toStdString();
        stop(*neuro);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], projectQuestion);
        EXPECT_EQ(cylinderRegionWidth(*neuro), 98 - 27 + 1 + 8);
        EXPECT_EQ(neuro->training().set.objects.size(), 3u);
        EXPECT_EQ(geometry(s.net), geometry(original.values));
        EXPECT_EQ(shapes(), mainWindow) << "the main window's objects keep their own selections";
        if (yes) {
            EXPECT_EQ(asked, 2) << "«Да» reads the project file again";
            EXPECT_TRUE(saveDialogs.empty());
            EXPECT_EQ(QString::fromStdString(s.net.ProjectPath), loaded);
        } else {
            EXPECT_EQ(asked, 1);
            ASSERT_EQ(saveDialogs.size(), 1u);
            EXPECT_EQ(QString::fromStdString(s.net.ProjectPath), savePath);
            EXPECT_EQ(neuro->windowTitle(), QStringLiteral("Обучение нейросети. Проект: нет.txp"));
            // The file written holds the loaded project's three objects, as any later load reads them.
            const sv::ProjectReadOutcome written = read(savePath);
            ASSERT_TRUE(written.ok);
            EXPECT_EQ(geometry(written.values), geometry(original.values));
            // Its frames by the whole paths at which the loaded project finds them.
            for (int k = 1; k <= 3; ++k)
                for (std::size_t slot = 0; slot < 4; ++slot) {
                    const std::filesystem::path found = sv::resolveProjectFramePath(
                        original.values.reference(k).ObjectFramePaths[slot], std::filesystem::u8path(dir.path().toStdString()));
                    EXPECT_EQ(written.values.reference(k).ObjectFramePaths[slot],
                              sv::pathText(std::filesystem::absolute(found).lexically_normal()))
                        << k;
                }
        }
    }

    // A window that shows no project keeps asking about the main window's own selections.
    questions.clear();
    loadSelection = false;
    savePath.clear();  // the save is cancelled: nothing starts
    auto fresh = window();
    fresh->Command2_Click();
    EXPECT_FALSE(fresh->trainingRunning());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("1) Габариты выделения на изображении плоскости - объекта № 1 (50; 30)-(110; 90)\n")))
        << questions[0].toStdString();
}

// The temperature and every step field at the smallest values they accept (and at the values that
// once read back as 0): typed into the window, written by a run's «Нет», read back by the window,
// whose fields show them with the decimals they need, and printed as held by `stokesview-cli project`.
TEST_F(TrainingCommandsTest, TheSmallestTemperatureAndStepsComeBackOnEveryRoute)
{
    openObjectsWithNewSelection();
    const float smallest = std::numeric_limits<float>::denorm_min();
    const struct {
        const char* name;
        float temperature, step, bias;
    } cases[] = {{"two-decimal temperature, steps below three decimals", 0.001f, 0.00001f, 0.00049f},
                 {"the smallest single", smallest, smallest, smallest}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto text = [](float v) { return QString::fromStdString(sv::formatFixedAsSingle(v, 3, '.')); };
        auto neuro = window();
        neuro->show();
        neuro->Command3_Click();
        ASSERT_FALSE(w->session().net.ProjectLoadFailed);
        std::vector<QLineEdit*> steps(neuro->Text1.begin(), neuro->Text1.end());
        steps.push_back(neuro->Text2);
        steps.push_back(neuro->Text5);
        for (QLineEdit* e : steps) typed_entry::paste(e, text(c.step));
        typed_entry::paste(neuro->Text3, text(c.bias));
        typed_entry::paste(neuro->Text6, text(c.temperature));
        for (QLineEdit* e : steps) EXPECT_EQ(e->palette().color(QPalette::Text), neuro->palette().color(QPalette::ButtonText));
        const sv::NetworkSettings& net = w->session().net;
        EXPECT_EQ(net.NetTemperature, c.temperature);
        EXPECT_EQ(static_cast<float>(net.NetStepIntensity[0]), c.step);
        EXPECT_EQ(static_cast<float>(net.NetStepBias), c.bias);

        loadSelection = false;
        savePath = QDir(dir.path()).filePath(QStringLiteral("малые.txp"));
        shown.clear();
        neuro->Command2_Click();
        neuro->waitForTraining();  // below the floor temperature the run makes no iteration
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(shown.back().text.startsWith(QStringLiteral("Закончено обучение нейросети по 0 итерациям")))
            << shown.back().text.toStdString();
        // The run leaves the temperature as its field shows it (two decimals), and the field reads
        // back as that temperature: a new run started from the field trains from it.
        EXPECT_EQ(sv::readDegreeField(neuro->Text6->text().toStdString(), '.'), std::optional<float>(net.NetTemperature))
            << neuro->Text6->text().toStdString();
        const float ended = net.NetTemperature;
        neuro->Text6_Change();
        EXPECT_EQ(net.NetTemperature, ended);

        // Read back by a window: every field shows the value the file holds, and reads as it.
        auto again = window();
        again->chooseProjectFile = [this] { return savePath; };
        again->show();
        again->Command3_Click();
        ASSERT_FALSE(w->session().net.ProjectLoadFailed);
        const sv::NetworkSettings& back = w->session().net;
        EXPECT_EQ(back.NetTemperature, c.temperature);
        const std::array<const std::array<double, 3>*, 4> rings{&back.NetStepIntensity, &back.NetStepEllipticity, &back.NetStepAzimuth,
                                                                &back.NetStepFeedback};
        for (const auto* ring : rings)
            for (double v : *ring) EXPECT_EQ(static_cast<float>(v), c.step);
        EXPECT_EQ(static_cast<float>(back.NetStepAzimuthCommon), c.step);
        EXPECT_EQ(static_cast<float>(back.NetStepInitialSum), c.step);
        EXPECT_EQ(static_cast<float>(back.NetStepBias), c.bias);
        const auto shows = [](QLineEdit* e) { return sv::readDegreeField(e->text().toStdString(), '.'); };
        for (QLineEdit* e : steps) EXPECT_EQ(shows(e), std::optional<float>(c.step)) << e->objectName().toStdString() << " " << e->text().toStdString();
        EXPECT_EQ(shows(again->Text3), std::optional<float>(c.bias)) << again->Text3->text().toStdString();
        EXPECT_EQ(shows(again->Text6), std::optional<float>(c.temperature)) << again->Text6->text().toStdString();
        if (c.temperature == 0.001f) {
            EXPECT_EQ(again->Text6->text(), QStringLiteral("0.001"));
            EXPECT_EQ(again->Text1[0]->text(), QStringLiteral("0.00001"));
            EXPECT_EQ(again->Text3->text(), QStringLiteral("0.00049"));
        }

        // Printed by the command line as held.
        QProcess p;
        p.start(QStringLiteral(STOKESVIEW_CLI), {QStringLiteral("project"), savePath});
        ASSERT_TRUE(p.waitForFinished(600000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const auto line = [](const char* key, float v) { return QString::fromUtf8(key) + QStringLiteral("=") + QString::fromStdString(sv::formatShortest(v)) + QStringLiteral("\n"); };
        EXPECT_TRUE(out.contains(line("NetTemperature", c.temperature))) << out.toStdString();
        for (const char* key : {"NetStepIntensity(1)", "NetStepIntensity(3)", "NetStepEllipticity(2)", "NetStepAzimuth(1)",
                                "NetStepFeedback(3)", "NetStepAzimuthCommon", "NetStepInitialSum"})
            EXPECT_TRUE(out.contains(line(key, c.step))) << key << "\n" << out.toStdString();
        EXPECT_TRUE(out.contains(line("NetStepBias", c.bias))) << out.toStdString();
    }
}

TEST_F(TrainingCommandsTest, LoadWeightsPromptWatchesOnlyAfterInterest)
{
    FormSaveLoadCoordin prompt(dir.path() + QStringLiteral("/"), QStringLiteral("recognition.txp"));
    prompt.Form_Activate();
    EXPECT_TRUE(prompt.Label1->text().endsWith(QStringLiteral(", но файл пока не был обнаружен.")));
    EXPECT_FALSE(prompt.Timer1->isActive());
    QFile f(QDir(dir.path()).filePath(QStringLiteral("Весовые коэффициенты.txt")));
    f.open(QIODevice::WriteOnly);
    f.close();
    prompt.Timer1_Timer();  // not yet watching
    EXPECT_TRUE(prompt.Label1->text().startsWith(QStringLiteral("Программа ищет файл")));
    prompt.Command1_GotFocus();
    EXPECT_EQ(prompt.Timer1->interval(), 5000);
    prompt.Timer1_Timer();
    EXPECT_EQ(prompt.Label1->text(), QStringLiteral("Программа нашла файл \"Весовые коэффициенты.txt\" в папке с файлом "
                                                    "проекта \"recognition.txp\""));
    EXPECT_EQ(prompt.Timer1->interval(), 60000);
    prompt.Command2_Click();
    EXPECT_EQ(prompt.answer, std::optional<bool>(false));
}

}  // namespace

namespace {

using sv::testing::TrainingCommandsTest;

// A network window that loaded `project` with its button, ready for a start; `weightsAsked` tells
// whether a start went as far as the weights prompt (answered «нулевыми»).
std::unique_ptr<FormNeuro> loadedForStart(TrainingCommandsTest& test, const QString& project, bool& weightsAsked)
{
    auto neuro = test.window();
    neuro->askLoadWeights = [&weightsAsked](const QString&, const QString&) {
        weightsAsked = true;
        return false;
    };
    neuro->chooseProjectFile = [project] { return project; };
    neuro->Command3_Click();  // «Загрузить проект для обучения»
    return neuro;
}

// A run never writes over a file its project or an open object was read from. The project's
// folder holds, under a name the run writes there (the target picture its start writes, a picture
// of a later ten-minute save), a frame of the project or of an object open in the main window: the
// start, after the project is read again and its set built, refuses in words before the weights
// are asked for, starts no run and writes nothing: every file of the folder keeps its bytes, and
// none is added.
TEST_F(TrainingCommandsTest, AStartThatWouldWriteOverAFrameItReadsIsRefused)
{
    const struct {
        const char* what;
        const char* frameLine;  // the project's frame line renamed; none: the frame is an open object's
        const char* copied;     // the sample frame it is a copy of
        const char* name;       // the frame's name in the project's folder
        const char* said;       // what the refusal calls it
    } rows[] = {
        {"object 1's 0° frame as the target picture", "C:\\samples\\sphere-bmp8\\sphere_0_pol.bmp", "sphere-bmp8/sphere_0_pol.bmp",
         "000 объект №1.bmp",
         "кадр для 0° объекта № 1 проекта «t.txp»"},
        {"object 2's 90° frame as a later save's map", "C:\\samples\\cylinder-bmp24\\vcylinder_90_pol.bmp",
         "cylinder-bmp24/vcylinder_90_pol.bmp", "007 карта углов наклона объекта №2.bmp", "кадр для 90° объекта № 2 проекта «t.txp»"},
        {"an open object's frame as a section of the first save", nullptr, "sphere-bmp8/sphere_0_pol.bmp", "001 наклон в центральном сечении объекта №3.bmp",
         "кадр для 0° объекта № 1"},
    };
    int k = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("run%1").arg(++k));
        sv::testing::copySamples(folder);
        const QString frame = QDir(folder).filePath(QString::fromUtf8(row.name));
        ASSERT_TRUE(QFile::copy(QDir(folder).filePath(QString::fromUtf8(row.copied)), frame));
        std::vector<std::pair<QByteArray, QByteArray>> edits;
        if (row.frameLine) edits.emplace_back(row.frameLine, QByteArray("C:\\samples\\") + row.name);
        const QString project = writeProject(QStringLiteral("t.txp"), edits, folder);
        if (!row.frameLine) {
            FrameLoadCommand& load = FrameLoadCommand::of(*w);
            load.chooseFile = [frame] { return frame; };
            QTest::mouseClick(w->Command1, Qt::LeftButton);
            ASSERT_TRUE(w->session().object(1).CurrentFrameLoaded[0]);
        }
        bool weightsAsked = false;
        auto neuro = loadedForStart(*this, project, weightsAsked);
        ASSERT_FALSE(w->session().net.ProjectLoadFailed);
        const std::map<QString, QByteArray> before = checksums(folder);
        shown.clear();
        neuro->Command2_Click();
        EXPECT_FALSE(neuro->trainingRunning());
        EXPECT_FALSE(w->session().net.NetTrainingRunning);
        EXPECT_FALSE(weightsAsked);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, QStringLiteral("Обучение не начато"));
        for (const QString& part : {QStringLiteral("Обучение записывает в папку проекта файл «%1»").arg(QString::fromUtf8(row.name)),
                                    QStringLiteral("а это %1.").arg(QString::fromUtf8(row.said)),
                                    QStringLiteral("ничего не записано")})
            EXPECT_TRUE(shown[0].text.contains(part)) << shown[0].text.toStdString();
        EXPECT_EQ(checksums(folder), before);
        EXPECT_EQ(neuro->Command2->text(), QStringLiteral("НАЧАТЬ ОБУЧЕНИЕ нейроподобной сети"));
    }
}

// A run that could not write its files into its project's folder does not start: a folder there
// under a name the run writes (its records, a picture of a later save) refuses the start in the
// writer's words before the weights are asked for, and nothing is written, no file and no folder.
TEST_F(TrainingCommandsTest, AStartThatCouldNotWriteItsFilesIsRefused)
{
    int k = 0;
    for (const char* taken : {"Результаты схождения.txt", "009 карта углов наклона объекта №2.bmp"}) {
        SCOPED_TRACE(taken);
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("taken%1").arg(++k));
        sv::testing::copySamples(folder);
        ASSERT_TRUE(QDir(folder).mkdir(QString::fromUtf8(taken)));
        const QString project = writeProject(QStringLiteral("t.txp"), {}, folder);
        bool weightsAsked = false;
        auto neuro = loadedForStart(*this, project, weightsAsked);
        ASSERT_FALSE(w->session().net.ProjectLoadFailed);
        const std::map<QString, QByteArray> before = checksums(folder);
        const QStringList foldersBefore = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        shown.clear();
        neuro->Command2_Click();
        EXPECT_FALSE(neuro->trainingRunning());
        EXPECT_FALSE(weightsAsked);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, QStringLiteral("Обучение не начато"));
        EXPECT_TRUE(shown[0].text.contains(QStringLiteral("%1»: под этим именем есть папка.").arg(QString::fromUtf8(taken))))
            << shown[0].text.toStdString();
        EXPECT_EQ(checksums(folder), before);
        EXPECT_EQ(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot), foldersBefore);
        EXPECT_TRUE(QDir(QDir(folder).filePath(QString::fromUtf8(taken))).isEmpty());
    }
}

}  // namespace
