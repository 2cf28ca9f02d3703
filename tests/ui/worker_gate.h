#pragma once
// Holds the worker of one kind of background work at its start, so that a test chooses when the
// work ends: what happens to its object meanwhile happens while it is really running. The held
// worker goes on when the test lets it, or as soon as the window thread blocks waiting for it
// (an object replaced or closed waits for its work). The gate also watches every work for a
// second one running on the same object at the same time.
#include <QString>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "ui/core/background_work.h"

namespace svtest {

class WorkerGate {
public:
    // Holds the works whose `what` is `held`.
    explicit WorkerGate(const QString& held) : WorkerGate([held](const WorkSpec& terms) { return terms.what == held; }) {}
    // Holds the works whose terms `held` picks.
    explicit WorkerGate(std::function<bool(const WorkSpec&)> held) : held_(std::move(held))
    {
        BackgroundWork::aroundWork = [this](const WorkSpec& terms, const std::function<void()>& work) {
            {
                std::unique_lock<std::mutex> lock(m_);
                if (terms.object && ++running_[terms.object] > 1) overlapped_ = true;
                ++active_;
                if (held_(terms) && !open_) {
                    ++holding_;
                    changed_.wait(lock, [this] { return open_; });
                    --holding_;
                }
            }
            struct Leave {
                WorkerGate& g;
                const void* object;
                ~Leave()
                {
                    std::lock_guard<std::mutex> lock(g.m_);
                    if (object) --g.running_[object];
                    --g.active_;
                }
            } leave{*this, terms.object};
            work();
        };
        BackgroundWork::onWait = [this](BackgroundWork&) { release(); };
    }
    ~WorkerGate()
    {
        release();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            {
                std::lock_guard<std::mutex> lock(m_);
                if (active_ == 0) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        BackgroundWork::aroundWork = nullptr;
        BackgroundWork::onWait = nullptr;
    }
    WorkerGate(const WorkerGate&) = delete;
    WorkerGate& operator=(const WorkerGate&) = delete;

    // True once a held worker waits at the gate (the window thread's events go on meanwhile).
    bool holds()
    {
        return QTest::qWaitFor([this] {
            std::lock_guard<std::mutex> lock(m_);
            return holding_ > 0;
        }, 20000);
    }
    // The same without waiting: true while a held worker waits at the gate.
    bool holdsNow()
    {
        std::lock_guard<std::mutex> lock(m_);
        return holding_ > 0;
    }
    // Lets the held workers go, and every later one pass.
    void release()
    {
        std::lock_guard<std::mutex> lock(m_);
        open_ = true;
        changed_.notify_all();
    }
    // Whether two works ever ran on one object at once.
    bool overlapped()
    {
        std::lock_guard<std::mutex> lock(m_);
        return overlapped_;
    }

private:
    std::function<bool(const WorkSpec&)> held_;
    std::mutex m_;
    std::condition_variable changed_;
    std::map<const void*, int> running_;
    int active_ = 0;
    int holding_ = 0;
    bool open_ = false;
    bool overlapped_ = false;
};

}  // namespace svtest
