// Which windows a modal dialog blocks decides which keys are held back for it: a window wrongly
// judged blocked swallows every key typed into it until the user clicks elsewhere.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QStringListModel>
#include <QTest>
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
