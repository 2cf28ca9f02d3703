#pragma once
// A question that asks for numbers opens with the keyboard in its first box, its text selected:
// the number typed as soon as the window shows replaces what the box showed, and Tab goes on to
// the next box, whose text the Tab selects in turn. Typing at once would otherwise land on the
// question's option buttons, which drop the digits, and the Tab carry the next number into the
// first box. A box that is disabled (its option not chosen) takes nothing: the keyboard then
// starts where the window's own order puts it.
#include <QLineEdit>

inline void openWithKeyboardIn(QLineEdit* box)
{
    if (!box || !box->isEnabled()) return;
    // All of it selected with the cursor at its start: a text longer than the box shows its
    // beginning, as the box showed it.
    box->setSelection(static_cast<int>(box->text().size()), -static_cast<int>(box->text().size()));
    // Before the window shows, this names the control its activation gives the keyboard to.
    box->setFocus(Qt::OtherFocusReason);
}
