// Going from match to match round the text, and a count that goes on in slices and as lines
// arrive, on a real store.

#include "find/MatchCount.h"
#include "find/PaneFind.h"
#include "tests/find/Sjis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenmar {
namespace {

using test::Sjis;

TEST(FindInStore, MatchesAtTheVeryStartAndEndOfTheText) {
    PaneStore store;
    store.setText("abuse\r\nnone\r\nAbuse");
    const FindNeedle needle(u"abuse", false);

    EXPECT_EQ(FindForward(store, needle, 0), (PaneMatch{0, 5, false}));
    EXPECT_EQ(FindForward(store, needle, 1), (PaneMatch{13, 18, false}));
    EXPECT_EQ(FindForward(store, needle, 14), (PaneMatch{0, 5, true}));
    EXPECT_EQ(FindBackward(store, needle, 13), (PaneMatch{0, 5, false}));
    EXPECT_EQ(FindBackward(store, needle, 0), (PaneMatch{13, 18, true}));
    EXPECT_EQ(FindForward(store, FindNeedle(u"nothing", false), 0), std::nullopt);
}

TEST(FindInStore, TheOnlyMatchIsFoundFromItselfAfterGoingRound) {
    PaneStore store;
    store.appendLines({"Registrant: " + Sjis("日本レジストリサービス")});
    const FindNeedle needle(u"レジストリ", false);

    const auto first = FindForward(store, needle, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(FindForward(store, needle, first->to), (PaneMatch{first->from, first->to, true}));
    EXPECT_EQ(FindBackward(store, needle, first->from), (PaneMatch{first->from, first->to, true}));
}

TEST(FindInStore, ANeedleOnlyInAnArrivingLineIsFoundAndCounted) {
    PaneStore store;
    store.appendLines({"Domain Name: EXAMPLE.JP", "Status: Active"});
    const FindNeedle needle(u"接続", false);
    MatchCount count(store, needle);
    ASSERT_TRUE(count.advance(store.size()));
    EXPECT_EQ(count.total(), 0U);
    EXPECT_EQ(FindForward(store, needle, 0), std::nullopt);

    store.appendLines({Sjis("[状態] 接続")});
    EXPECT_FALSE(count.finished());
    ASSERT_TRUE(count.advance(store.size()));
    EXPECT_EQ(count.total(), 1U);
    const auto match = FindForward(store, needle, 0);
    ASSERT_TRUE(match);
    EXPECT_EQ(store.lineOf(match->from), 2U);
    EXPECT_EQ(count.ordinalOf(match->from), 1U);
}

// A text of many blocks with matches across block edges, counted in small slices while lines
// keep arriving: the count and the place of every match agree with a walk from the start.
TEST(FindInStore, ACountInSlicesGrowsWithAppendedLines) {
    std::vector<Text> lines;
    for (int i = 0; i < 8000; ++i) {
        lines.push_back(i % 7 == 0 ? Sjis("名前: ＪＰＲＳ abuse ") + std::to_string(i)
                                   : "filler line " + std::to_string(i) + " ABUSE");
    }
    PaneStore store;
    const FindNeedle needle(u"abuse", false);
    MatchCount count(store, needle);
    for (std::size_t first = 0; first < lines.size(); first += 1000) {
        store.appendLines({lines.begin() + static_cast<std::ptrdiff_t>(first),
                           lines.begin() + static_cast<std::ptrdiff_t>(first + 1000)});
        while (!count.advance(4096)) {
        }
        EXPECT_EQ(count.total(), first + 1000);
    }
    EXPECT_EQ(count.total(), lines.size());

    std::size_t ordinal = 0;
    for (auto match = FindForward(store, needle, 0); match && !match->wrapped;
         match = FindForward(store, needle, match->to)) {
        if (++ordinal % 11 == 0) {
            ASSERT_EQ(count.ordinalOf(match->from), ordinal) << "at " << match->from;
        }
    }
    EXPECT_EQ(ordinal, lines.size());
}

TEST(FindInStore, APlaceIsKnownOnlyOnceTheCountHasPassedIt) {
    PaneStore store;
    store.appendLines({Text(200000, 'x') + "needle"});
    MatchCount count(store, FindNeedle(u"needle", true));
    count.advance(1);
    EXPECT_EQ(count.total(), 0U);
    EXPECT_EQ(count.ordinalOf(200000), std::nullopt);
    while (!count.advance(1)) {
    }
    EXPECT_EQ(count.ordinalOf(200000), 1U);
}

// A selection's own bytes as the needle: a CR inside a line and a byte that shows as no
// character match themselves, only in lines shown in the selection's encoding, and never the CR
// or LF of a line break.
TEST(FindInStore, ASelectionsBytesMatchThemselvesAndNoLineBreak) {
    PaneStore store;
    store.setText("cr\rinside line\r\nab c\r\nx \x80 y\r\nac\rb\r\n\nz\r\nx \x80 y\r\n");
    const auto starts = [&](const FindNeedle& needle) {
        std::vector<std::size_t> found;
        MatchCount count(store, needle);
        while (!count.advance(store.size())) {
        }
        for (auto match = FindForward(store, needle, 0); match && !match->wrapped;
             match = FindForward(store, needle, match->to)) {
            found.push_back(match->from);
        }
        EXPECT_EQ(found.size(), count.total());
        return found;
    };
    EXPECT_EQ(starts(FindNeedle::OfBytes("cr\rin", DisplayEncoding::Cp932, false)),
              (std::vector<std::size_t>{0}));
    EXPECT_EQ(starts(FindNeedle::OfBytes("x \x80 y", DisplayEncoding::Cp932, true)),
              (std::vector<std::size_t>{22, 39}));
    EXPECT_EQ(starts(FindNeedle::OfBytes("x \x80 y", DisplayEncoding::Utf8, true)),
              (std::vector<std::size_t>{}));
    // "c\r" inside "ac\rb" only, never before a line break; an LF a line holds, never the
    // LF of a line break.
    EXPECT_EQ(starts(FindNeedle::OfBytes("c\r", DisplayEncoding::Cp932, false)),
              (std::vector<std::size_t>{30}));
    EXPECT_EQ(starts(FindNeedle::OfBytes("\nz", DisplayEncoding::Cp932, false)),
              (std::vector<std::size_t>{35}));
    EXPECT_EQ(starts(FindNeedle::OfBytes("\nab", DisplayEncoding::Cp932, false)),
              (std::vector<std::size_t>{}));
    EXPECT_TRUE(FindNeedle::OfBytes("a\r\nb", DisplayEncoding::Cp932, false).empty());
}

// Where matches stand close together a slice ends early, by the matches it counted, and the
// count goes on to the same total.
TEST(FindInStore, ASliceOfCloseMatchesEndsByTheirNumber) {
    PaneStore store;
    store.appendLines({Text(3 * MatchCount::SliceMatches, 'x')});
    MatchCount count(store, FindNeedle(u"x", false));
    EXPECT_FALSE(count.advance(store.size()));
    EXPECT_GE(count.total(), MatchCount::SliceMatches);
    EXPECT_LT(count.total(), 2 * MatchCount::SliceMatches);
    while (!count.advance(store.size())) {
    }
    EXPECT_EQ(count.total(), 3 * MatchCount::SliceMatches);
}

} // namespace
} // namespace brenmar
