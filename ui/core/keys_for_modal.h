#pragma once
// Keys typed toward a window that a modal dialog blocks are not thrown away. A key typed in the
// moment a dialog opens, or in the moment a box over it closes, reaches the window system before
// the dialog has the keyboard: it is given to the window that had it (the main window, the box
// that closed), which the dialog blocks, and a blocked window drops every key. Such keys are held,
// in the order they came, and given to the dialog as soon as it has the keyboard; the keys typed
// after them wait behind them, so that nothing typed is lost or changes its place.
//
// Acts under the X window system; elsewhere the window system itself gives the keys to the window
// in front.
class QWindow;

namespace keys_for_modal {

// Whether the modal window in front blocks `w`, as the application judges it: every window but
// that one and the windows over it (its boxes, its pop-ups) when it blocks the whole application,
// the windows beneath it when it blocks only its own; a pop-up or a tooltip never. (Judged by the
// window in front alone, it never counts as blocked a window the application lets keys reach.)
bool blocked(const QWindow* w);

// Starts holding such keys, for the rest of the run (once is enough; later calls do nothing).
void holdKeysForModalDialogs();

}  // namespace keys_for_modal
