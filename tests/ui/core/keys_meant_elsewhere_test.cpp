// A question that comes up of itself takes its own keys and leaves typing meant for another window
// unanswered: keys come through the question's window as the window system gives them.
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <vector>

#include "tests/ui/patience.h"
#include "ui/core/keys_meant_elsewhere.h"

namespace {

enum class Answer { None, Yes, No };

// The buttons' letters as a Russian desktop gives them: «Да» and «Нет», Д and Н.
constexpr auto kDe = Qt::Key(0x0414);
constexpr auto kEn = Qt::Key(0x041d);

// One thing the user does after the typing: a key, a pause of more than a second, or a click on
// the question's text (not on a button).
struct Step {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool pause = false;
    bool click = false;
};
const Step kPause{.pause = true};
const Step kClick{.click = true};
Step key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { return {.key = k, .modifiers = m}; }

TEST(KeysMeantElsewhere, OnlyKeysForTheQuestionAnswerIt)
{
    const struct {
        const char* what;
        QString typed;  // typed first, at once (may be empty)
        std::vector<Step> then;
        Answer expected;
    } cases[] = {
        {"Return alone takes the default answer", {}, {key(Qt::Key_Return)}, Answer::Yes},
        {"Space alone presses the focused button", {}, {key(Qt::Key_Space)}, Answer::Yes},
        {"Esc alone declines", {}, {key(Qt::Key_Escape)}, Answer::No},
        {"Alt and a button's letter answer", {}, {key(kEn, Qt::AltModifier)}, Answer::No},
        {"a button's letter alone answers nothing", {}, {key(kDe)}, Answer::None},
        {"a button's letter starts typing: the Return after it answers nothing", {}, {key(kEn), key(Qt::Key_Return)}, Answer::None},
        {"the Return that ends a typed path answers nothing", QStringLiteral("/tmp/b"), {key(Qt::Key_Return)}, Answer::None},
        {"a space within typed text presses nothing", QStringLiteral("my"), {key(Qt::Key_Space)}, Answer::None},
        {"a button's letter within typed text answers nothing", QStringLiteral("x"), {key(kEn)}, Answer::None},
        {"Return after a pause in typing answers nothing", QStringLiteral("/tmp/b"), {kPause, key(Qt::Key_Return)}, Answer::None},
        {"Space after a pause in typing presses nothing", QStringLiteral("/tmp/b"), {kPause, key(Qt::Key_Space)}, Answer::None},
        {"a letter after a pause in typing answers nothing", QStringLiteral("/tmp/b"), {kPause, key(kDe)}, Answer::None},
        {"Esc closes the question even within typing", QStringLiteral("/tmp/b"), {key(Qt::Key_Escape)}, Answer::No},
        {"Alt and a letter answer even within typing", QStringLiteral("/tmp/b"), {key(kEn, Qt::AltModifier)}, Answer::No},
        {"Tab turns to the question: Return then presses the button it moved to", QStringLiteral("/tmp/b"), {key(Qt::Key_Tab), key(Qt::Key_Return)}, Answer::No},
        {"an arrow turns to the question: Space then presses the button it moved to", QStringLiteral("/tmp/b"), {key(Qt::Key_Right), key(Qt::Key_Space)}, Answer::No},
        {"a click on the question turns to it: Return then takes the default answer", QStringLiteral("/tmp/b"), {kClick, key(Qt::Key_Return)}, Answer::Yes},
        {"typing after turning to the question is again typing", QStringLiteral("/tmp/b"), {key(Qt::Key_Tab), key(Qt::Key_X), key(Qt::Key_Return)}, Answer::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QMessageBox question(QMessageBox::Question, QStringLiteral("Загрузить файл?"), QStringLiteral("Загрузить?"),
                             QMessageBox::Yes | QMessageBox::No);
        question.button(QMessageBox::Yes)->setText(QStringLiteral("&Да"));
        question.button(QMessageBox::No)->setText(QStringLiteral("&Нет"));
        answerOnlyKeysMeantFor(question);
        question.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&question, svtest::kPatienceMs));
        QWindow* window = question.windowHandle();
        for (const QChar ch : c.typed) QTest::keyClick(window, ch.toLatin1());
        for (const Step& s : c.then) {
            if (s.pause) {
                QTest::qWait(1100);
            } else if (s.click) {
                const auto* text = question.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                ASSERT_NE(text, nullptr);
                QTest::mouseClick(window, Qt::LeftButton, {}, text->mapTo(&question, text->rect().center()));
            } else if (s.key == kDe || s.key == kEn) {
                QTest::sendKeyEvent(QTest::Click, window, s.key, QString(QChar(s.key).toLower()), s.modifiers);
            } else {
                QTest::keyClick(window, s.key, s.modifiers);
            }
        }
        // A button's letter clicks it after a short animation.
        QTest::qWait(250);
        const QAbstractButton* clicked = question.clickedButton();
        const Answer answer = !clicked                                          ? Answer::None
                              : clicked == question.button(QMessageBox::Yes) ? Answer::Yes
                                                                              : Answer::No;
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(question.isVisible(), c.expected == Answer::None);
    }
}

}  // namespace
