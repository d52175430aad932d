#include "Unit1/pane/PaneMouse.h"

#include <algorithm>

namespace brenmar {

PaneMouse::Press PaneMouse::press(QPoint point, std::size_t offset, ByteRange selected, bool extend,
                                  Limits limits) {
    const bool thirdClick = sinceDoubleClick_.isValid() &&
                            sinceDoubleClick_.elapsed() < limits.doubleClickMs &&
                            (point - doubleClickPoint_).manhattanLength() < limits.dragDistance;
    sinceDoubleClick_.invalidate();
    if (thirdClick) {
        state_ = State::None;
        return Press::SelectLine;
    }
    if (!extend && offset >= selected.from && offset < selected.to) {
        state_ = State::MayDrag;
        pressPoint_ = point;
        return Press::MayDrag;
    }
    state_ = State::Selecting;
    return Press::PlaceCaret;
}

PaneMouse::Move PaneMouse::move(QPoint point, bool leftHeld, Limits limits) {
    switch (state_) {
    case State::MayDrag:
        if ((point - pressPoint_).manhattanLength() >= limits.dragDistance) {
            state_ = State::None;
            return Move::StartDrag;
        }
        return Move::Nothing;
    case State::Selecting:
        return leftHeld ? Move::Select : Move::Nothing;
    case State::SelectingWords:
        return leftHeld ? Move::SelectWords : Move::Nothing;
    case State::None:
    case State::Dragging:
        break;
    }
    return Move::Nothing;
}

bool PaneMouse::release() {
    const bool placesCaret = state_ == State::MayDrag;
    if (state_ != State::Dragging) {
        state_ = State::None;
    }
    return placesCaret;
}

void PaneMouse::doubleClicked(QPoint point, ByteRange word) {
    doubleClickedWord_ = word;
    state_ = State::SelectingWords;
    sinceDoubleClick_.start();
    doubleClickPoint_ = point;
}

PaneMouse::ByteRange PaneMouse::wordSelection(ByteRange word) const {
    if (word.from < doubleClickedWord_.from) {
        return {doubleClickedWord_.to, word.from};
    }
    return {doubleClickedWord_.from, std::max(word.to, doubleClickedWord_.to)};
}

std::optional<PaneMouse::ByteRange> PaneMouse::dragged() const {
    if (state_ != State::Dragging) {
        return std::nullopt;
    }
    return dragged_;
}

} // namespace brenmar
