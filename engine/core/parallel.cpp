#include "engine/core/parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace sv {

namespace {
std::atomic<unsigned> g_threads{0};

// Set while this thread runs chunks of a parallel call: a nested call then runs serially here
// instead of waiting on workers that may all be busy with the outer call.
thread_local bool t_insideChunks = false;

using Body = std::function<void(std::size_t, std::size_t, std::size_t)>;

// One parallel call: its chunks are taken one by one by whoever is free.
struct Job {
    const Body* body = nullptr;
    std::size_t n = 0, chunks = 0;
    std::size_t helpers = 0;                  // workers allowed to join besides the caller
    std::atomic<std::size_t> joined{0};       // workers that asked to join
    std::atomic<std::size_t> next{0};         // next chunk not yet taken
    std::vector<std::exception_ptr> errors;   // per chunk

    void work()
    {
        const bool outer = t_insideChunks;
        t_insideChunks = true;
        for (std::size_t c = next.fetch_add(1); c < chunks; c = next.fetch_add(1)) {
            try {
                (*body)(n * c / chunks, n * (c + 1) / chunks, c);
            } catch (...) {
                errors[c] = std::current_exception();
            }
        }
        t_insideChunks = outer;
    }
};

// Short wait of a thread that expects work within moments.
inline void pauseBriefly()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Workers that live for the whole program and wait for jobs, so that a pass of a few
// milliseconds does not pay for starting threads. After a job a worker keeps watching for the
// next one for a moment before it sleeps: the passes come in quick succession, and waking a
// sleeping thread can take longer than a whole pass. One caller at a time uses the pool; a second
// caller (another thread) meanwhile starts threads of its own for its call. The pool is never
// destroyed: at exit its idle workers are simply abandoned, so no static destructor can wait on
// them.
class Pool {
public:
    static Pool& instance()
    {
        static Pool* pool = new Pool;
        return *pool;
    }

    // Runs the job with up to `threads` threads (the caller included). False when the pool is
    // taken by another caller.
    bool run(Job& job, std::size_t threads)
    {
        std::unique_lock<std::mutex> callerLock(callers_, std::try_to_lock);
        if (!callerLock.owns_lock()) return false;
        bool sleeping = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            try {
                while (workers_ < threads - 1) {
                    std::thread(&Pool::loop, this).detach();
                    ++workers_;
                }
            } catch (const std::system_error&) {
                // No more threads to be had: the workers there are share the job.
            }
            job.helpers = std::min(threads - 1, workers_);
            job_ = &job;
            generation_.fetch_add(1, std::memory_order_release);
            sleeping = sleepers_ > 0;
        }
        if (sleeping) wake_.notify_all();
        job.work();
        // All chunks are taken; wait for the helpers still running theirs, and let no late
        // worker pick the job up once it is gone.
        std::unique_lock<std::mutex> lock(mutex_);
        job_ = nullptr;
        done_.wait(lock, [&] { return busy_ == 0; });
        return true;
    }

private:
    void loop()
    {
        std::uint64_t seen = 0;
        for (;;) {
            // Watch closely for a moment, then give the core to others between looks, then sleep.
            const auto watchStart = std::chrono::steady_clock::now();
            for (int spin = 0; generation_.load(std::memory_order_acquire) == seen; ++spin) {
                if ((spin & 63) != 63) {
                    pauseBriefly();
                    continue;
                }
                const auto watched = std::chrono::steady_clock::now() - watchStart;
                if (watched > kWatch) break;
                if (watched > kWatchClosely) std::this_thread::yield();
            }
            std::unique_lock<std::mutex> lock(mutex_);
            if (generation_.load() == seen) {
                ++sleepers_;
                wake_.wait(lock, [&] { return generation_.load() != seen; });
                --sleepers_;
            }
            seen = generation_.load();
            Job* job = job_;
            if (!job || job->joined.fetch_add(1) >= job->helpers) continue;
            ++busy_;
            lock.unlock();
            job->work();
            lock.lock();
            if (--busy_ == 0) done_.notify_all();
        }
    }

    static constexpr std::chrono::microseconds kWatchClosely{100}, kWatch{1000};
    std::mutex callers_;  // held by the caller whose job the pool runs
    std::mutex mutex_;    // guards the fields below; the generation only changes under it
    std::condition_variable wake_, done_;
    std::size_t workers_ = 0, sleepers_ = 0, busy_ = 0;
    std::atomic<std::uint64_t> generation_{0};
    Job* job_ = nullptr;
};

}  // namespace

unsigned threadCount()
{
    unsigned n = g_threads.load();
    if (n == 0) n = std::max(1u, std::thread::hardware_concurrency());
    return n;
}

void setThreadCount(unsigned n) { g_threads.store(n); }

std::size_t parallelChunks(std::size_t n, const Body& body, std::size_t maxChunks)
{
    if (n == 0) return 0;
    const std::size_t threads = threadCount();
    std::size_t chunks = maxChunks ? maxChunks : threads;
    chunks = std::max<std::size_t>(1, std::min(chunks, n));
    // Same chunking in every case; one thread, one chunk or a nested call runs the chunks in
    // order on this thread.
    const std::size_t useThreads = std::min(chunks, threads);
    if (useThreads == 1 || t_insideChunks) {
        for (std::size_t c = 0; c < chunks; ++c) body(n * c / chunks, n * (c + 1) / chunks, c);
        return chunks;
    }
    Job job;
    job.body = &body;
    job.n = n;
    job.chunks = chunks;
    job.errors.resize(chunks);
    if (!Pool::instance().run(job, useThreads)) {
        // The pool serves another caller (say, a training thread while the interface draws):
        // this call gets threads of its own for its length.
        job.helpers = useThreads - 1;
        std::vector<std::thread> helpers;
        helpers.reserve(job.helpers);
        for (std::size_t t = 0; t < job.helpers; ++t) {
            try {
                helpers.emplace_back([&job] { job.work(); });
            } catch (const std::system_error&) {
                break;  // no more threads to be had: the others take the chunks
            }
        }
        job.work();
        for (auto& t : helpers) t.join();
    }
    for (auto& e : job.errors)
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
