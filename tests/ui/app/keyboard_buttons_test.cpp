// Every window with buttons, driven from the keyboard only: Tab reaches each of its buttons, and
// Return and keypad Enter press the focused button exactly as Space does, whether the window is a
// dialog (with a default button or without one), a window of its own or the main window with its
// object windows; no other button wears the default frame meanwhile.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "tests/ui/live_widgets.h"
#include "engine/shift/shift_state.h"
#include "tests/ui/object_frames.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/analysis/FormAnaliz2.h"
#include "ui/analysis/FormAnaliz3.h"
#include "ui/app/FormAbout.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/frmTip.h"
#include "ui/compute/FormApproximation.h"
#include "ui/compute/FormCorrection.h"
#include "ui/compute/FormIntensity.h"
#include "ui/frames/FormChild.h"
#include "ui/frames/Form_Open.h"
#include "ui/maps/Form1Options.h"
#include "ui/network/FormNeurHelp1.h"
#include "ui/network/FormNeuro.h"
#include "ui/network/FormSaveLoadCoordin.h"
#include "ui/pixelinfo/FormPolarAngle.h"
#include "ui/pixelinfo/FormPolarizInfo5.h"
#include "ui/pixelinfo/FormPolarizInfo6.h"
#include "ui/app/commands/gradation_run.h"
#include "ui/result/FormChildResult.h"
#include "ui/result/FormSelection.h"
#include "ui/shift/FormDisplShift.h"

namespace {

// The buttons a key presses: push and tool buttons that are no switches.
bool pressable(const QAbstractButton* b)
{
    return !b->isCheckable() && (qobject_cast<const QPushButton*>(b) || qobject_cast<const QToolButton*>(b));
}

// Presses Tab until `target` has the focus; false when it never comes. `visited` names the
// controls the focus went through. Tab goes round inside one object window of the main window,
// as it does inside a window of its own: a button of another part (the command bar, another
// object's window) is reached by Tab once the focus is in that part, where a click puts it.
bool tabTo(QWidget* window, QWidget* target, QStringList& visited)
{
    visited.clear();
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 200; ++i) {
            if (window->focusWidget() == target && target->hasFocus()) return true;
            QWidget* at = QApplication::focusWidget();
            if (visited.size() < 60)
                visited << (at ? at->objectName() + QLatin1Char(':') + at->metaObject()->className() : QStringLiteral("none"));
            QTest::keyClick(at && at->window() == window ? at : window, Qt::Key_Tab);
        }
        // Into the part that holds the button, at its first control that Tab stops at.
        QWidget* part = target->parentWidget();
        QWidget* first = part;
        do first = first->nextInFocusChain();
        while (first != part && !(part->isAncestorOf(first) && (first->focusPolicy() & Qt::TabFocus) && first->isVisible() &&
                                   first->isEnabled()));
        first->setFocus(Qt::MouseFocusReason);
    }
    return false;
}

// Drives every shown, pressable button of `window`. Nothing that a button does runs: the buttons'
// connections are cut first, and each press is only counted.
void pressEveryButtonFromTheKeyboard(QWidget* window, const char* name)
{
    SCOPED_TRACE(name);
    window->show();
    window->raise();
    window->activateWindow();
    ASSERT_TRUE(svtest::eventually([window] {
        if (QApplication::activeWindow() != window) window->activateWindow();
        return QApplication::activeWindow() == window;
    })) << name;
    std::vector<QAbstractButton*> buttons;
    std::map<QAbstractButton*, std::unique_ptr<QSignalSpy>> spies;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->window() != window) continue;  // a button of another window
        QObject::disconnect(b, nullptr, nullptr, nullptr);
        spies[b] = std::make_unique<QSignalSpy>(b, &QAbstractButton::clicked);
        if (!pressable(b) || !b->isVisible()) continue;
        b->setEnabled(true);  // a button the window's state disables is tried all the same
        buttons.push_back(b);
    }
    ASSERT_FALSE(buttons.empty());
    for (QAbstractButton* target : buttons) {
        const QString what = target->objectName() + QStringLiteral(" «") + target->text() + QStringLiteral("»");
        SCOPED_TRACE(what.toStdString());
        QStringList visited;
        if (!tabTo(window, target, visited)) {
            ADD_FAILURE() << "Tab does not reach the button; it goes " << visited.join(QStringLiteral(", ")).toStdString();
            continue;
        }
        // The default frame, where the window draws one, stands on the button the keys press.
        for (QPushButton* p : window->findChildren<QPushButton*>())
            if (p->window() == window && p->isDefault()) {
                EXPECT_EQ(p->objectName().toStdString(), target->objectName().toStdString()) << "wears the default frame";
            }
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* name;
        } keys[] = {{Qt::Key_Space, Qt::NoModifier, "Space"},
                    {Qt::Key_Return, Qt::NoModifier, "Return"},
                    {Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter"}};
        for (const auto& k : keys) {
            for (auto& [b, spy] : spies) spy->clear();
            QTest::keyClick(target, k.key, k.modifiers);
            for (auto& [b, spy] : spies)
                EXPECT_EQ(spy->count(), b == target ? 1 : 0)
                    << k.name << " on " << what.toStdString() << " pressed " << b->objectName().toStdString();
            ASSERT_EQ(window->focusWidget(), target) << k.name << " moved the focus";
        }
    }
    window->hide();
}

struct KeyboardButtons : sv::testing::QuietMainWindowTest {};

// Counts the keys that the program delivers to a control of one window.
struct KeysTo : QObject {
    QWidget* window;
    int count = 0;
    explicit KeysTo(QWidget* w) : window(w) { qApp->installEventFilter(this); }
    ~KeysTo() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (e->type() == QEvent::KeyPress && widget && widget->window() == window) ++count;
        return false;
    }
};

TEST_F(KeyboardButtons, ReturnAndEnterPressTheFocusedButtonAsSpaceDoes)
{
    sv::Session& s = w->session();
    // The main window with its command bar and the object's source window, its synthesis button shown.
    FormChild* src = w->sourceWindow(1, false);
    ASSERT_NE(src, nullptr);
    src->Command3[3]->show();
    pressEveryButtonFromTheKeyboard(w.get(), "MDIForm1");

    sv::ImageObject o;
    svtest::putFrames(o, 4, [](int k, int x, int y) {
        const auto v = static_cast<std::uint8_t>(60 + 20 * k + 3 * x + 2 * y);
        return std::array<std::uint8_t, 3>{v, static_cast<std::uint8_t>(v / 2), v};
    }, 48, 40);
    o.ObjectFrameCount = 4;
    o.ReferenceFrame = 1;
    sv::AlignmentCheck check;
    FormDisplShift shift(o, check);
    shift.prepare();
    pressEveryButtonFromTheKeyboard(&shift, "FormDisplShift");

    FormNeuro neuro(s, w.get());
    pressEveryButtonFromTheKeyboard(&neuro, "FormNeuro");
    FormNeurHelp1 help;
    pressEveryButtonFromTheKeyboard(&help, "FormNeurHelp1");
    FormSaveLoadCoordin weights(dir.path(), QStringLiteral("p.txp"));
    pressEveryButtonFromTheKeyboard(&weights, "FormSaveLoadCoordin");

    auto* gradation = new FormAnaliz2(w.get());
    pressEveryButtonFromTheKeyboard(gradation, "FormAnaliz2");
    auto* s3 = new FormAnaliz3(sv::S3Input{100, 10, 5, 0.1, 0}, '.', w.get());
    for (QMessageBox* m : svtest::live(s3->findChildren<QMessageBox*>())) m->close();  // what the check says of the pixel
    pressEveryButtonFromTheKeyboard(s3, "FormAnaliz3");

    // The pixel windows: window 4, the sphere, with its switches, and window 6 with its third button.
    FormPolarizInfo5 sphere;
    pressEveryButtonFromTheKeyboard(&sphere, "FormPolarizInfo5");
    FormPolarizInfo6 angles(&s);
    pressEveryButtonFromTheKeyboard(&angles, "FormPolarizInfo6");
    FormPolarAngle polarizer(s, 1);
    pressEveryButtonFromTheKeyboard(&polarizer, "FormPolarAngle");

    Form1Options options(*w);
    pressEveryButtonFromTheKeyboard(&options, "Form1Options");
    FormCorrection correction(12, 10, 10, 1.5f, 4, '.');
    pressEveryButtonFromTheKeyboard(&correction, "FormCorrection");
    FormIntensity intensity(o, '.');
    pressEveryButtonFromTheKeyboard(&intensity, "FormIntensity");
    FormApproximation approximation;
    pressEveryButtonFromTheKeyboard(&approximation, "FormApproximation");
    // The shape question is asked of a rectangle, and holds while that rectangle is the selection.
    s.object(1).ObjectSelectionKind = sv::SelectionRectangle;
    s.object(1).ObjectPointX = s.object(1).ObjectPointY = 3;
    s.object(1).ObjectCornerX = s.object(1).ObjectCornerY = 9;
    FormSelection selection(s, 1);
    pressEveryButtonFromTheKeyboard(&selection, "FormSelection");
    Form_Open open(s, w.get());
    pressEveryButtonFromTheKeyboard(&open, "Form_Open");
    FormAbout about;
    pressEveryButtonFromTheKeyboard(&about, "FormAbout");
    frmTip tip(*w);
    pressEveryButtonFromTheKeyboard(&tip, "frmTip");
}

// The shape question and the gradation window are tool windows of the main window, which a window
// manager does not activate by showing them. Each takes the keyboard itself when it opens and when
// it comes back, so that the keys reach it without a click into it: Return answers the question,
// and typing goes into the gradation window.
TEST_F(KeyboardButtons, TheShapeQuestionAndTheGradationWindowTakeTheKeyboardWhenTheyOpenAndComeBack)
{
    sv::Session& s = w->session();
    for (int n : {1, 2}) {
        sv::ImageObject& o = s.object(n);
        o.ObjectWidth = 12, o.ObjectHeight = 10, o.ObjectFrameCount = 4, o.ObjectZoom = 2;
        o.table.reset(12, 10);
        for (int x = 1; x <= 12; ++x)
            for (int y = 1; y <= 10; ++y) {
                o.table.at(x, y, sv::PlaneMeanIntensity) = 50.0f;
                o.table.at(x, y, sv::PlaneMeanDolpDifference) = 98.0f;
                o.table.at(x, y, sv::PlaneI0) = 100.0f;
                o.table.at(x, y, sv::PlaneI45) = o.table.at(x, y, sv::PlaneI135) = 50.0f;
                o.table.at(x, y, sv::PlaneA2) = 50.0f;
            }
    }
    s.ObjectCount = 2;
    FormChildResult* results[3] = {nullptr, w->resultWindow(1), w->resultWindow(2)};
    for (int n : {1, 2}) {
        QMdiSubWindow* sub = w->subWindowFor(results[n]);
        sub->resize(400, 320);
        sub->show();
        results[n]->refreshMap();
    }
    const auto front = [&](int n) { w->mdi()->setActiveSubWindow(w->subWindowFor(results[n])); };
    // The main window has the keyboard, as after a click on a map or a button of its own.
    const auto mainWindowActive = [&] {
        w->activateWindow();
        return svtest::eventually([&] { return QApplication::activeWindow() == w.get(); });
    };
    const auto hasTheKeyboard = [](QWidget* window) {
        return svtest::eventually([window] {
            return QApplication::activeWindow() == window && QApplication::focusWidget() &&
                   QApplication::focusWidget()->window() == window;
        });
    };
    const auto keyFromTheSystem = [](Qt::Key key) { QTest::keyClick(static_cast<QWidget*>(nullptr), key); };
    const auto drawRectangle = [&] {
        FormChildResult* r = results[1];
        const int z = r->zoom();
        QTest::mouseClick(r->Option3, Qt::LeftButton);
        QTest::mousePress(r->Picture11, Qt::LeftButton, {}, QPoint(2 * z, 2 * z));
        QTest::mouseMove(r->Picture11, QPoint(7 * z, 6 * z));
        ASSERT_TRUE(mainWindowActive());
        QTest::mouseRelease(r->Picture11, Qt::LeftButton, {}, QPoint(7 * z, 6 * z));
    };
    const auto questionShown = [&]() -> FormSelection* {
        for (FormSelection* f : w->findChildren<FormSelection*>())
            if (f->isVisible()) return f;
        return nullptr;
    };

    const struct {
        const char* name;
        std::function<void()> bring;
    } questionRows[] = {
        {"the question opened by a rectangle", [] {}},
        {"the question back with its object",
         [&] {
             front(2);
             ASSERT_TRUE(svtest::eventually([&] { return questionShown() == nullptr; }));
             ASSERT_TRUE(mainWindowActive());
             front(1);
         }},
    };
    for (const auto& row : questionRows) {
        SCOPED_TRACE(row.name);
        front(1);
        s.object(1).ObjectAskShape = true;
        drawRectangle();
        row.bring();
        QPointer<FormSelection> question = questionShown();
        ASSERT_NE(question, nullptr);
        ASSERT_TRUE(hasTheKeyboard(question));
        keyFromTheSystem(Qt::Key_Return);
        EXPECT_TRUE(question.isNull() || !question->isVisible()) << "Return answered it";
        EXPECT_FALSE(s.object(1).ObjectAskShape);
    }

    // The gradation window, opened by the analysis and brought back by the next one while the main
    // window has the keyboard.
    front(1);
    s.object(1).ObjectSelectionKind = sv::SelectionRectangle;
    s.object(1).ObjectPointX = s.object(1).ObjectPointY = 1;
    s.object(1).ObjectCornerX = 12, s.object(1).ObjectCornerY = 10;
    for (const char* row : {"opened", "brought back"}) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(mainWindowActive());
        w->Command5_Click();
        for (QWidget* top : svtest::topLevelWidgets())  // the analysis's notes
            if (auto* note = qobject_cast<QMessageBox*>(top); note && note->isVisible()) note->close();
        FormAnaliz2* gradation = gradationWindow(*w);
        ASSERT_TRUE(svtest::eventually([&] { return gradation->isVisible() && !QApplication::overrideCursor(); }));
        ASSERT_TRUE(hasTheKeyboard(gradation));
        KeysTo keys(gradation);
        QTest::keyClicks(static_cast<QWidget*>(nullptr), QStringLiteral("12"));
        EXPECT_GE(keys.count, 2);
        // Into the addition, the window's one box, in place of the "0" each run puts there (the
        // focus left in the box by the run before keeps it there, and the text is selected again).
        EXPECT_EQ(gradation->Combo1->currentText(), QStringLiteral("12"));
    }
}

}  // namespace
