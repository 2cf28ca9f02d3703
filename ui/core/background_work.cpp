#include "ui/core/background_work.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QThread>
#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ui/core/input_hold.h"
#include "ui/core/modal.h"
#include "ui/core/modal_gate.h"

int BackgroundWork::pollInterval = 40;
std::function<void(BackgroundWork&)> BackgroundWork::onStart;
std::function<void(BackgroundWork&, int)> BackgroundWork::onPoll;
std::function<void(QWidget*, const QString&)> BackgroundWork::tell;
std::function<void(const WorkSpec&, const std::function<void()>&)> BackgroundWork::aroundWork;
std::function<void(BackgroundWork&)> BackgroundWork::onWait;

namespace {

// Work in flight, oldest first (UI thread only).
std::vector<BackgroundWork*>& running()
{
    static std::vector<BackgroundWork*> works;
    return works;
}

// What waits for an object to be free, oldest first (UI thread only).
struct FreeWaiter {
    QPointer<QObject> context;
    const void* object = nullptr;
    QString key;
    std::function<void()> go;
};

std::vector<FreeWaiter>& freeWaiters()
{
    static std::vector<FreeWaiter> waiters;
    return waiters;
}

// The waiters of an object that has no work left go on as completions, in the order they came,
// after the end of the work that freed it.
void releaseFreeWaiters(const void* object)
{
    if (BackgroundWork::busy(object)) return;
    auto& all = freeWaiters();
    std::vector<FreeWaiter> ready;
    for (auto it = all.begin(); it != all.end();) {
        if (it->object == object) {
            ready.push_back(std::move(*it));
            it = all.erase(it);
        } else {
            ++it;
        }
    }
    for (FreeWaiter& w : ready) {
        if (!w.context) continue;
        modal::whenNoDialog(w.context, [context = w.context, object, key = w.key, go = std::move(w.go)] {
            // What ran before it (another work's end) may have started work on the object again.
            if (BackgroundWork::busy(object)) BackgroundWork::whenFree(context, object, key, go);
            else go();
        }, object);
    }
}

// Threads of dropped works that own what they touch, still winding down (UI thread only). Each
// goes when it ends; those left when the program ends are waited for there (they were asked to
// stop).
std::vector<QThread*>& windingThreads()
{
    static std::vector<QThread*> threads;
    return threads;
}

void waitForWindingThreads()
{
    auto threads = std::move(windingThreads());
    windingThreads().clear();
    for (QThread* t : threads) {
        t->wait();
        delete t;
    }
}

// Runs the work and says how it ended; nothing thrown leaves the worker thread.
void runGuarded(const BackgroundWork::Work& work, sv::Progress& progress, const sv::MemoryNeed& need, WorkOutcome& out)
{
    try {
        work(progress);
    } catch (const sv::OutOfMemory& e) {
        out = {false, true, QString::fromStdString(e.what())};
    } catch (const std::bad_alloc&) {
        out = {false, true, QString::fromStdString(sv::outOfMemoryText(need))};
    } catch (const std::length_error&) {
        // A size beyond what a vector can hold: memory just as well.
        out = {false, true, QString::fromStdString(sv::outOfMemoryText(need))};
    } catch (const std::exception& e) {
        out = {false, false, QStringLiteral("Команда не выполнена: %1").arg(QString::fromUtf8(e.what()))};
    }
}

}  // namespace

BackgroundWork::BackgroundWork(const WorkSpec& terms, Work work)
    : spec_(terms), work_(std::move(work)), progress_(std::make_shared<sv::Progress>()),
      outcome_(std::make_shared<WorkOutcome>())
{
    poll_.setInterval(pollInterval);
    connect(&poll_, &QTimer::timeout, this, [this] { poll(); });
}

BackgroundWork::~BackgroundWork()
{
    if (thread_) {
        thread_->wait();
        delete thread_;
    }
    auto& r = running();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void BackgroundWork::launch()
{
    running().push_back(this);
    if (spec_.screenPointer) pointer_ = std::make_unique<BusyPointer>(spec_.pointer);
    if (onStart) onStart(*this);
    Work work = work_;
    if (aroundWork)
        work = [around = aroundWork, terms = spec_, inner = std::move(work)](sv::Progress& p) {
            around(terms, [&] { inner(p); });
        };
    thread_ = QThread::create([work = std::move(work), progress = progress_, outcome = outcome_, need = spec_.need] {
        runGuarded(work, *progress, need, *outcome);
    });
    connect(thread_, &QThread::finished, this, [this] { end(); });
    poll_.start();
    thread_->start();
}

void BackgroundWork::poll()
{
    if (spec_.watch) spec_.watch(*progress_);
    const int k = progress_->picture();
    if (pointer_) pointer_->showPicture(k);
    if (onPoll) onPoll(*this, k);
}

void BackgroundWork::end()
{
    if (ended_already_) return;
    ended_already_ = true;
    poll_.stop();
    pointer_.reset();  // the pointer of the work before, or the default one
    auto& r = running();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    const void* object = spec_.object;
    const bool dropping = abandoned_;
    if (ended_) ended_();
    if (!object || std::none_of(freeWaiters().begin(), freeWaiters().end(), [object](const FreeWaiter& w) { return w.object == object; }))
        return;
    // A work dropped may be dropped by a window going away: what waited goes on from the event loop.
    if (dropping) QTimer::singleShot(0, qApp, [object] { releaseFreeWaiters(object); });
    else releaseFreeWaiters(object);
}

bool BackgroundWork::finished() const { return thread_ && thread_->isFinished(); }

void BackgroundWork::wait()
{
    if (!thread_) return;
    if (onWait && !thread_->isFinished()) onWait(*this);
    thread_->wait();
}

WorkOutcome BackgroundWork::run(const WorkSpec& terms, Work work)
{
    BackgroundWork w(terms, std::move(work));
    QEventLoop loop;
    bool over = false;
    w.ended_ = [&] {
        over = true;
        loop.quit();
    };
    // The command waits here for its own work: another work's end that would open a window or
    // start a computation waits until the command has returned. What the user types or clicks
    // meanwhile is dropped, as during a computation: kept for later, a key would answer the
    // dialog the command opens next (a project's frame-shift window after its frames).
    const modal::CommandWait commandWaits;
    const InputHold hold(InputHold::Everything);
    w.launch();
    if (!over) loop.exec();
    return *w.outcome_;
}

BackgroundWork* BackgroundWork::start(QObject* context, const WorkSpec& terms, Work work, Then then)
{
    auto* w = new BackgroundWork(terms, std::move(work));
    // Work whose window goes first is dropped there (asked to stop, and waited for unless it owns
    // what it touches), and its end is not delivered, as with its object. `destroyed` comes when the window's own destructor has run
    // (a QPointer to it is not cleared yet): the window's hook is not called into it.
    if (context)
        connect(context, &QObject::destroyed, w, [w] {
            w->contextGone_ = true;
            w->drop();
        });
    w->ended_ = [w, then = std::move(then)] {
        const WorkOutcome outcome = *w->outcome_;
        w->deleteLater();
        if (then && !w->abandoned_) then(outcome);
    };
    w->launch();
    return w;
}

BackgroundWork* BackgroundWork::startCompletion(QObject* context, const WorkSpec& terms, Work work, Then then)
{
    return start(context, terms, std::move(work),
                 [context, owner = terms.object, then = std::move(then)](const WorkOutcome& outcome) {
                     modal::whenNoDialog(context, [then, outcome] { then(outcome); }, owner);
                 });
}

BackgroundWork* BackgroundWork::on(const void* object)
{
    if (!object) return nullptr;
    const auto& r = running();
    for (auto it = r.rbegin(); it != r.rend(); ++it)
        if ((*it)->spec_.object == object) return *it;
    return nullptr;
}

bool BackgroundWork::tableBeingWritten(const void* object)
{
    if (!object) return false;
    const auto& r = running();
    return std::any_of(r.begin(), r.end(), [object](const BackgroundWork* w) { return w->spec_.object == object && w->spec_.writesTable; });
}

bool BackgroundWork::busyForCommands(const void* object)
{
    if (!object) return false;
    const auto& r = running();
    return std::any_of(r.begin(), r.end(), [object](const BackgroundWork* w) { return w->spec_.object == object && !w->spec_.yields; });
}

namespace {

// The work a busy object's refusal names: the latest that does not yield, else the latest.
const BackgroundWork* namedWork(const void* object)
{
    const auto& r = running();
    for (auto it = r.rbegin(); it != r.rend(); ++it)
        if ((*it)->terms().object == object && !(*it)->terms().yields) return *it;
    return BackgroundWork::on(object);
}

QString busyTextOf(const BackgroundWork* w, const QString& object)
{
    const QString what = w && !w->terms().what.isEmpty() ? w->terms().what : QStringLiteral("расчёт");
    return QStringLiteral("С %1 ещё идёт работа (%2).\nКоманда не выполнена: дождитесь окончания работы.").arg(object, what);
}

}  // namespace

QString BackgroundWork::busyText(const void* object) { return busyTextOf(namedWork(object), QStringLiteral("объектом")); }

QString BackgroundWork::busyText(const void* object, int number)
{
    return busyTextOf(namedWork(object), QStringLiteral("объектом № %1").arg(number));
}

void BackgroundWork::yieldTo(const void* object)
{
    while (BackgroundWork* w = on(object)) {
        if (!w->spec_.yields) return;
        w->drop();
        if (on(object) == w) return;  // its end was under way: it goes with that
    }
}

bool BackgroundWork::refusedBusy(QWidget* parent, const void* object)
{
    if (!busyAfterYielding(object)) return false;
    refuse(parent, busyText(object));
    return true;
}

void BackgroundWork::whenFree(QObject* context, const void* object, const QString& key, std::function<void()> go)
{
    if (!context || !object || !go) return;
    auto& all = freeWaiters();
    all.erase(std::remove_if(all.begin(), all.end(), [&](const FreeWaiter& w) { return w.object == object && w.key == key; }),
              all.end());
    if (!busy(object)) {
        modal::whenNoDialog(context, std::move(go), object);
        return;
    }
    all.push_back({context, object, key, std::move(go)});
}

void BackgroundWork::abandon(const void* object)
{
    // What waited for the object's work to end waited for this object: it goes with it.
    auto& all = freeWaiters();
    all.erase(std::remove_if(all.begin(), all.end(), [object](const FreeWaiter& w) { return w.object == object; }), all.end());
    while (BackgroundWork* w = on(object)) w->drop();
}

void BackgroundWork::drop()
{
    if (ended_already_) return;  // its end has been delivered already
    abandoned_ = true;
    // Every long loop looks at its cancel, so the wait below is a moment. Work that owns what it
    // touches is not waited for at all when its window goes: the window goes at once. (When its
    // object goes, it is waited for that moment, so that no two works ever run on one object.)
    progress_->cancel();
    if (contextGone_ && spec_.ownsWhatItTouches) letGo();
    else wait();
    const auto dropped = contextGone_ ? std::function<void()>() : spec_.dropped;
    const auto afterDrop = spec_.afterDrop;
    end();
    if (dropped) dropped();
    if (afterDrop) afterDrop();
}

void BackgroundWork::letGo()
{
    QThread* t = std::exchange(thread_, nullptr);
    if (!t) return;
    disconnect(t, nullptr, this, nullptr);
    static const bool atExit = [] {
        qAddPostRoutine(waitForWindingThreads);
        return true;
    }();
    (void)atExit;
    // `finished` comes from the thread as it ends (the wait is for its last instructions). It is
    // connected before the thread is looked at: a thread not finished then sends it afterwards.
    connect(t, &QThread::finished, qApp, [t] {
        auto& all = windingThreads();
        const auto it = std::find(all.begin(), all.end(), t);
        if (it == all.end()) return;
        all.erase(it);
        t->wait();
        delete t;
    }, Qt::QueuedConnection);
    if (t->isFinished()) {
        // Deleted after a call it may have queued already, which finds nothing left to do.
        t->wait();
        t->deleteLater();
        return;
    }
    windingThreads().push_back(t);
}

int BackgroundWork::windingDown() { return static_cast<int>(windingThreads().size()); }

void BackgroundWork::refuse(QWidget* parent, const QString& text)
{
    if (tell) {
        tell(parent, text);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    modal::run(box);
}
