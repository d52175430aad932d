#include "Unit1/form/ReplyMarks.h"

#include "Unit1/pane/OutputPane.h"

#include <algorithm>
#include <chrono>

namespace brenmar {

std::size_t LineOfNextAppend(const PaneStore& store) {
    // A line ends in CR LF, so the last two bytes tell whether the text ends open.
    const std::size_t tail = std::min<std::size_t>(store.size(), 2);
    return LineOfNextAppend(store.bytesAt(store.size() - tail, tail), store.lineCount());
}

ReplyMarks::ReplyMarks(OutputPane& pane, QObject* parent) : QObject(parent), pane_(pane) {
    connect(&pane_, &OutputPane::contentChanged, this,
            [this](const PaneChange& change) { paneChanged(change); });
    pane_.setLineBands([this](std::size_t line) { return bandAt(line); });
}

void ReplyMarks::markNextReply(const ReplyHeader& header) {
    const std::size_t line = LineOfNextAppend(pane_.store());
    starts_.mark(line);
    // A reply that brought no line gives its place to the next one.
    headers_[line] = header;
    arriving_ = line;
    since_.start();
    offsets_ = markOffsets();
    pane_.bandChanged(line);
}

void ReplyMarks::newestFrom(const std::string& server) {
    const auto header = arriving_ ? headers_.find(*arriving_) : headers_.end();
    if (header == headers_.end()) {
        return;
    }
    header->second.server = server;
    header->second.reachedAt.clear();
    pane_.bandChanged(*arriving_);
}

std::optional<QString> ReplyMarks::newestEnded(ReplyEnd how) {
    if (!arriving_) {
        return std::nullopt;
    }
    const std::size_t line = *std::exchange(arriving_, std::nullopt);
    const auto header = headers_.find(line);
    if (header == headers_.end()) {
        return std::nullopt; // cleared or edited away meanwhile
    }
    const PaneStore& store = pane_.store();
    header->second.end = how;
    header->second.bytes = line < store.lineCount() ? store.size() - store.lineStart(line) : 0;
    header->second.took = std::chrono::milliseconds(since_.elapsed());
    pane_.bandChanged(line);
    return QString::fromStdString(FormatReplyHeader(header->second));
}

std::optional<QString> ReplyMarks::bandAt(std::size_t line) const {
    const auto header = headers_.find(line);
    if (header == headers_.end()) {
        return std::nullopt;
    }
    return QString::fromStdString(FormatReplyHeader(header->second));
}

void ReplyMarks::forget() {
    starts_.clear();
    headers_.clear();
    arriving_.reset();
    undoMarks_.clear();
    offsets_.clear();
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

void ReplyMarks::clearing() {
    cleared_ = Cleared{std::move(starts_), std::move(headers_), pane_.store().size()};
    restored_.reset();
    // The edits before the clear can still be undone once the clear is.
    std::vector<MarksMoved> undo = std::move(undoMarks_);
    forget();
    undoMarks_ = std::move(undo);
}

bool ReplyMarks::clearUndone(const PaneChange& change) {
    if (!cleared_ || change.cause != PaneChange::Cause::Undone || change.from != 0 ||
        change.removed != 0 || change.inserted != cleared_->bytes) {
        return false;
    }
    // The replies that came after the clear go behind the text put back.
    const std::size_t shift = change.linesInserted - 1;
    for (const std::size_t line : starts_.lines()) {
        cleared_->starts.mark(line + shift);
    }
    for (auto& [line, header] : headers_) {
        cleared_->headers[line + shift] = std::move(header);
    }
    if (arriving_) {
        *arriving_ += shift;
    }
    starts_ = std::move(cleared_->starts);
    headers_ = std::move(cleared_->headers);
    restored_ = cleared_->bytes;
    cleared_.reset();
    if (!undoMarks_.empty()) {
        undoMarks_.pop_back(); // the clear's own, an edit that moved no mark
    }
    return true;
}

bool ReplyMarks::clearRedone(const PaneChange& change) {
    if (!restored_ || change.cause != PaneChange::Cause::Redone || change.from != 0 ||
        change.inserted != 0 || change.removed != *restored_) {
        return false;
    }
    const std::size_t shift = change.linesRemoved - 1;
    Cleared cleared{{}, {}, *restored_};
    ReplyStarts behind;
    for (const std::size_t line : starts_.lines()) {
        if (line < shift) {
            cleared.starts.mark(line);
        } else {
            behind.mark(line - shift);
        }
    }
    std::map<std::size_t, ReplyHeader> headersBehind;
    for (auto& [line, header] : headers_) {
        (line < shift ? cleared.headers[line] : headersBehind[line - shift]) = std::move(header);
    }
    if (arriving_) {
        arriving_ = *arriving_ < shift ? std::nullopt : std::optional(*arriving_ - shift);
    }
    starts_ = std::move(behind);
    headers_ = std::move(headersBehind);
    cleared_ = std::move(cleared);
    restored_.reset();
    undoMarks_.emplace_back();
    return true;
}

void ReplyMarks::paneChanged(const PaneChange& change) {
    using Cause = PaneChange::Cause;
    if (change.cause == Cause::Set) {
        forget();
        cleared_.reset();
        restored_.reset();
        return;
    }
    if (clearUndone(change) || clearRedone(change)) {
        offsets_ = markOffsets();
        pane_.bandChanged(0);
        return;
    }
    if (change.cause == Cause::Arrived) {
        offsets_ = markOffsets();
        return;
    }
    const std::vector<std::size_t> before = offsets_;
    starts_.splice(change.firstLine, change.linesRemoved, change.linesInserted);
    // Later replies win a line that two come to share, as their marks do.
    std::map<std::size_t, ReplyHeader> moved;
    for (auto& [line, header] : headers_) {
        moved[LineAfterSplice(line, change.firstLine, change.linesRemoved, change.linesInserted)] =
            std::move(header);
    }
    headers_ = std::move(moved);
    if (arriving_) {
        arriving_ = LineAfterSplice(*arriving_, change.firstLine, change.linesRemoved,
                                    change.linesInserted);
    }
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
        for (const std::size_t shifted : edit.moved) {
            const std::size_t now =
                shifted >= end ? shifted - change.removed + change.inserted : shifted;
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
