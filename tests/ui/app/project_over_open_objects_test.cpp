// A project opened over objects the user is working on: the objects beyond the project's count are
// closed only when the user agrees, a source window kept for a project's object shows that object
// alone, and a replaced object's profile goes with it.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QFile>
#include <QTimer>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

#include "engine/network/project_writer.h"
#include "tests/ui/frames/frame_load_fixture.h"
#include "tests/ui/patience.h"
#include "ui/analysis/FormAnaliz.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/app/commands/analysis_menu.h"
#include "ui/core/background_work.h"
#include "ui/core/modal.h"
#include "ui/core/PictureBox.h"
#include "ui/core/pixel_window_icon.h"
#include "ui/core/shapes.h"
#include "ui/frames/FormChild.h"
#include "ui/result/FormChildResult.h"

using namespace svtest;

namespace {

struct ProjectOverObjects : FrameLoadFixture {
    std::vector<sv::ProjectMessage> messages;
    QStringList questions;
    bool answer = true;
    std::function<bool(const QString&)> questionBox;  // the command's own question

    void SetUp() override
    {
        FrameLoadFixture::SetUp();
        ProjectCommands& c = ProjectCommands::of(*w);
        c.report = [this](const sv::ProjectMessage& m) { messages.push_back(m); };
        c.askGreyRule = [](sv::ImageObject&) {};
        questionBox = c.askToCloseObjects;
        c.askToCloseObjects = [this](const QString& q) {
            questions << q;
            return answer;
        };
    }

    // A project of `count` objects of 10 x 8 pixels, each the whole frame as a plane.
    QString writeProject(const std::string& name, int count)
    {
        sv::NetworkSettings net;
        net.ReferenceObjectCount = count;
        for (int n = 1; n <= count; ++n) {
            sv::ReferenceObject& r = net.reference(n);
            r.ObjectWidth = 10;
            r.ObjectHeight = 8;
            shapeAsWholePlane(r);
            for (int slot = 1; slot <= 4; ++slot)
                r.ObjectFramePaths[static_cast<std::size_t>(slot - 1)] =
                    file(name + std::to_string(n) + "_" + std::to_string(slot) + ".bmp", makeBmp8(10, 8)).toStdString();
        }
        const QString project = QDir(dir.path()).filePath(QString::fromStdString(name + ".txp"));
        EXPECT_TRUE(sv::saveProject(std::filesystem::u8path(project.toStdString()), net, 1001.0, ',').ok());
        return project;
    }
    // `count` frames of 12 x 6 pixels loaded into the current object in slot order.
    void loadFrames(const std::string& prefix, int count)
    {
        for (int k = 1; k <= count; ++k) open(file(prefix + std::to_string(k) + ".bmp", makeBmp8(12, 6)));
    }
    void newObjectWithFrames(int count)
    {
        w->menuitem_New_Click();
        loadFrames("o" + std::to_string(w->session().CurrentObject) + "_", count);
    }
};

TEST_F(ProjectOverObjects, ObjectsWithFramesBeyondTheProjectAreClosedOnlyWhenTheUserAgrees)
{
    const QString two = writeProject("two", 2);
    const QString one = writeProject("one", 1);
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(two));
    EXPECT_TRUE(questions.isEmpty()) << "nothing beyond the project held frames";
    sv::Session& s = w->session();
    newObjectWithFrames(1);
    newObjectWithFrames(3);
    w->menuitem_New_Click();  // object 5, without frames
    ASSERT_EQ(s.ObjectCount, 5);
    const std::string projectBefore = s.net.ProjectPath;

    // "No": the open ends and every object stays as it was.
    answer = false;
    EXPECT_FALSE(ProjectCommands::of(*w).openProject(one));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0].toStdString(),
              "Объекты № 2, 3, 4 не входят в загружаемый проект и будут закрыты вместе со своими окнами и кадрами."
              "\r\n\r\nЗагрузить проект?");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(s.ObjectCount, 5);
    EXPECT_EQ(s.CurrentObject, 5);
    EXPECT_EQ(s.net.ProjectPath, projectBefore);
    EXPECT_EQ(s.object(4).ObjectWidth, 12);
    EXPECT_TRUE(s.object(4).CurrentFrameLoaded[2]);
    EXPECT_TRUE(s.object(2).computed());
    for (int n = 1; n <= 5; ++n) EXPECT_NE(w->sourceWindow(n, false), nullptr) << n;
    EXPECT_TRUE(messages.empty());

    // "Yes": the project's object replaces object 1 and the others go.
    answer = true;
    questions.clear();
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(one));
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(s.ObjectCount, 1);
    for (int n = 2; n <= 5; ++n) EXPECT_EQ(w->sourceWindow(n, false), nullptr) << n;

    // One object is named alone.
    questions.clear();
    newObjectWithFrames(1);
    w->menuitem_New_Click();
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(one));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0].toStdString(),
              "Объект № 2 не входит в загружаемый проект и будет закрыт вместе со своими окнами и кадрами."
              "\r\n\r\nЗагрузить проект?");
    EXPECT_EQ(s.ObjectCount, 1);

    // Objects without frames go without a question.
    questions.clear();
    w->menuitem_New_Click();
    w->menuitem_New_Click();
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(one));
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(s.ObjectCount, 1);
}

TEST_F(ProjectOverObjects, TheQuestionIsAWarningAnsweredYesOrNo)
{
    newObjectWithFrames(2);
    const QString one = writeProject("one", 1);
    ProjectCommands::of(*w).askToCloseObjects = questionBox;
    // The user reads the box and clicks "Нет".
    QString title, text, yes, no;
    QTimer user;
    user.setInterval(1);
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        auto* box = qobject_cast<QMessageBox*>(shown);
        if (!box) {
            if (shown) shown->close();  // a window of the open itself: the question came too late
            return;
        }
        title = box->windowTitle();
        text = box->text();
        yes = box->button(QMessageBox::Yes)->text();
        no = box->button(QMessageBox::No)->text();
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        box->button(QMessageBox::No)->click();
    });
    modal::setNonBlocking(false);
    user.start();
    const bool opened = ProjectCommands::of(*w).openProject(one);
    user.stop();
    modal::setNonBlocking(true);
    EXPECT_FALSE(opened);
    EXPECT_EQ(title, QStringLiteral("Внимание!"));
    EXPECT_EQ(text, QStringLiteral("Объект № 2 не входит в загружаемый проект и будет закрыт вместе со своими окнами и "
                                   "кадрами.\n\nЗагрузить проект?"));
    EXPECT_EQ(yes, QStringLiteral("Да"));
    EXPECT_EQ(no, QStringLiteral("Нет"));
    EXPECT_EQ(w->session().ObjectCount, 2);
    EXPECT_TRUE(w->session().object(2).CurrentFrameLoaded[1]);
}

TEST_F(ProjectOverObjects, AKeptSourceWindowShowsTheProjectObjectAlone)
{
    // Object 1 with six frames of 12 x 6: the compensator row shown by its button.
    FormChild* before = src();
    before->Command1->click();
    loadFrames("six", 6);
    ASSERT_FALSE(before->Picture4[5]->isHidden());
    ASSERT_EQ(before->tileImage(4).size(), QSize(12, 6));
    QMdiSubWindow* sub = w->subWindowFor(before);
    ASSERT_EQ(sub->windowIcon().cacheKey(), pixelWindowIcon().cacheKey());

    ASSERT_TRUE(ProjectCommands::of(*w).openProject(writeProject("four", 1)));
    ASSERT_TRUE(messages.empty()) << messages.front().text;
    FormChild* after = w->sourceWindow(1, false);
    ASSERT_EQ(after, before) << "the window is kept for the project's object";
    EXPECT_EQ(w->session().object(1).ObjectFrameCount, 4);
    // The four-frame layout: no compensator row, caption, pictograms or six-frame icon.
    for (int i = 4; i < 6; ++i) {
        SCOPED_TRACE(i);
        for (QWidget* c : std::initializer_list<QWidget*>{after->Picture4[i], after->Picture5[i], after->HScroll1[i],
                                                          after->VScroll1[i], after->Label1[i], after->Label14[i],
                                                          after->Label2[i]})
            EXPECT_FALSE(c->isVisibleTo(after)) << c->objectName().toStdString();
        EXPECT_EQ(after->tileFrame(i), 0);
        EXPECT_TRUE(after->Label14[i]->text().isEmpty());
    }
    EXPECT_FALSE(after->Label3->isVisibleTo(after));
    EXPECT_FALSE(after->Shape6->isVisibleTo(after));
    EXPECT_FALSE(after->Shape7->isVisibleTo(after));
    for (int n = 9; n <= 12; ++n) EXPECT_FALSE(after->Line[n]->isVisibleTo(after)) << n;
    EXPECT_NE(sub->windowIcon().cacheKey(), pixelWindowIcon().cacheKey());
    EXPECT_EQ(after->height(), after->designHeight());
    // The project's frames, 10 x 8, in the top row, named by their paths.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after->tileFrame(i), i + 1);
        EXPECT_EQ(after->tileImage(i).size(), QSize(10, 8));
        EXPECT_TRUE(after->Label14[i]->text().endsWith(QStringLiteral("four1_%1.bmp").arg(i + 1)));
    }
}

TEST_F(ProjectOverObjects, AReplacedObjectTakesItsProfileAway)
{
    const QString one = writeProject("one", 1);
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(one));
    FormChildResult* r = w->resultWindow(1, false);
    ASSERT_NE(r, nullptr);
    menu_Analiz_gorizon_Click(*w);
    auto* horizontal = w->findChild<QAction*>(QStringLiteral("menu_Analiz_gorizon"));
    ASSERT_TRUE(r->Line1.visible);
    ASSERT_TRUE(horizontal->isChecked());
    ASSERT_TRUE(formAnaliz(*w, false)->isVisible());

    ASSERT_TRUE(ProjectCommands::of(*w).openProject(one));
    ASSERT_EQ(w->resultWindow(1, false), r);
    EXPECT_EQ(w->session().object(1).ObjectAnalysisMode, 0);
    EXPECT_FALSE(r->Line1.visible);
    EXPECT_FALSE(r->Ellips2.visible);
    for (const char* item : {"menu_Analiz_vertik", "menu_Analiz_gorizon", "menu_Analiz_orkuzhn", "menu_Analiz_radius",
                             "menu_Analiz_select"})
        EXPECT_FALSE(w->findChild<QAction*>(QString::fromLatin1(item))->isChecked()) << item;
    EXPECT_FALSE(formAnaliz(*w, false)->isVisible());
    // The item switches the profile on again with one click.
    menu_Analiz_gorizon_Click(*w);
    EXPECT_TRUE(r->Line1.visible);
    EXPECT_TRUE(formAnaliz(*w, false)->isVisible());
}

// A project of three objects opened over five while a frame synthesis of one of them is held on
// its worker: the open waits for the work of the objects it replaces or closes, the object count
// is the project's, and the next new object is object 4, whichever object the held work was on.
TEST_F(ProjectOverObjects, TheNextNewObjectFollowsTheProjectsObjects)
{
    for (int held : {4, 5, 2}) {
        SCOPED_TRACE(held);
        sv::Session& s = w->session();
        const QString three = writeProject("three", 3);
        const QString five = writeProject("five", 5);
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(five));
        QApplication::processEvents();
        // Object `held` loses its 135° frame, and the synthesis of it is held on the worker.
        sv::ImageObject& o = s.object(held);
        o.CurrentFrameLoaded[3] = false;
        o.FrameLoaded[3] = false;
        FormChild* src = w->sourceWindow(held, false);
        std::atomic<bool> release{false};
        std::atomic<bool> holding{false};
        src->askYesNo = [](const QString&, const QString&) { return true; };
        src->chooseSaveFile = [this](const QString&, const QString&, const QString&) { return QDir(dir.path()).filePath("syn.bmp"); };
        src->message = [](const QString&, bool) {};
        BackgroundWork::onStart = [&](BackgroundWork& work) {
            work.progress().onShown = [&](float) {
                holding = true;
                while (!release) QThread::msleep(1);
            };
        };
        src->Command3_Click(3);
        BackgroundWork::onStart = nullptr;
        ASSERT_TRUE(svtest::eventually([&] { return holding.load(); }));
        // Let go once the open waits for it.
        bool waited = false;
        BackgroundWork::onWait = [&](BackgroundWork&) {
            waited = true;
            release = true;
        };
        const bool opened = ProjectCommands::of(*w).openProject(three);
        BackgroundWork::onWait = nullptr;
        release = true;
        ASSERT_TRUE(opened);
        EXPECT_TRUE(waited) << "the open did not wait for the work on the object it let go of";
        QTest::qWait(100);
        EXPECT_EQ(s.ObjectCount, 3);
        EXPECT_FALSE(o.CurrentFrameLoaded[3] && held > 3) << "the held synthesis was not delivered to a closed object";
        w->menuitem_New_Click();
        EXPECT_EQ(s.CurrentObject, 4);
        EXPECT_EQ(w->sourceWindow(4, false)->windowTitle(), QStringLiteral("Исходные изображения объекта № 4"));
        w->menuitem_Close_Click();
        QTest::qWait(50);
    }
}

}  // namespace

namespace {

// A project's addition kept as another single is told once the project is taken, after its
// questions; a question answered «Нет» takes nothing and tells nothing of it: the objects the
// project would close, a frame file not found, a frame of another size, a frame without a path.
TEST_F(ProjectOverObjects, AnAdditionIsToldOnlyOnceTheProjectIsTaken)
{
    enum class Asked { CloseObjects, Unfound, OtherSize, NoPath };
    QStringList events;  // the questions and the messages, in the order the user meets them
    ProjectCommands& c = ProjectCommands::of(*w);
    c.report = [&](const sv::ProjectMessage& m) {
        events << QStringLiteral("message: ") + QString::fromStdString(m.text);
    };
    c.askToCloseObjects = [&](const QString&) {
        events << QStringLiteral("question");
        return answer;
    };
    c.askToOpenWithoutFiles = [&](const QString&, const QString&) {
        events << QStringLiteral("question");
        return answer;
    };
    c.askContinueWithoutPath = [&](int, int) {
        events << QStringLiteral("question");
        return answer;
    };
    const QString kept = QStringLiteral("message: Добавка к яркости объекта № 1 в проекте равна 16777217; с одинарной "
                                        "точностью она хранится как 16777216. Действует добавка 16777216.");
    for (const Asked asked : {Asked::CloseObjects, Asked::Unfound, Asked::OtherSize, Asked::NoPath})
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(asked)) + (yes ? " Да" : " Нет"));
            const std::string name = "added" + std::to_string(static_cast<int>(asked)) + (yes ? "y" : "n");
            const QString project = writeProject(name, 1);
            QFile f(project);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            QString text = QString::fromUtf8(f.readAll());
            f.close();
            ASSERT_TRUE(text.contains(QStringLiteral("Добавка к яркости = 0,000")));
            text.replace(QStringLiteral("Добавка к яркости = 0,000"), QStringLiteral("Добавка к яркости = 16777217"));
            const QString frame2 = QDir(dir.path()).filePath(QString::fromStdString(name + "1_2.bmp"));
            if (asked == Asked::NoPath) text.remove(frame2);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text.toUtf8());
            f.close();
            if (asked == Asked::Unfound) { ASSERT_TRUE(QFile::remove(frame2)); }
            if (asked == Asked::OtherSize) file(name + "1_2.bmp", makeBmp8(12, 6));
            if (asked == Asked::CloseObjects) newObjectWithFrames(1);
            events.clear();
            answer = yes;
            const int objectsBefore = w->session().ObjectCount;
            EXPECT_EQ(c.openProject(project), yes);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_FALSE(events.isEmpty());
            EXPECT_EQ(events.front(), QStringLiteral("question"));
            EXPECT_EQ(events.contains(kept), yes) << events.join(QLatin1Char('|')).toStdString();
            if (yes) {
                EXPECT_EQ(events.indexOf(kept), 1) << "told right after the question that took the project";
                EXPECT_EQ(w->session().object(1).ObjectBrightnessAddition, 16777216.0f);
            } else {
                EXPECT_EQ(events.size(), 1) << events.join(QLatin1Char('|')).toStdString();
                EXPECT_EQ(w->session().ObjectCount, objectsBefore);
            }
        }
}

}  // namespace
