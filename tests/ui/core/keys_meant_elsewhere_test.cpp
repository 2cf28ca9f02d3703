// A question that comes up of itself over a dialog takes the keys a question takes, judged each
// alone, and gives every other key, with all that follows it, to the dialog's path box. Keys come
// through the windows as the window system gives them: to the window in front, or, for keys sent
// before the question closed, to the question's own window.
#include <QDialog>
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
// window, as keys typed fast that the window system sent before the question closed.
enum class Route { Front, Queued };

struct Seen {
    Answer answer = Answer::None;
    bool stayedUp = false;
    QString box;
    bool boxHasFocus = false;
    int returns = 0;  // Returns the box took
    bool dialogActive = false;
    // Each Return, Enter or Space the question took: whether the button it pressed was the one
    // shown as the default when it came.
    std::vector<bool> pressedTheShownDefault;
};

Answer answerOf(const QMessageBox& q)
{
    const QAbstractButton* b = q.clickedButton();
    return !b ? Answer::None : b == q.button(QMessageBox::Yes) ? Answer::Yes : Answer::No;
}

void send(QWindow* window, const Step& s)
{
    if (s.typed.isEmpty()) {
        // The keys that write nothing come with no text (QTest has none for them).
        const bool writes = s.key == Qt::Key_Space || s.key == Qt::Key_Return || s.key == Qt::Key_Enter || s.key == Qt::Key_Escape ||
                            s.key == Qt::Key_Tab || s.key == Qt::Key_Backspace || (s.key >= Qt::Key_A && s.key <= Qt::Key_Z);
        if (writes) QTest::keyClick(window, s.key, s.modifiers);
        else QTest::sendKeyEvent(QTest::Click, window, s.key, QString(), s.modifiers);
        return;
    }
    // Each character as its key: a Cyrillic letter too, with the letter it writes.
    for (const QChar c : s.typed) QTest::sendKeyEvent(QTest::Click, window, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

Seen run(const std::vector<Step>& steps, Route route, bool answers)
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

    QTimer driver;
    driver.setInterval(2);
    bool acted = false;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (acted || !question || !question->windowHandle() || !question->windowHandle()->isExposed()) return;
        acted = true;
        QWindow* own = question->windowHandle();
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
            QWidget* front = QApplication::activeModalWidget();
            send(route == Route::Queued || !front ? own : front->windowHandle(), s);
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
    EXPECT_NE(question, nullptr);
    if (question) {
        seen.answer = seen.stayedUp ? Answer::None : answerOf(*question);
        EXPECT_EQ(yes, seen.answer == Answer::Yes);
        EXPECT_FALSE(question->isVisible());
    }
    seen.box = box->text();
    seen.boxHasFocus = dialog.focusWidget() == box;
    // Only typing moves the keyboard to the dialog at once; a question answered leaves it to the
    // window system.
    if (seen.boxHasFocus) seen.dialogActive = svtest::eventually([&] { return QApplication::activeWindow() == &dialog; });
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
        {"Tab moves to No, and Return presses it", {key(Qt::Key_Tab), key(Qt::Key_Return)}, Answer::No, {}},
        {"Tab twice comes back to Yes", {key(Qt::Key_Tab), key(Qt::Key_Tab), key(Qt::Key_Space)}, Answer::Yes, {}},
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
        {"Backspace first", {key(Qt::Key_Backspace), typed(QStringLiteral("x"))}, Answer::No, QStringLiteral("x")},
        {"Delete first", {key(Qt::Key_Delete)}, Answer::No, QString(QLatin1String(""))},
        {"Ctrl+A first", {key(Qt::Key_A, Qt::ControlModifier), typed(QStringLiteral("/tmp/b"))}, Answer::No, QStringLiteral("/tmp/b")},
        {"Home first", {key(Qt::Key_Home), typed(QStringLiteral("x"))}, Answer::No, QStringLiteral("x") + kFolder},
        {"End first", {key(Qt::Key_End), typed(QStringLiteral("/x"))}, Answer::No, kFolder + QStringLiteral("/x")},
    };
    for (const auto& c : cases) {
        for (const Route route : {Route::Front, Route::Queued}) {
            SCOPED_TRACE(std::string(c.what) + (route == Route::Queued ? ", every key sent to the question's window" : ""));
            const Seen seen = run(c.steps, route, c.answer != Answer::None);
            EXPECT_EQ(seen.answer, c.answer);
            EXPECT_EQ(seen.stayedUp, c.answer == Answer::None);
            for (const bool shown : seen.pressedTheShownDefault) EXPECT_TRUE(shown) << "a key pressed a button not shown as the default";
            const bool typing = !c.box.isNull();
            EXPECT_EQ(seen.box.toStdString(), (typing ? c.box : kFolder).toStdString());
            EXPECT_EQ(seen.returns, c.returns);
            if (typing) {
                const bool tabbedOn = c.steps.size() > 1 && c.steps[c.steps.size() - 2].key == Qt::Key_Tab;
                EXPECT_EQ(seen.boxHasFocus, !tabbedOn) << "the typing went elsewhere than the path box";
                if (!tabbedOn) { EXPECT_TRUE(seen.dialogActive) << "the dialog does not take the keys that follow"; }
            } else if (c.answer != Answer::None) {
                EXPECT_FALSE(seen.boxHasFocus) << "the path box took the focus without typing";
            }
        }
    }
}

}  // namespace
