#pragma once
// Long work off the UI thread: an engine call runs on a worker thread while the windows keep
// painting and the busy pointer follows the work's progress, polled by a timer. Work that runs
// out of memory ends as a refusal with the object's need; the object a piece of work runs on is
// marked as busy until it ends, so that a command that would change it can wait or refuse.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "engine/core/memory_need.h"
#include "engine/core/progress.h"
#include "ui/core/busy_pointer.h"

class QThread;
class QWidget;

// How a piece of work ended.
struct WorkOutcome {
    bool done = true;          // the work ran to its end
    bool outOfMemory = false;  // it was refused for want of memory
    QString message;           // why it did not end, for the user
    explicit operator bool() const { return done; }
};

struct WorkSpec {
    BusyKind pointer = BusyKind::Progress;
    const void* object = nullptr;  // the object the work owns while it runs (an sv::ImageObject)
    QString what;                  // what runs, for a command that has to wait: "синтез кадра"
    sv::MemoryNeed need;           // what the object needs, for a refusal for want of memory
    // Called on the UI thread at each poll while the work runs (a window's own progress sign).
    std::function<void(const sv::Progress&)> watch;
    // Called on the UI thread instead of the end when the work is dropped while the window that
    // started it stays (its object replaced or closed, the program ending), so that the window can
    // let go of what it set up. Not called when that window goes itself: its work is dropped from
    // its `destroyed`, when the window's own members have gone already.
    std::function<void()> dropped;
    // Called after every drop, that of the starting window's own close included, to tell what the
    // work did outside its object (a file written). It reaches nothing of the window that started
    // the work, synchronously.
    std::function<void()> afterDrop;
    // False when the window shows its own sign (the map's hourglass) and the screen's pointer
    // stays as it is.
    bool screenPointer = true;
    // The work touches only what it holds itself (values copied for it, shared pointers), nothing
    // of its object or of the window that started it: when that window goes, the work is asked to
    // stop and left to wind down on its own, and the window thread does not wait for it.
    bool ownsWhatItTouches = false;
    // The work follows a change the user made elsewhere (a chart or an analysis walked again for
    // another selection or table) and only reads its object: a command on the object is neither
    // refused for it nor kept waiting. The work is dropped (`dropped` is called, to start it again
    // once the command's own work allows) and the command goes first.
    bool yields = false;
    // The work writes its object's parameter table (a computation's pass, a refill, the
    // approximation): the window thread reads nothing of the table, its size included, until the
    // work has ended (tableBeingWritten).
    bool writesTable = false;
};

class BackgroundWork : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(sv::Progress&)>;
    using Then = std::function<void(const WorkOutcome&)>;

    // Runs `work` on a worker thread and returns when it has ended. Meanwhile the event loop goes
    // on without user input: the windows paint and the pointer moves, and what the user types or
    // clicks is dropped (a close box closes its window once the work has ended).
    static WorkOutcome run(const WorkSpec& terms, Work work);
    // Starts `work` and returns at once; `then` runs on the UI thread when it has ended. When
    // `context` goes first, the work is dropped there (see drop), and `then` does not run.
    static BackgroundWork* start(QObject* context, const WorkSpec& terms, Work work, Then then);
    // The same for work whose whole end is a completion (what it shows, a refusal included): `then`
    // waits for a dialog the user has open or a command waiting for its own work
    // (modal::whenNoDialog), and is dropped when the work's object goes meanwhile.
    static BackgroundWork* startCompletion(QObject* context, const WorkSpec& terms, Work work, Then then);

    // The work running on an object, the latest one when there are several; null when none.
    static BackgroundWork* on(const void* object);
    static bool busy(const void* object) { return on(object) != nullptr; }
    // Whether work that writes the object's parameter table runs on it: asked before the window
    // thread reads the table (whether the object is computed, a pixel's values, a profile).
    static bool tableBeingWritten(const void* object);
    // Whether work that does not yield to commands runs on the object: what a command the user
    // gives has to refuse or wait for. Work that yields is dropped once the command acts on the
    // object (yieldTo), never waited for.
    static bool busyForCommands(const void* object);
    // A command about to act on the object: the work that yields to it is dropped (yieldTo), and
    // true when other work still runs there.
    static bool busyAfterYielding(const void* object)
    {
        yieldTo(object);
        return busy(object);
    }
    // What a command on a busy object is told: the object's work is still running (the latest that
    // does not yield, where there is one).
    static QString busyText(const void* object);
    // The same naming the object by its number.
    static QString busyText(const void* object, int number);
    // A command on a busy object is refused with that text: true when it was. Work that yields to
    // commands is dropped instead (yieldTo).
    static bool refusedBusy(QWidget* parent, const void* object);
    // Drops the work on the object that yields to commands (WorkSpec::yields).
    static void yieldTo(const void* object);
    // The same for a command that reads objects 1, 2, … (a project written from all of them): the
    // first busy one is named by its number with its work, since it need not be the one in front.
    template <class Objects>
    static bool refusedAnyBusy(QWidget* parent, const Objects& objects)
    {
        int number = 0;
        for (const auto& o : objects) {
            ++number;
            yieldTo(&o);
            if (busy(&o)) {
                refuse(parent, busyText(&o, number));
                return true;
            }
        }
        return false;
    }
    // Runs `go` once no work runs on the object any more, as a completion (after the end of the
    // work that ran, and whatever that end started on the object in turn): at once when the object
    // is free. A later call with the same `key` replaces the one still waiting. Dropped when
    // `context` goes, or when the object is let go of (abandon).
    static void whenFree(QObject* context, const void* object, const QString& key, std::function<void()> go);
    // The work on an object that goes (closed, replaced by a project, the program ending): asked to
    // stop through its progress sink's cancel and waited for, and its end not delivered; its
    // `dropped` is called instead.
    static void abandon(const void* object);
    // This work alone, dropped the same way; when the window that started it goes, work that owns
    // what it touches is not waited for.
    void drop();
    // Dropped works that own what they touch and are still winding down on their own threads.
    static int windingDown();

    // Tells the user why a command did not run (a refusal for want of memory, a busy object).
    static void refuse(QWidget* parent, const QString& text);
    // Tests see the refusals here instead of in a message box.
    static std::function<void(QWidget* parent, const QString& text)> tell;

    // Blocks the UI thread until the worker has ended; the end is still delivered later.
    void wait();
    bool finished() const;
    sv::Progress& progress() { return *progress_; }
    const WorkSpec& terms() const { return spec_; }
    int picture() const { return pointer_ ? pointer_->picture() : 0; }

    // Interval of the pointer's poll (ms).
    static int pollInterval;
    // Tests look at each work as it starts (to pace it through its progress sink).
    static std::function<void(BackgroundWork&)> onStart;
    // Called on the UI thread after each poll, with the picture it showed.
    static std::function<void(BackgroundWork&, int picture)> onPoll;
    // Tests wrap each work here, on its worker thread (to hold it until they let it go); the
    // wrapper calls `work` once.
    static std::function<void(const WorkSpec&, const std::function<void()>& work)> aroundWork;
    // Called on the UI thread before it blocks for a worker that has not ended (a test lets a
    // held worker go there).
    static std::function<void(BackgroundWork&)> onWait;

    ~BackgroundWork() override;

private:
    BackgroundWork(const WorkSpec& terms, Work work);
    void launch();
    void poll();
    void end();
    void letGo();

    WorkSpec spec_;
    Work work_;
    std::shared_ptr<sv::Progress> progress_;
    std::shared_ptr<WorkOutcome> outcome_;
    std::unique_ptr<BusyPointer> pointer_;
    QThread* thread_ = nullptr;
    QTimer poll_;
    std::function<void()> ended_;
    bool ended_already_ = false;
    bool abandoned_ = false;
    bool contextGone_ = false;  // dropped because the window that started it goes
};
