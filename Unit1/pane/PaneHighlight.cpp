#include "Unit1/pane/PaneHighlight.h"

#include "find/MatchScan.h"

#include <QTextLine>

#include <algorithm>

namespace brenmar {

QColor MatchColour(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const QColor highlight = palette.color(QPalette::Highlight);
    // Two parts base to one part highlight keeps the text's contrast on either kind of style.
    const auto mix = [](int a, int b) { return (a * 2 + b) / 3; };
    return QColor(mix(base.red(), highlight.red()), mix(base.green(), highlight.green()),
                  mix(base.blue(), highlight.blue()));
}

std::vector<ColumnRange> MatchColumns(const PaneStore& store, std::size_t line,
                                      const ShownLine& shown, const FindNeedle& needle,
                                      ColumnRange within) {
    std::vector<ColumnRange> ranges;
    const qsizetype shownColumns = shown.markAt >= 0 ? shown.markAt : shown.text.size();
    within.from = std::clamp<qsizetype>(within.from, 0, shownColumns);
    within.to = std::clamp<qsizetype>(within.to, within.from, shownColumns);
    if (needle.empty() || within.from == within.to) {
        return ranges;
    }
    const std::size_t start = store.lineStart(line);
    const auto byteOf = [&](qsizetype column) {
        return start + shown.byteAt[static_cast<std::size_t>(column)];
    };
    // A needle that cannot overlap itself finds from anywhere what a walk from the line's start
    // finds,
    // so from a form's length before the first column, a match that begins before it and reaches
    // into it is found too.
    std::size_t longest = 0;
    for (const FindNeedle::Form& form : needle.forms()) {
        longest = std::max(longest, form.search.size());
    }
    const std::size_t first = byteOf(within.from);
    const std::size_t walkFrom =
        needle.walksFromAnywhere() ? first - std::min(first - start, longest - 1) : start;
    const std::size_t shownEnd = byteOf(shownColumns);
    const std::size_t before = byteOf(within.to);
    MatchScan(store, needle).walk(walkFrom, shownEnd, [&](std::size_t at, std::size_t length) {
        if (at >= before) {
            return false;
        }
        const qsizetype from = shown.columnAt(at - start);
        const qsizetype to = shown.columnAt(at + length - start);
        if (to <= within.from || to <= from) {
            return true;
        }
        if (!ranges.empty() && ranges.back().to >= from) {
            ranges.back().to = std::max(ranges.back().to, to);
        } else {
            ranges.push_back({from, to});
        }
        return true;
    });
    return ranges;
}

ColumnRange ColumnsBetween(const QTextLayout& layout, qreal top, qreal bottom) {
    ColumnRange columns{0, 0};
    bool any = false;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine row = layout.lineAt(i);
        if (row.y() + row.height() <= top) {
            continue;
        }
        if (row.y() >= bottom) {
            break;
        }
        if (!any) {
            columns.from = row.textStart();
            any = true;
        }
        columns.to = row.textStart() + row.textLength();
    }
    return columns;
}

QPainterPath MatchArea(const QTextLayout& layout, const std::vector<ColumnRange>& ranges) {
    QPainterPath area;
    area.setFillRule(Qt::WindingFill);
    for (const ColumnRange& range : ranges) {
        const int first = layout.lineForTextPosition(static_cast<int>(range.from)).lineNumber();
        for (int i = std::max(first, 0); i < layout.lineCount(); ++i) {
            const QTextLine row = layout.lineAt(i);
            if (row.textStart() >= range.to) {
                break;
            }
            const int from = std::max(static_cast<int>(range.from), row.textStart());
            const int to = std::min(static_cast<int>(range.to), row.textStart() + row.textLength());
            const qreal left = row.cursorToX(from);
            const qreal right = row.cursorToX(to);
            area.addRect(
                QRectF(std::min(left, right), row.y(), std::abs(right - left), row.height()));
        }
    }
    return area;
}

} // namespace brenmar
