// The servers reply lines name, as the pane's links and back: what the user follows is the
// server the line names, port and kind included, so that a refused one is still refused.
#include "Unit1/form/ServerLinks.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace brenmar
