#include "panestore/GapBuffer.h"

#include "panestore/MappedArray.h"
#include "panestore/PaneStore.h"

#include <algorithm>
#include <cstring>

namespace brenmar {
namespace {

// A gap that must grow grows by at least this much, or by what is put in, whichever is more, so
// that typing and repeated pastes move the bytes after the gap only now and then.
constexpr std::size_t GapStep = 64 * 1024;

} // namespace

GapBuffer::~GapBuffer() {
    clear();
}

void GapBuffer::clear() {
    if (data_ != nullptr) {
        ReleasePages(data_, capacity_);
    }
    data_ = nullptr;
    capacity_ = 0;
    before_ = 0;
    gap_ = 0;
    after_ = 0;
}

void GapBuffer::swap(GapBuffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(capacity_, other.capacity_);
    std::swap(before_, other.before_);
    std::swap(gap_, other.gap_);
    std::swap(after_, other.after_);
}

void GapBuffer::moveGapTo(std::size_t offset) const {
    if (offset < before_) {
        const std::size_t moved = before_ - offset;
        std::memmove(data_ + offset + gap_, data_ + offset, moved);
        before_ = offset;
        after_ += moved;
    } else if (offset > before_) {
        const std::size_t moved = offset - before_;
        std::memmove(data_ + before_, data_ + before_ + gap_, moved);
        before_ = offset;
        after_ -= moved;
    }
}

TextView GapBuffer::view(std::size_t from, std::size_t length) const {
    if (data_ == nullptr) {
        return {};
    }
    if (from < before_ && from + length > before_) {
        // The shorter way: the bytes before the gap that are in the range go behind it, or the
        // ones after it go before it.
        moveGapTo(before_ - from <= from + length - before_ ? from : from + length);
    }
    return {data_ + (from < before_ ? from : from + gap_), length};
}

std::size_t GapBuffer::findLineBreak(std::size_t from) const {
    if (data_ == nullptr) {
        return TextView::npos;
    }
    if (from < before_) {
        if (const std::size_t found = FindLineBreak(TextView(data_, before_), from);
            found != TextView::npos) {
            return found;
        }
        // A CR LF the gap splits.
        if (after_ > 0 && before_ - 1 >= from && data_[before_ - 1] == '\r' &&
            data_[before_ + gap_] == '\n') {
            return before_ - 1;
        }
    }
    const std::size_t start = std::max(from, before_) - before_;
    const std::size_t found = FindLineBreak(TextView(data_ + before_ + gap_, after_), start);
    return found == TextView::npos ? found : found + before_;
}

void GapBuffer::reserveRoom(std::size_t bytes) {
    const std::size_t needed = before_ + gap_ + after_ + bytes;
    if (needed <= capacity_) {
        return;
    }
    const GrownPages grown =
        GrowPages(data_, capacity_, std::max(needed, capacity_ + capacity_ / 2));
    data_ = static_cast<char*>(grown.block);
    capacity_ = grown.bytes;
}

void GapBuffer::replace(std::size_t from, std::size_t to, const char* bytes, std::size_t count) {
    if (from == to && from == size()) {
        // Arriving bytes: into the room at the end, wherever the gap is.
        if (count == 0) {
            return;
        }
        // A gap without room gets some while few bytes are behind it, so that the first edit
        // after a large reply need not move the whole reply to make room.
        if (gap_ < GapStep && after_ <= GapStep) {
            reserveRoom(GapStep - gap_ + count);
            std::memmove(data_ + before_ + GapStep, data_ + before_ + gap_, after_);
            gap_ = GapStep;
        }
        reserveRoom(count);
        std::memcpy(data_ + before_ + gap_ + after_, bytes, count);
        after_ += count;
        return;
    }
    moveGapTo(from);
    gap_ += to - from;
    after_ -= to - from;
    if (count > gap_) {
        const std::size_t extra = count - gap_ + std::max(GapStep, count);
        reserveRoom(extra);
        std::memmove(data_ + before_ + gap_ + extra, data_ + before_ + gap_, after_);
        gap_ += extra;
    }
    if (count != 0) {
        std::memcpy(data_ + before_, bytes, count);
    }
    before_ += count;
    gap_ -= count;
}

} // namespace brenmar
