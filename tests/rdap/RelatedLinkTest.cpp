#include "rdap/RelatedLink.h"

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

} // namespace
} // namespace brenmar
