#pragma once
// A running FNV-1a digest for the tests that pin a pass's outputs bit for bit: values, whole
// containers of plain values (their size first) and raw bytes are fed in a fixed order.
#include <cstddef>
#include <cstdint>

namespace sv::testing {

struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <typename T>
    void value(const T& v)
    {
        bytes(&v, sizeof v);
    }
    template <typename C>
    void all(const C& c)
    {
        value(c.size());
        bytes(c.data(), c.size() * sizeof(*c.data()));
    }
};

}  // namespace sv::testing
