// Where the caret goes and which bytes it spans, on a store and its laid-out lines without a
// widget: wrapped rows, a Shift_JIS line, a UTF-8 line, and a line whose rest is hidden.
#include "Unit1/pane/PaneCaret.h"
#include "Unit1/pane/PaneLayout.h"
#include "panestore/PaneStore.h"

#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenmar {
namespace {

using Move = PaneCaret::Move;

constexpr const char* Wrapped = "aaaa bbbb cccc dddd eeee ffff";

// Wide enough for three words of `Wrapped` a row, so that it takes two.
int ThreeWords() {
    return QFontMetrics(QFont()).horizontalAdvance(QStringLiteral("aaaa bbbb cccc ")) + 2;
}

// A store of `text`, laid out in the application's font, `width` pixels wide.
struct Places {
    explicit Places(const Text& text, int lineWidth = ThreeWords()) : width(lineWidth) {
        store.setText(text);
        layout.setFont(QFont());
    }
    int width;
    PaneStore store;
    PaneLayout layout{store, [this] { return width; }, [] { return std::size_t{0}; }};
    PaneCaret caret{store, layout};
};

std::string LongLine() {
    return "x" + std::string(PaneLayout::LongestShownLine + 10, 'y');
}

struct MoveRow {
    const char* name;
    Text text;
    std::size_t from;
    Move move;
    std::size_t to;
};

TEST(PaneCaret, MovesFromAPlace) {
    const Text jis = "\x93\xFA\x96\x7B\x8C\xEA\r\nab";
    const Text utf8 = "\xE6\x97\xA5\xE6\x9C\xAC x\r\nab";
    const std::vector<MoveRow> rows = {
        {"down a wrapped row stays in its line", Wrapped, 0, Move::Down, 15},
        {"up from the second row", Wrapped, 16, Move::Up, 1},
        {"a wrapped row ends before the space it broke at", Wrapped, 2, Move::RowEnd, 14},
        {"the second row starts after that space", Wrapped, 20, Move::RowStart, 15},
        {"right over a Shift_JIS pair", jis, 0, Move::Right, 2},
        {"left over a Shift_JIS pair", jis, 4, Move::Left, 2},
        {"right at a Shift_JIS line's end goes past its CR LF", jis, 6, Move::Right, 8},
        {"left at a line's start goes to the end of the line above", jis, 8, Move::Left, 6},
        {"right over a UTF-8 character", utf8, 0, Move::Right, 3},
        {"left over a UTF-8 character", utf8, 6, Move::Left, 3},
        {"down from a UTF-8 line to the next", utf8, 0, Move::Down, 10},
        {"start of the text", Wrapped, 12, Move::Start, 0},
        {"end of the text", jis, 1, Move::End, 10},
        {"a page is the view's to turn", jis, 2, Move::PageDown, 2},
    };
    for (const MoveRow& row : rows) {
        SCOPED_TRACE(row.name);
        Places places(row.text);
        EXPECT_EQ(places.caret.moved(row.from, row.move, -1), row.to);
    }
    // On one row, the end of a line whose rest is hidden is after the rest.
    Places longLine(LongLine(), 1 << 24);
    EXPECT_EQ(longLine.caret.moved(3, Move::RowEnd, -1), LongLine().size());
}

TEST(PaneCaret, KeepsTheWantedXGoingUpAndDown) {
    Places places("abcdefgh\r\nab\r\nabcdefgh");
    const int x = places.caret.xOf(6);
    const std::size_t short_line = places.caret.moved(6, Move::Down, x);
    EXPECT_EQ(short_line, 12u);
    EXPECT_EQ(places.caret.moved(short_line, Move::Down, x), 20u);
}

struct SpanRow {
    const char* name;
    Text text;
    PanePosition from;
    PanePosition to;
    std::size_t fromByte;
    std::size_t toByte;
};

TEST(PaneCaret, GivesTheBytesBetweenTwoPlaces) {
    const std::vector<SpanRow> rows = {
        {"a Shift_JIS character", "\x93\xFA\x96\x7B", {0, 1}, {0, 2}, 2, 4},
        {"a UTF-8 character", "\xE6\x97\xA5\xE6\x9C\xAC", {0, 0}, {0, 1}, 0, 3},
        {"from a line's end: its line break, after the CR it hides",
         "ab\r\r\ncd",
         {0, 2},
         {1, 0},
         3,
         5},
        {"the mark of a hidden rest spans the rest",
         LongLine(),
         {0, static_cast<int>(PaneLayout::LongestShownLine)},
         {0, static_cast<int>(PaneLayout::LongestShownLine) + 2},
         PaneLayout::LongestShownLine,
         PaneLayout::LongestShownLine + 11},
        {"an empty span", "abc", {0, 1}, {0, 1}, 1, 1},
    };
    for (const SpanRow& row : rows) {
        SCOPED_TRACE(row.name);
        Places places(row.text);
        const PaneCaret::ByteRange span = places.caret.bytesBetween(row.from, row.to);
        EXPECT_EQ(span.from, row.fromByte);
        EXPECT_EQ(span.to, row.toByte);
    }
}

struct WordRow {
    const char* name;
    Text text;
    std::size_t at;
    std::size_t from;
    std::size_t to;
};

TEST(PaneCaret, FindsTheWordAtAPlace) {
    const std::vector<WordRow> rows = {
        {"inside a word", "Domain Name: EXAMPLE.JP", 2, 0, 6},
        {"at a word's start", "Domain Name: EXAMPLE.JP", 7, 7, 11},
        {"inside the run between words", "ab   cd", 3, 2, 5},
        {"in a word of the second line", "ab\r\ncd ef", 8, 7, 9},
        {"a word after a Shift_JIS character", "\x93\xFA abc", 4, 3, 6},
        // What a reply names is one word, without the punctuation around it.
        {"a whole host name", "Name Server: nsa.dns.jp", 17, 13, 23},
        {"a host name from its end", "Name Server: nsa.dns.jp", 23, 13, 23},
        {"a host name before a full stop", "see whois.example.com.", 6, 4, 21},
        {"an e-mail address", "<admin@example.jp>", 2, 1, 17},
        {"an IPv4 address before its prefix", "192.0.2.0/24", 3, 0, 9},
        {"an IPv6 address ending in ::", "inet6num: 2001:db8::/32", 12, 10, 20},
        {"a handle", "handle: NET-192-0-2-0-1", 10, 8, 23},
        {"a name after a Shift_JIS label", "\x81\x79\x96\xBC\x81\x7A a.jp", 8, 7, 11},
    };
    for (const WordRow& row : rows) {
        SCOPED_TRACE(row.name);
        Places places(row.text);
        const PaneCaret::ByteRange word = places.caret.wordAt(row.at);
        EXPECT_EQ(word.from, row.from);
        EXPECT_EQ(word.to, row.to);
    }
}

TEST(PaneCaret, PlacesAndPositionsAgree) {
    Places places("ab\r\n\x93\xFA"
                  "c\r\n\xE6\x97\xA5");
    EXPECT_EQ(places.caret.positionOf(6), (PanePosition{1, 1}));
    EXPECT_EQ(places.caret.offsetOf({1, 1}), 6u);
    EXPECT_EQ(places.caret.positionOf(12), (PanePosition{2, 1}));
    // Places outside the text are taken into it.
    EXPECT_EQ(places.caret.offsetOf({7, 0}), 9u);
    EXPECT_EQ(places.caret.offsetOf({0, 99}), 2u);
    places.caret.place(1, 6);
    EXPECT_TRUE(places.caret.hasSelection());
    EXPECT_EQ(places.caret.selected().from, 1u);
    EXPECT_EQ(places.caret.selected().to, 6u);
}

} // namespace
} // namespace brenmar
