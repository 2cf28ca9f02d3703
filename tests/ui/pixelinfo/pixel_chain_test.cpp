#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "tests/ui/window_clicks.h"
#include "ui/pixelinfo/PixelChain.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMouseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

#include "engine/model/pixel_parameters.h"
#include "engine/pixelinfo/one_pixel.h"
#include "engine/pixelinfo/polar_angle.h"
#include "ui/app/MDIForm1.h"
#include "ui/core/PictureBox.h"
#include "ui/core/input_hold.h"
#include "ui/core/modal.h"
#include "ui/pixelinfo/FormPolarizInfo.h"
#include "ui/pixelinfo/FormPolarizInfo2.h"
#include "ui/pixelinfo/FormPolarizInfo3.h"
#include "ui/pixelinfo/FormPolarizInfo4.h"
#include "ui/pixelinfo/FormPolarizInfo5.h"
#include "ui/pixelinfo/FormPolarAngle.h"
#include "ui/pixelinfo/FormPolarizInfo6.h"
#include "ui/pixelinfo/PixelWindow.h"
#include "ui/result/FormChildResult.h"

namespace {

// A computed four-frame object whose intensities vary across the map.
void fillObject(sv::ImageObject& o, int w, int h)
{
    o.ObjectWidth = w;
    o.ObjectHeight = h;
    o.ObjectFrameCount = 4;
    o.ObjectZoom = 3;
    o.table.reset(w, h);
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x) {
            o.table.at(x, y, sv::PlaneI0) = 100.0f + 5 * x;
            o.table.at(x, y, sv::PlaneI45) = 100.0f + 3 * y;
            o.table.at(x, y, sv::PlaneI90) = 100.0f - 2 * x;
            o.table.at(x, y, sv::PlaneI135) = 100.0f;
            o.table.at(x, y, sv::PlaneMeanIntensity) = 100.0f;
        }
}

struct PixelChainWindows : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;
    FormChildResult* r1 = nullptr;

    void SetUp() override
    {
        w = sv::testing::openQuietMainWindow(dir);
        w->resize(1200, 900);
        sv::Session& s = w->session();
        s.setDecimalSeparator('.');
        fillObject(s.object(1), 20, 15);
        s.ObjectCount = 1;
        r1 = w->resultWindow(1);
        QMdiSubWindow* sub = w->subWindowFor(r1);
        sub->resize(700, 500);
        sub->show();
        r1->refreshMap();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get(), svtest::kPatienceMs));
    }
    void TearDown() override { w->pixelChain().hideAll(); }

    PixelChain& chain() { return w->pixelChain(); }
    int visibleCount()
    {
        int n = 0;
        for (int s = 0; s < PixelChain::StepCount; ++s) n += chain().window(static_cast<PixelChain::Step>(s))->isVisible();
        return n;
    }
    QString label(PixelChain::Step step, const char* name)
    {
        return chain().window(step)->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    // A pointer move with a button held, as the window system delivers it during a drag.
    static void moveHeld(QWidget* w, QPoint local, Qt::MouseButton held)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(local), QPointF(w->mapToGlobal(local)), Qt::NoButton, held, {});
        QApplication::sendEvent(w, &e);
    }
    void next(PixelChain::Step step)
    {
        QTest::mouseClick(chain().window(step)->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    }
};

TEST_F(PixelChainWindows, ButtonOpensWindowOneForTheChosenPointAndTheChainGoesRound)
{
    sv::ImageObject& o = w->session().object(1);
    o.ObjectPointX = 4;
    o.ObjectPointY = 2;
    const int depth = QThread::currentThread()->loopLevel();
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QWidget* one = chain().window(PixelChain::Window1);
    ASSERT_TRUE(one->isVisible());
    EXPECT_EQ(one->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(one->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(one->size(), QSize(447, 505));
    EXPECT_EQ(label(PixelChain::Window1, "Label1"), QStringLiteral("Параметры в выбранном пикселе (4 ; 2)"));
    // I0 = 120, I45 = 106, I90 = 92, I135 = 100: the same numbers window 3 and the tool show.
    EXPECT_EQ(label(PixelChain::Window1, "Label15"), QStringLiteral("= 209"));
    EXPECT_EQ(label(PixelChain::Window3, "Label27"), QStringLiteral("I(0°) = 120"));
    EXPECT_EQ(QThread::currentThread()->loopLevel(), depth);

    // Dragging window 1 by its title moves it; the next window opens where window 1 now stands.
    QLabel* title = one->findChild<QLabel*>(QStringLiteral("Label1"));
    const QPoint before = one->pos();
    QTest::mousePress(title, Qt::LeftButton, {}, QPoint(10, 5));
    moveHeld(title, QPoint(40, 25), Qt::LeftButton);
    QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(40, 25));
    EXPECT_EQ(one->pos(), before + QPoint(30, 20));
    // A right press on a label does not drag.
    QTest::mousePress(title, Qt::RightButton, {}, QPoint(10, 5));
    moveHeld(title, QPoint(60, 60), Qt::RightButton);
    QTest::mouseRelease(title, Qt::RightButton, {}, QPoint(60, 60));
    EXPECT_EQ(one->pos(), before + QPoint(30, 20));
    const QPoint place = one->pos();

    // Round the whole chain: one window at a time, each at window 1's place, no nested loops.
    const PixelChain::Step order[] = {PixelChain::Window1, PixelChain::Window2, PixelChain::Window3,
                                      PixelChain::Window4, PixelChain::Window5, PixelChain::Window6,
                                      PixelChain::Window1};
    for (int i = 0; i + 1 < 7; ++i) {
        next(order[i]);
        ASSERT_EQ(chain().visibleStep(), order[i + 1]) << i;
        EXPECT_EQ(visibleCount(), 1);
        EXPECT_EQ(chain().window(order[i + 1])->pos(), place) << i;
        EXPECT_EQ(QThread::currentThread()->loopLevel(), depth);
    }
    EXPECT_EQ(label(PixelChain::Window1, "Label1"), QStringLiteral("Параметры в выбранном пикселе (4 ; 2)"));
    // Either ellipse picture leads on to window 2 as the button does, and does not drag.
    auto* first = static_cast<FormPolarizInfo*>(one);
    QTest::mouseClick(first->Picture2, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(chain().visibleStep(), PixelChain::Window2);
    EXPECT_EQ(one->pos(), place);
    next(PixelChain::Window2);
    next(PixelChain::Window3);
    next(PixelChain::Window4);
    next(PixelChain::Window5);
    next(PixelChain::Window6);
    ASSERT_EQ(chain().visibleStep(), PixelChain::Window1);
    // Hiding the shown window ends the chain; the button then opens it again.
    next(PixelChain::Window1);
    next(PixelChain::Window2);
    QTest::mouseClick(chain().window(PixelChain::Window3)->findChild<QPushButton*>(QStringLiteral("Command2")),
                      Qt::LeftButton);
    EXPECT_EQ(visibleCount(), 0);
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    EXPECT_EQ(chain().visibleStep(), PixelChain::Window1);
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    EXPECT_EQ(visibleCount(), 0);
}

TEST_F(PixelChainWindows, RightPressOnTheMapOpensWindowOneBesideThePixel)
{
    sv::ImageObject& o = w->session().object(1);
    w->mdi()->setActiveSubWindow(w->subWindowFor(r1));
    const int z = r1->zoom();
    QTest::mouseClick(r1->Picture11, Qt::LeftButton, {}, QPoint(6 * z - z / 2, 3 * z - z / 2));
    ASSERT_EQ(o.ObjectPointX, 6);
    QTest::mousePress(r1->Picture11, Qt::RightButton, {}, QPoint(6 * z - z / 2, 3 * z - z / 2));
    QTest::mouseRelease(r1->Picture11, Qt::RightButton, {}, QPoint(6 * z - z / 2, 3 * z - z / 2));
    ASSERT_EQ(chain().visibleStep(), PixelChain::Window1);
    EXPECT_EQ(label(PixelChain::Window1, "Label1"), QStringLiteral("Параметры в выбранном пикселе (6 ; 3)"));
    EXPECT_EQ(label(PixelChain::Window5, "Label1"), QStringLiteral("Комплексные переменные пикселя (6 ; 3)"));
    // A second right press hides it.
    QTest::mousePress(r1->Picture11, Qt::RightButton, {}, QPoint(6 * z - z / 2, 3 * z - z / 2));
    QTest::mouseRelease(r1->Picture11, Qt::RightButton, {}, QPoint(6 * z - z / 2, 3 * z - z / 2));
    EXPECT_EQ(visibleCount(), 0);
}

// Each window moves by its background and by the labels it lists: headings, formulas, signs and,
// where a window lists them, some values; a press on any other label moves nothing.
TEST_F(PixelChainWindows, OnlyTheListedLabelsMoveTheirWindow)
{
    sv::ImageObject& o = w->session().object(1);
    o.ObjectPointX = 4;
    o.ObjectPointY = 2;
    QTest::mouseClick(w->Command3, Qt::LeftButton);  // every window gets the pixel's texts
    using S = PixelChain::Step;
    struct Row {
        S step;
        const char* label;
        bool moves;
        const char* what;
    } rows[] = {
        {S::Window1, "Label1", true, "title"},
        {S::Window1, "Label83", true, "heading of the intensities"},
        {S::Window1, "Label15", true, "value of S0, on the window's list"},
        {S::Window1, "Label19", false, "value of the degree of linear polarization"},
        {S::Window1, "Label9", false, "symbol S\"0"},
        {S::Window2, "Label21", true, "heading of the left panel"},
        {S::Window2, "Label7", true, "S' of the formula"},
        {S::Window2, "Label35", false, "azimuth of the second estimate in radians"},
        {S::Window2, "Label13", false, "S\" of the formula"},
        {S::Window2B, "Label20", true, "heading"},
        {S::Window2B, "Label7", false, "S' of the formula, not on this window's list"},
        {S::Window2B, "Label40", false, "azimuth of the main estimate in radians"},
        {S::Window3, "Label10", true, "heading of the intensities without the compensator"},
        {S::Window3, "Label27", true, "I(0°) with its value, on the window's list"},
        {S::Window3, "Label3", false, "S of the sum formula"},
        {S::Window3, "Label16", false, "value of the degree of ellipticity"},
        {S::Window4, "Label20", true, "heading of the coordinates"},
        {S::Window4, "Label12", true, "S of the first sphere's S3 axis"},
        {S::Window4, "Label44", false, "value of S1/S0"},
        {S::Window4, "Label28", false, "S of the second sphere's S3 axis"},
        {S::Window5, "Label11", true, "heading of the Cartesian planes"},
        {S::Window5, "Label30", false, "value of the first complex variable"},
        {S::Window5, "Label10", false, "value on the circular plane"},
        {S::Window6, "Label1", true, "title"},
        {S::Window6, "Label21", true, "value of psi, on the window's list"},
        {S::Window6, "Label59", false, "symbol psi before that value"},
        {S::Window6, "Label24", false, "closing parenthesis"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.label) + ": " + row.what);
        chain().hideAll();
        QWidget* window = chain().window(row.step);
        window->show();
        auto* l = window->findChild<QLabel*>(QString::fromLatin1(row.label));
        ASSERT_NE(l, nullptr);
        ASSERT_TRUE(l->isVisible());
        const QPoint before = window->pos(), at(l->width() / 2, l->height() / 2);
        QTest::mousePress(l, Qt::LeftButton, {}, at);
        moveHeld(l, at + QPoint(30, 20), Qt::LeftButton);
        QTest::mouseRelease(l, Qt::LeftButton, {}, at + QPoint(30, 20));
        EXPECT_EQ(window->pos(), row.moves ? before + QPoint(30, 20) : before);
        EXPECT_TRUE(window->isVisible());
    }
}

// A window manager stands in for the window system's move. Asked for it, it takes the pointer once
// it gets to the request (from the event loop, as a real one does, so that a press and release sent
// at once have passed by then); from then on the window follows every move of the pointer, a
// button held or not, and the program sees none of them, until the next press or release.
class StandInWindowManager : public QObject {
public:
    StandInWindowManager() : previous_(PixelChain::systemMove)
    {
        qApp->installEventFilter(this);
        PixelChain::systemMove = [this](QWindow* window) {
            ++asked;
            QTimer::singleShot(0, this, [this, window = QPointer<QWindow>(window)] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (window && top->windowHandle() == window) moving_ = top;
                if (moving_) offset_ = pointer_ - moving_->pos();
            });
            return true;
        };
    }
    ~StandInWindowManager() override { PixelChain::systemMove = previous_; }
    int asked = 0;
    bool moving() const { return moving_; }

protected:
    bool eventFilter(QObject* target, QEvent* e) override
    {
        const bool mouse = e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonPress ||
                           e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::MouseButtonDblClick;
        if (!mouse || !target->isWindowType()) return false;
        pointer_ = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
        if (!moving_) return false;
        if (e->type() == QEvent::MouseMove) {
            moving_->move(pointer_ - offset_);
            return true;
        }
        // The move ends; the release goes on to the window, as the window system hands it back.
        moving_ = nullptr;
        return e->type() != QEvent::MouseButtonRelease;
    }

private:
    std::function<bool(QWindow*)> previous_;
    QPointer<QWidget> moving_;
    QPoint pointer_, offset_;
};

// A window dragged by a label moves only while the button is held. A tap (press and release at
// once, as a touchpad gives them) and a press that moves less than the drag distance ask the
// window system for nothing, and the pointer's moves afterwards leave the window where it was; a
// drag asks for the move once, and the window stays where it was let go.
TEST_F(PixelChainWindows, AWindowMovesByItsLabelOnlyWhileTheButtonIsHeld)
{
    StandInWindowManager manager;
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QWidget* one = chain().window(PixelChain::Window1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(one, svtest::kPatienceMs));
    QWindow* window = one->windowHandle();
    QLabel* title = one->findChild<QLabel*>(QStringLiteral("Label1"));
    const QPoint onTitle = title->mapTo(one, QPoint(10, 5));
    const auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButtons held, Qt::MouseButton button = Qt::NoButton) {
        qt_handleMouseEvent(window, p, window->mapToGlobal(QPointF(p)), held, button, type, {},
                            QTest::lastMouseTimestamp += 20);
    };
    const auto press = [&](QPoint p) { send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); };
    const auto release = [&](QPoint p) { send(QEvent::MouseButtonRelease, p, Qt::NoButton, Qt::LeftButton); };
    const auto moveHeldTo = [&](QPoint p) { send(QEvent::MouseMove, p, Qt::LeftButton); };
    // The pointer wanders off with no button: the window stays.
    const auto wanderAndExpectPut = [&](QPoint from) {
        QCoreApplication::processEvents();
        const QPoint put = one->pos();
        for (const QPoint step : {QPoint(40, 30), QPoint(90, 70), QPoint(-20, 50)}) {
            send(QEvent::MouseMove, one->mapFromGlobal(window->mapToGlobal(from) + step), Qt::NoButton);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(one->pos(), put) << "the window followed the pointer with no button held";
        EXPECT_FALSE(manager.moving());
    };

    const QPoint before = one->pos();
    for (int tap = 0; tap < 5; ++tap) {
        SCOPED_TRACE(tap);
        press(onTitle);
        release(onTitle);
        wanderAndExpectPut(onTitle);
        EXPECT_EQ(one->pos(), before);
    }
    // Held, it moves less than the drag distance.
    press(onTitle);
    moveHeldTo(onTitle + QPoint(QApplication::startDragDistance() / 2, 0));
    QCoreApplication::processEvents();
    release(onTitle + QPoint(QApplication::startDragDistance() / 2, 0));
    wanderAndExpectPut(onTitle);
    EXPECT_EQ(one->pos(), before);
    EXPECT_EQ(manager.asked, 0);

    // A drag: the window system takes the move once the pointer has gone the drag distance with
    // the button held, the window keeping the grip on the label, and lets go at the release.
    press(onTitle);
    moveHeldTo(onTitle + QPoint(30, 20));
    EXPECT_EQ(manager.asked, 1);
    EXPECT_EQ(one->pos(), before + QPoint(30, 20));
    QCoreApplication::processEvents();
    ASSERT_TRUE(manager.moving());
    const QPoint grip = window->mapToGlobal(onTitle);
    send(QEvent::MouseMove, window->mapFromGlobal(grip + QPoint(50, 40)), Qt::LeftButton);
    EXPECT_EQ(one->pos(), before + QPoint(80, 60));
    send(QEvent::MouseButtonRelease, window->mapFromGlobal(grip + QPoint(50, 40)), Qt::NoButton, Qt::LeftButton);
    wanderAndExpectPut(onTitle);
    EXPECT_EQ(one->pos(), before + QPoint(80, 60));
    EXPECT_EQ(manager.asked, 1);
}

// Where the window system takes no move, the window follows the pointer by hand while the button
// is held, and stops at the release, or at the first move without the button when its release
// went elsewhere.
TEST_F(PixelChainWindows, AWindowMovedByHandStopsWhenTheButtonIsUp)
{
    const auto previous = PixelChain::systemMove;
    PixelChain::systemMove = [](QWindow*) { return false; };
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QWidget* one = chain().window(PixelChain::Window1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(one, svtest::kPatienceMs));
    QWindow* window = one->windowHandle();
    const QPoint onTitle = one->findChild<QLabel*>(QStringLiteral("Label1"))->mapTo(one, QPoint(10, 5));
    const QPoint grip = window->mapToGlobal(onTitle);
    const auto send = [&](QEvent::Type type, QPoint offset, Qt::MouseButtons held, Qt::MouseButton button = Qt::NoButton) {
        const QPoint g = grip + offset;
        qt_handleMouseEvent(window, window->mapFromGlobal(g), g, held, button, type, {}, QTest::lastMouseTimestamp += 20);
    };
    for (const bool releaseSeen : {true, false}) {
        SCOPED_TRACE(releaseSeen ? "the release seen" : "the release gone elsewhere");
        const QPoint before = one->pos();
        send(QEvent::MouseButtonPress, {}, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, QPoint(30, 20), Qt::LeftButton);
        send(QEvent::MouseMove, QPoint(50, 25), Qt::LeftButton);
        EXPECT_EQ(one->pos(), before + QPoint(50, 25));
        if (releaseSeen) send(QEvent::MouseButtonRelease, QPoint(50, 25), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, QPoint(90, 60), Qt::NoButton);
        EXPECT_EQ(one->pos(), before + QPoint(50, 25));
        if (!releaseSeen) send(QEvent::MouseButtonRelease, QPoint(90, 60), Qt::NoButton, Qt::LeftButton);
    }
    PixelChain::systemMove = previous;
}

// A quick flick of a label (press, a move, the release at once) moves the window by hand, and its
// release, which the window's drag takes, still ends the press: no button counts as held after it,
// and the window stays where it was let go while the pointer wanders. Opened from the main window's
// button the window is modal, flicked or not: a click on the map does nothing until the window's own
// «Скрыть окно» hides it, and the next click on the map then chooses its pixel.
TEST_F(PixelChainWindows, AFlickedWindowEndsItsPressAndStaysModalUntilHidden)
{
    const auto previous = PixelChain::systemMove;
    PixelChain::systemMove = [](QWindow*) { return false; };
    // A left click on the map through the main window chooses the pixel it lands on.
    sv::ImageObject& o = w->session().object(1);
    w->mdi()->setActiveSubWindow(w->subWindowFor(r1));
    QWindow* mainWindow = w->windowHandle();
    const int z = r1->zoom();
    const auto clickMapPixel = [&](int x) {
        const QPoint at = r1->Picture11->mapTo(w.get(), QPoint(x * z - z / 2, 3 * z - z / 2));
        svtest::leftClickAt(mainWindow, at, QTest::lastMouseTimestamp += 1000);
        QCoreApplication::processEvents();
    };
    clickMapPixel(6);
    ASSERT_EQ(o.ObjectPointX, 6);
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QWidget* one = chain().window(PixelChain::Window1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(one, svtest::kPatienceMs));
    QWindow* window = one->windowHandle();
    const QPoint onTitle = one->findChild<QLabel*>(QStringLiteral("Label1"))->mapTo(one, QPoint(10, 5));

    struct Row {
        const char* what;
        std::vector<QPoint> moves;  // from the grip, with the button held
        QPoint releasedAt;          // from the grip
        bool eventsBetween;         // the event loop runs between the flick's events
    };
    const std::vector<Row> rows = {
        {"a move and the release at once", {QPoint(30, -40)}, QPoint(30, -40), false},
        {"two moves, the loop running between", {QPoint(12, -16), QPoint(30, -40)}, QPoint(30, -40), true},
        {"the release away from the last move", {QPoint(30, -40)}, QPoint(-200, 300), false},
        {"no move seen before the release", {}, QPoint(30, -40), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string what = row.what;
        const QPoint grip = window->mapToGlobal(onTitle);
        const QPoint before = one->pos();
        const auto send = [&](QEvent::Type type, QPoint offset, Qt::MouseButtons held, Qt::MouseButton button) {
            const QPoint g = grip + offset;
            qt_handleMouseEvent(window, window->mapFromGlobal(g), g, held, button, type, {}, QTest::lastMouseTimestamp += 5);
            if (row.eventsBetween) QCoreApplication::processEvents();
        };
        send(QEvent::MouseButtonPress, {}, Qt::LeftButton, Qt::LeftButton);
        for (const QPoint m : row.moves) send(QEvent::MouseMove, m, Qt::LeftButton, Qt::NoButton);
        send(QEvent::MouseButtonRelease, row.releasedAt, Qt::NoButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        const QPoint put = one->pos();
        // The pointer reached the release's place with the button held: the window is let go there.
        EXPECT_EQ(put, before + row.releasedAt) << what;
        EXPECT_FALSE(InputHold::buttonHeld()) << what;
        for (const QPoint m : {QPoint(60, 20), QPoint(-90, 140)})
            send(QEvent::MouseMove, row.releasedAt + m, Qt::NoButton, Qt::NoButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(one->pos(), put) << what << ": the window followed the pointer with no button held";
        clickMapPixel(9);
        EXPECT_EQ(o.ObjectPointX, 6) << what << ": the main window took a click";
        EXPECT_EQ(chain().visibleStep(), PixelChain::Window1) << what;
    }
    svtest::leftClickAt(window, one->findChild<QPushButton*>(QStringLiteral("Command2"))->mapTo(one, QPoint(10, 10)),
                        QTest::lastMouseTimestamp += 1000);
    QCoreApplication::processEvents();
    ASSERT_EQ(visibleCount(), 0);
    clickMapPixel(9);
    EXPECT_EQ(o.ObjectPointX, 9);
    PixelChain::systemMove = previous;
}

// A double click on what leads window 1 on to window 2 (its «Ко 2 окну параметров», its ellipse
// picture): the first click hides window 1 and shows window 2 in its place, where the second press
// comes. That press was window 1's and goes nowhere: window 2 stays, and neither its next button
// nor its hide box beneath the pointer acts.
TEST_F(PixelChainWindows, ADoubleClickThatLeadsOnShowsTheNextWindow)
{
    const struct {
        const char* what;
        std::function<QWidget*(FormPolarizInfo*)> target;
    } rows[] = {
        {"the next button", [](FormPolarizInfo* f) -> QWidget* { return f->findChild<QPushButton*>(QStringLiteral("Command1")); }},
        {"the ellipse picture", [](FormPolarizInfo* f) -> QWidget* { return f->Picture2; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        auto* one = static_cast<FormPolarizInfo*>(chain().window(PixelChain::Window1));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(one, svtest::kPatienceMs));
        QWidget* target = row.target(one);
        const QPoint g = target->mapToGlobal(QPoint(10, 10));
        QTest::lastMouseTimestamp += 10000;
        const ulong t = QTest::lastMouseTimestamp;
        svtest::leftClickAt(one->windowHandle(), one->windowHandle()->mapFromGlobal(g), t);
        ASSERT_EQ(chain().visibleStep(), PixelChain::Window2);
        QWidget* two = chain().window(PixelChain::Window2);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(two, svtest::kPatienceMs));
        ASSERT_EQ(two->pos(), one->pos());
        ASSERT_TRUE(QApplication::widgetAt(g) != nullptr && two->isAncestorOf(QApplication::widgetAt(g)));
        svtest::leftClickAt(two->windowHandle(), two->windowHandle()->mapFromGlobal(g), t + 100);
        QTest::lastMouseTimestamp = t + 1000;
        QCoreApplication::processEvents();
        EXPECT_EQ(chain().visibleStep(), PixelChain::Window2);
        EXPECT_EQ(visibleCount(), 1);
        chain().hideAll();
    }
}

// Window 2's next button names the window it opens. For four frames window 2B follows a state
// outside the ball, the second estimate's limit case, whatever the main estimate's; a failure of
// the harmonic analysis leads to window 3 even with a second degree above 1, and the caption too.
TEST_F(PixelChainWindows, WindowTwoButtonNamesTheWindowItOpens)
{
    struct Row {
        const char* what;
        std::vector<float> intensities;
        bool mainOutside, secondOutside, toWindow2B;
        bool failure = false;  // status 9: the caption names window 3, where the button leads
    } rows[] = {
        {"both estimates inside", {120, 106, 92, 100}, false, false, false},
        {"main estimate outside", {100, 15, 1, 15}, true, false, false},
        {"second estimate outside", {200, 200, 2, 120}, false, true, true},
        {"both estimates outside", {100, 100, 1, 1}, true, true, true},
        // Outside the ball, but in an order of intensities no harmonic gives: the failure case,
        // which window 3 follows.
        {"second estimate outside, harmonic analysis failed", {100, 300, 1, 180}, false, true, false, true},
    };
    sv::Session& s = w->session();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        sv::PixelLine line;
        line.intensities = row.intensities;
        s.object(2) = sv::onePixelObject(line, 255.0f);
        s.ObjectCount = 2;
        s.CurrentObject = 2;
        chain().hideAll();
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        ASSERT_TRUE(chain().report().has_value());
        EXPECT_EQ(chain().report()->CurDolp > 1, row.mainOutside);
        EXPECT_EQ(chain().report()->InfoDolp2 > 1, row.secondOutside);
        EXPECT_EQ(chain().report()->status == 9.0f, row.failure);
        next(PixelChain::Window1);
        ASSERT_EQ(chain().visibleStep(), PixelChain::Window2);
        auto* button = chain().window(PixelChain::Window2)->findChild<QPushButton*>(QStringLiteral("Command1"));
        EXPECT_EQ(button->text().toStdString(), row.toWindow2B ? "К окну параметров 2Б" : "К 3 окну параметров");
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(chain().visibleStep(), row.toWindow2B ? PixelChain::Window2B : PixelChain::Window3);
    }
}

// Every window of the chain, 2B included, shows its marker in window 1's fill. The markers' design
// borders are blue, a darker blue in windows 2, 2B and 5; the blink recolours all but 2B's.
TEST_F(PixelChainWindows, MarkersShareWindowOnesFillAndWindowTwoBKeepsItsBorder)
{
    const auto colour = [](QWidget* window, const char* property) {
        return window->findChild<QWidget*>(QStringLiteral("Shape1"))->property(property).value<QColor>();
    };
    const struct {
        std::unique_ptr<QWidget> window;
        QColor border;
    } designs[] = {{std::make_unique<FormPolarizInfo>(), QColor(0, 0, 255)},
                   {std::make_unique<FormPolarizInfo2>(), QColor(0, 0, 192)},
                   {std::make_unique<FormPolarizInfo2b>(), QColor(0, 0, 192)},
                   {std::make_unique<FormPolarizInfo3>(), QColor(0, 0, 255)},
                   {std::make_unique<FormPolarizInfo5>(), QColor(0, 0, 255)},
                   {std::make_unique<FormPolarizInfo4>(), QColor(0, 0, 192)},
                   {std::make_unique<FormPolarizInfo6>(), QColor(0, 0, 255)}};
    for (const auto& d : designs) EXPECT_EQ(colour(d.window.get(), "border"), d.border) << d.window->objectName().toStdString();

    // A state outside the ball, so that window 2 leads on to window 2B.
    sv::Session& s = w->session();
    sv::PixelLine line;
    line.intensities = {200, 200, 2, 120};
    s.object(2) = sv::onePixelObject(line, 255.0f);
    s.ObjectCount = 2;
    s.CurrentObject = 2;
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    const PixelChain::Step order[] = {PixelChain::Window1, PixelChain::Window2, PixelChain::Window2B, PixelChain::Window3,
                                      PixelChain::Window4, PixelChain::Window5, PixelChain::Window6};
    const QColor fill = colour(chain().window(PixelChain::Window1), "fill");
    ASSERT_TRUE(fill.isValid());
    for (int i = 1; i < 7; ++i) {
        next(order[i - 1]);
        ASSERT_EQ(chain().visibleStep(), order[i]) << i;
        EXPECT_EQ(colour(chain().window(order[i]), "fill"), fill) << i;
    }
    for (int tick = 0; tick < 3; ++tick) w->Timer2_Timer();
    EXPECT_EQ(colour(chain().window(PixelChain::Window2B), "border"), QColor(0, 0, 192));
    EXPECT_NE(colour(chain().window(PixelChain::Window2), "border"), QColor(0, 0, 192));
}

// Window 1 opens at its offset from the pointer unless part of it would then lie off the screen:
// it then moves up or left just far enough.
TEST_F(PixelChainWindows, WindowOneBesideThePointerStaysOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint size(447, 505), last = screen.bottomRight();
    QWidget* one = chain().window(PixelChain::Window1);
    struct Row {
        const char* what;
        QPoint at, expect;
    } rows[] = {
        {"room enough", screen.topLeft() + QPoint(20, 30), screen.topLeft() + QPoint(20, 30)},
        {"near the bottom right corner", last - QPoint(5, 5), last - size + QPoint(1, 1)},
        {"near the right edge", QPoint(last.x() - 100, screen.top() + 10), QPoint(last.x() - 446, screen.top() + 10)},
        {"near the bottom edge", QPoint(screen.left() + 10, last.y() - 100), QPoint(screen.left() + 10, last.y() - 504)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        chain().hideAll();
        ASSERT_TRUE(w->openPixelWindows(1, row.at, true));
        EXPECT_EQ(one->pos(), row.expect);
        EXPECT_TRUE(screen.contains(one->frameGeometry()));
    }

    // A right press on the map's last pixel with that pixel near the screen's bottom right corner.
    chain().hideAll();
    w->mdi()->setActiveSubWindow(w->subWindowFor(r1));
    const int z = r1->zoom();
    const QPoint press(20 * z - z / 2, 15 * z - z / 2);
    w->move(w->pos() + (last - QPoint(3, 3)) - r1->Picture11->mapToGlobal(press));
    const QPoint pointer = r1->Picture11->mapToGlobal(press);
    ASSERT_TRUE(screen.contains(pointer));
    QTest::mousePress(r1->Picture11, Qt::RightButton, {}, press);
    QTest::mouseRelease(r1->Picture11, Qt::RightButton, {}, press);
    ASSERT_EQ(chain().visibleStep(), PixelChain::Window1);
    EXPECT_TRUE(screen.contains(one->frameGeometry()));
    EXPECT_EQ(one->pos(), last - size + QPoint(1, 1));
}

// The chain opened for object 2's chosen point keeps that object when object 1 comes to the front
// while it is up: window 6 shows object 2's polarizer angle, and its button opens the angle
// dialog on object 2's angle and stores the new one there, whatever object 1's angle is.
TEST_F(PixelChainWindows, WindowSixKeepsTheObjectTheChainWasOpenedFor)
{
    sv::Session& s = w->session();
    const double two = 0.5;
    const struct {
        const char* what;
        double one;  // object 1's angle
        const char* oneShown;
    } rows[] = {
        {"object 1 without an angle", sv::kPolarizerAngleNotSet, "Угол поляризатора не задан"},
        {"object 1 with another angle", 0.3, "Угол поляризатора = 0.300рад. = 17.189°"},
    };
    fillObject(s.object(2), 14, 10);
    s.ObjectCount = 2;
    FormChildResult* r2 = w->resultWindow(2);
    w->subWindowFor(r2)->resize(600, 450);
    w->subWindowFor(r2)->show();
    r2->refreshMap();
    auto* six = static_cast<FormPolarizInfo6*>(chain().window(PixelChain::Window6));
    const auto toWindowSix = [this] {
        for (PixelChain::Step step : {PixelChain::Window1, PixelChain::Window2, PixelChain::Window3, PixelChain::Window4,
                                      PixelChain::Window5})
            next(step);
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        s.object(1).ObjectPolarizerAngle = row.one;
        s.object(2).ObjectPolarizerAngle = two;
        // A right press on object 2's chosen point, then object 1's map made the active window.
        w->mdi()->setActiveSubWindow(w->subWindowFor(r2));
        const int z = r2->zoom();
        const QPoint at(3 * z - z / 2, 2 * z - z / 2);
        QTest::mouseClick(r2->Picture11, Qt::LeftButton, {}, at);
        QTest::mousePress(r2->Picture11, Qt::RightButton, {}, at);
        QTest::mouseRelease(r2->Picture11, Qt::RightButton, {}, at);
        ASSERT_EQ(chain().visibleStep(), PixelChain::Window1);
        w->mdi()->setActiveSubWindow(w->subWindowFor(r1));
        ASSERT_EQ(s.CurrentObject, 1);
        toWindowSix();
        ASSERT_EQ(chain().visibleStep(), PixelChain::Window6);
        EXPECT_EQ(label(PixelChain::Window6, "Label1"), QStringLiteral("Эллипсометрические параметры пикселя (3 ; 2)"));
        EXPECT_EQ(label(PixelChain::Window6, "Label16"), QStringLiteral("Угол поляризатора = 0.500рад. = 28.648°"));

        QString opened;
        six->runAngleDialog = [&](FormPolarAngle& d) {
            opened = d.Text1->text();
            d.Option3->setChecked(true);
            d.Option3_Click();
            QTest::mouseClick(d.Command1, Qt::LeftButton);
        };
        QTest::mouseClick(six->Command3, Qt::LeftButton);
        six->runAngleDialog = nullptr;
        EXPECT_EQ(opened, QStringLiteral("0.5000"));
        EXPECT_EQ(s.object(2).ObjectPolarizerAngle.inForce(), -sv::kPolarizerPreset);
        EXPECT_EQ(s.object(1).ObjectPolarizerAngle.inForce(), sv::PolarizerAngle(row.one).inForce());
        EXPECT_EQ(label(PixelChain::Window6, "Label16"), QStringLiteral("Угол поляризатора = -0.785рад. = -45.000°"));
        chain().hideAll();
        // Object 1's own chain shows object 1's angle.
        s.object(1).ObjectPointX = 4;
        s.object(1).ObjectPointY = 2;
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        toWindowSix();
        EXPECT_EQ(label(PixelChain::Window6, "Label16"), QString::fromUtf8(row.oneShown));
        chain().hideAll();
    }
}

// Every control of every window of the chain as the user sees it: text, tip, colours, place, size,
// visibility and what its picture holds.
std::map<QString, QString> chainLook(PixelChain& chain)
{
    std::map<QString, QString> look;
    for (int s = 0; s < PixelChain::StepCount; ++s) {
        QWidget* win = chain.window(static_cast<PixelChain::Step>(s));
        if (!win) continue;
        for (QWidget* c : win->findChildren<QWidget*>()) {
            if (c->objectName().isEmpty()) continue;
            QString text;
            if (auto* l = qobject_cast<QLabel*>(c)) text = l->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(c)) text = b->text();
            const QRect g = c->geometry();
            QString d = QStringLiteral("%1|%2|%3|%4,%5,%6,%7|%8|%9|%10|%11")
                            .arg(text, c->toolTip(), c->palette().color(QPalette::WindowText).name())
                            .arg(g.x())
                            .arg(g.y())
                            .arg(g.width())
                            .arg(g.height())
                            .arg(c->isVisibleTo(win))
                            .arg(c->styleSheet(), c->property("fill").value<QColor>().name(),
                                 c->property("border").value<QColor>().name());
            if (auto* p = qobject_cast<PictureBox*>(c)) {
                const QImage& img = p->surface();
                d += QString::number(qHash(QByteArrayView(img.constBits(), img.sizeInBytes())));
            }
            look[win->objectName() + QLatin1Char('/') + c->objectName()] = d;
        }
    }
    return look;
}

// A pixel's windows show nothing of the pixel before: after a six-frame object's windows, a
// four-frame object's look as they do in a main window that never showed the six-frame object.
TEST_F(PixelChainWindows, AFourFramePixelAfterASixFrameOneShowsNothingOfIt)
{
    sv::Session& s = w->session();
    sv::ImageObject& six = s.object(2);
    fillObject(six, 20, 15);
    six.ObjectFrameCount = 6;
    for (int y = 1; y <= 15; ++y)
        for (int x = 1; x <= 20; ++x) {
            six.table.at(x, y, sv::PlaneIk45) = 90.0f + x;
            six.table.at(x, y, sv::PlaneIk135) = 110.0f - y;
        }
    s.ObjectCount = 2;
    for (sv::ImageObject* o : {&s.object(1), &six}) o->ObjectPointX = 4, o->ObjectPointY = 2;
    ASSERT_TRUE(w->openPixelWindows(2, std::nullopt, false));
    chain().hideAll();
    ASSERT_TRUE(w->openPixelWindows(1, std::nullopt, false));
    const std::map<QString, QString> after = chainLook(chain());
    chain().hideAll();

    QTemporaryDir otherDir;
    std::unique_ptr<MDIForm1> fresh = sv::testing::openQuietMainWindow(otherDir);
    sv::Session& f = fresh->session();
    f.setDecimalSeparator('.');
    fillObject(f.object(1), 20, 15);
    f.ObjectCount = 1;
    f.object(1).ObjectPointX = 4, f.object(1).ObjectPointY = 2;
    ASSERT_TRUE(fresh->openPixelWindows(1, std::nullopt, false));
    const std::map<QString, QString> alone = chainLook(fresh->pixelChain());
    fresh->pixelChain().hideAll();
    ASSERT_EQ(after.size(), alone.size());
    for (const auto& [control, look] : alone)
        EXPECT_EQ(after.at(control).toStdString(), look.toStdString()) << control.toStdString();
}

// Return and keypad Enter press the focused button of a pixel window, as Space does.
TEST_F(PixelChainWindows, ReturnAndEnterPressTheFocusedButton)
{
    sv::ImageObject& o = w->session().object(1);
    o.ObjectPointX = 4;
    o.ObjectPointY = 2;
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_Space, Qt::NoModifier}};
    PixelChain::Step shown = PixelChain::Window1;
    for (const auto& k : keys) {
        QWidget* win = chain().window(shown);
        ASSERT_TRUE(win->isVisible());
        QWidget* focus = win->focusWidget();
        ASSERT_EQ(focus, win->findChild<QPushButton*>(QStringLiteral("Command1")));
        QTest::keyClick(focus, k.key, k.modifiers);
        ASSERT_NE(chain().visibleStep(), shown) << k.key;
        shown = chain().visibleStep();
    }
    // The hide button, focused, hides the window on Return.
    QWidget* win = chain().window(shown);
    auto* hide = win->findChild<QPushButton*>(QStringLiteral("Command2"));
    hide->setFocus();
    QTest::keyClick(win->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(visibleCount(), 0);
}

// A click on «Скрыть окно» leaves that button focused in the hidden window; whichever window it
// was, the next opening of it starts on the next window's button again, so Return steps the chain
// instead of hiding it.
TEST_F(PixelChainWindows, EveryOpeningStartsOnTheNextWindowsButton)
{
    sv::ImageObject& o = w->session().object(1);
    o.ObjectPointX = 4;
    o.ObjectPointY = 2;
    const auto button = [this](PixelChain::Step step, const char* name) {
        return chain().window(step)->findChild<QPushButton*>(QString::fromLatin1(name));
    };
    // The way round for this pixel.
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    std::vector<PixelChain::Step> order{chain().visibleStep()};
    for (int i = 0; i < 6; ++i) {
        next(order.back());
        order.push_back(chain().visibleStep());
    }
    chain().hideAll();
    ASSERT_EQ(order.front(), PixelChain::Window1);
    // Each window in turn hidden by a click on its hide button, then every window reached again
    // from the keyboard alone.
    for (std::size_t hideAt = 0; hideAt <= order.size(); ++hideAt) {
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        const std::size_t last = std::min(hideAt, order.size() - 1);
        for (std::size_t i = 0; i <= last; ++i) {
            QWidget* win = chain().window(order[i]);
            ASSERT_TRUE(win->isVisible());
            ASSERT_EQ(win->focusWidget(), button(order[i], "Command1")) << "window " << order[i] << ", round " << hideAt;
            if (i == hideAt) break;
            if (i < last) {
                QTest::keyClick(win->focusWidget(), Qt::Key_Return);
                ASSERT_EQ(chain().visibleStep(), order[i + 1]);
            }
        }
        if (hideAt < order.size()) QTest::mouseClick(button(order[hideAt], "Command2"), Qt::LeftButton);
        else chain().hideAll();
        ASSERT_EQ(visibleCount(), 0);
    }
}

TEST_F(PixelChainWindows, AnObjectWithoutATableOpensNothing)
{
    // The map the setup asked for is drawn from the table: the table goes only once it has landed.
    ASSERT_TRUE(sv::testing::mapsDrawn(*w));
    w->session().object(1).table.clear();
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    EXPECT_EQ(visibleCount(), 0);
}

}  // namespace
