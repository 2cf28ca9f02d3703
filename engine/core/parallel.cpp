#include "engine/core/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace sv {

namespace {
std::atomic<unsigned> g_threads{0};
}

unsigned threadCount()
{
    unsigned n = g_threads.load();
    if (n == 0) n = std::max(1u, std::thread::hardware_concurrency());
    return n;
}

void setThreadCount(unsigned n) { g_threads.store(n); }

std::size_t parallelChunks(std::size_t n,
                           const std::function<void(std::size_t, std::size_t, std::size_t)>& body,
                           std::size_t maxChunks)
{
    if (n == 0) return 0;
    std::size_t chunks = maxChunks ? maxChunks : threadCount();
    chunks = std::max<std::size_t>(1, std::min(chunks, n));
    if (chunks == 1 || threadCount() == 1) {
        if (chunks == 1) {
            body(0, n, 0);
            return 1;
        }
        // Same chunking as the parallel case, run in order on this thread.
        for (std::size_t c = 0; c < chunks; ++c) body(n * c / chunks, n * (c + 1) / chunks, c);
        return chunks;
    }
    // At most one worker per thread; each takes the next chunk not yet taken, so that a thread
    // the system holds back leaves its share to the others.
    std::vector<std::exception_ptr> errors(chunks);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t c = next.fetch_add(1); c < chunks; c = next.fetch_add(1)) {
            try {
                body(n * c / chunks, n * (c + 1) / chunks, c);
            } catch (...) {
                errors[c] = std::current_exception();
            }
        }
    };
    const std::size_t threads = std::min<std::size_t>(chunks, threadCount());
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t) workers.emplace_back(work);
    work();
    for (auto& t : workers) t.join();
    for (auto& e : errors)
        if (e) std::rethrow_exception(e);
    return chunks;
}

void parallelFor(std::size_t n, const std::function<void(std::size_t)>& body)
{
    parallelChunks(n, [&](std::size_t b, std::size_t e, std::size_t) {
        for (std::size_t i = b; i < e; ++i) body(i);
    });
}

}  // namespace sv
