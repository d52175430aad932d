#include "Unit1/pane/PaneLayout.h"

#include "Unit1/pane/PaneRows.h"
#include "panestore/PaneStore.h"

#include <QFontMetrics>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <utility>

namespace brenmar {
namespace {

// Laid out lines kept at most; far more than a screen holds.
constexpr std::size_t KeptLayouts = 2000;

} // namespace

PaneLayout::PaneLayout(const PaneStore& store, std::function<int()> width,
                       std::function<std::size_t()> caret)
    : store_(store), width_(std::move(width)), caret_(std::move(caret)) {}

std::size_t PaneLayout::lineCount() const {
    return store_.lineCount();
}

const PaneLayout::Line& PaneLayout::line(std::size_t line) const {
    std::unique_ptr<Line>& slot = lines_[line];
    if (slot) {
        return *slot;
    }
    slot = std::make_unique<Line>();
    Line& view = *slot;
    const bool utf8 = store_.shownAsUtf8(line);
    const TextView bytes = store_.line(line);
    view.shown = ShowLine(bytes, utf8, LongestShownLine);
    findLink(line, bytes, view);
    view.layout.setText(view.shown.text);
    view.layout.setFont(font_);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view.layout.setTextOption(option);
    view.layout.setCacheEnabled(true);
    if (!preedit_.isEmpty() && line == store_.lineOf(caret_())) {
        const qsizetype column = view.shown.columnAt(caret_() - store_.lineStart(line));
        view.layout.setPreeditArea(static_cast<int>(column), preedit_);
        view.layout.setFormats(preeditFormats_);
    }
    const int width = width_();
    view.band = findBand_ && findBand_(line) ? bandHeight() : 0;
    const qreal y = LayOutRows(view.layout, width, view.band);
    view.height = std::max(static_cast<int>(std::lround(y)), 1);
    return view;
}

void PaneLayout::findLink(std::size_t line, TextView bytes, Line& view) const {
    view.link.reset();
    if (findLink_ && bytes.size() <= LongestShownLine) {
        view.link = findLink_(line, bytes);
        if (view.link) {
            view.linkFrom = view.shown.columnAt(view.link->from);
            view.linkTo = view.shown.columnAt(view.link->to);
        }
    }
}

void PaneLayout::findLinksAgain(std::size_t first, std::size_t count) {
    for (std::size_t line = first; line < std::min(first + count, lineCount()); ++line) {
        const auto laidOut = lines_.find(line);
        if (laidOut != lines_.end()) {
            findLink(line, store_.line(line), *laidOut->second);
        }
    }
}

QString PaneLayout::shownLine(std::size_t line) const {
    const auto laidOut = lines_.find(line);
    if (laidOut != lines_.end()) {
        return laidOut->second->shown.text;
    }
    return ShownTextOfLine(store_.line(line), store_.shownAsUtf8(line), LongestShownLine);
}

void PaneLayout::setBandFinder(PaneBandFinder find) {
    findBand_ = std::move(find);
    forgetAll();
}

int PaneLayout::bandHeight() const {
    return QFontMetrics(font_).height() + 6;
}

void PaneLayout::setFont(const QFont& font) {
    font_ = font;
    forgetAll();
}

void PaneLayout::setLinkFinder(PaneLinkFinder find) {
    findLink_ = std::move(find);
    forgetAll();
}

void PaneLayout::setPreedit(const QString& text, const QList<QTextLayout::FormatRange>& formats) {
    preedit_ = text;
    preeditFormats_ = formats;
}

void PaneLayout::forget(const PaneChange& change) {
    const std::size_t end = change.firstLine + change.linesRemoved;
    const std::size_t linesBefore = lineCount() - change.linesInserted + change.linesRemoved;
    if (!preedit_.isEmpty() || change.cause == PaneChange::Cause::Set) {
        forgetAll();
    } else if (change.linesInserted != change.linesRemoved && end < linesBefore) {
        std::erase_if(lines_,
                      [&](const auto& laidOut) { return laidOut.first >= change.firstLine; });
    } else {
        for (std::size_t line = change.firstLine; line < end; ++line) {
            lines_.erase(line);
        }
    }
}

void PaneLayout::forgetLine(std::size_t line) {
    lines_.erase(line);
}

void PaneLayout::forgetAll() {
    lines_.clear();
}

void PaneLayout::trim() {
    if (lines_.size() > KeptLayouts) {
        forgetAll();
    }
}

int PaneLayout::topOf(std::size_t line, std::size_t top, int y, int limit) const {
    if (line < top) {
        for (std::size_t at = top; at > line && y > -limit; --at) {
            y -= this->line(at - 1).height;
        }
        return y;
    }
    return walkDown(top, y,
                    [&](std::size_t at, int lineTop, int /*height*/) {
                        return at < line && lineTop < limit;
                    })
        .second;
}

std::pair<std::size_t, int> PaneLayout::lineAt(std::size_t top, int topY, int y) const {
    return walkDown(top, topY, [&](std::size_t at, int lineTop, int height) {
        return at + 1 < lineCount() && y >= lineTop + height;
    });
}

PaneLayout::Top PaneLayout::fitAbove(std::size_t line, int bottom, std::size_t first,
                                     int height) const {
    std::size_t at = line;
    int used = bottom;
    while (at > first && used + this->line(at - 1).height <= height) {
        used += this->line(at - 1).height;
        --at;
    }
    if (at > first) {
        // The line above shows as many of its last rows as fit.
        const Line& above = this->line(at - 1);
        const int shift = FirstRowToShow(above.layout, above.height, height - used);
        if (shift < above.height) {
            return {at - 1, shift};
        }
    }
    return {at, 0};
}

bool PaneLayout::showsEndFrom(Top top, int height) const {
    const auto fits = [height](std::size_t /*line*/, int lineTop, int lineHeight) {
        return lineTop + lineHeight <= height;
    };
    return walkDown(top.line, -top.shift, fits).first == lineCount();
}

PaneLayout::Top PaneLayout::scrolledByRows(Top top, int rows, int height) const {
    for (; rows > 0 && !showsEndFrom(top, height); --rows) {
        const QTextLayout& layout = line(top.line).layout;
        const int next = RowAt(layout, top.shift) + 1;
        if (next < layout.lineCount()) {
            top.shift = RowTop(layout, next);
        } else {
            ++top.line;
            top.shift = 0;
        }
    }
    for (; rows < 0 && (top.line > 0 || top.shift > 0); ++rows) {
        if (top.shift > 0) {
            const QTextLayout& layout = line(top.line).layout;
            top.shift = RowTop(layout, RowAt(layout, top.shift) - 1);
        } else {
            --top.line;
            const QTextLayout& layout = line(top.line).layout;
            top.shift = RowTop(layout, layout.lineCount() - 1);
        }
    }
    return top;
}

int PaneLayout::RowAt(const QTextLayout& layout, int y) {
    for (int row = layout.lineCount() - 1; row > 0; --row) {
        if (static_cast<int>(layout.lineAt(row).y()) <= y) {
            return row;
        }
    }
    return 0;
}

int PaneLayout::RowTop(const QTextLayout& layout, int row) {
    return static_cast<int>(layout.lineAt(row).y());
}

int PaneLayout::FirstRowToShow(const QTextLayout& layout, int bottom, int height) {
    for (int row = 0; row < layout.lineCount(); ++row) {
        if (bottom - RowTop(layout, row) <= height) {
            return RowTop(layout, row);
        }
    }
    return bottom;
}

QTextLine PaneLayout::RowUnder(const QTextLayout& layout, qreal y) {
    QTextLine row = layout.lineAt(0);
    for (int i = 0; i < layout.lineCount(); ++i) {
        row = layout.lineAt(i);
        if (y < row.y() + row.height()) {
            break;
        }
    }
    return row;
}

} // namespace brenmar
