// A frame synthesis writes its file on a worker, seconds after its save dialog was answered. Objects
// 1 (40 x 30) and 2 (24 x 18) each have their 0°, 45° and 90° frames of six (so that a synthesised
// 135° frame starts no computation); another is a small computed object whose map can be saved.
// Object 1's synthesis is held at its start while another save is answered: a name it still writes
// is refused in the dialog, which stays for another; a file it has written meanwhile is asked about;
// a file that another program puts under its name meanwhile is kept. No file is replaced without a
// question, and each object keeps its own frame.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <utility>
#include <memory>
#include <gtest/gtest.h>

#include "tests/engine/frames/frame_builders.h"
#include "tests/ui/export/small_table.h"
#include "tests/ui/object_frames.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "tests/ui/worker_gate.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ExportCommands.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/core/background_work.h"
#include "ui/core/file_dialogs.h"
#include "ui/frames/FormChild.h"

using namespace svtest;

namespace {

const QString kSynthesis = QStringLiteral("синтез кадра");

// An 8-bit grey frame whose values differ by slot k.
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

// The width a bitmap file's header gives; 0 for anything else.
int bitmapWidth(const QString& path)
{
    const QByteArray b = readAll(path);
    if (b.size() < 26 || !b.startsWith("BM")) return 0;
    const auto byte = [&](int i) { return static_cast<int>(static_cast<std::uint8_t>(b[i])); };
    return byte(18) | byte(19) << 8 | byte(20) << 16 | byte(21) << 24;
}

// What the test does in the next save dialog that shows: `before` first, then the name typed and
// accepted (an empty name cancels the dialog).
struct Answer {
    Answer(QString t, std::function<void()> b = {}) : typed(std::move(t)), before(std::move(b)) {}
    QString typed;
    std::function<void()> before;
};

struct BackgroundWrites : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;
    QString chosen;
    QStringList refused;   // what the dialogs refused a name with
    QStringList asked;     // the files the replace question named
    bool replace = false;  // the answer to it
    QStringList messages;  // the syntheses' messages and the saves' errors
    std::deque<Answer> answers;
    int extraDialogs = 0;  // dialogs shown with no answer left

    void SetUp() override
    {
        w = sv::testing::openQuietMainWindow(dir);
        w->resize(1400, 1000);
        FrameLoadCommand& c = FrameLoadCommand::of(*w);
        c.chooseFile = [this] { return chosen; };
        c.warn = [this](const QString& t) { messages << t; };
        file_dialog::askReplace = [this](QWidget*, const QString& path) {
            asked << path;
            return replace;
        };
        file_dialog::tellRefusedName = [this](QWidget*, const QString& text) { refused << text; };
        ExportCommands::of(*w).showError = [this](const QString& t) { messages << t; };
        ExportCommands::of(*w).SavePath = dir.path() + QLatin1Char('/');
        w->session().FramePath = (dir.path() + QLatin1Char('/')).toStdString();
    }
    void TearDown() override
    {
        file_dialog::askReplace = nullptr;
        file_dialog::tellRefusedName = nullptr;
        sv::testing::closeDialogs(*w);
        w.reset();
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // Object n, new unless it is 1: a six-frame object of `width` x `height` with its 0°, 45° and 90°
    // frames loaded by the load button; its source window, whose questions are answered Yes.
    FormChild* objectWithThreeFrames(int n, int width, int height)
    {
        if (n > 1) w->menuitem_New_Click();
        EXPECT_EQ(w->session().CurrentObject, n);
        FormChild* src = w->sourceWindow(n, false);
        QTest::mouseClick(src->Command1, Qt::LeftButton);  // the compensator row: six frames
        for (int slot = 1; slot <= 3; ++slot) {
            chosen = path(QStringLiteral("o%1_%2.bmp").arg(n).arg(slot));
            writeBytes(chosen.toStdString(), greyFrame(width, height, slot));
            QTest::mouseClick(w->Command1, Qt::LeftButton);
        }
        EXPECT_FALSE(src->Command3[3]->isHidden());
        src->askYesNo = [](const QString&, const QString&) { return true; };
        src->message = [this](const QString& t, bool) { messages << t; };
        return src;
    }
    // A new object, computed, with a map that can be saved; its number.
    int computedObject()
    {
        w->menuitem_New_Click();
        sv::ImageObject& o = putFrames(w->session().current(), 4, [](int k, int x, int y) {
            const auto v = static_cast<std::uint8_t>(40 + 17 * k + 7 * x + 5 * y);
            return std::array<std::uint8_t, 3>{v, v, v};
        }, 5, 3);
        o.ObjectFrameCount = 4;
        putSmallTable(o);
        w->session().DisplayMode = 1;
        return w->session().CurrentObject;
    }

    // Runs `command`, answering the save dialogs it shows with `answers`, in order.
    void answering(const std::function<void()>& command)
    {
        QTimer timer;
        timer.setInterval(2);
        bool inside = false;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (inside || !d || !d->isVisible()) return;
            inside = true;
            if (answers.empty()) {
                ++extraDialogs;
                d->reject();
            } else {
                const Answer a = answers.front();
                answers.pop_front();
                if (a.before) a.before();
                if (a.typed.isEmpty()) {
                    d->reject();
                } else {
                    d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(a.typed);
                    static_cast<QDialog*>(d)->accept();
                }
            }
            inside = false;
        });
        timer.start();
        command();
        timer.stop();
        EXPECT_TRUE(answers.empty());
        EXPECT_EQ(extraDialogs, 0);
    }
    // The 135° frame of `src`'s object synthesised by its button, its dialog answered with `given`.
    void synthesise(FormChild* src, std::deque<Answer> given)
    {
        answers = std::move(given);
        answering([src] { QTest::mouseClick(src->Command3[3], Qt::LeftButton); });
    }
    // The same into the file `name`, the synthesis then held by `gate` at its start: true once it is.
    bool startHeld(FormChild* src, WorkerGate& gate, const QString& name)
    {
        synthesise(src, {{name}});
        return gate.holds();
    }
    // The synthesis of object 1 has ended, and so has everything its end started.
    void waitForEnd(FormChild* src)
    {
        ASSERT_TRUE(svtest::eventually([&] { return !src->synthesisRunning(); }));
        sv::testing::closeDialogs(*w);
    }
    // Object n's 135° slot holds a frame from the file `name`, of object n's width.
    void expectFrameOf(int n, const QString& name, int width)
    {
        SCOPED_TRACE("object " + std::to_string(n));
        const sv::ImageObject& o = w->session().object(n);
        EXPECT_TRUE(o.CurrentFrameLoaded[3]);
        EXPECT_EQ(QString::fromStdString(o.ObjectFramePaths[3][0]), path(name));
        EXPECT_EQ(bitmapWidth(path(name)), width);
        EXPECT_EQ(w->sourceWindow(n, false)->Label14[3]->text(), name);
    }
};

// The second synthesis's dialog refuses the name the first still writes, naming that work, and
// stays for another name; each frame goes to its own file and object.
TEST_F(BackgroundWrites, ASecondSynthesisCannotTakeTheNameTheFirstStillWrites)
{
    FormChild* one = objectWithThreeFrames(1, 40, 30);
    FormChild* two = objectWithThreeFrames(2, 24, 18);
    {
        WorkerGate gate(kSynthesis);
        ASSERT_TRUE(startHeld(one, gate, QStringLiteral("Y")));
        // The same name, typed bare or in full, and by another path to the same folder.
        synthesise(two, {{QStringLiteral("Y")}, {QStringLiteral("Y.bmp")}, {dir.path() + QStringLiteral("/./Y.bmp")}, {QStringLiteral("Z")}});
        ASSERT_EQ(refused.size(), 3);
        for (const QString& text : refused) {
            EXPECT_TRUE(text.contains(QDir::toNativeSeparators(path(QStringLiteral("Y.bmp"))))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("ещё записывается: синтез кадра для 135° объекта № 1"))) << text.toStdString();
        }
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_TRUE(two->synthesisRunning());
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Y.bmp"))));
        gate.release();
        waitForEnd(one);
        waitForEnd(two);
        EXPECT_FALSE(gate.overlapped());
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    expectFrameOf(1, QStringLiteral("Y.bmp"), 40);
    expectFrameOf(2, QStringLiteral("Z.bmp"), 24);

    // Written, the name is no longer held but is object 1's frame: object 2's synthesis to it is
    // refused as such, before any question, and the file keeps object 1's frame.
    sv::ImageObject& o2 = w->session().object(2);
    o2.CurrentFrameLoaded[3] = false;
    o2.FrameLoaded[3] = false;
    two->Command3[3]->show();
    refused.clear();
    synthesise(two, {{QStringLiteral("Y")}, {QString()}});
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].contains(QStringLiteral("кадр для 135° объекта № 1"))) << refused[0].toStdString();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(two->synthesisRunning());
    EXPECT_EQ(bitmapWidth(path(QStringLiteral("Y.bmp"))), 40);
}

// The dialog refuses a frame the object was read from, however the name is given (bare, with "./"
// and the suffix, from the root), before any question of replacing it, and stays for another name:
// the frames keep their bytes and the synthesised frame goes to a file of its own.
TEST_F(BackgroundWrites, TheDialogRefusesAFrameOfTheObjectItSynthesisesFor)
{
    FormChild* one = objectWithThreeFrames(1, 40, 30);
    QList<QByteArray> frames;
    for (int slot = 1; slot <= 3; ++slot) frames << readAll(path(QStringLiteral("o1_%1.bmp").arg(slot)));
    synthesise(one, {{QStringLiteral("o1_1")}, {QStringLiteral("./o1_2.bmp")}, {path(QStringLiteral("o1_3.bmp"))},
                     {QStringLiteral("made")}});
    ASSERT_EQ(refused.size(), 3);
    const char* angles[] = {"0°", "45°", "90°"};
    for (int k = 0; k < 3; ++k) {
        const QString text = refused[k];
        EXPECT_TRUE(text.contains(QStringLiteral("кадр для %1 объекта № 1").arg(QString::fromUtf8(angles[k])))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("выберите другое имя"))) << text.toStdString();
    }
    EXPECT_TRUE(asked.isEmpty());
    waitForEnd(one);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    for (int slot = 1; slot <= 3; ++slot)
        EXPECT_EQ(readAll(path(QStringLiteral("o1_%1.bmp").arg(slot))), frames[slot - 1]) << slot;
    expectFrameOf(1, QStringLiteral("made.bmp"), 40);
}

// The first synthesis ends while the second's dialog is open: the name it wrote is object 1's frame
// by the time the second's answer is given, which the second refuses rather than asking about it;
// a cancel leaves object 1's frame in it.
TEST_F(BackgroundWrites, AFrameWrittenWhileTheDialogIsOpenIsRefused)
{
    FormChild* one = objectWithThreeFrames(1, 40, 30);
    FormChild* two = objectWithThreeFrames(2, 24, 18);
    WorkerGate gate(kSynthesis);
    ASSERT_TRUE(startHeld(one, gate, QStringLiteral("Y")));
    synthesise(two, {{QStringLiteral("Y"),
                      [&] {
                          gate.release();
                          EXPECT_TRUE(svtest::eventually([&] { return !one->synthesisRunning(); }));
                      }},
                     {QString()}});
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].contains(QStringLiteral("кадр для 135° объекта № 1"))) << refused[0].toStdString();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(two->synthesisRunning());
    EXPECT_FALSE(w->session().object(2).CurrentFrameLoaded[3]);
    EXPECT_FALSE(two->Command3[3]->isHidden());
    waitForEnd(one);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    expectFrameOf(1, QStringLiteral("Y.bmp"), 40);
}

// A map saved (Ctrl+S) while a synthesis to the same name runs: the map's dialog refuses the name
// and takes another; the synthesis's frame and the map each get their own file.
TEST_F(BackgroundWrites, AMapSaveCannotTakeTheNameASynthesisStillWrites)
{
    FormChild* one = objectWithThreeFrames(1, 40, 30);
    const int mapped = computedObject();
    WorkerGate gate(kSynthesis);
    ASSERT_TRUE(startHeld(one, gate, QStringLiteral("V")));
    w->bringObjectToFront(mapped);
    ASSERT_EQ(w->session().CurrentObject, mapped);
    answers = {{QStringLiteral("V")}, {QStringLiteral("W")}};
    answering([&] { ExportCommands::of(*w).menuitem_SaveAs_Click(); });
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.front().contains(QStringLiteral("синтез кадра для 135° объекта № 1"))) << refused.front().toStdString();
    EXPECT_EQ(bitmapWidth(path(QStringLiteral("W.bmp"))), 5);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("V.bmp"))));
    gate.release();
    waitForEnd(one);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    expectFrameOf(1, QStringLiteral("V.bmp"), 40);
    EXPECT_EQ(bitmapWidth(path(QStringLiteral("W.bmp"))), 5);
}

// A file that another program puts under the name while the frame is made was never asked about:
// it stays, the synthesis says why its frame was not written, naming the frame and the object it
// was for (another object is in front by then), and the slot waits for another try. A file that
// was there at the question (and agreed to) is replaced as asked.
TEST_F(BackgroundWrites, AFileThatAppearsWhileTheFrameIsMadeIsKept)
{
    FormChild* one = objectWithThreeFrames(1, 40, 30);
    objectWithThreeFrames(2, 24, 18);
    w->bringObjectToFront(1);
    {
        WorkerGate gate(kSynthesis);
        ASSERT_TRUE(startHeld(one, gate, QStringLiteral("X")));
        w->bringObjectToFront(2);
        QFile other(path(QStringLiteral("X.bmp")));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("another program's file");
        other.close();
        gate.release();
        waitForEnd(one);
    }
    EXPECT_EQ(readAll(path(QStringLiteral("X.bmp"))), QByteArray("another program's file"));
    ASSERT_TRUE(svtest::eventually([&] { return !messages.isEmpty(); }));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().startsWith(QStringLiteral("При записи файла ") + path(QStringLiteral("X"))))
        << messages.front().toStdString();
    EXPECT_TRUE(messages.front().contains(QStringLiteral("появился"))) << messages.front().toStdString();
    EXPECT_TRUE(messages.front().endsWith(QStringLiteral("\r\nКадр для 135° объекта № 1 не загружен, его можно синтезировать снова.")))
        << messages.front().toStdString();
    EXPECT_FALSE(w->session().object(1).CurrentFrameLoaded[3]);
    EXPECT_FALSE(one->Command3[3]->isHidden());

    // Asked about now, and agreed to: the frame replaces it.
    messages.clear();
    replace = true;
    synthesise(one, {{QStringLiteral("X")}});
    waitForEnd(one);
    EXPECT_EQ(asked, QStringList{path(QStringLiteral("X.bmp"))});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    expectFrameOf(1, QStringLiteral("X.bmp"), 40);
}

// A file that another program puts under the name just after the dialog's answer, while the
// dialog closes and before the save holds the name, was not asked about either: it stays, for the
// synthesis and for a map save alike.
TEST_F(BackgroundWrites, AFileThatAppearsAsTheDialogClosesIsKept)
{
    FormChild* one = objectWithThreeFrames(1, 40, 30);
    const int saved = computedObject();
    // Writes `file` once the dialog showing now has accepted its name.
    const auto appearsOnTheAnswer = [](const QString& file) {
        return [file] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            QObject::connect(d, &QDialog::accepted, d, [file] {
                QFile other(file);
                if (other.open(QIODevice::WriteOnly)) other.write("another program's file");
            });
        };
    };

    w->bringObjectToFront(1);
    synthesise(one, {{QStringLiteral("X"), appearsOnTheAnswer(path(QStringLiteral("X.bmp")))}});
    waitForEnd(one);
    EXPECT_EQ(readAll(path(QStringLiteral("X.bmp"))), QByteArray("another program's file"));
    ASSERT_TRUE(svtest::eventually([&] { return !messages.isEmpty(); }));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(QStringLiteral("появился"))) << messages.front().toStdString();
    EXPECT_FALSE(w->session().object(1).CurrentFrameLoaded[3]);

    messages.clear();
    w->bringObjectToFront(saved);
    answers = {{QStringLiteral("M"), appearsOnTheAnswer(path(QStringLiteral("M.bmp")))}};
    answering([&] { ExportCommands::of(*w).menuitem_SaveAs_Click(); });
    EXPECT_EQ(readAll(path(QStringLiteral("M.bmp"))), QByteArray("another program's file"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(QStringLiteral("появился"))) << messages.front().toStdString();
}

// The same for the saves of the File menu: a file that appears under the name while the map, the
// table or the polarimetric file is written stays, and the failure names what was written and
// for which object, another object having been in front before the command.
TEST_F(BackgroundWrites, AFileThatAppearsWhileASaveWritesIsKeptAndTheObjectNamed)
{
    objectWithThreeFrames(1, 40, 30);
    const int saved = computedObject();
    ASSERT_GT(saved, 1);
    ExportCommands& c = ExportCommands::of(*w);
    c.askYesNo = [](const QString&, const QString&) { return true; };
    const struct {
        const char* name;
        void (ExportCommands::*command)();
        QString what;
    } rows[] = {
        {"map.bmp", &ExportCommands::menuitem_SaveAs_Click, QStringLiteral("изображение")},
        {"table.csv", &ExportCommands::menuitem_SaveTablesAs_Click, QStringLiteral("таблицу значений")},
        {"object.ppmi", &ExportCommands::menuitem_SaveAsPPMI_Click, QStringLiteral("поляриметрическое изображение PPMI")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        w->bringObjectToFront(1);
        w->bringObjectToFront(saved);
        const QString target = path(QString::fromLatin1(row.name));
        WorkerGate gate(QStringLiteral("сохранение файла"));
        // While the save's worker is held, another program writes the file; then the write goes on.
        QTimer meanwhile;
        meanwhile.setInterval(2);
        QObject::connect(&meanwhile, &QTimer::timeout, [&] {
            if (!gate.holdsNow()) return;
            meanwhile.stop();
            QFile other(target);
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
            other.write("another program's file");
            other.close();
            gate.release();
        });
        meanwhile.start();
        answers = {{QString::fromLatin1(row.name)}};
        answering([&] { (c.*row.command)(); });
        EXPECT_EQ(readAll(target), QByteArray("another program's file"));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.front().startsWith(QStringLiteral("Не удалось сохранить %1 объекта № %2 в файл \"%3\".")
                                                    .arg(row.what)
                                                    .arg(saved)
                                                    .arg(QDir::toNativeSeparators(target))))
            << messages.front().toStdString();
        EXPECT_TRUE(messages.front().contains(QStringLiteral("появился"))) << messages.front().toStdString();
    }
}

}  // namespace
