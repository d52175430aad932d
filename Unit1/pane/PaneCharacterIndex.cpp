#include "Unit1/pane/PaneCharacterIndex.h"

#include "Unit1/pane/PaneLayout.h"
#include "Unit1/pane/PaneLine.h"
#include "panestore/PaneStore.h"

#include <QAccessible>

#include <algorithm>
#include <utility>

namespace brenmar {
namespace {

// The most characters one event carries: arriving lines are told of in events of about this
// size, and a larger change in events of at most this size, so that each is a message the bus
// can carry (one D-Bus message holds at most 128 MiB). A line is shown up to well below it, so an
// edit of a letter, a word or a line is always told with its own characters.
constexpr int MostToldAtOnce = 1 << 20;

// Calls `visit(line, bytes)` for each of the lines [first, last) in one walk over their bytes,
// rather than finding each line again from the store's nearest mark.
template <typename Visit>
void ForEachLine(const PaneStore& store, std::size_t first, std::size_t last, const Visit& visit) {
    if (first >= last) {
        return;
    }
    const std::size_t start = store.lineStart(first);
    const TextView bytes = store.bytesAt(start, store.lineEnd(last - 1) - start);
    std::size_t at = 0;
    for (std::size_t line = first; line < last; ++line) {
        const std::size_t end = line + 1 < last ? FindLineBreak(bytes, at) : bytes.size();
        visit(line, bytes.substr(at, end - at));
        at = end + 2;
    }
}

// Appends the characters [from, to) of a line as the pane shows it. The CR that ends a line shows
// as nothing, so a line is decoded without it, the way of a plain line; a plain ASCII line, the
// most common, goes in straight from its bytes.
void AppendShown(QString& text, TextView bytes, bool utf8, qsizetype from, qsizetype to) {
    if (bytes.ends_with('\r') && bytes.size() <= PaneLayout::LongestShownLine + 1) {
        bytes.remove_suffix(1);
    }
    if (bytes.size() <= PaneLayout::LongestShownLine) {
        const LineBytes kind = LineBytesOf(bytes);
        if (kind.ascii && !kind.marks) {
            text += QLatin1StringView(bytes.data() + from, to - from);
            return;
        }
    }
    text += QStringView(ShownTextOfLine(bytes, utf8, PaneLayout::LongestShownLine))
                .mid(from, to - from);
}

} // namespace

PaneCharacterIndex::PaneCharacterIndex(QObject* pane, const PaneStore& store, PositionOf positionOf)
    : pane_(pane), store_(store), positionOf_(std::move(positionOf)) {}

// A line's characters are counted from its bytes, never by showing it; the starts grow as a
// vector does, so counting lines as they arrive costs each line once.
int PaneCharacterIndex::lengthOf(TextView bytes, std::size_t line) const {
    return static_cast<int>(
        ShownLength(bytes, store_.shownAsUtf8(line), PaneLayout::LongestShownLine));
}

const Partitioning<int>& PaneCharacterIndex::starts() const {
    if (starts_.size() == 0) {
        starts_.push_back(0);
    }
    int at = starts_.back();
    ForEachLine(store_, starts_.size() - 1, store_.lineCount(),
                [&](std::size_t line, TextView bytes) {
                    at += lengthOf(bytes, line) + 1;
                    starts_.push_back(at);
                });
    return starts_;
}

int PaneCharacterIndex::count() const {
    return starts().back() - 1;
}

int PaneCharacterIndex::offsetOf(PanePosition position) const {
    return starts()[static_cast<std::size_t>(position.line)] + position.column;
}

// The end of the text is the end of the characters, which lines arriving there need known
// without a layout of the last line.
int PaneCharacterIndex::characterOffsetOf(std::size_t byteOffset) const {
    return byteOffset == store_.size() ? count() : offsetOf(positionOf_(byteOffset));
}

PanePosition PaneCharacterIndex::positionAt(int offset) const {
    const Partitioning<int>& lineStarts = starts();
    const std::size_t at = std::min(lineStarts.lastAtMost(offset), lineStarts.size() - 2);
    const int line = static_cast<int>(at);
    return {line, std::clamp(offset - lineStarts[at], 0, lineStarts[at + 1] - lineStarts[at] - 1)};
}

QString PaneCharacterIndex::text(int fromOffset, int toOffset) const {
    QString text;
    appendText(text, fromOffset, toOffset);
    return text;
}

void PaneCharacterIndex::appendText(QString& text, int fromOffset, int toOffset) const {
    const Partitioning<int>& lineStarts = starts();
    fromOffset = std::clamp(fromOffset, 0, count());
    toOffset = std::clamp(toOffset, fromOffset, count());
    if (fromOffset == toOffset) {
        return;
    }
    text.reserve(text.size() + toOffset - fromOffset);
    // The LF before a line is counted as the character before the line's first.
    const std::size_t first = lineStarts.lastAtMost(fromOffset);
    const std::size_t last = std::min(lineStarts.lastAtMost(toOffset), store_.lineCount() - 1);
    ForEachLine(store_, first, last + 1, [&](std::size_t line, TextView bytes) {
        const int base = lineStarts[line];
        if (line > 0 && base - 1 >= fromOffset) {
            text += u'\n';
        }
        const int start = std::max(fromOffset - base, 0);
        const int end = std::min(toOffset, lineStarts[line + 1] - 1) - base;
        if (end > start) {
            AppendShown(text, bytes, store_.shownAsUtf8(line), start, end);
        }
    });
}

void PaneCharacterIndex::changing(std::size_t from, std::size_t to) {
    removedAt_ = -1;
    removedLength_ = 0;
    removed_.clear();
    // Characters not yet told of keep their offsets only while what follows adds at the end.
    if (from != to || to != store_.size()) {
        announceArrived();
    }
    if (QAccessible::isActive()) {
        removedAt_ = characterOffsetOf(from);
        removedLength_ = characterOffsetOf(to) - removedAt_;
        // A removal larger than one event is told by its length alone (see tellRemoved): its
        // characters are never decoded.
        if (removedLength_ <= MostToldAtOnce) {
            removed_ = text(removedAt_, removedAt_ + removedLength_);
        }
    }
}

// A change that reaches the last line leaves the starts from its first line on to be counted
// when asked for, as arriving lines are; any other counts its own lines anew and moves the starts
// after them by the difference, so that an edit never counts the whole pane again, and the
// starts after it move as one pending shift.
void PaneCharacterIndex::update(const PaneChange& change) {
    Partitioning<int>& lineStarts = starts_;
    const std::size_t lastLine = change.firstLine + change.linesRemoved - 1;
    if (lineStarts.size() < lastLine + 2 ||
        change.firstLine + change.linesInserted == store_.lineCount()) {
        lineStarts.truncate(change.firstLine + 1);
        return;
    }
    const std::size_t newLastLine = change.firstLine + change.linesInserted - 1;
    std::vector<int> region;
    int at = lineStarts[change.firstLine];
    ForEachLine(store_, change.firstLine, newLastLine + 1, [&](std::size_t line, TextView bytes) {
        at += lengthOf(bytes, line) + 1;
        region.push_back(at);
    });
    const int shift = at - lineStarts[lastLine + 1];
    const std::size_t firstAfter = change.firstLine + 1;
    lineStarts.replace(firstAfter, lastLine + 1 - change.firstLine, region.data(), region.size());
    lineStarts.shiftFrom(firstAfter + region.size(), shift);
}

// Each kind of change goes by the event class that screen reader bridges read it from.
void PaneCharacterIndex::announce(const PaneChange& change) {
    if (removedAt_ < 0) {
        return;
    }
    // Arriving lines are told of once a frame, however many reads brought them: an event for
    // each read would cost a screen reader's bus more than the lines themselves.
    if (change.cause == PaneChange::Cause::Arrived && removedLength_ == 0) {
        if (arrivedAt_ < 0) {
            arrivedAt_ = removedAt_;
        }
        removedAt_ = -1;
        // A frame that comes late must not make one event too large for the bus to carry.
        if (count() - arrivedAt_ >= MostToldAtOnce) {
            announceArrived();
        }
        return;
    }
    // An insertion at the end comes after the arrived characters before it.
    announceArrived(removedAt_);
    const int insertedEnd = characterOffsetOf(change.from + change.inserted);
    if (removedLength_ > MostToldAtOnce || insertedEnd - removedAt_ > MostToldAtOnce) {
        tellRemoved();
        tellInserted(removedAt_, insertedEnd);
    } else {
        const QString inserted = text(removedAt_, insertedEnd);
        if (removed_.isEmpty() && !inserted.isEmpty()) {
            QAccessibleTextInsertEvent event(pane_, removedAt_, inserted);
            QAccessible::updateAccessibility(&event);
        } else if (!removed_.isEmpty() && inserted.isEmpty()) {
            QAccessibleTextRemoveEvent event(pane_, removedAt_, removed_);
            QAccessible::updateAccessibility(&event);
        } else if (!removed_.isEmpty()) {
            QAccessibleTextUpdateEvent event(pane_, removedAt_, removed_, inserted);
            QAccessible::updateAccessibility(&event);
        }
    }
    removedAt_ = -1;
    removedLength_ = 0;
    removed_.clear();
}

// A large removal is told in events of at most MostToldAtOnce characters, each at the offset
// where the removal begins, so that a reader that follows them in order ends at the right
// offsets. Its characters are gone when a reader hears of them, so, as Qt's own text control
// does, they are told as spaces of the right length, rather than decoded only to be sent away.
void PaneCharacterIndex::tellRemoved() {
    if (removedLength_ <= MostToldAtOnce) {
        if (!removed_.isEmpty()) {
            QAccessibleTextRemoveEvent event(pane_, removedAt_, removed_);
            QAccessible::updateAccessibility(&event);
        }
        return;
    }
    const QString spaces(MostToldAtOnce, u' ');
    for (int left = removedLength_; left > 0; left -= MostToldAtOnce) {
        QAccessibleTextRemoveEvent event(pane_, removedAt_,
                                         left >= MostToldAtOnce ? spaces : QString(left, u' '));
        QAccessible::updateAccessibility(&event);
    }
}

// The characters [from, to) in insert events of at most MostToldAtOnce characters each, with
// their own text: they are in the pane to be read. No event ends between the two halves of a
// surrogate pair.
void PaneCharacterIndex::tellInserted(int from, int to) {
    while (from < to) {
        int end = std::min(to, from + MostToldAtOnce);
        toldText_.resize(0);
        appendText(toldText_, from, end);
        if (end < to && !toldText_.isEmpty() && toldText_.back().isHighSurrogate()) {
            toldText_.chop(1);
            --end;
        }
        QAccessibleTextInsertEvent event(pane_, from, toldText_);
        QAccessible::updateAccessibility(&event);
        from = end;
    }
}

void PaneCharacterIndex::announceArrived() {
    // Nothing waits to be told: the lines need not be counted (nor ever, with no one listening).
    if (arrivedAt_ >= 0) {
        announceArrived(count());
    }
}

void PaneCharacterIndex::announceArrived(int upTo) {
    if (arrivedAt_ < 0) {
        return;
    }
    const int from = std::exchange(arrivedAt_, -1);
    if (!QAccessible::isActive()) {
        return;
    }
    // The same room each time: a frame's characters in fresh memory cost more in page faults
    // than in decoding.
    toldText_.resize(0);
    appendText(toldText_, from, upTo);
    if (!toldText_.isEmpty()) {
        QAccessibleTextInsertEvent event(pane_, from, toldText_);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace brenmar
