#pragma once

#include "Unit1/pane/PaneLayout.h"
#include "Unit1/pane/PanePosition.h"

#include <QPoint>

#include <cstddef>
#include <optional>
#include <utility>

namespace brenmar {

// Where the pane's view begins and whether it follows the end of the text: the top line (which
// the vertical scroll bar's value mirrors) and the whole rows of it scrolled above the view, so
// that a line taller than the view can be read through; whether arriving lines take the view
// along; and the user's place otherwise, which nothing but the user moves.
//
// Heights are those of the text in the view, without the margins around it.
class PaneScroll {
  public:
    using Top = PaneLayout::Top;
    // Space around the text, as a text document leaves it.
    static constexpr int Margin = 4;

    explicit PaneScroll(const PaneLayout& layout) : layout_(layout) {}

    Top top() const { return top_; }
    // The last top line a view of `height` scrolls down to, where the end of the text fills it
    // (with the rows of the line above it that fit, shown when the bar is at its bottom).
    std::size_t lastTop(int height);
    // The scroll bar moved to `line`, by the user or by its range: the view no longer follows
    // the end. At the bar's bottom the end of the text fills the view.
    void barMoved(std::size_t line, bool atBottom);
    // The view goes to `top` and no longer follows the end.
    void scrollTo(Top top);
    // The rows are laid out anew (a new width or font): the view keeps its top line.
    void forgetRows() { top_.shift = 0; }

    // The top of `line` in the view, margin included; the walk goes no further than the view.
    int lineTop(std::size_t line, int height) const;
    // The line under height `y` of the view, and that line's top.
    std::pair<std::size_t, int> lineAt(int y) const;
    // The line and column under a point of the view: the last line below the text, a line's
    // end beside it.
    PanePosition placeAt(QPoint point) const;
    // Whether the view follows the end: it is about to, or it shows the end.
    bool showsEnd(int height) const;
    // Lines arrived: the view goes along with them at the next refresh when `follow`.
    void setFollowing(bool follow) { following_ = follow; }
    // Whether the view was to follow lines that arrived, which it does once.
    bool takeFollowing() { return std::exchange(following_, false); }
    // The top moved by `rows` rows as they are shown.
    Top byRows(int rows, int height) const;
    // The whole notches the wheel has turned, with what it turned by less before; down is
    // negative, as the wheel's angle is.
    int wheelNotches(int angleDelta);
    // Where the view must go to show the row of `line` that runs from `rowTop` to `rowBottom`
    // (from the line's top), by the least scrolling; none when it shows it already. A row taller
    // than the view shows from its top.
    std::optional<Top> toShow(std::size_t line, int rowTop, int rowBottom, int height) const;

  private:
    const PaneLayout& layout_;
    Top top_;
    // Rows of the line above the last top line shown when the scroll bar is at its bottom, so
    // that the end of the text fills the view there.
    int endShift_ = 0;
    bool following_ = false;
    int wheelDelta_ = 0;
};

} // namespace brenmar
