#pragma once
// Holds the worker of one kind of background work at its start, so that a test chooses when the
// work ends: what happens to its object meanwhile happens while it is really running. The held
// worker goes on when the test lets it, or as soon as the window thread blocks waiting for a work
// of that kind (an object replaced or closed waits for its work); the window thread waiting for
// work of another kind (a map drawing dropped for a command) opens nothing. The gate also watches
// every work for a second one running on the same object at the same time.
#include <QString>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "tests/ui/patience.h"
#include "ui/core/background_work.h"

namespace svtest {

class WorkerGate {
public:
    // Holds the works whose `what` is `held`.
    explicit WorkerGate(const QString& held) : WorkerGate([held](const WorkSpec& terms) { return terms.what == held; }) {}
    // Holds the works whose terms `held` picks.
    explicit WorkerGate(std::function<bool(const WorkSpec&)> held) : state_(std::make_shared<State>(std::move(held)))
    {
        // Each work keeps the state it was started under: a worker that reaches its wrapper only
        // after the gate has gone (a busy machine starts threads late) finds the gate open and
        // the state still there.
        BackgroundWork::aroundWork = [state = state_](const WorkSpec& terms, const std::function<void()>& work) {
            state->pass(terms, work);
        };
        BackgroundWork::onWait = [state = state_](BackgroundWork& waited) {
            if (state->held(waited.terms())) state->release();
        };
    }
    ~WorkerGate()
    {
        state_->release();
        BackgroundWork::aroundWork = nullptr;
        BackgroundWork::onWait = nullptr;
    }
    WorkerGate(const WorkerGate&) = delete;
    WorkerGate& operator=(const WorkerGate&) = delete;

    // True once a held worker waits at the gate (the window thread's events go on meanwhile).
    bool holds()
    {
        return eventually([this] { return holdsNow(); });
    }
    // The same without waiting: true while a held worker waits at the gate.
    bool holdsNow()
    {
        std::lock_guard<std::mutex> lock(state_->m);
        return state_->holding > 0;
    }
    // Lets the held workers go, and every later one pass.
    void release() { state_->release(); }
    // Whether two works ever ran on one object at once.
    bool overlapped()
    {
        std::lock_guard<std::mutex> lock(state_->m);
        return state_->overlapped;
    }

private:
    struct State {
        explicit State(std::function<bool(const WorkSpec&)> picks) : held(std::move(picks)) {}
        const std::function<bool(const WorkSpec&)> held;
        std::mutex m;
        std::condition_variable changed;
        std::map<const void*, int> running;
        int holding = 0;
        bool open = false;
        bool overlapped = false;

        // Runs one work on its worker thread: held first when it is of the held kind.
        void pass(const WorkSpec& terms, const std::function<void()>& work)
        {
            {
                std::unique_lock<std::mutex> lock(m);
                if (terms.object && ++running[terms.object] > 1) overlapped = true;
                if (held(terms) && !open) {
                    ++holding;
                    changed.wait(lock, [this] { return open; });
                    --holding;
                }
            }
            struct Leave {
                State& s;
                const void* object;
                ~Leave()
                {
                    std::lock_guard<std::mutex> lock(s.m);
                    if (object) --s.running[object];
                }
            } leave{*this, terms.object};
            work();
        }
        void release()
        {
            std::lock_guard<std::mutex> lock(m);
            open = true;
            changed.notify_all();
        }
    };
    std::shared_ptr<State> state_;
};

}  // namespace svtest
