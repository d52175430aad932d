#include "whois/QueryHistory.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace brenmar {
namespace {

using Entries = std::vector<Text>;

TEST(QueryHistory, NewestFirstEachOnceAsSent) {
    QueryHistory history;
    EXPECT_TRUE(history.record("example.jp"));
    EXPECT_TRUE(history.record(" \x93\xfa\x96\x7b.jp "));
    EXPECT_TRUE(history.record("EXAMPLE.JP")); // another query: the server may tell them apart
    EXPECT_EQ(history.entries(), Entries({"EXAMPLE.JP", " \x93\xfa\x96\x7b.jp ", "example.jp"}));

    // Asking again moves the query to the front instead of keeping it twice.
    EXPECT_TRUE(history.record("example.jp"));
    EXPECT_FALSE(history.record("example.jp"));
    EXPECT_EQ(history.entries(), Entries({"example.jp", "EXAMPLE.JP", " \x93\xfa\x96\x7b.jp "}));
}

TEST(QueryHistory, KeepsNoQueryTheBoxCannotHold) {
    QueryHistory history;
    EXPECT_FALSE(history.record(""));
    EXPECT_FALSE(history.record("a\r\nb"));
    EXPECT_FALSE(history.record(std::string("a\0b", 3)));
    EXPECT_TRUE(history.entries().empty());
}

TEST(QueryHistory, KeepsTheNewestThousand) {
    QueryHistory history;
    for (int i = 0; i <= 1000; ++i) {
        history.record("q" + std::to_string(i));
    }
    ASSERT_EQ(history.entries().size(), QueryHistory::Capacity);
    EXPECT_EQ(history.entries().front(), "q1000");
    EXPECT_EQ(history.entries().back(), "q1");
    // A query already kept moves up without pushing the oldest out.
    history.record("q1");
    EXPECT_EQ(history.entries().size(), QueryHistory::Capacity);
    EXPECT_EQ(history.entries().back(), "q2");
}

TEST(QueryHistory, LoadedEntriesAreCleanedUp) {
    std::vector<HistoryLine> file{
        {"b", "whois.jprs.jp"}, {"", ""}, {"a", "bad\tserver"}, {"b", "later"}, {"c\rd", ""}};
    for (int i = 0; i < 1100; ++i) {
        file.push_back({"old" + std::to_string(i), ""});
    }
    const QueryHistory history(file);
    ASSERT_EQ(history.entries().size(), QueryHistory::Capacity);
    EXPECT_EQ(Entries(history.entries().begin(), history.entries().begin() + 3),
              Entries({"b", "a", "old0"}));
    // The newest line of a query keeps its server; a server no file line could hold is dropped.
    EXPECT_EQ(Entries(history.servers().begin(), history.servers().begin() + 2),
              Entries({"whois.jprs.jp", ""}));
}

TEST(QueryHistory, SameQueryToAnotherServerMovesWithItsNewServer) {
    QueryHistory history;
    EXPECT_TRUE(history.record("dns.jp", "whois.jprs.jp"));
    EXPECT_TRUE(history.record("example.com", "\x8e\xa9\x93\xae"));
    EXPECT_TRUE(history.record("example.com", "whois.verisign-grs.com"));
    EXPECT_FALSE(history.record("example.com", "whois.verisign-grs.com"));
    EXPECT_EQ(history.entries(), Entries({"example.com", "dns.jp"}));
    EXPECT_EQ(history.servers(), Entries({"whois.verisign-grs.com", "whois.jprs.jp"}));
}

TEST(HistoryStep, UpGoesOlderDownBackToTheDraft) {
    HistoryStep step;
    EXPECT_FALSE(step.newer()); // the draft is shown already
    EXPECT_EQ(step.older(3), 0u);
    EXPECT_EQ(step.older(3), 1u);
    EXPECT_EQ(step.older(3), 2u);
    EXPECT_EQ(step.older(3), std::nullopt); // nothing older: stays on the oldest
    EXPECT_EQ(step.shown(), 2u);
    EXPECT_TRUE(step.newer());
    EXPECT_EQ(step.shown(), 1u);
    EXPECT_TRUE(step.newer());
    EXPECT_TRUE(step.newer());
    EXPECT_EQ(step.shown(), std::nullopt);
    EXPECT_FALSE(step.newer());
    EXPECT_EQ(HistoryStep().older(0), std::nullopt);
    step.older(3);
    step.reset();
    EXPECT_EQ(step.shown(), std::nullopt);
}

} // namespace
} // namespace brenmar
