// Typing as the window system gives it, under X with a window manager: a user who types a folder
// and its Return as soon as the frame dialog shows, keys 2 to 5 ms apart, the sibling offer coming
// up in the middle, loses no key, and the double click that follows loads the file of the folder
// typed. The keys and clicks are the X server's own (xdotool); elsewhere (the offscreen platform of
// the test runs) there is no window system to type through, and the test is skipped.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "tests/engine/frames/frame_builders.h"
#include "tests/ui/front_window.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/core/modal.h"
#include "ui/frames/Form_Open.h"

using namespace svtest;

namespace {

struct TypedThroughX : sv::testing::QuietMainWindowTest {
    QString xdotool;
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "no X window system to type through";
        xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool.isEmpty()) GTEST_SKIP() << "no xdotool";
        QuietMainWindowTest::SetUp();
        load().startComputation = [](int) {};
        load().chooseFile = [this] { return load().showOpenDialog(); };
        w->resize(900, 700);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), kPatienceMs));
    }
    void TearDown() override
    {
        modal::setNonBlocking(true);
        if (w) QuietMainWindowTest::TearDown();
    }
    FrameLoadCommand& load() { return FrameLoadCommand::of(*w); }
    sv::ImageObject& object() { return w->session().current(); }
    QString folder(const QString& name)
    {
        QDir(dir.path()).mkpath(name);
        return QDir(dir.path()).filePath(name);
    }
    QString file(const QString& in, const QString& name, const Bytes& b)
    {
        const QString p = QDir(in).filePath(name);
        writeBytes(p.toStdString(), b);
        return p;
    }
    void fillSlot(int slot, const QString& path)
    {
        object().ObjectActiveFrame = static_cast<std::int16_t>(slot);
        ASSERT_TRUE(load().loadChosenFile(path).loaded);
        load().openDialogMemory().LastOpenDirectory = QFileInfo(path).absolutePath().toStdString();
        load().openDialogMemory().LastOpenFileName = QFileInfo(path).fileName().toStdString();
    }
    void x(const QStringList& args)
    {
        auto* p = new QProcess(w.get());
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        p->start(xdotool, args);
    }
    // The command run; `user` acts on the window in front at each turn until it says it is done;
    // whatever comes after is closed with Esc.
    void run(const std::function<bool(QWidget*)>& user)
    {
        bool done = false;
        QTimer driver;
        driver.setInterval(1);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* m = frontModal();
            if (!m || !m->isVisible() || !m->windowHandle() || !m->windowHandle()->isExposed()) return;
            if (!done) done = user(m);
            else if (!m->property("escaped").toBool()) {
                m->setProperty("escaped", true);
                QTest::keyClick(m->windowHandle(), Qt::Key_Escape);
            }
        });
        modal::setNonBlocking(false);
        driver.start();
        w->menuitem_Open_Click();
        driver.stop();
        modal::setNonBlocking(true);
        EXPECT_TRUE(done);
    }
};

// Twenty tries, keys 2 to 5 ms apart, typed from the moment the dialog shows; the offer comes up
// in the middle of the typing and is declined by it; every key reaches the path box.
TEST_F(TypedThroughX, NoKeyIsLostOverTheOffer)
{
    const QString frames = folder(QStringLiteral("take1"));
    file(frames, QStringLiteral("s_45.bmp"), makeBmp8(6, 4));
    const QString first = file(frames, QStringLiteral("s_0.bmp"), makeBmp8(6, 4));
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
            if (!typing && d) {
                typing = true;
                x({QStringLiteral("type"), QStringLiteral("--delay"), QString::number(delay), typed + QLatin1Char('\n')});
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
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int depth = attempt < 8 ? 8 : 24;
        const bool sameName = attempt % 2 == 0;
        SCOPED_TRACE(std::to_string(attempt) + ": " + std::to_string(depth) + "-bit" + (sameName ? ", same name" : ""));
        const QString take = QStringLiteral("d%1_%2").arg(depth).arg(attempt);
        const QString before = folder(take + QStringLiteral("/take1"));
        const QString retake = folder(take + QStringLiteral("/retake"));
        const auto make = [depth](int shade) {
            return depth == 24 ? makeBmp24(6, 4, false, [shade](int, int) { return Rgb{std::uint8_t(shade), 7, 9}; }) : makeBmp8(6, 4);
        };
        TearDown();
        SetUp();
        fillSlot(1, file(before, QStringLiteral("a.bmp"), make(200)));
        if (HasFatalFailure()) return;
        object().ObjectActiveFrame = 1;
        const QString name = sameName ? QStringLiteral("a.bmp") : QStringLiteral("b.bmp");
        const QString wanted = file(retake, name, make(60));
        bool typing = false, clicked = false;
        run([&](QWidget* front) {
            if (!typing) {
                typing = true;
                x({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("3"), retake + QLatin1Char('\n')});
                return false;
            }
            auto* d = qobject_cast<Form_Open*>(front);
            if (!d || clicked) return clicked;
            const auto rows = d->File1->findItems(name, Qt::MatchExactly);
            if (rows.isEmpty() || d->currentFolder() != retake) return false;
            const QPoint at = d->File1->viewport()->mapToGlobal(d->File1->visualItemRect(rows.front()).center());
            x({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
               QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
            clicked = true;
            return false;
        });
        EXPECT_EQ(object().ObjectFramePaths[0][depth == 24 ? 1 : 0], wanted.toStdString());
    }
}

}  // namespace
