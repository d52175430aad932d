#include "Unit1/form/ReplyMarks.h"

#include "Unit1/pane/OutputPane.h"

#include <algorithm>

namespace brenmar {

ReplyMarks::ReplyMarks(OutputPane& pane, QObject* parent) : QObject(parent), pane_(pane) {
    connect(&pane_, &OutputPane::contentChanged, this,
            [this](const PaneChange& change) { paneChanged(change); });
}

void ReplyMarks::markNextReply() {
    starts_.mark(LineOfNextAppend(pane_.store().bytes(), pane_.store().lineCount()));
    offsets_ = markOffsets();
}

std::vector<std::size_t> ReplyMarks::markOffsets() const {
    std::vector<std::size_t> offsets;
    const PaneStore& store = pane_.store();
    for (const std::size_t line : starts_.lines()) {
        // A mark past the last line waits for a reply's first line: the end is its start.
        offsets.push_back(line < store.lineCount() ? store.lineStart(line) : store.size());
    }
    return offsets;
}

void ReplyMarks::paneChanged(const PaneChange& change) {
    using Cause = PaneChange::Cause;
    if (change.cause == Cause::Set) {
        starts_.clear();
        undoMarks_.clear();
        offsets_.clear();
        return;
    }
    if (change.cause == Cause::Arrived) {
        offsets_ = markOffsets();
        return;
    }
    const std::vector<std::size_t> before = offsets_;
    starts_.splice(change.firstLine, change.linesRemoved, change.linesInserted);
    offsets_ = markOffsets();
    const std::size_t end = change.from + change.removed;
    if (change.cause == Cause::Undone) {
        if (undoMarks_.empty()) {
            return;
        }
        const MarksMoved edit = undoMarks_.back();
        undoMarks_.pop_back();
        const PaneStore& store = pane_.store();
        // The moved marks first, as the undo shifted them, then the lost ones where they were.
        for (const std::size_t moved : edit.moved) {
            const std::size_t now = moved >= end ? moved - change.removed + change.inserted : moved;
            if (now < store.size()) {
                starts_.unmark(store.lineOf(now));
            }
        }
        for (const std::size_t lost : edit.lost) {
            if (lost <= store.size() && store.lineStart(store.lineOf(lost)) == lost) {
                starts_.mark(store.lineOf(lost));
            }
        }
        offsets_ = markOffsets();
        return;
    }
    // An edit or a redo: which marks did not stay where their bytes went.
    MarksMoved edit;
    std::vector<std::size_t> kept;
    for (const std::size_t offset : before) {
        // A line start inside the replaced bytes went with them; one after them moved with the
        // text, and stayed a mark only where its line still starts there (a join ends that).
        const std::size_t now = offset >= end ? offset - change.removed + change.inserted : offset;
        const bool replaced = offset > change.from && offset < end;
        if (!replaced && std::find(offsets_.begin(), offsets_.end(), now) != offsets_.end()) {
            kept.push_back(now);
        } else {
            edit.lost.push_back(offset);
        }
    }
    for (const std::size_t offset : offsets_) {
        if (std::find(kept.begin(), kept.end(), offset) == kept.end()) {
            edit.moved.push_back(offset);
        }
    }
    undoMarks_.push_back(std::move(edit));
}

} // namespace brenmar
