// Typing as the window system gives it, under X with a window manager: a user who types a folder
// and its Return as soon as the frame dialog shows, keys 2 to 5 ms apart, the sibling offer coming
// up in the middle, loses no key, and the double click that follows loads the file of the folder
// typed. The keys and clicks are the X server's own (xdotool); elsewhere (the offscreen platform of
// the test runs) there is no window system to type through, and the test is skipped.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QLineEdit>
#include <QWindow>
#include <gtest/gtest.h>
#include <vector>

#include "tests/engine/frames/frame_builders.h"
#include "tests/ui/frames/frame_dialog_typing.h"
#include "tests/ui/front_window.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/core/modal.h"
#include "ui/frames/FormChild.h"
#include "ui/frames/Form_Open.h"

using namespace svtest;

namespace {

struct TypedThroughX : FrameDialogTyping {
    QString xdotool;
    std::vector<QPointer<QProcess>> typists;
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "no X window system to type through";
        xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool.isEmpty()) GTEST_SKIP() << "no xdotool";
        releaseKeys();  // whatever an earlier run left down
        QuietMainWindowTest::SetUp();
        useTheDialog();
        w->resize(900, 700);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), kPatienceMs));
    }
    void TearDown() override
    {
        // No key or click of one try is left to reach the next. Each xdotool run is let end: one
        // killed between a key's press and its release leaves the key down in the X server, which
        // then repeats it into the next try (a Return pressing whatever is in front) and drops the
        // next press of it. One that does not end is killed, and its keys are let up.
        bool killed = false;
        for (const QPointer<QProcess>& p : typists)
            if (p && p->state() != QProcess::NotRunning && !p->waitForFinished(kPatienceMs)) {
                p->kill();
                p->waitForFinished(5000);
                killed = true;
            }
        typists.clear();
        if (killed) releaseKeys();
        modal::setNonBlocking(true);
        if (w) QuietMainWindowTest::TearDown();
    }
    void releaseKeys() const
    {
        QProcess up;
        up.start(xdotool, {QStringLiteral("keyup"), QStringLiteral("Return"), QStringLiteral("Escape"), QStringLiteral("Shift_L")});
        up.waitForFinished(5000);
    }
    void x(const QStringList& args)
    {
        auto* p = new QProcess(w.get());
        typists.emplace_back(p);
        p->start(xdotool, args);
    }
    // The text, `delay` ms between keys, then its Return as soon as the text is typed (xdotool's
    // type does not give a newline as the Return key).
    void typeThenReturn(const QString& text, int delay)
    {
        x({QStringLiteral("type"), QStringLiteral("--delay"), QString::number(delay), text});
        QObject::connect(typists.back(), &QProcess::finished, w.get(), [this] { x({QStringLiteral("key"), QStringLiteral("Return")}); });
    }
    // The command run; `user` acts on the window in front at each turn until it says it is done;
    // whatever comes after is closed with Esc, or closed outright if Esc leaves it. A user who is
    // never done (a key lost, a message nobody expected) gives up after kPatienceMs: the try fails
    // instead of waiting for ever.
    void run(const std::function<bool(QWidget*)>& user)
    {
        bool done = false, gaveUp = false;
        QElapsedTimer since;
        since.start();
        QTimer driver;
        driver.setInterval(1);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* m = frontModal();
            if (!done && since.hasExpired(kPatienceMs)) {
                done = gaveUp = true;
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<Form_Open*>(top); d && d->isVisible())
                        ADD_FAILURE() << "given up in the folder " << d->currentFolder().toStdString() << ", the path box holding "
                                      << d->Text5->text().toStdString() << ", in front: "
                                      << (m ? m->metaObject()->className() : "nothing");
            }
            if (!m || !m->isVisible() || !m->windowHandle() || !m->windowHandle()->isExposed()) return;
            if (!done) done = user(m);
            else if (!m->property("escaped").toBool()) {
                m->setProperty("escaped", true);
                QTest::keyClick(m->windowHandle(), Qt::Key_Escape);
            } else {
                m->close();
            }
        });
        modal::setNonBlocking(false);
        driver.start();
        w->menuitem_Open_Click();
        driver.stop();
        modal::setNonBlocking(true);
        EXPECT_FALSE(gaveUp) << "the windows were still up, waiting for what never came";
    }
};

// Twenty tries, keys 2 to 5 ms apart, typed from the moment the dialog shows; the offer comes up
// in the middle of the typing and is declined by it; every key reaches the path box.
TEST_F(TypedThroughX, NoKeyIsLostOverTheOffer)
{
    const QString frames = folder(QStringLiteral("take1"));
    file(frames, QStringLiteral("s_45.bmp"), shadedBmp(8, 90));
    const QString first = file(frames, QStringLiteral("s_0.bmp"), shadedBmp(8, 40));
    const QString typed = folder(QStringLiteral("take2_retake_folder"));
    for (int attempt = 0; attempt < 20; ++attempt) {
        SCOPED_TRACE(attempt);
        TearDown();
        SetUp();
        fillSlot(1, first);
        if (HasFatalFailure()) return;
        object().ObjectActiveFrame = 2;
        const int delay = 2 + attempt % 4;
        bool typing = false, offered = false;
        QString landed;
        run([&](QWidget* front) {
            auto* d = qobject_cast<Form_Open*>(front);
            // The first window that shows, the dialog or the offer it opens with.
            if (!typing) {
                typing = true;
                typeThenReturn(typed, delay);
                return false;
            }
            if (qobject_cast<QMessageBox*>(front)) offered = true;
            if (typing && d && d->currentFolder() == typed) {
                landed = d->currentFolder();
                return true;
            }
            return false;
        });
        EXPECT_EQ(landed.toStdString(), typed.toStdString());
        EXPECT_FALSE(object().CurrentFrameLoaded[1]) << "the offer was taken";
        if (!offered) std::cerr << "try " << attempt << ": the offer came after the typing\n";
    }
}

// Sixteen retakes typed ahead as soon as the dialog shows, the folder and its Return, then a double
// click on the file: an 8-bit and a 24-bit object, half of the retakes into a folder whose file has
// the name of the frame the slot holds. The file of the folder typed is loaded every time.
TEST_F(TypedThroughX, ARetakeTypedAheadLoadsTheFileOfTheFolderTyped)
{
    QElapsedTimer lastClick;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int depth = attempt < 8 ? 8 : 24;
        const bool sameName = attempt % 2 == 0;
        SCOPED_TRACE(std::to_string(attempt) + ": " + std::to_string(depth) + "-bit" + (sameName ? ", same name" : ""));
        const QString take = QStringLiteral("d%1_%2").arg(depth).arg(attempt);
        const QString before = folder(take + QStringLiteral("/take1"));
        const QString retake = folder(take + QStringLiteral("/retake"));
        TearDown();
        SetUp();
        fillSlot(1, file(before, QStringLiteral("a.bmp"), shadedBmp(depth, 200)));
        if (HasFatalFailure()) return;
        object().ObjectActiveFrame = 1;
        const QString name = sameName ? QStringLiteral("a.bmp") : QStringLiteral("b.bmp");
        const QString wanted = file(retake, name, shadedBmp(depth, 60));
        bool typing = false, clicked = false;
        run([&](QWidget* front) {
            if (!typing) {
                typing = true;
                typeThenReturn(retake, 3);
                return false;
            }
            auto* d = qobject_cast<Form_Open*>(front);
            // Once clicked, the double click closes the dialog and the command returns.
            if (!d || clicked) return false;
            const auto rows = d->File1->findItems(name, Qt::MatchExactly);
            if (rows.isEmpty() || d->currentFolder() != retake) return false;
            // The double click of the try before, at the same place, closed its dialog: a press
            // within the double-click time of it would continue that click series and go nowhere,
            // as it should. A user's next retake comes later than that.
            if (lastClick.isValid() && !lastClick.hasExpired(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 500))
                return false;
            lastClick.start();
            const QPoint at = d->File1->viewport()->mapToGlobal(d->File1->visualItemRect(rows.front()).center());
            x({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
               QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
            clicked = true;
            return false;
        });
        EXPECT_EQ(object().ObjectFramePaths[0][depth == 24 ? 1 : 0], wanted.toStdString());
        // What the maps are computed from: the retake's pixels (a 24-bit one subtracted from the frame).
        EXPECT_EQ(object().frames.channel(1, 3, 1, 0), depth == 24 ? 200 - 60 : 60);
        // The tile names the file that replaced the frame.
        if (depth == 8) {
            EXPECT_EQ(w->sourceWindow(1, false)->Label14[0]->text().toStdString(), name.toStdString());
        }
    }
}

}  // namespace
