// What a window test leaves behind is gone before the next test begins: the pointer resting where
// the next test moves it, a button or a key still held, a window left open, the program's hooks
// and modes set. The next test's first move, to the very point the last test left the pointer
// at, reaches the widget there with no button held, whether it is given to the widget or to its
// window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>

#include "tests/ui/patience.h"
#include "tests/ui_between_tests.h"
#include "ui/core/background_work.h"
#include "ui/core/modal.h"

namespace {

const QRect kPlace(100, 100, 200, 150);
const QPoint kMiddle(100, 75);

// A window that counts the moves that reach it, and the buttons they carried.
class MoveCount : public QWidget {
public:
    MoveCount() { setMouseTracking(true); }
    int moves = 0;
    Qt::MouseButtons buttons;

protected:
    void mouseMoveEvent(QMouseEvent* e) override
    {
        ++moves;
        buttons = e->buttons();
    }
};

TEST(BetweenWindowTests, TheNextTestFindsNothingOfTheLastOne)
{
    // How the last test, whose window lay at kPlace, left the pointer at its middle.
    struct Ending {
        const char* name;
        std::function<void(QWidget*)> leave;
    };
    const Ending endings[] = {
        {"moved through the window (the window system's pointer elsewhere)",
         [](QWidget* w) { QTest::mouseMove(w->windowHandle(), kMiddle); }},
        {"moved as for a widget", [](QWidget* w) { QTest::mouseMove(w, kMiddle); }},
        {"pressed through the window and never let go",
         [](QWidget* w) { QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, kMiddle); }},
        // QTest keeps the button down after a double click given straight to a widget.
        {"double-clicked on the widget", [](QWidget* w) {
             QTest::mouseMove(w->windowHandle(), kMiddle);
             QTest::mouseDClick(w, Qt::LeftButton, {}, kMiddle);
         }},
        {"moved with a keypad key", [](QWidget* w) {
             QTest::keyClick(w->windowHandle(), Qt::Key_Enter, Qt::KeypadModifier);
             QTest::mouseMove(w->windowHandle(), kMiddle);
         }},
    };
    for (const Ending& ending : endings) {
        for (const bool throughWindow : {false, true}) {
            SCOPED_TRACE(ending.name);
            SCOPED_TRACE(throughWindow ? "the next move given to the window" : "the next move given to the widget");
            leaveNothingBehind();  // as the test before the last one ended
            // The last test, which leaves its window open and the program's hooks and modes set.
            auto* left = new QWidget;
            left->setGeometry(kPlace);
            left->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(left, svtest::kPatienceMs));
            ending.leave(left);
            BackgroundWork::tell = [](QWidget*, const QString&) {};
            BackgroundWork::onStart = [](BackgroundWork&) {};
            modal::setNonBlocking(true);
            QApplication::setOverrideCursor(Qt::WaitCursor);

            leaveNothingBehind();

            EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << "a window stays";
            EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
            EXPECT_EQ(QTestPrivate::qtestMouseButtons, Qt::NoButton);
            EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
            EXPECT_FALSE(BackgroundWork::tell);
            EXPECT_FALSE(BackgroundWork::onStart);
            EXPECT_FALSE(modal::nonBlocking());
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::widgetAt(QCursor::pos()), nullptr) << "the pointer rests over a window";

            MoveCount next;
            next.setGeometry(kPlace);
            next.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&next, svtest::kPatienceMs));
            if (throughWindow) QTest::mouseMove(next.windowHandle(), kMiddle);
            else QTest::mouseMove(&next, kMiddle);
            EXPECT_EQ(next.moves, 1) << "the pointer's arrival was no move";
            EXPECT_EQ(next.buttons, Qt::NoButton) << "the move was a drag";
        }
    }
}

}  // namespace
