// A frame synthesis runs in the background: the user may bring another object to the front before
// it ends. Object 1 (40 x 30, two frames) and object 2 (24 x 18, 0°, 45° and 90°, four frames or
// six) are open; the synthesis of object 2's 135° frame is held while object 1's source window is
// made the active window, then let go. The frame, its tile and the computation are object 2's; the
// object in front and the active window agree afterwards; a load chosen in object 1's window goes
// into object 1.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>
#include <gtest/gtest.h>

#include "tests/engine/frames/frame_builders.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/core/PictureBox.h"
#include "ui/core/background_work.h"
#include "ui/core/modal_gate.h"
#include "ui/frames/FormChild.h"
#include "ui/result/FormChildResult.h"

using namespace svtest;

namespace {

// An 8-bit grey frame (no grey rule asked) whose values differ by slot k.
Bytes greyFrame(int width, int height, int k)
{
    Bytes b = makeBmp8(width, height);
    for (int i = 0; i < 256; ++i) b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = static_cast<std::uint8_t>(i);
    for (std::size_t i = 1078; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(50 + 25 * k + i % 11);
    return b;
}

struct SynthesisElsewhere : ::testing::Test {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<MDIForm1> w;
    QString chosen;
    QStringList warnings;
    QStringList messages;          // the synthesis's messages
    std::atomic<bool> release{false};  // lets a held synthesis go on

    // A main window of its own, with its own folder.
    void openMainWindow()
    {
        if (w) sv::testing::closeDialogs(*w);
        w.reset();
        dir = std::make_unique<QTemporaryDir>();
        w = sv::testing::openQuietMainWindow(*dir);
        w->resize(1400, 1000);
        FrameLoadCommand& c = FrameLoadCommand::of(*w);
        c.chooseFile = [this] { return chosen; };
        c.warn = [this](const QString& t) { warnings << t; };
    }
    void TearDown() override
    {
        BackgroundWork::onStart = nullptr;
        if (w) sv::testing::closeDialogs(*w);
        w.reset();
    }

    QString file(const QString& name, const Bytes& b)
    {
        const QString p = QDir(dir->path()).filePath(name);
        writeBytes(p.toStdString(), b);
        return p;
    }
    // Frame slot `slot` (1..6) of the object in front, of `width` x `height`, loaded by the
    // command bar's load button.
    void load(const QString& stem, int slot, int width, int height)
    {
        chosen = file(QStringLiteral("%1_%2.bmp").arg(stem).arg(slot), greyFrame(width, height, slot));
        QTest::mouseClick(w->Command1, Qt::LeftButton);
    }
    // The object whose window is the active one (0: none).
    int activeWindowsObject() const
    {
        QMdiSubWindow* sub = w->mdi()->activeSubWindow();
        if (!sub) return 0;
        if (auto* src = qobject_cast<FormChild*>(sub->widget())) return src->objectIndex();
        if (auto* res = qobject_cast<FormChildResult*>(sub->widget())) return res->objectIndex();
        return 0;
    }
    void activateSourceWindow(int n) { w->mdi()->setActiveSubWindow(w->subWindowFor(w->sourceWindow(n, false))); }
    // Object 2's 135° synthesis, held while object 3 (four frames) starts its first computation,
    // is let go once that computation waits for the user at its frame-shift window: it completes
    // object 2 while object 3's computation runs. Returns object 2's source window.
    FormChild* completeObjectTwoDuringObjectThreesComputation()
    {
        load(QStringLiteral("one"), 1, 40, 30);
        w->menuitem_New_Click();
        FormChild* two = w->sourceWindow(2, false);
        for (int slot = 1; slot <= 3; ++slot) load(QStringLiteral("two"), slot, 24, 18);
        startHeldSynthesis(two, QStringLiteral("two_4.bmp"));
        EXPECT_TRUE(two->synthesisRunning());
        w->menuitem_New_Click();
        EXPECT_EQ(w->session().CurrentObject, 3);
        for (int slot = 1; slot <= 4; ++slot) load(QStringLiteral("three"), slot, 16, 12);
        const ComputationStart& cs = ComputationStart::of(*w);
        EXPECT_TRUE(svtest::eventually([&] { return cs.waitingDialog() != nullptr; }));
        release = true;
        EXPECT_TRUE(svtest::eventually([&] { return !two->synthesisRunning(); }));
        return two;
    }
    // The synthesis of the 135° frame started by its button in `src`, written as `name` and held
    // at its first step until `release`.
    void startHeldSynthesis(FormChild* src, const QString& name)
    {
        src->askYesNo = [](const QString&, const QString&) { return true; };
        src->chooseSaveFile = [this, name](const QString&, const QString&, const QString&) {
            return QDir(dir->path()).filePath(name);
        };
        src->message = [this](const QString& t, bool) { messages << t; };
        release = false;
        BackgroundWork::onStart = [this](BackgroundWork& work) {
            work.progress().onShown = [this](float) {
                while (!release) QThread::msleep(1);
            };
        };
        QTest::mouseClick(src->Command3[3], Qt::LeftButton);
        BackgroundWork::onStart = nullptr;
    }
};

TEST_F(SynthesisElsewhere, TheSynthesisedFrameAndItsComputationStayWithTheirObject)
{
    const struct {
        const char* what;
        bool six;          // object 2 switched to six frames
        bool compensator;  // its two compensator frames loaded
        bool computes;     // the synthesised frame completes it
    } rows[] = {
        {"four frames", false, false, true},
        {"six frames", true, true, true},
        {"six frames, the compensator pair still missing", true, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        openMainWindow();
        sv::Session& s = w->session();
        load(QStringLiteral("one"), 1, 40, 30);
        load(QStringLiteral("one"), 2, 40, 30);
        w->menuitem_New_Click();
        ASSERT_EQ(s.CurrentObject, 2);
        FormChild* two = w->sourceWindow(2, false);
        ASSERT_NE(two, nullptr);
        if (row.six) QTest::mouseClick(two->Command1, Qt::LeftButton);
        for (int slot = 1; slot <= 3; ++slot) load(QStringLiteral("two"), slot, 24, 18);
        if (row.compensator)
            for (int slot = 5; slot <= 6; ++slot) {
                QTest::mouseClick(two->Label1[static_cast<std::size_t>(slot - 1)], Qt::LeftButton);
                load(QStringLiteral("two"), slot, 24, 18);
            }
        ASSERT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
        ASSERT_FALSE(two->Command3[3]->isHidden());

        // The synthesis of 135° is held at its first step until object 1's window is in front.
        messages.clear();
        startHeldSynthesis(two, QStringLiteral("two_4.bmp"));
        ASSERT_TRUE(two->synthesisRunning());
        activateSourceWindow(1);
        ASSERT_EQ(s.CurrentObject, 1);
        release = true;
        ComputationStart& cs = ComputationStart::of(*w);
        ASSERT_TRUE(svtest::eventually([&] {
            sv::testing::closeDialogs(*w);
            return !two->synthesisRunning() && !cs.running();
        }));
        sv::testing::closeDialogs(*w);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();

        // The frame and its tile are object 2's, at object 2's size.
        const sv::ImageObject& o2 = s.object(2);
        EXPECT_TRUE(o2.CurrentFrameLoaded[3]);
        EXPECT_EQ(two->tileImage(3).size(), QSize(24, 18));
        EXPECT_EQ(two->Picture4[3]->size(), two->Picture4[0]->size());
        EXPECT_EQ(two->Label14[3]->text(), QStringLiteral("two_4.bmp"));
        // A complete object is computed, and it is in front through its own window; otherwise
        // object 1 stays in front with its window.
        EXPECT_EQ(o2.computed(), row.computes);
        EXPECT_EQ(s.object(1).computed(), false);
        EXPECT_EQ(s.CurrentObject, row.computes ? 2 : 1);
        EXPECT_EQ(activeWindowsObject(), s.CurrentObject);

        // Object 1's 90° caption chooses its slot. The load button and the File menu name the slot
        // a load fills, the front object's: they show object 1's choice once it is in front.
        const QString for90 = QStringLiteral("Загрузить изображение для 90°...");
        const QString named = w->menuitem_Open->text();
        FormChild* one = w->sourceWindow(1, false);
        QTest::mouseClick(one->Label1[2], Qt::LeftButton);
        EXPECT_EQ(w->menuitem_Open->text(), s.CurrentObject == 1 ? for90 : named);
        activateSourceWindow(1);
        ASSERT_EQ(s.CurrentObject, 1);
        EXPECT_EQ(w->menuitem_Open->text(), for90);
        const std::vector<std::uint8_t> twosFrame = o2.frames.pixels8[2];
        load(QStringLiteral("one"), 3, 40, 30);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(s.object(1).CurrentFrameLoaded[2]);
        EXPECT_EQ(one->tileImage(2).size(), QSize(40, 30));
        EXPECT_EQ(o2.frames.pixels8[2], twosFrame);
        sv::testing::closeDialogs(*w);
    }
}

// A synthesis that completes object 2 while object 3's first computation waits for the user at
// its frame-shift window: object 2 is computed once object 3's computation is over, and comes to
// the front with its window.
TEST_F(SynthesisElsewhere, AnObjectCompletedDuringAnotherComputationIsComputedAfterIt)
{
    openMainWindow();
    sv::Session& s = w->session();
    completeObjectTwoDuringObjectThreesComputation();
    ASSERT_FALSE(HasFailure());
    ComputationStart& cs = ComputationStart::of(*w);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(s.object(2).CurrentFrameLoaded[3]);
    EXPECT_EQ(s.CurrentObject, 3);
    EXPECT_EQ(activeWindowsObject(), 3);

    ASSERT_TRUE(svtest::eventually([&] {
        sv::testing::closeDialogs(*w);
        return !cs.running() && s.object(3).computed() && s.object(2).computed();
    }));
    sv::testing::closeDialogs(*w);
    EXPECT_EQ(s.object(2).ObjectFrameCount, 4);
    EXPECT_EQ(s.CurrentObject, 2);
    EXPECT_EQ(activeWindowsObject(), 2);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

// The synthesis button and the button that adds the compensator row hide themselves when pressed.
// The focus they hold must stay in their own window: handed on along the focus chain it lands in
// the next object's window, which the area then activates, and a load right after goes into that
// object. The button hides while a dialog it opened (the synthesis's save dialog) still holds the
// activation; the main window takes it back afterwards and gives the focus to the control it
// remembers.
TEST_F(SynthesisElsewhere, AButtonThatHidesItselfLeavesItsOwnWindowInFront)
{
    for (const bool synthesis : {true, false}) {
        SCOPED_TRACE(synthesis ? "synthesis" : "compensator row");
        openMainWindow();
        sv::Session& s = w->session();
        for (int slot = 1; slot <= 3; ++slot) load(QStringLiteral("one"), slot, 24, 18);
        w->menuitem_New_Click();
        for (int slot = 1; slot <= 3; ++slot) load(QStringLiteral("two"), slot, 24, 18);
        ASSERT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
        activateSourceWindow(1);
        ASSERT_EQ(s.CurrentObject, 1);
        FormChild* one = w->sourceWindow(1, false);
        QPushButton* button = synthesis ? one->Command3[3] : one->Command1;
        button->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(button->hasFocus());

        QWidget dialog;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, svtest::kPatienceMs));
        if (synthesis) startHeldSynthesis(one, QStringLiteral("one_4.bmp"));
        else one->Command1_Click();
        EXPECT_TRUE(button->isHidden());
        dialog.close();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
        EXPECT_EQ(s.CurrentObject, 1);
        EXPECT_EQ(activeWindowsObject(), 1);
        release = true;
        ASSERT_TRUE(svtest::eventually([&] {
            sv::testing::closeDialogs(*w);
            return !one->synthesisRunning() && !ComputationStart::of(*w).running();
        }));
        sv::testing::closeDialogs(*w);
        EXPECT_EQ(s.CurrentObject, 1);
        EXPECT_EQ(activeWindowsObject(), 1);
    }
}

// A computation that waits for another one starts once that one is over; when the user is inside a
// dialog at that moment (one opened as the run ended), it starts once the dialog is closed.
TEST_F(SynthesisElsewhere, AWaitingComputationStartsAfterADialogOpenWhenTheRunBeforeEnds)
{
    openMainWindow();
    sv::Session& s = w->session();
    completeObjectTwoDuringObjectThreesComputation();
    ASSERT_FALSE(HasFailure());
    ComputationStart& cs = ComputationStart::of(*w);

    // Object 3's run ends, and a dialog opens at once.
    std::unique_ptr<modal::Scope> dialog;
    cs.finished = [&] { dialog = std::make_unique<modal::Scope>(); };
    ASSERT_TRUE(svtest::eventually([&] {
        sv::testing::closeDialogs(*w);
        return dialog != nullptr;
    }));
    cs.finished = nullptr;
    QTest::qWait(100);
    EXPECT_TRUE(s.object(3).computed());
    EXPECT_FALSE(s.object(2).computed());
    EXPECT_FALSE(cs.running());
    dialog.reset();
    ASSERT_TRUE(svtest::eventually([&] {
        sv::testing::closeDialogs(*w);
        return !cs.running() && s.object(2).computed();
    }));
    sv::testing::closeDialogs(*w);
}
