#include "panestore/PaneStore.h"

#include "panestore/DisplayEncoding.h"
#include "panestore/PaneText.h"

#include <algorithm>
#include <cstring>

namespace brenmar {
namespace {

constexpr std::size_t K = PaneStore::LinesPerMark;
// A scan this long is worth remembering.
constexpr std::size_t LongScan = 64 * 1024;

bool EndsOpen(TextView text) {
    return !text.empty() && !text.ends_with("\r\n");
}

} // namespace

std::size_t FindLineBreak(TextView bytes, std::size_t from) {
    const char* data = bytes.data();
    for (std::size_t at = from + 1; at < bytes.size(); ++at) {
        const void* lf = std::memchr(data + at, '\n', bytes.size() - at);
        if (lf == nullptr) {
            return TextView::npos;
        }
        at = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
        if (data[at - 1] == '\r') {
            return at - 1;
        }
    }
    return TextView::npos;
}

PaneStore::PaneStore() : lineFlags_(1, false) {
    startEmptyIndex();
}

void PaneStore::startEmptyIndex() {
    knownLineBreak_.reset();
    lineCount_ = 1;
    marks_.clear();
    marks_.push_back(0);
    markLines_.clear();
    markLines_.push_back(0);
    lineFlags_.assign(1, false);
}

std::size_t PaneStore::markOfLine(std::size_t line) const {
    return markLines_.lastAtMost(static_cast<std::uint32_t>(line));
}

std::size_t PaneStore::lineStart(std::size_t line) const {
    const std::size_t mark = markOfLine(line);
    std::size_t start = marks_[mark];
    for (std::size_t at = markLines_[mark]; at < line; ++at) {
        start = lineBreakAfter(start) + 2;
    }
    return start;
}

std::size_t PaneStore::lineBreakAfter(std::size_t start) const {
    if (knownLineBreak_ && knownLineBreak_->start == start) {
        return knownLineBreak_->lineBreak;
    }
    const std::size_t lineBreak = bytes_.findLineBreak(start);
    if ((lineBreak == TextView::npos ? size() : lineBreak) - start >= LongScan) {
        knownLineBreak_ = {start, lineBreak};
    }
    return lineBreak;
}

std::size_t PaneStore::lineEnd(std::size_t line) const {
    const std::size_t lineBreak = lineBreakAfter(lineStart(line));
    return lineBreak == TextView::npos ? size() : lineBreak;
}

TextView PaneStore::line(std::size_t line) const {
    const std::size_t start = lineStart(line);
    const std::size_t lineBreak = lineBreakAfter(start);
    return bytes_.view(start, (lineBreak == TextView::npos ? size() : lineBreak) - start);
}

std::size_t PaneStore::lineOf(std::size_t offset) const {
    const std::size_t mark = marks_.lastAtMost(offset);
    std::size_t line = markLines_[mark];
    for (std::size_t start = marks_[mark];; ++line) {
        const std::size_t lineBreak = lineBreakAfter(start);
        if (lineBreak == TextView::npos || offset <= lineBreak + 1) {
            return line;
        }
        start = lineBreak + 2;
    }
}

// The last line whose bytes a change up to `to` touches: an end inside a CR LF touches the
// line after it too.
std::size_t PaneStore::lastLineOf(std::size_t to) const {
    const std::size_t line = lineOf(to);
    return to > lineEnd(line) ? line + 1 : line;
}

void PaneStore::setText(TextView text) {
    changing(0, size());
    const std::size_t oldSize = size();
    const std::size_t oldLines = lineCount_;
    undo_.clear();
    redo_.clear();
    bytes_.clear();
    startEmptyIndex();
    PaneChange change = replace(0, 0, text.substr(0, text.find('\0')), nullptr, Origin::Arriving);
    change.removed = oldSize;
    change.linesRemoved = oldLines;
    changed(change, PaneChange::Cause::Set);
}

void PaneStore::appendLines(const std::vector<Text>& lines) {
    if (lines.empty()) {
        return;
    }
    changing(size(), size());
    std::size_t room = 0;
    for (const Text& line : lines) {
        room += line.size() + 2;
    }
    // The text model needs only the last two bytes to place the line breaks.
    const std::size_t tail = std::min<std::size_t>(size(), 2);
    Text added(bytes_.view(size() - tail, tail));
    const std::size_t kept = added.size();
    added.reserve(kept + room);
    for (const Text& line : lines) {
        AppendLineBytes(added, EndsOpen(added), line);
    }
    changed(replace(size(), size(), TextView(added).substr(kept), nullptr, Origin::Arriving),
            PaneChange::Cause::Arrived);
}

PaneStore::LineStates PaneStore::statesOf(std::size_t from, std::size_t to) const {
    const std::size_t last = lastLineOf(to);
    LineStates states;
    std::size_t start = lineStart(lineOf(from));
    for (std::size_t line = lineOf(from);; ++line) {
        const std::size_t lineBreak = lineBreakAfter(start);
        const std::size_t end = lineBreak == TextView::npos ? size() : lineBreak;
        states.push_back({static_cast<std::ptrdiff_t>(start) - static_cast<std::ptrdiff_t>(from),
                          end - start, lineFlags_[line]});
        if (line == last) {
            return states;
        }
        start = lineBreak + 2;
    }
}

void PaneStore::splice(std::size_t from, std::size_t to, TextView bytes, bool mergeable) {
    if (from == to && bytes.empty()) {
        return;
    }
    changing(from, to);
    redo_.clear();
    if (!(mergeable && tryMerge(from, to, bytes))) {
        undo_.push_back(
            {from, Text(bytes_.view(from, to - from)), Text(bytes), statesOf(from, to), mergeable});
    }
    changed(replace(from, to, bytes, nullptr, Origin::Edited), PaneChange::Cause::Edited);
}

// Typing on extends the step; deleting on backwards or forwards widens what it removed. The
// merged step keeps the states of the lines as they were before both: the earlier step's where
// it touched them, the ones the new deletion reaches beyond it as they are now.
bool PaneStore::tryMerge(std::size_t from, std::size_t to, TextView bytes) {
    if (undo_.empty() || !undo_.back().mergeable) {
        return false;
    }
    UndoStep& step = undo_.back();
    if (from == to && from == step.from + step.inserted.size()) {
        step.inserted.append(bytes);
        return true;
    }
    if (!bytes.empty() || !step.inserted.empty()) {
        return false;
    }
    const TextView removed = bytes_.view(from, to - from);
    const auto shift = [](LineStates& states, std::ptrdiff_t by) {
        for (LineState& state : states) {
            state.start += by;
        }
    };
    if (to == step.from) {
        // Lines that begin before the earlier step's first line are as they were.
        LineStates states = statesOf(from, to);
        shift(step.removedStates, static_cast<std::ptrdiff_t>(to - from));
        const std::ptrdiff_t earlierFirst = step.removedStates.front().start;
        std::erase_if(states, [&](const LineState& state) { return state.start >= earlierFirst; });
        states.insert(states.end(), step.removedStates.begin(), step.removedStates.end());
        step.removedStates = std::move(states);
        step.removed.insert(0, removed);
        step.from = from;
        return true;
    }
    if (from == step.from) {
        // A line that starts two bytes or more after `from` was there before the earlier step,
        // behind the bytes it removed; one the earlier step made by joining a CR to an LF was not.
        LineStates states = statesOf(from, to);
        shift(states, static_cast<std::ptrdiff_t>(step.removed.size()));
        const std::ptrdiff_t earlierLast = step.removedStates.back().start;
        const auto firstBehind = static_cast<std::ptrdiff_t>(step.removed.size()) + 2;
        for (const LineState& state : states) {
            if (state.start >= firstBehind && state.start > earlierLast) {
                step.removedStates.push_back(state);
            }
        }
        step.removed.append(removed);
        return true;
    }
    return false;
}

void PaneStore::clear() {
    if (size() == 0) {
        return;
    }
    changing(0, size());
    redo_.clear();
    const std::size_t oldSize = size();
    const std::size_t oldLines = lineCount_;
    undo_.push_back({0, {}, {}, {}, false, detachAll()});
    changed({PaneChange::Cause::Edited, 0, oldSize, 0, 0, oldLines, 1}, PaneChange::Cause::Edited);
}

std::unique_ptr<PaneStore::Contents> PaneStore::detachAll() {
    auto kept = std::make_unique<Contents>();
    kept->bytes.swap(bytes_);
    std::swap(kept->lineCount, lineCount_);
    std::swap(kept->marks, marks_);
    std::swap(kept->markLines, markLines_);
    std::swap(kept->lineFlags, lineFlags_);
    startEmptyIndex();
    return kept;
}

// Only the lines that arrived after the clear are copied, to go behind the text in front.
std::size_t PaneStore::applyWhole(UndoStep step, std::vector<UndoStep>& inverses,
                                  PaneChange::Cause cause) {
    const std::size_t front = step.restores ? 0 : step.detaches;
    changing(0, front);
    // Told as the bytes in front put back or taken away, so that the lines behind them are the
    // same lines, moved.
    const std::size_t linesInFront =
        step.restores ? step.restores->lineCount : lastLineOf(front) + 1;
    const Text behind(bytes_.view(front, size() - front));
    UndoStep inverse{0, {}, {}, {}, false};
    if (step.restores) {
        inverse.detaches = step.restores->bytes.size();
        // What is there now is what arrived after the clear: `behind` holds it.
        detachAll();
        bytes_.swap(step.restores->bytes);
        knownLineBreak_.reset();
        lineCount_ = step.restores->lineCount;
        marks_ = std::move(step.restores->marks);
        markLines_ = std::move(step.restores->markLines);
        lineFlags_ = std::move(step.restores->lineFlags);
    } else {
        replace(front, size(), {}, nullptr, Origin::Edited);
        inverse.restores = detachAll();
    }
    if (!behind.empty()) {
        replace(size(), size(), behind, nullptr, Origin::Arriving);
    }
    inverses.push_back(std::move(inverse));
    if (step.restores) {
        changed({cause, 0, 0, inverses.back().detaches, 0, 1, linesInFront}, cause);
    } else {
        changed({cause, 0, front, 0, 0, linesInFront, 1}, cause);
    }
    return inverses.back().detaches;
}

std::size_t PaneStore::undo() {
    return applyLast(undo_, redo_, PaneChange::Cause::Undone);
}

std::size_t PaneStore::redo() {
    return applyLast(redo_, undo_, PaneChange::Cause::Redone);
}

std::size_t PaneStore::applyLast(std::vector<UndoStep>& steps, std::vector<UndoStep>& inverses,
                                 PaneChange::Cause cause) {
    if (steps.back().restores || steps.back().detaches > 0) {
        UndoStep step = std::move(steps.back());
        steps.pop_back();
        return applyWhole(std::move(step), inverses, cause);
    }
    changing(steps.back().from, steps.back().from + steps.back().inserted.size());
    UndoStep step = std::move(steps.back());
    steps.pop_back();
    const std::size_t to = step.from + step.inserted.size();
    // The step that takes this one back holds the bytes and line states it replaces; it never
    // merges with typing that follows.
    UndoStep inverse{step.from, step.inserted, step.removed, statesOf(step.from, to), false};
    const PaneChange change =
        replace(step.from, to, step.removed, &step.removedStates, Origin::Edited);
    inverses.push_back(std::move(inverse));
    changed(change, cause);
    return step.from + step.removed.size();
}

void PaneStore::changing(std::size_t from, std::size_t to) {
    if (listener_ != nullptr) {
        listener_->storeChanging(from, to);
    }
}

void PaneStore::changed(PaneChange change, PaneChange::Cause cause) {
    if (listener_ != nullptr) {
        change.cause = cause;
        listener_->storeChanged(change);
    }
}

namespace {

bool IsAscii(TextView bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

} // namespace

// The lines from the one holding `from` to the one holding `to` are the only ones whose bytes
// change; the CR LF before and after them stays, so no line break outside them can appear or
// go.
PaneChange PaneStore::replace(std::size_t from, std::size_t to, TextView bytes,
                              const LineStates* restored, Origin origin) {
    const std::size_t first = lineOf(from);
    const std::size_t last = lastLineOf(to);
    const std::size_t firstStart = lineStart(first);
    const std::size_t lastEnd = lineEnd(last);
    const bool firstUtf8 = lineFlags_[first];
    // The marks from the one before the change to the first one after it are placed anew.
    const std::size_t markBefore = markOfLine(first);
    std::size_t markAfter = markBefore + 1;
    while (markAfter < marks_.size() && markLines_[markAfter] <= last) {
        ++markAfter;
    }
    bool anyUtf8 = false;
    for (std::size_t line = first; line <= last && !anyUtf8; ++line) {
        anyUtf8 = lineFlags_[line];
    }
    bytes_.replace(from, to, bytes.data(), bytes.size());
    knownLineBreak_.reset();
    const std::size_t regionEnd = lastEnd - (to - from) + bytes.size();

    // One pass over the lines the change leaves, their states, and on to the next mark: where
    // the lines to mark start.
    std::vector<std::uint8_t> flags;
    std::vector<std::size_t> markedStarts;
    std::vector<std::uint32_t> markedLines;
    const std::size_t firstMarkLine = markLines_[markBefore];
    std::size_t nextRestored = 0;
    for (std::size_t start = firstStart;;) {
        const std::size_t lineBreak = bytes_.findLineBreak(start);
        const std::size_t end = std::min(lineBreak, regionEnd);
        const TextView bytesOfLine = bytes_.view(start, end - start);
        const auto key = static_cast<std::ptrdiff_t>(start) - static_cast<std::ptrdiff_t>(from);
        if (restored != nullptr) {
            while (nextRestored < restored->size() && (*restored)[nextRestored].start < key) {
                ++nextRestored;
            }
        }
        if (restored != nullptr && nextRestored < restored->size() &&
            (*restored)[nextRestored].start == key &&
            (*restored)[nextRestored].length == bytesOfLine.size()) {
            flags.push_back((*restored)[nextRestored].utf8);
        } else if (origin == Origin::Arriving || restored != nullptr) {
            // Lines that arrive are shown as their bytes read best; the line they begin in is
            // read again only when it grew. So is a line that undo gives back grown.
            const bool grown = !flags.empty() || end != lastEnd || restored != nullptr;
            flags.push_back(grown ? ShowsAsUtf8(bytesOfLine) : firstUtf8);
        } else if (!IsWellFormedUtf8(bytesOfLine)) {
            flags.push_back(false);
        } else {
            // Pure ASCII reads alike either way and keeps the state the edit began in; other
            // UTF-8 is shown so when a line shown as UTF-8 went into it.
            flags.push_back(IsAscii(bytesOfLine) ? firstUtf8 : anyUtf8);
        }
        if (lineBreak >= regionEnd) {
            break;
        }
        start = lineBreak + 2;
        const std::size_t line = first + flags.size();
        if ((line - firstMarkLine) % K == 0) {
            markedStarts.push_back(start);
            markedLines.push_back(static_cast<std::uint32_t>(line));
        }
    }
    const std::size_t lineDelta = flags.size() - (last - first + 1);
    lineCount_ += lineDelta;
    // The lines after the change up to the next mark, which moves with them, or to the end.
    const std::size_t nextMarked =
        markAfter < marks_.size() ? markLines_[markAfter] + lineDelta : lineCount_;
    if (first + flags.size() < nextMarked) {
        std::size_t start = bytes_.findLineBreak(regionEnd);
        for (std::size_t line = first + flags.size(); line < nextMarked; ++line) {
            start += 2;
            if ((line - firstMarkLine) % K == 0) {
                markedStarts.push_back(start);
                markedLines.push_back(static_cast<std::uint32_t>(line));
            }
            start = bytes_.findLineBreak(start);
        }
    }
    // One move of the states after the change, if any.
    if (flags.size() > last - first + 1) {
        lineFlags_.insert(last + 1, flags.size() - (last - first + 1));
    } else if (flags.size() < last - first + 1) {
        lineFlags_.erase(first + flags.size(), last + 1);
    }
    for (std::size_t line = 0; line < flags.size(); ++line) {
        lineFlags_.set(first + line, flags[line] != 0);
    }

    const std::size_t byteDelta = bytes.size() - (to - from);
    marks_.shiftFrom(markAfter, byteDelta);
    markLines_.shiftFrom(markAfter, static_cast<std::uint32_t>(lineDelta));
    marks_.replace(markBefore + 1, markAfter - markBefore - 1, markedStarts.data(),
                   markedStarts.size());
    markLines_.replace(markBefore + 1, markAfter - markBefore - 1, markedLines.data(),
                       markedLines.size());
    return {PaneChange::Cause::Edited, from,        to - from, bytes.size(), first,
            last - first + 1,          flags.size()};
}

std::string PaneStore::fault() const {
    std::vector<std::size_t> starts{0};
    for (std::size_t at = bytes_.findLineBreak(0); at != TextView::npos;
         at = bytes_.findLineBreak(at + 2)) {
        starts.push_back(at + 2);
    }
    if (starts.size() != lineCount_) {
        return "line count " + std::to_string(lineCount_) + ", lines in the bytes " +
               std::to_string(starts.size());
    }
    if (lineFlags_.size() != lineCount_) {
        return "line states " + std::to_string(lineFlags_.size()) + " for " +
               std::to_string(lineCount_) + " lines";
    }
    if (marks_.size() != markLines_.size() || markLines_[0] != 0) {
        return "marks and their lines differ";
    }
    for (std::size_t mark = 0; mark < marks_.size(); ++mark) {
        const std::size_t line = markLines_[mark];
        const std::size_t next = mark + 1 < marks_.size() ? markLines_[mark + 1] : lineCount_;
        if (line >= lineCount_ || next <= line || next - line > K) {
            return "mark " + std::to_string(mark) + " of line " + std::to_string(line) +
                   " is out of order or too far from the next";
        }
        if (marks_[mark] != starts[line]) {
            return "mark of line " + std::to_string(line) + " at " + std::to_string(marks_[mark]) +
                   ", line starts at " + std::to_string(starts[line]);
        }
    }
    for (std::size_t line = 0; line < lineCount_; ++line) {
        const std::size_t end = line + 1 < lineCount_ ? starts[line + 1] - 2 : size();
        if (lineFlags_[line] && !IsWellFormedUtf8(bytes_.view(starts[line], end - starts[line]))) {
            return "line " + std::to_string(line) + " shown as UTF-8 is no UTF-8";
        }
    }
    return {};
}

} // namespace brenmar
