#pragma once

#include "Unit1/pane/PaneLine.h"
#include "find/FindNeedle.h"
#include "panestore/PaneStore.h"

#include <QList>
#include <QPalette>
#include <QTextCharFormat>
#include <QTextLayout>

#include <cstddef>

namespace brenmar {

// How a find's matches other than the current one look: the palette's highlight mixed into its
// base, under the palette's own text colour, so that it reads on light and dark styles alike and
// the current match, shown as the selection, stands out from the rest.
QTextCharFormat MatchFormat(const QPalette& palette);

// The matches of `needle` in the shown part of `line` as ranges of its shown text, by the rules
// of the find (the store's bytes, never the decoded text).
QList<QTextLayout::FormatRange> MatchRanges(const PaneStore& store, std::size_t line,
                                            const ShownLine& shown, const FindNeedle& needle,
                                            const QTextCharFormat& format);

} // namespace brenmar
