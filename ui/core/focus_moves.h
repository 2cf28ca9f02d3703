#pragma once
// Whether a lost focus went to another control of the same window. A window that checks a control
// as the focus leaves it asks this: the focus also goes when a message box or another window is
// activated, a popup opens or the menu bar is entered, and those are no moves within the window
// (a warning box of the check itself would otherwise run the check again).
#include <QFocusEvent>

inline bool focusMovedWithinWindow(const QFocusEvent& e)
{
    const Qt::FocusReason why = e.reason();
    return why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason && why != Qt::MenuBarFocusReason;
}
