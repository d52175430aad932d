// Where the pane's view begins and when it follows the end, on a store and its laid-out lines
// without a widget: a line that wraps into more rows than the view holds, and short lines.
#include "Unit1/pane/PaneScroll.h"
#include "Unit1/pane/PaneLayout.h"
#include "panestore/PaneStore.h"

#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <string>

namespace brenmar {
namespace {

using Top = PaneScroll::Top;

int Row() {
    return QFontMetrics(QFont()).lineSpacing();
}

// A store of `text` laid out narrow, so that a long line wraps into a row a word, and the
// scroll over it.
struct View {
    explicit View(const Text& text) {
        store.setText(text);
        layout.setFont(QFont());
    }
    PaneStore store;
    PaneLayout layout{store, [] { return QFontMetrics(QFont()).horizontalAdvance("wwww ") + 2; },
                      [] { return std::size_t{0}; }};
    PaneScroll scroll{layout};
};

// A first line of twenty rows, then three short lines.
Text TallThenShort() {
    Text tall;
    for (int i = 0; i < 20; ++i) {
        tall += "wwww ";
    }
    return tall + "\r\na\r\nb\r\nc";
}

TEST(PaneScroll, AtTheBarsBottomTheEndFillsTheView) {
    View view(TallThenShort());
    const int height = 6 * Row();
    // Three short lines and three rows of the tall one fill six rows.
    EXPECT_EQ(view.scroll.lastTop(height), 0u);
    view.scroll.barMoved(0, true);
    EXPECT_GT(view.scroll.top().shift, 0);
    EXPECT_TRUE(view.scroll.showsEnd(height));
    view.scroll.barMoved(0, false);
    EXPECT_EQ(view.scroll.top().shift, 0);
    EXPECT_FALSE(view.scroll.showsEnd(height));
}

TEST(PaneScroll, FollowsArrivingLinesOnceUntilTheUserMovesIt) {
    View view(TallThenShort());
    const int height = 6 * Row();
    view.scroll.setFollowing(true);
    EXPECT_TRUE(view.scroll.showsEnd(height)); // about to, though it shows the start
    EXPECT_TRUE(view.scroll.takeFollowing());
    EXPECT_FALSE(view.scroll.takeFollowing());

    view.scroll.setFollowing(true);
    view.scroll.barMoved(1, false);
    EXPECT_FALSE(view.scroll.takeFollowing());
    view.scroll.setFollowing(true);
    view.scroll.scrollTo({2, 0});
    EXPECT_FALSE(view.scroll.takeFollowing());
    EXPECT_EQ(view.scroll.top().line, 2u);
}

TEST(PaneScroll, ShowsARowByTheLeastScrolling) {
    View view(TallThenShort());
    const int height = 4 * Row();
    const int row = Row();
    // In view already.
    EXPECT_FALSE(view.scroll.toShow(0, row, 2 * row, height).has_value());
    // Below: the row comes up to the view's bottom.
    const std::optional<Top> below = view.scroll.toShow(0, 9 * row, 10 * row, height);
    ASSERT_TRUE(below.has_value());
    EXPECT_EQ(below->line, 0u);
    EXPECT_EQ(below->shift, 6 * row);
    // Above: the view begins at the row.
    view.scroll.scrollTo({0, 8 * row});
    const std::optional<Top> above = view.scroll.toShow(0, 3 * row, 4 * row, height);
    ASSERT_TRUE(above.has_value());
    EXPECT_EQ(above->shift, 3 * row);
    // A short line after the tall one, from far above it.
    view.scroll.scrollTo({0, 0});
    const std::optional<Top> last = view.scroll.toShow(3, 0, row, height);
    ASSERT_TRUE(last.has_value());
    EXPECT_TRUE(view.layout.showsEndFrom(*last, height));
}

TEST(PaneScroll, TheWheelTurnsByWholeNotchesAndRowsStopAtTheStart) {
    View view(TallThenShort());
    EXPECT_EQ(view.scroll.wheelNotches(60), 0);
    EXPECT_EQ(view.scroll.wheelNotches(60), 1);
    EXPECT_EQ(view.scroll.wheelNotches(-240), -2);
    const Top down = view.scroll.byRows(3, 4 * Row());
    EXPECT_EQ(down.line, 0u);
    EXPECT_EQ(down.shift, 3 * Row());
    const Top up = view.scroll.byRows(-3, 4 * Row());
    EXPECT_EQ(up.line, 0u);
    EXPECT_EQ(up.shift, 0);
}

} // namespace
} // namespace brenmar
