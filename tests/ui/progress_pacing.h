#pragma once
// Paces long work through its progress so that a window test sees every picture the busy
// pointer takes, without timing: each time the work's shown position changes, the worker waits
// until the UI thread's poll has shown that picture (or the work has been waited too long, which
// fails nothing by itself: the test's assertions then see the pictures that were shown).
#include <QApplication>
#include <QCursor>
#include <atomic>
#include <chrono>
#include <cmath>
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
            polled_ = 0;
            w.progress().onShown = [this](float position) {
                const int want = std::min(10, static_cast<int>(std::floor(position)));
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (polled_.load() < want && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            };
        };
        BackgroundWork::onPoll = [this](BackgroundWork&, int picture) {
            polled_ = picture;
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
        BackgroundWork::pollInterval = 40;
        BackgroundWork::onStart = nullptr;
        BackgroundWork::onPoll = nullptr;
    }
    std::vector<int> shown()
    {
        std::lock_guard<std::mutex> lock(m_);
        return pictures;
    }

    int started = 0;
    bool sawWaitCursor = false;

private:
    std::atomic<int> polled_{0};
    std::mutex m_;
    std::vector<int> pictures;  // progress pictures on the screen, each change once
};
