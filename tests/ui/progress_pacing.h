#pragma once
// Paces long work through its progress so that a window test sees every picture the busy
// pointer takes, without timing: each time the work's shown position changes, the worker waits
// until the UI thread's poll has shown that picture. A work asked to stop, or one the window
// thread blocks waiting for (it polls no more then), goes on at once.
#include <QApplication>
#include <QCursor>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ui/core/background_work.h"

class ProgressPacing {
public:
    ProgressPacing()
    {
        BackgroundWork::pollInterval = 1;
        BackgroundWork::onStart = [this](BackgroundWork& w) {
            ++started;
            pace_->polled = 0;
            pace_->windowWaits = false;
            const sv::Progress* progress = &w.progress();
            w.progress().onShown = [pace = pace_, progress](float position) {
                const int want = std::min(10, static_cast<int>(std::floor(position)));
                while (pace->polled.load() < want && !progress->cancelled() && !pace->windowWaits.load() && !pace->over.load())
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            };
        };
        BackgroundWork::onWait = [pace = pace_](BackgroundWork&) { pace->windowWaits = true; };
        BackgroundWork::onPoll = [this](BackgroundWork&, int picture) {
            pace_->polled = picture;
            const QCursor* c = QApplication::overrideCursor();
            const int screen = BusyPointer::screenPicture();
            std::lock_guard<std::mutex> lock(m_);
            if (c && c->shape() == Qt::BitmapCursor && screen > 0 && (pictures.empty() || pictures.back() != screen))
                pictures.push_back(screen);
            if (c && c->shape() == Qt::WaitCursor) sawWaitCursor = true;
        };
    }
    ~ProgressPacing()
    {
        pace_->over = true;
        BackgroundWork::pollInterval = 40;
        BackgroundWork::onStart = nullptr;
        BackgroundWork::onPoll = nullptr;
        BackgroundWork::onWait = nullptr;
    }
    std::vector<int> shown()
    {
        std::lock_guard<std::mutex> lock(m_);
        return pictures;
    }

    int started = 0;
    bool sawWaitCursor = false;

private:
    // What the workers look at: a worker still running when the pacing goes keeps it, and finds
    // the pacing over.
    struct Pace {
        std::atomic<int> polled{0};
        std::atomic<bool> windowWaits{false};
        std::atomic<bool> over{false};
    };
    std::shared_ptr<Pace> pace_ = std::make_shared<Pace>();
    std::mutex m_;
    std::vector<int> pictures;  // progress pictures on the screen, each change once
};
