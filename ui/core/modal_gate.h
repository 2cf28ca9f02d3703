#pragma once
// Work that ends while the user is inside a dialog, or while a command waits for its own work,
// must not pull another window over it nor act in the middle of that command: the completion
// that would bring its object to the front, open a dialog of its own or start a computation waits
// here until the dialog is closed and the command has returned, then goes on as it would have.
#include <QObject>
#include <functional>

namespace modal {

// A dialog running its own event loop while this lives (modal::run, the file dialogs); counted
// so that a dialog the window system draws itself is seen as well.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// A command waiting for its own work in a nested event loop while this lives (a project's frame
// reads, a frame load, a save, a map drawing), or a computation holding the user's input back:
// what other work's end would do waits for it as for a dialog.
class CommandWait {
public:
    CommandWait();
    ~CommandWait();
    CommandWait(const CommandWait&) = delete;
    CommandWait& operator=(const CommandWait&) = delete;
};

// True while a modal dialog is open: one in a Scope, or any modal window of the program. (Window
// tests open their dialogs without blocking and leave some open: there only those in a Scope count.)
bool dialogOpen();
// True while a completion must wait: a dialog is open or a command waits for its work.
bool completionsHeld();

// Runs `go` now when nothing holds completions back and none waits before it; otherwise once the
// last dialog has closed and no command waits, in the order asked. `go` does not run when
// `context` goes first, nor once the object `owner` (an sv::ImageObject) has been let go of.
void whenNoDialog(QObject* context, std::function<void()> go, const void* owner = nullptr);
// The object `owner` is replaced or closed: what waits for it is dropped.
void dropOwnedBy(const void* owner);
// Completions still waiting (for tests).
int waitingCount();

}  // namespace modal
