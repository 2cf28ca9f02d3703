#pragma once
// Running out of memory on demand: while a limit is set, every allocation of more than that many
// bytes fails with std::bad_alloc, the large blocks of the parameter tables included, as on a
// machine that has no more memory. The test executables replace the global allocation functions
// for this (tests/allocation_limit.cpp); nothing else changes while no limit is set.
#include <cstddef>

namespace sv::testing {

// With `offThisThread`, the calling thread (a window test's UI thread) allocates as usual and only
// the others (the work runner's) run out: the windows keep painting while the work fails.
void setAllocationLimit(std::size_t bytes, bool offThisThread = false);  // 0: no limit

struct AllocationLimit {
    explicit AllocationLimit(std::size_t bytes, bool offThisThread = false) { setAllocationLimit(bytes, offThisThread); }
    ~AllocationLimit() { setAllocationLimit(0); }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

}  // namespace sv::testing
