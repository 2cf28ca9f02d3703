// The program's file dialogs type a file by its name: a file is never read to fill the «Тип» column
// (reading a character device such as /proc/kmsg blocks the window for good). A file whose content
// is a PNG image but whose name has no known suffix is listed by its name, and the dialog counts as
// a modal dialog while it runs, so that completions wait for it. A file opens on a double click of
// the left button only. Its question before replacing a file and its refusal of a name answer no
// plain letter: typing on closes them and goes on into the name box.
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/ui/patience.h"
#include "tests/ui/window_clicks.h"
#include "ui/core/file_dialogs.h"
#include "ui/core/modal_gate.h"

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

const QByteArray kPngStart = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489");

TEST(FileDialogs, FilesAreTypedByTheirNamesNotTheirContent)
{
    QTemporaryDir dir;
    const QString disguised = QDir(dir.path()).filePath(QStringLiteral("snapshot.zq7"));
    const QString bare = QDir(dir.path()).filePath(QStringLiteral("noname"));
    const QString png = QDir(dir.path()).filePath(QStringLiteral("real.png"));
    for (const QString& p : {disguised, bare, png}) write(p, kPngStart);
    const QMimeDatabase mimes;
    const QString pngType = mimes.mimeTypeForName(QStringLiteral("image/png")).comment();
    // The fixture is what it claims: typed by content, both unnamed files are PNG images.
    ASSERT_EQ(mimes.mimeTypeForFile(disguised).name(), QStringLiteral("image/png"));
    ASSERT_EQ(mimes.mimeTypeForFile(bare).name(), QStringLiteral("image/png"));

    QFileDialog d(nullptr, QStringLiteral("Сохранить"), dir.path());
    file_dialog::prepare(d);
    EXPECT_TRUE(d.testOption(QFileDialog::DontUseNativeDialog));
    auto* model = d.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const auto typeOf = [&](const QString& p) { return model->type(model->index(p)); };
    ASSERT_TRUE(svtest::eventually([&] {
        return !typeOf(disguised).isEmpty() && !typeOf(bare).isEmpty() && !typeOf(png).isEmpty();
    }));
    EXPECT_NE(typeOf(disguised), pngType);
    EXPECT_EQ(typeOf(disguised), QStringLiteral("Файл zq7"));
    EXPECT_NE(typeOf(bare), pngType);
    EXPECT_EQ(typeOf(bare), QStringLiteral("Файл"));
    // A known suffix still names its type.
    EXPECT_EQ(typeOf(png), pngType);
}

TEST(FileDialogs, ADialogRunningCountsAsAnOpenModalDialog)
{
    EXPECT_FALSE(modal::dialogOpen());
    bool openInside = false;
    bool ranInside = false;
    QTimer::singleShot(0, [&] {
        openInside = modal::dialogOpen();
        // A completion asked for now waits for the dialog.
        modal::whenNoDialog(nullptr, [&] { ranInside = modal::dialogOpen(); });
        EXPECT_EQ(modal::waitingCount(), 1);
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    QTemporaryDir dir;
    EXPECT_TRUE(file_dialog::openFileName(nullptr, QStringLiteral("Загрузить"), dir.path(), QStringLiteral("(*.txt)")).isEmpty());
    EXPECT_TRUE(openInside);
    ASSERT_TRUE(svtest::eventually([] { return modal::waitingCount() == 0; }));
    EXPECT_FALSE(ranInside);
}

// A double click of the right or the middle button on a file name opens nothing: the dialog stays,
// and a double click of the left button on the same name then opens that file.
TEST(FileDialogs, AFileOpensOnADoubleClickOfTheLeftButtonOnly)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("p.txp"));
    write(file, "[Проект]\r\n");
    bool stayedOpen = true;
    bool clicked = false;
    QTimer hand;
    hand.setInterval(5);
    // The right button's press opens the list's menu, which waits in a loop of its own: the user
    // leaves it.
    QTimer menus;
    menus.setInterval(5);
    QObject::connect(&menus, &QTimer::timeout, [] {
        if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
    });
    menus.start();
    QObject::connect(&hand, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (clicked || !d || !d->windowHandle() || !d->windowHandle()->isExposed()) return;
        auto* model = d->findChild<QFileSystemModel*>();
        // The dialog's list of files, in whichever of its two views it shows.
        QAbstractItemView* view = nullptr;
        for (const QString& name : {QStringLiteral("listView"), QStringLiteral("treeView")})
            if (auto* v = d->findChild<QAbstractItemView*>(name); v && v->isVisible()) view = v;
        if (!model || !view) return;

        const QRect name = view->visualRect(model->index(file));
        if (!name.isValid() || !view->viewport()->rect().contains(name.center())) return;
        clicked = true;
        QWindow* window = d->windowHandle();
        const QPoint at = window->mapFromGlobal(view->viewport()->mapToGlobal(name.center()));
        for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
            svtest::doubleClickAt(window, at, button);
            QCoreApplication::processEvents();
            stayedOpen = stayedOpen && d->isVisible();
        }
        svtest::leftDoubleClickAt(window, at);
    });
    hand.start();
    // Should the file never be listed, the dialog is closed rather than left to wait for good. The
    // hand's timer ends with this test, and with it this single shot: no later test's dialog is
    // closed by it.
    QTimer::singleShot(svtest::kPatienceMs, &hand, [] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    const QString chosen = file_dialog::openFileName(nullptr, QStringLiteral("Загрузить проект"), dir.path(),
                                                     QStringLiteral("Файл проекта распознавания (*.txp)"));
    hand.stop();
    ASSERT_TRUE(clicked) << "the file was never listed";
    EXPECT_TRUE(stayedOpen) << "a double click of another button than the left opened the file";
    EXPECT_EQ(chosen, file);
}

// The question before replacing a file, and the box that refuses a name (here a folder's), stand
// over the name the user typed: a plain letter (here the letter of a Yes, and Cyrillic ones)
// answers nothing and replaces nothing; it closes the box as its «No» or «OK» does and is typed on
// into the name box, where the user left it.
TEST(FileDialogs, TheBoxesOverTheNameHandPlainLettersToTheNameBox)
{
    for (const bool folder : {false, true})
    for (const QString& letters : {QStringLiteral("y"), QStringLiteral("дн")}) {
        SCOPED_TRACE((folder ? "a folder of the name, " : "a file of the name, ") + letters.toStdString());
        QTemporaryDir dir;
        const QString existing = QDir(dir.path()).filePath(QStringLiteral("a.csv"));
        if (folder) ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("a.csv")));
        else write(existing, "kept");
        // A folder's name as typed is entered: the name the suffix makes a folder's is refused.
        const QString typed = folder ? QStringLiteral("a") : QStringLiteral("a.csv");
        QString nameAfter;
        bool asked = false, stayed = false;
        int step = 0;
        QTimer driver;
        driver.setInterval(2);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            // The dialog, whatever stands in front of it.
            QFileDialog* d = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<QFileDialog*>(top); f && f->isVisible()) d = f;
            if (!d) return;
            auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!edit) return;
            auto* question = d->findChild<QMessageBox*>();
            if (step == 0) {
                edit->setFocus();
                edit->clear();
                QTest::keyClicks(edit, typed);
                step = 1;
                // From the event loop, as the user's Return would.
                QTimer::singleShot(0, d, [d] { static_cast<QDialog*>(d)->accept(); });
                return;
            }
            if (step == 1 && question && question->isVisible() && question->windowHandle() && question->windowHandle()->isExposed()) {
                asked = true;
                for (const QChar c : letters)
                    QTest::sendKeyEvent(QTest::Click, question->windowHandle(), Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
                step = 2;
                return;
            }
            if (step == 2 && question && question->isVisible()) {
                // The letters did not close it: closed here, the test fails.
                stayed = true;
                question->reject();
                return;
            }
            if (step == 2) {
                nameAfter = edit->text();
                d->reject();
                step = 3;
            }
        });
        driver.start();
        const QString chosen = file_dialog::saveFileName(nullptr, {QStringLiteral("Сохранить"), dir.path(), QString(),
                                                                   QStringLiteral("Таблица (*.csv)"), QStringLiteral("csv"), {}, {}});
        driver.stop();
        EXPECT_TRUE(asked);
        EXPECT_FALSE(stayed);
        EXPECT_TRUE(chosen.isEmpty()) << chosen.toStdString();
        EXPECT_EQ(nameAfter.toStdString(), (typed + letters).toStdString());
        if (folder) {
            EXPECT_TRUE(QFileInfo(existing).isDir());
            continue;
        }
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("kept"));
    }
}

}  // namespace
