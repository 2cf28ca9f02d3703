#pragma once
// Storage for large per-pixel planes that a parallel pass writes in full.
//
// `OverwriteAllocator` differs from std::allocator in two ways:
// - `resize` leaves new elements uninitialised (default-initialised), so a plane that is about
//   to be written in full is not cleared first on one thread;
// - large blocks come straight from the system, aligned to 2 MB and (on Linux) marked for
//   transparent huge pages. Their pages are then first touched, and faulted in, by whichever
//   thread writes them, and a huge page costs one fault instead of 512.
// Containers using it still zero on `assign(n, 0)` or `resize(n, 0)` as usual.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace sv {

// Blocks of at least this many bytes are mapped directly; smaller ones use operator new.
inline constexpr std::size_t kLargeBlockBytes = std::size_t{1} << 20;

// A block of `bytes` (>= kLargeBlockBytes) aligned to 2 MB, its content unspecified. Throws
// std::bad_alloc.
void* allocateLargeBlock(std::size_t bytes);
// Whether a new block of `bytes` comes from the system holding zeros (anonymous mappings do):
// a pass that writes it may then leave out every zero it would write.
bool largeBlockStartsZeroed(std::size_t bytes);
// Makes the first `bytes` of a block from allocateLargeBlock read as zeros, giving its pages back to
// the system instead of writing them (they come back cleared when next touched). False where the
// system cannot: the caller then writes the zeros itself.
bool zeroLargeBlock(void* block, std::size_t bytes) noexcept;
void freeLargeBlock(void* p, std::size_t bytes) noexcept;
// Tests: every large block of more than `bytes` fails as on a machine without more memory (0: no
// limit).
void limitLargeBlocksForTests(std::size_t bytes);

template <class T>
struct OverwriteAllocator {
    static_assert(std::is_trivially_copyable_v<T>, "for plain values only");
    using value_type = T;

    OverwriteAllocator() noexcept = default;
    template <class U>
    OverwriteAllocator(const OverwriteAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= kLargeBlockBytes) return static_cast<T*>(allocateLargeBlock(bytes));
        return static_cast<T*>(::operator new(bytes, std::align_val_t{alignof(T) < 64 ? 64 : alignof(T)}));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= kLargeBlockBytes)
            freeLargeBlock(p, bytes);
        else
            ::operator delete(p, std::align_val_t{alignof(T) < 64 ? 64 : alignof(T)});
    }

    // Value-less construction leaves the element as it is: that is what skips the clearing.
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const OverwriteAllocator&, const OverwriteAllocator&) noexcept { return true; }
};

}  // namespace sv
