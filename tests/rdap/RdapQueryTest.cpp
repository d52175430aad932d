#include "rdap/RdapQuery.h"
#include "rdap/RdapError.h"
#include "rdap/ServerChoice.h"

#include <gtest/gtest.h>

#include <string>

namespace brenmar {
namespace {

using Kind = RdapQuery::Kind;

struct QueryRow {
    const char* name;
    const char* text;
    Kind kind;
    const char* path;
};

class QueryKinds : public testing::TestWithParam<QueryRow> {};

TEST_P(QueryKinds, TextGivesKindAndPath) {
    const QueryRow& row = GetParam();
    const RdapQuery query = ParseRdapQuery(row.text, true);
    EXPECT_EQ(query.kind, row.kind);
    EXPECT_EQ(query.path, row.path);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, QueryKinds,
    testing::Values(
        QueryRow{"Ipv4Address", "192.0.2.1", Kind::Ip, "ip/192.0.2.1"},
        QueryRow{"Ipv4Prefix", "192.0.2.0/24", Kind::Ip, "ip/192.0.2.0/24"},
        QueryRow{"Ipv6Address", "2001:db8::1", Kind::Ip, "ip/2001%3Adb8%3A%3A1"},
        QueryRow{"Ipv6Prefix", "2001:db8::/32", Kind::Ip, "ip/2001%3Adb8%3A%3A/32"},
        QueryRow{"BlanksAround", "  192.0.2.1\t", Kind::Ip, "ip/192.0.2.1"},
        QueryRow{"AsUpper", "AS64496", Kind::Autnum, "autnum/64496"},
        QueryRow{"AsLower", "as64496", Kind::Autnum, "autnum/64496"},
        QueryRow{"DigitsAlone", "4200000000", Kind::Autnum, "autnum/4200000000"},
        QueryRow{"AsciiName", "Example.COM", Kind::Domain, "domain/example.com"},
        QueryRow{"TrailingDot", "example.com.", Kind::Domain, "domain/example.com"},
        QueryRow{"JapaneseName", "日本語.jp", Kind::Domain, "domain/xn--wgv71a119e.jp"},
        QueryRow{"IdeographicStop", "日本語。jp", Kind::Domain, "domain/xn--wgv71a119e.jp"},
        QueryRow{"FullWidthStop", "日本語．ｊｐ", Kind::Domain, "domain/xn--wgv71a119e.jp"},
        QueryRow{"HalfWidthIdeographicStop", "example｡com", Kind::Domain, "domain/example.com"},
        QueryRow{"IdeographicSpaceAround", "\u3000example.jp\u3000", Kind::Domain,
                 "domain/example.jp"},
        QueryRow{"GermanSharpS", "faß.de", Kind::Domain, "domain/xn--fa-hia.de"},
        QueryRow{"ThreeNumbersAreAName", "1.2.3", Kind::Domain, "domain/1.2.3"},
        QueryRow{"Handle", "XXXX-ARIN", Kind::Entity, "entity/XXXX-ARIN"},
        QueryRow{"HandleWithSlash", "A/B C", Kind::Entity, "entity/A%2FB%20C"}),
    [](const testing::TestParamInfo<QueryRow>& row) { return std::string(row.param.name); });

TEST(QueryKinds, IdnKeepsItsUnicodeFormBesideTheALabels) {
    const RdapQuery query = ParseRdapQuery("日本語.JP", false);
    EXPECT_EQ(query.aLabel, "xn--wgv71a119e.jp");
    EXPECT_EQ(query.uLabel, "日本語.jp");
    EXPECT_EQ(ParseRdapQuery("example.com", false).uLabel, "");
}

TEST(QueryKinds, AddressesAreParsedForMatching) {
    const RdapQuery query = ParseRdapQuery("2001:db8::/48", false);
    EXPECT_TRUE(query.prefix.v6);
    EXPECT_EQ(query.prefix.length, 48);
    EXPECT_EQ(ParseRdapQuery("AS65536", false).autnum, 65536u);
}

struct ErrorRow {
    const char* name;
    const char* text;
    bool baseUrlGiven;
    const char* messagePart;
};

class QueryErrors : public testing::TestWithParam<ErrorRow> {};

TEST_P(QueryErrors, GiveAClearMessage) {
    const ErrorRow& row = GetParam();
    try {
        ParseRdapQuery(row.text, row.baseUrlGiven);
        FAIL() << "no error for " << row.text;
    } catch (const RdapError& error) {
        EXPECT_NE(std::string(error.what()).find(row.messagePart), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, QueryErrors,
    testing::Values(
        ErrorRow{"Empty", "", true, "空"}, ErrorRow{"BlanksOnly", "  ", true, "空"},
        ErrorRow{"AsPastThirtyTwoBits", "AS4294967296", true, "4294967295"},
        ErrorRow{"HandleWithoutBaseUrl", "XXXX-ARIN", false, "IP アドレス、AS 番号、ドメイン名"},
        ErrorRow{"JunkName", "a..b", true, "ドメイン名として正しくありません"},
        ErrorRow{"DisallowedCharacter", "exa mple.com", true, "ドメイン名として正しくありません"},
        ErrorRow{"PrefixPastItsFamily", "192.0.2.0/33", true, "ドメイン名として正しくありません"},
        ErrorRow{"NegativePrefixLength", "192.0.2.0/-0", true, "ドメイン名として正しくありません"},
        ErrorRow{"NotUtf8", "\x93\xfa\x96\x7b.jp", true, "読めません"},
        ErrorRow{"NoCodePage932Character", "\xEF\xBF\xBD.jp", true, "読めません"}),
    [](const testing::TestParamInfo<ErrorRow>& row) { return std::string(row.param.name); });

TEST(QueryErrors, NulAnywhereIsRefusedBeforeAnyParsing) {
    using namespace std::string_literals;
    for (const std::string& text : {"192.0.2.1\0junk"s, "\0"s, "example.jp\0"s}) {
        EXPECT_THROW(ParseRdapQuery(text, true), RdapError) << text.size();
    }
}

TEST(RequestUrl, JoinsWithOneSlash) {
    EXPECT_EQ(RdapRequestUrl("https://rdap.example/v1/", "domain/a.b"),
              "https://rdap.example/v1/domain/a.b");
    EXPECT_EQ(RdapRequestUrl("https://rdap.example/v1", "domain/a.b"),
              "https://rdap.example/v1/domain/a.b");
}

struct ChoiceRow {
    const char* name;
    const char* text;
    ServerChoice::Kind kind;
};

class ServerChoices : public testing::TestWithParam<ChoiceRow> {};

TEST_P(ServerChoices, ServerTextChoosesTheProtocol) {
    EXPECT_EQ(ChooseServer(GetParam().text).kind, GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ServerChoices,
    testing::Values(
        ChoiceRow{"HostName", "whois.jprs.jp", ServerChoice::Kind::Whois},
        ChoiceRow{"Rdap", "RDAP", ServerChoice::Kind::RdapBootstrap},
        ChoiceRow{"RdapMixedCase", "rDaP", ServerChoice::Kind::RdapBootstrap},
        ChoiceRow{"RdapWithBlank", "RDAP ", ServerChoice::Kind::Whois},
        ChoiceRow{"HttpsUrl", "https://rdap.example.net/v1/", ServerChoice::Kind::RdapBaseUrl},
        ChoiceRow{"HttpsUpper", "HTTPS://rdap.example.net/", ServerChoice::Kind::RdapBaseUrl},
        ChoiceRow{"HttpUrlIsAHostText", "http://rdap.example.net/", ServerChoice::Kind::Whois},
        ChoiceRow{"SchemeAlone", "https://", ServerChoice::Kind::Whois},
        ChoiceRow{"Empty", "", ServerChoice::Kind::Whois},
        ChoiceRow{"AutoInCodePage932", "\x8e\xa9\x93\xae", ServerChoice::Kind::Auto},
        ChoiceRow{"AutoWithBlank", "\x8e\xa9\x93\xae ", ServerChoice::Kind::Whois}),
    [](const testing::TestParamInfo<ChoiceRow>& row) { return std::string(row.param.name); });

TEST(ServerChoices, BaseUrlIsKeptAsTyped) {
    EXPECT_EQ(ChooseServer("https://rdap.example.net/v1/").baseUrl, "https://rdap.example.net/v1/");
}

} // namespace
} // namespace brenmar
