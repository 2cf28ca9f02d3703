// The gate the window tests hold a worker with: it holds its own kind of work whatever else the
// window thread waits for meanwhile, and lets it go when the window thread waits for that work.
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

#include "tests/ui/patience.h"
#include "tests/ui/worker_gate.h"
#include "ui/core/background_work.h"

namespace {

// A map drawing still in flight when a command comes (a busy machine had not run its thread yet):
// the command drops it and waits for its thread, and its own work, the one the test holds, is
// still held at the gate. Only a wait for the held work itself (its object let go of) opens it.
TEST(WorkerGate, HoldsItsWorkWhileTheWindowThreadWaitsForAnother)
{
    int object = 0;
    svtest::WorkerGate gate(QStringLiteral("анализ градаций"));

    WorkSpec drawing;
    drawing.object = &object;
    drawing.what = QStringLiteral("прорисовка карты");
    drawing.screenPointer = false;
    drawing.yields = true;
    BackgroundWork::start(nullptr, drawing, [](sv::Progress& p) { while (!p.cancelled()) QThread::msleep(1); },
                          [](const WorkOutcome&) {});
    // The command: the drawing gives way, the window thread waiting for its thread to end.
    ASSERT_FALSE(BackgroundWork::refusedBusy(nullptr, &object));
    ASSERT_FALSE(BackgroundWork::busy(&object));

    WorkSpec analysis;
    analysis.object = &object;
    analysis.what = QStringLiteral("анализ градаций");
    analysis.screenPointer = false;
    std::atomic<bool> ran{false};
    BackgroundWork::start(nullptr, analysis, [&](sv::Progress&) { ran = true; }, [](const WorkOutcome&) {});
    ASSERT_TRUE(svtest::eventually([&] { return gate.holdsNow() || !BackgroundWork::busy(&object); }));
    EXPECT_TRUE(gate.holdsNow()) << "the drawing's drop let the held analysis go";
    EXPECT_FALSE(ran.load());

    // The object let go of: the window thread waits for the held work, which goes on.
    BackgroundWork::abandon(&object);
    EXPECT_FALSE(BackgroundWork::busy(&object));
    EXPECT_TRUE(ran.load());
    EXPECT_FALSE(gate.overlapped());
}

}  // namespace
