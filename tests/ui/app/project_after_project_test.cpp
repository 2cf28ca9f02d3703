// A project opened after another is made of its own frames only: an object its file gives four frame
// lines is a four-frame object, whatever the project before held in that slot (the frames behind the
// compensator of a six-line object included), in the main window's open and in the network window's
// load alike; a project whose object has six frame lines still opens it with its six frames. Nor does
// it keep any value of the network's settings or of the annealing block that the project before gave:
// opened after another, it saves as a program that opens it alone saves it.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include "engine/app/frame_load.h"
#include "engine/compute/object_fill.h"
#include "engine/maps/map_render.h"
#include "engine/network/project_writer.h"
#include "tests/ui/app/selection_fixture.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/core/PictureBox.h"
#include "ui/core/images.h"
#include "ui/frames/FormChild.h"
#include "ui/network/FormNeuro.h"
#include "ui/result/FormChildResult.h"

using namespace svtest;

namespace {

constexpr int kWidth = 40, kHeight = 30;

// A grey 8-bit frame of kWidth x kHeight: the level `level` and a ramp of 0 to 15 levels across it,
// steeper along x by `dx` and along y by `dy`, so that every set gives a map of its own.
Bytes rampFrame(int level, int dx, int dy)
{
    Bytes b = makeBmp8(kWidth, kHeight);
    for (int i = 0; i < 256; ++i) b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = static_cast<std::uint8_t>(i);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            b[1078 + static_cast<std::size_t>(y * kWidth + x)] = static_cast<std::uint8_t>(level + (x * dx + y * dy) % 16);
    return b;
}

class ProjectAfterProject : public SelectionFixture {
protected:
    QStringList sphere;    // six frames: the four analyzer frames, then 45° and 135° behind the compensator
    QStringList cylinder;  // four frames

    void SetUp() override
    {
        SelectionFixture::SetUp();
        const int sphereLevels[] = {60, 100, 140, 100, 90, 115};
        for (int k = 0; k < 6; ++k)
            sphere << file("sph_" + std::to_string(k + 1) + ".bmp", rampFrame(sphereLevels[k], 1 + k, 2));
        const int cylinderLevels[] = {150, 80, 40, 110};
        for (int k = 0; k < 4; ++k)
            cylinder << file("cyl_" + std::to_string(k + 1) + ".bmp", rampFrame(cylinderLevels[k], 3, 1 + k));
    }

    // The project `name` whose objects are the frame sets `objects`, each the whole frame as a plane.
    // The program writes four frame lines only; a set of six gets its two more lines after them, as
    // a file edited by hand holds them.
    QString project(const QString& name, const std::vector<QStringList>& objects)
    {
        sv::NetworkSettings net;
        net.ReferenceObjectCount = static_cast<std::int16_t>(objects.size());
        for (std::size_t n = 0; n < objects.size(); ++n) {
            sv::ReferenceObject& r = net.reference(static_cast<int>(n + 1));
            r.ObjectWidth = kWidth;
            r.ObjectHeight = kHeight;
            shapeAsWholePlane(r);
            for (int k = 0; k < 4; ++k) r.ObjectFramePaths[static_cast<std::size_t>(k)] = objects[n][k].toStdString();
        }
        const QString path = QDir(dir.path()).filePath(name);
        EXPECT_TRUE(sv::saveProject(std::filesystem::u8path(path.toStdString()), net, 1001.0, '.').ok());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        f.close();
        for (const QStringList& frames : objects) {
            if (frames.size() < 6) continue;
            const QString fourth = frames[3] + QStringLiteral("\r\n");
            EXPECT_EQ(text.count(fourth), 1);
            text.replace(fourth, fourth + frames[4] + QStringLiteral("\r\n") + frames[5] + QStringLiteral("\r\n"));
        }
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        return path;
    }

    // The File menu's «Загрузить проект распознавания...» with `path` chosen in its dialog, every
    // frame-shift window confirmed.
    void openFromTheMenu(const QString& path)
    {
        std::vector<sv::ProjectMessage> said;
        ProjectCommands::of(*w).report = [&](const sv::ProjectMessage& m) { said.push_back(m); };
        ProjectCommands::of(*w).chooseOpenFile = [path] { return path; };
        w->menuitem_OpenProj->trigger();
        waitForComputation();
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        ProjectCommands::of(*w).report = [this](const sv::ProjectMessage& m) { messages.push_back(m); };
        for (const sv::ProjectMessage& m : said) ADD_FAILURE() << m.title << ": " << m.text;
    }

    // The composite map of a fresh object of `frames`, computed as the command line's export
    // computes it, with the frame shifts the user confirmed for object `n`.
    QImage freshMap(const QStringList& frames, int n)
    {
        sv::Session fresh;
        fresh.resetToStartup();
        sv::ImageObject& o = fresh.current();
        for (int k = 1; k <= frames.size(); ++k) {
            o.ObjectActiveFrame = static_cast<std::int16_t>(k);
            const sv::FrameLoadOutcome out =
                sv::loadFrameIntoActiveSlot(fresh, 1, std::filesystem::u8path(frames[k - 1].toStdString()), k > 4, {});
            EXPECT_TRUE(out.loaded) << out.error;
        }
        const sv::ImageObject& shown = w->session().object(n);
        o.FrameShiftX = shown.FrameShiftX;
        o.FrameShiftY = shown.FrameShiftY;
        const std::int32_t range = o.ObjectMaxBrightness - o.ObjectMinBrightness;
        o.ObjectBrightnessRange = range > 0 ? range : 1;
        o.ObjectFrameCount = o.loadedFrameCount();
        float deficit = 0.0f;
        sv::fillObjectTable(o, deficit);
        return toQImage(sv::renderMainMap(o, w->session().options, 0).raster).convertToFormat(QImage::Format_RGB32);
    }

    QImage shownMap(int n) { return w->resultWindow(n, false)->mapImage().convertToFormat(QImage::Format_RGB32); }

    // What the main window shows and keeps of object 1 once a project is open, and what it says.
    struct Shown {
        std::vector<std::string> said;
        float addition = 0.0f;
        bool vertical = false;
        QString box;
        QImage map;
        QString saved;
    };

    // The File menu's «Загрузить проект распознавания...» with `path`, every frame-shift window
    // confirmed, then «Сохранить проект распознавания как...» into `saveName`.
    Shown openAndSave(const QString& path, const QString& saveName)
    {
        Shown out;
        ProjectCommands& c = ProjectCommands::of(*w);
        c.report = [&](const sv::ProjectMessage& m) { out.said.push_back(m.title + ": " + m.text); };
        c.chooseOpenFile = [path] { return path; };
        w->menuitem_OpenProj->trigger();
        waitForComputation();
        EXPECT_TRUE(sv::testing::mapsDrawn(*w));
        const sv::ImageObject& o = w->session().object(1);
        EXPECT_TRUE(o.computed());
        out.addition = o.ObjectBrightnessAddition;
        out.vertical = o.ObjectEllipseVertical;
        out.box = r()->Text1->text();
        out.map = shownMap(1);
        const QString savePath = QDir(dir.path()).filePath(saveName);
        c.chooseSaveFile = [savePath](const QString&) { return savePath; };
        w->menuitem_SaveProj->trigger();
        QFile f(savePath);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        out.saved = QString::fromUtf8(f.readAll());
        c.report = [this](const sv::ProjectMessage& m) { messages.push_back(m); };
        return out;
    }

    bool compensatorRowShown(int n)
    {
        const FormChild* s = w->sourceWindow(n, false);
        return s && s->Picture4[4]->isVisibleTo(s) && s->Picture4[5]->isVisibleTo(s);
    }
};

// Six frames for object 1, then a project that gives object 1 four: the cylinder's map of four
// frames, not one computed with the sphere's compensator frames; and the six-frame project opened
// again gives its six back.
TEST_F(ProjectAfterProject, AnObjectOfFourFrameLinesOpensWithFourFramesAfterASixFrameOne)
{
    const QString six = project(QStringLiteral("six.txp"), {sphere, cylinder});
    const QString swap = project(QStringLiteral("swap.txp"), {cylinder, sphere.mid(0, 4)});
    const sv::Session& s = w->session();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first time" : "again");
        ASSERT_NO_FATAL_FAILURE(openFromTheMenu(six));
        ASSERT_TRUE(s.object(1).computed());
        EXPECT_EQ(s.object(1).ObjectFrameCount, 6);
        EXPECT_EQ(s.object(1).loadedFrameCount(), 6);
        EXPECT_TRUE(compensatorRowShown(1));
        EXPECT_TRUE(shownMap(1) == freshMap(sphere, 1)) << "not the map of the sphere's six frames";
        EXPECT_EQ(s.object(2).ObjectFrameCount, 4);

        ASSERT_NO_FATAL_FAILURE(openFromTheMenu(swap));
        for (int n = 1; n <= 2; ++n) {
            SCOPED_TRACE("object " + std::to_string(n));
            const sv::ImageObject& o = s.object(n);
            ASSERT_TRUE(o.computed());
            EXPECT_EQ(o.ObjectFrameCount, 4);
            EXPECT_EQ(o.loadedFrameCount(), 4);
            EXPECT_FALSE(o.CurrentFrameLoaded[4] || o.CurrentFrameLoaded[5]);
            EXPECT_TRUE(o.ObjectFramePaths[4][0].empty() && o.ObjectFramePaths[5][0].empty());
            EXPECT_FALSE(compensatorRowShown(n));
            EXPECT_TRUE(s.net.reference(n).ObjectFramePaths[4].empty() && s.net.reference(n).ObjectFramePaths[5].empty());
        }
        EXPECT_TRUE(shownMap(1) == freshMap(cylinder, 1)) << "not the map of the cylinder's four frames";
        EXPECT_TRUE(shownMap(2) == freshMap(sphere.mid(0, 4), 2)) << "not the map of the sphere's four frames";
    }
}

// The network window's load reads over the project it holds alike: the four-line object of the
// second file names its four frames and nothing behind the compensator, which the six-line one named.
TEST_F(ProjectAfterProject, TheNetworkWindowsLoadTakesTheSecondProjectsObjectsAlone)
{
    const QString six = project(QStringLiteral("six.txp"), {sphere, cylinder});
    const QString swap = project(QStringLiteral("swap.txp"), {cylinder, sphere.mid(0, 4)});
    FormNeuro neuro(w->session(), w.get());
    std::vector<sv::ProjectMessage> said;
    neuro.report = [&](const sv::ProjectMessage& m) { said.push_back(m); };
    const sv::NetworkSettings& net = w->session().net;

    ASSERT_TRUE(neuro.loadProjectForTraining(six));
    for (int k = 0; k < 6; ++k) EXPECT_EQ(net.reference(1).ObjectFramePaths[static_cast<std::size_t>(k)], sphere[k].toStdString()) << k;

    ASSERT_TRUE(neuro.loadProjectForTraining(swap));
    EXPECT_TRUE(said.empty()) << said.front().text;
    for (int n = 1; n <= 2; ++n) {
        const QStringList& frames = n == 1 ? cylinder : sphere;
        for (int k = 0; k < 12; ++k) {
            SCOPED_TRACE("object " + std::to_string(n) + ", path " + std::to_string(k + 1));
            EXPECT_EQ(net.reference(n).ObjectFramePaths[static_cast<std::size_t>(k)], k < 4 ? frames[k].toStdString() : "");
        }
    }
    EXPECT_TRUE(neuro.Text4->toPlainText().contains(QStringLiteral("ПутьКГрафФайлам(4, 1, 2)")));
    EXPECT_FALSE(neuro.Text4->toPlainText().contains(QStringLiteral("ПутьКГрафФайлам(5, 1")));
}

// The first line in which `text` differs from `expected`, both split at their line ends; empty
// when they are the same.
std::string firstDifference(const std::string& text, const std::string& expected)
{
    const QStringList a = QString::fromStdString(text).split(QStringLiteral("\r\n"));
    const QStringList b = QString::fromStdString(expected).split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString x = i < a.size() ? a[i] : QStringLiteral("(none)");
        const QString y = i < b.size() ? b[i] : QStringLiteral("(none)");
        if (x != y) return "line " + std::to_string(i + 1) + ": «" + x.toStdString() + "», alone «" + y.toStdString() + "»";
    }
    return {};
}

// The text of the file at `path`.
QString textOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

// `text` with every «МетодИзмененияВесов(k) = 1» line saying `method` instead.
QString withChangeMethods(QString text, int method)
{
    for (int k = 1; k <= 4; ++k) {
        const QString line = QStringLiteral("МетодИзмененияВесов(%1) = ").arg(k);
        EXPECT_EQ(text.count(line + QStringLiteral("1\r\n")), 1) << k;
        text.replace(line + QStringLiteral("1\r\n"), line + QString::number(method) + QStringLiteral("\r\n"));
    }
    return text;
}

// A project the program saved before any training (its change methods 0) opened after the sample
// project (methods 1), or after the same project with methods 2, and saved: the file written is the
// file opened, as a program just started writes it when it opens the file alone.
TEST_F(ProjectAfterProject, AProjectSavedAfterAnotherIsTheFileOpened)
{
    sv::testing::copySamples(dir.path());
    const QString sample = QDir(dir.path()).filePath(QStringLiteral("recognition.txp"));
    const auto saveAs = [&](const QString& name, const QString& text) {
        const QString path = QDir(dir.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        return path;
    };
    // The program's save of the sample, which trains with methods 1: the sample's own lines, its
    // frames named where they were found.
    const QString sampleSaved = openAndSave(sample, QStringLiteral("sample-saved.txp")).saved;
    const QString never = saveAs(QStringLiteral("never-trained.txp"), withChangeMethods(sampleSaved, 0));
    const QString two = saveAs(QStringLiteral("methods-2.txp"), withChangeMethods(sampleSaved, 2));
    const QString expected = textOf(never);

    // After the sample; after a project with methods 2; once more after the sample.
    const QString before[] = {sample, two, sample};
    for (const QString& first : before) {
        SCOPED_TRACE("after " + QFileInfo(first).fileName().toStdString());
        ASSERT_NO_FATAL_FAILURE(openFromTheMenu(first));
        const Shown after = openAndSave(never, QStringLiteral("after.txp"));
        EXPECT_TRUE(after.said.empty()) << after.said.front();
        EXPECT_EQ(firstDifference(after.saved.toStdString(), expected.toStdString()), "") << "the project saved";
    }

    // A program just started that opens the file and saves it writes the same file.
    sv::testing::closeDialogs(*w);
    w.reset();
    w = sv::testing::openQuietMainWindow(dir);
    ProjectCommands::of(*w).askGreyRule = [](sv::ImageObject&) {};
    const Shown alone = openAndSave(never, QStringLiteral("alone.txp"));
    EXPECT_EQ(firstDifference(alone.saved.toStdString(), expected.toStdString()), "") << "the project a fresh program saves";
}

// A project takes from the project before it no value its file does not give: a second project
// whose sphere names no brightness addition (or names it on a line the reader skips), or no second
// focus, or whose file gives change methods of 0 or lacks the annealing lines or the network's
// settings, opens, shows, computes and saves as a program that opens it alone does, after a first
// project that gave an addition of 50, foci one above the other, methods of 2 or values of its own.
struct ValueCase {
    const char* name;
    const char* first;       // the lines of object 1 after its shape line, in the first project
    const char* second;      // the same in the second
    const char* savedLine;   // a line the second project's save holds, as a program that opens it alone writes it
};

const ValueCase kValueCases[] = {
    {"addition",
     "X координата фокуса = 15\r\nY координата фокуса = 15\r\nX координата правого фокуса = 25\r\nРадиус эллипса = 8\r\n"
     "Добавка к яркости = 50.000\r\n",
     "X координата фокуса = 15\r\nY координата фокуса = 15\r\nX координата правого фокуса = 25\r\nРадиус эллипса = 8\r\n",
     "Добавка к яркости = 0.000"},
    {"skippedAddition",
     "X координата фокуса = 15\r\nY координата фокуса = 15\r\nX координата правого фокуса = 25\r\nРадиус эллипса = 8\r\n"
     "Добавка к яркости = 50.000\r\n",
     "X координата фокуса = 15\r\nY координата фокуса = 15\r\nX координата правого фокуса = 25\r\nРадиус эллипса = 8\r\n"
     "Добавка к яркости: 5\r\n",
     "Добавка к яркости = 0.000"},
    {"fociDirection",
     "X координата фокуса = 20\r\nY координата фокуса = 10\r\nY координата нижнего фокуса = 20\r\nРадиус эллипса = 8\r\n",
     "X координата фокуса = 20\r\nY координата фокуса = 15\r\nРадиус эллипса = 12\r\n",
     "X координата правого фокуса = 0.000"},
    // A change method of 0 (what the program writes before any training) is no method, at an open:
    // it leaves what the file gives a program that opens it alone, not the project before's 2.
    {"changeMethods",
     "X координата фокуса = 15\r\nY координата фокуса = 15\r\nX координата правого фокуса = 25\r\nРадиус эллипса = 8\r\n"
     "МетодИзмененияВесов(1) = 2\r\nМетодИзмененияВесов(2) = 2\r\nМетодИзмененияВесов(3) = 2\r\nМетодИзмененияВесов(4) = 2\r\n",
     "X координата фокуса = 15\r\nY координата фокуса = 15\r\nX координата правого фокуса = 25\r\nРадиус эллипса = 8\r\n"
     "МетодИзмененияВесов(1) = 0\r\nМетодИзмененияВесов(2) = 0\r\nМетодИзмененияВесов(3) = 0\r\nМетодИзмененияВесов(4) = 0\r\n",
     "МетодИзмененияВесов(4) = 0"},
    // The annealing lines a hand-written project lacks: steps, temperature, energy factors, inertia
    // and the steepness step.
    {"annealingLines",
     "X координата фокуса = 15\r\nY координата фокуса = 15\r\nX координата правого фокуса = 25\r\nРадиус эллипса = 8\r\n"
     "ШагИнтен(1) = 0.05 :ШагИнтен(2) = 0.04 :ШагИнтен(3) = 0.03\r\nШагСм = 0.02\r\nТемпература = 3.5\r\n"
     "Коэфa = 2.0\r\nКоэфb = 0.5\r\nКоэфc = 3.0\r\nКоэфИнерцииИнтен = 0.3\r\nКоэфИнерцииОС = 0.2\r\n"
     "ШагПоказателяКрутизны = 0.002\r\n",
     "X координата фокуса = 15\r\nY координата фокуса = 15\r\nX координата правого фокуса = 25\r\nРадиус эллипса = 8\r\n",
     "Температура = 6.0"},
    // The network's settings a hand-written project lacks, the window's two switches included.
    {"networkSettings",
     "X координата фокуса = 15\r\nY координата фокуса = 15\r\nX координата правого фокуса = 25\r\nРадиус эллипса = 8\r\n"
     "Тип входящих данных = 1\r\nФункция активации нейронов = 5\r\nДиапазон углов направления = 0\r\n"
     "Отношение масштаба X к Y = 1.5\r\nТип Регуляризации = 2\r\nРегуляризация восьмисвязного cоседства\r\n"
     "Неотрицательные значения = 0\r\n",
     "X координата фокуса = 15\r\nY координата фокуса = 15\r\nX координата правого фокуса = 25\r\nРадиус эллипса = 8\r\n",
     "Неотрицательные значения = 1 , т. е. псевдоглубина без знака наклона"},
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }


class ProjectAfterProjectValues : public ProjectAfterProject, public ::testing::WithParamInterface<ValueCase> {
protected:
    // The hand-written project `name` of one sphere of 40 x 30 on the sphere's four analyzer frames.
    QString sphereProject(const QString& name, const char* lines)
    {
        std::string text = "Тип результата = 1\r\n\r\nОбъект № 1\r\nШирина изображения = " + std::to_string(kWidth) +
                           "\r\nВысота изображения = " + std::to_string(kHeight) + "\r\nТип объекта = 1 - шар\r\n" + lines;
        for (int k = 0; k < 4; ++k) text += sphere[k].toStdString() + "\r\n";
        text += "\r\n";
        const QString path = QDir(dir.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray::fromStdString(text));
        return path;
    }
};

TEST_P(ProjectAfterProjectValues, TheMainWindowOpensTheSecondProjectAsAProgramOpeningItAlone)
{
    const ValueCase& c = GetParam();
    const QString first = sphereProject(QStringLiteral("a.txp"), c.first);
    const QString second = sphereProject(QStringLiteral("b.txp"), c.second);

    // The window is new: its open of the second project is that of a program just started.
    const Shown alone = openAndSave(second, QStringLiteral("alone.txp"));
    EXPECT_FLOAT_EQ(alone.addition, 0.0f);
    EXPECT_FALSE(alone.vertical);
    EXPECT_TRUE(alone.saved.contains(QString::fromUtf8(c.savedLine) + QStringLiteral("\r\n"))) << alone.saved.toStdString();

    const Shown before = openAndSave(first, QStringLiteral("first.txp"));
    EXPECT_FALSE(before.saved.contains(QString::fromUtf8(c.savedLine) + QStringLiteral("\r\n")))
        << "the first project gives another value where the second gives none";

    const Shown after = openAndSave(second, QStringLiteral("after.txp"));
    EXPECT_EQ(after.said, alone.said);
    EXPECT_FLOAT_EQ(after.addition, alone.addition);
    EXPECT_EQ(after.vertical, alone.vertical);
    EXPECT_EQ(after.box.toStdString(), alone.box.toStdString()) << "«Габариты выделения»";
    EXPECT_TRUE(after.map == alone.map) << "not the map of the second project's object alone";
    EXPECT_EQ(firstDifference(after.saved.toStdString(), alone.saved.toStdString()), "") << "the saved project";
}

// The network window's load reads over the project it holds alike: the second project's object,
// what the window echoes of it and the project it would write are those of the second file alone.
TEST_P(ProjectAfterProjectValues, TheNetworkWindowsLoadTakesTheSecondProjectAsAProgramLoadingItAlone)
{
    const ValueCase& c = GetParam();
    const QString first = sphereProject(QStringLiteral("a.txp"), c.first);
    const QString second = sphereProject(QStringLiteral("b.txp"), c.second);
    FormNeuro neuro(w->session(), w.get());
    std::vector<std::string> said;
    neuro.report = [&](const sv::ProjectMessage& m) { said.push_back(m.title + ": " + m.text); };
    const sv::NetworkSettings& net = w->session().net;
    struct Loaded {
        std::vector<std::string> said;
        QString echo;
        float addition;
        bool vertical;
        std::string written;
    };
    const auto load = [&](const QString& path) {
        said.clear();
        EXPECT_TRUE(neuro.loadProjectForTraining(path));
        return Loaded{said, neuro.Text4->toPlainText(), net.reference(1).ObjectBrightnessAddition,
                      net.reference(1).ObjectEllipseVertical, sv::writeProjectText(net, {}, '.')};
    };

    const Loaded alone = load(second);
    EXPECT_FLOAT_EQ(alone.addition, 0.0f);
    EXPECT_FALSE(alone.vertical);
    EXPECT_NE(alone.written.find(std::string(c.savedLine) + "\r\n"), std::string::npos) << alone.written;
    EXPECT_EQ(load(first).written.find(std::string(c.savedLine) + "\r\n"), std::string::npos)
        << "the first project gives another value where the second gives none";
    Loaded after = load(second);
    EXPECT_EQ(after.said, alone.said);
    EXPECT_EQ(firstDifference(after.echo.replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString(),
                              QString(alone.echo).replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString()),
              "")
        << "what the window echoes";
    EXPECT_FLOAT_EQ(after.addition, alone.addition);
    EXPECT_EQ(after.vertical, alone.vertical);
    EXPECT_EQ(firstDifference(after.written, alone.written), "") << "the project the window holds";
}

INSTANTIATE_TEST_SUITE_P(Values, ProjectAfterProjectValues, ::testing::ValuesIn(kValueCases),
                         [](const ::testing::TestParamInfo<ValueCase>& i) { return std::string(i.param.name); });

}  // namespace
