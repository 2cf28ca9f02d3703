#pragma once
// What the user types or clicks while long work runs is dropped, not kept for later: a key or a
// click aimed at the windows as they stood must not answer a dialog that opens when the work ends
// (the frame-shift window after a project's frames), nor act on an object the work is changing.
// The one exception is the release of a press that began before the hold (a drag whose
// computation started while its button was still down): it passes through the press's window, as
// the window system gives it, so that the window lets go of its record of the press and the next
// move goes to the widget under the pointer; only the pressed widget's copy is kept, and given to
// it once no hold is left, so that no widget goes on believing its button is held.
#include <QObject>
#include <functional>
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

    // A press is going on in the program's windows: a press or a double click is being delivered,
    // or its drag goes on. A press whose release the program will never see is over: its widget or
    // window went or hid, a dialog took its window, or a later pointer event came without its
    // button. Work that would wait in a nested loop (a redraw) is not started during a press but
    // scheduled: the press reaches its widget whole first.
    static bool buttonHeld();
    // Runs `go` from the event loop once the click under way is over: no press goes on, the last
    // release has been delivered, no hold is left, and the double-click time has passed since the
    // last release with no new press, so that a press, its drag, its release and the second press
    // of a double click reach their targets before the work. Not run when `context` goes first.
    static void afterClick(QObject* context, std::function<void()> go);
    // Runs `go` from the event loop once no press goes on in the program's windows (at once, from
    // the event loop, when none does): what lands on a window the user may be dragging in (a map
    // drawn meanwhile, which lays the window out) waits for the drag's release. Holds and the
    // double-click time do not keep it waiting: it starts no wait of its own. Not run when
    // `context` goes first.
    static void whenNoPress(QObject* context, std::function<void()> go);

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};
