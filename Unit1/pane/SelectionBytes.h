#pragma once

#include "text/Text.h"

#include <cstddef>

namespace brenmar {

// A copy of selected bytes in pages of its own. A large one is copied by several threads at
// once, a slice each, so that Ctrl+C of a hundred megabytes holds the window for a few
// milliseconds rather than a frame's worth of page faults; its pages go back to the system as
// soon as it is cleared or goes.
class SelectionBytes {
  public:
    SelectionBytes() = default;
    explicit SelectionBytes(TextView bytes);
    ~SelectionBytes();
    SelectionBytes(SelectionBytes&& other) noexcept;
    SelectionBytes& operator=(SelectionBytes&& other) noexcept;
    SelectionBytes(const SelectionBytes&) = delete;
    SelectionBytes& operator=(const SelectionBytes&) = delete;

    TextView view() const { return {data_, size_}; }
    void clear();

  private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace brenmar
