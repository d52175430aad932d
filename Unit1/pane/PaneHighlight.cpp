#include "Unit1/pane/PaneHighlight.h"

#include "find/MatchScan.h"

#include <algorithm>

namespace brenmar {

QTextCharFormat MatchFormat(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const QColor highlight = palette.color(QPalette::Highlight);
    // Two parts base to one part highlight keeps the text's contrast on either kind of style.
    const auto mix = [](int a, int b) { return (a * 2 + b) / 3; };
    QTextCharFormat format;
    format.setBackground(QColor(mix(base.red(), highlight.red()),
                                mix(base.green(), highlight.green()),
                                mix(base.blue(), highlight.blue())));
    format.setForeground(palette.text());
    return format;
}

QList<QTextLayout::FormatRange> MatchRanges(const PaneStore& store, std::size_t line,
                                            const ShownLine& shown, const FindNeedle& needle,
                                            const QTextCharFormat& format) {
    QList<QTextLayout::FormatRange> ranges;
    if (needle.empty()) {
        return ranges;
    }
    const std::size_t start = store.lineStart(line);
    // Only the shown characters are painted: the hidden rest of a long line is not walked.
    const std::size_t shownEnd =
        start +
        shown
            .byteAt[static_cast<std::size_t>(shown.markAt >= 0 ? shown.markAt : shown.text.size())];
    MatchScan(store, needle).walk(start, shownEnd, [&](std::size_t at, std::size_t length) {
        const qsizetype from = shown.columnAt(at - start);
        const qsizetype to = shown.columnAt(at + length - start);
        if (to > from) {
            ranges.append({static_cast<int>(from), static_cast<int>(to - from), format});
        }
        return true;
    });
    return ranges;
}

} // namespace brenmar
