// Frame shifts stay with the frames they were set for. A project's object that takes the place of
// the user's object keeps that object's shifts only when it names the same frame files at the same
// size and reads the same pictures from them; any other object starts unaligned, gets its frame-shift window on its first computation
// and computes the table a fresh program computes from the same project.
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "engine/network/project_writer.h"
#include "tests/ui/frames/frame_load_fixture.h"
#include "tests/ui/patience.h"
#include "tests/ui/worker_gate.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/core/PictureBox.h"
#include "ui/core/modal.h"
#include "ui/shift/FormDisplShift.h"

using namespace svtest;

namespace {

// Frame k of set `set`: grey, textured, different for every set and slot.
Bytes frameOf(int set, int k, int width, int height)
{
    return makeBmp24(width, height, false, [set, k](int x, int y) {
        const auto v = static_cast<std::uint8_t>((x * (31 + 7 * set) + y * (53 + 11 * k) + 13 * k * set) % 180 + 30);
        return Rgb{v, v, v};
    });
}

enum class Replaced { SameFramesAndSize, OtherFrames, OtherSize, SameNamesOtherPicture };

struct ProjectFrameShifts : FrameLoadFixture {
    std::vector<sv::ProjectMessage> messages;
    int toolsShown = 0;
    std::function<void()> atTool;  // looks at the program while a frame-shift window is up

    void quiet()
    {
        ProjectCommands::of(*w).report = [this](const sv::ProjectMessage& m) { messages.push_back(m); };
        ProjectCommands::of(*w).askGreyRule = [](sv::ImageObject&) {};
    }
    void SetUp() override
    {
        FrameLoadFixture::SetUp();
        quiet();
    }
    void restart()
    {
        sv::testing::closeDialogs(*w);
        w.reset();
        FrameLoadFixture::SetUp();
        quiet();
    }
    // The four frames of set `set` at `width` x `height`, written once; their paths.
    std::vector<QString> frameSet(int set, int width, int height)
    {
        std::vector<QString> paths;
        for (int k = 1; k <= 4; ++k)
            paths.push_back(file("set" + std::to_string(set) + "_" + std::to_string(k) + ".bmp", frameOf(set, k, width, height)));
        return paths;
    }
    QString projectOf(const std::vector<QString>& frames, int width, int height)
    {
        sv::NetworkSettings net;
        net.ReferenceObjectCount = 1;
        sv::ReferenceObject& r = net.reference(1);
        r.ObjectWidth = width;
        r.ObjectHeight = height;
        r.ObjectSelectionKind = sv::SelectionRectangle;
        r.ObjectPointX = r.ObjectPointY = 1;
        r.ObjectCornerX = width;
        r.ObjectCornerY = height;
        for (std::size_t i = 0; i < 4; ++i) r.ObjectFramePaths[i] = frames[i].toStdString();
        const QString project = QDir(dir.path()).filePath(QStringLiteral("one.txp"));
        EXPECT_TRUE(sv::saveProject(std::filesystem::u8path(project.toStdString()), net, 1001.0, '.').ok());
        return project;
    }
    // The user's object 1 from `frames`: computed, its 135° frame moved by one pixel in its
    // frame-shift window, or only loaded (never aligned).
    void userObject(const std::vector<QString>& frames, bool aligned)
    {
        FrameLoadCommand& load = FrameLoadCommand::of(*w);
        if (aligned) load.startComputation = [this](int n) { НачальныйРасчётПоляризацииИОформление(*w, n); };
        for (const QString& f : frames) open(f);
        sv::ImageObject& o = w->session().object(1);
        if (!aligned) {
            ASSERT_TRUE(o.framesOneToFourLoaded());
            ASSERT_FALSE(o.ObjectShiftChecked);
            return;
        }
        ComputationStart& cs = ComputationStart::of(*w);
        ASSERT_TRUE(svtest::eventually([&] {
            auto* tool = qobject_cast<FormDisplShift*>(cs.waitingDialog());
            return tool && tool->isVisible();
        }));
        auto* tool = qobject_cast<FormDisplShift*>(cs.waitingDialog());
        tool->object().FrameShiftX[3] = 1;
        tool->Command6->click();
        ASSERT_TRUE(svtest::eventually([&] {
            sv::testing::closeDialogs(*w);
            return !cs.running() && o.computed();
        }));
        ASSERT_TRUE(o.ObjectShiftChecked);
        ASSERT_EQ(o.shiftX(4), 1);
    }
    // Opens the project as the user does: each frame-shift window is counted and confirmed as it
    // came, any other modal window is a failure.
    void openProject(const QString& project)
    {
        toolsShown = 0;
        modal::setNonBlocking(false);
        QTimer user;
        user.setInterval(1);
        int others = 0;
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget* shown = QApplication::activeModalWidget();
            if (!shown) return;
            if (auto* tool = qobject_cast<FormDisplShift*>(shown)) {
                ++toolsShown;
                if (atTool) atTool();
                tool->Command6->click();
            } else {
                ++others;
                shown->close();
            }
        });
        user.start();
        const bool opened = ProjectCommands::of(*w).openProject(project);
        user.stop();
        modal::setNonBlocking(true);
        ASSERT_TRUE(opened);
        EXPECT_EQ(others, 0);
        EXPECT_TRUE(messages.empty()) << messages.front().text;
    }
};

TEST_F(ProjectFrameShifts, AProjectsObjectKeepsTheShiftsOfTheObjectItReplacesOnlyForTheSameFrames)
{
    const auto userFrames = frameSet(1, 20, 15);
    const auto otherFrames = frameSet(2, 20, 15);
    const auto otherSize = frameSet(3, 16, 12);
    for (Replaced replaced : {Replaced::SameFramesAndSize, Replaced::OtherFrames, Replaced::OtherSize, Replaced::SameNamesOtherPicture})
        for (bool aligned : {true, false}) {
            SCOPED_TRACE(std::string(replaced == Replaced::SameFramesAndSize ? "same frames and size"
                                     : replaced == Replaced::OtherFrames    ? "other frames"
                                     : replaced == Replaced::OtherSize      ? "other size"
                                                                            : "the 135° file overwritten by another picture of its size") +
                         (aligned ? ", aligned with a shift" : ", not aligned"));
            restart();
            if (replaced == Replaced::SameNamesOtherPicture) {
                // The user's frames as they were when aligned, then the 135° file written over by the
                // 135° frame of another set: the same name, path and size, another picture.
                frameSet(1, 20, 15);
                userObject(userFrames, aligned);
                if (HasFatalFailure()) return;
                file("set1_4.bmp", frameOf(2, 4, 20, 15));
            } else {
                userObject(userFrames, aligned);
            }
            if (HasFatalFailure()) return;
            const bool otherSet = replaced != Replaced::SameFramesAndSize;
            const auto& projectFrames = replaced == Replaced::OtherFrames ? otherFrames
                                        : replaced == Replaced::OtherSize ? otherSize
                                                                          : userFrames;
            const int width = replaced == Replaced::OtherSize ? 16 : 20, height = replaced == Replaced::OtherSize ? 12 : 15;
            const QString project = projectOf(projectFrames, width, height);
            openProject(project);
            if (HasFatalFailure()) return;
            const sv::ImageObject& o = w->session().object(1);
            ASSERT_TRUE(o.computed());
            EXPECT_EQ(o.ObjectWidth, width);
            const bool kept = aligned && !otherSet;
            // Its own frames aligned before keep their shift and are not asked again; any other
            // object is asked, as in a fresh program.
            EXPECT_EQ(toolsShown, kept ? 0 : 1);
            EXPECT_TRUE(o.ObjectShiftChecked);
            EXPECT_EQ(o.shiftX(4), kept ? 1 : 0);
            const sv::PixelParameters table = o.table;

            // A fresh program opening the same project computes the same table unless the object
            // kept the user's shift.
            restart();
            openProject(project);
            if (HasFatalFailure()) return;
            EXPECT_EQ(toolsShown, 1);
            const sv::ImageObject& fresh = w->session().object(1);
            ASSERT_TRUE(fresh.computed());
            const bool sameTable = fresh.table.planes == table.planes;
            EXPECT_EQ(sameTable, !kept);
        }
}

// The indicator panel reads out a pixel of the user's object; a project puts another object in its
// place. Under that object's frame-shift window, before it has any values, the panel shows none of
// the object that went: its captions, no coordinates, blank pictures.
TEST_F(ProjectFrameShifts, ThePanelShowsNothingOfTheObjectAProjectReplaced)
{
    userObject(frameSet(1, 20, 15), true);
    if (HasFatalFailure()) return;
    w->showChosenPointReadout();
    ASSERT_NE(w->Label16->text(), QStringLiteral("Интенсивность:")) << "the user's object's pixel is read out";
    ASSERT_NE(w->Label10->text(), QStringLiteral("X:"));

    QStringList texts;
    bool blank = false;
    atTool = [&] {
        texts = {w->Label10->text(), w->Label11->text(), w->Label16->text(), w->Label1->text(), w->Label2->text(),
                 w->Label3->text()};
        const QImage& bar = w->Picture1->surface();
        blank = true;
        for (int y = 0; y < bar.height(); ++y)
            for (int x = 0; x < bar.width(); ++x) blank = blank && bar.pixel(x, y) == bar.pixel(0, 0);
    };
    openProject(projectOf(frameSet(2, 20, 15), 20, 15));
    if (HasFatalFailure()) return;
    ASSERT_EQ(toolsShown, 1);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("X:"), QStringLiteral("Y:"), QStringLiteral("Интенсивность:"),
                                  QStringLiteral("Степень поляризации:"), QStringLiteral("Угол эллип-ти:"),
                                  QStringLiteral("Азимут:")}));
    EXPECT_TRUE(blank) << "the degree bar of the object that went";
    // Computed, the project's object has its own chosen point read out.
    EXPECT_NE(w->Label16->text(), QStringLiteral("Интенсивность:"));
}

// Esc and Return typed while a project's frames load answer nothing: they reach no window then,
// nor later the project object's frame-shift window, which waits for the user (kept for after the
// load, either key would close it as it opens). Typed during a frame read, and during the
// alignment check that comes just before the window.
TEST_F(ProjectFrameShifts, KeysTypedDuringTheLoadLeaveTheFrameShiftWindowOpen)
{
    // Sees the keys that get through to the program; installed first, it sees them after the
    // program's own filters.
    struct KeySpy : QObject {
        QStringList seen;
        bool eventFilter(QObject* watched, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)
                seen << QString::fromLatin1(watched->metaObject()->className());
            return false;
        }
    } spy;
    qApp->installEventFilter(&spy);
    const std::vector<QString> frames = frameSet(1, 20, 15);
    for (const char* work : {"загрузка кадра", "расчёт параметров"}) {
        SCOPED_TRACE(work);
        spy.seen.clear();
        svtest::WorkerGate gate(QString::fromUtf8(work));
        bool typed = false;
        QTimer user;
        user.setInterval(1);
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (typed || !gate.holdsNow()) return;
            typed = true;
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
            for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
                QTest::keyClick(focus, key);
                QTest::keyClick(w.get(), key);
            }
            gate.release();
        });
        user.start();
        openProject(projectOf(frames, 20, 15));
        user.stop();
        if (HasFatalFailure()) break;
        EXPECT_TRUE(typed);
        EXPECT_EQ(spy.seen, QStringList()) << "keys typed during the load reached a window";
        // The frame-shift window opened and waited until the user confirmed it.
        EXPECT_EQ(toolsShown, 1);
        EXPECT_TRUE(w->session().object(1).computed());
        restart();
    }
    qApp->removeEventFilter(&spy);
}

// The main window's close box clicked while a project's frames load closes the program once the
// load is over, not in its middle: the project's object still gets its frame-shift window.
TEST_F(ProjectFrameShifts, TheCloseBoxDuringTheLoadClosesTheProgramAfterIt)
{
    const std::vector<QString> frames = frameSet(1, 20, 15);
    ASSERT_TRUE(w->windowHandle());
    svtest::WorkerGate gate(QStringLiteral("загрузка кадра"));
    bool clicked = false, openAfterTheClick = false;
    QTimer user;
    user.setInterval(1);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (clicked || !gate.holdsNow()) return;
        clicked = true;
        w->windowHandle()->close();  // as the window system sends the close box's click
        openAfterTheClick = w->isVisible();
        gate.release();
    });
    user.start();
    openProject(projectOf(frames, 20, 15));
    user.stop();
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(openAfterTheClick) << "the program closed in the middle of the load";
    EXPECT_EQ(toolsShown, 1);
    EXPECT_TRUE(svtest::eventually([&] { return !w->isVisible(); })) << "the close box's click was lost";
}

}  // namespace
