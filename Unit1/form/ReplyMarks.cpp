#include "Unit1/form/ReplyMarks.h"

#include "Unit1/pane/OutputPane.h"

#include <algorithm>
#include <chrono>

namespace brenmar {
namespace {

// Where `offset`, in the text as it stood before an edit that joins the step `step`, stood
// before the whole step: the bytes the step has inserted so far at step.from stand for the ones
// it removed. Only deletions take marks away, and a deletion inserts nothing.
std::size_t BeforeStep(std::size_t offset, const PaneStore::Change& step) {
    if (offset < step.from) {
        return offset;
    }
    return offset >= step.from + step.removed ? offset - step.removed + step.inserted : step.from;
}

} // namespace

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
    // A reply that brought no line gives its place to the next one.
    marks_.insert_or_assign(line, Mark{nextId_, header});
    arriving_ = nextId_++;
    since_.start();
    marksMoved();
    pane_.bandChanged(line);
}

ReplyMarks::Marks::iterator ReplyMarks::findMark(std::uint64_t id) {
    return std::find_if(marks_.begin(), marks_.end(),
                        [id](const auto& mark) { return mark.second.id == id; });
}

void ReplyMarks::newestFrom(const std::string& server) {
    const auto mark = arriving_ ? findMark(*arriving_) : marks_.end();
    if (mark == marks_.end()) {
        return;
    }
    mark->second.header.server = server;
    mark->second.header.reachedAt.clear();
    pane_.bandChanged(mark->first);
}

std::optional<QString> ReplyMarks::newestEnded(ReplyEnd how) {
    if (!arriving_) {
        return std::nullopt;
    }
    const auto mark = findMark(*std::exchange(arriving_, std::nullopt));
    if (mark == marks_.end()) {
        return std::nullopt; // cleared or edited away meanwhile
    }
    const std::size_t line = mark->first;
    ReplyHeader& header = mark->second.header;
    const PaneStore& store = pane_.store();
    header.end = how;
    header.bytes = line < store.lineCount() ? store.size() - store.lineStart(line) : 0;
    header.took = std::chrono::milliseconds(since_.elapsed());
    pane_.bandChanged(line);
    return QString::fromStdString(FormatReplyHeader(header));
}

std::optional<QString> ReplyMarks::bandAt(std::size_t line) const {
    const auto mark = marks_.find(line);
    if (mark == marks_.end()) {
        return std::nullopt;
    }
    return QString::fromStdString(FormatReplyHeader(mark->second.header));
}

void ReplyMarks::forget() {
    marks_.clear();
    arriving_.reset();
    undoMarks_.clear();
    marksMoved();
}

void ReplyMarks::marksMoved() {
    starts_.clear();
    offsets_.clear();
    const PaneStore& store = pane_.store();
    for (const auto& [line, mark] : marks_) {
        starts_.mark(line);
        // A mark past the last line waits for a reply's first line: the end is its start.
        offsets_.push_back(line < store.lineCount() ? store.lineStart(line) : store.size());
    }
}

void ReplyMarks::clearing() {
    cleared_ = Cleared{std::move(marks_), pane_.store().size()};
    restored_.reset();
    // The edits before the clear can still be undone once the clear is.
    std::vector<std::vector<Displaced>> undo = std::move(undoMarks_);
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
    for (auto& [line, mark] : marks_) {
        cleared_->marks.insert_or_assign(line + shift, std::move(mark));
    }
    marks_ = std::move(cleared_->marks);
    restored_ = cleared_->bytes;
    cleared_.reset();
    return true;
}

bool ReplyMarks::clearRedone(const PaneChange& change) {
    if (!restored_ || change.cause != PaneChange::Cause::Redone || change.from != 0 ||
        change.inserted != 0 || change.removed != *restored_) {
        return false;
    }
    const std::size_t shift = change.linesRemoved - 1;
    Cleared cleared{{}, *restored_};
    Marks behind;
    for (auto& [line, mark] : marks_) {
        if (line < shift) {
            cleared.marks.emplace(line, std::move(mark));
        } else {
            behind.emplace(line - shift, std::move(mark));
        }
    }
    if (arriving_ && std::none_of(behind.begin(), behind.end(), [this](const auto& mark) {
            return mark.second.id == *arriving_;
        })) {
        arriving_.reset();
    }
    marks_ = std::move(behind);
    cleared_ = std::move(cleared);
    restored_.reset();
    return true;
}

void ReplyMarks::recordDisplaced(const PaneChange& change, bool joined,
                                 std::vector<Displaced> candidates) {
    const PaneStore& store = pane_.store();
    const std::size_t end = change.from + change.removed;
    // An edit that the store joined to its last step (typing on, deleting on) adds to that step's
    // entry, counted in the text before the whole step.
    if (!joined) {
        undoMarks_.resize(store.undoSteps() > 0 ? store.undoSteps() - 1 : 0);
        undoMarks_.emplace_back();
    }
    std::vector<Displaced>& entry = undoMarks_.back();
    for (Displaced& candidate : candidates) {
        // A line start inside the replaced bytes went with them; one after them moved with the
        // text, and stayed a mark only where its line still starts there (a join ends that).
        const std::size_t offset = candidate.offset;
        const std::size_t now = offset >= end ? offset - change.removed + change.inserted : offset;
        const bool replaced = offset > change.from && offset < end;
        const auto mark = findMark(candidate.id);
        if (!replaced && mark != marks_.end() &&
            offsets_[static_cast<std::size_t>(std::distance(marks_.begin(), mark))] == now) {
            continue;
        }
        if (joined) {
            const auto start =
                std::find_if(stepStart_.begin(), stepStart_.end(),
                             [&](const auto& started) { return started.first == candidate.id; });
            candidate.offset =
                start != stepStart_.end() ? start->second : BeforeStep(offset, *lastStep_);
        }
        // Where a mark was before the step is what the undo gives back: its first place.
        if (std::none_of(entry.begin(), entry.end(), [&](const Displaced& displaced) {
                return displaced.id == candidate.id;
            })) {
            entry.push_back(std::move(candidate));
        }
    }
}

void ReplyMarks::restoreDisplaced() {
    const PaneStore& store = pane_.store();
    std::vector<Displaced> entry;
    if (undoMarks_.size() > store.undoSteps()) {
        entry = std::move(undoMarks_.back());
    }
    undoMarks_.resize(store.undoSteps());
    for (auto displaced = entry.rbegin(); displaced != entry.rend(); ++displaced) {
        // The mark as it is now, wherever the edit put it, keeps what its header learnt since.
        ReplyHeader header = std::move(displaced->header);
        if (const auto mark = findMark(displaced->id); mark != marks_.end()) {
            header = std::move(mark->second.header);
            marks_.erase(mark);
        }
        const std::size_t offset = displaced->offset;
        if (offset > store.size()) {
            continue;
        }
        const std::size_t line =
            offset == store.size() ? LineOfNextAppend(store) : store.lineOf(offset);
        if (line >= store.lineCount() || store.lineStart(line) == offset) {
            marks_.insert_or_assign(line, Mark{displaced->id, std::move(header)});
        }
    }
}

void ReplyMarks::paneChanged(const PaneChange& change) {
    using Cause = PaneChange::Cause;
    const PaneStore& store = pane_.store();
    if (change.cause == Cause::Set) {
        forget();
        cleared_.reset();
        restored_.reset();
        lastStep_.reset();
        stepStart_.clear();
        return;
    }
    if (change.cause == Cause::Arrived) {
        marksMoved();
        return;
    }
    if (clearUndone(change) || clearRedone(change)) {
        stepStart_.clear();
        undoMarks_.resize(store.undoSteps());
        marksMoved();
        lastStep_ = store.canUndo() ? std::optional(store.nextUndo()) : std::nullopt;
        pane_.bandChanged(0);
        return;
    }
    // The marks whose lines the change may take or join, as they stood: a line start before
    // `from` is untouched and one after the replaced bytes still starts a line.
    const std::size_t end = change.from + change.removed;
    const bool joined = change.cause == Cause::Edited && lastStep_ && !undoMarks_.empty() &&
                        store.undoSteps() == undoMarks_.size();
    // After an undo or a redo where the last step's marks began is no longer known: an edit
    // that joins a step the undo left last counts from the offsets the edit found.
    if (!joined) {
        stepStart_.clear();
    }
    std::vector<Displaced> candidates;
    std::size_t index = 0;
    for (const auto& [line, mark] : marks_) {
        const std::size_t offset = offsets_[index++];
        if (change.cause == Cause::Edited && !joined) {
            stepStart_.emplace_back(mark.id, offset);
        }
        if (offset >= change.from && offset <= end) {
            candidates.push_back({mark.id, offset, mark.header});
        }
    }
    // Later replies win a line that two come to share.
    Marks moved;
    for (auto& [line, mark] : marks_) {
        moved.insert_or_assign(
            LineAfterSplice(line, change.firstLine, change.linesRemoved, change.linesInserted),
            std::move(mark));
    }
    marks_ = std::move(moved);
    marksMoved();
    if (change.cause == Cause::Undone) {
        restoreDisplaced();
        marksMoved();
    } else {
        recordDisplaced(change, joined, std::move(candidates));
    }
    lastStep_ = store.canUndo() ? std::optional(store.nextUndo()) : std::nullopt;
}

} // namespace brenmar
