/*
 * Replaces the global operator new and delete so that tests can make large allocations fail. The
 * forms of new go through allocate or allocateAligned, which ask refused first and report failure
 * as null; the throwing forms turn that null into std::bad_alloc and the nothrow forms return it.
 * setAllocationLimit writes the two atomics that refused reads, and passes the limit on to the
 * large buffers.
 */
#include "tests/allocation_limit.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#include "engine/core/large_buffer.h"

namespace {

std::atomic<std::size_t> g_limit{0};
// A default-constructed id belongs to no running thread, so at first nobody is exempt.
std::atomic<std::thread::id> g_exempt{};

// Judges a single request, not the memory in use: under a limit of 1000 bytes a request for 1000
// passes, however often it is repeated, and one for 1001 is refused.
bool refused(std::size_t n)
{
    const std::size_t limit = g_limit.load(std::memory_order_relaxed);
    return limit != 0 && n > limit && std::this_thread::get_id() != g_exempt.load(std::memory_order_relaxed);
}

void* allocate(std::size_t n)
{
    if (refused(n)) return nullptr;
    // malloc(0) may return null, which the callers would take for a failure.
    return std::malloc(n == 0 ? 1 : n);
}

void* allocateAligned(std::size_t n, std::align_val_t a)
{
    if (refused(n)) return nullptr;
    void* p = nullptr;
    // posix_memalign demands at least the alignment of a pointer, so a request for 4 is raised to
    // 8 on a 64-bit machine.
    const std::size_t align = static_cast<std::size_t>(a) < sizeof(void*) ? sizeof(void*) : static_cast<std::size_t>(a);
    if (posix_memalign(&p, align, n == 0 ? 1 : n) != 0) return nullptr;
    return p;
}

}  // namespace

namespace sv::testing {

void setAllocationLimit(std::size_t bytes, bool offThisThread)
{
    // Resetting the id matters when offThisThread is false, or a thread exempted earlier would
    // stay exempt.
    g_exempt.store(offThisThread ? std::this_thread::get_id() : std::thread::id{}, std::memory_order_relaxed);
    g_limit.store(bytes, std::memory_order_relaxed);
    // The large blocks of the parameter tables run out at the same size.
    sv::limitLargeBlocksForTests(bytes);
}

}  // namespace sv::testing

void* operator new(std::size_t n)
{
    if (void* p = allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n)
{
    if (void* p = allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new(std::size_t n, std::align_val_t a)
{
    if (void* p = allocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a)
{
    if (void* p = allocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned(n, a); }

// Memory from malloc and from posix_memalign is both released by free, so the sized, aligned and
// nothrow forms below can do the same.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
