#pragma once
// What the user types or clicks while long work runs is dropped, not kept for later: a key or a
// click aimed at the windows as they stood must not answer a dialog that opens when the work ends
// (the frame-shift window after a project's frames), nor act on an object the work is changing.
// The one exception is the release of a press that began before the hold (a click whose own
// handling waits for a redraw): it is kept, and given to the press's widget once no hold is left,
// so that no widget goes on believing its button is held.
#include <memory>

class InputHold {
public:
    enum Reach {
        // Keys, shortcuts, clicks and the wheel; the pointer still moves over the windows (a
        // computation, which runs from the program's own event loop).
        Acting,
        // Also the pointer's moves, drags and the window system's close boxes: a command waits for
        // its work in a nested event loop, and nothing of the user's may act in its middle. A
        // window whose close box was clicked meanwhile closes once no hold is left and the command
        // has returned.
        Everything,
    };
    explicit InputHold(Reach reach = Acting);
    ~InputHold();
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};
