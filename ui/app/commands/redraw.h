#pragma once
// The redraw entry points that every part of the program calls after it has changed something
// the current object's map shows.
#include "ui/core/busy_pointer.h"  // the pointers the callers of a redraw set

class MDIForm1;

// Draws the current object's map in the current display mode into its result window and sets the
// default pointer. The window's map picture is sized for the map at once; the map is rendered in
// the background and lands in the window when it is ready, the user's input going on meanwhile. It
// does not test the frames; callers do where needed.
void ПерерисовкаГлавногоИзображения(MDIForm1& main);

// Recomputes the current object's parameter table from its frames, then redraws and refreshes
// its result window; for callers that have changed the brightness of the frames.
void ОбновлениеЯркости(MDIForm1& main);

// Repaints the current object's result window at once.
void refreshCurrentResultWindow(MDIForm1& main);
