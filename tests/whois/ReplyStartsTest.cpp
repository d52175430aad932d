#include "whois/ReplyStarts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace brenmar {
namespace {

using Lines = std::vector<std::size_t>;

ReplyStarts Marked(const Lines& lines) {
    ReplyStarts starts;
    for (std::size_t line : lines) {
        starts.mark(line);
    }
    return starts;
}

TEST(ReplyStarts, MarksStayInOrderAndOnce) {
    const ReplyStarts starts = Marked({1, 9, 9, 5});
    EXPECT_EQ(starts.lines(), Lines({1, 5, 9}));
    EXPECT_EQ(starts.newest(), 9u);
}

TEST(ReplyStarts, StepsToThePreviousAndNextStart) {
    const ReplyStarts starts = Marked({1, 5, 9});
    EXPECT_EQ(starts.before(7), 5u);
    EXPECT_EQ(starts.before(5), 1u);
    EXPECT_EQ(starts.before(1), std::nullopt);
    EXPECT_EQ(starts.after(1), 5u);
    EXPECT_EQ(starts.after(6), 9u);
    EXPECT_EQ(starts.after(9), std::nullopt);
    EXPECT_EQ(Marked({}).before(3), std::nullopt);
    EXPECT_EQ(Marked({}).newest(), std::nullopt);
}

TEST(ReplyStarts, ClearForgetsEveryReply) {
    ReplyStarts starts = Marked({1, 5});
    starts.clear();
    EXPECT_TRUE(starts.lines().empty());
}

struct SpliceRow {
    const char* name;
    std::size_t first, removed, inserted;
    Lines after; // marks {2, 5, 9} after the change
};

class ReplyStartsSplice : public testing::TestWithParam<SpliceRow> {};

TEST_P(ReplyStartsSplice, MarksFollowTheirLines) {
    const SpliceRow& row = GetParam();
    ReplyStarts starts = Marked({2, 5, 9});
    starts.splice(row.first, row.removed, row.inserted);
    EXPECT_EQ(starts.lines(), row.after);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ReplyStartsSplice,
    testing::Values(SpliceRow{"TypingInAReplysFirstLineKeepsItsMark", 5, 1, 1, {2, 5, 9}},
                    SpliceRow{"LinesAddedAboveMoveMarksDown", 3, 1, 4, {2, 8, 12}},
                    SpliceRow{"LinesRemovedAboveMoveMarksUp", 3, 2, 1, {2, 4, 8}},
                    SpliceRow{"RemovedFirstLineMovesMarkToTheNextLine", 5, 1, 0, {2, 5, 8}},
                    SpliceRow{"FirstLineJoinedToTheOneAboveMarksTheLineAfter", 4, 2, 1, {2, 5, 8}},
                    SpliceRow{"WholeReplyRemovedJoinsTheNextMark", 5, 4, 0, {2, 5}},
                    SpliceRow{"ChangeBelowEveryMark", 10, 3, 0, {2, 5, 9}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ReplyStarts, ReplyBeginsWhereTheNextLineIsAppended) {
    EXPECT_EQ(LineOfNextAppend("BrenmarWhois\r\n", 2), 1u);
    EXPECT_EQ(LineOfNextAppend("BrenmarWhois\r\npartial", 2), 2u);
    EXPECT_EQ(LineOfNextAppend("", 1), 0u);
}

TEST(LastReferral, IsTheLastOneFromTheReplysStartOn) {
    const Text pane = "BrenmarWhois\r\n"
                      "refer: whois.first.example\r\r\n"
                      "\r\r\n"
                      "refer: whois.second.example\r\r\n"
                      "remarks: nothing here\r\r\n"
                      "ReferralServer: whois://whois.third.example\r\r\n"
                      "last line";
    EXPECT_EQ(LastReferral(pane, 0)->line, 5u);
    EXPECT_EQ(LastReferral(pane, 0)->referral.host, "whois.third.example");
    EXPECT_EQ(LastReferral(pane, 5)->line, 5u);
    EXPECT_EQ(LastReferral(pane, 6), std::nullopt);
    EXPECT_EQ(LastReferral(pane, 7), std::nullopt); // past the last line
    EXPECT_EQ(LastReferral("", 0), std::nullopt);
    EXPECT_EQ(LastReferral("whois: whois.only.example", 0)->referral.host, "whois.only.example");
}

TEST(LastReferral, PassesOverTheServerThatAnswered) {
    // A registrar's reply that names itself after naming its reseller's server.
    const Text pane = "Registrar WHOIS Server: whois.reseller.example\r\n"
                      "Registrar WHOIS Server: WHOIS.REGISTRAR.EXAMPLE\r\n";
    EXPECT_EQ(LastReferral(pane, 0, FindReferral, "whois.registrar.example")->referral.host,
              "whois.reseller.example");
    EXPECT_EQ(LastReferral("whois: whois.self.example", 0, FindReferral, "whois.self.example"),
              std::nullopt);
}

} // namespace
} // namespace brenmar
