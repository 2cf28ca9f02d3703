#pragma once
// A window shown to be typed into at once (a question that asks for numbers) has the keyboard only
// once the window manager has made it the active window, a moment after it shows. The keys the
// user types meanwhile, the question already in sight, would reach the window that still has the
// keyboard (the map the question was asked from) and be lost there. From the moment the window
// shows until it is the active window, the keys the window system gives to any other window of the
// program go to the window's focused control instead, each press and release in the order typed,
// and no shortcut of the other window takes them. Where the window opened at a release of a
// widget watched by keysWaitForPointerOver, a key typed before that release is not the window's:
// it goes where it was going.
//
// It ends as soon as the window is active, hidden or closed, the user presses a mouse button
// anywhere, or another window is made active: from then on keys are where the user puts them.
class QWidget;

// Starts it for `window`, which has just been shown; a start before it for the same window ends.
void takeKeysUntilActive(QWidget& window);

// A window like that may open at the release of a press on `widget` (a map whose rectangle asks its
// shape). A window manager may hold the pointer's events back from a press until it has looked at
// it, while the keys typed meanwhile go on: the keys typed right after the release would then reach
// the program before the press and the release, and act where the keyboard was before the window
// opened. Keys typed while the pointer is over `widget` therefore wait until the program has been
// given every pointer event the window system had before them, and then go on in the order typed:
// to the window opened at the release, when it opened, or where they were going. Where the window
// system cannot be asked (no X11), keys go on at once.
void keysWaitForPointerOver(QWidget& widget);
