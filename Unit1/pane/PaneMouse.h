#pragma once

#include "Unit1/pane/PaneCaret.h"

#include <QElapsedTimer>
#include <QPoint>

#include <cstddef>
#include <optional>

namespace brenmar {

// What the left button is in the middle of in the pane, and what each step of a gesture asks
// for: a click places the caret, a drag from it selects, a double click selects a word and a
// drag after it whole words, a third click the line, and a press on the selection may start
// dragging the selection's bytes away. The widget reads the events and does what it is told.
class PaneMouse {
  public:
    using ByteRange = PaneCaret::ByteRange;
    enum class State { None, Selecting, SelectingWords, MayDrag, Dragging };
    // What a left press asks for.
    enum class Press { SelectLine, MayDrag, PlaceCaret };
    // What a move with the button held asks for.
    enum class Move { Nothing, StartDrag, Select, SelectWords };
    // The desktop's rules: how long and how far apart two clicks still make one gesture.
    struct Limits {
        int doubleClickMs = 400;
        int dragDistance = 10;
    };

    State state() const { return state_; }

    // A left press at `point` over byte `offset`; `selected` is the selection, empty for none,
    // and `extend` whether Shift is held (which places no drag). A press soon after a double
    // click and near it is a third click.
    Press press(QPoint point, std::size_t offset, ByteRange selected, bool extend, Limits limits);
    // A move to `point`, the left button held or not.
    Move move(QPoint point, bool leftHeld, Limits limits);
    // The button let go: true when a press on the selection that did not drag places the caret.
    bool release();
    // A double click on `word`, which becomes the selection.
    void doubleClicked(QPoint point, ByteRange word);
    // The selection, anchor then caret, while selecting by words reaches `word`: the double
    // clicked word stays in it, whichever way the drag goes.
    ByteRange wordSelection(ByteRange word) const;

    // A drag of the selection's bytes `dragged` has begun; the pane may be the one it ends in.
    void dragStarted(ByteRange dragged) {
        dragged_ = dragged;
        state_ = State::Dragging;
    }
    // The bytes a drag from the pane carries while it runs, or none once it has ended or has
    // been dropped in the pane (whose own drop took them where they went).
    std::optional<ByteRange> dragged() const;
    void dragEnded() { state_ = State::None; }

    // Where a drag over the pane would drop, drawn as a second caret; none outside.
    std::optional<std::size_t> dropOffset() const { return dropOffset_; }
    void setDropOffset(std::optional<std::size_t> offset) { dropOffset_ = offset; }

  private:
    State state_ = State::None;
    QPoint pressPoint_;
    QElapsedTimer sinceDoubleClick_;
    QPoint doubleClickPoint_;
    ByteRange doubleClickedWord_{0, 0};
    ByteRange dragged_{0, 0};
    std::optional<std::size_t> dropOffset_;
};

} // namespace brenmar
