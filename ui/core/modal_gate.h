#pragma once
// Work that ends while the user is inside a dialog must not pull another window over it: the
// completion that would bring its object to the front or open a dialog of its own waits here
// until the user's dialog is closed, then goes on as it would have.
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

// True while a modal dialog is open: one in a Scope, or any modal window of the program. (Window
// tests open their dialogs without blocking and leave some open: there only those in a Scope count.)
bool dialogOpen();

// Runs `go` now when no modal dialog is open; otherwise once the last one has closed, in the
// order asked. `go` does not run when `context` goes first.
void whenNoDialog(QObject* context, std::function<void()> go);
// Completions still waiting (for tests).
int waitingCount();

}  // namespace modal
