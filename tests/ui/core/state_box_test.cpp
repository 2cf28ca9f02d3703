// A read-only box that names a state shows the state's start whenever it is seen: a focus by the
// keyboard or by its window's activation, or a text set afresh, leaves its cursor at the start
// (the whole text still selected where a line edit selects it, ready to copy), so that a text
// longer than the box shows its beginning, not its end.
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include "ui/core/state_box.h"
#include "ui/result/FormChildResult.h"

namespace {

const QString kLong = QStringLiteral("100 ; 100  —  3900 ; 2900");

void focusIn(QLineEdit* box, Qt::FocusReason reason)
{
    QFocusEvent e(QEvent::FocusIn, reason);
    QApplication::sendEvent(box, &e);
}

TEST(StateBox, AFocusByTheKeyboardOrAnActivationShowsTheStart)
{
    const struct {
        const char* what;
        Qt::FocusReason reason;
        bool allSelected;  // what a line edit selects itself
    } cases[] = {
        {"Tab", Qt::TabFocusReason, true},
        {"Shift+Tab", Qt::BacktabFocusReason, true},
        {"a shortcut", Qt::ShortcutFocusReason, true},
        {"the window's activation", Qt::ActiveWindowFocusReason, false},
        {"the program", Qt::OtherFocusReason, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto* plain = new QLineEdit(kLong, &window);
        auto* box = new QLineEdit(kLong, &window);
        for (QLineEdit* b : {plain, box}) {
            b->setGeometry(0, 0, 60, 20);
            b->setReadOnly(true);
        }
        keepStartInView(box);
        focusIn(plain, c.reason);
        focusIn(box, c.reason);
        // A line edit of its own goes to the end where it selects its text: the case shows the fault.
        if (c.allSelected) {
            EXPECT_EQ(plain->cursorPosition(), kLong.size());
        }
        EXPECT_EQ(box->cursorPosition(), 0);
        EXPECT_EQ(box->selectedText(), c.allSelected ? kLong : QString());
    }
}

TEST(StateBox, ATextSetAfreshShowsItsStartAndAClickStaysWhereItWas)
{
    QWidget window;
    auto* box = new QLineEdit(&window);
    box->setGeometry(0, 0, 60, 20);
    box->setReadOnly(true);
    keepStartInView(box);
    box->setText(kLong);
    EXPECT_EQ(box->cursorPosition(), 0);
    // The user's click places the cursor: a focus by the mouse leaves it there.
    box->setCursorPosition(9);
    focusIn(box, Qt::MouseFocusReason);
    EXPECT_EQ(box->cursorPosition(), 9);
}

// «Габариты выделения» of a map is such a box.
TEST(StateBox, TheSelectionsCoordinatesBoxShowsItsFirstCorner)
{
    FormChildResult window(1);
    QLineEdit* box = window.Text1;
    box->setText(kLong);
    EXPECT_EQ(box->cursorPosition(), 0);
    for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::ActiveWindowFocusReason}) {
        box->deselect();
        box->end(false);
        focusIn(box, reason);
        EXPECT_EQ(box->cursorPosition(), 0) << reason;
    }
}

}  // namespace
