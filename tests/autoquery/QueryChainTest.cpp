#include "autoquery/QueryChain.h"
#include "autoquery/RateLimit.h"
#include "text/WholeFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace brenmar {
namespace {

Referral WhoisAt(const char* host, int port = Referral::WhoisPort) {
    Referral referral;
    referral.host = host;
    referral.port = port;
    return referral;
}

Referral RdapAt(const char* url) {
    Referral referral;
    referral.host = url;
    referral.scheme = Referral::Scheme::Rdap;
    return referral;
}

AutoHop FirstAt(const char* host, const RdapQuery& query) {
    return AutoHop{AutoHop::Kind::Whois, host, WhoisQueryFor(query, host), "自動"};
}

TEST(QueryChain, IanaThenRegistryThenRegistrarAndNoFourthHop) {
    const RdapQuery query = ParseRdapQuery("example.zz", true);
    QueryChain chain(query, FirstAt("whois.iana.org", query));
    const auto registry = chain.follow(WhoisAt("whois.nic.zz"));
    ASSERT_TRUE(registry);
    EXPECT_EQ(registry->target, "whois.nic.zz");
    EXPECT_EQ(registry->whoisQuery, "example.zz");
    EXPECT_NE(registry->reason.find("whois.iana.org"), std::string::npos);
    const auto registrar = chain.follow(WhoisAt("whois.registrar.example"));
    ASSERT_TRUE(registrar);
    EXPECT_EQ(chain.hops(), 3u);
    EXPECT_FALSE(chain.follow(WhoisAt("whois.another.example")));
}

TEST(QueryChain, NeverAsksAServerTwiceWhateverItsCase) {
    const RdapQuery query = ParseRdapQuery("example.com", true);
    QueryChain chain(query, FirstAt("whois.verisign-grs.com", query));
    ASSERT_TRUE(chain.follow(WhoisAt("whois.registrar.example")));
    // The registrar's reply names itself, or the registry again.
    EXPECT_FALSE(chain.follow(WhoisAt("WHOIS.REGISTRAR.EXAMPLE")));
    EXPECT_FALSE(chain.follow(WhoisAt("whois.verisign-grs.com")));
}

TEST(QueryChain, RdapRelatedLinkIsAHopAndTheSameServiceIsNotAskedAgain) {
    const RdapQuery query = ParseRdapQuery("example.com", true);
    QueryChain chain(query,
                     AutoHop{AutoHop::Kind::Rdap, "https://rdap.registry.example/", "", "自動"});
    EXPECT_FALSE(chain.follow(RdapAt("https://rdap.registry.example")));
    const auto registrar = chain.follow(RdapAt("https://rdap.registrar.example/"));
    ASSERT_TRUE(registrar);
    EXPECT_EQ(registrar->kind, AutoHop::Kind::Rdap);
    EXPECT_EQ(registrar->whoisQuery, "");
}

TEST(QueryChain, ArinsFlagsAreDroppedForAnotherRegistry) {
    const RdapQuery query = ParseRdapQuery("144.134.121.81", true);
    QueryChain chain(query, FirstAt("whois.arin.net", query));
    EXPECT_EQ(chain.current().whoisQuery, "n 144.134.121.81");
    const auto apnic = chain.follow(WhoisAt("whois.apnic.net"));
    ASSERT_TRUE(apnic);
    EXPECT_EQ(apnic->whoisQuery, "144.134.121.81");
}

TEST(QueryChain, ReferralToAnotherPortIsNotFollowed) {
    const RdapQuery query = ParseRdapQuery("192.0.2.1", true);
    QueryChain chain(query, FirstAt("whois.arin.net", query));
    EXPECT_FALSE(chain.follow(WhoisAt("rwhois.example", 4321)));
}

struct LimitRow {
    const char* name;
    const char* reply;
    bool limited;
};

class RateLimits : public testing::TestWithParam<LimitRow> {};

TEST_P(RateLimits, KnownTextsAreRecognisedWrappedOrNot) {
    EXPECT_EQ(IsRateLimitReply(GetParam().reply), GetParam().limited);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RateLimits,
    testing::Values(
        LimitRow{"RipeNcc",
                 "% This is the RIPE Database query service.\n%ERROR:201: access denied "
                 "for 192.0.2.1\n",
                 true},
        LimitRow{"Pir", "WHOIS LIMIT EXCEEDED - SEE WWW.PIR.ORG/WHOIS FOR DETAILS\r\n", true},
        LimitRow{"Switch",
                 "Requests of this client are not permitted. Please use https://www.nic.ch/ "
                 "for queries.\n",
                 true},
        LimitRow{"JprsOnOneLine",
                 "Cannot process your search request. Service currently unavailable due to "
                 "incoming of a large amount of requests.\r\n",
                 true},
        LimitRow{"OrdinaryReply",
                 "Domain Name: EXAMPLE.COM\r\nRegistrar WHOIS Server: "
                 "whois.example\r\n",
                 false},
        LimitRow{"PartOfTheText", "Cannot process your search request.\r\n", false}),
    [](const testing::TestParamInfo<LimitRow>& row) { return std::string(row.param.name); });

TEST(RateLimits, OnlyTheStartOfALongReplyIsRead) {
    const Text deep = Text(RateLimitBytesRead, 'x') + "\nWHOIS LIMIT EXCEEDED\n";
    EXPECT_FALSE(IsRateLimitReply(deep));
}

TEST(RateLimits, JprsRecordedReplyWrapsItsTextAcrossLines) {
    const std::string reply = ReadWholeFile(std::string(std::getenv("BRENMAR_SOURCE_DIR")) +
                                            "/tests/data/whois-replies/jprs-rate-limited.txt");
    EXPECT_TRUE(IsRateLimitReply(reply));
    EXPECT_EQ(RateLimitStatus("whois.jprs.jp"),
              "問い合わせ回数の制限を超えました（whois.jprs.jp）");
}

} // namespace
} // namespace brenmar
