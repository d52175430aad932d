#include "whois/ByteBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace brenmar {

ByteBuffer::~ByteBuffer() {
    std::free(data_);
}

void ByteBuffer::reserve(std::size_t size) {
    if (size <= capacity_) {
        return;
    }
    // Half as much again: realloc remaps large blocks, so the steps may stay small.
    std::size_t capacity = capacity_ + capacity_ / 2;
    if (capacity < size) {
        capacity = size;
    }
    if (capacity < 4096) {
        capacity = 4096;
    }
    void* grown = std::realloc(data_, capacity);
    if (grown == nullptr) {
        throw std::bad_alloc();
    }
    data_ = static_cast<char*>(grown);
    capacity_ = capacity;
}

void ByteBuffer::replace(std::size_t from, std::size_t to, TextView bytes) {
    const std::size_t removed = to - from;
    const std::size_t size = size_ - removed + bytes.size();
    reserve(size);
    if (to < size_ && removed != bytes.size()) {
        std::memmove(data_ + from + bytes.size(), data_ + to, size_ - to);
    }
    if (!bytes.empty()) {
        std::memcpy(data_ + from, bytes.data(), bytes.size());
    }
    size_ = size;
}

void ByteBuffer::clear() {
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

} // namespace brenmar
