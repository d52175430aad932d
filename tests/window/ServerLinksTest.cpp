// The servers reply lines name, as the pane's links and back: what the user follows is the
// server the line names, port and kind included, so that a refused one is still refused.
#include "Unit1/form/ServerLinks.h"
#include "panestore/PaneStore.h"
#include "whois/NoMatchList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace brenmar {
namespace {

TEST(ServerLinks, AFollowedLinkAsksTheServerItsLineNames) {
    const std::vector<Text> lines = {
        "refer:        whois.jprs.jp\r",
        "   Registrar WHOIS Server: whois.example-registrar.com",
        "ReferralServer: whois://whois.apnic.net",
        "ReferralServer: whois://whois.example.net:4343/",
        "ReferralServer: rwhois://rwhois.example.net:4321",
    };
    for (const Text& line : lines) {
        SCOPED_TRACE(line);
        const std::optional<Referral> named = FindReferral(line);
        ASSERT_TRUE(named.has_value());
        const std::optional<PaneLink> link = FindServerLinkInLine(line);
        ASSERT_TRUE(link.has_value());
        EXPECT_EQ(link->from, named->hostBegin);
        EXPECT_EQ(link->to, named->hostEnd);
        EXPECT_EQ(ServerOfLink(*link), *named);
    }
    EXPECT_FALSE(FindServerLinkInLine("Domain Name: EXAMPLE.JP").has_value());
    // Text that reads like a rendered RDAP link is no link: those come from an answer's
    // structure only.
    EXPECT_FALSE(FindServerLinkInLine("  リンク (related, application/rdap+json): "
                                      "https://rdap.example.com/v1/domain/example.com")
                     .has_value());
}

// JPNIC's answer for an address it does not hold (tests/data/referrals).
Text JpnicNoMatch() {
    const char* folder = std::getenv("BRENMAR_FIXTURES");
    std::ifstream file(std::string(folder != nullptr ? folder : "tests/data") +
                           "/referrals/jpnic-no-match.txt",
                       std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read jpnic-no-match.txt");
    }
    return Text(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Text Entries(int count) {
    Text entries;
    for (int i = 0; i < count; ++i) {
        entries += "  R" + std::to_string(i) + " WHOIS(whois.r" + std::to_string(i) + ".net)\n";
    }
    return entries;
}

const Text Heading = "Reference: WHOIS servers of RIRs\n";

struct ListRow {
    const char* name;
    // The reply before this one in the pane, and this one (lines ended by LF here).
    Text before;
    Text reply;
    // Each link's line, counted from the reply's first, and the host it covers.
    std::vector<std::pair<std::size_t, std::string>> links;
};

void PrintTo(const ListRow& row, std::ostream* out) {
    *out << row.name;
}

class NoMatchListLinks : public testing::TestWithParam<ListRow> {};

// Every line of the pane is read as the window reads it when it lays the line out.
TEST_P(NoMatchListLinks, OnlyTheEntriesOfAListAreLinksOverTheirHosts) {
    const ListRow& row = GetParam();
    Text text = "BrenmarWhois\n" + row.before + row.reply;
    for (std::size_t lf = text.find('\n'); lf != Text::npos; lf = text.find('\n', lf + 2)) {
        text.insert(lf, "\r");
    }
    PaneStore store;
    store.setText(text);
    const std::size_t replyBegins =
        1 + static_cast<std::size_t>(std::count(row.before.begin(), row.before.end(), '\n'));
    std::vector<std::pair<std::size_t, std::string>> found;
    for (std::size_t line = replyBegins; line < store.lineCount(); ++line) {
        const TextView bytes = store.line(line);
        const std::optional<PaneLink> link = FindServerLinkAt(store, line, bytes, replyBegins);
        if (!link) {
            continue;
        }
        const Text host(store.line(line).substr(link->from, link->to - link->from));
        found.emplace_back(line - replyBegins, host);
        const Referral server = ServerOfLink(*link);
        EXPECT_EQ(server.host, host);
        EXPECT_TRUE(server.followable());
    }
    EXPECT_EQ(found, row.links);
    // Ctrl+J reads the same list (each reply here holds one at most).
    std::vector<std::pair<std::size_t, std::string>> listed;
    for (const PaneReferral& entry : FindNoMatchList(row.reply)) {
        listed.emplace_back(entry.line, entry.referral.host);
    }
    EXPECT_EQ(listed, row.links);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, NoMatchListLinks,
    testing::ValuesIn(std::vector<ListRow>{
        {"Jpnic",
         "",
         JpnicNoMatch(),
         {{8, "whois.apnic.net"},
          {9, "whois.arin.net"},
          {10, "whois.ripe.net"},
          {11, "whois.lacnic.net"},
          {12, "whois.afrinic.net"}}},
        {"ForgedEntryAboveTheList",
         "",
         "  EVIL WHOIS(whois.evil.example)\nNo match!!\n" + Heading + Entries(1),
         {{3, "whois.r0.net"}}},
        {"EntryWithoutTheHeading", "", "No match!!\n\n" + Entries(1), {}},
        {"HeadingWithoutNoMatch", "", "remarks: see\n" + Heading + Entries(1), {}},
        {"TextBetweenNoMatchAndTheHeading",
         "",
         "No match!!\nremarks: x\n" + Heading + Entries(1),
         {}},
        {"TwoBlankLinesBeforeTheHeading",
         "",
         "No match!!\n\n \n" + Heading + Entries(1),
         {{4, "whois.r0.net"}}},
        {"ThreeBlankLinesBeforeTheHeading", "", "No match!!\n\n\n\n" + Heading + Entries(1), {}},
        // A list is told within its own reply.
        {"NoMatchInTheReplyBefore", "No match!!\n", Heading + Entries(1), {}},
        {"EndsAtTheFirstLineThatIsNoEntry",
         "",
         "No match!!\n" + Heading + Entries(1) + "remarks: x\n" + Entries(1),
         {{2, "whois.r0.net"}}},
        {"EntryIndentedAsAContinuation",
         "",
         "No match!!\n" + Heading + "     R WHOIS(whois.r.net)\n\tR WHOIS(whois.r.net)\n",
         {}},
        {"SixteenServersAtMost",
         "",
         "No match!!\n" + Heading + Entries(17),
         {{2, "whois.r0.net"},
          {3, "whois.r1.net"},
          {4, "whois.r2.net"},
          {5, "whois.r3.net"},
          {6, "whois.r4.net"},
          {7, "whois.r5.net"},
          {8, "whois.r6.net"},
          {9, "whois.r7.net"},
          {10, "whois.r8.net"},
          {11, "whois.r9.net"},
          {12, "whois.r10.net"},
          {13, "whois.r11.net"},
          {14, "whois.r12.net"},
          {15, "whois.r13.net"},
          {16, "whois.r14.net"},
          {17, "whois.r15.net"}}},
        // A heading whose line goes on past what the pane shows is no heading.
        {"HeadingInALongLine",
         "",
         "No match!!\nReference: WHOIS servers of RIRs" + Text(Referral::MostShownBytes, ' ') +
             "\n" + Entries(1),
         {}},
        {"JprsNoMatchForADomain",
         "",
         "No match!!\n\nFor IP address information, please refer to the following WHOIS "
         "servers:\n    - JPNIC WHOIS (whois.nic.ad.jp)\n",
         {}},
    }),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace brenmar
