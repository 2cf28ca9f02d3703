#pragma once
// The main window's brightness-gradation analysis of the current selection and the hand-offs of
// the gradation window's commands (refill, then the analysis again).
#include <functional>

class FormAnaliz2;
class MDIForm1;

// `Command5`: the analysis of the current object's selection into the gradation window, after
// its notes; then `then` (also when there is nothing to analyse).
void gradationCommand5(MDIForm1& main, std::function<void()> then = {});
// The same for object n (1..10), the one the gradation window holds when its commands rerun it.
void gradationCommand5(MDIForm1& main, int n, std::function<void()> then);

// The gradation window with its commands connected to `main`.
FormAnaliz2* gradationWindow(MDIForm1& main);

// Object n's selection in force changed or its table was made again: the gradation window, while
// it shows a run of that object, runs the analysis again (without the notes, and without coming to
// the front) over the selection in force where it has pixels, else over the region it shows, once
// the work running on the object has ended, unless it shows that very region of that table.
void gradationFollowsObject(MDIForm1& main, int n);
