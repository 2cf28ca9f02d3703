#pragma once
// How many chunks the network's passes cut a set of pixels into.
#include <cstddef>

#include "engine/core/parallel.h"

namespace sv {

// How many chunks a pass cuts `pixels` into, given what a pixel costs the pass on one thread
// (nanoseconds, as measured on the passes of a training iteration). A pass of less than half a
// millisecond of work stays on the calling thread: on the shared 8-core machine where the passes
// were measured (load about 30), calls below that were no faster on 8 threads than on one, as
// waking the others and waiting for the last of them cost what they saved. Larger passes get
// `perThread` chunks per thread, more than one where the cost of a pixel varies, so that a thread
// that finishes early takes another chunk.
constexpr double kParallelPassNanoseconds = 500e3;

inline std::size_t networkChunks(std::size_t pixels, double nanosecondsPerPixel, std::size_t perThread = 1)
{
    return static_cast<double>(pixels) * nanosecondsPerPixel < kParallelPassNanoseconds ? 1 : threadCount() * perThread;
}

// Calls body(row) for rows 0..n−1 in parallel, in chunks of a few rows that the threads take as
// they become free: a thread held back by other work leaves its later rows to the others.
template <typename Body>
void forEachRowShared(std::size_t n, const Body& body)
{
    parallelChunks(n, [&](std::size_t b, std::size_t e, std::size_t) {
        for (std::size_t i = b; i < e; ++i) body(i);
    }, 8 * threadCount());
}

}  // namespace sv
