#include "Unit1/pane/PaneHighlight.h"

#include <QTextLayout>
#include <QTextOption>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenmar {
namespace {

struct HighlightRow {
    const char* name;
    std::string line;
    std::u16string typed;
    ColumnRange within;
    std::vector<ColumnRange> matches;
};

void PrintTo(const HighlightRow& row, std::ostream* out) {
    *out << row.name;
}

const std::string Dense(70000, 'x');

const HighlightRow HighlightRows[] = {
    {"matches that touch are one range", "xxxx.x", u"x", {0, 6}, {{0, 4}, {5, 6}}},
    {"only the columns asked for", "a.a.a.a.a", u"a", {3, 6}, {{4, 5}}},
    {"a match reaching into the columns from before them", "abcdef", u"cde", {3, 6}, {{2, 5}}},
    {"a needle that overlaps itself is walked from the line's start",
     "xxxxx",
     u"xx",
     {1, 5},
     {{0, 4}}},
    {"a dense long line: one range, ending where the shown part does",
     Dense,
     u"x",
     {100, 100000},
     {{100, 65536}}},
    {"the hidden rest is never a match", std::string(65536, '.') + "abc", u"abc", {0, 65540}, {}},
};

class MatchColumnsTable : public testing::TestWithParam<HighlightRow> {};

TEST_P(MatchColumnsTable, MergesTheMatchesInTheColumnsAskedFor) {
    const HighlightRow& row = GetParam();
    PaneStore store;
    store.setText("before\r\n" + row.line + "\r\nafter");
    const FindNeedle needle(row.typed, false);
    const ShownLine shown = ShowLine(store.line(1), store.shownAsUtf8(1), 1 << 16);
    EXPECT_EQ(MatchColumns(store, 1, shown, needle, row.within), row.matches);
}

INSTANTIATE_TEST_SUITE_P(Table, MatchColumnsTable, testing::ValuesIn(HighlightRows),
                         [](const testing::TestParamInfo<HighlightRow>& row) {
                             return "row" + std::to_string(row.index);
                         });

// The area covers the matched characters of each row they lie in, and the columns on screen are
// those of the rows between the two heights.
TEST(MatchArea, CoversTheMatchedColumnsRowByRow) {
    QTextLayout layout(QString(40, QLatin1Char('x')));
    QTextOption wrapped;
    wrapped.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrapped);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setNumColumns(10);
        row.setPosition(QPointF(0, y));
        y += row.height();
    }
    layout.endLayout();
    const qreal rowHeight = layout.lineAt(0).height();
    EXPECT_EQ(ColumnsBetween(layout, rowHeight * 1.5, rowHeight * 2.5), (ColumnRange{10, 30}));
    const QPainterPath area = MatchArea(layout, {{8, 12}});
    const QTextLine first = layout.lineAt(0);
    EXPECT_TRUE(area.contains(QPointF(first.cursorToX(9), rowHeight / 2)));
    EXPECT_FALSE(area.contains(QPointF(first.cursorToX(7), rowHeight / 2)));
    EXPECT_TRUE(area.contains(QPointF(layout.lineAt(1).cursorToX(11), rowHeight * 1.5)));
    EXPECT_FALSE(area.contains(QPointF(layout.lineAt(1).cursorToX(13), rowHeight * 1.5)));
}

} // namespace
} // namespace brenmar
