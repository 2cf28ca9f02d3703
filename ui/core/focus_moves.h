#pragma once
// Whether a focus event is a move within the window. The focus also leaves a control when a
// message box or another window is activated, a popup opens or the menu bar is entered, and it
// comes back to the control when they close; those are no moves within the window. A window that
// checks a control as the focus leaves it asks this (a warning box of the check itself would
// otherwise run the check again), and so does one whose controls act on the focus arriving (the
// focus given back by a closed menu is no choice of the user).
#include <QFocusEvent>
#include <QWidget>

inline bool focusMovedWithinWindow(const QFocusEvent& e)
{
    const Qt::FocusReason why = e.reason();
    return why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason && why != Qt::MenuBarFocusReason;
}

// Hides a control without handing its focus on along the chain. A focused control that hides, or
// one that its window gives the focus back to when it is active again (a dialog the control opened
// has just closed), passes the focus to the next control in the chain, which may lie in another
// object's subwindow; the area then activates that window, and the next command acts for its
// object. The focus goes to `keeper`, in the control's own window, instead.
inline void hideKeepingFocusWith(QWidget* control, QWidget* keeper)
{
    if (!control) return;
    const QWidget* held = control->window()->focusWidget();
    if (keeper && held && (held == control || control->isAncestorOf(held))) keeper->setFocus(Qt::OtherFocusReason);
    control->hide();
}
