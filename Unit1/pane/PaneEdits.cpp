#include "Unit1/pane/PaneEdits.h"

#include "Unit1/pane/PaneLayout.h"
#include "Unit1/pane/PaneLine.h"
#include "panestore/PaneStore.h"

#include <algorithm>

namespace brenmar {

PaneEdits::PaneEdits(PaneStore& store, PaneCaret& caret, const PaneLayout& layout)
    : store_(store), caret_(caret), layout_(layout) {}

void PaneEdits::replace(ByteRange range, TextView bytes, Merge merge, AnchorAfter anchor) {
    if (range.from == range.to && bytes.empty()) {
        return;
    }
    const std::size_t end = range.from + bytes.size();
    caret_.place(anchor == AnchorAfter::Inserted ? end : range.from, end);
    store_.splice(range.from, range.to, bytes, merge == Merge::Yes);
}

void PaneEdits::insertText(const QString& text, Merge merge) {
    const ByteRange range = caret_.selected();
    const std::size_t line = store_.lineOf(range.from);
    replace(range, EncodeForLine(text, store_.shownAsUtf8(line)),
            merge == Merge::Yes && range.from == range.to ? Merge::Yes : Merge::No);
}

void PaneEdits::insertAt(std::size_t offset, const QString& text) {
    const std::size_t line = store_.lineOf(offset);
    replace({offset, offset}, EncodeForLine(text, store_.shownAsUtf8(line)), Merge::No,
            AnchorAfter::Start);
}

void PaneEdits::deleteSelection() {
    if (caret_.hasSelection()) {
        replace(caret_.selected(), {}, Merge::No);
    }
}

void PaneEdits::clear() {
    caret_.place(0, 0);
    store_.clear();
}

void PaneEdits::deleteNext() {
    if (caret_.hasSelection()) {
        deleteSelection();
        return;
    }
    const PanePosition at = caret_.positionOf(caret_.offset());
    const PaneLayout::Line& view = layout_.line(static_cast<std::size_t>(at.line));
    if (at.column < view.shown.text.size()) {
        replace(caret_.bytesBetween(at, {at.line, view.layout.nextCursorPosition(at.column)}), {},
                Merge::Yes);
    } else if (static_cast<std::size_t>(at.line) + 1 < store_.lineCount()) {
        replace(caret_.bytesBetween(at, {at.line + 1, 0}), {}, Merge::Yes);
    }
}

void PaneEdits::deletePrevious() {
    if (caret_.hasSelection()) {
        deleteSelection();
        return;
    }
    const PanePosition at = caret_.positionOf(caret_.offset());
    if (at.column > 0) {
        const QString& text = layout_.line(static_cast<std::size_t>(at.line)).shown.text;
        int from = at.column - 1;
        if (from > 0 && text.at(from).isLowSurrogate() && text.at(from - 1).isHighSurrogate()) {
            --from;
        }
        replace(caret_.bytesBetween({at.line, from}, at), {}, Merge::Yes);
    } else if (at.line > 0) {
        const auto above =
            static_cast<int>(layout_.shownLine(static_cast<std::size_t>(at.line) - 1).size());
        replace(caret_.bytesBetween({at.line - 1, above}, at), {}, Merge::Yes);
    }
}

void PaneEdits::deleteWord(Direction direction) {
    const bool forward = direction == Direction::Forward;
    if (caret_.hasSelection()) {
        deleteSelection();
        return;
    }
    const PanePosition at = caret_.positionOf(caret_.offset());
    const QTextLayout& layout = layout_.line(static_cast<std::size_t>(at.line)).layout;
    if (forward && at.column < layout.text().size()) {
        const int end = layout.nextCursorPosition(at.column, QTextLayout::SkipWords);
        replace(caret_.bytesBetween(at, {at.line, end}), {}, Merge::No);
    } else if (!forward && at.column > 0) {
        const int start = layout.previousCursorPosition(at.column, QTextLayout::SkipWords);
        replace(caret_.bytesBetween({at.line, start}, at), {}, Merge::No);
    } else if (forward) {
        deleteNext();
    } else {
        deletePrevious();
    }
}

// The caret goes after the bytes the step puts back, before the store tells of the change.
void PaneEdits::undo() {
    if (store_.canUndo()) {
        const PaneStore::Change step = store_.nextUndo();
        caret_.place(step.from + step.inserted, step.from + step.inserted);
        store_.undo();
    }
}

void PaneEdits::redo() {
    if (store_.canRedo()) {
        const PaneStore::Change step = store_.nextRedo();
        caret_.place(step.from + step.inserted, step.from + step.inserted);
        store_.redo();
    }
}

std::optional<PaneEdits::ByteRange> PaneEdits::dropSelection(std::size_t offset, bool move) {
    const ByteRange moving = caret_.selected();
    const Text bytes(store_.bytesAt(moving.from, moving.to - moving.from));
    if (!move) {
        replace({offset, offset}, bytes, Merge::No, AnchorAfter::Start);
        return ByteRange{offset, offset + bytes.size()};
    }
    if (offset >= moving.from && offset <= moving.to) {
        return std::nullopt;
    }
    // A move is one change, over the bytes from the first place to the second, so that one
    // undo takes it back.
    const ByteRange span{std::min(offset, moving.from), std::max(offset, moving.to)};
    const Text between = offset > moving.to ? Text(store_.bytesAt(moving.to, offset - moving.to))
                                            : Text(store_.bytesAt(offset, moving.from - offset));
    replace(span, offset > moving.to ? between + bytes : bytes + between, Merge::No,
            AnchorAfter::Start);
    const std::size_t droppedAt = offset > moving.to ? offset - bytes.size() : offset;
    return ByteRange{droppedAt, droppedAt + bytes.size()};
}

} // namespace brenmar
