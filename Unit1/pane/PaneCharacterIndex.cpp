#include "Unit1/pane/PaneCharacterIndex.h"

#include "Unit1/pane/PaneLayout.h"
#include "Unit1/pane/PaneLine.h"
#include "panestore/PaneStore.h"

#include <QAccessible>

#include <algorithm>
#include <utility>

namespace brenmar {
namespace {

// The most characters of arriving lines one insert event carries.
constexpr int MostArrivedAtOnce = 1 << 20;

} // namespace

PaneCharacterIndex::PaneCharacterIndex(QObject* pane, const PaneStore& store, ShownLineOf shownLine,
                                       PositionOf positionOf)
    : pane_(pane), store_(store), shownLine_(std::move(shownLine)),
      positionOf_(std::move(positionOf)) {}

// A line's characters are counted from its bytes, never by showing it; the starts grow as a
// vector does, so counting lines as they arrive costs each line once.
int PaneCharacterIndex::lengthOf(std::size_t line) const {
    return static_cast<int>(
        ShownLength(store_.line(line), store_.shownAsUtf8(line), PaneLayout::LongestShownLine));
}

const Partitioning<int>& PaneCharacterIndex::starts() const {
    if (starts_.size() == 0) {
        starts_.push_back(0);
    }
    while (starts_.size() < store_.lineCount() + 1) {
        const std::size_t line = starts_.size() - 1;
        starts_.push_back(starts_.back() + lengthOf(line) + 1);
    }
    return starts_;
}

int PaneCharacterIndex::count() const {
    return starts().back() - 1;
}

int PaneCharacterIndex::offsetOf(PanePosition position) const {
    return starts()[static_cast<std::size_t>(position.line)] + position.column;
}

PanePosition PaneCharacterIndex::positionAt(int offset) const {
    const Partitioning<int>& lineStarts = starts();
    const std::size_t at = std::min(lineStarts.lastAtMost(offset), lineStarts.size() - 2);
    const int line = static_cast<int>(at);
    return {line, std::clamp(offset - lineStarts[at], 0, lineStarts[at + 1] - lineStarts[at] - 1)};
}

QString PaneCharacterIndex::text(int fromOffset, int toOffset) const {
    const Partitioning<int>& lineStarts = starts();
    QString text;
    for (auto line = static_cast<std::size_t>(positionAt(fromOffset).line);
         line < store_.lineCount() && lineStarts[line] - 1 < toOffset; ++line) {
        QString shown = shownLine_(line);
        int base = lineStarts[line];
        if (line > 0) {
            shown.prepend(u'\n');
            --base;
        }
        const int start = std::max(fromOffset - base, 0);
        const int end = std::min(toOffset - base, static_cast<int>(shown.size()));
        if (end > start) {
            text += QStringView(shown).mid(start, end - start);
        }
    }
    return text;
}

void PaneCharacterIndex::changing(std::size_t from, std::size_t to) {
    removedAt_ = -1;
    removed_.clear();
    // Characters not yet told of keep their offsets only while what follows adds at the end.
    if (from != to || to != store_.size()) {
        announceArrived();
    }
    if (QAccessible::isActive()) {
        removedAt_ = offsetOf(positionOf_(from));
        removed_ = text(removedAt_, offsetOf(positionOf_(to)));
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
    for (std::size_t line = change.firstLine; line <= newLastLine; ++line) {
        at += lengthOf(line) + 1;
        region.push_back(at);
    }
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
    if (change.cause == PaneChange::Cause::Arrived && removed_.isEmpty()) {
        if (arrivedAt_ < 0) {
            arrivedAt_ = removedAt_;
        }
        removedAt_ = -1;
        // A frame that comes late must not make one event too large for the bus to carry.
        if (count() - arrivedAt_ >= MostArrivedAtOnce) {
            announceArrived();
        }
        return;
    }
    // An insertion at the end comes after the arrived characters before it.
    announceArrived(removedAt_);
    const QString inserted = text(removedAt_, offsetOf(positionOf_(change.from + change.inserted)));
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
    removedAt_ = -1;
    removed_.clear();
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
    const QString inserted = text(from, upTo);
    if (!inserted.isEmpty()) {
        QAccessibleTextInsertEvent event(pane_, from, inserted);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace brenmar
