#pragma once

#include "whois/Text.h"

#include <cstddef>

namespace brenmar {

// A growing run of bytes kept in one block from malloc. Growing goes through realloc, which
// moves a large block by remapping its pages instead of copying them, so a buffer of hundreds
// of megabytes never holds its old and its new copy at once as std::string would.
class ByteBuffer {
  public:
    ByteBuffer() = default;
    ~ByteBuffer();
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    TextView view() const { return {data_, size_}; }
    std::size_t size() const { return size_; }

    void append(TextView bytes) { replace(size_, size_, bytes); }
    // Replaces the bytes [from, to) by `bytes`.
    void replace(std::size_t from, std::size_t to, TextView bytes);
    void clear();

  private:
    void reserve(std::size_t size);

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace brenmar
