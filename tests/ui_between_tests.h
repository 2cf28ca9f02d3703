#pragma once
// What one window test leaves behind in the process is put back before the next one starts, so
// that no test depends on which tests ran before it (the pointer where a test moves it, a button
// or a key still held, a window left open, a hook or a mode left set).
#include <gtest/gtest.h>

// The listener that does it after every test; gtest owns it once appended to its listeners. Made
// after the application and before the first test: the program's hooks are put back as they
// stand then.
::testing::TestEventListener* betweenWindowTests();

// What the listener does: every top-level widget deleted, the program's test hooks and modes,
// the application's pointer shape and font put back, and the pointer put away from every window
// with no button or key held.
void leaveNothingBehind();
