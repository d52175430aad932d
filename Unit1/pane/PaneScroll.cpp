#include "Unit1/pane/PaneScroll.h"

#include <QWheelEvent>

#include <algorithm>

namespace brenmar {

std::size_t PaneScroll::lastTop(int height) {
    const std::size_t last = layout_.lineCount() - 1;
    const Top first = layout_.fitAbove(last, layout_.line(last).height, 0, height);
    endShift_ = first.shift;
    return first.line;
}

void PaneScroll::barMoved(std::size_t line, bool atBottom) {
    top_ = {line, atBottom ? endShift_ : 0};
    following_ = false;
}

void PaneScroll::scrollTo(Top top) {
    top_ = top;
    following_ = false;
}

int PaneScroll::lineTop(std::size_t line, int height) const {
    return layout_.topOf(line, top_.line, Margin - top_.shift, height + 2 * Margin + 1);
}

std::pair<std::size_t, int> PaneScroll::lineAt(int y) const {
    return layout_.lineAt(top_.line, Margin - top_.shift, y);
}

PanePosition PaneScroll::placeAt(QPoint point) const {
    const auto [line, y] = lineAt(point.y());
    const PaneLayout::Line& view = layout_.line(line);
    const QTextLine row = PaneLayout::RowUnder(view.layout, point.y() - y);
    const int column = row.isValid() ? row.xToCursor(point.x() - Margin) : 0;
    return {static_cast<int>(line),
            std::clamp(column, 0, static_cast<int>(view.shown.text.size()))};
}

bool PaneScroll::showsEnd(int height) const {
    return following_ || layout_.showsEndFrom(top_, height);
}

PaneScroll::Top PaneScroll::byRows(int rows, int height) const {
    return layout_.scrolledByRows(top_, rows, height);
}

int PaneScroll::wheelNotches(int angleDelta) {
    wheelDelta_ += angleDelta;
    const int notches = wheelDelta_ / QWheelEvent::DefaultDeltasPerStep;
    wheelDelta_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    return notches;
}

std::optional<PaneScroll::Top> PaneScroll::toShow(std::size_t line, int rowTop, int rowBottom,
                                                  int height) const {
    if (line < top_.line || (line == top_.line && rowTop < top_.shift)) {
        return Top{line, rowTop};
    }
    if (lineTop(line, height) - Margin + rowBottom <= height) {
        return std::nullopt;
    }
    // The least scrolling that brings the row up to the view's bottom, or rows of its own line
    // when that alone is taller than the view.
    if (rowBottom > height) {
        return Top{
            line, std::min(PaneLayout::FirstRowToShow(layout_.line(line).layout, rowBottom, height),
                           rowTop)};
    }
    return layout_.fitAbove(line, rowBottom, top_.line, height);
}

} // namespace brenmar
