#include <array>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QImage>
#include <QTest>
#include <atomic>
#include <memory>
#include <new>

#include "tests/ui/patience.h"
#include "tests/ui/progress_pacing.h"
#include "ui/core/background_work.h"
#include "ui/core/busy_pointer.h"

namespace {

TEST(ProgressPictures, TenDialsOfTheirOwnFilledByTenths)
{
    QImage previous;
    for (int k = 1; k <= 10; ++k) {
        const QImage img = progressPicture(k).toImage();
        EXPECT_EQ(img.size(), QSize(32, 32));
        // The corners stay clear and every picture differs from the one before.
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
        if (!previous.isNull()) {
            EXPECT_NE(img, previous) << k;
        }
        previous = img;
        const QCursor c = progressPointer(k);
        EXPECT_EQ(c.hotSpot(), QPoint(kProgressHotSpot, kProgressHotSpot));
    }
    // Out of the strip's range: the nearest picture, never a failure.
    EXPECT_EQ(progressPicture(17).toImage(), progressPicture(10).toImage());
    EXPECT_EQ(progressPicture(0).toImage(), progressPicture(1).toImage());
}

TEST(BusyPointer, TheLatestHeldPointerShowsAndTheDefaultComesBack)
{
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        BusyPointer hourglass(BusyKind::Hourglass);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_EQ(BusyPointer::screenPicture(), 0);
        {
            BusyPointer progress(BusyKind::Progress);
            progress.showPicture(4);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BitmapCursor);
            EXPECT_EQ(BusyPointer::screenPicture(), 4);
            progress.showPicture(23);  // a position past 10
            EXPECT_EQ(BusyPointer::screenPicture(), 10);
        }
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A redraw's hand-set hourglass goes with its end, and only it.
    BusyPointer::setHourglass();
    BusyPointer::setHourglass();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    BusyPointer::clearHourglass();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(BackgroundWork, ThePointerStepsThroughThePicturesAsTheWorkAdvances)
{
    ProgressPacing pacing;
    std::atomic<bool> offTheUiThread{false};
    const WorkOutcome out = BackgroundWork::run({}, [&](sv::Progress& p) {
        offTheUiThread = QThread::currentThread() != qApp->thread();
        p.start(sv::stepOver(8, 80));
        for (int row = 1; row <= 80; ++row) p.reach(row);
    });
    EXPECT_TRUE(out.done);
    EXPECT_TRUE(offTheUiThread);
    const std::vector<int> shown = pacing.shown();
    // A loop of the map drawing's kind runs from picture 1 to 9 in increasing order (a picture
    // is skipped where the position gains just over 1 twice).
    ASSERT_GE(shown.size(), 7u);
    EXPECT_EQ(shown.front(), 1);
    EXPECT_EQ(shown.back(), 9);
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GT(shown[i], shown[i - 1]);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(BackgroundWork, RunningOutOfMemoryIsARefusalWithTheObjectsNeed)
{
    const sv::MemoryNeed need{8192, 8192, 25};
    WorkSpec terms;
    terms.need = need;
    const WorkOutcome plain = BackgroundWork::run(terms, [](sv::Progress&) { throw std::bad_alloc(); });
    EXPECT_FALSE(plain.done);
    EXPECT_TRUE(plain.outOfMemory);
    EXPECT_EQ(plain.message.toStdString(), sv::outOfMemoryText(need));
    // A pass that knows better says so itself.
    const WorkOutcome inner = BackgroundWork::run(terms, [](sv::Progress&) { throw sv::OutOfMemory({100, 50, 3}); });
    EXPECT_TRUE(inner.outOfMemory);
    EXPECT_TRUE(inner.message.contains(QStringLiteral("100 × 50 точек × 3 плоскости")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(BackgroundWork, WorkInFlightOwnsItsObjectUntilItsEnd)
{
    int object = 0;
    std::atomic<bool> release{false};
    WorkSpec terms;
    terms.object = &object;
    terms.what = QStringLiteral("синтез кадра");
    bool ended = false;
    BackgroundWork::start(nullptr, terms, [&](sv::Progress&) { while (!release) QThread::msleep(1); },
                          [&](const WorkOutcome& o) { ended = o.done; });
    EXPECT_TRUE(BackgroundWork::busy(&object));
    EXPECT_FALSE(BackgroundWork::busy(&release));
    EXPECT_TRUE(BackgroundWork::busyText(&object).contains(QStringLiteral("синтез кадра")));
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BitmapCursor);
    release = true;
    ASSERT_TRUE(svtest::eventually([&] { return !BackgroundWork::busy(&object); }));
    EXPECT_TRUE(ended);
    EXPECT_FALSE(BackgroundWork::busy(&object));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Work that goes with its object, or with the window that started it, is waited for and never
// delivers its end. Whoever started it hears of the drop either way (to let go of what it set up,
// and to tell what the work did outside the object, such as a file written); work whose end was
// delivered is not dropped afterwards.
TEST(BackgroundWork, WorkDroppedWithItsObjectEndsNowhere)
{
    enum class Way { ObjectGoes, ContextGoes, EndedFirst };
    const struct {
        const char* name;
        Way way;
        int ends, drops, afterDrops;
    } cases[] = {
        {"the object goes", Way::ObjectGoes, 0, 1, 1},
        // Dropped from the window's `destroyed`: the window's own hook is not called into it, what
        // the work tells outside it is.
        {"the window that started it goes", Way::ContextGoes, 0, 0, 1},
        {"it ended before the object went", Way::EndedFirst, 1, 0, 0},
    };
    for (const auto& c : cases) {
        int object = 0;
        std::atomic<bool> release{false};
        auto context = std::make_unique<QObject>();
        WorkSpec terms;
        terms.object = &object;
        terms.screenPointer = false;
        int ends = 0, drops = 0, afterDrops = 0;
        terms.dropped = [&] { ++drops; };
        terms.afterDrop = [&] { ++afterDrops; };
        BackgroundWork::start(context.get(), terms, [&](sv::Progress&) { while (!release) QThread::msleep(1); },
                              [&](const WorkOutcome&) { ++ends; });
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.name << ": the window shows its own sign";
        // The worker goes on as soon as the window thread waits for it.
        BackgroundWork::onWait = [&](BackgroundWork&) { release = true; };
        switch (c.way) {
        case Way::ObjectGoes: BackgroundWork::abandon(&object); break;
        case Way::ContextGoes: context.reset(); break;
        case Way::EndedFirst:
            release = true;
            ASSERT_TRUE(svtest::eventually([&] { return !BackgroundWork::busy(&object); })) << c.name;
            BackgroundWork::abandon(&object);
            break;
        }
        BackgroundWork::onWait = nullptr;
        EXPECT_FALSE(BackgroundWork::busy(&object)) << c.name;
        QTest::qWait(20);
        EXPECT_EQ(ends, c.ends) << c.name;
        EXPECT_EQ(drops, c.drops) << c.name;
        EXPECT_EQ(afterDrops, c.afterDrops) << c.name;
    }
}

// Work dropped with its object or its window is told to stop through its progress sink: a loop
// that polls it ends at once, so the window thread's wait for it is a moment. The work here runs
// until it is cancelled (or gives up long after any test would have ended).
TEST(BackgroundWork, DroppedWorkSeesItsCancel)
{
    for (bool objectGoes : {true, false}) {
        SCOPED_TRACE(objectGoes ? "the object goes" : "the window that started it goes");
        int object = 0;
        auto context = std::make_unique<QObject>();
        WorkSpec terms;
        terms.object = &object;
        terms.screenPointer = false;
        std::atomic<bool> started{false}, sawCancel{false};
        BackgroundWork::start(context.get(), terms,
                              [&](sv::Progress& p) {
                                  started = true;
                                  for (int i = 0; i < 60000 && !p.cancelled(); ++i) QThread::msleep(1);
                                  sawCancel = p.cancelled();
                              },
                              [](const WorkOutcome&) {});
        ASSERT_TRUE(svtest::eventually([&] { return started.load(); }));
        if (objectGoes) BackgroundWork::abandon(&object);
        else context.reset();
        EXPECT_FALSE(BackgroundWork::busy(&object));
        EXPECT_TRUE(sawCancel) << "the work ran to its own end: nothing told it to stop";
    }
}

// A command on an object is refused while work runs on it, unless that work only follows a change
// made elsewhere (it yields): then it is no reason to refuse, and once the command acts it is
// dropped, told so (to follow again later) and never ends, and the command goes on an object that
// is free; no refusal is said. A command that reads every object (a project saved) finds it so too.
TEST(BackgroundWork, WorkThatYieldsGivesWayToACommand)
{
    QStringList told;
    BackgroundWork::tell = [&](QWidget*, const QString& text) { told << text; };
    for (const bool yields : {true, false})
        for (const bool everyObject : {false, true}) {
            SCOPED_TRACE(testing::Message() << (yields ? "work that yields" : "work that does not yield")
                                            << (everyObject ? ", a command on every object" : ", a command on the object"));
            told.clear();
            std::array<int, 3> objects{};
            const int* object = &objects[1];
            auto context = std::make_unique<QObject>();
            WorkSpec terms;
            terms.object = object;
            terms.what = QStringLiteral("анализ градаций");
            terms.screenPointer = false;
            terms.yields = yields;
            int ends = 0, drops = 0;
            terms.dropped = [&] { ++drops; };
            std::atomic<bool> started{false}, sawCancel{false};
            BackgroundWork::start(context.get(), terms,
                                  [&](sv::Progress& p) {
                                      started = true;
                                      for (int i = 0; i < 60000 && !p.cancelled(); ++i) QThread::msleep(1);
                                      sawCancel = p.cancelled();
                                  },
                                  [&](const WorkOutcome&) { ++ends; });
            ASSERT_TRUE(svtest::eventually([&] { return started.load(); }));
            // Looked at before the command acts (its dialog still to come), the work that yields
            // holds nothing against it and goes on.
            EXPECT_EQ(BackgroundWork::busyForCommands(object), !yields);
            EXPECT_EQ(drops, 0);
            const bool refused = everyObject ? BackgroundWork::refusedAnyBusy(nullptr, objects)
                                             : BackgroundWork::refusedBusy(nullptr, object);
            EXPECT_EQ(refused, !yields);
            EXPECT_EQ(BackgroundWork::busy(object), !yields);
            EXPECT_EQ(drops, yields ? 1 : 0);
            EXPECT_EQ(sawCancel.load(), yields);
            EXPECT_EQ(told.size(), yields ? 0 : 1);
            BackgroundWork::abandon(object);
            QTest::qWait(20);
            EXPECT_EQ(ends, 0);
        }
    BackgroundWork::tell = nullptr;
}

// What the user types while a command waits for its work is dropped, but a question the work asks
// on the window thread meanwhile (a frame without a path while a training set is built) takes the
// user's answer: held too, the question and the work waiting for it would never end.
TEST(BackgroundWork, AQuestionTheWorkAsksMeanwhileTakesTheKeyboard)
{
    bool answered = false;
    QLineEdit typedAt;
    typedAt.show();
    const WorkOutcome ran = BackgroundWork::run(WorkSpec{}, [&](sv::Progress&) {
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                QTest::keyClicks(&typedAt, QStringLiteral("x"));
                QDialog question;
                question.setModal(true);
                QObject::connect(&question, &QDialog::rejected, [&] { answered = true; });
                question.show();
                QTest::keyClick(&question, Qt::Key_Escape);
                question.hide();
            },
            Qt::BlockingQueuedConnection);
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(typedAt.text().isEmpty()) << "a key typed before the question reached a window under the hold";
    EXPECT_TRUE(answered) << "Esc on the question was held with the command's input";
}

}  // namespace
