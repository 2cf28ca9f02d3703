#pragma once
// Splitting a range of indices over the machine's cores. Work is cut into contiguous chunks so
// that a caller can merge order-dependent results (first maximum, first prompt) chunk by chunk
// in index order, which reproduces the serial scan exactly.
#include <cstddef>
#include <functional>

namespace sv {

// Number of worker threads used by the passes (at least 1). Can be lowered for tests and
// benchmarks with setThreadCount; 0 restores the hardware default.
unsigned threadCount();
void setThreadCount(unsigned n);

// Calls body(begin, end, chunkIndex) for contiguous chunks covering [0, n). Chunks are numbered
// in index order; at most `maxChunks` chunks are used (0 = one per thread). Returns the number of
// chunks used. Runs serially when n is small or one thread is configured. More chunks than
// threads are shared out among the threads as they become free.
std::size_t parallelChunks(std::size_t n,
                           const std::function<void(std::size_t, std::size_t, std::size_t)>& body,
                           std::size_t maxChunks = 0);

// Convenience: calls body(i) for every i in [0, n), in parallel chunks.
void parallelFor(std::size_t n, const std::function<void(std::size_t)>& body);

}  // namespace sv
