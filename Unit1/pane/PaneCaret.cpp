#include "Unit1/pane/PaneCaret.h"

#include "Unit1/pane/PaneLayout.h"
#include "Unit1/pane/PaneWord.h"
#include "panestore/PaneStore.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace brenmar {

PaneCaret::PaneCaret(const PaneStore& store, const PaneLayout& layout)
    : store_(store), layout_(layout) {}

PaneCaret::ByteRange PaneCaret::selected() const {
    return {std::min(anchor_, offset_), std::max(anchor_, offset_)};
}

void PaneCaret::place(std::size_t anchor, std::size_t offset) {
    anchor_ = anchor;
    offset_ = offset;
}

PanePosition PaneCaret::positionOf(std::size_t offset) const {
    const std::size_t line = store_.lineOf(offset);
    const qsizetype column = layout_.line(line).shown.columnAt(offset - store_.lineStart(line));
    return {static_cast<int>(line), static_cast<int>(column)};
}

std::size_t PaneCaret::offsetOf(PanePosition position) const {
    const auto lastLine = static_cast<int>(store_.lineCount()) - 1;
    const auto line = static_cast<std::size_t>(std::clamp(position.line, 0, lastLine));
    const ShownLine& shown = layout_.line(line).shown;
    const auto column =
        static_cast<std::size_t>(std::clamp<qsizetype>(position.column, 0, shown.text.size()));
    return store_.lineStart(line) + shown.byteAt[column];
}

PaneCaret::ByteRange PaneCaret::bytesBetween(PanePosition from, PanePosition to) const {
    const auto firstLine = static_cast<std::size_t>(from.line);
    const auto lastLine = static_cast<std::size_t>(to.line);
    const ShownLine& first = layout_.line(firstLine).shown;
    const ShownLine& last = layout_.line(lastLine).shown;
    // A range that begins at a line's end begins with its line break, after a CR it hides.
    const std::size_t start =
        from.column >= first.text.size() && from.line < to.line
            ? store_.lineEnd(firstLine)
            : store_.lineStart(firstLine) + first.byteAt[static_cast<std::size_t>(from.column)];
    if (from == to) {
        return {start, start};
    }
    const std::size_t end =
        to.column == 0
            ? store_.lineStart(lastLine)
            : store_.lineStart(lastLine) + last.characterEnd(to.column - 1, store_.line(lastLine),
                                                             store_.shownAsUtf8(lastLine));
    return {start, std::max(start, end)};
}

PaneCaret::ByteRange PaneCaret::wordAt(std::size_t offset) const {
    const PanePosition at = positionOf(offset);
    const QString& text = layout_.line(static_cast<std::size_t>(at.line)).shown.text;
    if (const std::optional<ColumnRange> name = NameAt(text, at.column)) {
        return {offsetOf({at.line, static_cast<int>(name->from)}),
                offsetOf({at.line, static_cast<int>(name->to)})};
    }
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(at.column);
    qsizetype start = at.column;
    if (!words.isAtBoundary() ||
        (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem) == 0) {
        start = std::max<qsizetype>(words.toPreviousBoundary(), 0);
    }
    words.setPosition(at.column);
    qsizetype end = words.toNextBoundary();
    if (end < 0) {
        end = text.size();
    }
    return {offsetOf({at.line, static_cast<int>(start)}),
            offsetOf({at.line, static_cast<int>(end)})};
}

int PaneCaret::xOf(std::size_t offset) const {
    const PanePosition at = positionOf(offset);
    const QTextLine row =
        layout_.line(static_cast<std::size_t>(at.line)).layout.lineForTextPosition(at.column);
    return row.isValid() ? static_cast<int>(row.cursorToX(at.column)) : 0;
}

PaneCaret::ByteRange PaneCaret::lineAt(std::size_t offset) const {
    const std::size_t line = store_.lineOf(offset);
    const std::size_t end =
        line + 1 < store_.lineCount() ? store_.lineStart(line + 1) : store_.size();
    return {store_.lineStart(line), end};
}

std::size_t PaneCaret::moved(std::size_t from, Move move, int wantedX) const {
    const PanePosition at = positionOf(from);
    const auto line = static_cast<std::size_t>(at.line);
    const PaneLayout::Line& view = layout_.line(line);
    const int length = static_cast<int>(view.shown.text.size());
    const bool lastLine = line + 1 == store_.lineCount();
    const QTextLine row = view.layout.lineForTextPosition(at.column);
    const auto x = [&] {
        return wantedX >= 0 ? wantedX : static_cast<int>(row.cursorToX(at.column));
    };
    switch (move) {
    case Move::Left:
    case Move::WordLeft:
        if (at.column > 0) {
            const auto mode =
                move == Move::Left ? QTextLayout::SkipCharacters : QTextLayout::SkipWords;
            return offsetOf({at.line, view.layout.previousCursorPosition(at.column, mode)});
        }
        return line > 0
                   ? offsetOf({at.line - 1, static_cast<int>(layout_.shownLine(line - 1).size())})
                   : from;
    case Move::Right:
    case Move::WordRight:
        if (at.column < length) {
            const auto mode =
                move == Move::Right ? QTextLayout::SkipCharacters : QTextLayout::SkipWords;
            return offsetOf({at.line, view.layout.nextCursorPosition(at.column, mode)});
        }
        return lastLine ? from : store_.lineStart(line + 1);
    case Move::Up:
        if (row.lineNumber() > 0) {
            return offsetOf({at.line, view.layout.lineAt(row.lineNumber() - 1).xToCursor(x())});
        }
        if (line == 0) {
            return from;
        } else {
            const QTextLayout& above = layout_.line(line - 1).layout;
            return offsetOf({at.line - 1, above.lineAt(above.lineCount() - 1).xToCursor(x())});
        }
    case Move::Down:
        if (row.lineNumber() + 1 < view.layout.lineCount()) {
            return offsetOf({at.line, view.layout.lineAt(row.lineNumber() + 1).xToCursor(x())});
        }
        return lastLine ? from
                        : offsetOf({at.line + 1,
                                    layout_.line(line + 1).layout.lineAt(0).xToCursor(x())});
    case Move::RowStart:
        return offsetOf({at.line, row.textStart()});
    case Move::RowEnd: {
        int end = row.textStart() + row.textLength();
        // A wrapped row ends before the space it broke at.
        if (end < length && end > row.textStart() && view.shown.text.at(end - 1).isSpace()) {
            --end;
        }
        return offsetOf({at.line, end});
    }
    case Move::Start:
        return 0;
    case Move::End:
        return store_.size();
    case Move::PageUp:
    case Move::PageDown:
        break;
    }
    return from;
}

} // namespace brenmar
