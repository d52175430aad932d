#pragma once

#include "text/Text.h"

#include <cstddef>

namespace brenmar {

// The pane's bytes as a gap buffer in pages of their own: [before][gap][after][room]. An edit
// moves the gap to where it happens, so its cost is the distance from the last edit, never the
// size of the text; arriving bytes go into the room at the end and leave the gap where it is.
// Growing moves the pages by their page table (mremap), never by copying.
//
// Reading a range that the gap splits closes the gap over it first (by the shorter way), so a
// view of it is one piece; the bytes read are the same, only where the gap lies changes, which
// is why those reads are const.
class GapBuffer {
  public:
    GapBuffer() = default;
    ~GapBuffer();
    GapBuffer(const GapBuffer&) = delete;
    GapBuffer& operator=(const GapBuffer&) = delete;

    std::size_t size() const { return before_ + after_; }
    char at(std::size_t offset) const {
        return offset < before_ ? data_[offset] : data_[offset + gap_];
    }
    // The bytes [from, from + length) as one piece.
    TextView view(std::size_t from, std::size_t length) const;
    TextView all() const { return view(0, size()); }
    // Where the next CR LF at or after `from` begins, or TextView::npos; the gap stays.
    std::size_t findLineBreak(std::size_t from) const;

    // Replaces the bytes [from, to) by `count` bytes from `bytes`.
    void replace(std::size_t from, std::size_t to, const char* bytes, std::size_t count);
    // Gives the pages back.
    void clear();
    // Trades pages with `other`: no byte is copied.
    void swap(GapBuffer& other) noexcept;

  private:
    void moveGapTo(std::size_t offset) const;
    // Makes the room at the end hold at least `bytes`.
    void reserveRoom(std::size_t bytes);

    mutable char* data_ = nullptr;
    std::size_t capacity_ = 0;
    mutable std::size_t before_ = 0;
    std::size_t gap_ = 0;
    mutable std::size_t after_ = 0;
};

} // namespace brenmar
