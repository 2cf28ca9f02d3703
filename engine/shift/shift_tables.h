#pragma once
// Tables indexed by whole-pixel shifts, each index running from -N to N. The dense table holds
// every cell; the sparse one holds only the cells written so far and reads the others as its
// fill value, so that a table of 9^8 cells costs memory only for what a search has visited.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace sv {

template <typename T, int Dims>
class ShiftTable {
public:
    // Creates the table afresh with bounds -n..n on every index, every cell set to `fill`.
    // Throws std::bad_alloc when the memory is not there.
    void create(int n, T fill)
    {
        n_ = n;
        std::size_t cells = 1;
        for (int d = 0; d < Dims; ++d) cells *= static_cast<std::size_t>(2 * n + 1);
        cells_.assign(cells, fill);
    }
    void fill(T value) { std::fill(cells_.begin(), cells_.end(), value); }
    void release() { cells_ = {}; n_ = 0; }
    bool empty() const { return cells_.empty(); }
    int range() const { return n_; }
    std::size_t size() const { return cells_.size(); }

    template <typename... I>
    T& operator()(I... idx) { return cells_[offset({static_cast<int>(idx)...})]; }
    template <typename... I>
    const T& operator()(I... idx) const { return cells_[offset({static_cast<int>(idx)...})]; }
    // True when every index lies within -N..N.
    template <typename... I>
    bool contains(I... idx) const
    {
        if (cells_.empty()) return false;
        for (int v : {static_cast<int>(idx)...})
            if (v < -n_ || v > n_) return false;
        return true;
    }

private:
    std::size_t offset(std::array<int, Dims> idx) const
    {
        std::size_t o = 0;
        const auto side = static_cast<std::size_t>(2 * n_ + 1);
        for (int v : idx) o = o * side + static_cast<std::size_t>(v + n_);
        return o;
    }
    int n_ = 0;
    std::vector<T> cells_;
};

// A shift table whose number of indices is chosen when it is created (the compensator tables
// have two more or two fewer depending on the reference frame). Unwritten cells read as the fill.
template <typename T>
class SparseShiftTable {
public:
    void create(int n, int dims, T fill)
    {
        n_ = n;
        dims_ = dims;
        fill_ = fill;
        cells_.clear();
    }
    void release() { cells_ = {}; dims_ = 0; }
    bool exists() const { return dims_ > 0; }
    int dims() const { return dims_; }
    int range() const { return n_; }
    std::size_t written() const { return cells_.size(); }

    T get(const int* idx) const
    {
        const auto it = cells_.find(key(idx));
        return it == cells_.end() ? fill_ : it->second;
    }
    void set(const int* idx, T value) { cells_[key(idx)] = value; }
    bool contains(const int* idx) const
    {
        for (int d = 0; d < dims_; ++d)
            if (idx[d] < -n_ || idx[d] > n_) return false;
        return dims_ > 0;
    }

private:
    std::uint64_t key(const int* idx) const
    {
        std::uint64_t k = 0;
        const auto side = static_cast<std::uint64_t>(2 * n_ + 1);
        for (int d = 0; d < dims_; ++d) k = k * side + static_cast<std::uint64_t>(idx[d] + n_);
        return k;
    }
    int n_ = 0;
    int dims_ = 0;
    T fill_{};
    std::unordered_map<std::uint64_t, T> cells_;
};

}  // namespace sv
