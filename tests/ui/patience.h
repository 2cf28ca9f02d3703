#pragma once
// How long a window test waits for what is bound to happen: a work's end, a window's close, a map
// landing, a worker reaching its gate. The bound measures no speed of the program: it only turns a
// program that never gets there into a failure instead of a test that hangs, and lies far beyond
// what the small objects of the tests take on the busiest machine.
#include <QTest>
#include <utility>

namespace svtest {

inline constexpr int kPatienceMs = 120000;

// True once `done` holds; the window thread's events go on meanwhile.
template <class Condition>
[[nodiscard]] bool eventually(Condition done)
{
    return QTest::qWaitFor(std::move(done), kPatienceMs);
}

}  // namespace svtest
