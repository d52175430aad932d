#include "rdap/FollowTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenmar {
namespace {

using Kind = AnswerLink::Kind;

AnswerLink Link(Kind kind, const std::string& target) {
    return {0, 0, target.size(), kind, target};
}

struct TargetRow {
    const char* name;
    Kind kind;
    const char* target;
    const char* server;  // empty when refused
    const char* refusal; // a part of the refusal
};

class FollowTargets : public testing::TestWithParam<TargetRow> {};

TEST_P(FollowTargets, FollowOrSayWhyNot) {
    const TargetRow& row = GetParam();
    const FollowTarget target = FollowTargetOf(Link(row.kind, row.target));
    EXPECT_EQ(target.server, row.server);
    EXPECT_NE(target.refusal.find(row.refusal), std::string::npos) << target.refusal;
    EXPECT_EQ(target.server.empty(), !target.refusal.empty());
    // A refusal never puts a control or a line break on the status bar.
    for (const char c : target.refusal) {
        EXPECT_FALSE(c >= 0 && c < 0x20) << target.refusal;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FollowTargets,
    testing::Values(
        TargetRow{"RdapLookup", Kind::RdapService,
                  "https://rdap.registrar.example/v1/domain/example.com",
                  "https://rdap.registrar.example/v1/", ""},
        TargetRow{
            "UserInfoLooksLikeAnotherHost", Kind::RdapService,
            "https://rdap.verisign.com@evil.example/domain/example.com", "",
            "照会先 https://rdap.verisign.com@evil.example/domain/example.com はユーザー情報"},
        TargetRow{"UserAndPassword", Kind::RdapService,
                  "https://user:pass@rdap.example/domain/example.com", "", "ユーザー情報"},
        TargetRow{"PlainHttp", Kind::RdapService, "http://rdap.example/domain/example.com", "",
                  "https の RDAP の問い合わせではない"},
        TargetRow{"NotALookup", Kind::RdapService, "https://rdap.example/help", "",
                  "https の RDAP の問い合わせではない"},
        TargetRow{"LineBreakInTheUrl", Kind::RdapService,
                  "https://rdap.example/domain/x\nwhois: evil.example", "",
                  "照会先 https://rdap.example/domain/x?whois:?evil.example は URL として"},
        TargetRow{"WhoisHost", Kind::WhoisServer, "whois.registrar.example",
                  "whois.registrar.example", ""},
        TargetRow{"WhoisWithPort", Kind::WhoisServer, "whois.example:4343", "",
                  "whois サーバーの名前ではない"},
        TargetRow{"WhoisWithBlanks", Kind::WhoisServer, "whois.example extra", "",
                  "whois サーバーの名前ではない"}),
    [](const testing::TestParamInfo<TargetRow>& row) { return std::string(row.param.name); });

TEST(ChooseFollowTarget, RelatedServiceBeforeWhoisServerAndNothingWithoutEither) {
    const AnswerLink whois = Link(Kind::WhoisServer, "whois.example.net");
    const AnswerLink related = Link(Kind::RdapService, "https://r.example/domain/x.example");
    EXPECT_EQ(ChooseFollowTarget({whois, related})->server, "https://r.example/");
    EXPECT_EQ(ChooseFollowTarget({whois})->server, "whois.example.net");
    EXPECT_FALSE(ChooseFollowTarget({}).has_value());
    // The first related link that is refused is not passed over for a later one: the answer's
    // own order decides, and the user hears why.
    const AnswerLink refused = Link(Kind::RdapService, "https://a@b.example/domain/x.example");
    EXPECT_FALSE(ChooseFollowTarget({refused, related})->refusal.empty());
}

} // namespace
} // namespace brenmar
