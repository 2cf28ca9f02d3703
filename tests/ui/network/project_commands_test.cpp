// Recognition projects from the File menu and from the network window: opening the sample
// project, saving the open objects, loading for training, and broken projects refused.
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include "engine/network/project_reader.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/core/modal.h"
#include "ui/frames/FormChild.h"
#include "ui/network/FormNeuro.h"
#include "ui/result/FormChildResult.h"

namespace {

const QString kProject = QStringLiteral(STOKESVIEW_SOURCE_DIR "/samples/recognition.txp");

struct ProjectCommandsTest : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;
    std::vector<sv::ProjectMessage> messages;

    void SetUp() override
    {
        w = sv::testing::openQuietMainWindow(dir);
        ProjectCommands::of(*w).report = [this](const sv::ProjectMessage& m) { messages.push_back(m); };
    }
    QString write(const QString& name, const QByteArray& text)
    {
        const QString path = QDir(dir.path()).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }
};

TEST_F(ProjectCommandsTest, OpeningTheSampleProjectMakesThreeComputedObjects)
{
    ASSERT_TRUE(w->menuitem_OpenProj->isEnabled());
    ProjectCommands::of(*w).chooseOpenFile = [] { return kProject; };
    w->menuitem_OpenProj->trigger();
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0].text);
    const sv::Session& s = w->session();
    ASSERT_EQ(s.ObjectCount, 3);
    EXPECT_EQ(s.CurrentObject, 1);
    const int widths[] = {160, 120, 64};
    const int kinds[] = {1, 3, 2};
    for (int n = 1; n <= 3; ++n) {
        const sv::ImageObject& o = s.object(n);
        EXPECT_EQ(o.ObjectWidth, widths[n - 1]) << n;
        EXPECT_TRUE(o.computed()) << n;
        EXPECT_EQ(o.ObjectFrameCount, 4) << n;
        EXPECT_EQ(o.ObjectSelectionKind, kinds[n - 1]) << n;
        EXPECT_TRUE(w->resultWindow(n, false) && w->resultWindow(n, false)->isVisible()) << n;
    }
    EXPECT_NEAR(s.object(3).ObjectPlaneSlope, 55.0, 1e-4);  // degrees for the shape dialog

    // The sphere's boundary is drawn again from its stored foci and radius, and every result
    // window's readout names the selection it opened with.
    const sv::ImageObject& sphere = s.object(1);
    EXPECT_TRUE(sphere.ObjectSphereFitted);
    EXPECT_GE(sphere.EllipseShapeLeft.size(), 2u);
    EXPECT_NEAR(sphere.EllipseBoxLeft + sphere.EllipseBoxWidth / 2, 80.5, 0.5);
    EXPECT_NEAR(sphere.EllipseBoxWidth, 2 * 50.4 + 0.5, 1e-3);
    const QString extents[] = {QStringLiteral("29;9"), QStringLiteral("23;5"), QStringLiteral("4;3")};
    for (int n = 1; n <= 3; ++n) {
        const QString text = w->resultWindow(n, false)->Text1->text().remove(QLatin1Char(' '));
        EXPECT_TRUE(text.startsWith(extents[n - 1])) << n << " " << text.toStdString();
    }
    EXPECT_TRUE(w->resultWindow(3, false)->Text1->text().remove(QLatin1Char(' ')).endsWith(QStringLiteral("61;46")));
    EXPECT_EQ(s.net.ReferenceObjectCount, 3);

    // Saving writes the open objects back: read again, they give the same objects and frames.
    const QString saved = QDir(dir.path()).filePath(QStringLiteral("again.txp"));
    ProjectCommands::of(*w).chooseSaveFile = [&](const QString&) { return saved; };
    w->menuitem_SaveProj->trigger();
    const sv::ProjectReadOutcome back =
        sv::readProjectFile(saved.toStdString(), sv::NetworkSettings{}, 1, '.', [](const sv::ProjectMessage&) {});
    ASSERT_TRUE(back.ok);
    ASSERT_EQ(back.values.ReferenceObjectCount, 3);
    EXPECT_NEAR(back.values.reference(3).ObjectPlaneSlopeRadians, 0.959931, 1e-5);
    EXPECT_NE(back.values.reference(1).ObjectFramePaths[0].find("sphere_0_pol.bmp"), std::string::npos);
    EXPECT_EQ(w->session().net.ProjectPath, saved.toStdString());
}

TEST_F(ProjectCommandsTest, OpeningAProjectClosesTheObjectsBeyondItsCount)
{
    for (int i = 0; i < 3; ++i) w->menuitem_New_Click();
    ASSERT_EQ(w->session().ObjectCount, 4);
    ASSERT_EQ(w->session().CurrentObject, 4);
    ASSERT_TRUE(w->sourceWindow(4, false) && w->resultWindow(4, false));
    const QPointer<FormChild> oldSource = w->sourceWindow(4, false);
    const QPointer<FormChildResult> oldResult = w->resultWindow(4, false);

    ASSERT_TRUE(ProjectCommands::of(*w).openProject(kProject));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const sv::Session& s = w->session();
    EXPECT_EQ(s.ObjectCount, 3);
    EXPECT_EQ(s.CurrentObject, 1);
    EXPECT_TRUE(oldSource.isNull());
    EXPECT_TRUE(oldResult.isNull());
    EXPECT_EQ(w->sourceWindow(4, false), nullptr);
    EXPECT_EQ(w->resultWindow(4, false), nullptr);
    EXPECT_FALSE(s.object(4).FrameLoaded[0]);
    EXPECT_EQ(s.object(4).ObjectWidth, 0);

    // Exactly the kept objects' windows are left, each with its own pair.
    QSet<QWidget*> owned;
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(w->sourceWindow(n, false) && w->resultWindow(n, false)) << n;
        owned << w->sourceWindow(n, false) << w->resultWindow(n, false);
    }
    const QList<QMdiSubWindow*> subs = w->mdi()->subWindowList();
    EXPECT_EQ(subs.size(), 6);
    for (QMdiSubWindow* sub : subs) EXPECT_TRUE(owned.contains(sub->widget())) << sub->windowTitle().toStdString();

    // A later new object gets the freed number and fresh windows.
    w->menuitem_New_Click();
    EXPECT_EQ(s.ObjectCount, 4);
    EXPECT_TRUE(w->sourceWindow(4, false) && w->sourceWindow(4, false)->isVisible());
}

TEST_F(ProjectCommandsTest, BrokenProjectsChangeNothing)
{
    // Open objects beyond any project's count stay when the project is refused.
    for (int i = 0; i < 3; ++i) w->menuitem_New_Click();
    const QByteArray cases[] = {
        "Тип результата = 9\r\nОбъект № 11\r\n",
        "Объект № 1\r\nШирина = 0\r\n",
        "Объект № 1\r\nX координата фокуса = 100\r\nX координата правого фокуса = 200\r\nРадиус эллипса = 40\r\n",
        "Объект № 1\r\nОбъект № 3\r\n",
        "Объект № 1\r\nТип Регуляризации = 70000\r\n",
    };
    for (const QByteArray& text : cases) {
        messages.clear();
        const QString path = write(QStringLiteral("bad.txp"), text);
        const sv::Session before = w->session();
        EXPECT_FALSE(ProjectCommands::of(*w).openProject(path)) << text.constData();
        const sv::Session& s = w->session();
        EXPECT_TRUE(s.net.ProjectLoadFailed);
        EXPECT_EQ(s.ObjectCount, before.ObjectCount);
        EXPECT_TRUE(w->sourceWindow(4, false) && w->resultWindow(4, false));
        EXPECT_EQ(s.net.NetResultType, before.net.NetResultType);
        EXPECT_EQ(s.net.ReferenceObjectCount, before.net.ReferenceObjectCount);
        EXPECT_EQ(s.net.ProjectPath, before.net.ProjectPath);
        ASSERT_FALSE(messages.empty()) << text.constData();
        EXPECT_EQ(messages.back().kind, sv::ProjectMessage::Fatal);
    }
}

// Without a project in force the network window's project dialog opens in the images' folder and
// proposes "Проект " with the first five characters of the frame file's name.
TEST_F(ProjectCommandsTest, NetworkWindowProposesAProjectNamedAfterTheFrames)
{
    FormNeuro neuro(w->session(), w.get());
    QString folder, proposed;
    neuro.chooseProjectOpenFile = [&](const QString& f, const QString& p) {
        folder = f;
        proposed = p;
        return QString();
    };
    sv::Session& s = w->session();
    s.net.ProjectPath.clear();
    s.ImageFolder = dir.path().toStdString();
    s.FrameFileName = "sphere_0_pol.bmp";
    neuro.Command3_Click();
    EXPECT_EQ(QDir(folder), QDir(dir.path()));
    EXPECT_EQ(proposed.toStdString(), "Проект spher");
    EXPECT_TRUE(s.net.ProjectLoadFailed);  // cancelled

    s.FrameFileName = "abcd";  // too short to name a project
    neuro.Command3_Click();
    EXPECT_TRUE(proposed.isEmpty());

    // With a project in force the dialog opens in its folder; the frame file's name still names
    // the proposal, and only a name too short for it leaves the project in force proposed.
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/projects")));
    s.net.ProjectPath = (dir.path() + QStringLiteral("/projects/old.txp")).toStdString();
    neuro.Command3_Click();
    EXPECT_EQ(QDir(folder), QDir(dir.path() + QStringLiteral("/projects")));
    EXPECT_EQ(proposed, QStringLiteral("old.txp"));
    s.net.ProjectPath = (dir.path() + QStringLiteral("/projects/old.txp")).toStdString();
    s.FrameFileName = "Шар_0.bmp";
    neuro.Command3_Click();
    EXPECT_EQ(proposed.toStdString(), "Проект Шар_0");
}

TEST_F(ProjectCommandsTest, NetworkWindowLoadsForTrainingWithoutTouchingTheImageObjects)
{
    FormNeuro neuro(w->session(), w.get());
    neuro.report = [this](const sv::ProjectMessage& m) { messages.push_back(m); };
    neuro.chooseProjectFile = [] { return QString(); };
    neuro.Command3_Click();  // cancelled
    EXPECT_TRUE(w->session().net.ProjectLoadFailed);
    EXPECT_FALSE(neuro.Text4->isVisibleTo(&neuro));

    neuro.chooseProjectFile = [] { return kProject; };
    neuro.Command3_Click();
    const sv::Session& s = w->session();
    EXPECT_FALSE(s.net.ProjectLoadFailed);
    EXPECT_EQ(s.net.ReferenceObjectCount, 3);
    EXPECT_EQ(s.ObjectCount, 1);  // the open image objects stay as they were
    EXPECT_EQ(s.object(1).ObjectWidth, 0);
    EXPECT_TRUE(neuro.Text4->isVisibleTo(&neuro));
    EXPECT_TRUE(neuro.Text4->toPlainText().contains(QStringLiteral("№ Объекта = 3")));
    EXPECT_TRUE(neuro.windowTitle().endsWith(QStringLiteral("Проект: recognition.txp")));
    EXPECT_EQ(neuro.Command3->text(), QStringLiteral("Загрузить другой проект для обучения"));
    EXPECT_EQ(neuro.Text6->text(), QStringLiteral("6"));
    EXPECT_TRUE(neuro.Option[5]->isChecked());   // result type 2
    EXPECT_TRUE(neuro.Option[9]->isChecked());   // direction range 1
    EXPECT_TRUE(neuro.Option[20]->isChecked());  // regularization by slope
    EXPECT_TRUE(neuro.Option[1]->isChecked());   // object 1 is a sphere
    EXPECT_TRUE(neuro.Option[14]->isChecked());  // the sigmoid
    EXPECT_EQ(neuro.Text1[0]->text(), QStringLiteral("0.002"));
    EXPECT_TRUE(neuro.Command2->isEnabled());
    EXPECT_TRUE(messages.empty());

    // A broken project afterwards keeps what was loaded; the text box shows what the reader
    // echoed before it stopped.
    const QString bad = write(QStringLiteral("bad.txp"), "Тип результата = 9\r\nОбъект № 0\r\n");
    neuro.chooseProjectFile = [&] { return bad; };
    neuro.Command3_Click();
    EXPECT_TRUE(w->session().net.ProjectLoadFailed);
    EXPECT_EQ(w->session().net.NetResultType, 2);
    EXPECT_EQ(w->session().net.ReferenceObjectCount, 3);
    EXPECT_EQ(neuro.Text4->toPlainText(), QStringLiteral("Тип результата = 9\n"));

    // A cancelled load empties the text box and changes nothing else.
    neuro.chooseProjectFile = [] { return kProject; };
    neuro.Command3_Click();
    ASSERT_TRUE(neuro.Text4->toPlainText().contains(QStringLiteral("№ Объекта = 3")));
    const QString title = neuro.windowTitle();
    neuro.chooseProjectFile = [] { return QString(); };
    neuro.Command3_Click();
    EXPECT_TRUE(w->session().net.ProjectLoadFailed);
    EXPECT_TRUE(neuro.Text4->toPlainText().isEmpty());
    EXPECT_EQ(neuro.windowTitle(), title);
    EXPECT_EQ(w->session().net.ReferenceObjectCount, 3);
    EXPECT_EQ(w->session().net.NetResultType, 2);
}

// What an open object shows of its shape: kind, rectangle, sphere boundary and the readout of its
// result window.
struct ShapeView {
    int kind;
    std::int32_t x1, y1, x2, y2;
    float focusX, focusY, radius;
    bool fitted;
    QString readout;
    bool operator==(const ShapeView&) const = default;
    friend void PrintTo(const ShapeView& v, std::ostream* os)
    {
        *os << "kind " << v.kind << ", " << v.x1 << ";" << v.y1 << " - " << v.x2 << ";" << v.y2 << ", focus " << v.focusX << ";"
            << v.focusY << " R " << v.radius << (v.fitted ? " fitted" : "") << ", \"" << v.readout.toStdString() << "\"";
    }
};

ShapeView shapeOf(MDIForm1& w, int n)
{
    const sv::ImageObject& o = w.session().object(n);
    return {o.ObjectSelectionKind, o.ObjectPointX,       o.ObjectPointY,        o.ObjectCornerX,      o.ObjectCornerY,
            o.ObjectEllipseFocusX, o.ObjectEllipseFocusY, o.ObjectEllipseRadius, o.ObjectSphereFitted, w.resultWindow(n, false)->Text1->text()};
}

// The "Тип объекта = …" lines of a project file, in their order.
QStringList objectTypeLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "not written: " << path.toStdString();
        return {};
    }
    QStringList lines;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Тип объекта = "))) lines << line.trimmed();
    return lines;
}

// A project loaded in the network window is the network's own: whichever open object is in front
// keeps its shape, selection and readout, its tool after a redraw, and the File menu then saves
// every open object with its own shape.
TEST_F(ProjectCommandsTest, ALoadInTheNetworkWindowLeavesTheObjectInFrontAsItWas)
{
    // The sample's plane alone, as object 1: a project whose first reference object is a plane.
    QFile sample(kProject);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray text = sample.readAll();
    const qsizetype first = text.indexOf("Объект № 1"), plane = text.indexOf("Объект № 3"),
                    steps = text.indexOf("Шаги изменений");
    ASSERT_TRUE(first > 0 && plane > first && steps > plane);
    QByteArray planeBlock = text.mid(plane, steps - plane);
    planeBlock.replace("Объект № 3", "Объект № 1");
    const QString planeFirst = write(QStringLiteral("plane first.txp"), text.left(first) + planeBlock + text.mid(steps));

    const QStringList ownShapes = {QStringLiteral("Тип объекта = 1 - шар"), QStringLiteral("Тип объекта = 3 - вертикальный цилиндр"),
                                   QStringLiteral("Тип объекта = 2 - плоскость")};
    ASSERT_EQ(objectTypeLines(kProject), ownShapes);
    struct Case {
        const char* what;
        QString project;
        int front;          // the open object brought to the front
        int shownSwitch;    // the region switch of the project's first object
        QToolButton* FormChildResult::*tool;  // the front object's selection tool
    };
    const Case cases[] = {
        {"sphere first, plane in front", kProject, 3, 1, &FormChildResult::Option3},
        {"sphere first, cylinder in front", kProject, 2, 1, &FormChildResult::Option3},
        {"plane first, fitted sphere in front", planeFirst, 1, 2, &FormChildResult::Option2},
        {"plane first, cylinder in front", planeFirst, 2, 2, &FormChildResult::Option3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.reset();  // the window of the case before, with its dialogs
        w = sv::testing::openQuietMainWindow(dir);
        messages.clear();
        ProjectCommands::of(*w).report = [this](const sv::ProjectMessage& m) { messages.push_back(m); };
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(kProject));
        sv::Session& s = w->session();
        ASSERT_EQ(s.ObjectCount, 3);
        w->mdi()->setActiveSubWindow(w->subWindowFor(w->resultWindow(c.front, false)));
        ASSERT_EQ(s.CurrentObject, c.front);
        std::vector<ShapeView> before;
        for (int n = 1; n <= 3; ++n) before.push_back(shapeOf(*w, n));

        {
            FormNeuro neuro(s, w.get());
            neuro.report = [this](const sv::ProjectMessage& m) { messages.push_back(m); };
            neuro.chooseProjectFile = [&] { return c.project; };
            neuro.Command3->click();
            ASSERT_FALSE(s.net.ProjectLoadFailed);
            EXPECT_TRUE(neuro.Option[static_cast<std::size_t>(c.shownSwitch)]->isChecked());
            neuro.Command1->click();  // "Отмена"
        }
        for (int n = 1; n <= 3; ++n) EXPECT_EQ(shapeOf(*w, n), before[static_cast<std::size_t>(n - 1)]) << n;
        w->menuitem_redraw2->trigger();
        EXPECT_TRUE((w->resultWindow(c.front, false)->*c.tool)->isChecked());

        const QString saved = QDir(dir.path()).filePath(QStringLiteral("saved.txp"));
        QFile::remove(saved);
        ProjectCommands::of(*w).chooseSaveFile = [&](const QString&) { return saved; };
        w->menuitem_SaveProj->trigger();
        EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0].text);
        EXPECT_EQ(objectTypeLines(saved), ownShapes);
        sv::testing::closeDialogs(*w);
    }
}

// The region switches stay the user's way to name the shape of the open object the window was
// opened over: after a project load a click stores the shape in that object, never in the
// network's reference objects.
TEST_F(ProjectCommandsTest, AClickOnARegionSwitchNamesTheShapeOfTheObjectInFront)
{
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(kProject));
    sv::Session& s = w->session();
    w->mdi()->setActiveSubWindow(w->subWindowFor(w->resultWindow(3, false)));
    ASSERT_EQ(s.CurrentObject, 3);
    // What a rectangle drawn on a result window tells the network window: its rectangle switches
    // are live.
    s.networkWindowSelection.rectangleSelected();
    const ShapeView sphere = shapeOf(*w, 1), cylinder = shapeOf(*w, 2), plane = shapeOf(*w, 3);

    FormNeuro neuro(s, w.get());
    EXPECT_TRUE(neuro.Option[2]->isChecked());  // the plane in front
    neuro.chooseProjectFile = [] { return kProject; };
    neuro.Command3->click();
    ASSERT_FALSE(s.net.ProjectLoadFailed);
    EXPECT_TRUE(neuro.Option[1]->isChecked());  // the project's first object, a sphere
    EXPECT_EQ(shapeOf(*w, 3), plane);

    ASSERT_TRUE(neuro.Option[3]->isEnabled());
    neuro.Option[3]->click();  // "Прямоугольного выделения вертикально расположенного цилиндра"
    EXPECT_TRUE(neuro.Option[3]->isChecked());
    EXPECT_EQ(s.object(3).ObjectSelectionKind, sv::SelectionVerticalCylinder);
    EXPECT_EQ(shapeOf(*w, 1), sphere);
    EXPECT_EQ(shapeOf(*w, 2), cylinder);
    const int referenceKinds[] = {sv::SelectionEllipse, sv::SelectionVerticalCylinder, sv::SelectionRectangle};
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(s.net.reference(n).ObjectSelectionKind, referenceKinds[n - 1]) << n;
}

// Loading for training takes the file's annealing steps at once; a damaged file afterwards is
// refused with its fault and leaves the loaded project and its steps as they were.
TEST_F(ProjectCommandsTest, LoadingForTrainingTakesTheStepsAndRefusesDamagedFiles)
{
    QFile sample(kProject);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QByteArray text = sample.readAll();
    text.replace("ШагИнтен(1) = 0.002", "ШагИнтен(1) = 0.123");
    text.replace("ШагСм = 0.010", "ШагСм = 0.077");
    text.replace("Температура = 6.0", "Температура = 4.5");
    const QString edited = write(QStringLiteral("edited.txp"), text);
    FormNeuro neuro(w->session(), w.get());
    neuro.report = [this](const sv::ProjectMessage& m) { messages.push_back(m); };
    neuro.chooseProjectFile = [&] { return edited; };
    neuro.Command3_Click();
    const sv::Session& s = w->session();
    ASSERT_FALSE(s.net.ProjectLoadFailed);
    EXPECT_EQ(neuro.Text1[0]->text(), QStringLiteral("0.123"));
    EXPECT_EQ(neuro.Text1[1]->text(), QStringLiteral("0.002"));
    EXPECT_EQ(neuro.Text3->text(), QStringLiteral("0.077"));
    EXPECT_EQ(neuro.Text6->text(), QStringLiteral("4.50"));
    EXPECT_FLOAT_EQ(static_cast<float>(s.net.NetStepIntensity[0]), 0.123f);
    EXPECT_FLOAT_EQ(static_cast<float>(s.net.NetStepBias), 0.077f);
    EXPECT_EQ(s.net.NetTemperature, 4.5f);
    EXPECT_EQ(neuro.training().memory.NetStartTemperature, 4.5f);
    const QString loadedText = neuro.Text4->toPlainText();
    const QString title = neuro.windowTitle();

    const QByteArray damaged[] = {text.left(400), QByteArray(), QByteArray("\x01\x02\x03\x00garbage", 11)};
    for (const QByteArray& bytes : damaged) {
        messages.clear();
        const QString bad = write(QStringLiteral("truncated.txp"), bytes);
        neuro.chooseProjectFile = [&] { return bad; };
        neuro.Command3_Click();
        EXPECT_TRUE(s.net.ProjectLoadFailed);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].kind, sv::ProjectMessage::Fatal);
        EXPECT_EQ(messages[0].text.rfind("При загрузке файла truncated.txp выявилась ошибка №", 0), 0u) << messages[0].text;
        EXPECT_EQ(neuro.windowTitle(), title);
        EXPECT_NE(neuro.Text4->toPlainText(), loadedText);  // emptied, then what was read of the file
        EXPECT_EQ(QString::fromStdString(s.net.ProjectPath), edited);
        EXPECT_EQ(s.net.NetResultType, 2);
        EXPECT_EQ(s.net.ReferenceObjectCount, 3);
        EXPECT_FLOAT_EQ(static_cast<float>(s.net.NetStepIntensity[0]), 0.123f);
    }
}

}  // namespace
