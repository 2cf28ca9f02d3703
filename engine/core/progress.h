#pragma once
// How far a long pass has come, as the busy cursor shows it. A pass advances the position at
// coarse points (a band of rows, a value of a search's outer loop); the window reads the shown
// position from another thread and shows picture ⌊position⌋ of its ten progress pictures.
//
// The rule is the program's busy cursor: the loop sets position = step·k + offset after its k-th
// unit, and the shown position takes the position only when it has moved on by more than 1.
// Positions past 10 (very short images) are kept; the window shows its last picture for them.
// Every write is a relaxed atomic, so that a sink costs a few instructions per advance and
// nothing when a pass is given none.
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>

namespace sv {

class Progress {
public:
    // A new loop: its step and offset; the count of units and the shown position start at 0.
    void start(float step, float offset = 1.6f) noexcept;
    // The same loop, continued from the position a previous loop left: the shown position
    // becomes `shown` (the frame tile drawing goes on from the frame reader's position - 1).
    void continueFrom(float step, float offset, float shown) noexcept;

    // After the loop's k-th unit: position = step·k + offset.
    void reach(double k) noexcept;
    // Units finished by any thread: the count grows by `units` and the position follows it, so
    // that bands of rows finishing out of order still move the cursor forward.
    void advance(std::size_t units = 1) noexcept;
    // A loop that keeps its own position (the shift searches): the position as it sets it.
    void set(float position) noexcept;
    // A loop that applies the shown-position rule itself (the shift searches report the picture
    // they show): both positions become `shown`.
    void showAt(float shown) noexcept;

    float position() const noexcept { return position_.load(std::memory_order_relaxed); }
    // Units counted by advance() since the loop started.
    std::size_t units() const noexcept { return units_.load(std::memory_order_relaxed); }
    // BusyCursorShownPosition: the last position the cursor took.
    float shownPosition() const noexcept { return shown_.load(std::memory_order_relaxed); }
    // The picture of the shown position, 1 to 10: 1 before the first change, 10 for every
    // position past 10.
    int picture() const noexcept;
    // Raised with every start, so that a reader sees a new loop even at an equal picture.
    unsigned loop() const noexcept { return loop_.load(std::memory_order_relaxed); }

    // A request to stop, made by the window thread when the work's window or object goes: a long
    // loop looks at it between its units and ends early; what it leaves then is thrown away.
    void cancel() noexcept { cancelled_.store(true, std::memory_order_relaxed); }
    bool cancelled() const noexcept { return cancelled_.load(std::memory_order_relaxed); }
    // The flag itself, for a loop that is handed a flag to look at.
    const std::atomic<bool>* cancelFlag() const noexcept { return &cancelled_; }

    // Called on the advancing thread after the shown position changed, one change at a time (a
    // loop on the UI thread repaints its own sign from it, tests pace work with it; set it before
    // the loop's threads start).
    std::function<void(float shown)> onShown;

private:
    void show(float position) noexcept;

    std::atomic<float> position_{0.0f};
    std::atomic<float> shown_{0.0f};
    std::atomic<std::size_t> units_{0};
    std::atomic<unsigned> loop_{0};
    std::atomic<bool> cancelled_{false};
    std::mutex watched_;
    std::mutex advancing_;
    float step_ = 0.0f;  // set before the loop's threads start
    float offset_ = 1.6f;
};

// For passes that take an optional sink.
inline void advance(Progress* p, std::size_t units = 1) noexcept
{
    if (p) p->advance(units);
}

// For passes that take an optional sink: whether their work was asked to stop.
inline bool cancelled(const Progress* p) noexcept { return p && p->cancelled(); }

// The step of a loop over `units` rows that shows `pictures` pictures: pictures / units, or
// `pictures` for fewer than one unit (the Parts' 8 / H, with 8 for an empty image).
float stepOver(double pictures, long units) noexcept;

}  // namespace sv
