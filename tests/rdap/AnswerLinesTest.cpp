#include "rdap/AnswerLines.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace brenmar {
namespace {

std::string Recorded(const std::string& name) {
    std::ifstream file(std::string(std::getenv("BRENMAR_FIXTURES")) + "/rdap/" + name,
                       std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return std::move(bytes).str();
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) {
        all += line + "\n";
    }
    return all;
}

// Every string and number of the answer, except what the renderer turns into labels (roles,
// event actions, jCard's markers, property names and value types, the IANA ID's type) and a
// link's context URI equal to its href.
void CollectValues(const nlohmann::json& value, const std::string& key,
                   std::vector<std::string>& out) {
    if (value.is_object()) {
        for (const auto& [name, member] : value.items()) {
            if (name == "roles" || name == "eventAction" ||
                (name == "value" && value.contains("href") && member == value["href"]) ||
                (name == "type" && member == "IANA Registrar ID")) {
                continue;
            }
            CollectValues(member, name, out);
        }
    } else if (key == "vcardArray" && value.is_array() && value.size() == 2) {
        for (const auto& property : value[1]) {
            for (std::size_t i = 0; i < property.size(); ++i) {
                if (i != 0 && i != 2) {
                    CollectValues(property[i], "", out);
                }
            }
        }
    } else if (value.is_array()) {
        for (const auto& item : value) {
            CollectValues(item, key, out);
        }
    } else if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (!text.empty() && text != "vcard" && text != "text" &&
            text.find('\n') == std::string::npos) {
            out.push_back(text);
        }
    } else if (value.is_number()) {
        out.push_back(value.dump());
    }
}

struct AnswerRow {
    const char* name;
    const char* file;
    std::vector<std::string> expectedLines;
};

class RecordedAnswers : public testing::TestWithParam<AnswerRow> {};

TEST_P(RecordedAnswers, ReadLikeAWhoisReply) {
    const AnswerRow& row = GetParam();
    const RenderedAnswer answer = RenderRdapAnswer(Recorded(row.file));
    ASSERT_TRUE(answer.readable);
    for (const std::string& expected : row.expectedLines) {
        EXPECT_NE(std::find(answer.lines.begin(), answer.lines.end(), expected), answer.lines.end())
            << "missing line: " << expected << "\n"
            << Joined(answer.lines);
    }
}

TEST_P(RecordedAnswers, KeepEveryValueOfTheAnswer) {
    const std::string json = Recorded(GetParam().file);
    const std::string shown = Joined(RenderRdapAnswer(json).lines);
    std::vector<std::string> values;
    CollectValues(nlohmann::json::parse(json), "", values);
    for (const std::string& value : values) {
        EXPECT_NE(shown.find(value), std::string::npos) << "value not shown: " << value;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RecordedAnswers,
    testing::Values(AnswerRow{"AfnicDomain",
                              "domain-lemonde.fr.json",
                              {"オブジェクト種別: domain", "名前 (LDH): lemonde.fr",
                               "ハンドル: DOM000000024309-FRNIC", "[スポンサー、レジストラ]",
                               "  IANA ID: 1251", "ネームサーバー: ns-cloud-b1.googledomains.com"}},
                    AnswerRow{"ClickDomain",
                              "domain-microsoft.click.json",
                              {"名前 (LDH): microsoft.click", "[レジストラ]", "  ハンドル: 292",
                               "    名前: Markmonitor"}},
                    AnswerRow{"RedactedDomain",
                              "domain-redacted.json",
                              {"DNSSEC: 署名なし", "登録日: 1997-06-03T00:00:00Z",
                               "有効期限: 2021-06-03T04:00:00Z", "[レジストラ]",
                               "  メール: contact@organization.example", "  [不正利用窓口]",
                               "非公開: Registry Domain ID (理由: Server policy)",
                               "  method: removal", "  prePath: $.handle"}},
                    AnswerRow{"CzDomain", "domain-example.cz.json", {"名前 (LDH): example.cz"}},
                    AnswerRow{"ArinAutnum",
                              "autnum-16509.json",
                              {"オブジェクト種別: autnum", "開始 AS 番号: 16509",
                               "終了 AS 番号: 16509", "whois サーバー: whois.arin.net"}},
                    AnswerRow{"ArinNetwork",
                              "ip-192.198.0.0.json",
                              {"オブジェクト種別: ip network", "開始アドレス: 192.198.0.0",
                               "IP バージョン: v4"}},
                    AnswerRow{"RipeError",
                              "error-ripe.json",
                              {"エラーコード: 501", "タイトル: 501 Not Implemented",
                               "説明: Nameserver not supported"}},
                    AnswerRow{
                        "RfcEntity",
                        "entity-rfc9083-figure15.json",
                        {"名前: Joe User", "組織: Example (type=work)",
                         "メール: joe.user@example.com (type=work)",
                         "電話: tel:+1-555-555-1234;ext=102 (type=work,voice; pref=1; value=uri)",
                         "住所: 123 Maple Ave", "  Suite 90001"}}),
    [](const testing::TestParamInfo<AnswerRow>& row) { return std::string(row.param.name); });

TEST(AnswerLines, UnknownMembersShowAsPathAndValue) {
    const RenderedAnswer answer = RenderRdapAnswer(
        R"({"objectClassName":"domain","jprs_extra":{"flag":true,"list":[1,"two"]},
            "entities":[{"roles":["registrant"],"customField":"x"}],
            "events":[{"eventAction":"registration","eventDate":"2020-01-01","note":"n"}]})");
    ASSERT_TRUE(answer.readable);
    const std::vector<std::string> expected = {"オブジェクト種別: domain",
                                               "$.jprs_extra.flag: true",
                                               "$.jprs_extra.list[0]: 1",
                                               "$.jprs_extra.list[1]: two",
                                               "[登録者]",
                                               "  $.entities[0].customField: x",
                                               "登録日: 2020-01-01",
                                               "  $.events[0].note: n"};
    EXPECT_EQ(answer.lines, expected);
}

TEST(AnswerLines, ValuesCannotBreakThePaneLine) {
    const RenderedAnswer answer = RenderRdapAnswer(R"({"handle":"a\nb\u0000c\rd"})");
    const std::vector<std::string> expected = {"ハンドル: a", "  b\xEF\xBF\xBD"
                                                              "c\xEF\xBF\xBD"
                                                              "d"};
    EXPECT_EQ(answer.lines, expected);
}

TEST(AnswerLines, WhatIsNoAnswerObjectIsNotRendered) {
    EXPECT_FALSE(RenderRdapAnswer("{\"handle\":").readable);
    EXPECT_FALSE(RenderRdapAnswer("[1,2]").readable);
    EXPECT_FALSE(RenderRdapAnswer("").readable);
    EXPECT_FALSE(RenderRdapAnswer(std::string(100, '[') + std::string(100, ']')).readable);
    EXPECT_TRUE(
        RenderRdapAnswer("{\"a\":" + std::string(30, '[') + std::string(30, ']') + "}").readable);
}

} // namespace
} // namespace brenmar
