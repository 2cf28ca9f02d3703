// Work that ends while the user is inside another command's dialog. Object 1 (12 x 9) is in front
// and its command's dialog runs its own event loop; object 2 (16 x 10) has work in flight whose
// end is delivered inside that loop: the synthesis of its 135° frame (which completes it and starts
// its computation) or a computation of its own (whose next step is the frame-shift window). The
// command acts on object 1, the completion lands in object 2, nothing opens over the user's
// dialog, and object 2's computation goes on once the dialog is closed, naming its object.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include "engine/maps/display_modes.h"
#include "tests/engine/frames/frame_builders.h"
#include "tests/ui/object_frames.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/ExportCommands.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/core/background_work.h"
#include "ui/core/modal.h"
#include "ui/core/modal_gate.h"
#include "ui/frames/FormChild.h"
#include "ui/pixelinfo/FormPolarAngle.h"
#include "ui/result/FormChildResult.h"
#include "ui/shift/FormDisplShift.h"

using namespace svtest;

namespace {

enum class Work { Synthesis, Computation };
enum class Command { OpenDialog, MapSave, TableSave, AngleQuestion };

// An 8-bit grey frame (no grey rule asked) whose values differ by slot k.
Bytes greyFrame(int width, int height, int k)
{
    Bytes b = makeBmp8(width, height);
    for (int i = 0; i < 256; ++i) b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = static_cast<std::uint8_t>(i);
    for (std::size_t i = 1078; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(50 + 25 * k + i % 11);
    return b;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Dialogs a completion could have opened: any visible dialog but the user's own.
QStringList otherDialogs(const QWidget* own)
{
    QStringList titles;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != own && top->isVisible() && qobject_cast<QDialog*>(top)) titles << top->windowTitle();
    return titles;
}

struct CompletionDuringDialog : ::testing::Test {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<MDIForm1> w;
    QString chosen;  // what the open dialog hands over
    QStringList warnings;

    // What was seen inside the user's dialog once the completion had been delivered.
    bool delivered = false;
    QStringList openedOver;
    int frontInside = 0;
    bool ownOnTop = false;  // the user's dialog was the active modal one

    void TearDown() override
    {
        BackgroundWork::onStart = nullptr;
        modal::setNonBlocking(true);
        if (w) sv::testing::closeDialogs(*w);
        w.reset();
    }

    QString path(const char* name) const { return QDir(dir->path()).filePath(QString::fromUtf8(name)); }
    // Grey frame k of `width` x `height` written as `stem`_k.bmp.
    QString frameFile(const QString& stem, int k, int width, int height)
    {
        const QString written = QDir(dir->path()).filePath(QStringLiteral("%1_%2.bmp").arg(stem).arg(k));
        writeBytes(written.toStdString(), greyFrame(width, height, k));
        return written;
    }
    void loadIntoFront(const QString& stem, int slot, int width, int height)
    {
        chosen = frameFile(stem, slot, width, height);
        FrameLoadCommand::of(*w).run();
    }
    void activate(int n)
    {
        QWidget* own = w->resultWindow(n, false);
        QMdiSubWindow* sub = w->subWindowFor(own);
        if (!sub || !sub->isVisible()) sub = w->subWindowFor(w->sourceWindow(n, false));
        w->mdi()->setActiveSubWindow(sub);
        if (w->session().CurrentObject != n) w->setCurrentObject(n);
    }
    void waitIdle()
    {
        ASSERT_TRUE(svtest::eventually([&] {
            sv::testing::closeDialogs(*w);
            return !ComputationStart::of(*w).running() && modal::waitingCount() == 0;
        }));
    }

    // Object 1 with the frames the command needs, object 2 with three frames (a synthesis) or
    // four (a computation), object 1 in front.
    void openObjects(Work work, Command command)
    {
        dir = std::make_unique<QTemporaryDir>();
        w = sv::testing::openQuietMainWindow(*dir);
        w->resize(1400, 1000);
        w->session().setDecimalSeparator('.');
        FrameLoadCommand::of(*w).chooseFile = [this] { return chosen; };
        FrameLoadCommand::of(*w).warn = [this](const QString& t) { warnings << t; };
        // Object 1: one frame for the load, computed for the other commands.
        loadIntoFront(QStringLiteral("one"), 1, 12, 9);
        if (command != Command::OpenDialog) {
            for (int slot = 2; slot <= 4; ++slot) loadIntoFront(QStringLiteral("one"), slot, 12, 9);
            waitIdle();
            ASSERT_TRUE(w->session().object(1).computed());
        }
        w->menuitem_New_Click();
        ASSERT_EQ(w->session().CurrentObject, 2);
        for (int slot = 1; slot <= (work == Work::Synthesis ? 3 : 4); ++slot) {
            if (work == Work::Computation && slot == 4) FrameLoadCommand::of(*w).startComputation = [](int) {};
            loadIntoFront(QStringLiteral("two"), slot, 16, 10);
        }
        FrameLoadCommand::of(*w).startComputation = [this](int n) { НачальныйРасчётПоляризацииИОформление(*w, n); };
        ASSERT_FALSE(w->session().object(2).computed());
        activate(1);
        ASSERT_EQ(w->session().CurrentObject, 1);
    }

    // Object 2's work, started so that its end is delivered by the next event loop that runs.
    void startWork(Work work)
    {
        if (work == Work::Synthesis) {
            FormChild* two = w->sourceWindow(2, false);
            two->askYesNo = [](const QString&, const QString&) { return true; };
            two->chooseSaveFile = [this](const QString&, const QString&, const QString&) { return path("two_4.bmp"); };
            two->message = [this](const QString& t, bool) { warnings << t; };
            two->Command3_Click(3);
        } else {
            // Its first step brings it to the front; the user then comes back to object 1.
            ComputationStart::of(*w).НачальныйРасчётПоляризацииИОформление(2);
            activate(1);
        }
        ASSERT_EQ(w->session().CurrentObject, 1);
    }
    bool completionDelivered(Work work) const
    {
        const sv::ImageObject& two = w->session().object(2);
        if (work == Work::Synthesis) return two.CurrentFrameLoaded[3] && !BackgroundWork::busy(&two);
        // The computation's pass before the frame-shift window has ended: the window is its next step.
        return ComputationStart::of(*w).running() && !BackgroundWork::busy(&two);
    }

    // Runs inside the user's dialog: waits for the completion, looks at what it did, then ends
    // the dialog with `answer`.
    void whileOpen(QWidget* own, Work work, const std::function<void()>& answer)
    {
        auto* poll = new QTimer(own);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, own, [this, own, work, poll, answer] {
            if (!completionDelivered(work)) return;
            poll->stop();
            // A little longer, for anything the completion would chain from the event loop.
            QTimer::singleShot(150, own, [this, own, answer] {
                delivered = true;
                openedOver = otherDialogs(own);
                frontInside = w->session().CurrentObject;
                ownOnTop = QApplication::activeModalWidget() == own;
                answer();
            });
        });
        poll->start();
        // A completion that never comes fails the row instead of leaving the dialog open.
        QTimer::singleShot(svtest::kPatienceMs, own, [poll, answer] {
            if (!poll->isActive()) return;
            poll->stop();
            ADD_FAILURE() << "the completion did not come while the dialog was open";
            answer();
        });
    }
    // A plain modal dialog standing for a dialog the test does not drive itself.
    QString runStandIn(Work work, const QString& answer)
    {
        QDialog d(w.get());
        d.setWindowTitle(QStringLiteral("stand-in"));
        whileOpen(&d, work, [&d] { d.accept(); });
        modal::run(&d);
        return answer;
    }
    // The real save dialog of the export commands, answered with `name`.
    void answerSaveDialogs(Work work, const QString& name)
    {
        QTimer::singleShot(0, w.get(), [this, work, name] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            whileOpen(d, work, [d, name] {
                // Typed into «Имя файла», as the user would.
                if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText(name);
                static_cast<QDialog*>(d)->accept();
            });
        });
    }
};

TEST_F(CompletionDuringDialog, TheCommandActsOnItsObjectAndTheCompletionWaitsForTheDialog)
{
    const Work works[] = {Work::Synthesis, Work::Computation};
    const struct {
        const char* what;
        Command command;
    } commands[] = {
        {"open dialog", Command::OpenDialog},
        {"map save", Command::MapSave},
        {"table save", Command::TableSave},
        {"angle question", Command::AngleQuestion},
    };
    for (Work work : works)
        for (const auto& row : commands) {
            SCOPED_TRACE(std::string(work == Work::Synthesis ? "synthesis, " : "computation, ") + row.what);
            openObjects(work, row.command);
            sv::Session& s = w->session();
            const QString out = path(row.command == Command::TableSave ? "table.csv" : "map.bmp");
            // The save commands show the real file dialog, as the File menu does.
            ExportCommands& exports = ExportCommands::of(*w);
            exports.askYesNo = [](const QString&, const QString&) { return true; };
            QStringList errors;
            exports.showError = [&errors](const QString& t) { errors << t; };
            s.DisplayMode = row.command == Command::AngleQuestion ? 0 : 1;
            // Object 1's map is shown in that mode before the work starts: its redraw lets the
            // event loop run.
            w->redrawFrontMapIfStale();
            FormPolarAngle* asked = nullptr;
            QString askedTitle;

            delivered = false;
            startWork(work);
            // The dialogs block from here on, as they do for the user.
            modal::setNonBlocking(false);
            switch (row.command) {
            case Command::OpenDialog:
                chosen = frameFile(QStringLiteral("one"), 2, 12, 9);
                s.object(1).ObjectActiveFrame = 2;
                FrameLoadCommand::of(*w).chooseFile = [this, work] { return runStandIn(work, chosen); };
                FrameLoadCommand::of(*w).run();
                break;
            case Command::MapSave:
                answerSaveDialogs(work, out);
                exports.menuitem_SaveAs_Click();
                break;
            case Command::TableSave:
                answerSaveDialogs(work, out);
                exports.menuitem_SaveTablesAs_Click();
                break;
            case Command::AngleQuestion:
                ASSERT_FALSE(s.object(1).ObjectPolarizerAngle.isSet());
                QTimer::singleShot(0, w.get(), [this, work, &asked, &askedTitle] {
                    asked = qobject_cast<FormPolarAngle*>(QApplication::activeModalWidget());
                    ASSERT_NE(asked, nullptr);
                    askedTitle = asked->windowTitle();
                    // −π/4, then OK.
                    asked->Option3->click();
                    whileOpen(asked, work, [] {
                        if (auto* d = qobject_cast<FormPolarAngle*>(QApplication::activeModalWidget())) d->Command1->click();
                    });
                });
                w->findChild<QAction*>(QStringLiteral("menuitem_view_Psi"))->trigger();
                break;
            }
            modal::setNonBlocking(true);

            // The completion came while the dialog was open, and nothing came over it.
            EXPECT_TRUE(delivered);
            EXPECT_TRUE(openedOver.isEmpty()) << openedOver.join(QStringLiteral(", ")).toStdString();
            EXPECT_TRUE(ownOnTop);
            EXPECT_EQ(frontInside, 1);

            // The command acted on object 1.
            switch (row.command) {
            case Command::OpenDialog:
                EXPECT_TRUE(s.object(1).CurrentFrameLoaded[1]);
                EXPECT_EQ(s.object(2).CurrentFrameLoaded[1], true);  // its own 45° frame, as before
                EXPECT_EQ(s.object(1).ObjectWidth, 12);
                EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QStringLiteral(" | ")).toStdString();
                break;
            case Command::MapSave: {
                const QImage map(out);
                EXPECT_EQ(map.size(), QSize(12, 9));
                break;
            }
            case Command::TableSave: {
                // The same command given again with nothing in flight writes the same table.
                const QByteArray written = readAll(out);
                EXPECT_FALSE(written.isEmpty());
                activate(1);
                exports.askFileName = [this](const QString&, const QString&, const QString&) { return path("again.csv"); };
                exports.menuitem_SaveTablesAs_Click();
                EXPECT_EQ(written, readAll(path("again.csv")));
                break;
            }
            case Command::AngleQuestion:
                EXPECT_EQ(askedTitle, QStringLiteral("Задание угла поляризатора объекта № 1"));
                EXPECT_NEAR(s.object(1).ObjectPolarizerAngle.inForce().value_or(sv::kPolarizerAngleNotSet), -0.7853981625, 1e-9);
                EXPECT_FALSE(s.object(2).ObjectPolarizerAngle.isSet());
                // The redraw after OK drew object 1's map in the mode asked for.
                EXPECT_EQ(s.CurrentObject, 1);
                EXPECT_TRUE(svtest::eventually([&] { return MainMapDrawing::of(*w).showsCurrentLook(1); }));
                break;
            }
            EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();

            // Once the dialog is closed, object 2's computation goes on: its frame-shift window
            // names it, and the result is its own.
            ASSERT_TRUE(svtest::eventually([&] {
                QDialog* d = ComputationStart::of(*w).waitingDialog();
                return d && d->isVisible();
            }));
            EXPECT_EQ(ComputationStart::of(*w).waitingDialog()->windowTitle(),
                      QStringLiteral("Сравнение и коррекция смещений кадров на целое число пикселей объекта № 2"));
            waitIdle();
            EXPECT_TRUE(s.object(2).computed());
            EXPECT_EQ(s.object(2).ObjectWidth, 16);
            EXPECT_EQ(s.object(1).ObjectWidth, 12);
            if (work == Work::Synthesis) {
                EXPECT_TRUE(QFile::exists(path("two_4.bmp")));
            }
            sv::testing::closeDialogs(*w);
            w.reset();
        }
}

}  // namespace
