#include "engine/core/large_buffer.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace sv {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
std::atomic<std::size_t> g_testLimit{0};

void checkTestLimit(std::size_t bytes)
{
    const std::size_t limit = g_testLimit.load(std::memory_order_relaxed);
    if (limit != 0 && bytes > limit) throw std::bad_alloc();
}

std::size_t roundUp(std::size_t v, std::size_t to) { return (v + to - 1) / to * to; }
}  // namespace

#if defined(__linux__)

void limitLargeBlocksForTests(std::size_t bytes) { g_testLimit.store(bytes, std::memory_order_relaxed); }

void* allocateLargeBlock(std::size_t bytes)
{
    checkTestLimit(bytes);
    const std::size_t size = roundUp(bytes, kHugePage);
    // Map one huge page more than needed and trim both ends to a 2 MB boundary, so that every
    // huge page of the block can be backed by one.
    const std::size_t span = size + kHugePage;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto begin = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = roundUp(begin, kHugePage);
    if (aligned > begin) ::munmap(raw, aligned - begin);
    const std::uintptr_t tail = aligned + size;
    if (begin + span > tail) ::munmap(reinterpret_cast<void*>(tail), begin + span - tail);
    auto* p = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
    ::madvise(p, size, MADV_HUGEPAGE);  // a hint: without huge pages the block still works
#endif
    return p;
}

void freeLargeBlock(void* p, std::size_t bytes) noexcept
{
    if (p) ::munmap(p, roundUp(bytes, kHugePage));
}

bool largeBlockStartsZeroed(std::size_t bytes) { return bytes >= kLargeBlockBytes; }

bool zeroLargeBlock(void* block, std::size_t bytes) noexcept
{
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0) return false;
    // Whole pages go back to the system (a private anonymous mapping reads zeros there afterwards);
    // the few bytes after the last whole page are cleared by hand.
    const std::size_t whole = bytes / static_cast<std::size_t>(page) * static_cast<std::size_t>(page);
    if (whole > 0 && ::madvise(block, whole, MADV_DONTNEED) != 0) return false;
    std::memset(static_cast<char*>(block) + whole, 0, bytes - whole);
    return true;
}

#else

void limitLargeBlocksForTests(std::size_t bytes) { g_testLimit.store(bytes, std::memory_order_relaxed); }

void* allocateLargeBlock(std::size_t bytes)
{
    checkTestLimit(bytes);
    const std::size_t size = roundUp(bytes, kHugePage);
    void* p = std::aligned_alloc(kHugePage, size);
    if (!p) throw std::bad_alloc();
    return p;
}

void freeLargeBlock(void* p, std::size_t) noexcept { std::free(p); }

bool largeBlockStartsZeroed(std::size_t) { return false; }

bool zeroLargeBlock(void*, std::size_t) noexcept { return false; }

#endif

}  // namespace sv
