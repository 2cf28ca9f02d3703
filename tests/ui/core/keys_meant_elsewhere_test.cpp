// A question that comes up of itself over a dialog takes the keys a question takes, judged each
// alone, and gives every other key, with all that follows it, to the dialog's path box. Keys come
// through the windows as the window system gives them: to the window in front, or, for keys sent
// before the question closed, to the question's own window. A question standing alone answers its
// own keys only, and no plain letter.
#include <algorithm>
#include <functional>

#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "tests/ui/patience.h"
#include "ui/core/keys_meant_elsewhere.h"

namespace {

enum class Answer { None, Yes, No };

// One key as the window system gives it, or a text typed key by key.
struct Step {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString typed;
};
Step key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { return {.key = k, .modifiers = m, .typed = {}}; }
Step typed(const QString& text) { return {.typed = text}; }
// What an Alt+Shift layout switch gives under X: a key with no code, with the modifiers held.
const Step kLayoutSwitch{.key = Qt::Key(0), .modifiers = Qt::AltModifier | Qt::ShiftModifier, .typed = {}};

const QString kFolder = QStringLiteral("/home/user/frames");

// Where the keys go: each to the window in front at its moment, or every one to the question's
// window, as keys typed fast that the window system sent before the question closed: taken for
// that window already, or still addressed to it by the id the window system knows it by, the
// window looked up as each key is read (a window destroyed meanwhile takes nothing).
enum class Route { Front, Queued, Addressed };

QWindow* windowWithId(WId id)
{
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && w->winId() == id) return w;
    return nullptr;
}

struct Seen {
    Answer answer = Answer::None;
    bool stayedUp = false;
    QString box;
    bool boxHasFocus = false;
    int returns = 0;  // Returns the box took
    // Each Return, Enter or Space the question took: whether the button it pressed was the one
    // shown as the default when it came.
    std::vector<bool> pressedTheShownDefault;
};

Answer answerOf(const QMessageBox& q)
{
    const QAbstractButton* b = q.clickedButton();
    return !b ? Answer::None : b == q.button(QMessageBox::Yes) ? Answer::Yes : Answer::No;
}

// Each key to the window `to` gives as it is sent (none: the key goes nowhere).
void send(const std::function<QWindow*()>& to, const Step& s)
{
    if (s.typed.isEmpty()) {
        QWindow* window = to();
        if (!window) return;
        // The keys that write nothing come with no text (QTest has none for them).
        const bool writes = s.key == Qt::Key_Space || s.key == Qt::Key_Return || s.key == Qt::Key_Enter || s.key == Qt::Key_Escape ||
                            s.key == Qt::Key_Tab || s.key == Qt::Key_Backspace || (s.key >= Qt::Key_A && s.key <= Qt::Key_Z);
        if (writes) QTest::keyClick(window, s.key, s.modifiers);
        else QTest::sendKeyEvent(QTest::Click, window, s.key, QString(), s.modifiers);
        return;
    }
    // Each character as its key: a Cyrillic letter too, with the letter it writes.
    for (const QChar c : s.typed)
        if (QWindow* window = to()) QTest::sendKeyEvent(QTest::Click, window, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}
void send(QWindow* window, const Step& s) { send([window] { return window; }, s); }

// `before` is typed into the box before the question comes.
Seen run(const std::vector<Step>& steps, Route route, bool answers, const QString& before = {})
{
    Seen seen;
    QDialog dialog;
    dialog.setModal(true);
    dialog.resize(400, 300);
    auto* box = new QLineEdit(kFolder, &dialog);
    box->setGeometry(10, 10, 300, 22);
    auto* list = new QListWidget(&dialog);
    list->setGeometry(10, 40, 300, 200);
    list->addItems({QStringLiteral("a_0.bmp"), QStringLiteral("a_45.bmp")});
    QObject::connect(box, &QLineEdit::returnPressed, [&] { ++seen.returns; });
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog, svtest::kPatienceMs));
    list->setFocus();
    if (!before.isEmpty()) {
        box->setFocus();
        box->end(false);
        QTest::keyClicks(box, before);
    }

    QTimer driver;
    driver.setInterval(2);
    bool acted = false;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* question = dialog.findChild<QMessageBox*>();
        if (acted || !question || !question->isVisible() || !question->windowHandle() || !question->windowHandle()->isExposed()) return;
        // A window system gives the question's window keys once it has the keyboard (its letters
        // with Alt are the shortcuts of the active window): typed before that, they would go to
        // the dialog, which the other tests type into.
        if (QGuiApplication::focusWindow() != question->windowHandle()) return;
        acted = true;
        QWindow* own = question->windowHandle();
        const WId ownId = own->winId();
        for (const Step& s : steps) {
            const bool presses = s.key == Qt::Key_Return || s.key == Qt::Key_Enter || s.key == Qt::Key_Space;
            if (presses && question->isVisible()) {
                const auto* focused = qobject_cast<QPushButton*>(question->focusWidget());
                const auto* shown = focused && focused->isDefault() ? focused : nullptr;
                send(own, s);
                // Space clicks on its release, which keyClick gives at once.
                seen.pressedTheShownDefault.push_back(shown && question->clickedButton() == shown);
                continue;
            }
            // The question blocks nothing: once it is gone, the dialog is in front.
            QWidget* front = question->isVisible() ? static_cast<QWidget*>(question) : &dialog;
            if (route == Route::Front) send(front->windowHandle(), s);
            else if (route == Route::Queued) send(own, s);
            else send([ownId] { return windowWithId(ownId); }, s);
        }
        // A button's letter clicks it after a short animation.
        if (answers) { EXPECT_TRUE(svtest::eventually([&] { return !question->isVisible(); })); }
        seen.stayedUp = question->isVisible();
        if (seen.stayedUp) QTest::keyClick(own, Qt::Key_Escape);
    });
    driver.start();
    const bool yes = askOverTyping(*box, QStringLiteral("Загрузить файл?"), QStringLiteral("Загрузить?"));
    driver.stop();
    EXPECT_TRUE(acted);
    const auto* question = dialog.findChild<QMessageBox*>();
    if (!question) {
        // A question answered otherwise than declined goes with its window; a declined one stays,
        // hidden, taking on the keys addressed to it.
        EXPECT_TRUE(yes) << "a question not answered Yes is gone";
        seen.answer = yes ? Answer::Yes : Answer::None;
    } else {
        seen.answer = seen.stayedUp ? Answer::None : answerOf(*question);
        EXPECT_EQ(yes, seen.answer == Answer::Yes);
        EXPECT_FALSE(question->isVisible());
    }
    seen.box = box->text();
    seen.boxHasFocus = dialog.focusWidget() == box;
    return seen;
}

TEST(KeysMeantElsewhere, TheQuestionTakesItsOwnKeysAndTypingGoesToThePathBox)
{
    const struct {
        const char* what;
        std::vector<Step> steps;
        Answer answer;
        QString box;  // null: as it was
        int returns = 0;
    } cases[] = {
        {"Return as the first key takes the default", {key(Qt::Key_Return)}, Answer::Yes, {}},
        {"keypad Enter as the first key takes the default", {key(Qt::Key_Enter, Qt::KeypadModifier)}, Answer::Yes, {}},
        {"Space as the first key presses the default", {key(Qt::Key_Space)}, Answer::Yes, {}},
        {"Esc declines", {key(Qt::Key_Escape)}, Answer::No, {}},
        {"Alt and the underlined letter of Yes", {key(Qt::Key_Y, Qt::AltModifier)}, Answer::Yes, {}},
        {"Alt and the underlined letter of No", {key(Qt::Key_N, Qt::AltModifier)}, Answer::No, {}},
        {"Tab is the dialog's: it declines and moves on there", {key(Qt::Key_Tab)}, Answer::No, {}},
        {"an arrow is the dialog's: Left and a letter edit the path before its last letter", {key(Qt::Key_Left), typed(QStringLiteral("x"))},
         Answer::No, QStringLiteral("/home/user/framexs")},
        {"modifiers and a layout switch change nothing: Return takes the default",
         {key(Qt::Key_Shift, Qt::ShiftModifier), key(Qt::Key_Alt, Qt::AltModifier), kLayoutSwitch, key(Qt::Key_Control, Qt::ControlModifier),
          key(Qt::Key_CapsLock), key(Qt::Key_Return)},
         Answer::Yes, {}},
        {"a layout switch alone leaves the question up", {kLayoutSwitch}, Answer::None, {}},
        {"a folder typed and its Return", {typed(QStringLiteral("/tmp/b")), key(Qt::Key_Return)}, Answer::No, QStringLiteral("/tmp/b"), 1},
        {"a folder typed, checked with Left and Right", {typed(QStringLiteral("/tmp/b")), key(Qt::Key_Left), typed(QStringLiteral("a")), key(Qt::Key_Right), key(Qt::Key_Return)},
         Answer::No, QStringLiteral("/tmp/ab"), 1},
        {"a folder typed over a layout switch", {typed(QStringLiteral("/tmp/")), kLayoutSwitch, typed(QStringLiteral("Данные")), kLayoutSwitch, key(Qt::Key_Return)},
         Answer::No, QStringLiteral("/tmp/Данные"), 1},
        {"a folder typed with Space in it", {typed(QStringLiteral("/tmp/my")), key(Qt::Key_Space), typed(QStringLiteral("b")), key(Qt::Key_Return)},
         Answer::No, QStringLiteral("/tmp/my b"), 1},
        {"a Cyrillic first letter, the letter of Yes on a Russian desktop, is typing", {typed(QStringLiteral("Данные"))}, Answer::No, QStringLiteral("Данные")},
        {"a folder typed, then Tab and Return go on in the dialog", {typed(QStringLiteral("/tmp/b")), key(Qt::Key_Tab), key(Qt::Key_Return)}, Answer::No,
         QStringLiteral("/tmp/b"), 0},
        {"Backspace first edits the path at its end", {key(Qt::Key_Backspace), key(Qt::Key_Backspace), typed(QStringLiteral("x"))}, Answer::No,
         QStringLiteral("/home/user/framx")},
        {"Delete first, at the end, deletes nothing", {key(Qt::Key_Delete)}, Answer::No, kFolder},
        {"a plain Latin letter of a button is typing", {typed(QStringLiteral("y"))}, Answer::No, QStringLiteral("y")},
        {"Ctrl+A first", {key(Qt::Key_A, Qt::ControlModifier), typed(QStringLiteral("/tmp/b"))}, Answer::No, QStringLiteral("/tmp/b")},
        {"Home first", {key(Qt::Key_Home), typed(QStringLiteral("x"))}, Answer::No, QStringLiteral("x") + kFolder},
        {"End first", {key(Qt::Key_End), typed(QStringLiteral("/x"))}, Answer::No, kFolder + QStringLiteral("/x")},
    };
    for (const auto& c : cases) {
        for (const Route route : {Route::Front, Route::Queued, Route::Addressed}) {
            SCOPED_TRACE(std::string(c.what) + (route == Route::Queued      ? ", every key sent to the question's window"
                                                : route == Route::Addressed ? ", every key addressed to the question's window"
                                                                            : ""));
            const Seen seen = run(c.steps, route, c.answer != Answer::None);
            EXPECT_EQ(seen.answer, c.answer);
            EXPECT_EQ(seen.stayedUp, c.answer == Answer::None);
            for (const bool shown : seen.pressedTheShownDefault) EXPECT_TRUE(shown) << "a key pressed a button not shown as the default";
            const bool typing = !c.box.isNull();
            EXPECT_EQ(seen.box.toStdString(), (typing ? c.box : kFolder).toStdString());
            EXPECT_EQ(seen.returns, c.returns);
            // Declined, the question leaves the keyboard in the box, unless a Tab typed on moved it.
            const bool tabbedOn = std::any_of(c.steps.end() - std::min<std::ptrdiff_t>(2, std::ssize(c.steps)), c.steps.end(),
                                              [](const Step& s) { return s.key == Qt::Key_Tab; });
            if (c.answer == Answer::No) { EXPECT_EQ(seen.boxHasFocus, !tabbedOn) << "where the keyboard is after the question"; }
            if (c.answer == Answer::Yes) { EXPECT_FALSE(seen.boxHasFocus) << "the path box took the focus without typing"; }
        }
    }
}

// What the user typed into the box before the question came is typed on where he left it, not
// replaced by his next key.
TEST(KeysMeantElsewhere, TypingBegunInTheBoxGoesOnWhereItWasLeft)
{
    for (const Route route : {Route::Front, Route::Queued, Route::Addressed}) {
        const Seen seen = run({typed(QStringLiteral("/b")), key(Qt::Key_Return)}, route, true, QStringLiteral("/a"));
        EXPECT_EQ(seen.answer, Answer::No);
        EXPECT_EQ(seen.box.toStdString(), (kFolder + QStringLiteral("/a/b")).toStdString());
        EXPECT_EQ(seen.returns, 1);
    }
}

// A question over no dialog (the overwrite question aside, every yes-or-no question) answers Return,
// Enter, Space, Esc and Alt with its letter; a plain letter, of either layout, answers nothing.
TEST(KeysMeantElsewhere, AQuestionStandingAloneAnswersNoPlainLetter)
{
    const struct {
        const char* what;
        std::vector<Step> steps;
        bool closesUnanswered;  // Esc closes the question without an answer
        std::optional<QMessageBox::StandardButton> answer;  // none: still up
    } cases[] = {
        {"«д»", {typed(QStringLiteral("д"))}, false, std::nullopt},
        {"«н»", {typed(QStringLiteral("н"))}, false, std::nullopt},
        {"«Д»", {typed(QStringLiteral("Д"))}, false, std::nullopt},
        {"«l», the key of «д» in the Latin layout", {key(Qt::Key_L)}, false, std::nullopt},
        {"«д», «а» then Return takes the default", {typed(QStringLiteral("да")), key(Qt::Key_Return)}, false, QMessageBox::No},
        {"Space presses the focused button", {key(Qt::Key_Space)}, false, QMessageBox::No},
        {"Tab and Space press Yes", {key(Qt::Key_Tab), key(Qt::Key_Space)}, false, QMessageBox::Yes},
        {"Alt and the underlined letter of «Да»", {key(Qt::Key(QChar(u'Д').unicode()), Qt::AltModifier)}, false, QMessageBox::Yes},
        {"Esc answers as the cancelling button", {key(Qt::Key_Escape)}, false, QMessageBox::No},
        {"Esc closes a question whose No is an answer of its own", {key(Qt::Key_Escape)}, true, QMessageBox::NoButton},
        {"«н» there too answers nothing", {typed(QStringLiteral("н"))}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget parent;
        parent.resize(300, 200);
        parent.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&parent, svtest::kPatienceMs));
        bool acted = false, stayedUp = false;
        QTimer driver;
        driver.setInterval(2);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (acted || !question || !question->windowHandle() || !question->windowHandle()->isExposed()) return;
            acted = true;
            for (const Step& s : c.steps) send(question->windowHandle(), s);
            if (c.answer) { EXPECT_TRUE(svtest::eventually([&] { return !question->isVisible(); })); }
            // A button a letter answers is shown pressed at once, and clicked a moment later.
            bool pressed = false;
            for (const QAbstractButton* b : question->buttons()) pressed |= b->isDown();
            stayedUp = question->isVisible() && !pressed;
            // Closed by a button that tells it from every answer the keys could give.
            if (question->isVisible()) question->done(-1);
        });
        driver.start();
        OwnKeysQuestion q;
        q.title = QStringLiteral("Вопрос");
        q.text = QStringLiteral("Заменить?");
        q.defaultButton = QMessageBox::No;
        if (c.closesUnanswered) q.cancelButton = QMessageBox::NoButton;
        // The buttons as a Russian desktop names them, each with its underlined letter.
        q.prepare = [](QMessageBox& box) {
            box.button(QMessageBox::Yes)->setText(QStringLiteral("&Да"));
            box.button(QMessageBox::No)->setText(QStringLiteral("&Нет"));
        };
        const QMessageBox::StandardButton answer = askWithOwnKeys(&parent, q);
        driver.stop();
        EXPECT_TRUE(acted);
        EXPECT_EQ(stayedUp, !c.answer.has_value());
        EXPECT_EQ(answer, c.answer.value_or(QMessageBox::NoButton));
    }
}

}  // namespace
