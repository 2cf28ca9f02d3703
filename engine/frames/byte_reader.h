#pragma once
// Bounds-checked little-endian reads over the bytes of a file held in memory. Every frame reader
// goes through it, so that no header value can make a read leave the file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace sv {

class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit ByteReader(const std::vector<std::uint8_t>& bytes) : data_(bytes.data()), size_(bytes.size()) {}

    std::size_t size() const { return size_; }
    const std::uint8_t* data() const { return data_; }

    // True when [offset, offset + count) lies inside the file; safe against overflow.
    bool has(std::uint64_t offset, std::uint64_t count) const
    {
        return offset <= size_ && count <= size_ - offset;
    }

    // Reads at 0-based offsets; empty when the value does not lie inside the file.
    std::optional<std::uint8_t> u8(std::uint64_t offset) const
    {
        if (!has(offset, 1)) return std::nullopt;
        return data_[offset];
    }
    // The 16-bit word: low byte first. The word at 1-based file position p is u16(p - 1).
    std::optional<std::uint16_t> u16(std::uint64_t offset) const
    {
        if (!has(offset, 2)) return std::nullopt;
        return static_cast<std::uint16_t>(data_[offset] | (data_[offset + 1] << 8));
    }
    std::optional<std::uint32_t> u32(std::uint64_t offset) const
    {
        if (!has(offset, 4)) return std::nullopt;
        return static_cast<std::uint32_t>(data_[offset]) | (static_cast<std::uint32_t>(data_[offset + 1]) << 8) |
               (static_cast<std::uint32_t>(data_[offset + 2]) << 16) |
               (static_cast<std::uint32_t>(data_[offset + 3]) << 24);
    }
    std::optional<std::int32_t> i32(std::uint64_t offset) const
    {
        auto v = u32(offset);
        if (!v) return std::nullopt;
        return static_cast<std::int32_t>(*v);
    }

    // Unchecked reads for inner loops whose whole range the caller has checked with has().
    std::uint8_t byteAt(std::size_t offset) const { return data_[offset]; }
    std::uint16_t wordAt(std::size_t offset) const
    {
        return static_cast<std::uint16_t>(data_[offset] | (data_[offset + 1] << 8));
    }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace sv
