// The frame dialog takes the typing meant for it from the moment it shows: a folder typed at once
// and its Return go to the path box (nothing comes before the dialog to take them: what a reload
// does to the slot's frame is said in the dialog), a path typed on over the offer goes on into the
// path box, an editing key over the offer edits the path where it ends, a click beneath the offer
// acts where it was made, and «Открыть» is not what Return in the path box presses. The keys and
// clicks come through the windows, as the window system gives them.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

#include "tests/engine/frames/frame_builders.h"
#include "tests/ui/boxes_left_up.h"
#include "tests/ui/frames/frame_dialog_typing.h"
#include "tests/ui/front_window.h"
#include "tests/ui/sample_sphere.h"
#include "tests/ui/window_clicks.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/core/modal.h"
#include "ui/frames/Form_Open.h"

using namespace svtest;

namespace {

// Each character as its key, through the window.
void typeInto(QWindow* window, const QString& text)
{
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, window, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

struct TypedIntoTheFrameDialog : FrameDialogTyping {
    void SetUp() override
    {
        QuietMainWindowTest::SetUp();
        useTheDialog();
    }
    void TearDown() override
    {
        modal::setNonBlocking(true);
        QuietMainWindowTest::TearDown();
    }
    // Runs the frame-load command; `user` acts at each turn of the event loop on the window in
    // front once it shows, and returns whether it is done. Whatever comes after is closed with Esc.
    void run(const std::function<bool(QWidget* front)>& user, const QStringList& boxesAnswered = {})
    {
        bool done = false;
        QTimer driver;
        driver.setInterval(2);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* m = frontModal();
            if (!m || !m->isVisible() || !m->windowHandle() || !m->windowHandle()->isExposed()) return;
            if (!done) done = user(m);
            else QTest::keyClick(m->windowHandle(), Qt::Key_Escape);
        });
        const BoxesLeftUp boxes(boxesAnswered);
        modal::setNonBlocking(false);
        driver.start();
        w->menuitem_Open_Click();
        driver.stop();
        modal::setNonBlocking(true);
        EXPECT_TRUE(done) << "the user never got to the end";
        EXPECT_TRUE(boxes.closed().isEmpty()) << boxes.said();
    }

    static void doubleClickFile(Form_Open& d, const QString& name)
    {
        const auto found = d.File1->findItems(name, Qt::MatchExactly);
        if (found.isEmpty()) {
            ADD_FAILURE() << "no " << name.toStdString() << " in " << d.currentFolder().toStdString();
            return;
        }
        const QPoint at = d.File1->viewport()->mapTo(&d, d.File1->visualItemRect(found.front()).center());
        leftDoubleClickAt(d.windowHandle(), at);
    }
};

// A retake typed ahead as soon as the first window shows: the folder, its Return, a double click on
// the file. The file of the folder typed is loaded, also where the folder before holds a file of
// the same name; the dialog has said what the load does to the slot's frame (an 8-bit frame is
// replaced, a 24-bit one has the file subtracted).
TEST_F(TypedIntoTheFrameDialog, ARetakeTypedAheadLoadsTheFileOfTheFolderTyped)
{
    for (const int depth : {8, 24})
        for (const bool sameName : {true, false}) {
            SCOPED_TRACE(std::to_string(depth) + "-bit, " + (sameName ? "the same file name" : "another file name"));
            TearDown();
            SetUp();
            const QString before = folder(QStringLiteral("take1"));
            const QString retake = folder(QStringLiteral("take2"));
            fillSlot(1, file(before, QStringLiteral("a.bmp"), shadedBmp(depth, 200)));
            if (HasFatalFailure()) return;
            const QString name = sameName ? QStringLiteral("a.bmp") : QStringLiteral("b.bmp");
            const QString wanted = file(retake, name, shadedBmp(depth, 50));
            QString notice;
            int step = 0;
            run([&](QWidget* front) {
                if (step == 0) {
                    // Typed at once into the first window that shows, whatever it is.
                    typeInto(front->windowHandle(), retake);
                    QTest::keyClick(front->windowHandle(), Qt::Key_Return);
                    step = 1;
                    return false;
                }
                auto* d = qobject_cast<Form_Open*>(front);
                if (!d) return true;
                notice = d->LabelReload->isVisibleTo(d) ? d->LabelReload->text() : QString();
                doubleClickFile(*d, name);
                return true;
            });
            const std::string loaded = object().ObjectFramePaths[0][depth == 24 ? 1 : 0];
            EXPECT_EQ(loaded, wanted.toStdString());
            EXPECT_TRUE(notice.startsWith(QStringLiteral("Внимание! Повторный вызов загрузки при 0° -"))) << notice.toStdString();
        }
}

// The object's first frame lies beside the file of the slot being loaded: the dialog offers it.
struct OverTheOffer : TypedIntoTheFrameDialog {
    QString frames;
    void SetUp() override
    {
        TypedIntoTheFrameDialog::SetUp();
        frames = folder(QStringLiteral("A1"));
        folder(QStringLiteral("B7"));
        file(frames, QStringLiteral("s_45.bmp"), shadedBmp(8, 90));
        fillSlot(1, file(frames, QStringLiteral("s_0.bmp"), shadedBmp(8, 40)));
        object().ObjectActiveFrame = 2;
    }
    static QMessageBox* offer(QWidget* front)
    {
        auto* q = qobject_cast<QMessageBox*>(front);
        return q && q->text().contains(QStringLiteral("s_45.bmp")) ? q : nullptr;
    }
};

// A path typed on as the offer comes up, every key given to the offer's window (keys typed fast,
// that the window system gave it before it closed): every key reaches the path box, the first one
// replacing the path shown; the offer is declined, and the Return goes to the folder typed.
TEST_F(OverTheOffer, APathTypedOverTheOfferGoesIntoThePathBox)
{
    const QString typed = QDir(dir.path()).filePath(QStringLiteral("B7"));
    QString folderAfter, pathAfter;
    bool sent = false;
    run([&](QWidget* front) {
        if (!sent && offer(front)) {
            QWindow* own = front->windowHandle();
            typeInto(own, typed);
            QTest::keyClick(own, Qt::Key_Return);
            sent = true;
            return false;
        }
        auto* d = qobject_cast<Form_Open*>(front);
        if (!sent || !d) return false;
        folderAfter = d->currentFolder();
        pathAfter = d->Text5->text();
        return true;
    });
    EXPECT_EQ(folderAfter.toStdString(), typed.toStdString());
    EXPECT_EQ(pathAfter.toStdString(), QDir::toNativeSeparators(typed).toStdString());
    EXPECT_FALSE(object().CurrentFrameLoaded[1]) << "the offer was taken";
}

// Backspace over the offer edits the path at its end, as the box shows it: two Backspaces and a
// folder's name lead to the folder beside.
TEST_F(OverTheOffer, BackspaceOverTheOfferEditsThePathAtItsEnd)
{
    QString folderAfter;
    bool typed = false;
    run([&](QWidget* front) {
        if (!typed && offer(front)) {
            QWindow* own = front->windowHandle();
            QTest::keyClick(own, Qt::Key_Backspace);
            QTest::keyClick(own, Qt::Key_Backspace);
            typeInto(own, QStringLiteral("B7"));
            QTest::keyClick(own, Qt::Key_Return);
            typed = true;
            return false;
        }
        auto* d = qobject_cast<Form_Open*>(front);
        if (!typed || !d) return false;
        folderAfter = d->currentFolder();
        return true;
    });
    EXPECT_EQ(folderAfter.toStdString(), QDir(dir.path()).filePath(QStringLiteral("B7")).toStdString());
    EXPECT_FALSE(object().CurrentFrameLoaded[1]);
}

// A click on the path box beneath the offer declines it and puts the cursor where it was made, with
// nothing selected. After Esc on the offer the keyboard is in the path box, and what is typed there
// next is placed as over the offer: a path replaces the one shown, an editing key edits it at its
// end; Return then goes to the folder meant.
TEST_F(OverTheOffer, AClickBeneathTheOfferActsWhereItWasMadeAndEscLeavesThePathToBeTypedOver)
{
    enum class Then { Click, EscThenPath, EscThenBackspace };
    for (const Then then : {Then::Click, Then::EscThenPath, Then::EscThenBackspace}) {
        SCOPED_TRACE(static_cast<int>(then));
        TearDown();
        SetUp();
        const QString typed = QDir(dir.path()).filePath(QStringLiteral("B7"));
        enum { Offer, Declined, Typed } step = Offer;
        int cursorWanted = -1, cursor = -2;
        bool selected = true, focused = false;
        QString folderAfter;
        run([&](QWidget* front) {
            if (step == Offer && offer(front)) {
                auto* d = qobject_cast<Form_Open*>(front->parentWidget());
                if (!d) return true;
                if (then == Then::Click) {
                    const QPoint inBox(d->Text5->width() / 3, d->Text5->height() / 2);
                    cursorWanted = d->Text5->cursorPositionAt(inBox);
                    leftClickAt(d->windowHandle(), d->Text5->mapTo(d, inBox), QTest::lastMouseTimestamp += 10000);
                } else {
                    QTest::keyClick(front->windowHandle(), Qt::Key_Escape);
                }
                step = Declined;
                return false;
            }
            auto* d = qobject_cast<Form_Open*>(front);
            if (step == Offer || !d) return false;
            if (step == Declined) {
                focused = d->focusWidget() == d->Text5;
                selected = !d->Text5->selectedText().isEmpty();
                cursor = d->Text5->cursorPosition();
                if (then == Then::Click) return true;
                if (then == Then::EscThenPath) {
                    typeInto(d->windowHandle(), typed);
                } else {
                    QTest::keyClick(d->windowHandle(), Qt::Key_Backspace);
                    QTest::keyClick(d->windowHandle(), Qt::Key_Backspace);
                    typeInto(d->windowHandle(), QStringLiteral("B7"));
                }
                QTest::keyClick(d->windowHandle(), Qt::Key_Return);
                step = Typed;
                return false;
            }
            folderAfter = d->currentFolder();
            return true;
        });
        EXPECT_TRUE(focused);
        EXPECT_FALSE(object().CurrentFrameLoaded[1]) << "the offer was taken";
        if (then == Then::Click) {
            EXPECT_FALSE(selected);
            EXPECT_EQ(cursor, cursorWanted);
        } else {
            EXPECT_EQ(folderAfter.toStdString(), typed.toStdString());
        }
    }
}

// A path the dialog cannot open: the box that says so answers only its own keys. Return, keypad
// Enter, Space and Esc close it and leave the path typed as it was; a plain letter answers nothing
// but closes it and goes on after the path typed, as does an editing key, and the Return typed after
// it goes to the folder the path now names.
TEST_F(TypedIntoTheFrameDialog, TheBoxOverAPathNotOpenedHandsTheTypingOnToThePathBox)
{
    const QString b7 = folder(QStringLiteral("B7"));
    const QString wrong = b7 + QStringLiteral("7");
    struct Case {
        const char* name;
        std::vector<std::pair<Qt::Key, QString>> keys;
        QString pathAfter;  // else the path typed
        bool opensB7;
    };
    const QString closesOnly;
    const std::vector<Case> cases = {
        {"Return", {{Qt::Key_Return, {}}}, closesOnly, false},
        {"keypad Enter", {{Qt::Key_Enter, {}}}, closesOnly, false},
        {"Space", {{Qt::Key_Space, QStringLiteral(" ")}}, closesOnly, false},
        {"Esc", {{Qt::Key_Escape, {}}}, closesOnly, false},
        {"a plain letter", {{Qt::Key(0x0434), QStringLiteral("д")}}, QDir::toNativeSeparators(wrong) + QStringLiteral("д"), false},
        {"Backspace, Return", {{Qt::Key_Backspace, {}}, {Qt::Key_Return, {}}}, QDir::toNativeSeparators(b7), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        enum { Typing, Told, Answered } step = Typing;
        QString pathAfter, folderAfter;
        bool focused = false, stayed = false;
        run(
            [&](QWidget* front) {
                auto* d = qobject_cast<Form_Open*>(front);
                if (step == Typing && d) {
                    typeInto(d->windowHandle(), wrong);
                    // From the event loop, as the user's Return comes: the box it brings up waits there.
                    QTimer::singleShot(0, d, [d] { QTest::keyClick(d->windowHandle(), Qt::Key_Return); });
                    step = Told;
                    return false;
                }
                auto* box = qobject_cast<QMessageBox*>(front);
                if (step == Told && box && box->windowTitle() == QStringLiteral("Невозможно открыть путь")) {
                    for (const auto& [key, text] : c.keys) QTest::sendKeyEvent(QTest::Click, box->windowHandle(), key, text, Qt::NoModifier);
                    step = Answered;
                    return false;
                }
                if (step == Answered && box) {
                    // The keys did not close it: closed here, the test fails.
                    stayed = true;
                    box->reject();
                    return false;
                }
                if (step != Answered || !d) return false;
                pathAfter = d->Text5->text();
                folderAfter = d->currentFolder();
                focused = d->focusWidget() == d->Text5;
                return true;
            },
            {QStringLiteral("Невозможно открыть путь")});
        EXPECT_FALSE(stayed);
        EXPECT_TRUE(focused);
        EXPECT_EQ(pathAfter.toStdString(), (c.pathAfter.isEmpty() ? QDir::toNativeSeparators(wrong) : c.pathAfter).toStdString());
        EXPECT_EQ(folderAfter == b7, c.opensB7) << folderAfter.toStdString();
    }
}

// The dialog opens with the keyboard in the path box, its path selected, and no button is its
// default: Return there goes to the folder typed.
TEST_F(TypedIntoTheFrameDialog, TheDialogOpensInThePathBoxWithNoDefaultButton)
{
    fillSlot(1, file(folder(QStringLiteral("take1")), QStringLiteral("a.bmp"), shadedBmp(8, 10)));
    if (HasFatalFailure()) return;
    object().ObjectActiveFrame = 2;
    bool focused = false, selected = false;
    QStringList defaults;
    run([&](QWidget* front) {
        auto* d = qobject_cast<Form_Open*>(front);
        if (!d) return true;
        focused = d->focusWidget() == d->Text5;
        selected = !d->Text5->text().isEmpty() && d->Text5->selectedText() == d->Text5->text();
        for (const QPushButton* b : d->findChildren<QPushButton*>())
            if (b->isDefault()) defaults << b->text();
        return true;
    });
    EXPECT_TRUE(focused);
    EXPECT_TRUE(selected);
    EXPECT_TRUE(defaults.isEmpty()) << defaults.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
