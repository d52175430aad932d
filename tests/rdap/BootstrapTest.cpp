#include "rdap/BootstrapSet.h"
#include "rdap/RdapError.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace brenmar {
namespace {

using Kind = BootstrapRegistry::Kind;

constexpr const char* Dns = R"({"publication":"2026-01-01T00:00:00Z","services":[
  [["com","NET"],["http://rdap.verisign.example/v1/","https://rdap.verisign.example/v1/"]],
  [["jp"],["http://rdap.jprs.example/"]],
  [["xn--wgv71a119e"],["https://rdap.idn.example/"]]]})";
constexpr const char* Ipv4 = R"({"services":[
  [["192.0.0.0/8"],["https://wide.example/"]],
  [["192.0.2.0/24"],["https://narrow.example/"]],
  [["198.51.100.0/22"],["https://other.example/"]]]})";
constexpr const char* Ipv6 = R"({"services":[
  [["2001:db8::/32"],["https://six.example/"]],
  [["2001:db8:8000::/33"],["https://six-narrow.example/"]]]})";
constexpr const char* Asn = R"({"services":[
  [["64496-64511","65536"],["https://as.example/"]],
  [["1-1876"],["https://low.example/"]],
  [["1000-1100"],["https://inside-low.example/"]]]})";

BootstrapSet Registries() {
    BootstrapSet set;
    set.setRegistry(BootstrapRegistry::Parse(Dns, Kind::Dns, "dns.json"));
    set.setRegistry(BootstrapRegistry::Parse(Ipv4, Kind::Ipv4, "ipv4.json"));
    set.setRegistry(BootstrapRegistry::Parse(Ipv6, Kind::Ipv6, "ipv6.json"));
    set.setRegistry(BootstrapRegistry::Parse(Asn, Kind::Asn, "asn.json"));
    return set;
}

struct MatchRow {
    const char* name;
    const char* query;
    // Empty: no service.
    const char* baseUrl;
    bool https;
};

class BootstrapMatching : public testing::TestWithParam<MatchRow> {};

TEST_P(BootstrapMatching, QueryFindsItsService) {
    static const BootstrapSet set = Registries();
    const MatchRow& row = GetParam();
    const auto service = set.find(ParseRdapQuery(row.query, false));
    if (std::string(row.baseUrl).empty()) {
        EXPECT_FALSE(service) << service->baseUrl;
        return;
    }
    ASSERT_TRUE(service);
    EXPECT_EQ(service->baseUrl, row.baseUrl);
    EXPECT_EQ(service->https, row.https);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BootstrapMatching,
    testing::Values(
        MatchRow{"HttpsPreferredOverAnEarlierHttp", "example.com",
                 "https://rdap.verisign.example/v1/", true},
        MatchRow{"TldCaseInFileIgnored", "example.net", "https://rdap.verisign.example/v1/", true},
        MatchRow{"TldCaseInQueryIgnored", "EXAMPLE.COM", "https://rdap.verisign.example/v1/", true},
        MatchRow{"HttpOnlyWhereNoHttps", "example.jp", "http://rdap.jprs.example/", false},
        MatchRow{"IdnTld", "例え.日本語", "https://rdap.idn.example/", true},
        MatchRow{"TldMatchIsExact", "example.co", "", false},
        MatchRow{"NoSuchTld", "example.invalid", "", false},
        MatchRow{"LongestIpv4Prefix", "192.0.2.55", "https://narrow.example/", true},
        MatchRow{"ShorterIpv4PrefixOutsideTheLonger", "192.0.3.1", "https://wide.example/", true},
        MatchRow{"Ipv4PrefixQueryInside", "198.51.101.0/24", "https://other.example/", true},
        MatchRow{"Ipv4PrefixQueryWiderThanEntry", "198.51.0.0/16", "", false},
        MatchRow{"Ipv4NoMatch", "203.0.113.1", "", false},
        MatchRow{"LongestIpv6Prefix", "2001:db8:8000::1", "https://six-narrow.example/", true},
        MatchRow{"Ipv6Wider", "2001:db8::1", "https://six.example/", true},
        MatchRow{"Ipv6NoMatch", "2001:db9::1", "", false},
        MatchRow{"AsRangeStart", "AS64496", "https://as.example/", true},
        MatchRow{"AsRangeEnd", "64511", "https://as.example/", true},
        MatchRow{"AsSingleNumber", "AS65536", "https://as.example/", true},
        MatchRow{"AsBetweenRanges", "AS64512", "", false},
        MatchRow{"AsLowRange", "AS1", "https://low.example/", true},
        MatchRow{"AsNarrowestOfOverlappingRanges", "AS1050", "https://inside-low.example/", true},
        MatchRow{"AsWiderRangePastTheNarrowOne", "AS1500", "https://low.example/", true},
        MatchRow{"AsZero", "AS0", "", false}),
    [](const testing::TestParamInfo<MatchRow>& row) { return std::string(row.param.name); });

struct MalformedRow {
    const char* name;
    const char* json;
    Kind kind;
    const char* messagePart;
};

class MalformedBootstrap : public testing::TestWithParam<MalformedRow> {};

TEST_P(MalformedBootstrap, GivesAClearError) {
    const MalformedRow& row = GetParam();
    try {
        BootstrapRegistry::Parse(row.json, row.kind, "dns.json");
        FAIL() << "no error";
    } catch (const RdapError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("dns.json"), std::string::npos) << message;
        EXPECT_NE(message.find(row.messagePart), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MalformedBootstrap,
    testing::Values(MalformedRow{"NotJson", "{\"services\":[", Kind::Dns, "JSON ではありません"},
                    MalformedRow{"NoServices", "{}", Kind::Dns, "services"},
                    MalformedRow{"ServicesNotArray", "{\"services\":{}}", Kind::Dns, "services"},
                    MalformedRow{"RowOfOne", "{\"services\":[[[\"com\"]]]}", Kind::Dns, "行"},
                    MalformedRow{"NoUsableUrl", "{\"services\":[[[\"com\"],[\"ftp://x/\"]]]}",
                                 Kind::Dns, "URL"},
                    MalformedRow{"EntryNotString", "{\"services\":[[[7],[\"https://x/\"]]]}",
                                 Kind::Dns, "文字列"},
                    MalformedRow{"Ipv6InIpv4File",
                                 "{\"services\":[[[\"2001:db8::/32\"],[\"https://x/\"]]]}",
                                 Kind::Ipv4, "プレフィックス"},
                    MalformedRow{"ReversedAsRange",
                                 "{\"services\":[[[\"10-5\"],[\"https://x/\"]]]}", Kind::Asn,
                                 "AS 番号の範囲"}),
    [](const testing::TestParamInfo<MalformedRow>& row) { return std::string(row.param.name); });

TEST(BootstrapFiles, UserCopyWinsOverTheShippedSnapshot) {
    test::TempFolder user;
    test::TempFolder shipped;
    shipped.write("dns.json", R"({"services":[[["com"],["https://shipped.example/"]]]})");
    shipped.write("ipv4.json", Ipv4);
    shipped.write("ipv6.json", Ipv6);
    shipped.write("asn.json", Asn);
    user.write("dns.json", R"({"services":[[["com"],["https://user.example/"]]]})");
    const BootstrapSet set = BootstrapSet::Load(user.path(""), shipped.path(""));
    EXPECT_TRUE(set.problems().empty());
    EXPECT_EQ(set.find(ParseRdapQuery("a.com", false))->baseUrl, "https://user.example/");
    EXPECT_EQ(set.find(ParseRdapQuery("192.0.2.1", false))->baseUrl, "https://narrow.example/");
}

TEST(BootstrapFiles, UnreadableUserCopyFallsBackAndSaysSo) {
    test::TempFolder user;
    test::TempFolder shipped;
    shipped.write("dns.json", R"({"services":[[["com"],["https://shipped.example/"]]]})");
    user.write("dns.json", "<html>");
    const BootstrapSet set = BootstrapSet::Load(user.path(""), shipped.path(""));
    EXPECT_EQ(set.find(ParseRdapQuery("a.com", false))->baseUrl, "https://shipped.example/");
    // The bad user copy, and the three kinds neither folder has.
    ASSERT_EQ(set.problems().size(), 4u);
    EXPECT_NE(set.problems()[0].find("JSON ではありません"), std::string::npos);
    EXPECT_FALSE(set.find(ParseRdapQuery("AS1", false)));
}

TEST(BootstrapFiles, ShippedSnapshotReadsAndMatches) {
    const std::string folder = std::string(std::getenv("BRENMAR_SOURCE_DIR")) + "/resources/rdap";
    const BootstrapSet set = BootstrapSet::Load("/nonexistent", folder);
    EXPECT_TRUE(set.problems().empty());
    for (const auto kind : {Kind::Dns, Kind::Ipv4, Kind::Ipv6, Kind::Asn}) {
        ASSERT_TRUE(set.registry(kind));
        EXPECT_FALSE(set.registry(kind)->publication().empty());
    }
    EXPECT_EQ(set.find(ParseRdapQuery("example.com", false))->baseUrl,
              "https://rdap.verisign.com/com/v1/");
    EXPECT_TRUE(set.find(ParseRdapQuery("AS2500", false)));
    EXPECT_TRUE(set.find(ParseRdapQuery("133.0.0.1", false)));
}

} // namespace
} // namespace brenmar
