#pragma once

#include <cstddef>

namespace brenmar {

// One change of the pane's store, as everything that follows the text reads it: the bytes
// [from, from + removed) were replaced by `inserted` bytes, and the lines [firstLine,
// firstLine + linesRemoved) that the replaced bytes touched became `linesInserted` lines. Lines
// before `firstLine` are as they were; the ones after the change are the same lines, moved by
// linesInserted - linesRemoved.
struct PaneChange {
    enum class Cause { Set, Arrived, Edited, Undone, Redone };
    Cause cause;
    std::size_t from;
    std::size_t removed;
    std::size_t inserted;
    std::size_t firstLine;
    std::size_t linesRemoved;
    std::size_t linesInserted;
};

// Told of every change of a store: first which bytes are about to be replaced, while the store
// still holds them, then what the change did.
class PaneChangeListener {
  public:
    virtual void storeChanging(std::size_t from, std::size_t to) = 0;
    virtual void storeChanged(const PaneChange& change) = 0;

  protected:
    ~PaneChangeListener() = default;
};

} // namespace brenmar
