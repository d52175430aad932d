#include "whois/PaneStore.h"

#include "whois/DisplayEncoding.h"
#include "whois/PaneText.h"

#include <algorithm>
#include <cstring>

namespace brenmar {
namespace {

constexpr std::size_t K = PaneStore::LinesPerMark;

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
    marks_.push_back(0);
}

std::size_t PaneStore::lineStart(std::size_t line) const {
    std::size_t start = marks_[line / K];
    for (std::size_t at = line / K * K; at < line; ++at) {
        start = FindLineBreak(bytes(), start) + 2;
    }
    return start;
}

std::size_t PaneStore::lineEnd(std::size_t line) const {
    const std::size_t lineBreak = FindLineBreak(bytes(), lineStart(line));
    return lineBreak == TextView::npos ? size() : lineBreak;
}

TextView PaneStore::line(std::size_t line) const {
    const std::size_t start = lineStart(line);
    const std::size_t lineBreak = FindLineBreak(bytes(), start);
    return bytes().substr(start, lineBreak == TextView::npos ? TextView::npos : lineBreak - start);
}

std::size_t PaneStore::lineOf(std::size_t offset) const {
    const auto mark = std::upper_bound(marks_.begin(), marks_.end(), offset) - 1;
    std::size_t line = static_cast<std::size_t>(mark - marks_.begin()) * K;
    for (std::size_t start = *mark;; ++line) {
        const std::size_t lineBreak = FindLineBreak(bytes(), start);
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
    undo_.clear();
    redo_.clear();
    bytes_.clear();
    lineCount_ = 1;
    marks_.clear();
    marks_.push_back(0);
    lineFlags_.assign(1, false);
    replace(0, 0, text.substr(0, text.find('\0')), nullptr, Arriving);
}

void PaneStore::appendLines(const std::vector<Text>& lines) {
    if (lines.empty()) {
        return;
    }
    undo_.clear();
    redo_.clear();
    std::size_t room = 0;
    for (const Text& line : lines) {
        room += line.size() + 2;
    }
    // The text model needs only the last two bytes to place the line breaks.
    Text added(bytes().substr(size() - std::min<std::size_t>(size(), 2)));
    const std::size_t kept = added.size();
    added.reserve(kept + room);
    for (const Text& line : lines) {
        AppendLineBytes(added, EndsOpen(added), line);
    }
    replace(size(), size(), TextView(added).substr(kept), nullptr, Arriving);
}

void PaneStore::splice(std::size_t from, std::size_t to, TextView bytes, bool mergeable) {
    if (from == to && bytes.empty()) {
        return;
    }
    redo_.clear();
    const std::size_t first = lineOf(from);
    const std::size_t last = lastLineOf(to);
    if (!(mergeable && tryMerge(from, to, bytes))) {
        UndoStep step{
            from, Text(this->bytes().substr(from, to - from)), Text(bytes), {}, mergeable};
        step.removedFlags.assign(lineFlags_.begin() + static_cast<std::ptrdiff_t>(first),
                                 lineFlags_.begin() + static_cast<std::ptrdiff_t>(last + 1));
        undo_.push_back(std::move(step));
    }
    replace(from, to, bytes, nullptr, Edited);
}

// Typing on extends the step; deleting on backwards or forwards widens what it removed.
bool PaneStore::tryMerge(std::size_t from, std::size_t to, TextView bytes) {
    if (undo_.empty() || !undo_.back().mergeable) {
        return false;
    }
    UndoStep& step = undo_.back();
    const auto flagsOf = [this](std::size_t firstLine, std::size_t lastLine) {
        return std::vector<std::uint8_t>(
            lineFlags_.begin() + static_cast<std::ptrdiff_t>(firstLine),
            lineFlags_.begin() + static_cast<std::ptrdiff_t>(lastLine + 1));
    };
    if (from == to && from == step.from + step.inserted.size()) {
        step.inserted.append(bytes);
        return true;
    }
    if (!bytes.empty() || !step.inserted.empty()) {
        return false;
    }
    const TextView removed = this->bytes().substr(from, to - from);
    if (to == step.from) {
        // The line the earlier deletion began in is now part of the line this one begins in.
        std::vector<std::uint8_t> flags = flagsOf(lineOf(from), lastLineOf(to));
        flags.pop_back();
        flags.insert(flags.end(), step.removedFlags.begin(), step.removedFlags.end());
        step.removedFlags = std::move(flags);
        step.removed.insert(0, removed);
        step.from = from;
        return true;
    }
    if (from == step.from) {
        const std::vector<std::uint8_t> flags = flagsOf(lineOf(from), lastLineOf(to));
        step.removedFlags.insert(step.removedFlags.end(), flags.begin() + 1, flags.end());
        step.removed.append(removed);
        return true;
    }
    return false;
}

std::size_t PaneStore::undo() {
    return applyLast(undo_, redo_);
}

std::size_t PaneStore::redo() {
    return applyLast(redo_, undo_);
}

std::size_t PaneStore::applyLast(std::vector<UndoStep>& steps, std::vector<UndoStep>& inverses) {
    UndoStep step = std::move(steps.back());
    steps.pop_back();
    const std::size_t to = step.from + step.inserted.size();
    // The step that takes this one back holds the bytes and line states it replaces; it never
    // merges with typing that follows.
    UndoStep inverse{step.from, step.inserted, step.removed, {}, false};
    inverse.removedFlags.assign(lineFlags_.begin() + static_cast<std::ptrdiff_t>(lineOf(step.from)),
                                lineFlags_.begin() +
                                    static_cast<std::ptrdiff_t>(lastLineOf(to) + 1));
    replace(step.from, to, step.removed, &step.removedFlags, Edited);
    inverses.push_back(std::move(inverse));
    return step.from + step.removed.size();
}

// The lines from the one holding `from` to the one holding `to` are the only ones whose bytes
// change; the CR LF before and after them stays, so no line break outside them can appear or
// go.
void PaneStore::replace(std::size_t from, std::size_t to, TextView bytes,
                        const std::vector<std::uint8_t>* restoredFlags, bool arriving) {
    const std::size_t first = lineOf(from);
    const std::size_t last = lastLineOf(to);
    const std::size_t firstStart = lineStart(first);
    const std::size_t lastEnd = lineEnd(last);
    const std::uint8_t flag = lineFlags_[first];
    bytes_.replace(from, to, bytes.data(), bytes.size());
    const std::size_t regionEnd = lastEnd - (to - from) + bytes.size();

    // One pass over the lines the change leaves: their states, and where the marked ones start.
    std::vector<std::uint8_t> flags;
    std::vector<std::size_t> markedStarts;
    for (std::size_t start = firstStart;;) {
        const std::size_t lineBreak = FindLineBreak(this->bytes(), start);
        const std::size_t end = std::min(lineBreak, regionEnd);
        const TextView bytesOfLine = this->bytes().substr(start, end - start);
        if (arriving) {
            // Lines that arrive are shown as their bytes read best; the line they begin in is
            // read again only when it grew.
            const bool grown = !flags.empty() || end != lastEnd;
            flags.push_back(grown ? ShowsAsUtf8(bytesOfLine) : flag);
        } else {
            // An edit keeps the line's encoding while its bytes can still be read in it.
            flags.push_back(flag != 0 && IsWellFormedUtf8(bytesOfLine));
        }
        if (lineBreak >= regionEnd) {
            break;
        }
        start = lineBreak + 2;
        if ((first + flags.size()) % K == 0) {
            markedStarts.push_back(start);
        }
    }
    if (restoredFlags != nullptr && restoredFlags->size() == flags.size()) {
        flags = *restoredFlags;
    }
    const auto at = [](std::size_t line) { return static_cast<std::ptrdiff_t>(line); };
    lineFlags_.erase(lineFlags_.begin() + at(first), lineFlags_.begin() + at(last + 1));
    lineFlags_.insert(lineFlags_.begin() + at(first), flags.begin(), flags.end());

    if (flags.size() != last - first + 1) {
        indexFrom(first / K * K, marks_[first / K]);
        return;
    }
    for (std::size_t i = 0; i < markedStarts.size(); ++i) {
        marks_[first / K + 1 + i] = markedStarts[i];
    }
    for (std::size_t mark = last / K + 1; mark < marks_.size(); ++mark) {
        marks_[mark] = marks_[mark] - (to - from) + bytes.size();
    }
}

// Indexes every line from `line`, a line with a mark, which starts at `start`.
void PaneStore::indexFrom(std::size_t line, std::size_t start) {
    marks_.resize(line / K + 1);
    for (std::size_t at = FindLineBreak(bytes(), start); at != TextView::npos;
         at = FindLineBreak(bytes(), at + 2)) {
        if (++line % K == 0) {
            marks_.push_back(at + 2);
        }
    }
    lineCount_ = line + 1;
}

std::string PaneStore::fault() const {
    std::vector<std::size_t> starts{0};
    for (std::size_t at = FindLineBreak(bytes(), 0); at != TextView::npos;
         at = FindLineBreak(bytes(), at + 2)) {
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
    if (marks_.size() != (lineCount_ + K - 1) / K) {
        return "marks " + std::to_string(marks_.size()) + " for " + std::to_string(lineCount_) +
               " lines";
    }
    for (std::size_t line = 0; line < lineCount_; ++line) {
        if (line % K == 0 && marks_[line / K] != starts[line]) {
            return "mark of line " + std::to_string(line) + " at " +
                   std::to_string(marks_[line / K]) + ", line starts at " +
                   std::to_string(starts[line]);
        }
        const std::size_t end = line + 1 < lineCount_ ? starts[line + 1] - 2 : size();
        if (lineFlags_[line] &&
            !IsWellFormedUtf8(bytes().substr(starts[line], end - starts[line]))) {
            return "line " + std::to_string(line) + " shown as UTF-8 is no UTF-8";
        }
    }
    return {};
}

} // namespace brenmar
