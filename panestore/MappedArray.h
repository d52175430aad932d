#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace brenmar {

// Grows a block of pages from mmap to at least `bytes`, moving it with mremap (by its page
// table, never by copying); `block` may be null. Returns the new block and its size in bytes.
struct GrownPages {
    void* block;
    std::size_t bytes;
};
GrownPages GrowPages(void* block, std::size_t oldBytes, std::size_t bytes);
void ReleasePages(void* block, std::size_t bytes);

// A growing array of plain values in pages of its own. Unlike std::vector it never holds its
// old and new copy at once while it grows, and it leaves malloc's heap alone, so a pane holding
// a reply of hundreds of megabytes costs its bytes and no more.
template <typename T> class MappedArray {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    MappedArray() = default;
    ~MappedArray() { clear(); }
    MappedArray(const MappedArray&) = delete;
    MappedArray& operator=(const MappedArray&) = delete;

    const T* data() const { return data_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    std::size_t size() const { return size_; }
    T& operator[](std::size_t at) { return data_[at]; }
    const T& operator[](std::size_t at) const { return data_[at]; }

    void push_back(T value) {
        reserve(size_ + 1);
        data_[size_++] = value;
    }
    // Values added by growing are T{}.
    void resize(std::size_t size) {
        reserve(size);
        for (std::size_t at = size_; at < size; ++at) {
            data_[at] = T{};
        }
        size_ = size;
    }
    // Replaces the values [from, to) by `count` values from `values`.
    void replace(std::size_t from, std::size_t to, const T* values, std::size_t count) {
        const std::size_t size = size_ - (to - from) + count;
        reserve(size);
        if (to < size_ && to - from != count) {
            std::memmove(data_ + from + count, data_ + to, (size_ - to) * sizeof(T));
        }
        if (count != 0) {
            std::memcpy(data_ + from, values, count * sizeof(T));
        }
        size_ = size;
    }
    // Gives the pages back.
    void clear() {
        if (data_ != nullptr) {
            ReleasePages(data_, capacity_ * sizeof(T));
        }
        data_ = nullptr;
        size_ = 0;
        capacity_ = 0;
    }

  private:
    void reserve(std::size_t size) {
        if (size <= capacity_) {
            return;
        }
        // Half as much again: moving is cheap, so the steps may stay small.
        const std::size_t wanted =
            size > capacity_ + capacity_ / 2 ? size : capacity_ + capacity_ / 2;
        const GrownPages grown = GrowPages(data_, capacity_ * sizeof(T), wanted * sizeof(T));
        data_ = static_cast<T*>(grown.block);
        capacity_ = grown.bytes / sizeof(T);
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace brenmar
