// A command that runs out of memory on the UI thread ends with a message, not with the program:
// the handler unwinds through the widgets' own event handling and the windows go on.
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <new>

#include "tests/ui/patience.h"
#include "engine/core/memory_need.h"
#include "ui/core/background_work.h"
#include "ui/core/guarded_application.h"

namespace {

// Presses and releases the button through the guarded delivery, as a user's click arrives.
void clickGuarded(QPushButton& b)
{
    const QPointF at(b.width() / 2.0, b.height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, b.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, b.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    GuardedApplication::deliverGuarded(&b, &press);
    GuardedApplication::deliverGuarded(&b, &release);
}

TEST(GuardedApplication, ACommandThatRunsOutOfMemoryIsToldAndTheWindowGoesOn)
{
    QStringList told;
    BackgroundWork::tell = [&](QWidget*, const QString& text) { told << text; };
    QPushButton b(QStringLiteral("Команда"));
    b.resize(120, 30);
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b, svtest::kPatienceMs));
    int runs = 0;
    sv::MemoryNeed need{4096, 2048, 25};
    // Unknown, known, none: the same button, three times.
    std::function<void()> command;
    QObject::connect(&b, &QPushButton::clicked, [&] { ++runs; command(); });
    struct Case {
        std::function<void()> command;
        QString text;
    } cases[] = {
        {[] { throw std::bad_alloc(); }, GuardedApplication::interruptedText()},
        {[&] { throw sv::OutOfMemory(need); }, QString::fromStdString(sv::outOfMemoryText(need))},
        {[] {}, QString()},
    };
    for (const Case& c : cases) {
        told.clear();
        command = c.command;
        clickGuarded(b);
        QTest::qWait(10);
        if (c.text.isEmpty()) EXPECT_TRUE(told.isEmpty());
        else EXPECT_EQ(told, QStringList{c.text});
        EXPECT_FALSE(b.isDown()) << "the button took its release";
    }
    EXPECT_EQ(runs, 3);
    BackgroundWork::tell = nullptr;
}

}  // namespace
