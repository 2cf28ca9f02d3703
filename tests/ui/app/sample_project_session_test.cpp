// The sample project in a session: a damaged project leaves the open objects as they were, what is
// saved opens again, closing an empty object hands the commands back to the computed ones, and the
// child windows stay where a user sees them.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <utility>

#include "engine/core/text_codec.h"
#include "tests/ui/app/computed_object.h"
#include "tests/ui/sample_sphere.h"
#include "engine/analysis/selection_walk.h"
#include "ui/analysis/FormAnaliz.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/analysis_menu.h"
#include "ui/core/PictureBox.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/frames/FormChild.h"
#include "ui/result/FormChildResult.h"

namespace {

struct SampleProjectSession : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;
    std::vector<sv::ProjectMessage> messages;
    QByteArray sample;

    void SetUp() override
    {
        start();
        // The sample project beside a copy of the sample frames, where its Windows paths lead.
        sv::testing::copySamples(dir.path());
        QFile f(path("recognition.txp"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        sample = f.readAll();
    }
    // The program started in `dir`, the open's messages kept.
    void start()
    {
        w = sv::testing::openQuietMainWindow(dir);
        w->resize(1400, 950);
        ProjectCommands::of(*w).report = [this](const sv::ProjectMessage& m) { messages.push_back(m); };
        ProjectCommands::of(*w).askGreyRule = [](sv::ImageObject&) {};
    }
    void restart()
    {
        sv::testing::closeDialogs(*w);
        w.reset();
        start();
    }
    void TearDown() override
    {
        sv::testing::closeDialogs(*w);
        w.reset();
    }
    QString path(const char* name) const { return QDir(dir.path()).filePath(QString::fromUtf8(name)); }
    QString write(const char* name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return f.fileName();
    }
    void openSample()
    {
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(path("recognition.txp")));
        ASSERT_TRUE(messages.empty()) << messages.front().text;
        QApplication::processEvents();
    }
    QMdiSubWindow* sub(QWidget* child) const { return w->subWindowFor(child); }
    QRect area() const { return w->mdi()->viewport()->rect(); }
};

TEST_F(SampleProjectSession, DamagedProjectLeavesTheSessionWhole)
{
    openSample();
    const sv::Session& s = w->session();
    ASSERT_EQ(s.ObjectCount, 3);
    const std::string firstFrame = s.object(1).ObjectFramePaths[0][0];
    const int object1Path = sample.indexOf("C:\\samples\\sphere-bmp8\\sphere_135_pol.bmp");
    const int object2 = sample.indexOf("Объект № 2");
    const int object2Paths = sample.indexOf("C:\\samples\\cylinder-bmp24");
    ASSERT_GT(object1Path, 0);
    // A frame slot without a path is asked about, as a training start asks; «Нет» opens nothing.
    std::vector<std::pair<int, int>> asked;
    ProjectCommands::of(*w).askContinueWithoutPath = [&](int object, int slot) {
        asked.emplace_back(object, slot);
        return false;
    };
    const struct {
        const char* what;
        int length;
        const char* named;  // a text the message holds; none when the file is refused by «Нет»
        std::pair<int, int> firstAsked;  // the frame slot asked about first
    } cuts[] = {
        {"inside the header", 100, "нет ни одного объекта", {}},
        {"inside object 1 before its paths", 700, nullptr, {1, 1}},
        {"inside object 1's last frame path", object1Path + 20, "обрывается посреди пути", {}},
        {"inside object 2 before its paths", object2Paths - 10, nullptr, {2, 1}},
        {"right after object 2's name", object2 + static_cast<int>(QByteArray("Объект № 2\r\n").size()), "объекта № 2 нет ширины", {}},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.what);
        messages.clear();
        asked.clear();
        const QString cutFile = write("cut.txp", sample.left(cut.length));
        EXPECT_FALSE(ProjectCommands::of(*w).openProject(cutFile));
        QApplication::processEvents();
        if (cut.named) {
            // Whatever the reader noticed on the way, the refusal comes last and names the fault.
            EXPECT_TRUE(asked.empty());
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages.back().kind, sv::ProjectMessage::Fatal);
            EXPECT_NE(messages.back().text.find(cut.named), std::string::npos) << messages.back().text;
        } else {
            ASSERT_FALSE(asked.empty());
            EXPECT_EQ(asked.front(), cut.firstAsked);
            for (const auto& m : messages) EXPECT_NE(m.kind, sv::ProjectMessage::Fatal) << m.text;
        }
        EXPECT_EQ(s.ObjectCount, 3);
        EXPECT_EQ(s.object(1).ObjectFramePaths[0][0], firstFrame);
        for (int n = 1; n <= 3; ++n) {
            ASSERT_NE(w->sourceWindow(n, false), nullptr) << n;
            EXPECT_TRUE(s.object(n).computed()) << n;
            FormChildResult* r = w->resultWindow(n, false);
            ASSERT_NE(r, nullptr) << n;
            EXPECT_TRUE(sub(r)->isVisible()) << n;
        }
    }
    // A file that ends right after an object's last line is a shorter project; the user agrees
    // to close objects 2 and 3.
    messages.clear();
    ProjectCommands::of(*w).askToCloseObjects = [](const QString&) { return true; };
    const int afterObject1 = sample.indexOf("\r\n", object1Path) + 2;
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(write("short.txp", sample.left(afterObject1))));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(s.ObjectCount, 1);
    EXPECT_TRUE(s.object(1).computed());
}

// The sample sphere's radius far beyond its image, opened over the sample: the selection's
// coordinates read the new box within the image, as the frame and the tables take it (or, where
// the radius allows no outline, the chosen point the tables then take), never the box of the object
// replaced, and what the analyses walk is the image.
TEST_F(SampleProjectSession, ASphereReachingFarBeyondItsImageReadsItsOwnBox)
{
    openSample();
    const QString sampleBox = w->resultWindow(1, false)->Text1->text();
    ASSERT_FALSE(sampleBox.isEmpty());
    const QByteArray line = "Радиус эллипса = 50.400";
    ASSERT_GT(sample.indexOf(line), 0);
    const struct {
        const char* radius;
        const char* text;
        bool fitted;
    } cases[] = {{"3000000000", "1 ; 1  —  160 ; 120", true},
                 {"1e30", "1 ; 1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        messages.clear();
        openSample();
        ASSERT_EQ(w->resultWindow(1, false)->Text1->text(), sampleBox);
        QByteArray far = sample;
        far.replace(line, QByteArray("Радиус эллипса = ") + c.radius);
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(write("far.txp", far)));
        QApplication::processEvents();
        const sv::ImageObject& o = w->session().object(1);
        ASSERT_EQ(o.ObjectSelectionKind, sv::SelectionEllipse);
        EXPECT_EQ(o.ObjectSphereFitted, c.fitted);
        EXPECT_EQ(w->resultWindow(1, false)->Text1->text(), QString::fromUtf8(c.text));
        if (!c.fitted) continue;
        const sv::SelectionBounds b = sv::selectionBounds(sv::walkedSelectionOf(o), o.table);
        EXPECT_EQ(b.x0, 1);
        EXPECT_EQ(b.y0, 1);
        EXPECT_EQ(b.x1, 160);
        EXPECT_EQ(b.y1, 120);
    }
}

TEST_F(SampleProjectSession, OpenedObjectsShowTheirScalesWholeAndTheirFramesByPath)
{
    openSample();
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        FormChildResult* r = w->resultWindow(n, false);
        QMdiSubWindow* s = sub(r);
        // The third scale's title ends inside the window, and the window inside the area.
        const QRect title = r->Label3->geometry();
        EXPECT_LE(title.right(), r->width() - 1);
        EXPECT_TRUE(area().contains(s->geometry())) << s->geometry().x() << "," << s->geometry().y();
        const QString tile = w->sourceWindow(n, false)->Label14[0]->text();
        EXPECT_TRUE(QFileInfo(tile).isAbsolute()) << tile.toStdString();
        EXPECT_EQ(tile.toStdString(), w->session().object(n).ObjectFramePaths[0][0]);
    }
}

TEST_F(SampleProjectSession, SavedProjectOpensAgainForEverySelectionKind)
{
    openSample();
    sv::Session& s = w->session();
    ProjectCommands& c = ProjectCommands::of(*w);
    ASSERT_EQ(s.object(1).ObjectSelectionKind, sv::SelectionEllipse);
    ASSERT_TRUE(s.object(1).ObjectSphereFitted);
    const struct {
        int kind;
        bool readsBack;
    } kinds[] = {
        {sv::SelectionRectangle, true},
        {sv::SelectionVerticalCylinder, true},
        {sv::SelectionHorizontalCylinder, true},
        {sv::SelectionPoint, false},
        {sv::SelectionWholeImage, false},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        messages.clear();
        QFile::remove(path("saved.txp"));
        s.object(3).ObjectSelectionKind = static_cast<std::int16_t>(k.kind);
        const sv::Result<void> saved = c.saveProject(path("saved.txp"));
        EXPECT_EQ(saved.ok(), k.readsBack);
        if (!k.readsBack) {
            EXPECT_NE(saved.error().find("объекта № 3"), std::string::npos) << saved.error();
            EXPECT_FALSE(QFile::exists(path("saved.txp")));
            continue;
        }
        ASSERT_TRUE(c.openProject(path("saved.txp")));
        EXPECT_TRUE(messages.empty()) << messages.front().text;
        EXPECT_EQ(s.object(1).ObjectSelectionKind, sv::SelectionEllipse);
        EXPECT_TRUE(s.object(1).ObjectSphereFitted);
        EXPECT_EQ(s.object(3).ObjectSelectionKind, k.kind);
    }
    // An ellipse chosen but never fitted (radius 0) is refused, and the file before stays.
    messages.clear();
    s.object(3).ObjectSelectionKind = sv::SelectionEllipse;
    s.object(3).ObjectSphereFitted = false;
    s.object(3).ObjectEllipseRadius = 0.0f;
    write("saved.txp", "old");
    const sv::Result<void> saved = c.saveProject(path("saved.txp"));
    ASSERT_FALSE(saved.ok());
    EXPECT_NE(saved.error().find("объекта № 3"), std::string::npos);
    QFile old(path("saved.txp"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
}

TEST_F(SampleProjectSession, ClosingAnEmptyObjectGivesTheCommandsBack)
{
    openSample();
    w->menuitem_New->trigger();
    QApplication::processEvents();
    ASSERT_EQ(w->session().ObjectCount, 4);
    EXPECT_FALSE(w->menuitem_New->isEnabled());
    // The new object's window opens where it is seen.
    EXPECT_TRUE(area().contains(sub(w->sourceWindow(4, false))->geometry().topLeft()));
    w->menuitem_Close->trigger();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_NE(w->session().CurrentObject, 4);
    EXPECT_TRUE(w->menuitem_New->isEnabled());
    EXPECT_TRUE(w->Command4->isEnabled());
    EXPECT_TRUE(w->menuitem_SaveAs->isEnabled());
    EXPECT_TRUE(w->menuitem_SaveTablesAs->isEnabled());
    EXPECT_FALSE(w->menuitem_Open->isEnabled());
    w->menuitem_New->trigger();
    EXPECT_EQ(w->session().ObjectCount, 5);
}

TEST_F(SampleProjectSession, CascadeAndMaximiseKeepTheWindowsUsable)
{
    openSample();
    w->menuitem_Cascade->trigger();
    QApplication::processEvents();
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* s : w->mdi()->subWindowList())
        if (s->isVisible()) shown << s;
    ASSERT_EQ(shown.size(), 6);
    for (QMdiSubWindow* s : shown) {
        SCOPED_TRACE(s->windowTitle().toStdString());
        EXPECT_GE(s->width(), 300);
        EXPECT_GE(s->height(), 150);
        EXPECT_TRUE(area().contains(s->geometry().topLeft()));
    }
    // A child moved beyond the workspace can be scrolled to.
    QMdiSubWindow* source = sub(w->sourceWindow(1, false));
    EXPECT_FALSE(w->mdi()->horizontalScrollBar()->isVisible());
    source->move(area().width() + 100, 0);
    QApplication::processEvents();
    EXPECT_TRUE(w->mdi()->horizontalScrollBar()->isVisible());
    source->move(0, 0);
    // A maximised child fills the workspace.
    source->showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(source->geometry(), w->mdi()->viewport()->rect());
    source->showNormal();
    QMdiSubWindow* result = sub(w->resultWindow(2, false));
    result->showMaximized();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(result->geometry(), w->mdi()->viewport()->rect()) << "the height fit leaves a maximised window alone";
}

// The first profile of an object that took the place of another shows nothing of that one: the
// graph is empty under the new object's axis and the map carries no line until the pointer crosses
// it. Object 1 is replaced by the project's 160 x 120 sphere; object 4, closed by the open, is
// made anew with frames of 40 x 30.
TEST_F(SampleProjectSession, TheFirstProfileOfAReplacedObjectShowsNothingOfTheOldOne)
{
    const struct {
        int object;
        const char* width;
    } cases[] = {{1, "160"}, {4, "40"}};
    auto result = [&](int n) { return w->resultWindow(n, false); };
    auto activate = [&](int n) {
        w->mdi()->setActiveSubWindow(sub(result(n)));
        ASSERT_EQ(w->session().CurrentObject, n);
    };
    auto hover = [&](int n, int x, int y) {
        const int z = result(n)->zoom();
        QTest::mouseMove(result(n)->Picture11, QPoint((x - 1) * z + z / 2, (y - 1) * z + z / 2));
    };
    auto horizontal = [&] {
        QAction* a = w->findChild<QAction*>(QStringLiteral("menu_Analiz_gorizon"));
        a->setEnabled(true);
        a->trigger();
    };
    auto blank = [](const PictureBox* p) {
        const QImage& img = p->surface();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != qRgb(255, 255, 255)) return false;
        return true;
    };
    auto map = [&](int n) { return result(n)->Picture11->grab().toImage(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        restart();
        // The object before: six frames of 30 x 20, its horizontal profile drawn.
        for (int n = 2; n <= c.object; ++n) w->menuitem_New_Click();
        svtest::computeCurrentObject(*w, 6, 30, 20);
        activate(c.object);
        horizontal();
        hover(c.object, 10, 7);
        ASSERT_FALSE(blank(formAnaliz(*w, false)->Picture1));

        ProjectCommands::of(*w).askToCloseObjects = [](const QString&) { return true; };
        openSample();
        if (c.object > w->session().ObjectCount) {
            w->menuitem_New_Click();
            ASSERT_EQ(w->session().CurrentObject, c.object);
            svtest::computeCurrentObject(*w, 4, 40, 30);
        }
        activate(c.object);
        const QImage before = map(c.object);
        horizontal();
        FormAnaliz* graph = formAnaliz(*w, false);
        ASSERT_NE(graph, nullptr);
        EXPECT_TRUE(graph->isVisible());
        EXPECT_TRUE(blank(graph->Picture1));
        EXPECT_EQ(graph->Label2->text(), QString::fromLatin1(c.width));
        EXPECT_TRUE(map(c.object) == before) << "no line on the map before the pointer is on it";

        // The pointer on the map draws the new object's profile and line.
        hover(c.object, 10, 7);
        EXPECT_FALSE(blank(graph->Picture1));
        EXPECT_FALSE(map(c.object) == before);
    }
}

// Frames found beside the project but of another size than the project gives their objects are not
// read by the open either: a project whose frames all have another size is refused and the user's
// computed sphere stays; with some of them, the one question names them with both sizes, and
// «Да» opens the project without them and without a warning for each.
TEST_F(SampleProjectSession, AProjectWhoseFramesHaveAnotherSizeLeavesTheUsersObjects)
{
    const sv::Session& s = w->session();
    sv::testing::loadSampleSphere(*w);
    const auto table = s.object(1).table.planes;
    QStringList questions;
    ProjectCommands::of(*w).askToOpenWithoutFiles = [&](const QString&, const QString& q) {
        questions << q;
        return true;
    };
    // Every object one column wider in the project than its frames.
    QByteArray wider = sample;
    for (const auto& [from, to] : {std::pair{"160", "161"}, std::pair{"120", "121"}, std::pair{"64", "65"}}) {
        const QByteArray key = QByteArray("Ширина изображения = ") + from;
        ASSERT_EQ(wider.count(key), 1) << key.constData();
        wider.replace(key, QByteArray("Ширина изображения = ") + to);
    }
    messages.clear();
    EXPECT_FALSE(ProjectCommands::of(*w).openProject(write("wider.txp", wider)));
    QApplication::processEvents();
    EXPECT_TRUE(questions.isEmpty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, sv::ProjectMessage::Fatal);
    EXPECT_NE(messages[0].text.find("sphere_0_pol.bmp (160 x 120, в проекте 161 x 120)"), std::string::npos) << messages[0].text;
    EXPECT_EQ(s.ObjectCount, 1);
    ASSERT_TRUE(s.object(1).computed());
    for (std::size_t k = 0; k < table.size(); ++k)
        EXPECT_TRUE(s.object(1).table.planes[k] == table[k]) << "plane " << k + 1 << " of the sphere's table changed";

    // Only the sphere wider: the question names its frames, «Да» opens the other two objects.
    QByteArray sphereWider = sample;
    sphereWider.replace("Ширина изображения = 160", "Ширина изображения = 161");
    messages.clear();
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(write("sphere_wider.txp", sphereWider)));
    QApplication::processEvents();
    ASSERT_EQ(questions.size(), 1);
    for (const char* angle : {"0", "45", "90", "135"})
        EXPECT_TRUE(questions[0].contains(QStringLiteral("sphere_%1_pol.bmp (160 x 120, в проекте 161 x 120)").arg(QLatin1String(angle))));
    for (const auto& m : messages) ADD_FAILURE() << "said again: " << m.text;
    EXPECT_EQ(s.ObjectCount, 3);
    EXPECT_FALSE(s.object(1).computed());
    EXPECT_TRUE(s.object(2).computed());
    EXPECT_TRUE(s.object(3).computed());
}

}  // namespace

// An open ends with object 1 current and its map the active window: the window in front is the
// object the menus, the panel and the commands act on, not the last object the open drew.
TEST_F(SampleProjectSession, TheOpenEndsWithTheCurrentObjectsMapInFront)
{
    openSample();
    ASSERT_EQ(w->session().ObjectCount, 3);
    EXPECT_EQ(w->session().CurrentObject, 1);
    EXPECT_EQ(w->mdi()->activeSubWindow(), sub(w->resultWindow(1, false)));
}

// A project whose frames cannot be found where it lies is judged before anything is replaced. None
// found: one message naming every file once, and the user's objects (a computed sphere, objects the
// project would close) stay as they were, without a question. Some found: one question naming the
// others; «Нет» leaves everything, «Да» opens the project without them and says nothing more of them.
TEST_F(SampleProjectSession, AProjectWhoseFramesAreNotFoundLeavesTheUsersObjects)
{
    const sv::Session& s = w->session();
    sv::testing::loadSampleSphere(*w);
    // Objects 2 to 4 hold a frame each: a project of three objects would close object 4.
    const QString sphere = QStringLiteral(STOKESVIEW_SOURCE_DIR "/samples/sphere-bmp8/sphere_0_pol.bmp");
    for (int n = 2; n <= 4; ++n) {
        w->setNewObjectEnabled(true);
        w->menuitem_New_Click();
        ASSERT_TRUE(FrameLoadCommand::of(*w).loadChosenFile(sphere).loaded);
        sv::testing::closeDialogs(*w);
    }
    ASSERT_EQ(s.ObjectCount, 4);
    const auto table = s.object(1).table.planes;
    QStringList questions;
    bool answer = false;
    ProjectCommands::of(*w).askToCloseObjects = [&](const QString& q) {
        questions << q;
        return true;
    };
    ProjectCommands::of(*w).askToOpenWithoutFiles = [&](const QString&, const QString& q) {
        questions << q;
        return answer;
    };
    const auto objectsStay = [&] {
        EXPECT_EQ(s.ObjectCount, 4);
        EXPECT_TRUE(s.object(1).computed());
        for (std::size_t k = 0; k < table.size(); ++k) {
            const auto& now = s.object(1).table.planes[k];
            EXPECT_TRUE(now.size() == table[k].size() && std::memcmp(now.data(), table[k].data(), now.size() * sizeof(float)) == 0)
                << "plane " << k + 1 << " of the sphere's table changed";
        }
        for (int n = 2; n <= 4; ++n) EXPECT_TRUE(s.object(n).CurrentFrameLoaded[0]) << n;
        for (int n = 1; n <= 4; ++n) EXPECT_NE(w->sourceWindow(n, false), nullptr) << n;
    };

    // The sample project alone in an empty folder.
    QTemporaryDir alone;
    const QString lone = QDir(alone.path()).filePath(QStringLiteral("recognition.txp"));
    ASSERT_TRUE(QFile::copy(path("recognition.txp"), lone));
    messages.clear();
    EXPECT_FALSE(ProjectCommands::of(*w).openProject(lone));
    QApplication::processEvents();
    EXPECT_TRUE(questions.isEmpty()) << questions.join("\n").toStdString();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, sv::ProjectMessage::Fatal);
    const std::string& text = messages[0].text;
    for (const char* frame : {"sphere-bmp8\\sphere_0_pol.bmp", "sphere-bmp8\\sphere_135_pol.bmp",
                              "cylinder-bmp24\\vcylinder_45_pol.bmp", "plane-st6\\plane_90_pol.f1"}) {
        const std::size_t at = text.find(frame);
        ASSERT_NE(at, std::string::npos) << frame << " is not named in " << text;
        EXPECT_EQ(text.find(frame, at + 1), std::string::npos) << frame << " is named twice";
    }
    objectsStay();

    // Beside the sample frames, two of which are gone.
    ASSERT_TRUE(QFile::remove(path("sphere-bmp8/sphere_90_pol.bmp")));
    ASSERT_TRUE(QFile::remove(path("cylinder-bmp24/vcylinder_45_pol.bmp")));
    messages.clear();
    EXPECT_FALSE(ProjectCommands::of(*w).openProject(path("recognition.txp")));
    QApplication::processEvents();
    ASSERT_EQ(questions.size(), 1);
    for (const char* frame : {"sphere_90_pol.bmp", "vcylinder_45_pol.bmp"})
        EXPECT_EQ(questions[0].count(QString::fromUtf8(frame)), 1) << frame;
    EXPECT_FALSE(questions[0].contains(QStringLiteral("sphere_0_pol.bmp")));
    EXPECT_TRUE(messages.empty());
    objectsStay();

    answer = true;
    questions.clear();
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(path("recognition.txp")));
    QApplication::processEvents();
    ASSERT_EQ(questions.size(), 2);  // the files, then the closing of object 4
    for (const auto& m : messages) ADD_FAILURE() << "said again: " << m.text;
    EXPECT_EQ(s.ObjectCount, 3);
    EXPECT_FALSE(s.object(1).computed());
    EXPECT_FALSE(s.object(2).computed());
    EXPECT_TRUE(s.object(3).computed());
    EXPECT_FALSE(s.object(1).CurrentFrameLoaded[2]);
    EXPECT_TRUE(s.object(1).CurrentFrameLoaded[3]);
}

// A project written on a Russian system names its frames in the Windows code page, and frames
// copied from there keep those bytes as their names: the open finds them, the tiles name them in
// letters, and the project the program saves (UTF-8 text) opens them again.
TEST_F(SampleProjectSession, FramesNamedInTheWindowsCodePageOpenAndSaveBack)
{
    QByteArray text = sample;
    for (const char* angle : {"0", "45", "90", "135"}) {
        const QByteArray from = QByteArray("C:\\samples\\sphere-bmp8\\sphere_") + angle + "_pol.bmp";
        ASSERT_TRUE(text.contains(from));
        text.replace(from, QByteArray("C:\\Снимки\\шар_") + angle + ".bmp");
        const std::string name = *sv::utf8ToCp1251("шар_" + std::string(angle) + ".bmp");
        std::filesystem::copy_file(std::filesystem::path(path("sphere-bmp8").toStdString()) /
                                       ("sphere_" + std::string(angle) + "_pol.bmp"),
                                   std::filesystem::path(dir.path().toStdString()) / name);
    }
    const auto inCodePage = sv::utf8ToCp1251(text.toStdString());
    ASSERT_TRUE(inCodePage.has_value());
    write("cp1251.txp", QByteArray::fromStdString(*inCodePage));
    // The window of the moment: a restart makes another.
    const auto opened = [&](const char* project) {
        SCOPED_TRACE(project);
        const sv::Session& s = w->session();
        messages.clear();
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(path(project)));
        QApplication::processEvents();
        for (const auto& m : messages) ADD_FAILURE() << m.text;
        for (int slot = 1; slot <= 4; ++slot) EXPECT_TRUE(s.object(1).CurrentFrameLoaded[static_cast<std::size_t>(slot - 1)]);
        EXPECT_TRUE(s.object(1).ObjectFramePaths[0][0].ends_with(*sv::utf8ToCp1251("шар_0.bmp")));
        EXPECT_TRUE(w->sourceWindow(1, false)->Label14[0]->text().endsWith(QStringLiteral("шар_0.bmp")));
    };
    opened("cp1251.txp");
    const sv::Result<void> saved = ProjectCommands::of(*w).saveProject(path("saved.txp"));
    ASSERT_TRUE(saved.ok()) << saved.error();
    QFile f(path("saved.txp"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray again = f.readAll();
    EXPECT_TRUE(sv::looksLikeUtf8(again.toStdString()));
    EXPECT_TRUE(again.contains("шар_0.bmp"));
    restart();
    opened("saved.txp");
    // The temporary folder's own removal reads names as text: the code page's names go first.
    sv::testing::closeDialogs(*w);
    w.reset();
    for (const char* angle : {"0", "45", "90", "135"})
        std::filesystem::remove(std::filesystem::path(dir.path().toStdString()) /
                                *sv::utf8ToCp1251("шар_" + std::string(angle) + ".bmp"));
    start();
}
