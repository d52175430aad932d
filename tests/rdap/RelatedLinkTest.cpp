#include "rdap/RelatedLink.h"
#include "rdap/AnswerLines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace brenmar {
namespace {

struct BaseUrlRow {
    const char* name;
    const char* href;
    std::optional<std::string> base;
};

class BaseUrls : public testing::TestWithParam<BaseUrlRow> {};

TEST_P(BaseUrls, HrefGivesTheServicesBaseUrl) {
    EXPECT_EQ(RdapBaseUrl(GetParam().href), GetParam().base);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BaseUrls,
    testing::Values(
        BaseUrlRow{"DomainAtRoot", "https://rdap.example.net/domain/example.com",
                   "https://rdap.example.net/"},
        BaseUrlRow{"DomainUnderPath", "https://rdap.example.net/rdap/v1/domain/EXAMPLE.COM",
                   "https://rdap.example.net/rdap/v1/"},
        BaseUrlRow{"WithPort", "https://rdap.example.net:8443/domain/a.b",
                   "https://rdap.example.net:8443/"},
        BaseUrlRow{"Entity", "https://rdap.example.net/entity/REG-1", "https://rdap.example.net/"},
        BaseUrlRow{"Nameserver", "https://r.example/x/nameserver/ns1.example.com",
                   "https://r.example/x/"},
        BaseUrlRow{"Autnum", "https://r.example/autnum/64496", "https://r.example/"},
        BaseUrlRow{"IpAddress", "https://r.example/ip/192.0.2.1", "https://r.example/"},
        BaseUrlRow{"IpPrefix", "https://r.example/ip/192.0.2.0/24", "https://r.example/"},
        BaseUrlRow{"HttpScheme", "http://r.example/domain/a.b", std::nullopt},
        BaseUrlRow{"SchemeCase", "HTTPS://r.example/domain/a.b", "HTTPS://r.example/"},
        // A base URL may itself hold an object type's word: the last object path counts.
        BaseUrlRow{"TypeWordInBase", "https://r.example/domain/rdap/domain/a.b",
                   "https://r.example/domain/rdap/"},
        BaseUrlRow{"NoObjectPath", "https://r.example/rdap/", std::nullopt},
        BaseUrlRow{"EmptyName", "https://r.example/domain/", std::nullopt},
        BaseUrlRow{"TwoSegmentsAfterDomain", "https://r.example/domain/a/b", std::nullopt},
        BaseUrlRow{"SearchPath", "https://r.example/domains?name=a*", std::nullopt},
        BaseUrlRow{"WithFragment", "https://r.example/domain/a.b#x", std::nullopt},
        BaseUrlRow{"WordInsideSegment", "https://r.example/mydomain/a.b", std::nullopt},
        BaseUrlRow{"HostOnly", "https://domain/", std::nullopt},
        BaseUrlRow{"WebPage", "https://www.example.net/whois.html", std::nullopt},
        BaseUrlRow{"NotHttp", "ftp://r.example/domain/a.b", std::nullopt},
        BaseUrlRow{"Empty", "", std::nullopt}),
    [](const testing::TestParamInfo<BaseUrlRow>& row) { return std::string(row.param.name); });

struct LinkLineRow {
    const char* name;
    const char* line;
    // The base URL, or nothing when the line is no link; the address begins at `begin`.
    std::optional<std::string> base;
    std::size_t begin = 0;
};

class LinkLines : public testing::TestWithParam<LinkLineRow> {};

TEST_P(LinkLines, RelatedRdapLinkIsFound) {
    const LinkLineRow& row = GetParam();
    const std::string line = row.line;
    const std::optional<Referral> link = FindServerLink(line);
    if (!row.base) {
        EXPECT_EQ(link, std::nullopt);
        return;
    }
    ASSERT_NE(link, std::nullopt);
    EXPECT_EQ(link->host, *row.base);
    EXPECT_EQ(link->scheme, Referral::Scheme::Rdap);
    EXPECT_TRUE(link->followable());
    EXPECT_EQ(link->hostBegin, row.begin);
    const std::size_t end = line.ends_with('\r') ? line.size() - 1 : line.size();
    EXPECT_EQ(link->hostEnd, end);
}

// "リンク" in UTF-8, as the answer's lines hold it.
#define LINK "\xE3\x83\xAA\xE3\x83\xB3\xE3\x82\xAF"

INSTANTIATE_TEST_SUITE_P(
    Rows, LinkLines,
    testing::Values(
        LinkLineRow{"RelatedRdapType",
                    "    " LINK " (related, application/rdap+json): "
                    "https://rdap.registrar.example/domain/example.com",
                    "https://rdap.registrar.example/", 48},
        LinkLineRow{"RelatedNoType", LINK " (related): https://r.example/v1/domain/a.b\r",
                    "https://r.example/v1/", 21},
        LinkLineRow{"TypeCase",
                    LINK " (related, Application/RDAP+JSON): https://r.example/ip/1.2.3.4",
                    "https://r.example/", 44},
        LinkLineRow{"SelfLink", LINK " (self, application/rdap+json): https://r.example/domain/a.b",
                    std::nullopt},
        LinkLineRow{"RelatedWebPage", LINK " (related, text/html): https://r.example/domain/a.b",
                    std::nullopt},
        LinkLineRow{"RelatedNotALookup",
                    LINK " (related, application/rdap+json): https://r.example/help", std::nullopt},
        LinkLineRow{"NoKinds", LINK ": https://r.example/domain/a.b", std::nullopt},
        LinkLineRow{"OtherLabel", "remarks: (related): https://r.example/domain/a.b",
                    std::nullopt}),
    [](const testing::TestParamInfo<LinkLineRow>& row) { return std::string(row.param.name); });

TEST(LinkLines, WhoisReferralIsFoundAsWell) {
    const std::optional<Referral> link = FindServerLink("refer:        whois.jprs.jp\r");
    ASSERT_NE(link, std::nullopt);
    EXPECT_EQ(link->host, "whois.jprs.jp");
    EXPECT_EQ(link->scheme, Referral::Scheme::None);
}

TEST(LinkLines, TheRenderedRegistrarLinkIsFound) {
    const RenderedAnswer answer = RenderRdapAnswer(R"({
        "objectClassName": "domain", "ldhName": "example.com",
        "entities": [{"objectClassName": "entity", "roles": ["registrar"],
            "links": [{"value": "https://rdap.registry.example/domain/example.com",
                       "rel": "related", "type": "application/rdap+json",
                       "href": "https://rdap.registrar.example/rdap/domain/example.com"}]}]})");
    ASSERT_TRUE(answer.readable);
    std::optional<Referral> found;
    for (const std::string& line : answer.lines) {
        if (std::optional<Referral> link = FindRdapLink(line)) {
            EXPECT_EQ(found, std::nullopt) << line;
            found = link;
        }
    }
    ASSERT_NE(found, std::nullopt);
    EXPECT_EQ(found->host, "https://rdap.registrar.example/rdap/");
}

} // namespace
} // namespace brenmar
