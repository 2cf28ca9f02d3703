// However the open dialog ends (its offer taken, which closes it while it is being activated; the
// offer declined and then «Открыть» or «Отмена»; Esc), the window the command came from is the
// active window again and holds the keyboard focus, so that the next shortcut reaches it.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "tests/ui/front_window.h"
#include "tests/engine/frames/frame_builders.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/core/modal.h"
#include "ui/frames/Form_Open.h"

using namespace svtest;

namespace {

// Runs the File menu's load once for each way the open dialog can end and checks that the main
// window is active and focused afterwards. The fixture loads a first frame through a stubbed file
// choice, then switches to the real, blocking dialog. While the menu call blocks, a timer in
// runLoad answers the offer and, if the dialog stays open, hands it to the test's callback. One
// window serves all four endings, so the active slot carries over from one to the next.
enum class End { OfferTaken, DeclinedThenOpen, DeclinedThenCancel, DeclinedThenEscape };

const char* nameOf(End e)
{
    // Indexed by the enumerator's value, so the order must match End.
    static const char* const names[] = {"the offer taken", "the offer declined, then «Открыть»",
                                        "the offer declined, then «Отмена»", "the offer declined, then Esc"};
    return names[static_cast<int>(e)];
}

struct OpenDialogFocus : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;

    QString path(const char* file) const { return QDir(dir.path()).filePath(QLatin1String(file)); }

    void SetUp() override
    {
        w = sv::testing::openQuietMainWindow(dir);
        FrameLoadCommand& c = FrameLoadCommand::of(*w);
        c.warn = [](const QString&) {};
        c.startComputation = [](int) {};
        for (const char* angle : {"sphere_0.bmp", "sphere_45.bmp", "sphere_90.bmp", "sphere_135.bmp"})
            writeBytes(path(angle).toStdString(), makeBmp24(40, 30));
        // The first load bypasses the dialog, so the slot is already filled and the active one has
        // moved to 2 when the test begins.
        const QString first = path("sphere_0.bmp");
        c.chooseFile = [first] { return first; };
        w->menuitem_Open_Click();
        ASSERT_TRUE(w->session().object(1).CurrentFrameLoaded[0]);
        c.chooseFile = [&c] { return c.showOpenDialog(); };
        modal::setNonBlocking(false);
    }
    void TearDown() override
    {
        modal::setNonBlocking(true);
        w.reset();
    }

    static void settle()
    {
        // Handling one event can post others, such as activation and focus changes, so a single
        // pass may not be enough.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    // Runs the File menu's load; the offer is answered by `take`, the open dialog left open by a
    // declined offer is ended by `end`.
    void runLoad(bool take, const std::function<void(Form_Open*)>& end)
    {
        QTimer timer;
        timer.setInterval(2);
        // Fires from the event loop that runs inside menuitem_Open_Click, since the timer is
        // stopped as soon as that call returns.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* m = svtest::frontModal();
            if (!m || !m->isVisible()) return;
            if (auto* box = qobject_cast<QMessageBox*>(m)) {
                box->button(take ? QMessageBox::Yes : QMessageBox::No)->click();
                return;
            }
            // Until the sibling search is done the offer may still come, so the dialog is left
            // alone and the next tick looks again.
            if (auto* d = qobject_cast<Form_Open*>(m); d && d->siblingSearchDone()) end(d);
        });
        timer.start();
        w->menuitem_Open_Click();
        timer.stop();
        settle();
    }
};

TEST_F(OpenDialogFocus, TheCommandsWindowIsActiveAgainHoweverTheDialogEnds)
{
    const End ends[] = {End::OfferTaken, End::DeclinedThenOpen, End::DeclinedThenCancel, End::DeclinedThenEscape};
    // The expected active slot: 2 at first, 3 after the offer is taken, 4 after «Открыть», and
    // still 4 after «Отмена» and Esc.
    int slot = 2;
    for (const End end : ends) {
        SCOPED_TRACE(nameOf(end));
        w->activateWindow();
        settle();
        ASSERT_EQ(QApplication::activeWindow(), w.get());
        const int before = w->session().object(1).ObjectActiveFrame;
        ASSERT_EQ(before, slot);
        runLoad(end == End::OfferTaken, [&](Form_Open* d) {
            switch (end) {
            // Closing the dialog after the failure lets the blocking menu call return instead of
            // hanging the test.
            case End::OfferTaken: ADD_FAILURE() << "the offer taken closes the dialog"; d->close(); break;
            case End::DeclinedThenOpen: {
                const auto found = d->File1->findItems(QStringLiteral("sphere_90.bmp"), Qt::MatchExactly);
                if (found.isEmpty()) {
                    ADD_FAILURE() << "no file to open";
                    d->close();
                    break;
                }
                // visualItemRect is in viewport coordinates, so the click goes to the viewport,
                // not to the list itself.
                QTest::mouseClick(d->File1->viewport(), Qt::LeftButton, {}, d->File1->visualItemRect(found.front()).center());
                QTest::mouseClick(d->Command2, Qt::LeftButton);
                break;
            }
            case End::DeclinedThenCancel: QTest::mouseClick(d->Command3, Qt::LeftButton); break;
            case End::DeclinedThenEscape: QTest::keyClick(d->File1, Qt::Key_Escape); break;
            }
        });
        const bool loaded = end == End::OfferTaken || end == End::DeclinedThenOpen;
        if (loaded) ++slot;
        EXPECT_EQ(w->session().object(1).ObjectActiveFrame, slot) << "the dialog did what it was told";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(QApplication::activeWindow(), w.get());
        QWidget* focus = QApplication::focusWidget();
        // The focus may be on any child widget, so its top-level window is compared.
        EXPECT_TRUE(focus && focus->window() == w.get()) << (focus ? focus->objectName().toStdString() : "no focus");
    }
}

}  // namespace
