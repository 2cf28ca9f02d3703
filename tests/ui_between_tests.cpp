#include "tests/ui_between_tests.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "ui/core/background_work.h"
#include "ui/core/busy_pointer.h"
#include "ui/core/file_dialogs.h"
#include "ui/core/modal.h"
#include "ui/core/program_fonts.h"
#include "ui/pixelinfo/PixelChain.h"
#include "ui/shift/FormDisplShift.h"

namespace {

// The hooks the program offers its tests, as the program has them before any test: a test that
// sets one and fails before it puts it back leaves it for the next test otherwise.
struct ProgramHooks {
    decltype(BackgroundWork::tell) tell = BackgroundWork::tell;
    decltype(BackgroundWork::pollInterval) pollInterval = BackgroundWork::pollInterval;
    decltype(BackgroundWork::onStart) onStart = BackgroundWork::onStart;
    decltype(BackgroundWork::onPoll) onPoll = BackgroundWork::onPoll;
    decltype(BackgroundWork::aroundWork) aroundWork = BackgroundWork::aroundWork;
    decltype(BackgroundWork::onWait) onWait = BackgroundWork::onWait;
    decltype(file_dialog::askReplace) askReplace = file_dialog::askReplace;
    decltype(file_dialog::tellRefusedName) tellRefusedName = file_dialog::tellRefusedName;
    decltype(PixelChain::systemMove) systemMove = PixelChain::systemMove;
    decltype(FormDisplShift::squareRepaintInterval) squareRepaintInterval = FormDisplShift::squareRepaintInterval;
    bool nonBlocking = modal::nonBlocking();

    void restore() const
    {
        BackgroundWork::tell = tell;
        BackgroundWork::pollInterval = pollInterval;
        BackgroundWork::onStart = onStart;
        BackgroundWork::onPoll = onPoll;
        BackgroundWork::aroundWork = aroundWork;
        BackgroundWork::onWait = onWait;
        file_dialog::askReplace = askReplace;
        file_dialog::tellRefusedName = tellRefusedName;
        PixelChain::systemMove = systemMove;
        FormDisplShift::squareRepaintInterval = squareRepaintInterval;
        modal::setNonBlocking(nonBlocking);
    }
};

// Every top-level widget a test left, deleted with what it owns (its dialogs, its subwindows);
// those a deletion takes with it, or that a deletion makes, are looked at again.
void deleteWindowsLeft()
{
    for (int round = 0; round < 10; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<QPointer<QWidget>> roots;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (!top->parentWidget()) roots.append(top);
        if (roots.isEmpty()) return;
        for (const QPointer<QWidget>& top : roots) delete top.data();
    }
}

// A point outside every screen, where no window of a test lies.
QPoint awayFromEveryWindow()
{
    QRect screens;
    for (const QScreen* s : QGuiApplication::screens()) screens |= s->geometry();
    return screens.topLeft() - QPoint(1000, 1000);
}

// The pointer as a fresh program finds it: no button or key held, not over any window, and Qt's
// record of where it is agreeing with the window system's. A test's first move, to wherever the
// last test left the pointer, is then a move: Qt drops a move to the point the pointer is at, and
// a widget would never see the pointer arrive. Far in time from the last test's clicks too, so
// that no press of the next test continues their click series.
void putPointerAway()
{
    QTest::lastMouseTimestamp += 10000;
    const QPoint away = awayFromEveryWindow();
    // Buttons still down in the application's record (a press whose release went to a window
    // that is gone) let go where no window is; QTest's own record of them (a double click given
    // straight to a widget leaves its button down there) as well.
    Qt::MouseButtons down = QGuiApplication::mouseButtons();
    for (unsigned bit = 1; down != Qt::NoButton; bit <<= 1) {
        const auto button = static_cast<Qt::MouseButton>(bit);
        if (!(down & button)) continue;
        down &= ~Qt::MouseButtons(button);
        qt_handleMouseEvent(nullptr, away, away, down, button, QEvent::MouseButtonRelease, Qt::NoModifier,
                            ++QTest::lastMouseTimestamp);
    }
    QTestPrivate::qtestMouseButtons = Qt::NoButton;
    // Qt's record: two moves with no key held, at least one of them to a new point, end there.
    for (const QPoint p : {away + QPoint(1, 1), away})
        qt_handleMouseEvent(nullptr, p, p, Qt::NoButton, Qt::NoButton, QEvent::MouseMove, Qt::NoModifier,
                            ++QTest::lastMouseTimestamp);
    // The window system's pointer, which QTest moves for a widget.
    QCursor::setPos(away);
    QCoreApplication::processEvents();
    QTest::lastMouseTimestamp += 10000;
}

// The hooks as they stood before the first test.
const ProgramHooks& hooksBeforeTests()
{
    static const ProgramHooks hooks;
    return hooks;
}

class BetweenWindowTests : public ::testing::EmptyTestEventListener {
public:
    BetweenWindowTests() { hooksBeforeTests(); }
    void OnTestStart(const ::testing::TestInfo&) override { putPointerAway(); }
    // Runs while the test that ended is still the current one: a Qt warning on the way fails it.
    void OnTestEnd(const ::testing::TestInfo&) override { leaveNothingBehind(); }
};

}  // namespace

void leaveNothingBehind()
{
    deleteWindowsLeft();
    hooksBeforeTests().restore();
    // The pointer's shape: the hourglass set by hand, and any shape a test put over the
    // application's, go once no work runs.
    BusyPointer::clearHourglass();
    if (QApplication::font() != programFont()) QApplication::setFont(programFont());
    putPointerAway();
}

::testing::TestEventListener* betweenWindowTests() { return new BetweenWindowTests; }
