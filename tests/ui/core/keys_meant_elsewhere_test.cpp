// A question that comes up of itself takes its own keys and leaves typing meant for another window
// unanswered: keys come through the question's window as the window system gives them.
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <string>

#include "tests/ui/patience.h"
#include "ui/core/keys_meant_elsewhere.h"

namespace {

enum class Answer { None, Yes, No };

struct Keys {
    QString typed;      // typed first, at once (may be empty)
    bool pause;         // a pause of more than a second after it
    Qt::Key last;       // then this key
    Answer expected;
    bool stillUp;
};

TEST(KeysMeantElsewhere, OnlyKeysForTheQuestionAnswerIt)
{
    const struct {
        const char* what;
        Keys keys;
    } cases[] = {
        {"Return alone takes the default answer", {QString(), false, Qt::Key_Return, Answer::Yes, false}},
        {"Space alone presses the focused button", {QString(), false, Qt::Key_Space, Answer::Yes, false}},
        {"a button's letter alone answers", {QString(), false, Qt::Key_N, Answer::No, false}},
        {"the Return that ends a typed path answers nothing", {QStringLiteral("/tmp/b"), false, Qt::Key_Return, Answer::None, true}},
        {"a space within typed text presses nothing", {QStringLiteral("my"), false, Qt::Key_Space, Answer::None, true}},
        {"a button's letter within typed text answers nothing", {QStringLiteral("x"), false, Qt::Key_N, Answer::None, true}},
        {"Return after a pause answers", {QStringLiteral("/tmp/b"), true, Qt::Key_Return, Answer::Yes, false}},
        {"Esc closes the question even within typing", {QStringLiteral("/tmp/b"), false, Qt::Key_Escape, Answer::No, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QMessageBox question(QMessageBox::Question, QStringLiteral("Загрузить файл?"), QStringLiteral("Загрузить?"),
                             QMessageBox::Yes | QMessageBox::No);
        answerOnlyKeysMeantFor(question);
        question.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&question, svtest::kPatienceMs));
        QWindow* window = question.windowHandle();
        for (const QChar ch : c.keys.typed) QTest::keyClick(window, ch.toLatin1());
        if (c.keys.pause) QTest::qWait(1100);
        QTest::keyClick(window, c.keys.last);
        // A button's letter clicks it after a short animation.
        QTest::qWait(250);
        const QAbstractButton* clicked = question.clickedButton();
        const Answer answer = !clicked                                          ? Answer::None
                              : clicked == question.button(QMessageBox::Yes) ? Answer::Yes
                                                                              : Answer::No;
        EXPECT_EQ(answer, c.keys.expected);
        EXPECT_EQ(question.isVisible(), c.keys.stillUp);
    }
}

}  // namespace
