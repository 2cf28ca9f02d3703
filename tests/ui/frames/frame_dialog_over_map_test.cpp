// The frame dialog lies over the map whose object it reloads. The user types another folder into
// its path box and double-clicks the file: the frame loads, the object is computed again, and the
// rectangle the user drew, with its answered shape, stays the object's selection. Nothing of the
// double click reaches the map: not its second press, which closed the dialog, nor its release
// coming long after it, nor a move with the button still down. When the dialog opens with its
// offer of the file beside the first frame, the user who has not read it types on as he would with
// no offer: what he types declines the offer and reaches the path box, and his double click loads
// the file he clicked; the keys a question takes (Return, Enter, Space, Esc, Alt and a letter)
// answer it. Everything comes as the window system gives it, to the window under the pointer, keys
// to the window in front.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <string>

#include "tests/ui/boxes_left_up.h"
#include "tests/ui/front_window.h"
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
    QWidget* front = svtest::frontModal();
    return front ? front->windowHandle() : nullptr;
}

struct FrameDialogOverMap : sv::testing::QuietMainWindowTest {
    QString folderA, folderB, folderC;
    const QPoint from{20, 20}, to{60, 50}, under{150, 110};
    QString drawnBox;

    void SetUp() override
    {
        QuietMainWindowTest::SetUp();
        sv::testing::copySamples(dir.path());
        folderA = QDir(dir.path()).filePath(QStringLiteral("sphere-bmp8"));
        folderB = QDir(dir.path()).filePath(QStringLiteral("other-set"));
        folderC = QDir(dir.path()).filePath(QStringLiteral("third-set"));
        for (const QString& folder : {folderB, folderC}) {
            QDir().mkpath(folder);
            for (const char* name : kNames) QFile::copy(QDir(folderA).filePath(QLatin1String(name)), QDir(folder).filePath(QLatin1String(name)));
        }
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
    static std::string absolute(const QString& folder) { return QFileInfo(folder).absoluteFilePath().toStdString(); }

    // One thing the user types: a key, a text, or (part of) the path of the folder that is not the
    // one the dialog shows as it opens.
    struct Step {
        Qt::Key key = Qt::Key_unknown;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        QString text;
        enum Part { None, FirstHalf, SecondHalf, Whole } otherFolder = None;
    };

    // What one try saw.
    struct Try {
        bool acted = false;
        bool offered = false;            // the dialog opened with its offer
        bool offerOutlivedKeys = false;  // the offer was still up long after the keys
        bool offerTaken = false;         // «Да» answered it
        bool doubleClicked = false;
        bool dialogClosedBySecondPress = false;
        QString opened, typed;           // the folder the dialog showed as it opened, the one typed
        QStringList unexpected;          // what the test had to close itself
    };

    // The frame button; the keys, each to the window in front; then, once the offer is gone, if it was not taken, a
    // double click on sphere_135_pol.bmp of the folder the dialog's list shows, lying over the map:
    // press, 70 ms, release, 100 ms, press, `hold` ms (with a move of a pixel at its end), release.
    Try reload(const std::vector<Step>& steps, int hold)
    {
        Try seen;
        QPointer<Form_Open> dialog;
        QPointer<QMessageBox> offer;
        QElapsedTimer sinceKeys;
        enum { Opening, Typed, Done } phase = Opening;
        QTimer driver;
        driver.setInterval(2);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (phase == Opening) {
                QWidget* front = svtest::frontModal();
                if (!front || !front->windowHandle() || !front->windowHandle()->isExposed()) return;
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<Form_Open*>(top); d && d->isVisible()) dialog = d;
                if (!dialog || !dialog->siblingSearchDone()) return;
                seen.acted = true;
                offer = qobject_cast<QMessageBox*>(front);
                seen.offered = offer != nullptr;
                // Read as it is given: a taken offer closes the dialog, and the offer with it.
                if (offer)
                    QObject::connect(offer, &QMessageBox::buttonClicked, offer,
                                     [&](QAbstractButton* b) { seen.offerTaken = b == offer->button(QMessageBox::Yes); });
                seen.opened = dialog->currentFolder();
                type(steps, seen);
                phase = Typed;
                sinceKeys.start();
                return;
            }
            if (phase != Typed) return;
            // A button's letter answers after a short animation.
            if (offer && offer->isVisible()) {
                if (!sinceKeys.hasExpired(svtest::kPatienceMs)) return;
                seen.offerOutlivedKeys = true;
                QTest::keyClick(offer->windowHandle(), Qt::Key_Escape);
                if (dialog) dialog->close();
                phase = Done;
                return;
            }
            phase = Done;
            if (seen.offerTaken || !dialog || !dialog->isVisible()) return;
            seen.doubleClicked = true;
            seen.dialogClosedBySecondPress = doubleClickTheFile(dialog, hold);
        });
        // A message the keys were not meant to bring up (a path the dialog cannot open), or a
        // dialog still up long after the keys, is closed and told: the test fails, it does not wait.
        QElapsedTimer sinceStart;
        sinceStart.start();
        svtest::BoxesLeftUp boxes;
        QTimer watchdog;
        watchdog.setInterval(50);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            if (sinceStart.hasExpired(4 * svtest::kPatienceMs) && dialog && dialog->isVisible()) {
                seen.unexpected << QStringLiteral("the dialog stayed open");
                dialog->close();
            }
        });
        watchdog.start();
        FrameLoadCommand& load = FrameLoadCommand::of(*w);
        load.chooseFile = [&load] { return load.showOpenDialog(); };
        // The slot holds a frame: the user lets the reload replace it.
        load.confirm = [](const QString&) { return true; };
        modal::setNonBlocking(false);
        driver.start();
        w->menuitem_Open_Click();
        driver.stop();
        watchdog.stop();
        modal::setNonBlocking(true);
        seen.unexpected = boxes.closed() + seen.unexpected;
        EXPECT_TRUE(seen.unexpected.isEmpty()) << "closed unanswered: " << seen.unexpected.join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(svtest::eventually([&] { return !ComputationStart::of(*w).running(); }));
        EXPECT_TRUE(sv::testing::mapsDrawn(*w));
        QTest::qWait(hold + 50);
        EXPECT_TRUE(sv::testing::mapsDrawn(*w));
        return seen;
    }

    // The keys, each to the window in front.
    void type(const std::vector<Step>& steps, Try& seen)
    {
        const QString other = absolute(seen.opened) == absolute(folderB) ? folderC : folderB;
        for (const Step& s : steps) {
            QString text = s.text;
            const int half = static_cast<int>(other.size()) / 2;
            if (s.otherFolder == Step::Whole) text = other;
            if (s.otherFolder == Step::FirstHalf) text = other.left(half);
            if (s.otherFolder == Step::SecondHalf) text = other.mid(half);
            if (s.otherFolder != Step::None) seen.typed = other;
            // A key that writes nothing and QTest cannot name (a layout switch) comes with no text.
            if (text.isEmpty() && s.key == Qt::Key(0)) QTest::sendKeyEvent(QTest::Click, keysWindow(), s.key, QString(), s.modifiers);
            else if (text.isEmpty()) QTest::keyClick(keysWindow(), s.key, s.modifiers);
            for (const QChar c : text)
                QTest::sendKeyEvent(QTest::Click, keysWindow(), Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        }
    }

    // The double click on the file's row, in the folder the list shows, moved over the map's pixel
    // `under`, outside the rectangle. True when its second press closed the dialog.
    bool doubleClickTheFile(QPointer<Form_Open> dialog, int hold)
    {
        const QPoint row = onScreen(under);
        const auto rows = dialog->File1->findItems(QLatin1String(kNames[3]), Qt::MatchExactly);
        EXPECT_FALSE(rows.isEmpty());
        if (rows.isEmpty()) return false;
        const QRect rect = dialog->File1->visualItemRect(rows.front());
        dialog->move(dialog->pos() + row - dialog->File1->viewport()->mapToGlobal(rect.center()));
        EXPECT_TRUE(svtest::eventually([&] { return QApplication::widgetAt(row) && QApplication::widgetAt(row)->window() == dialog; }))
            << "the file's row does not lie over the map";
        QTest::lastMouseTimestamp += 2000;
        const ulong t = QTest::lastMouseTimestamp;
        pointerEvent(row, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, t);
        pointerEvent(row, QEvent::MouseButtonRelease, Qt::NoButton, Qt::LeftButton, t + 70);
        pointerEvent(row, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, t + 170);
        const bool closed = !dialog || !dialog->isVisible();
        QTest::lastMouseTimestamp = t + 171 + hold;
        // The rest of the click comes while the program goes on: the frame's load, the
        // computation and its hold of the input.
        QTimer::singleShot(hold, w.get(), [row, t, hold] {
            pointerEvent(row + QPoint(1, 0), QEvent::MouseMove, Qt::LeftButton, Qt::NoButton, t + 169 + hold);
            pointerEvent(row + QPoint(1, 0), QEvent::MouseButtonRelease, Qt::NoButton, Qt::LeftButton, t + 170 + hold);
        });
        return closed;
    }

    // A reload by the dialog with no offer (the slot holds the offered file): the other folder
    // typed into the path box and its file double-clicked.
    void reloadWithoutOffer(int hold)
    {
        SCOPED_TRACE("the dialog without its offer: the other folder's file");
        const int passes = ComputationStart::of(*w).passCount;
        const Try seen = reload({key(Qt::Key_A, Qt::ControlModifier), otherFolder(), key(Qt::Key_Return)}, hold);
        ASSERT_TRUE(seen.acted);
        EXPECT_FALSE(seen.offered);
        EXPECT_TRUE(seen.dialogClosedBySecondPress);
        EXPECT_GT(ComputationStart::of(*w).passCount, passes) << "the object was not computed again";
        EXPECT_EQ(slot4Folder(), absolute(seen.typed));
        expectTheRectangle();
    }

    static Step key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        Step s;
        s.key = k;
        s.modifiers = m;
        return s;
    }
    static Step otherFolder(Step::Part part = Step::Whole)
    {
        Step s;
        s.otherFolder = part;
        return s;
    }
};

TEST_F(FrameDialogOverMap, TypingDeclinesTheOfferAndTheDoubleClickLoadsTheFileClickedAndKeepsTheSelection)
{
    EventCount presses(map()->Picture11, QEvent::MouseButtonPress);
    EventCount doubles(map()->Picture11, QEvent::MouseButtonDblClick);
    EventCount releases(map()->Picture11, QEvent::MouseButtonRelease);
    // What an Alt+Shift layout switch gives under X: a key with no code, with the modifiers held.
    const Step layoutSwitch = key(Qt::Key(0), Qt::AltModifier | Qt::ShiftModifier);
    enum Loads { TheFileClickedInTheFolderTyped, TheFileClickedInTheFolderShown, TheOffered };
    const struct {
        const char* what;
        std::vector<Step> steps;
        Loads loads;
    } cases[] = {
        {"the folder typed after Ctrl+A, and its Return", {key(Qt::Key_A, Qt::ControlModifier), otherFolder(), key(Qt::Key_Return)}, TheFileClickedInTheFolderTyped},
        {"the folder typed as the first key, and its Return", {otherFolder(), key(Qt::Key_Return)}, TheFileClickedInTheFolderTyped},
        {"the folder typed, checked with Left and Right", {otherFolder(), key(Qt::Key_Left), key(Qt::Key_Left), key(Qt::Key_Right), key(Qt::Key_Right), key(Qt::Key_Return)},
         TheFileClickedInTheFolderTyped},
        {"the folder typed, its Return, then Tab, Tab", {otherFolder(), key(Qt::Key_Return), key(Qt::Key_Tab), key(Qt::Key_Tab)}, TheFileClickedInTheFolderTyped},
        {"a layout switch before and within the folder typed",
         {key(Qt::Key_Alt, Qt::AltModifier), layoutSwitch, otherFolder(Step::FirstHalf), layoutSwitch, otherFolder(Step::SecondHalf), key(Qt::Key_Return)},
         TheFileClickedInTheFolderTyped},
        {"Esc declines", {key(Qt::Key_Escape)}, TheFileClickedInTheFolderShown},
        {"Alt and the underlined letter of No", {key(Qt::Key_N, Qt::AltModifier)}, TheFileClickedInTheFolderShown},
        {"Return as the first key takes the offer", {key(Qt::Key_Return)}, TheOffered},
        {"keypad Enter as the first key takes the offer", {key(Qt::Key_Enter, Qt::KeypadModifier)}, TheOffered},
        {"Space as the first key takes the offer", {key(Qt::Key_Space)}, TheOffered},
        {"a layout switch, then Return, takes the offer", {layoutSwitch, key(Qt::Key_Return)}, TheOffered},
        {"Alt and the underlined letter of Yes", {key(Qt::Key_Y, Qt::AltModifier)}, TheOffered},
    };
    int hold = 60;
    // The dialog opens in the folder of the last Open: another than the first frame's.
    ASSERT_NO_FATAL_FAILURE(reloadWithoutOffer(hold));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", the second press held " + std::to_string(hold) + " ms");
        const int passes = ComputationStart::of(*w).passCount;
        const Try seen = reload(c.steps, hold);
        ASSERT_TRUE(seen.acted);
        ASSERT_TRUE(seen.offered) << "the dialog made no offer: the case shows nothing";
        EXPECT_FALSE(seen.offerOutlivedKeys) << "the offer is still up after the keys";
        EXPECT_EQ(seen.offerTaken, c.loads == TheOffered);
        EXPECT_EQ(seen.doubleClicked, c.loads != TheOffered) << "the dialog closed with the offer declined";
        if (seen.doubleClicked) {
            EXPECT_TRUE(seen.dialogClosedBySecondPress);
        }
        EXPECT_GT(ComputationStart::of(*w).passCount, passes) << "the object was not computed again";
        const QString expected = c.loads == TheOffered ? folderA : c.loads == TheFileClickedInTheFolderShown ? seen.opened : seen.typed;
        EXPECT_EQ(slot4Folder(), absolute(expected));
        expectTheRectangle();
        hold = hold == 60 ? 250 : 60;
        // The slot holds the offered file: the next offer needs another.
        if (c.loads == TheOffered) {
            ASSERT_NO_FATAL_FAILURE(reloadWithoutOffer(hold));
        }
    }
    EXPECT_EQ(presses.count, 0) << "a press of the double click reached the map";
    EXPECT_EQ(doubles.count, 0) << "the map got a double click";
    EXPECT_EQ(releases.count, 0) << "the map got a release of a press it never had";
    EXPECT_FALSE(InputHold::buttonHeld());
    EXPECT_EQ(svtest::pressedWidgetRecord(), nullptr) << "the window still routes the mouse to a widget";
}

}  // namespace
