// Every save dialog of the program, driven as a user drives it: a name typed without its suffix,
// with a dot in it, with another suffix, or as an existing file's full name, beside an existing file
// of the name that will be written or not. The dialog asks before that file is replaced, and the
// file written is the one it asked about. After a failed save the next dialogs open in that save's
// folder and propose their own names.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "tests/ui/front_window.h"
#include "tests/ui/object_frames.h"
#include "tests/ui/export/small_table.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "tests/ui/worker_gate.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/ExportCommands.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/app/commands/ProjectCommands.h"
#include "engine/result/selection.h"
#include "ui/core/background_work.h"
#include "ui/core/file_dialogs.h"
#include "ui/core/modal.h"
#include "ui/frames/FormChild.h"
#include "ui/frames/Form_Open.h"
#include "engine/app/files_read.h"
#include "engine/network/project_reader.h"
#include "ui/network/FormNeuro.h"

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeOld(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
}

struct SaveDialogs : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;
    QStringList asked;   // the files the replace question named
    bool replace = true;
    QStringList errors;
    QStringList unexpected;
    std::unique_ptr<FormNeuro> neuro;  // the network window of its project save
    QString neuroChosen;

    // What the last dialog showed when it came up.
    QString shownFolder, shownName;
    bool stayedOpen = false;

    void SetUp() override
    {
        w = sv::testing::openQuietMainWindow(dir);
        modal::setNonBlocking(false);
        file_dialog::askReplace = [this](QWidget*, const QString& path) {
            asked << path;
            return replace;
        };
        ExportCommands& c = ExportCommands::of(*w);
        c.showError = [this](const QString& t) { errors << t; };
        c.askYesNo = [](const QString&, const QString&) { return true; };
        ProjectCommands::of(*w).chooseSaveFile = nullptr;  // the real dialog
        // A computed object: its map, table and polarimetric image can be saved, and the synthesis
        // of its 135° frame from the three others.
        sv::ImageObject& o = svtest::putFrames(w->session().current(), 3, [](int k, int x, int y) {
            const auto v = static_cast<std::uint8_t>(40 + 17 * k + 7 * x + 5 * y);
            return std::array<std::uint8_t, 3>{v, v, v};
        }, 5, 3);
        o.ObjectFrameCount = 4;
        svtest::putSmallTable(o);
        // A project object: its four frames' files and a shape.
        for (int slot = 0; slot < 4; ++slot)
            o.ObjectFramePaths[static_cast<std::size_t>(slot)][0] = path(QStringLiteral("frame_%1.bmp").arg(slot)).toStdString();
        o.ObjectSelectionKind = sv::SelectionRectangle;
        o.ObjectPointX = o.ObjectPointY = 1;
        o.ObjectCornerX = 5;
        o.ObjectCornerY = 3;
        w->session().DisplayMode = 1;
        ExportCommands::of(*w).SavePath = dir.path() + QLatin1Char('/');
        w->session().FramePath = (dir.path() + QLatin1Char('/')).toStdString();
    }
    void TearDown() override
    {
        neuro.reset();
        file_dialog::askReplace = nullptr;
        file_dialog::tellRefusedName = nullptr;
        modal::setNonBlocking(true);
        w.reset();
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // Runs `command` and types `typed` into the save dialog it shows (nothing typed: the dialog is
    // cancelled once seen).
    void save(const std::function<void()>& command, const QString& typed)
    {
        QTimer timer;
        timer.setInterval(2);
        bool done = false;
        stayedOpen = false;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* m = svtest::frontModal();
            if (!m || !m->isVisible()) return;
            auto* d = qobject_cast<QFileDialog*>(m);
            if (!d) {
                unexpected << m->windowTitle();
                m->close();
                return;
            }
            if (done) {
                stayedOpen = true;
                d->reject();
                return;
            }
            done = true;
            shownFolder = QDir(d->directory()).absolutePath();
            auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            shownName = edit->text();
            if (typed.isEmpty()) {
                d->reject();
                return;
            }
            edit->setText(typed);
            static_cast<QDialog*>(d)->accept();
        });
        timer.start();
        command();
        timer.stop();
    }
};

struct SaveCommand {
    const char* what;
    QString suffix;
    std::function<void(SaveDialogs&)> run;
    // The synthesis: its fourth frame starts a computation, whose first run shows the frame-shift
    // tool besides the save dialog.
    bool startsComputation = false;
};

// Every save of the program: the File menu's map, table, polarimetric image and project, the
// network window's project, and the synthesis of a frame in the source window, whose questions are
// answered Yes and whose messages count as errors. Empty without a source window.
std::vector<SaveCommand> everySave(SaveDialogs& dialogs)
{
    FormChild* src = dialogs.w->sourceWindow(1, false);
    EXPECT_NE(src, nullptr);
    if (!src) return {};
    src->askYesNo = [](const QString&, const QString&) { return true; };
    src->message = [&dialogs](const QString& t, bool) { dialogs.errors << t; };
    dialogs.neuro = std::make_unique<FormNeuro>(dialogs.w->session(), dialogs.w.get());
    FormNeuro* neuro = dialogs.neuro.get();
    QString& neuroChosen = dialogs.neuroChosen;
    return {
        {"map", QStringLiteral("bmp"), [](SaveDialogs& t) { ExportCommands::of(*t.w).menuitem_SaveAs_Click(); }},
        {"table", QStringLiteral("csv"), [](SaveDialogs& t) { ExportCommands::of(*t.w).menuitem_SaveTablesAs_Click(); }},
        {"polarimetric image", QStringLiteral("ppmi"), [](SaveDialogs& t) { ExportCommands::of(*t.w).menuitem_SaveAsPPMI_Click(); }},
        {"project", QStringLiteral("txp"), [](SaveDialogs& t) { ProjectCommands::of(*t.w).menuitem_SaveProj_Click(); }},
        // The network window's own project save: its dialog's answer is the file the training start writes.
        {"network project", QStringLiteral("txp"),
         [neuro, &neuroChosen](SaveDialogs& t) {
             neuroChosen = neuro->chooseProjectSaveFile(t.dir.path(), QString());
             if (!neuroChosen.isEmpty()) {
                 QFile f(neuroChosen);
                 ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                 f.write("new");
             }
         }},
        // The synthesis completes the name as every save does.
        {"synthesis", QStringLiteral("bmp"),
         [src](SaveDialogs& t) {
             src->Command3_Click(3);
             EXPECT_TRUE(svtest::eventually([src] { return !src->synthesisRunning(); }));
             // The computation the fourth frame started ends; the next synthesis starts from the
             // same three frames.
             sv::ImageObject& o = t.w->session().current();
             EXPECT_TRUE(svtest::eventually([&] {
                 sv::testing::closeDialogs(*t.w);
                 return !BackgroundWork::busy(&o) && !ComputationStart::of(*t.w).running();
             }));
             o.CurrentFrameLoaded[3] = false;
             o.FrameLoaded[3] = false;
             src->Command3[3]->show();
         },
         true},
    };
}

TEST_F(SaveDialogs, ReplaceNothingWithoutAskingAndWriteTheNameAsked)
{
    const std::vector<SaveCommand> commands = everySave(*this);
    ASSERT_FALSE(commands.empty());
    for (const SaveCommand& command : commands) {
        for (const QString& base : {QStringLiteral("out"), QStringLiteral("exp 12.05"), QStringLiteral("map.png"), QStringLiteral("full")}) {
            for (const bool exists : {false, true}) {
                const QString typed = base == QStringLiteral("full") ? QStringLiteral("full.") + command.suffix : base;
                const QString expected = path(file_dialog::withSuffix(typed, command.suffix));
                SCOPED_TRACE(std::string(command.what) + ": typed \"" + typed.toStdString() + (exists ? "\", file there" : "\", no file"));
                QFile::remove(expected);
                QFile::remove(path(typed));
                if (exists) writeOld(expected);
                asked.clear();
                errors.clear();
                replace = true;
                save([&] { command.run(*this); }, typed);
                // (The synthesis's fourth frame starts a computation, whose first run shows the
                // frame-shift tool.)
                if (!command.startsComputation) {
                    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(QLatin1Char(',')).toStdString();
                }
                unexpected.clear();
                EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
                EXPECT_EQ(asked, exists ? QStringList{expected} : QStringList{});
                EXPECT_TRUE(QFileInfo::exists(expected));
                EXPECT_NE(readAll(expected), QByteArray("old"));
                if (path(typed) != expected) {
                    EXPECT_FALSE(QFileInfo::exists(path(typed)));
                }
                EXPECT_TRUE(expected.endsWith(QLatin1Char('.') + command.suffix));
            }
        }
        // No to the question: the dialog stays open for another name, and the file stays as it was.
        SCOPED_TRACE(std::string(command.what) + ": No to the question");
        const QString kept = path(QStringLiteral("kept.") + command.suffix);
        writeOld(kept);
        asked.clear();
        replace = false;
        save([&] { command.run(*this); }, QStringLiteral("kept"));
        EXPECT_EQ(asked, QStringList{kept});
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(readAll(kept), QByteArray("old"));
    }
}

// A name typed bare, with a dot in it, ending in a dot or ending in a blank: every save writes it
// with its own suffix, and the program reads the file back under that name (the open dialog lists
// and reads the bitmaps, the project reader the project); nothing is written under the name as
// typed.
TEST_F(SaveDialogs, EveryFileWrittenIsReadBackUnderItsName)
{
    const std::pair<QString, QString> names[] = {{QStringLiteral("t"), QStringLiteral("t")},
                                                 {QStringLiteral("t 1.5"), QStringLiteral("t 1.5")},
                                                 {QStringLiteral("t."), QStringLiteral("t")},
                                                 {QStringLiteral("t "), QStringLiteral("t")}};
    const std::vector<SaveCommand> commands = everySave(*this);
    ASSERT_FALSE(commands.empty());
    for (const SaveCommand& command : commands) {
        for (const auto& [typed, stem] : names) {
            const QString expected = path(stem + QLatin1Char('.') + command.suffix);
            SCOPED_TRACE(std::string(command.what) + ": typed \"" + typed.toStdString() + "\"");
            QFile::remove(expected);
            errors.clear();
            save([&] { command.run(*this); }, typed);
            unexpected.clear();
            EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
            ASSERT_TRUE(QFileInfo::exists(expected));
            if (path(typed) != expected) {
                EXPECT_FALSE(QFileInfo::exists(path(typed)));
            }
            if (command.suffix == QStringLiteral("bmp")) {
                // The open dialog lists it under «*.BMP» and its reader takes it.
                w->session().ImageFolder = dir.path().toStdString();
                w->session().FilePatternIndex = 0;
                Form_Open open(w->session());
                const auto found = open.File1->findItems(QFileInfo(expected).fileName(), Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1);
                open.File1->setCurrentItem(found.front());
                EXPECT_TRUE(open.examination().readerRan) << open.examination().error;
                EXPECT_TRUE(open.examination().error.empty()) << open.examination().error;
            }
            if (std::string(command.what) == "project") {
                const sv::ProjectReadOutcome read = sv::readProjectFile(
                    std::filesystem::u8path(expected.toStdString()), w->session().net, 1, '.', [](const sv::ProjectMessage&) {});
                EXPECT_TRUE(read.ok);
            }
        }
    }
}

// A save that fails (its object busy) leaves nothing behind: the next dialogs open in the folder of
// the last save that was written and propose their own names, not the failed file's.
TEST_F(SaveDialogs, AfterAFailedSaveTheNextDialogsProposeTheirOwnNames)
{
    QDir(dir.path()).mkpath(QStringLiteral("elsewhere"));
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    {
        svtest::WorkerGate gate(QStringLiteral("работа, которая держит объект"));
        WorkSpec terms;
        terms.object = &w->session().current();
        terms.what = QStringLiteral("работа, которая держит объект");
        BackgroundWork::start(w.get(), terms, [](sv::Progress&) {}, [](const WorkOutcome&) {});
        ASSERT_TRUE(gate.holds());
        save([&] { ExportCommands::of(*w).menuitem_SaveAs_Click(); }, QDir(elsewhere).filePath(QStringLiteral("x")));
        EXPECT_FALSE(QFileInfo::exists(QDir(elsewhere).filePath(QStringLiteral("x.bmp"))));
        gate.release();
        ASSERT_TRUE(svtest::eventually([&] { return !BackgroundWork::busy(&w->session().current()); }));
    }
    const QString last = QDir(dir.path()).absolutePath();
    unexpected.clear();
    save([&] { ExportCommands::of(*w).menuitem_SaveTablesAs_Click(); }, QString());
    EXPECT_EQ(shownFolder, last);
    EXPECT_TRUE(shownName.endsWith(QStringLiteral(".csv")) || !shownName.contains(QLatin1Char('.'))) << shownName.toStdString();
    EXPECT_FALSE(shownName.isEmpty());
    EXPECT_NE(shownName, QStringLiteral("x.bmp"));
    save([&] { ProjectCommands::of(*w).menuitem_SaveProj_Click(); }, QString());
    EXPECT_EQ(shownFolder, last);
    EXPECT_TRUE(shownName.isEmpty()) << shownName.toStdString();
    save([&] { ExportCommands::of(*w).menuitem_SaveAs_Click(); }, QString());
    EXPECT_EQ(shownFolder, last);
    EXPECT_TRUE(shownName.isEmpty()) << shownName.toStdString();
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(QLatin1Char(',')).toStdString();
}

// A name no file can take, or one whose file no list of the program shows, is refused by every
// save with one message saying why; the dialog stays for another name, and nothing is written.
TEST_F(SaveDialogs, ANameOfDotsOnlyOrBeginningWithADotIsRefusedWithAMessage)
{
    QStringList told;
    file_dialog::tellRefusedName = [&told](QWidget*, const QString& text) { told << text; };
    const std::vector<SaveCommand> commands = everySave(*this);
    ASSERT_FALSE(commands.empty());
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const SaveCommand& command : commands) {
        // A folder under the name the save would write.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("box.") + command.suffix));
        const std::pair<QString, QString> names[] = {
            {QStringLiteral(".") + command.suffix, QStringLiteral("начинается с точки")},
            {QStringLiteral(".t"), QStringLiteral("начинается с точки")},
            {QStringLiteral("..."), QStringLiteral("кроме точек и пробелов")},
            {QStringLiteral(". . "), QStringLiteral("кроме точек и пробелов")},
            {QStringLiteral("box"), QStringLiteral("это папка")},
        };
        for (const auto& [typed, why] : names) {
            SCOPED_TRACE(std::string(command.what) + ": typed \"" + typed.toStdString() + "\"");
            told.clear();
            errors.clear();
            save([&] { command.run(*this); }, typed);
            unexpected.clear();
            EXPECT_TRUE(stayedOpen);
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told.front().contains(why)) << told.front().toStdString();
            EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        }
        QDir(path(QStringLiteral("box.") + command.suffix)).removeRecursively();
    }
    file_dialog::tellRefusedName = nullptr;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

// A name that other work still writes (held from its dialog's answer until its file is written) is
// refused by every save dialog, by whatever path the folder is reached, with a message naming that
// work; the dialog stays for another name and nothing is written. Let go, the name is free again.
TEST_F(SaveDialogs, ANameOtherWorkStillWritesIsRefusedByEverySave)
{
    QStringList told;
    file_dialog::tellRefusedName = [&told](QWidget*, const QString& text) { told << text; };
    ASSERT_TRUE(QFile::link(dir.path(), path(QStringLiteral("same folder"))));
    const std::vector<SaveCommand> commands = everySave(*this);
    ASSERT_FALSE(commands.empty());
    for (const SaveCommand& command : commands) {
        SCOPED_TRACE(command.what);
        const QString target = path(QStringLiteral("held.") + command.suffix);
        QFile::remove(target);  // an earlier save's of the same suffix
        auto hold = file_dialog::holdName(path(QStringLiteral("same folder/held.")) + command.suffix,
                                          QStringLiteral("синтез кадра для 0° объекта № 7"));
        ASSERT_TRUE(hold);
        EXPECT_FALSE(file_dialog::holdName(target, QStringLiteral("другая работа")));
        told.clear();
        errors.clear();
        save([&] { command.run(*this); }, QStringLiteral("held"));
        unexpected.clear();
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told.front().contains(QStringLiteral("ещё записывается: синтез кадра для 0° объекта № 7")))
            << told.front().toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));

        hold.reset();
        told.clear();
        save([&] { command.run(*this); }, QStringLiteral("held"));
        unexpected.clear();
        EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(QFileInfo::exists(target));
    }
    file_dialog::tellRefusedName = nullptr;
}

// No save writes over a file the program read an object or the project from: every save dialog
// refuses a frame of the object in front, a background subtracted from one, a frame of another open
// object, a frame or background of the project in force and (but for a project's own saves) the
// project itself, typed bare, with "./", from the root or through a folder not there yet, before
// any question of replacing it. It stays open for another name, and the file keeps its
// bytes. Each file has the save's own suffix, so that the name typed completes to it.
TEST_F(SaveDialogs, AFileAnObjectOrTheProjectWasReadFromIsRefusedByEverySave)
{
    QStringList told;
    file_dialog::tellRefusedName = [&told](QWidget*, const QString& text) { told << text; };
    sv::Session& s = w->session();
    w->menuitem_New_Click();
    w->bringObjectToFront(1);
    ASSERT_EQ(s.CurrentObject, 1);
    const std::vector<SaveCommand> commands = everySave(*this);
    ASSERT_FALSE(commands.empty());
    for (const SaveCommand& command : commands) {
        const QString sfx = QLatin1Char('.') + command.suffix;
        sv::ImageObject& one = s.object(1);
        sv::ImageObject& two = s.object(2);
        one.ObjectFramePaths[0][0] = path(QStringLiteral("f0") + sfx).toStdString();
        one.ObjectFramePaths[1][1] = path(QStringLiteral("dark") + sfx).toStdString();
        two.ObjectFramePaths[2][0] = path(QStringLiteral("other") + sfx).toStdString();
        two.CurrentFrameLoaded[2] = true;
        s.net.ProjectPath = path(QStringLiteral("p") + sfx).toStdString();
        // The project in force has an object of its own, as one the network window loaded: its
        // frame and background are read again by a training run, whatever the image objects hold.
        s.net.ReferenceObjectCount = 1;
        s.net.reference(1).ObjectFramePaths = {};
        s.net.reference(1).ObjectFramePaths[0] = path(QStringLiteral("net0") + sfx).toStdString();
        s.net.reference(1).ObjectFramePaths[7] = path(QStringLiteral("netdark") + sfx).toStdString();
        const bool projectSave = command.suffix == QStringLiteral("txp");
        const struct {
            QString typed, file;
            QString refusal;  // what the refusal calls the file; empty: not refused
        } rows[] = {
            {QStringLiteral("f0"), QStringLiteral("f0") + sfx, QStringLiteral("кадр для 0° объекта № 1")},
            {QStringLiteral("./dark") + sfx, QStringLiteral("dark") + sfx,
             QStringLiteral("кадр, вычитаемый из кадра для 45° объекта № 1")},
            {path(QStringLiteral("other") + sfx), QStringLiteral("other") + sfx, QStringLiteral("кадр для 90° объекта № 2")},
            {QStringLiteral("p"), QStringLiteral("p") + sfx, projectSave ? QString() : QStringLiteral("проект «p%1»").arg(sfx)},
            // Typed through a folder not there yet: the file the write would reach.
            {QStringLiteral("nodir/../f0"), QStringLiteral("f0") + sfx, QStringLiteral("кадр для 0° объекта № 1")},
            {QStringLiteral("net0"), QStringLiteral("net0") + sfx, QStringLiteral("кадр для 0° объекта № 1 проекта «p%1»").arg(sfx)},
            {QStringLiteral("netdark"), QStringLiteral("netdark") + sfx,
             QStringLiteral("кадр, вычитаемый из кадра для 45° объекта № 1 проекта «p%1»").arg(sfx)},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(command.what) + ": typed \"" + row.typed.toStdString() + "\"");
            writeOld(path(row.file));
            told.clear();
            asked.clear();
            errors.clear();
            replace = false;  // a project's save over a project is asked about, and the answer keeps it
            save([&] { command.run(*this); }, row.typed);
            unexpected.clear();
            EXPECT_TRUE(stayedOpen);
            EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(readAll(path(row.file)), QByteArray("old"));
            if (row.refusal.isEmpty()) {
                EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('\n')).toStdString();
                EXPECT_EQ(asked, QStringList{path(row.file)});
                continue;
            }
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told.front().contains(QStringLiteral("Файл %1 — %2.").arg(QDir::toNativeSeparators(path(row.file)), row.refusal)))
                << told.front().toStdString();
            EXPECT_TRUE(told.front().contains(QStringLiteral("выберите другое имя"))) << told.front().toStdString();
            EXPECT_TRUE(asked.isEmpty());
        }
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("nodir"))));
    }
    file_dialog::tellRefusedName = nullptr;
}

// The project the network window loaded for training is read again by every run: the main
// window's map save given the path of one of its frames, which no image object holds, is refused
// in words naming the frame and its project, the dialog stays for another name, and the frame
// keeps its bytes. Another name in the same folder is saved.
TEST_F(SaveDialogs, AFrameOfTheNetworkWindowsProjectIsRefusedByTheMapSave)
{
    QStringList told;
    file_dialog::tellRefusedName = [&told](QWidget*, const QString& text) { told << text; };
    const QString samples = path(QStringLiteral("samples"));
    sv::testing::copySamples(samples);
    neuro = std::make_unique<FormNeuro>(w->session(), w.get());
    neuro->report = [](const sv::ProjectMessage&) {};
    ASSERT_TRUE(neuro->loadProjectForTraining(QDir(samples).filePath(QStringLiteral("recognition.txp"))));
    const QString frame = QDir(samples).filePath(QStringLiteral("sphere-bmp8/sphere_0_pol.bmp"));
    const QByteArray before = readAll(frame);
    ASSERT_FALSE(before.isEmpty());
    for (const sv::FileRead& r : sv::objectFilesRead(w->session().current(), 1)) ASSERT_NE(r.path.filename(), "sphere_0_pol.bmp");

    save([&] { ExportCommands::of(*w).menuitem_SaveAs_Click(); }, frame);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().contains(
        QStringLiteral("Файл %1 — кадр для 0° объекта № 1 проекта «recognition.txp»").arg(QDir::toNativeSeparators(frame))))
        << told.front().toStdString();
    EXPECT_TRUE(told.front().contains(QStringLiteral("выберите другое имя"))) << told.front().toStdString();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(readAll(frame), before);

    told.clear();
    const QString beside = QDir(samples).filePath(QStringLiteral("sphere-bmp8/map.bmp"));
    save([&] { ExportCommands::of(*w).menuitem_SaveAs_Click(); }, beside);
    EXPECT_FALSE(stayedOpen);
    EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(beside); }, 20000));
    EXPECT_EQ(readAll(frame), before);
    file_dialog::tellRefusedName = nullptr;
}

// A remembered folder gone since (the frames' folder, kept without its separator, and the project's):
// every dialog that opens in a remembered folder opens the program's folder, never the gone
// folder's parent with its name proposed as a file's.
TEST_F(SaveDialogs, AFolderGoneSinceOpensTheProgramsFolder)
{
    const QString parent = path(QStringLiteral("frames"));
    const QString gone = QDir(parent).filePath(QStringLiteral("tmpset"));
    ASSERT_TRUE(QDir().mkpath(gone));
    sv::Session& s = w->session();
    FrameLoadCommand::of(*w).openDialogMemory().LastOpenDirectory = gone.toStdString();
    s.ImageFolder = gone.toStdString();
    s.FramePath.clear();
    ExportCommands::of(*w).SavePath.clear();
    s.net.ProjectPath = QDir(gone).filePath(QStringLiteral("p.txp")).toStdString();
    ASSERT_TRUE(QDir(gone).removeRecursively());
    const QString program = QDir(QString::fromStdString(s.ProgramFolder)).absolutePath();
    ASSERT_NE(program, QDir(parent).absolutePath());

    FormChild* src = w->sourceWindow(1, false);
    ASSERT_NE(src, nullptr);
    src->askYesNo = [](const QString&, const QString&) { return true; };
    src->message = [this](const QString& t, bool) { errors << t; };
    ProjectCommands::of(*w).chooseOpenFile = nullptr;  // the real dialogs
    neuro = std::make_unique<FormNeuro>(s, w.get());
    neuro->chooseProjectFile = nullptr;
    FormNeuro* net = neuro.get();
    const std::pair<const char*, std::function<void()>> dialogs[] = {
        {"map", [&] { ExportCommands::of(*w).menuitem_SaveAs_Click(); }},
        {"table", [&] { ExportCommands::of(*w).menuitem_SaveTablesAs_Click(); }},
        {"polarimetric image", [&] { ExportCommands::of(*w).menuitem_SaveAsPPMI_Click(); }},
        {"project save", [&] { ProjectCommands::of(*w).menuitem_SaveProj_Click(); }},
        {"project open", [&] { ProjectCommands::of(*w).menuitem_OpenProj_Click(); }},
        {"synthesis", [&] { src->Command3_Click(3); }},
        {"network project open", [net] { net->Command3_Click(); }},
        {"network weights", [net] { net->Command4_Click(); }},
    };
    for (const auto& [what, run] : dialogs) {
        SCOPED_TRACE(what);
        shownFolder.clear();
        shownName = QStringLiteral("none");
        save(run, QString());
        EXPECT_EQ(shownFolder.toStdString(), program.toStdString());
        EXPECT_FALSE(shownName.contains(QStringLiteral("tmpset"))) << shownName.toStdString();
        EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        unexpected.clear();
        errors.clear();
    }
    EXPECT_FALSE(QFileInfo::exists(gone));
}

}  // namespace
