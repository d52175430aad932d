#pragma once

#include "Unit1/pane/PanePosition.h"

#include <cstddef>

namespace brenmar {

class PaneLayout;
class PaneStore;

// The pane's caret and the other end of its selection, as byte offsets into the store, with the
// x the caret keeps while moving up and down; and the places they can go, as the lines are laid
// out: where a move takes a caret, the bytes between two places, the word at a place.
class PaneCaret {
  public:
    enum class Move {
        Left,
        Right,
        WordLeft,
        WordRight,
        Up,
        Down,
        RowStart,
        RowEnd,
        Start,
        End,
        PageUp,
        PageDown
    };
    struct ByteRange {
        std::size_t from;
        std::size_t to;
    };

    PaneCaret(const PaneStore& store, const PaneLayout& layout);

    std::size_t offset() const { return offset_; }
    std::size_t anchor() const { return anchor_; }
    bool hasSelection() const { return anchor_ != offset_; }
    ByteRange selected() const;
    void place(std::size_t anchor, std::size_t offset);
    // The x the caret keeps while moving up and down, or -1 for none.
    int wantedX() const { return wantedX_; }
    void setWantedX(int x) { wantedX_ = x; }

    PanePosition positionOf(std::size_t offset) const;
    // The bytes of the character at `position`, clamped into the text.
    std::size_t offsetOf(PanePosition position) const;
    // The bytes of the characters from `from` to `to`.
    ByteRange bytesBetween(PanePosition from, PanePosition to) const;
    // The bytes of the word (or the run between words) at `offset`; a name a reply gives (a host,
    // an e-mail address, an IP address, a handle) is one word.
    ByteRange wordAt(std::size_t offset) const;
    // The bytes of the whole line at `offset` with its line break, as a third click selects it.
    ByteRange lineAt(std::size_t offset) const;
    // Where `move` takes a caret at `from`; up and down go to x `wantedX`, or to the caret's
    // own x when it is -1. A page is the view's to turn: PageUp and PageDown stay.
    std::size_t moved(std::size_t from, Move move, int wantedX) const;
    // The x of the place `offset` on its row.
    int xOf(std::size_t offset) const;

  private:
    const PaneStore& store_;
    const PaneLayout& layout_;
    std::size_t offset_ = 0;
    std::size_t anchor_ = 0;
    int wantedX_ = -1;
};

} // namespace brenmar
