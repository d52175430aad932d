#pragma once

#include "panestore/PaneStore.h"

#include <cstddef>

namespace brenmar {

// The pane line that holds a byte, found by counting the line breaks on from the place asked for
// before when that is near, as a walk through the text asks, and through the store's index
// otherwise.
class LineCursor {
  public:
    explicit LineCursor(const PaneStore& store) : store_(store) {}

    // Moves to the line holding `offset` (an offset on a CR LF belongs to the line it ends).
    void moveTo(std::size_t offset);
    std::size_t line() const { return line_; }
    std::size_t start() const { return start_; }

  private:
    void place(std::size_t line, std::size_t start);

    const PaneStore& store_;
    bool placed_ = false;
    std::size_t line_ = 0;
    std::size_t start_ = 0;
    // No CR LF begins in [start_, known_), so every offset up to known_ + 1 is in the line.
    std::size_t known_ = 0;
};

} // namespace brenmar
