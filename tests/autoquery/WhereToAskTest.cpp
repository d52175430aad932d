#include "autoquery/WhereToAsk.h"
#include "autoquery/ListedServer.h"
#include "rdap/RdapError.h"
#include "whois/NoMatchList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace brenmar {
namespace {

using Kind = AutoHop::Kind;

// The choice as the program ships it: IANA's bootstrap files, the supplement, the TLD table and
// JPNIC's space, all from resources/.
struct Shipped {
    BootstrapSet bootstrap;
    AutoRegistries registries;
};

const Shipped& ShippedTables() {
    static const Shipped shipped = [] {
        const std::string resources = std::string(std::getenv("BRENMAR_SOURCE_DIR")) + "/resources";
        return Shipped{BootstrapSet::Load("/nonexistent", resources + "/rdap"),
                       AutoRegistries::Load(resources + "/autoquery")};
    }();
    return shipped;
}

struct ChoiceRow {
    const char* name;
    const char* query;
    Kind kind;
    const char* target;
    // What goes out on port 43 (whois only).
    const char* whoisQuery;
};

class AutoChoices : public testing::TestWithParam<ChoiceRow> {};

TEST_P(AutoChoices, QueryGoesWhereItsRegistryAnswers) {
    const ChoiceRow& row = GetParam();
    const Shipped& shipped = ShippedTables();
    ASSERT_TRUE(shipped.bootstrap.problems().empty());
    ASSERT_TRUE(shipped.registries.problems().empty()) << shipped.registries.problems().front();
    const AutoHop hop =
        ChooseWhereToAsk(ParseRdapQuery(row.query, true), shipped.bootstrap, shipped.registries);
    EXPECT_EQ(hop.kind, row.kind) << hop.reason;
    EXPECT_EQ(hop.target, row.target) << hop.reason;
    EXPECT_EQ(hop.whoisQuery, row.whoisQuery) << hop.reason;
    EXPECT_TRUE(hop.reason.starts_with("自動: ")) << hop.reason;
}

constexpr Kind Rdap = Kind::Rdap;
constexpr Kind Whois = Kind::Whois;

INSTANTIATE_TEST_SUITE_P(
    Rows, AutoChoices,
    testing::Values(
        // gTLDs with RDAP in IANA's file.
        ChoiceRow{"Com", "example.com", Rdap, "https://rdap.verisign.com/com/v1/", ""},
        ChoiceRow{"Net", "EXAMPLE.NET", Rdap, "https://rdap.verisign.com/net/v1/", ""},
        ChoiceRow{"Org", "example.org", Rdap, "https://rdap.publicinterestregistry.org/rdap/", ""},
        ChoiceRow{"NewGtld", "nic.click", Rdap, "https://rdap.registry.click/rdap/", ""},
        // ccTLDs in IANA's file.
        ChoiceRow{"Uk", "example.co.uk", Rdap, "https://rdap.nominet.uk/uk/", ""},
        ChoiceRow{"Tw", "example.tw", Rdap, "https://ccrdap.twnic.tw/tw/", ""},
        ChoiceRow{"Au", "example.com.au", Rdap, "https://rdap.cctld.au/rdap/", ""},
        // ccTLDs outside it that answer RDAP: the supplement.
        ChoiceRow{"De", "denic.de", Rdap, "https://rdap.denic.de/", ""},
        ChoiceRow{"Ch", "nic.ch", Rdap, "https://rdap.nic.ch/", ""},
        ChoiceRow{"Io", "example.io", Rdap, "https://rdap.identitydigital.services/rdap/", ""},
        // ccTLDs on port 43 only: the root zone database's whois server.
        ChoiceRow{"Jp", "dns.jp", Whois, "whois.jprs.jp", "dns.jp"},
        ChoiceRow{"CoJp", "google.co.jp", Whois, "whois.jprs.jp", "google.co.jp"},
        ChoiceRow{"NeJp", "example.ne.jp", Whois, "whois.jprs.jp", "example.ne.jp"},
        ChoiceRow{"GeographicJp", "city.shibuya.tokyo.jp", Whois, "whois.jprs.jp",
                  "city.shibuya.tokyo.jp"},
        ChoiceRow{"Kr", "google.kr", Whois, "whois.kr", "google.kr"},
        ChoiceRow{"Cn", "example.cn", Whois, "whois.cnnic.cn", "example.cn"},
        ChoiceRow{"Hk", "example.hk", Whois, "whois.hkirc.hk", "example.hk"},
        ChoiceRow{"Eu", "example.eu", Whois, "whois.eu", "example.eu"},
        // IDNs: the A-label goes out, full-width dots and ideographic spaces mapped as IDNA does.
        ChoiceRow{"IdnJp", "日本語.jp", Whois, "whois.jprs.jp", "xn--wgv71a119e.jp"},
        ChoiceRow{"IdnFullWidthDot", "日本語．ｊｐ", Whois, "whois.jprs.jp", "xn--wgv71a119e.jp"},
        ChoiceRow{"IdnIdeographicStop", "\u3000日本語。jp", Whois, "whois.jprs.jp",
                  "xn--wgv71a119e.jp"},
        // .日本 is in neither table: IANA names its whois server.
        ChoiceRow{"IdnTldJp", "例え.日本", Whois, "whois.iana.org", "xn--r8jz45g.xn--wgv71a"},
        // A TLD in neither table: IANA, whose refer: the chain follows.
        ChoiceRow{"UnknownTld", "example.zz", Whois, "whois.iana.org", "example.zz"},
        // IPv4 and IPv6 of each RIR by IANA's file, and JPNIC's by its table.
        ChoiceRow{"ArinV4", "8.8.8.8", Rdap, "https://rdap.arin.net/registry/", ""},
        ChoiceRow{"ApnicV4", "1.1.1.1", Rdap, "https://rdap.apnic.net/", ""},
        ChoiceRow{"RipeV4", "193.0.6.139", Rdap, "https://rdap.db.ripe.net/", ""},
        ChoiceRow{"LacnicV4", "200.160.2.3", Rdap, "https://rdap.lacnic.net/rdap/", ""},
        ChoiceRow{"AfrinicV4", "196.216.2.1", Rdap, "https://rdap.afrinic.net/rdap/", ""},
        ChoiceRow{"JpnicV4", "133.1.2.3", Whois, "whois.nic.ad.jp", "133.1.2.3"},
        ChoiceRow{"JpnicV4Prefix", "133.1.0.0/16", Whois, "whois.nic.ad.jp", "133.1.0.0/16"},
        ChoiceRow{"ArinV6", "2600::1", Rdap, "https://rdap.arin.net/registry/", ""},
        ChoiceRow{"ApnicV6NewBlock", "2410::1", Rdap, "https://rdap.apnic.net/", ""},
        ChoiceRow{"RipeV6NewBlock", "2a10::1", Rdap, "https://rdap.db.ripe.net/", ""},
        ChoiceRow{"LacnicV6", "2800::1", Rdap, "https://rdap.lacnic.net/rdap/", ""},
        ChoiceRow{"AfrinicV6", "2c00::1", Rdap, "https://rdap.afrinic.net/rdap/", ""},
        ChoiceRow{"JpnicV6", "2001:240:10c::1", Whois, "whois.nic.ad.jp", "2001:240:10c::1"},
        // AS numbers: 2-byte, 4-byte, JPNIC's.
        ChoiceRow{"TwoByteArin", "AS15169", Rdap, "https://rdap.arin.net/registry/", ""},
        ChoiceRow{"TwoByteRipe", "as3333", Rdap, "https://rdap.db.ripe.net/", ""},
        ChoiceRow{"FourByteApnic", "AS131072", Rdap, "https://rdap.apnic.net/", ""},
        ChoiceRow{"FourByteArin", "393216", Rdap, "https://rdap.arin.net/registry/", ""},
        ChoiceRow{"JpnicAs", "AS2497", Whois, "whois.nic.ad.jp", "AS2497"},
        ChoiceRow{"JpnicAsBlock", "AS23620", Whois, "whois.nic.ad.jp", "AS23620"},
        ChoiceRow{"PrivateAsToIana", "AS64512", Whois, "whois.iana.org", "AS64512"},
        // Handles: the registry their suffix names, ARIN's in its own syntax.
        ChoiceRow{"ArinHandle", "GOGL-ARIN", Whois, "whois.arin.net", "GOGL-ARIN"},
        ChoiceRow{"ApnicHandle", "JNIC1-AP", Whois, "whois.apnic.net", "JNIC1-AP"},
        ChoiceRow{"RipeHandle", "rip-ripe", Whois, "whois.ripe.net", "rip-ripe"}),
    [](const testing::TestParamInfo<ChoiceRow>& row) { return std::string(row.param.name); });

TEST(AutoChoices, ReasonNamesTheTldAndBothFormsOfAnIdn) {
    const Shipped& shipped = ShippedTables();
    const auto reason = [&](const char* query) {
        return ChooseWhereToAsk(ParseRdapQuery(query, true), shipped.bootstrap, shipped.registries)
            .reason;
    };
    EXPECT_EQ(reason("dns.jp"), "自動: .jp → whois.jprs.jp");
    EXPECT_NE(reason("日本語.jp").find("日本語.jp (xn--wgv71a119e.jp)"), std::string::npos)
        << reason("日本語.jp");
    EXPECT_NE(reason("example.zz").find("whois.iana.org"), std::string::npos);
}

TEST(AutoChoices, HandleOfNoKnownRegistryIsRefusedWithAMessage) {
    const Shipped& shipped = ShippedTables();
    EXPECT_THROW(
        ChooseWhereToAsk(ParseRdapQuery("SOMEONE", true), shipped.bootstrap, shipped.registries),
        RdapError);
}

TEST(WhoisQuery, ArinsSyntaxOnlyAtArin) {
    const RdapQuery address = ParseRdapQuery("144.134.121.81", true);
    EXPECT_EQ(WhoisQueryFor(address, "whois.arin.net"), "n 144.134.121.81");
    EXPECT_EQ(WhoisQueryFor(address, "WHOIS.ARIN.NET"), "n 144.134.121.81");
    EXPECT_EQ(WhoisQueryFor(address, "whois.apnic.net"), "144.134.121.81");
    const RdapQuery as = ParseRdapQuery("AS2497", true);
    EXPECT_EQ(WhoisQueryFor(as, "whois.arin.net"), "a 2497");
    EXPECT_EQ(WhoisQueryFor(as, "whois.ripe.net"), "AS2497");
}

// JPNIC's "No match!!" list leads to the regional registry that holds the address or AS number
// by IANA's files, else to the first server listed.
TEST(ListedServer, TheRegistryHoldingTheNumberElseTheFirst) {
    const std::vector<PaneReferral> listed =
        FindNoMatchList("No match!!\n\nReference: WHOIS servers of RIRs\n"
                        "  APNIC WHOIS(whois.apnic.net)\n  ARIN WHOIS(whois.arin.net)\n"
                        "  RIPE WHOIS(whois.ripe.net)\n  LACNIC WHOIS(whois.lacnic.net)\n"
                        "  AfriNIC WHOIS(whois.afrinic.net)\n");
    ASSERT_EQ(listed.size(), 5u);
    const BootstrapSet& bootstrap = ShippedTables().bootstrap;
    const auto chosen = [&](const char* text) {
        const RdapQuery query = ParseRdapQuery(text, true);
        return ChooseListedServer(listed, &query, bootstrap).value_or(Referral{}).host;
    };
    // 43.0.0.0/8 went from JPNIC to APNIC in 2020.
    EXPECT_EQ(chosen("43.0.0.1"), "whois.apnic.net");
    EXPECT_EQ(chosen("8.8.8.8"), "whois.arin.net");
    EXPECT_EQ(chosen("193.0.0.1"), "whois.ripe.net");
    EXPECT_EQ(chosen("200.3.12.1"), "whois.lacnic.net");
    EXPECT_EQ(chosen("2c0f:f000::1"), "whois.afrinic.net");
    EXPECT_EQ(chosen("AS3333"), "whois.ripe.net");
    // Nothing in the files tells: the first.
    EXPECT_EQ(chosen("example.com"), "whois.apnic.net");
    EXPECT_EQ(chosen("10.0.0.1"), "whois.apnic.net");
    EXPECT_EQ(ChooseListedServer(listed, nullptr, bootstrap)->host, "whois.apnic.net");
    EXPECT_FALSE(ChooseListedServer({}, nullptr, bootstrap));
}

// Where RDAP names no service, the whois server offered instead is the one 自動 would ask on
// port 43, for any TLD of the table and for addresses and AS numbers too.
TEST(WhoisHint, TheServerAutoWouldAskOnPort43) {
    const Shipped& shipped = ShippedTables();
    const auto offered = [&](const char* text) {
        return WhoisServerFor(ParseRdapQuery(text, true), shipped.registries);
    };
    EXPECT_EQ(offered("example.co.uk"), "whois.nic.uk");
    EXPECT_EQ(offered("日本語.jp"), "whois.jprs.jp");
    EXPECT_EQ(offered("EXAMPLE.DE"), "whois.denic.de");
    EXPECT_EQ(offered("example.zz"), "whois.iana.org");
    EXPECT_EQ(offered("133.0.0.1"), "whois.nic.ad.jp");
    EXPECT_EQ(offered("2001:240::1"), "whois.nic.ad.jp");
    EXPECT_EQ(offered("AS2497"), "whois.nic.ad.jp");
    EXPECT_EQ(offered("8.8.8.8"), "whois.iana.org");
    EXPECT_EQ(offered("AS64496"), "whois.iana.org");
    EXPECT_EQ(offered("NET-192-0-2-0-1-ARIN"), "whois.arin.net");
    EXPECT_EQ(offered("SOMEONE"), "");
}

} // namespace
} // namespace brenmar
