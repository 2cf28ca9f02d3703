// The shape question typed into at once, as the window system gives the typing, under X with a
// window manager: the user drags a rectangle and types its slope, Tab, its direction and Return
// from 0 to 12 ms after the release that opens the question, keys 3 to 100 ms apart, before the
// window manager has made the question the active window. Every key reaches the question's boxes
// in order: the slope and the direction typed are the object's, and the project saved holds them.
// The drag and the keys are the X server's own (xdotool); elsewhere (the offscreen platform of the
// test runs) there is no window system to type through, and the test is skipped.
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <gtest/gtest.h>

#include "engine/result/selection.h"
#include "tests/ui/app/missing_frame_project.h"
#include "tests/ui/app/selection_fixture.h"
#include "tests/ui/patience.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/result/FormChildResult.h"
#include "ui/result/FormSelection.h"

using namespace svtest;

namespace {

// How long one try may take before it fails instead of waiting for a key that never comes.
constexpr int kTryMs = 20000;

class ShapeTypedThroughX : public SelectionFixture {
protected:
    QString xdotool;
    QPointer<QProcess> typist;

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "no X window system to type through";
        xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool.isEmpty()) GTEST_SKIP() << "no xdotool";
        SelectionFixture::SetUp();
        w->session().setDecimalSeparator(',');
        GreyProjectFrames frames;
        frames.separator = ',';
        const QString project = writeGreyProject(*this, "plane", false, [](sv::ReferenceObject& r) {
            r.ObjectSelectionKind = sv::SelectionRectangle;
            r.ObjectPointX = 5, r.ObjectPointY = 4, r.ObjectCornerX = 20, r.ObjectCornerY = 12;
        }, frames);
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
        waitForComputation();
        ASSERT_TRUE(o().computed());
        w->move(40, 40);
        w->resize(780, 580);
        w->show();
        QMdiSubWindow* sub = w->subWindowFor(r());
        ASSERT_NE(sub, nullptr);
        sub->setGeometry(0, 0, 420, 430);
        w->mdi()->setActiveSubWindow(sub);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), kPatienceMs));
        ASSERT_TRUE(r()->Option3->isChecked()) << "the rectangle tool";
    }
    void TearDown() override
    {
        // No key or press of one try is left to reach the next, nor the test's end.
        if (typist && typist->state() != QProcess::NotRunning) {
            typist->kill();
            typist->waitForFinished(5000);
        }
        delete typist;
        if (!w) return;
        if (FormSelection* q = FormSelection::askedAbout(w.get(), 1)) q->withdraw();
        SelectionFixture::TearDown();
    }

    // Map pixel (x, y) on the screen.
    QPoint onScreen(int x, int y) { return r()->Picture11->mapToGlobal(at(x, y).toPoint()); }

    // The X server's pointer brought onto `p` of the map, once the window manager has put the
    // window where the program places it and the map lies there under the pointer.
    bool pointerOnMapAt(QPoint p)
    {
        const auto n = [](int v) { return QString::number(v); };
        QProcess mover;
        mover.start(xdotool, {QStringLiteral("mousemove"), QStringLiteral("--sync"), n(p.x() + 3), n(p.y() + 3),
                              QStringLiteral("mousemove"), QStringLiteral("--sync"), n(p.x()), n(p.y())});
        const bool moved = mover.waitForFinished(5000);
        if (!moved) mover.kill();
        return moved && QTest::qWaitFor(
                            [&] {
                                return QCursor::pos() == p && QApplication::widgetAt(p) == r()->Picture11 && r()->Picture11->underMouse();
                            },
                            kTryMs);
    }

    // One try: a rectangle of another size each time (each is a new one) dragged by the X server's
    // pointer and, `wait` ms after its release, `keys` (each by its name) typed `delay` ms apart.
    // Done once the typing has ended and the question has come and gone; `asked` and `gone` tell
    // whether it came and whether it went.
    void dragAndType(int attempt, int wait, int delay, const QStringList& keys, bool& asked, bool& gone)
    {
        asked = gone = false;
        const QPoint from = onScreen(6 + attempt % 3, 5), to = onScreen(25 + attempt % 5, 18);
        const auto n = [](int v) { return QString::number(v); };
        // A new press, not the second of a double click with the last try's (or test's) press.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        ASSERT_TRUE(pointerOnMapAt(from)) << "the map lies under the pointer";
        delete typist;
        typist = new QProcess;
        // (xdotool's type would take the commands after it as text to type.)
        typist->start(xdotool, QStringList{QStringLiteral("mousedown"), QStringLiteral("1"),
                                           QStringLiteral("mousemove"), n(from.x() + 5), n(from.y() + 5), QStringLiteral("mousemove"), n(to.x()), n(to.y()),
                                           QStringLiteral("mouseup"), QStringLiteral("1"), QStringLiteral("sleep"), QString::number(wait / 1000.0),
                                           QStringLiteral("key"), QStringLiteral("--delay"), n(delay)} +
                                   keys);
        ASSERT_TRUE(typist->waitForStarted(5000));
        // A key lost leaves the question up, and the try ends when the typing has ended.
        gone = QTest::qWaitFor(
            [&] {
                FormSelection* q = FormSelection::askedAbout(w.get(), 1);
                asked = asked || q;
                return typist->state() == QProcess::NotRunning && !q && asked;
            },
            kTryMs);
        if (typist->state() != QProcess::NotRunning) {
            typist->kill();
            typist->waitForFinished(5000);
        }
        QTest::qWait(delay + 50);
        EXPECT_EQ(o().ObjectPointX, 6 + attempt % 3);
        EXPECT_EQ(o().ObjectCornerX, 25 + attempt % 5);
    }

    // The question of the last try gone, the main window active again for the next.
    void nextTry()
    {
        if (FormSelection* q = FormSelection::askedAbout(w.get(), 1)) q->withdraw();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), kPatienceMs));
    }
};

// Twenty tries: the slope, Tab, the direction and Return typed from 0 to 12 ms after the release.
// Each try types other numbers, so that a key lost or misplaced shows in the values saved.
TEST_F(ShapeTypedThroughX, EveryKeyTypedFromTheReleaseOnReachesTheQuestion)
{
    const int waits[] = {0, 2, 5, 12};
    const int delays[] = {3, 12, 40, 100};
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int wait = waits[attempt % 4], delay = delays[(attempt / 4) % 4];
        const int slope = 21 + attempt, direction = 91 + attempt;
        SCOPED_TRACE("try " + std::to_string(attempt) + ": " + std::to_string(wait) + " ms after the release, keys " +
                     std::to_string(delay) + " ms apart");
        o().ObjectAskShape = true;
        o().ObjectPlaneSlope = 5.0f;
        o().ObjectSlopeDirection = 7.0f;
        QStringList keys;
        for (const QChar c : QString::number(slope)) keys << c;
        keys << QStringLiteral("Tab");
        for (const QChar c : QString::number(direction)) keys << c;
        keys << QStringLiteral("Return");
        bool asked = false, answered = false;
        dragAndType(attempt, wait, delay, keys, asked, answered);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(asked) << "the rectangle asked its shape";
        EXPECT_TRUE(answered) << "Return answered the question";
        EXPECT_EQ(o().ObjectPlaneSlope, float(slope));
        EXPECT_EQ(o().ObjectSlopeDirection, float(direction));
        EXPECT_FALSE(o().ObjectAskShape);
        nextTry();
        if (HasFatalFailure()) return;
    }
    // The last answer as the project saved holds it, in radians.
    const QString path = QDir(dir.path()).filePath(QStringLiteral("typed.txp"));
    ASSERT_TRUE(ProjectCommands::of(*w).saveProject(path).ok());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(saved.contains(QStringLiteral("Наклон плоскости = 0,69813"))) << "40°";
    EXPECT_TRUE(saved.contains(QStringLiteral("Угол направления наклона = 1,91986"))) << "110°";
}

// Ten tries: Esc typed from 0 to 12 ms after the release closes the question as its own Esc does,
// answered with the values it showed; a key that went elsewhere would leave it up.
TEST_F(ShapeTypedThroughX, EscTypedRightAfterTheReleaseClosesTheQuestion)
{
    const int waits[] = {0, 2, 5, 12, 0};
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int wait = waits[attempt % 5];
        SCOPED_TRACE("try " + std::to_string(attempt) + ": " + std::to_string(wait) + " ms after the release");
        o().ObjectAskShape = true;
        o().ObjectPlaneSlope = 5.0f;
        o().ObjectSlopeDirection = 7.0f;
        bool asked = false, closed = false;
        dragAndType(attempt, wait, 3, {QStringLiteral("Escape")}, asked, closed);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(asked) << "the rectangle asked its shape";
        EXPECT_TRUE(closed) << "Esc closed the question";
        EXPECT_FALSE(o().ObjectAskShape) << "answered: the next rectangle does not ask again";
        EXPECT_EQ(o().ObjectPlaneSlope, 5.0f);
        EXPECT_EQ(o().ObjectSlopeDirection, 7.0f);
        nextTry();
        if (HasFatalFailure()) return;
    }
}

}  // namespace
