#pragma once

#include "Unit1/pane/PaneLine.h"
#include "Unit1/pane/PaneLink.h"
#include "panestore/PaneChange.h"
#include "text/Text.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

namespace brenmar {

class PaneStore;

// The band drawn above a line, not part of the text (a reply's header): its text, or none.
using PaneBandFinder = std::function<std::optional<QString>(std::size_t line)>;

// The pane's lines laid out for the screen, each when it is first needed and kept until a change
// touches it, and what follows from their heights: where a line's top is, which line and row a
// height falls in, how far back from a line the view must begin to show it at the bottom.
//
// Lines are laid out at the width the view gives when asked, in its font; the caret's line
// carries the input method's pre-edit text.
class PaneLayout {
  public:
    // A line longer than this many bytes shows only the characters of its first ones and " …".
    static constexpr std::size_t LongestShownLine = 64 * 1024;

    struct Line {
        ShownLine shown;
        QTextLayout layout;
        // The band above the line's rows, within its height; 0 without one.
        int band = 0;
        int height = 0;
        // The line's link, shown over columns [linkFrom, linkTo).
        std::optional<PaneLink> link;
        qsizetype linkFrom = 0;
        qsizetype linkTo = 0;
    };
    // Where the view begins: a line and the pixels of it, whole rows, scrolled above.
    struct Top {
        std::size_t line = 0;
        int shift = 0;
    };

    PaneLayout(const PaneStore& store, std::function<int()> width,
               std::function<std::size_t()> caret);

    const Line& line(std::size_t line) const;
    std::size_t lineCount() const;
    // A line as shown, without laying it out: for reading many lines at once.
    QString shownLine(std::size_t line) const;

    void setFont(const QFont& font);
    // Lines are read for links by `find` when they are laid out; none without a finder.
    void setLinkFinder(PaneLinkFinder find);
    // Lines with a band get room for it above their rows; none without a finder.
    void setBandFinder(PaneBandFinder find);
    // The band's height in the layout's font.
    int bandHeight() const;
    // The pre-edit text at the caret, with its formats from the caret's column on.
    void setPreedit(const QString& text, const QList<QTextLayout::FormatRange>& formats);
    // Drops the layouts a change of the store made stale: the lines it touched, and the ones
    // after it when it moved them.
    void forget(const PaneChange& change);
    void forgetLine(std::size_t line);
    // The laid-out lines among the `count` lines from `first` on are read for their links again,
    // keeping their layouts.
    void findLinksAgain(std::size_t first, std::size_t count);
    void forgetAll();
    // Keeps the cache to about what screens show.
    void trim();

    // The walk down the lines: `visit(line, y, height)` for each line from `first`, whose top is
    // at `y`, while it says to go on. Where it stopped and that line's top; past the last line,
    // the line count and the text's bottom.
    template <typename Visit>
    std::pair<std::size_t, int> walkDown(std::size_t first, int y, Visit visit) const;
    // The top of `line` in a view whose line `top` begins at `y`; the walk goes no further than
    // `limit` pixels away.
    int topOf(std::size_t line, std::size_t top, int y, int limit) const;
    // The line that height `y` falls in, in a view whose line `top` begins at `topY`, and that
    // line's top: the last line when `y` is below the text.
    std::pair<std::size_t, int> lineAt(std::size_t top, int topY, int y) const;
    // Where a view of `height` pixels must begin to show everything from its top down to
    // `bottom` pixels into `line` at its bottom, going back no further than line `first`: whole
    // lines above while they fit and then the last rows of the next one that fit.
    Top fitAbove(std::size_t line, int bottom, std::size_t first, int height) const;
    // Whether a view of `height` pixels that begins at `top` shows the end of the text.
    bool showsEndFrom(Top top, int height) const;
    // `top` moved by `rows` rows as they are shown, no further than the text's start or the view
    // showing its end.
    Top scrolledByRows(Top top, int rows, int height) const;

    // The row of `layout` that `y` (from the layout's top) falls in, and a row's top.
    static int RowAt(const QTextLayout& layout, int y);
    static int RowTop(const QTextLayout& layout, int row);
    // The top of the highest row of `layout` from which its rows down to `bottom` fit in
    // `height`, or `bottom` when not even the row ending there fits.
    static int FirstRowToShow(const QTextLayout& layout, int bottom, int height);
    // The row under `y` (from the layout's top): the first whose bottom is below it, or the last.
    static QTextLine RowUnder(const QTextLayout& layout, qreal y);

  private:
    void findLink(std::size_t line, TextView bytes, Line& view) const;

    const PaneStore& store_;
    std::function<int()> width_;
    std::function<std::size_t()> caret_;
    QFont font_;
    PaneLinkFinder findLink_;
    PaneBandFinder findBand_;
    QString preedit_;
    QList<QTextLayout::FormatRange> preeditFormats_;
    mutable std::unordered_map<std::size_t, std::unique_ptr<Line>> lines_;
};

template <typename Visit>
std::pair<std::size_t, int> PaneLayout::walkDown(std::size_t first, int y, Visit visit) const {
    std::size_t at = first;
    for (; at < lineCount(); ++at) {
        const int height = line(at).height;
        if (!visit(at, y, height)) {
            break;
        }
        y += height;
    }
    return {at, y};
}

} // namespace brenmar
