#pragma once
// What every window of the program does with the keyboard the same way, whatever kind of window it
// is (a dialog, a window of its own, a subwindow of the main window).
class QWidget;

namespace window_keys {

// Return and keypad Enter press the window's focused button as Space does. A button of a dialog
// answers Return only when it is the dialog's default, and a button of any other window never
// does: a window whose buttons should be pressed from the keyboard asks for this once, for its
// own buttons and those of its subwindows. It acts on enabled push and tool buttons that are no
// switches (a check box, an option button or a tool that stays pressed keeps the key for its
// window); where no button has the focus, the key goes on to the window, to its default button if
// it has one. A held key presses once. In a dialog with a default button the default frame goes
// with the focus, so that it always stands on the button Return presses: on the focused button,
// and back on the dialog's default once the focus leaves the buttons.
void pressFocusedButtonOnReturn(QWidget* window);

// Gives `control` the focus each time its window is shown, the first time and after every hide,
// wherever a click left the focus before.
void focusOnEveryShowing(QWidget* window, QWidget* control);

}  // namespace window_keys
