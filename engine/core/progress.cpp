#include "engine/core/progress.h"

#include <cmath>

namespace sv {

void Progress::start(float step, float offset) noexcept { continueFrom(step, offset, 0.0f); }

void Progress::continueFrom(float step, float offset, float shown) noexcept
{
    step_ = step;
    offset_ = offset;
    units_.store(0, std::memory_order_relaxed);
    position_.store(0.0f, std::memory_order_relaxed);
    shown_.store(shown, std::memory_order_relaxed);
    loop_.fetch_add(1, std::memory_order_relaxed);
}

void Progress::reach(double k) noexcept
{
    // Computed in double precision and kept in single precision, as the busy cursor's values are.
    set(static_cast<float>(static_cast<double>(step_) * k + static_cast<double>(offset_)));
}

void Progress::advance(std::size_t units) noexcept
{
    // Counted and shown in one step, so that the positions reach the shown-position rule in the
    // order of the count: a band that finished earlier but is shown later would otherwise take the
    // cursor's turn from a later one, and the pictures shown, the last one among them, would
    // depend on the threads' timing rather than on the count alone, as in a serial loop.
    std::lock_guard<std::mutex> lock(advancing_);
    const std::size_t done = units_.fetch_add(units, std::memory_order_relaxed) + units;
    reach(static_cast<double>(done));
}

void Progress::set(float position) noexcept
{
    // Threads finishing out of order never move the position back.
    float old = position_.load(std::memory_order_relaxed);
    while (position > old && !position_.compare_exchange_weak(old, position, std::memory_order_relaxed)) {
    }
    show(position);
}

void Progress::showAt(float shown) noexcept
{
    position_.store(shown, std::memory_order_relaxed);
    if (onShown) {
        std::lock_guard<std::mutex> lock(watched_);
        shown_.store(shown, std::memory_order_relaxed);
        onShown(shown);
        return;
    }
    shown_.store(shown, std::memory_order_relaxed);
}

void Progress::show(float position) noexcept
{
    if (onShown) {
        // Watched: one change at a time, each seen by the watcher before the next is made.
        std::lock_guard<std::mutex> lock(watched_);
        const float shown = shown_.load(std::memory_order_relaxed);
        if (!(static_cast<float>(position - shown) > 1.0f)) return;
        shown_.store(position, std::memory_order_relaxed);
        onShown(position);
        return;
    }
    float shown = shown_.load(std::memory_order_relaxed);
    while (true) {
        if (!(static_cast<float>(position - shown) > 1.0f)) return;
        if (shown_.compare_exchange_weak(shown, position, std::memory_order_relaxed)) return;
    }
}

int Progress::picture() const noexcept
{
    const float shown = shownPosition();
    if (!(shown >= 1.0f)) return 1;
    if (shown >= 10.0f) return 10;
    return static_cast<int>(std::floor(shown));
}

float stepOver(double pictures, long units) noexcept
{
    return static_cast<float>(units < 1 ? pictures : pictures / static_cast<double>(units));
}

}  // namespace sv
