// Work on object 2 that ends while a command on object 1 waits for its own work in a nested event
// loop (a File-menu frame read, a map or table save's write) or behind a project open's file
// dialog, and a computation whose object is replaced wherever it stands. What the end would do (a
// computation started, its next step, a message, a chart shown, a correction's refill) waits
// until the command has returned, lands in object 2 only while object 2 is still the one it was
// started for, and never opens a window over the command or a second dialog over one already
// open; every computation asked for runs. What the end tells about a file goes on after its object
// went, and what its start set (the pointer) goes with a dropped end. A frame load acts on the slot
// as it finds it when it loads, after the dialog in which its object's own synthesis ended.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <gtest/gtest.h>

#include "tests/ui/front_window.h"
#include "tests/ui/live_widgets.h"
#include "engine/analysis/profiles.h"
#include "engine/compute/object_fill.h"
#include "engine/network/project_writer.h"
#include "tests/engine/frames/frame_builders.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/analysis/FormAnaliz.h"
#include "ui/analysis/FormAnaliz2.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/ExportCommands.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/app/commands/analysis_menu.h"
#include "ui/app/commands/gradation_run.h"
#include "ui/core/background_work.h"
#include "ui/core/modal.h"
#include "ui/core/modal_gate.h"
#include "ui/frames/FormChild.h"
#include "ui/frames/Form_Open.h"
#include "ui/result/FormChildResult.h"
#include "ui/shift/FormDisplShift.h"

using namespace svtest;

namespace {

// The work of object 2 whose end is delivered inside the command.
enum class Kind { Synthesis, FailedSynthesis, Pass, Fit, SectionFit, Chart, Correction };
// Where the command is when it is delivered.
enum class Moment { ProjectOpenDialog, FrameRead, MapSave, TableSave };

const char* nameOf(Kind k)
{
    switch (k) {
    case Kind::Synthesis: return "synthesis";
    case Kind::FailedSynthesis: return "synthesis whose file is not written";
    case Kind::Pass: return "computation pass";
    case Kind::Fit: return "fit";
    case Kind::SectionFit: return "fit with the section analysis on";
    case Kind::Chart: return "section chart";
    case Kind::Correction: return "gradation correction";
    }
    return "";
}

const char* nameOf(Moment m)
{
    switch (m) {
    case Moment::ProjectOpenDialog: return "project open";
    case Moment::FrameRead: return "frame read";
    case Moment::MapSave: return "map save";
    case Moment::TableSave: return "table save";
    }
    return "";
}

QString workOf(Kind k)
{
    switch (k) {
    case Kind::Synthesis:
    case Kind::FailedSynthesis: return QStringLiteral("синтез кадра");
    case Kind::Pass: return QStringLiteral("расчёт параметров");
    case Kind::Fit:
    case Kind::SectionFit: return QStringLiteral("подбор границы сферы");
    case Kind::Chart: return QStringLiteral("анализ выделенной области");
    case Kind::Correction: return QStringLiteral("исправление градаций");
    }
    return {};
}

// A 24-bit grey frame whose values differ by slot k (and by `shade`, for a frame loaded again).
Bytes greyFrame(int width, int height, int k, int shade = 0)
{
    return makeBmp24(width, height, false, [k, shade](int x, int y) {
        const auto v = static_cast<std::uint8_t>(40 + 17 * k + 7 * x + 5 * y + (k % 2) * x * y + shade);
        return Rgb{v, v, v};
    });
}

// Holds object 2's work at its start until `letWorkGo`, and the command's own work on object 1
// until `holdCommand(false)`; a held worker the window thread waits for is let go at once (a wait for
// other work, a map drawing dropped for a command, lets nothing go).
class Holds {
public:
    Holds(QString work, const void* commandObject) : s_(std::make_shared<State>(std::move(work), commandObject))
    {
        // Each work keeps the state it was started under: a worker that reaches its wrapper only
        // after the holds have gone finds everything let go.
        BackgroundWork::aroundWork = [s = s_](const WorkSpec& terms, const std::function<void()>& run) {
            {
                std::unique_lock<std::mutex> lock(s->m);
                ++s->active;
                if (s->isWork(terms)) {
                    ++s->holding;
                    s->changed.wait(lock, [&] { return s->workGo; });
                    --s->holding;
                } else if (s->isCommand(terms)) {
                    s->changed.wait(lock, [&] { return s->commandGo; });
                }
            }
            run();
            std::lock_guard<std::mutex> lock(s->m);
            --s->active;
        };
        BackgroundWork::onWait = [s = s_](BackgroundWork& waited) {
            if (s->isWork(waited.terms())) s->set(s->workGo, true);
            else if (s->isCommand(waited.terms())) s->set(s->commandGo, true);
        };
    }
    ~Holds()
    {
        letAllGo();
        (void)svtest::eventually([s = s_] {
            std::lock_guard<std::mutex> lock(s->m);
            return s->active == 0;
        });
        BackgroundWork::aroundWork = nullptr;
        BackgroundWork::onWait = nullptr;
    }
    bool holdsWork()
    {
        return svtest::eventually([s = s_] {
            std::lock_guard<std::mutex> lock(s->m);
            return s->holding > 0;
        });
    }
    void holdCommand(bool on) { s_->set(s_->commandGo, !on); }
    void letWorkGo() { s_->set(s_->workGo, true); }
    void letAllGo()
    {
        std::lock_guard<std::mutex> lock(s_->m);
        s_->workGo = s_->commandGo = true;
        s_->changed.notify_all();
    }

private:
    struct State {
        State(QString w, const void* c) : work(std::move(w)), command(c) {}
        const QString work;
        const void* const command;
        std::mutex m;
        std::condition_variable changed;
        int active = 0;
        int holding = 0;
        bool workGo = false;
        bool commandGo = true;

        bool isWork(const WorkSpec& terms) const { return terms.what == work; }
        bool isCommand(const WorkSpec& terms) const { return terms.object == command && terms.what != work; }
        void set(bool& flag, bool value)
        {
            std::lock_guard<std::mutex> lock(m);
            flag = value;
            changed.notify_all();
        }
    };
    std::shared_ptr<State> s_;
};

// What the end of the work had done when it was looked at inside the command.
struct Inside {
    bool delivered = false;
    int front = 0;
    QStringList windows;  // windows shown since the command began, modal or not
    bool nextStep = false;  // the completion's own effect
};

struct CompletionBetweenCommands : ::testing::Test {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<MDIForm1> w;
    QString chosen;
    QStringList notes;  // the synthesis' and the frame load's messages
    // Every modal window seen, and the most seen open at once.
    QStringList seen;
    int mostAtOnce = 0;
    bool answering = true;
    QTimer* watch = nullptr;

    void TearDown() override
    {
        BackgroundWork::onStart = nullptr;
        BackgroundWork::tell = nullptr;
        modal::setNonBlocking(true);
        if (w) sv::testing::closeDialogs(*w);
        w.reset();
    }

    sv::ImageObject& object(int n) { return w->session().object(n); }
    ComputationStart& cs() { return ComputationStart::of(*w); }
    QString path(const QString& name) const { return QDir(dir->path()).filePath(name); }
    // A path no file can be written to: its folder is a file.
    QString unwritable(const QString& name) const
    {
        const QString notAFolder = path(QStringLiteral("not-a-folder"));
        if (!QFileInfo::exists(notAFolder)) writeBytes(notAFolder.toStdString(), Bytes{1, 2, 3});
        return QDir(notAFolder).filePath(name);
    }
    QString frameFile(const QString& stem, int k, int width, int height, int shade = 0)
    {
        const QString written = path(QStringLiteral("%1_%2_%3.bmp").arg(stem).arg(k).arg(shade));
        writeBytes(written.toStdString(), greyFrame(width, height, k, shade));
        return written;
    }
    void loadIntoFront(const QString& stem, int slot, int width, int height)
    {
        chosen = frameFile(stem, slot, width, height);
        w->session().current().ObjectActiveFrame = static_cast<std::int16_t>(slot);
        FrameLoadCommand::of(*w).run();
    }
    void activate(int n)
    {
        QMdiSubWindow* sub = w->subWindowFor(w->resultWindow(n, false));
        if (!sub || !sub->isVisible()) sub = w->subWindowFor(w->sourceWindow(n, false));
        w->mdi()->setActiveSubWindow(sub);
        if (w->session().CurrentObject != n) w->setCurrentObject(n);
    }
    // The top-level windows shown, the main window aside, modal or not.
    QStringList visibleWindows() const
    {
        QStringList shown;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != w.get() && top->isVisible()) shown << (top->objectName() + QLatin1Char(':') + top->windowTitle());
        return shown;
    }
    QStringList shownBefore;  // those already shown when the command began
    static QStringList modalWindows()
    {
        QStringList open;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowModality() != Qt::NonModal)
                open << (top->objectName() + QLatin1Char(':') + top->windowTitle());
        return open;
    }
    // Looks at the modal windows all along, and answers each one a little after it opened, as
    // the user would (the frame-shift window with its OK, the others with their close box).
    void startWatching()
    {
        watch = new QTimer(w.get());
        watch->setInterval(5);
        auto age = std::make_shared<int>(0);
        QObject::connect(watch, &QTimer::timeout, w.get(), [this, age] {
            const QStringList open = modalWindows();
            mostAtOnce = std::max(mostAtOnce, static_cast<int>(open.size()));
            for (const QString& t : open)
                if (!seen.contains(t)) seen << t;
            if (open.isEmpty() || !answering) {
                *age = 0;
                return;
            }
            if (++*age < 4) return;
            *age = 0;
            for (QWidget* top : svtest::topLevelWidgets()) {
                if (!top->isVisible() || top->windowModality() == Qt::NonModal) continue;
                if (auto* tool = qobject_cast<FormDisplShift*>(top)) tool->Command6->click();
                else if (auto* d = qobject_cast<QDialog*>(top)) d->reject();
                else top->close();
                break;
            }
        });
        watch->start();
    }
    void waitIdle()
    {
        ASSERT_TRUE(svtest::eventually([&] {
            return cs().idle() && modal::waitingCount() == 0 && modalWindows().isEmpty() &&
                   !BackgroundWork::busy(&object(1)) && !BackgroundWork::busy(&object(2));
        })) << modalWindows().join(QStringLiteral(", ")).toStdString();
    }

    // Object 1 (12 x 9) computed; object 2 (16 x 10) with three frames for a synthesis, four not
    // computed for a computation, four computed for a fit or a chart; object 1 in front.
    void openObjects(Kind kind)
    {
        dir = std::make_unique<QTemporaryDir>();
        w = sv::testing::openQuietMainWindow(*dir);
        w->resize(1400, 1000);
        w->session().setDecimalSeparator('.');
        notes.clear();
        FrameLoadCommand::of(*w).chooseFile = [this] { return chosen; };
        FrameLoadCommand::of(*w).warn = [this](const QString& t) { notes << t; };
        BackgroundWork::tell = [this](QWidget*, const QString& t) { notes << t; };
        startWatching();
        for (int slot = 1; slot <= 4; ++slot) loadIntoFront(QStringLiteral("one"), slot, 12, 9);
        waitIdle();
        ASSERT_TRUE(object(1).computed());
        w->menuitem_New_Click();
        ASSERT_EQ(w->session().CurrentObject, 2);
        const bool synthesis = kind == Kind::Synthesis || kind == Kind::FailedSynthesis;
        const int frames = synthesis ? 3 : 4;
        for (int slot = 1; slot <= frames; ++slot) {
            if (kind == Kind::Pass && slot == 4) FrameLoadCommand::of(*w).startComputation = [](int) {};
            loadIntoFront(QStringLiteral("two"), slot, 16, 10);
        }
        FrameLoadCommand::of(*w).startComputation = [this](int n) { НачальныйРасчётПоляризацииИОформление(*w, n); };
        if (!synthesis && kind != Kind::Pass) {
            waitIdle();
            ASSERT_TRUE(object(2).computed());
        }
        activate(1);
        ASSERT_EQ(w->session().CurrentObject, 1);
    }

    // Object n's selection: a rectangle over the whole image.
    void selectWholeRectangle(int n)
    {
        sv::ImageObject& o = object(n);
        o.ObjectSelectionKind = sv::SelectionRectangle;
        o.ObjectPointX = o.ObjectPointY = 1;
        o.ObjectCornerX = o.ObjectWidth;
        o.ObjectCornerY = o.ObjectHeight;
    }
    // Object 2's work, started as the user starts it (object 2 in front), object 1 then in front.
    void startWork(Kind kind)
    {
        switch (kind) {
        case Kind::Synthesis:
        case Kind::FailedSynthesis: {
            FormChild* two = w->sourceWindow(2, false);
            two->askYesNo = [](const QString&, const QString&) { return true; };
            // A "folder" that is a file: the frame is made, its file cannot be written.
            const QString file = kind == Kind::Synthesis ? path("two_135.bmp") : unwritable("two_135.bmp");
            two->chooseSaveFile = [file](const QString&, const QString&, const QString&) { return file; };
            two->message = [this](const QString& t, bool) { notes << t; };
            two->Command3_Click(3);
            break;
        }
        case Kind::Pass: cs().НачальныйРасчётПоляризацииИОформление(2); break;
        case Kind::Fit:
        case Kind::SectionFit: {
            // Four clicks on one row: no ellipse passes through them. Four on a rim: the fit
            // succeeds, and with the section analysis on (its chart hidden) its end shows the chart.
            activate(2);
            FormChildResult* r = w->resultWindow(2, false);
            QTest::mouseClick(r->Option2, Qt::LeftButton);
            object(2).EllipseClickPoints = {};
            if (kind == Kind::SectionFit) object(2).ObjectAnalysisMode = sv::AnalysisSection;
            const std::vector<QPoint> clicks = kind == Kind::Fit ? std::vector<QPoint>{{3, 5}, {6, 5}, {9, 5}, {12, 5}}
                                                                 : std::vector<QPoint>{{4, 5}, {12, 5}, {8, 2}, {8, 8}};
            for (const QPoint& c : clicks) {
                const int z = r->zoom();
                const QPoint at((c.x() - 1) * z + z / 2, (c.y() - 1) * z + z / 2);
                QTest::mousePress(r->Picture11, Qt::LeftButton, {}, at);
                QTest::mouseRelease(r->Picture11, Qt::LeftButton, {}, at);
            }
            break;
        }
        case Kind::Chart:
        case Kind::Correction: {
            activate(2);
            selectWholeRectangle(2);
            if (kind == Kind::Chart) {
                menu_Analiz_select_Click(*w);
                break;
            }
            // The gradation window's analysis of the selection, then its correction.
            QTest::mouseClick(w->Command5, Qt::LeftButton);
            waitIdle();
            QTest::mouseClick(gradationWindow(*w)->Command1, Qt::LeftButton);
            break;
        }
        }
        activate(1);
    }
    // The completion's own effect has happened.
    bool completed(Kind kind)
    {
        switch (kind) {
        case Kind::Synthesis:
        case Kind::Pass: return cs().running() && (cs().waitingDialog() || cs().passCount > passesBefore);
        case Kind::FailedSynthesis: return !notes.filter(QStringLiteral("При записи файла")).isEmpty();
        case Kind::Fit: return seen.filter(QStringLiteral("EllipseFitMessage")).size() > 0;
        case Kind::SectionFit:
        case Kind::Chart: {
            FormAnaliz* f = formAnaliz(*w, false);
            return f && f->isVisible();
        }
        case Kind::Correction: return object(2).gradation.GradationCorrected;
        }
        return false;
    }
    int passesBefore = 0;

    // Inside the command: waits until object 2's end has been delivered, then a little longer for
    // what it would chain from the event loop, and looks.
    void lookInside(Kind kind, Inside& in, const std::function<void()>& goOn)
    {
        auto* poll = new QTimer(w.get());
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, w.get(), [this, kind, poll, &in, goOn] {
            if (BackgroundWork::busy(&object(2))) return;
            poll->stop();
            poll->deleteLater();
            QTimer::singleShot(150, w.get(), [this, kind, &in, goOn] {
                in.delivered = true;
                in.front = w->session().CurrentObject;
                for (const QString& shown : visibleWindows())
                    if (!shownBefore.contains(shown)) in.windows << shown;
                in.nextStep = completed(kind);
                goOn();
            });
        });
        poll->start();
    }
};

// The object's table is the one its frames give now.
bool isFreshFill(const sv::ImageObject& o)
{
    if (o.table.empty()) return false;
    sv::ImageObject fresh = o;
    fresh.table = {};
    float deficit = 0.0f;
    sv::fillObjectTable(fresh, deficit);
    return fresh.table.width == o.table.width && fresh.table.height == o.table.height && fresh.table.planes == o.table.planes;
}

// A project of two four-frame objects of 10 x 8 whose object 2 is a rectangle 2 ; 3 — 9 ; 7.
QString writeTwoObjectProject(const QString& folder)
{
    sv::NetworkSettings net;
    net.ReferenceObjectCount = 2;
    for (int n = 1; n <= 2; ++n) {
        sv::ReferenceObject& r = net.reference(n);
        r.ObjectWidth = 10;
        r.ObjectHeight = 8;
        r.ObjectSelectionKind = sv::SelectionRectangle;
        r.ObjectPointX = n;
        r.ObjectPointY = n + 1;
        r.ObjectCornerX = 10 - n + 1;
        r.ObjectCornerY = 8 - n + 1;
        for (int slot = 1; slot <= 4; ++slot) {
            const QString p = QDir(folder).filePath(QStringLiteral("p%1_%2.bmp").arg(n).arg(slot));
            writeBytes(p.toStdString(), greyFrame(10, 8, slot, 3 * n));
            r.ObjectFramePaths[static_cast<std::size_t>(slot - 1)] = p.toStdString();
        }
    }
    const QString project = QDir(folder).filePath(QStringLiteral("two.txp"));
    EXPECT_TRUE(sv::saveProject(std::filesystem::u8path(project.toStdString()), net, 1001.0, '.').ok());
    return project;
}

TEST_F(CompletionBetweenCommands, WaitsUntilTheCommandHasReturnedAndLandsOnlyInItsObject)
{
    for (Kind kind : {Kind::Synthesis, Kind::FailedSynthesis, Kind::Pass, Kind::Fit, Kind::SectionFit, Kind::Chart,
                      Kind::Correction})
        for (Moment moment : {Moment::ProjectOpenDialog, Moment::FrameRead, Moment::MapSave, Moment::TableSave}) {
            SCOPED_TRACE(std::string(nameOf(kind)) + " ending inside a " + nameOf(moment));
            openObjects(kind);
            if (HasFatalFailure()) return;
            sv::Session& s = w->session();
            const int twoWidth = object(2).ObjectWidth;
            Holds holds(workOf(kind), &object(1));
            passesBefore = cs().passCount;
            startWork(kind);
            ASSERT_TRUE(holds.holdsWork());
            ASSERT_EQ(s.CurrentObject, 1);
            seen.clear();
            mostAtOnce = 0;
            shownBefore = visibleWindows();
            modal::setNonBlocking(false);

            Inside in;
            const QString project = writeTwoObjectProject(dir->path());
            ExportCommands& exports = ExportCommands::of(*w);
            exports.askYesNo = [](const QString&, const QString&) { return true; };
            exports.showError = [this](const QString& t) { notes << t; };
            exports.askFileName = [this, moment](const QString&, const QString&, const QString&) {
                return path(moment == Moment::TableSave ? QStringLiteral("t.csv") : QStringLiteral("m.bmp"));
            };
            // The command's own work waits until object 2's end has been delivered and looked at.
            if (moment != Moment::ProjectOpenDialog) {
                holds.holdCommand(true);
                BackgroundWork::onStart = [&, armed = true](BackgroundWork& b) mutable {
                    if (!armed || b.terms().object != &object(1) || b.terms().what == workOf(kind)) return;
                    armed = false;
                    holds.letWorkGo();
                    lookInside(kind, in, [&holds] { holds.holdCommand(false); });
                };
            }
            switch (moment) {
            case Moment::ProjectOpenDialog:
                // The work ends behind the file dialog, then the project's objects replace both.
                ProjectCommands::of(*w).chooseOpenFile = [&] {
                    const modal::Scope dialog;
                    QEventLoop loop;
                    holds.letWorkGo();
                    lookInside(kind, in, [&loop] { loop.quit(); });
                    loop.exec();
                    return project;
                };
                ProjectCommands::of(*w).menuitem_OpenProj_Click();
                break;
            case Moment::FrameRead:
                // A frame loaded again into object 1's 0° slot, to be subtracted.
                chosen = frameFile(QStringLiteral("one"), 1, 12, 9, 5);
                s.object(1).ObjectActiveFrame = 1;
                FrameLoadCommand::of(*w).run();
                break;
            case Moment::MapSave: exports.menuitem_SaveAs_Click(); break;
            case Moment::TableSave: exports.menuitem_SaveTablesAs_Click(); break;
            }
            // Inside the command nothing of the end had run: no window over it, object 1 in front.
            EXPECT_TRUE(in.delivered);
            EXPECT_TRUE(in.windows.isEmpty()) << in.windows.join(QStringLiteral(", ")).toStdString();
            EXPECT_EQ(in.front, 1);
            EXPECT_FALSE(in.nextStep);
            waitIdle();
            modal::setNonBlocking(true);
            EXPECT_LE(mostAtOnce, 1) << seen.join(QStringLiteral(", ")).toStdString();

            if (moment == Moment::ProjectOpenDialog) {
                // Object 2 is the project's, as the project gives it; the old work's end went with
                // the object it was started for.
                EXPECT_EQ(object(2).ObjectWidth, 10);
                EXPECT_EQ(object(2).ObjectSelectionKind, sv::SelectionRectangle);
                EXPECT_EQ(object(2).ObjectPointX, 2);
                EXPECT_EQ(object(2).ObjectPointY, 3);
                EXPECT_EQ(object(2).ObjectCornerX, 9);
                EXPECT_EQ(object(2).ObjectCornerY, 7);
                EXPECT_TRUE(object(2).computed());
                EXPECT_EQ(cs().passCount, passesBefore);
                if (kind == Kind::FailedSynthesis) {
                    // The file was not written, whatever became of the object: the user is told,
                    // and told which object it was made for.
                    const QStringList told = notes.filter(QStringLiteral("При записи файла"));
                    ASSERT_EQ(told.size(), 1) << notes.join(QStringLiteral(" | ")).toStdString();
                    EXPECT_TRUE(told[0].contains(unwritable("two_135.bmp")));
                    EXPECT_TRUE(told[0].contains(QStringLiteral("объекта № 2"))) << told[0].toStdString();
                } else {
                    EXPECT_FALSE(completed(kind));
                }
            } else {
                // Once the command has returned, the end goes on, in object 2.
                EXPECT_EQ(object(2).ObjectWidth, twoWidth);
                switch (kind) {
                case Kind::Synthesis:
                case Kind::Pass:
                    EXPECT_TRUE(object(2).computed());
                    EXPECT_TRUE(seen.filter(QStringLiteral("объекта № 2")).size() > 0) << seen.join(QStringLiteral(", ")).toStdString();
                    break;
                case Kind::FailedSynthesis:
                    EXPECT_EQ(notes.filter(QStringLiteral("При записи файла")).size(), 1);
                    EXPECT_FALSE(object(2).CurrentFrameLoaded[3]);
                    break;
                case Kind::Fit:
                case Kind::SectionFit:
                case Kind::Chart:
                case Kind::Correction: EXPECT_TRUE(completed(kind)); break;
                }
                // The frame load's own computation of object 1 ran as well, on its new frames.
                if (moment == Moment::FrameRead) { EXPECT_TRUE(isFreshFill(object(1))); }
                EXPECT_EQ(object(1).ObjectWidth, 12);
            }
            BackgroundWork::onStart = nullptr;
            sv::testing::closeDialogs(*w);
            w.reset();
        }
}

// A computation whose object a project replaces, wherever the computation stands, ends there: no
// pass, dialog or selection of it reaches the project's object, and its dialog closes.
TEST_F(CompletionBetweenCommands, AComputationEndsWithItsObjectWhereverItStands)
{
    enum class Stand { Pass, Queue, Gate, OwnDialog };
    for (Stand stand : {Stand::Pass, Stand::Queue, Stand::Gate, Stand::OwnDialog}) {
        SCOPED_TRACE(static_cast<int>(stand));
        openObjects(Kind::Pass);
        if (HasFatalFailure()) return;
        const QString project = writeTwoObjectProject(dir->path());
        Holds holds(workOf(Kind::Pass), nullptr);
        if (stand != Stand::Pass && stand != Stand::Queue) holds.letWorkGo();
        passesBefore = cs().passCount;
        QPointer<QWidget> own;
        switch (stand) {
        case Stand::Pass:
            cs().НачальныйРасчётПоляризацииИОформление(2);
            ASSERT_TRUE(holds.holdsWork());
            break;
        case Stand::Queue:
            // Object 1 computed again (its pass held), object 2 asked for meanwhile.
            cs().НачальныйРасчётПоляризацииИОформление(1);
            ASSERT_TRUE(holds.holdsWork());
            cs().НачальныйРасчётПоляризацииИОформление(2);
            break;
        case Stand::Gate: break;
        case Stand::OwnDialog:
            answering = false;
            cs().НачальныйРасчётПоляризацииИОформление(2);
            ASSERT_TRUE(svtest::eventually([&] { return cs().waitingDialog() && cs().waitingDialog()->isVisible(); }));
            own = cs().waitingDialog();
            break;
        }
        if (stand == Stand::Gate) {
            // Asked for behind the project's file dialog.
            ProjectCommands::of(*w).chooseOpenFile = [&] {
                const modal::Scope dialog;
                cs().НачальныйРасчётПоляризацииИОформление(2);
                EXPECT_FALSE(cs().running());
                return project;
            };
            ProjectCommands::of(*w).menuitem_OpenProj_Click();
        } else {
            ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
        }
        EXPECT_TRUE(own.isNull()) << "the computation's dialog stays open over the project's object";
        answering = true;
        waitIdle();
        EXPECT_EQ(cs().passCount, passesBefore);
        for (int n = 1; n <= 2; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(object(n).ObjectWidth, 10);
            EXPECT_EQ(object(n).ObjectPointX, n);
            EXPECT_EQ(object(n).ObjectPointY, n + 1);
            EXPECT_EQ(object(n).ObjectCornerX, 11 - n);
            EXPECT_EQ(object(n).ObjectCornerY, 9 - n);
            EXPECT_TRUE(isFreshFill(object(n)));
        }
        sv::testing::closeDialogs(*w);
        w.reset();
    }
}

// A computed object whose frame changes (here a frame to subtract) while another object's
// computation runs is computed again once that one is over, from its new frames.
TEST_F(CompletionBetweenCommands, AComputedObjectWhoseFrameChangedWhileAnotherRanIsComputedAgain)
{
    openObjects(Kind::Pass);
    if (HasFatalFailure()) return;
    const sv::PixelParameters before = object(1).table;
    Holds holds(workOf(Kind::Pass), nullptr);
    cs().НачальныйРасчётПоляризацииИОформление(2);
    ASSERT_TRUE(holds.holdsWork());
    activate(1);
    chosen = frameFile(QStringLiteral("one"), 1, 12, 9, 5);
    object(1).ObjectActiveFrame = 1;
    FrameLoadCommand::of(*w).run();
    ASSERT_TRUE(cs().running());
    holds.letWorkGo();
    waitIdle();
    EXPECT_TRUE(object(2).computed());
    EXPECT_NE(object(1).table.planes, before.planes);
    EXPECT_TRUE(isFreshFill(object(1)));
}

// Object 1's own synthesis of its 135° frame runs when the load of that slot is given: the load is
// refused before its dialog, naming the synthesis. Given again once the synthesis has stored its
// frame, with the offered 135° file accepted or chosen and opened, the chosen file is subtracted
// from the synthesised frame after the reload warning, as when the synthesis had ended before the
// first try. Nothing else comes over the dialog meanwhile (the object's computation waits for the
// load).
TEST_F(CompletionBetweenCommands, ALoadDuringItsObjectsSynthesisIsRefusedThenSubtractsFromTheSynthesisedFrame)
{
    enum class Answer { SynthesisedBefore, Offer, Open };
    std::vector<std::uint8_t> frameBefore;
    for (Answer answer : {Answer::SynthesisedBefore, Answer::Offer, Answer::Open}) {
        SCOPED_TRACE(answer == Answer::SynthesisedBefore ? "synthesised before the dialog"
                     : answer == Answer::Offer           ? "the offer accepted"
                                                         : "chosen and opened");
        dir = std::make_unique<QTemporaryDir>();
        w = sv::testing::openQuietMainWindow(*dir);
        w->resize(1400, 1000);
        notes.clear();
        FrameLoadCommand& load = FrameLoadCommand::of(*w);
        load.warn = [this](const QString& t) { notes << t; };
        BackgroundWork::tell = [this](QWidget*, const QString& t) { notes << t; };
        startWatching();
        // Object 1: 0°, 45° and 90° of a set named as the dialog pairs them; its 135° file beside.
        const char* angles[] = {"0", "45", "90", "135"};
        QStringList files;
        for (int k = 1; k <= 4; ++k) {
            files << path(QStringLiteral("scene_%1_pol.bmp").arg(QString::fromLatin1(angles[k - 1])));
            writeBytes(files.back().toStdString(), greyFrame(12, 9, k, k == 4 ? 9 : 0));
        }
        for (int k = 1; k <= 3; ++k) {
            chosen = files[k - 1];
            load.chooseFile = [this] { return chosen; };
            load.run();
        }
        ASSERT_EQ(object(1).ObjectSynthesisButton, 4);
        FormChild* one = w->sourceWindow(1, false);
        one->askYesNo = [](const QString&, const QString&) { return true; };
        one->chooseSaveFile = [this](const QString&, const QString&, const QString&) { return path("made.bmp"); };
        one->message = [this](const QString& t, bool) { notes << t; };
        Holds holds(workOf(Kind::Synthesis), nullptr);
        one->Command3_Click(3);
        ASSERT_TRUE(holds.holdsWork());
        ASSERT_EQ(object(1).ObjectActiveFrame, 4);
        const auto synthesised = [this] { return object(1).CurrentFrameLoaded[3] && !BackgroundWork::busy(&object(1)); };
        if (answer != Answer::SynthesisedBefore) {
            // A load given while the synthesis still runs is refused before its dialog, naming the
            // synthesis; the slot and its labels stay as the synthesis leaves them.
            notes.clear();
            load.chooseFile = [this] {
                notes << QStringLiteral("<open dialog>");
                return QString();
            };
            load.run();
            EXPECT_EQ(notes, QStringList{BackgroundWork::busyText(&object(1))});
            EXPECT_TRUE(BackgroundWork::busyText(&object(1)).contains(QStringLiteral("синтез кадра")));
        }
        holds.letWorkGo();
        waitIdle();
        ASSERT_TRUE(synthesised());
        object(1).ObjectActiveFrame = 4;
        notes.clear();

        // The real open dialog, answered as the user answers it.
        load.chooseFile = [&load] { return load.showOpenDialog(); };
        load.openDialogMemory().LastOpenDirectory = dir->path().toStdString();
        answering = false;
        modal::setNonBlocking(false);
        QStringList shownOverTheDialog;
        QString toldInTheDialog;
        int step = 0;
        QTimer user;
        user.setInterval(5);
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (!load.dialogNotice().isEmpty()) toldInTheDialog = load.dialogNotice();
            QWidget* top = svtest::frontModal();
            auto* question = qobject_cast<QMessageBox*>(top);
            if (step == 0 && question && question->windowTitle() == QStringLiteral("Загрузить файл объекта № 1?")) {
                step = 1;
            } else if (step == 1 && synthesised()) {
                for (const QString& shown : visibleWindows())
                    if (!shown.startsWith(QStringLiteral("Form_Open")) && shown != question->objectName() + QLatin1Char(':') + question->windowTitle())
                        shownOverTheDialog << shown;
                question->button(answer == Answer::Open ? QMessageBox::No : QMessageBox::Yes)->click();
                step = 2;
            } else if (step == 2 && answer == Answer::Open && qobject_cast<Form_Open*>(top)) {
                auto* open = qobject_cast<Form_Open*>(top);
                const auto rows = open->File1->findItems(QStringLiteral("scene_135_pol.bmp"), Qt::MatchExactly);
                if (rows.isEmpty()) return;
                open->File1->setCurrentItem(rows.front());
                if (!open->Command2->isEnabled()) return;
                open->Command2->click();
                step = 3;
            }
        });
        user.start();
        load.run();
        user.stop();
        modal::setNonBlocking(true);
        answering = true;
        waitIdle();

        EXPECT_TRUE(shownOverTheDialog.isEmpty()) << shownOverTheDialog.join(QStringLiteral(", ")).toStdString();
        // Told once, in the dialog or at the load, and the chosen file subtracted.
        const QString warning = QString::fromStdString(sv::reloadWarningText(4)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(notes.count(warning) + (toldInTheDialog == warning ? 1 : 0), 1)
            << notes.join(QStringLiteral(" | ")).toStdString() << " / " << toldInTheDialog.toStdString();
        const sv::ImageObject& o = object(1);
        EXPECT_EQ(o.ObjectFramePaths[3][0], path("made.bmp").toStdString());
        EXPECT_EQ(o.ObjectFramePaths[3][1], files[3].toStdString());
        EXPECT_FALSE(o.FrameLoaded[3]) << "a subtracted slot counts as empty for the next load";
        EXPECT_EQ(one->Label14[3]->text(), QStringLiteral("made.bmp"));
        EXPECT_EQ(one->Label2[3]->text(), QStringLiteral("— scene_135_pol.bmp"));
        ASSERT_TRUE(o.frames.hasSlot(4));
        if (answer == Answer::SynthesisedBefore) frameBefore = o.frames.pixels8[3];
        else EXPECT_EQ(o.frames.pixels8[3], frameBefore);
        EXPECT_TRUE(isFreshFill(o));
        sv::testing::closeDialogs(*w);
        w.reset();
    }
}

// A synthesis whose object a project replaces (or whose window is closed) while it still runs is
// stopped there, before its file is written: nothing lands in the object that takes its place,
// the file keeps what it held (none, or the user's earlier file), and there is nothing to tell.
TEST_F(CompletionBetweenCommands, ASynthesisWhoseObjectWentWritesNothing)
{
    for (bool fileBefore : {false, true})
        for (bool windowClosed : {false, true}) {
            SCOPED_TRACE(std::string(fileBefore ? "a file before" : "no file before") + (windowClosed ? ", window closed" : ", object replaced"));
            openObjects(Kind::Synthesis);
            if (HasFatalFailure()) return;
            notes.clear();
            FormChild* two = w->sourceWindow(2, false);
            const QString file = path("two_135.bmp");
            QFile::remove(file);
            const Bytes earlier{'e', 'a', 'r', 'l', 'i', 'e', 'r'};
            if (fileBefore) writeBytes(file.toStdString(), earlier);
            int waits = 0, waitsAfterTheStop = 0;
            {
                // Held at its start until the window thread waits for it (the drop), so that it
                // runs only once its stop has been asked.
                Holds holds(workOf(Kind::Synthesis), nullptr);
                const auto letGo = BackgroundWork::onWait;
                BackgroundWork::onWait = [&, letGo](BackgroundWork& work) {
                    if (work.terms().what == workOf(Kind::Synthesis)) {
                        ++waits;
                        if (work.progress().cancelled()) ++waitsAfterTheStop;
                    }
                    letGo(work);
                };
                two->askYesNo = [](const QString&, const QString&) { return true; };
                two->chooseSaveFile = [file](const QString&, const QString&, const QString&) { return file; };
                two->message = [this](const QString& t, bool) { notes << t; };
                two->Command3_Click(3);
                ASSERT_TRUE(holds.holdsWork());
                if (windowClosed) {
                    w->subWindowFor(two)->close();
                    ASSERT_TRUE(svtest::eventually([&] { return w->sourceWindow(2, false) == nullptr; }));
                    EXPECT_FALSE(object(2).CurrentFrameLoaded[3]);
                } else {
                    ASSERT_TRUE(ProjectCommands::of(*w).openProject(writeTwoObjectProject(dir->path())));
                    EXPECT_EQ(object(2).ObjectWidth, 10);
                }
                EXPECT_GE(waits, 1);
                EXPECT_EQ(waitsAfterTheStop, waits) << "the window thread waited for a synthesis not asked to stop";
                // Only the new object's map may be rendering.
                EXPECT_FALSE(BackgroundWork::busyForCommands(&object(2)));
            }
            waitIdle();
            QTest::qWait(50);
            if (fileBefore) {
                QFile kept(file);
                ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
                EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
            }
            else EXPECT_FALSE(QFileInfo::exists(file));
            EXPECT_TRUE(notes.isEmpty()) << notes.join(QStringLiteral(" | ")).toStdString();
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top)) { EXPECT_FALSE(box->isVisible()) << box->text().toStdString(); }
            sv::testing::closeDialogs(*w);
            w.reset();
        }
}

// The addition of the gradation window refills its object and analyses it again under the
// hourglass. When the analysis' end waits behind a project's dialog and the project replaces the
// object, the end is dropped, and the pointer is the arrow again, as after an end that ran.
TEST_F(CompletionBetweenCommands, AnAdditionsPointerGoesWithItsDroppedEnd)
{
    for (bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "the object replaced" : "the end runs");
        openObjects(Kind::Correction);
        if (HasFatalFailure()) return;
        activate(2);
        selectWholeRectangle(2);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        waitIdle();
        FormAnaliz2* gradation = gradationWindow(*w);
        ASSERT_TRUE(gradation->isVisible());
        Holds holds(QStringLiteral("анализ градаций"), nullptr);
        gradation->Combo1->setEditText(QStringLiteral("2"));
        QTest::mouseClick(gradation->Command2, Qt::LeftButton);
        ASSERT_TRUE(holds.holdsWork());
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        const QString project = writeTwoObjectProject(dir->path());
        modal::setNonBlocking(false);
        ProjectCommands::of(*w).chooseOpenFile = [&] {
            const modal::Scope dialog;
            // The analysis ends behind the dialog; its end waits there.
            holds.letWorkGo();
            EXPECT_TRUE(svtest::eventually([&] { return !BackgroundWork::busy(&object(2)); }));
            QTest::qWait(100);
            return replaced ? project : QString();
        };
        ProjectCommands::of(*w).menuitem_OpenProj_Click();
        modal::setNonBlocking(true);
        waitIdle();
        EXPECT_EQ(object(2).ObjectWidth, replaced ? 10 : 16);
        EXPECT_EQ(modal::waitingCount(), 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        sv::testing::closeDialogs(*w);
        w.reset();
    }
}

}  // namespace
