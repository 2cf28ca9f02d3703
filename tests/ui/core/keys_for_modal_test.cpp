// Which windows a modal dialog blocks decides which keys are held back for it: a window wrongly
// judged blocked swallows every key typed into it until the user clicks elsewhere.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

#include "tests/ui/patience.h"
#include "ui/core/keys_for_modal.h"

namespace {

struct Windows {
    QMainWindow main;
    std::unique_ptr<QDialog> dialog;
    QLineEdit* name = nullptr;
    QCompleter* completer = nullptr;
};

// The main window, a dialog over it with a name box that completes names (as the file dialogs'
// «Имя файла» does), shown with the given modality.
std::unique_ptr<Windows> shown(Qt::WindowModality modality)
{
    auto w = std::make_unique<Windows>();
    w->main.resize(400, 300);
    w->main.show();
    w->dialog = std::make_unique<QDialog>(&w->main);
    w->name = new QLineEdit(w->dialog.get());
    w->completer = new QCompleter(new QStringListModel({QStringLiteral("p1.txp"), QStringLiteral("p2.txp")}, w->dialog.get()),
                                  w->dialog.get());
    w->name->setCompleter(w->completer);
    w->dialog->setWindowModality(modality);
    w->dialog->show();
    w->dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w->dialog.get()));
    return w;
}

}  // namespace

// The table of windows against the modality of the dialog in front.
TEST(KeysForModal, AWindowIsBlockedOnlyWhereTheApplicationBlocksItAndNeverAPopUp)
{
    for (const Qt::WindowModality modality : {Qt::ApplicationModal, Qt::WindowModal}) {
        SCOPED_TRACE(modality == Qt::ApplicationModal ? "application modal" : "window modal");
        auto w = shown(modality);
        ASSERT_EQ(QGuiApplication::modalWindow(), w->dialog->windowHandle());
        EXPECT_TRUE(keys_for_modal::blocked(w->main.windowHandle())) << "the window beneath the dialog";
        EXPECT_FALSE(keys_for_modal::blocked(w->dialog->windowHandle())) << "the dialog itself";

        // A box over the dialog is the dialog's.
        QMessageBox box(QMessageBox::NoIcon, QString(), QStringLiteral("?"), QMessageBox::Ok, w->dialog.get());
        box.setWindowModality(Qt::NonModal);
        box.show();
        ASSERT_NE(box.windowHandle(), nullptr);
        EXPECT_FALSE(keys_for_modal::blocked(box.windowHandle())) << "a box over the dialog";
        box.hide();

        // The list of names the box completes: a pop-up the dialog does not own as a window.
        w->name->setFocus();
        w->completer->complete();
        QWidget* list = w->completer->popup();
        ASSERT_TRUE(svtest::eventually([&] { return list->isVisible(); }));
        ASSERT_NE(list->windowHandle(), nullptr);
        EXPECT_FALSE(keys_for_modal::blocked(list->windowHandle())) << "the completion list";
        list->hide();

        // A window standing apart (a tool window of the main window) is blocked only by a dialog
        // that blocks the whole application.
        QWidget tool(&w->main, Qt::Tool);
        tool.show();
        ASSERT_NE(tool.windowHandle(), nullptr);
        EXPECT_EQ(keys_for_modal::blocked(tool.windowHandle()), modality == Qt::ApplicationModal) << "a tool window";
        tool.hide();

        w->dialog->hide();
        EXPECT_FALSE(keys_for_modal::blocked(w->main.windowHandle())) << "no dialog up";
    }
}

// Under X with a window manager, the keys the X server gives: a name typed into a file dialog's
// name box, once the keys for modal dialogs are held, arrives whole while the box's list of
// names is up (it opens at the first letter that matches). Skipped where there is no X server.
TEST(KeysForModalThroughX, ANameTypedIntoAFileDialogArrivesWholeWithItsCompletionListUp)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "no X window system to type through";
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty()) GTEST_SKIP() << "no xdotool";
    keys_for_modal::holdKeysForModalDialogs();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"p1.txp", "p2.txp", "q.txp"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString typed = dir.path() + QStringLiteral("/p1.tx");

    QMainWindow main;
    main.resize(400, 300);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QFileDialog dialog(&main, QStringLiteral("Загрузить проект"), QDir::homePath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QLineEdit* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);

    QProcess typist;
    QString seen;
    bool started = false;
    QElapsedTimer since;
    since.start();
    QTimer driver;
    driver.setInterval(5);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!started && dialog.isVisible() && QGuiApplication::focusWindow() == dialog.windowHandle() && name->hasFocus()) {
            started = true;
            typist.start(xdotool, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), typed});
        }
        const bool typedAll = started && typist.state() == QProcess::NotRunning;
        if ((typedAll && name->text() == typed) || since.hasExpired(svtest::kPatienceMs)) {
            seen = name->text();
            dialog.reject();
        }
    });
    driver.start();
    dialog.exec();
    driver.stop();
    if (typist.state() != QProcess::NotRunning) {
        typist.kill();
        typist.waitForFinished();
    }
    EXPECT_TRUE(started) << "the dialog never had the keyboard";
    EXPECT_EQ(seen.toStdString(), typed.toStdString());
}
