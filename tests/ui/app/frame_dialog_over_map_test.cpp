// The frame dialog lies over the map whose object it reloads. The user types another folder into
// its path box and double-clicks the file: the frame loads, the object is computed again, and the
// rectangle the user drew, with its answered shape, stays the object's selection. Nothing of the
// double click reaches the map: not its second press, which closed the dialog, nor its release
// coming long after it, nor a move with the button still down. When the dialog opens with its
// offer of the file beside the first frame, the typing meant for the path box and its Return do not
// answer the offer: it waits, over the dialog, for an answer given to it. Everything comes as the
// window system gives it, to the window under the pointer, keys to the window in front.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <string>

#include "tests/ui/app/press_on_another_map.h"
#include "tests/ui/patience.h"
#include "tests/ui/pressed_widget.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/core/input_hold.h"
#include "ui/core/modal.h"
#include "ui/frames/Form_Open.h"
#include "ui/result/FormChildResult.h"
#include "ui/result/FormSelection.h"

namespace {

using svtest::EventCount;

const char* const kNames[] = {"sphere_0_pol.bmp", "sphere_45_pol.bmp", "sphere_90_pol.bmp", "sphere_135_pol.bmp"};

// The top-level window under a point of the screen, where the window system gives the pointer's
// events: a window blocked by a question gets them too, and drops them.
QWindow* windowUnder(QPoint global)
{
    QWidget* widget = QApplication::widgetAt(global);
    return widget ? widget->window()->windowHandle() : nullptr;
}

void pointerEvent(QPoint global, QEvent::Type type, Qt::MouseButtons buttons, Qt::MouseButton button, ulong t)
{
    if (QWindow* window = windowUnder(global))
        qt_handleMouseEvent(window, window->mapFromGlobal(QPointF(global)), QPointF(global), buttons, button, type, {}, t);
}

// Keys go to the window in front: the topmost dialog.
QWindow* keysWindow()
{
    QWidget* front = QApplication::activeModalWidget();
    return front ? front->windowHandle() : nullptr;
}

struct FrameDialogOverMap : sv::testing::QuietMainWindowTest {
    QString folderA, folderB;
    const QPoint from{20, 20}, to{60, 50}, under{150, 110};
    QString drawnBox;

    void SetUp() override
    {
        QuietMainWindowTest::SetUp();
        sv::testing::copySamples(dir.path());
        folderA = QDir(dir.path()).filePath(QStringLiteral("sphere-bmp8"));
        folderB = QDir(dir.path()).filePath(QStringLiteral("other-set"));
        QDir().mkpath(folderB);
        for (const char* name : kNames) QFile::copy(QDir(folderA).filePath(QLatin1String(name)), QDir(folderB).filePath(QLatin1String(name)));
        // Within the offscreen screen of 800 x 600, where the window system finds the windows.
        w->setGeometry(0, 0, 790, 590);
        for (const char* name : kNames)
            ASSERT_TRUE(FrameLoadCommand::of(*w).loadChosenFile(QDir(folderA).filePath(QLatin1String(name))).loaded);
        ASSERT_TRUE(svtest::eventually([&] {
            sv::testing::closeDialogs(*w);
            return !ComputationStart::of(*w).running() && object().computed();
        }));
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        ASSERT_EQ(object().ObjectActiveFrame, 4);
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
        ASSERT_NO_FATAL_FAILURE(drawRectangle());
    }
    void TearDown() override
    {
        modal::setNonBlocking(true);
        QuietMainWindowTest::TearDown();
    }

    sv::ImageObject& object() { return w->session().object(1); }
    FormChildResult* map() { return w->resultWindow(1, false); }
    // The middle of map pixel p (1-based) on the screen.
    QPoint onScreen(QPoint p)
    {
        const int z = map()->zoom();
        return map()->Picture11->mapToGlobal(QPoint((p.x() - 1) * z + z / 2, (p.y() - 1) * z + z / 2));
    }

    // The rectangle drawn with the rectangle tool through the main window, and the shape question
    // it asks answered with «ОК».
    void drawRectangle()
    {
        QTest::mouseClick(map()->Option3, Qt::LeftButton);
        for (const QPoint p : {from, to, under})
            ASSERT_EQ(QApplication::widgetAt(onScreen(p)), map()->Picture11) << "the map is covered at " << p.x() << ";" << p.y();
        QWindow* window = w->windowHandle();
        QTest::mouseMove(window, window->mapFromGlobal(onScreen(from)));
        QTest::mousePress(window, Qt::LeftButton, {}, window->mapFromGlobal(onScreen(from)));
        QTest::mouseMove(window, window->mapFromGlobal(onScreen(to)));
        QTest::mouseRelease(window, Qt::LeftButton, {}, window->mapFromGlobal(onScreen(to)));
        FormSelection* q = FormSelection::askedAbout(w.get(), 1);
        ASSERT_NE(q, nullptr) << "the rectangle asked no shape";
        q->Command1->click();
        QCoreApplication::processEvents();
        ASSERT_EQ(object().ObjectSelectionKind, sv::SelectionRectangle);
        drawnBox = map()->Text1->text();
        ASSERT_EQ(drawnBox.toStdString(), "20 ; 20  —  60 ; 50");
    }

    void expectTheRectangle()
    {
        const sv::ImageObject& o = object();
        EXPECT_EQ(o.ObjectSelectionKind, sv::SelectionRectangle);
        EXPECT_EQ(QPoint(o.ObjectPointX, o.ObjectPointY), from);
        EXPECT_EQ(QPoint(o.ObjectCornerX, o.ObjectCornerY), to);
        EXPECT_EQ(map()->Text1->text().toStdString(), drawnBox.toStdString());
    }

    std::string slot4Folder() { return QFileInfo(QString::fromStdString(object().ObjectFramePaths[3][0])).absolutePath().toStdString(); }

    // What one try saw.
    struct Try {
        bool acted = false;
        bool offered = false;           // the dialog opened with its offer
        bool offerOutlivedTyping = false;
        bool returnAfterPauseAnswered = false;  // the user paused after typing, then pressed Return
        bool dialogClosedBySecondPress = false;
        QString boxWhileOffered;
    };

    // The frame button, the folder typed into the path box with Return, and a double click on
    // sphere_135_pol.bmp lying over the map: press, 70 ms, release, 100 ms, press, `hold` ms (with a
    // move of a pixel at its end), release. An offer still up after that, a second later, gets a
    // Return, and then a click on «Да» once the user has read it.
    Try reload(const QString& folder, int hold)
    {
        Try seen;
        QPointer<Form_Open> dialog;
        QPoint row;
        QTimer answer;
        answer.setSingleShot(true);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* front = QApplication::activeModalWidget();
            if (!qobject_cast<QMessageBox*>(front)) return;
            seen.offerOutlivedTyping = true;
            seen.boxWhileOffered = map()->Text1->text();
            QTest::keyClick(front->windowHandle(), Qt::Key_Return);
            seen.returnAfterPauseAnswered = !front->isVisible();
            if (seen.returnAfterPauseAnswered) return;
            const QAbstractButton* yes = static_cast<QMessageBox*>(front)->button(QMessageBox::Yes);
            QTest::lastMouseTimestamp += 1000;
            QTest::mouseClick(front->windowHandle(), Qt::LeftButton, {}, yes->mapTo(front, yes->rect().center()));
        });
        QTimer driver;
        driver.setInterval(2);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (seen.acted) return;
            QWidget* front = QApplication::activeModalWidget();
            if (!front || !front->windowHandle() || !front->windowHandle()->isExposed()) return;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<Form_Open*>(top); d && d->isVisible()) dialog = d;
            if (!dialog || !dialog->siblingSearchDone()) return;
            seen.acted = true;
            seen.offered = qobject_cast<QMessageBox*>(front) != nullptr;
            QTest::lastMouseTimestamp += 10000;
            ulong t = QTest::lastMouseTimestamp;
            const QPoint pathBox = dialog->Text5->mapToGlobal(dialog->Text5->rect().center());
            pointerEvent(pathBox, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, t);
            pointerEvent(pathBox, QEvent::MouseButtonRelease, Qt::NoButton, Qt::LeftButton, t + 60);
            QTest::keyClick(keysWindow(), Qt::Key_A, Qt::ControlModifier);
            for (const QChar c : folder) QTest::keyClick(keysWindow(), c.toLatin1());
            QTest::keyClick(keysWindow(), Qt::Key_Return);

            // The file's row, in the folder the list shows now, over the map's pixel `under`,
            // outside the rectangle; the offer, where the window system put it over the dialog,
            // goes with it. A dialog the keys closed leaves the map there.
            row = onScreen(under);
            if (dialog && dialog->isVisible()) {
                const auto rows = dialog->File1->findItems(QLatin1String(kNames[3]), Qt::MatchExactly);
                ASSERT_FALSE(rows.isEmpty());
                const QRect rect = dialog->File1->visualItemRect(rows.front());
                const QPoint shift = row - dialog->File1->viewport()->mapToGlobal(rect.center());
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top == dialog || (qobject_cast<QMessageBox*>(top) && top->isVisible())) top->move(top->pos() + shift);
                ASSERT_TRUE(svtest::eventually([&] { return QApplication::widgetAt(row) && QApplication::widgetAt(row)->window() == dialog; }))
                    << "the file's row does not lie over the map";
            }

            t += 2000;
            pointerEvent(row, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, t);
            pointerEvent(row, QEvent::MouseButtonRelease, Qt::NoButton, Qt::LeftButton, t + 70);
            pointerEvent(row, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, t + 170);
            seen.dialogClosedBySecondPress = !dialog || !dialog->isVisible();
            QTest::lastMouseTimestamp = t + 171 + hold;
            // The rest of the click comes while the program goes on: the frame's load, the
            // computation and its hold of the input.
            QTimer::singleShot(hold, w.get(), [row, t, hold] {
                pointerEvent(row + QPoint(1, 0), QEvent::MouseMove, Qt::LeftButton, Qt::NoButton, t + 169 + hold);
                pointerEvent(row + QPoint(1, 0), QEvent::MouseButtonRelease, Qt::NoButton, Qt::LeftButton, t + 170 + hold);
            });
            // An offer that is still up is read, and answered from the keyboard.
            answer.start(1200);
        });
        FrameLoadCommand& load = FrameLoadCommand::of(*w);
        load.chooseFile = [&load] { return load.showOpenDialog(); };
        // The slot holds a frame: the user lets the reload replace it.
        load.confirm = [](const QString&) { return true; };
        modal::setNonBlocking(false);
        driver.start();
        w->menuitem_Open_Click();
        driver.stop();
        modal::setNonBlocking(true);
        EXPECT_TRUE(svtest::eventually([&] { return !answer.isActive() && !ComputationStart::of(*w).running(); }));
        EXPECT_TRUE(sv::testing::mapsDrawn(*w));
        QTest::qWait(hold + 50);
        EXPECT_TRUE(sv::testing::mapsDrawn(*w));
        return seen;
    }
};

TEST_F(FrameDialogOverMap, ADoubleClickOnTheFileKeepsTheSelectionAndTheOfferWaitsForItsOwnAnswer)
{
    EventCount presses(map()->Picture11, QEvent::MouseButtonPress);
    EventCount doubles(map()->Picture11, QEvent::MouseButtonDblClick);
    EventCount releases(map()->Picture11, QEvent::MouseButtonRelease);
    for (const int hold : {60, 250}) {
        SCOPED_TRACE("the second press held " + std::to_string(hold) + " ms");
        {
            SCOPED_TRACE("the dialog without its offer: the other folder's file");
            const int passes = ComputationStart::of(*w).passCount;
            const Try seen = reload(folderB, hold);
            ASSERT_TRUE(seen.acted);
            EXPECT_FALSE(seen.offered);
            EXPECT_TRUE(seen.dialogClosedBySecondPress);
            EXPECT_GT(ComputationStart::of(*w).passCount, passes) << "the object was not computed again";
            EXPECT_EQ(slot4Folder(), QFileInfo(folderB).absoluteFilePath().toStdString());
            expectTheRectangle();
        }
        {
            SCOPED_TRACE("the dialog with its offer of the first frame's neighbour");
            const int passes = ComputationStart::of(*w).passCount;
            const Try seen = reload(folderA, hold);
            ASSERT_TRUE(seen.acted);
            EXPECT_TRUE(seen.offered) << "the dialog made no offer: the case shows nothing";
            EXPECT_TRUE(seen.offerOutlivedTyping) << "the typing meant for the path box answered the offer";
            EXPECT_FALSE(seen.returnAfterPauseAnswered) << "a Return a second after the typing answered the offer";
            EXPECT_EQ(seen.boxWhileOffered.toStdString(), drawnBox.toStdString());
            // Taken once read: the neighbour of the first frame is loaded and the object computed again.
            EXPECT_GT(ComputationStart::of(*w).passCount, passes);
            EXPECT_EQ(slot4Folder(), QFileInfo(folderA).absoluteFilePath().toStdString());
            expectTheRectangle();
        }
    }
    EXPECT_EQ(presses.count, 0) << "a press of the double click reached the map";
    EXPECT_EQ(doubles.count, 0) << "the map got a double click";
    EXPECT_EQ(releases.count, 0) << "the map got a release of a press it never had";
    EXPECT_FALSE(InputHold::buttonHeld());
    EXPECT_EQ(svtest::pressedWidgetRecord(), nullptr) << "the window still routes the mouse to a widget";
}

}  // namespace
