#pragma once
// Whether a focus event is a move within the window. The focus also leaves a control when a
// message box or another window is activated, a popup opens or the menu bar is entered, and it
// comes back to the control when they close; those are no moves within the window. A window that
// checks a control as the focus leaves it asks this (a warning box of the check itself would
// otherwise run the check again), and so does one whose controls act on the focus arriving (the
// focus given back by a closed menu is no choice of the user).
#include <QFocusEvent>

inline bool focusMovedWithinWindow(const QFocusEvent& e)
{
    const Qt::FocusReason why = e.reason();
    return why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason && why != Qt::MenuBarFocusReason;
}
