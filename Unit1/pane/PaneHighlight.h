#pragma once

#include "Unit1/pane/PaneLine.h"
#include "find/FindNeedle.h"
#include "panestore/PaneStore.h"

#include <QColor>
#include <QPainterPath>
#include <QPalette>
#include <QTextLayout>

#include <cstddef>
#include <vector>

namespace brenmar {

// Columns [from, to) of a line's shown text.
struct ColumnRange {
    qsizetype from;
    qsizetype to;

    bool operator==(const ColumnRange&) const = default;
};

// What lies under a find's matches other than the current one: the palette's highlight mixed
// into its base, so that the text keeps its own colour and reads on light and dark styles alike,
// and the current match, shown as the selection, stands out from the rest.
QColor MatchColour(const QPalette& palette);

// The matches of `needle` that touch the shown columns `within` of `line`, as ranges of its
// shown text, matches that touch each other merged, by the rules of the find (the store's
// bytes, never the decoded text). The walk reads the bytes under `within` and, for a needle that
// may overlap itself, the line before them, never the hidden rest of a long line.
std::vector<ColumnRange> MatchColumns(const PaneStore& store, std::size_t line,
                                      const ShownLine& shown, const FindNeedle& needle,
                                      ColumnRange within);

// The columns of `layout`'s rows that lie between `top` and `bottom`, measured from the layout's
// own top.
ColumnRange ColumnsBetween(const QTextLayout& layout, qreal top, qreal bottom);

// The area under `ranges` in `layout`'s rows, from the layout's own origin: one path, filled at
// once, however many matches there are.
QPainterPath MatchArea(const QTextLayout& layout, const std::vector<ColumnRange>& ranges);

} // namespace brenmar
