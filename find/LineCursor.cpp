#include "find/LineCursor.h"

namespace brenmar {
namespace {

// Farther than this, the index finds a line sooner than walking line by line.
constexpr std::size_t WalkLimit = 4096;

} // namespace

std::size_t LineCursor::endOfLineAt(std::size_t start) const {
    const std::size_t lineBreak = FindLineBreak(store_.bytes(), start);
    return lineBreak == TextView::npos ? store_.size() : lineBreak;
}

void LineCursor::place(std::size_t line, std::size_t start) {
    line_ = line;
    start_ = start;
    end_ = endOfLineAt(start);
    sizeWhenPlaced_ = store_.size();
    placed_ = true;
}

void LineCursor::moveTo(std::size_t offset) {
    // Appended lines may have gone on with the last line.
    if (placed_ && end_ == sizeWhenPlaced_ && store_.size() != sizeWhenPlaced_) {
        place(line_, start_);
    }
    if (placed_ && offset >= start_ && offset <= end_ + 1) {
        return;
    }
    if (placed_ && offset > end_ && offset - end_ <= WalkLimit && end_ < store_.size()) {
        while (offset > end_ + 1 && end_ < store_.size()) {
            place(line_ + 1, end_ + 2);
        }
        return;
    }
    const std::size_t line = store_.lineOf(offset);
    place(line, store_.lineStart(line));
}

} // namespace brenmar
