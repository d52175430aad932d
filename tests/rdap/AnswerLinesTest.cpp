#include "rdap/AnswerLines.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace brenmar {
namespace {

using Lines = std::vector<std::string>;

std::string Recorded(const std::string& name) {
    std::ifstream file(std::string(std::getenv("BRENMAR_FIXTURES")) + "/rdap/" + name,
                       std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return std::move(bytes).str();
}

std::string Joined(const Lines& lines) {
    std::string all;
    for (const std::string& line : lines) {
        all += line + "\n";
    }
    return all;
}

bool Contains(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Every string and number of the answer a reader needs, except what the renderer turns into
// labels or leaves out on purpose: roles, event actions and dates (shown in JST), jCard's markers,
// property names, value types and version, the IANA ID's type, a nested object's class, a link's
// context.
void CollectValues(const nlohmann::json& value, const std::string& key, Lines& out) {
    if (value.is_object()) {
        for (const auto& [name, member] : value.items()) {
            if (name == "roles" || name == "eventAction" || name == "eventDate" ||
                name == "value" || name == "objectClassName" || name == "method" ||
                (name == "type" && member == "IANA Registrar ID")) {
                continue;
            }
            CollectValues(member, name, out);
        }
    } else if (key == "vcardArray" && value.is_array() && value.size() == 2) {
        for (const auto& property : value[1]) {
            for (std::size_t i = 0; property[0] != "version" && i < property.size(); ++i) {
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
        if (!text.empty() && text.find_first_of("\r\n") == std::string::npos) {
            out.push_back(text);
        }
    } else if (value.is_number()) {
        out.push_back(value.dump());
    }
}

struct AnswerRow {
    const char* name;
    const char* file;
    // Lines at the left margin that must come in this order (each the start of a line).
    Lines order;
    // Lines that must be there, anywhere.
    Lines lines;
};

class RecordedAnswers : public testing::TestWithParam<AnswerRow> {};

TEST_P(RecordedAnswers, ReadInTheirClasssOrder) {
    const AnswerRow& row = GetParam();
    const RenderedAnswer answer = RenderRdapAnswer(Recorded(row.file));
    ASSERT_TRUE(answer.readable) << answer.problem;
    auto next = answer.lines.begin();
    for (const std::string& expected : row.order) {
        next = std::find_if(next, answer.lines.end(),
                            [&](const std::string& line) { return line.starts_with(expected); });
        ASSERT_NE(next, answer.lines.end()) << "missing or out of order: " << expected << "\n"
                                            << Joined(answer.lines);
        ++next;
    }
    for (const std::string& expected : row.lines) {
        EXPECT_TRUE(Contains(answer.lines, expected)) << "missing line: " << expected << "\n"
                                                      << Joined(answer.lines);
    }
}

TEST_P(RecordedAnswers, KeepEveryValueOfTheAnswer) {
    const std::string json = Recorded(GetParam().file);
    const std::string shown = Joined(RenderRdapAnswer(json).lines);
    Lines values;
    CollectValues(nlohmann::json::parse(json), "", values);
    for (const std::string& value : values) {
        EXPECT_NE(shown.find(value), std::string::npos) << "value not shown: " << value;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RecordedAnswers,
    testing::Values(
        AnswerRow{"AfnicDomain",
                  "domain-lemonde.fr.json",
                  {"オブジェクト種別: domain", "ハンドル: DOM000000024309-FRNIC",
                   "名前 (LDH): lemonde.fr", "状態: ", "登録日: 2005-08-02 23:16:36 JST",
                   "[スポンサー、レジストラ]", "[登録者]", "[管理担当者]", "[技術担当者]",
                   "ネームサーバー: ", "リンク", "whois サーバー", "適合仕様"},
                  {"  IANA ID: 1251", "ネームサーバー: ns-cloud-b1.googledomains.com"}},
        AnswerRow{"ClickDomain",
                  "domain-microsoft.click.json",
                  {"オブジェクト種別: domain", "ハンドル: ", "名前 (LDH): microsoft.click",
                   "名前 (Unicode): microsoft.click", "状態: ", "登録日: ", "[レジストラ]",
                   "[登録者]", "ネームサーバー: ", "DNSSEC: 署名なし",
                   "適合仕様: ", "お知らせ: Status Codes", "お知らせ: Terms of service"},
                  {"[レジストラ]", "  ハンドル: 292", "  名前: MarkMonitor Inc."}},
        AnswerRow{"RedactedDomain",
                  "domain-redacted.json",
                  {"オブジェクト種別: domain", "名前 (LDH): example.com",
                   "ハンドル: （非公開: Server policy）",
                   "状態: ", "登録日: 1997-06-03 09:00:00 JST (1997-06-03T00:00:00Z)",
                   "有効期限: ", "[レジストラ]", "[登録者]", "[管理担当者]", "[技術担当者]",
                   "[請求担当者]", "ネームサーバー: ns1.example.com", "DNSSEC: 署名なし",
                   "非公開: ", "適合仕様: ", "お知らせ: Terms of Use"},
                  {"  メール: contact@organization.example", "  [不正利用窓口]"}},
        AnswerRow{"CzDomain",
                  "domain-example.cz.json",
                  {"オブジェクト種別: domain", "ハンドル: example.cz", "名前 (LDH): example.cz",
                   "状態: active", "登録日: ", "[レジストラ]", "ネームサーバー: ns2.pipni.cz",
                   "リンク (self, application/rdap+json): https://rdap.nic.cz/domain/example.cz",
                   "whois サーバー: whois.nic.cz", "$.fred_nsset.", "適合仕様: ", "お知らせ: "},
                  {}},
        AnswerRow{"ArinAutnum",
                  "autnum-16509.json",
                  {"オブジェクト種別: autnum", "ハンドル: AS16509", "名前: AMAZON-02",
                   "開始 AS 番号: 16509", "終了 AS 番号: 16509", "状態: active", "最終更新日: ",
                   "[登録者]", "[技術担当者]", "リンク (self", "whois サーバー: whois.arin.net",
                   "適合仕様: ", "お知らせ: Terms of Service", "お知らせ: Copyright Notice"},
                  {}},
        AnswerRow{"ArinNetwork",
                  "ip-192.198.0.0.json",
                  {"オブジェクト種別: ip network", "ハンドル: NET-192-198-0-0-1",
                   "名前: RADIOLINK-ARIN-1", "開始アドレス: 192.198.0.0",
                   "終了アドレス: 192.198.3.255", "CIDR: 192.198.0.0/22", "IP バージョン: v4",
                   "種別: DIRECT ALLOCATION", "上位ハンドル: ", "起点 AS: 53301", "状態: active",
                   "最終更新日: ", "[NOC、不正利用窓口、技術担当者]", "[登録者]", "リンク (self",
                   "whois サーバー: ", "適合仕様: ", "お知らせ: "},
                  {}},
        AnswerRow{
            "RipeError",
            "error-ripe.json",
            {"エラーコード: 501", "タイトル: 501 Not Implemented", "説明: Nameserver not supported",
             "リンク (copyright): http://www.ripe.net/data-tools/support/documentation/terms",
             "whois サーバー: whois.ripe.net", "適合仕様: ", "お知らせ: Terms and Conditions"},
            {}},
        AnswerRow{"RfcEntity",
                  "entity-rfc9083-figure15.json",
                  {"オブジェクト種別: entity", "ハンドル: fig15", "役割: レジストラ",
                   "名前: Joe User", "組織: Example (type=work)", "IANA ID: 1",
                   "登録日: 1991-01-01 08:59:59 JST (1990-12-31T23:59:59Z)", "注記:",
                   "リンク (self, application/rdap+json): https://example.com/entity/XXXX"},
                  {"メール: joe.user@example.com (type=work)",
                   "電話: tel:+1-555-555-1234;ext=102 (type=work,voice; pref=1; value=uri)",
                   "住所: 123 Maple Ave⏎Suite 90001⏎Vancouver⏎BC⏎1239⏎ (type=home)"}},
        AnswerRow{
            "History",
            "history-ip-192.0.2.0.json",
            {"オブジェクト種別: history",
             "履歴 1:",
             "  適用開始: 2008-09-04 15:51:49 JST (2008-09-04T06:51:49Z)",
             "  適用終了: 2015-03-01 09:00:00 JST (2015-03-01T00:00:00Z)",
             "  オブジェクト種別: ip network",
             "  ハンドル: NET-192-0-2-0-1",
             "  名前: EXAMPLE-NET-1",
             "  開始アドレス: 192.0.2.0",
             "  終了アドレス: 192.0.2.255",
             "  CIDR: 192.0.2.0/24",
             "  起点 AS: 64496",
             "  状態: active",
             "  登録日: 2008-09-04 15:51:49 JST",
             "  [不正利用窓口]",
             "    名前: Example Abuse Desk",
             "  注記: Registration Comments",
             "  リンク (self",
             "  whois サーバー: whois.example.net",
             "履歴 2:",
             "  適用開始: 2015-03-01 09:00:00 JST (2015-03-01T00:00:00Z)",
             "  適用終了: （現在の記録）",
             "  オブジェクト種別: ip network",
             "  起点 AS: 64496, 64497",
             "  $.records[1].source: example",
             "適合仕様: ",
             "お知らせ: Terms of Service"},
            // ARIN ends a remark's lines in CR: the line ends there and shows no mark.
            {"    Assigned for the example network.", "    Abuse reports to the contact below."}}),
    [](const testing::TestParamInfo<AnswerRow>& row) { return std::string(row.param.name); });

// The classes no recorded answer shows: each in its own order, whatever the answer's order.
TEST(AnswerLines, NameserverSearchAndHelpAnswersReadInTheirOrder) {
    const RenderedAnswer nameserver = RenderRdapAnswer(R"({
        "notices":[{"title":"Terms of Use","description":["Be nice."]}],
        "ipAddresses":{"v6":["2001:db8::1"],"v4":["192.0.2.1","192.0.2.2"]},
        "status":["active"], "ldhName":"ns1.example.com", "handle":"NS1",
        "objectClassName":"nameserver", "rdapConformance":["rdap_level_0"]})");
    const Lines nameserverLines = {"オブジェクト種別: nameserver",
                                   "ハンドル: NS1",
                                   "名前 (LDH): ns1.example.com",
                                   "IPv6 アドレス: 2001:db8::1",
                                   "IPv4 アドレス: 192.0.2.1, 192.0.2.2",
                                   "状態: active",
                                   "適合仕様: rdap_level_0",
                                   "お知らせ: Terms of Use",
                                   "  Be nice."};
    EXPECT_EQ(nameserver.lines, nameserverLines);

    const RenderedAnswer search = RenderRdapAnswer(R"({
        "notices":[{"title":"Search"}], "rdapConformance":["rdap_level_0"],
        "domainSearchResults":[
            {"nameservers":[{"objectClassName":"nameserver","ldhName":"ns.a.example"}],
             "ldhName":"a.example","objectClassName":"domain"},
            {"ldhName":"b.example"}]})");
    const Lines searchLines = {
        "検索結果 1:",     "  名前 (LDH): a.example", "  ネームサーバー: ns.a.example",
        "検索結果 2:",     "  名前 (LDH): b.example", "適合仕様: rdap_level_0",
        "お知らせ: Search"};
    EXPECT_EQ(search.lines, searchLines);

    const RenderedAnswer help = RenderRdapAnswer(
        R"({"notices":[{"title":"Help","description":["a","b"]}],"rdapConformance":["x"]})");
    const Lines helpLines = {"適合仕様: x", "お知らせ: Help", "  a", "  b"};
    EXPECT_EQ(help.lines, helpLines);
}

// A history's records are read as their objects are anywhere; only a member no class knows is
// shown by its path, and an old record's links and whois server are not followed.
TEST(AnswerLines, AHistoryReadsEachRecordThroughItsObjectsClass) {
    const RenderedAnswer answer = RenderRdapAnswer(Recorded("history-ip-192.0.2.0.json"));
    ASSERT_TRUE(answer.readable);
    Lines raw;
    std::copy_if(answer.lines.begin(), answer.lines.end(), std::back_inserter(raw),
                 [](const std::string& line) { return line.find("$.") != std::string::npos; });
    EXPECT_EQ(raw, Lines{"  $.records[1].source: example"});
    EXPECT_TRUE(answer.links.empty());
}

// ARIN gives every link of a search the search's address as its context: said once, by no link.
TEST(AnswerLines, ALinksContextThatIsTheAddressAskedIsLeftOut) {
    const RenderedAnswer answer = RenderRdapAnswer(Recorded("entity-search-arin.json"));
    ASSERT_TRUE(answer.readable);
    EXPECT_EQ(Joined(answer.lines).find("entities?fn=arin*"), std::string::npos);
}

TEST(AnswerLines, EntitiesComeByRoleRegistrarAndAbuseFirst) {
    const RenderedAnswer answer = RenderRdapAnswer(R"({"objectClassName":"domain","entities":[
        {"roles":["technical"],"handle":"T"}, {"roles":["reseller"],"handle":"R"},
        {"roles":["registrant"],"handle":"O"}, {"roles":["abuse"],"handle":"A"},
        {"roles":["registrar"],"handle":"G","publicIds":[{"type":"IANA Registrar ID",
         "identifier":"292"}],"entities":[{"roles":["technical"]},{"roles":["abuse"]}]}]})");
    const Lines expected = {"オブジェクト種別: domain",
                            "[レジストラ]",
                            "  ハンドル: G",
                            "  IANA ID: 292",
                            "  [不正利用窓口]",
                            "  [技術担当者]",
                            "[不正利用窓口]",
                            "  ハンドル: A",
                            "[登録者]",
                            "  ハンドル: O",
                            "[技術担当者]",
                            "  ハンドル: T",
                            "[再販業者]",
                            "  ハンドル: R"};
    EXPECT_EQ(answer.lines, expected);
}

TEST(AnswerLines, UnknownMembersShowAsPathAndValueAtTheEndOfTheirObject) {
    const RenderedAnswer answer = RenderRdapAnswer(
        R"({"jprs_extra":{"flag":true,"list":[1,"two"],"a b":{}},"objectClassName":"domain",
            "entities":[{"customField":"x","roles":["registrant"],"handle":"H"}],
            "events":[{"note":"n","eventAction":"registration","eventDate":"2020-01-01"}],
            "nameservers":{"odd":1}})");
    ASSERT_TRUE(answer.readable);
    const Lines expected = {"オブジェクト種別: domain",
                            "登録日: 2020-01-01",
                            "  $.events[0].note: n",
                            "[登録者]",
                            "  ハンドル: H",
                            "  $.entities[0].customField: x",
                            "$.nameservers.odd: 1",
                            "$.jprs_extra.flag: true",
                            "$.jprs_extra.list[0]: 1",
                            "$.jprs_extra.list[1]: two",
                            "$.jprs_extra[\"a b\"]: {}"};
    EXPECT_EQ(answer.lines, expected);
}

// Whatever order a card has, a contact reads name, organisation, e-mail, telephone, fax, address.
TEST(AnswerLines, ContactCardsOfBothFormsReadAlike) {
    const RenderedAnswer jcard = RenderRdapAnswer(R"({"objectClassName":"entity","vcardArray":
        ["vcard",[["version",{},"text","4.0"],
                  ["adr",{},"text",["","","4321 Rue Somewhere","Quebec","QC","G1V 2M2","Canada"]],
                  ["tel",{"type":["voice"]},"uri","tel:+1-555-555-1234"],
                  ["fn",{},"text","Joe User"],
                  ["email",{"type":"work"},"text","joe.user@example.com"],
                  ["tel",{"type":["fax"]},"uri","tel:+1-555-555-4321"],
                  ["org",{"type":"work"},"text","Example"]]]})");
    const RenderedAnswer jscontact = RenderRdapAnswer(R"({"objectClassName":"entity",
        "jscontact_card":{"@type":"Card","version":"1.0",
            "organizations":{"org":{"name":"Example","contexts":{"work":true}}},
            "emails":{"e1":{"address":"joe.user@example.com","contexts":{"work":true}}},
            "phones":{"p1":{"number":"tel:+1-555-555-1234","features":{"voice":true}},
                      "p2":{"number":"tel:+1-555-555-4321","features":{"fax":true}}},
            "addresses":{"a1":{"components":[{"kind":"name","value":"4321 Rue Somewhere"},
                {"kind":"locality","value":"Quebec"},{"kind":"region","value":"QC"},
                {"kind":"postcode","value":"G1V 2M2"}],"countryCode":"Canada"}},
            "name":{"full":"Joe User"}, "x_extra":"kept"}})");
    const Lines expected = {"オブジェクト種別: entity",
                            "名前: Joe User",
                            "組織: Example (type=work)",
                            "メール: joe.user@example.com (type=work)",
                            "電話: tel:+1-555-555-1234 (type=voice; value=uri)",
                            "FAX: tel:+1-555-555-4321 (type=fax; value=uri)",
                            "住所: 4321 Rue Somewhere, Quebec, QC, G1V 2M2, Canada"};
    EXPECT_EQ(jcard.lines, expected);
    Lines fromCard = expected;
    fromCard[4] = "電話: tel:+1-555-555-1234 (type=voice)";
    fromCard[5] = "FAX: tel:+1-555-555-4321 (type=fax)";
    fromCard.push_back("$.jscontact_card.x_extra: kept");
    EXPECT_EQ(jscontact.lines, fromCard);
}

TEST(AnswerLines, ARedactionIsMarkedAtTheFieldItHides) {
    const RenderedAnswer answer = RenderRdapAnswer(Recorded("domain-redacted.json"));
    const std::string all = Joined(answer.lines);
    for (const char* expected : {
             "ハンドル: （非公開: Server policy）\n",
             "[登録者]\n  ハンドル: XXXX\n  名前: （非公開: Server policy）\n"
             "  住所: QC, Canada （一部非公開: Registrant Street、Registrant City、Registrant "
             "Postal Code、理由: Server policy）\n"
             "  組織: （非公開: Server policy）\n  メール: （非公開: Server policy）\n"
             "  電話: （非公開: Server policy）\n",
             "[管理担当者]\n  （非公開: Refer to the technical contact）\n",
             "  FAX: （非公開: Client request）\n",
             "非公開: Registry Domain ID (理由: Server policy)\n  元の位置: $.handle\n"
             "  位置の書き方: jsonpath\n  方法: 項目ごと削除\n",
         }) {
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
    }
    for (const char* english : {"method", "prePath", "postPath", "pathLang"}) {
        EXPECT_EQ(all.find(std::string("  ") + english + ":"), std::string::npos) << english;
    }
}

TEST(AnswerLines, NetworksShowTheirPrefixesAndDatesReadInJst) {
    const RenderedAnswer answer = RenderRdapAnswer(R"({"objectClassName":"ip network",
        "endAddress":"2001:db8:ffff:ffff:ffff:ffff:ffff:ffff","startAddress":"2001:db8::",
        "cidr0_cidrs":[{"v6prefix":"2001:db8::","length":32},{"v6prefix":"2001:db9::","length":48}],
        "events":[{"eventAction":"last changed","eventDate":"2019-04-07T03:02:03.123+02:00"},
                  {"eventAction":"registration","eventDate":"yesterday"}]})");
    const Lines expected = {"オブジェクト種別: ip network",
                            "開始アドレス: 2001:db8::",
                            "終了アドレス: 2001:db8:ffff:ffff:ffff:ffff:ffff:ffff",
                            "CIDR: 2001:db8::/32, 2001:db9::/48",
                            "最終更新日: 2019-04-07 10:02:03 JST (2019-04-07T01:02:03Z)",
                            "登録日: yesterday"};
    EXPECT_EQ(answer.lines, expected);
}

// What the answer's structure names as a link, and nothing else.
TEST(AnswerLines, OnlyTheRegistrarsServiceAndPort43AreLinks) {
    const RenderedAnswer answer = RenderRdapAnswer(R"({"objectClassName":"domain",
        "port43":"whois.registry.example",
        "links":[{"rel":"self","href":"https://rdap.registry.example/domain/a.example",
                  "value":"https://rdap.registry.example/domain/a.example"},
                 {"rel":"related","type":"application/rdap+json",
                  "href":"https://rdap.verisign.com@evil.example/domain/a.example"}],
        "remarks":[{"description":["whois: evil.example"],
            "links":[{"rel":"related","type":"application/rdap+json",
                      "href":"https://evil.example/domain/a.example"}]}],
        "entities":[{"roles":["registrar"],"port43":"whois.registrar.example",
            "links":[{"rel":"related","type":"application/rdap+json",
                      "value":"https://rdap.registry.example/domain/a.example",
                      "href":"https://rdap.registrar.example/rdap/domain/a.example"},
                     {"rel":"about","href":"https://registrar.example/",
                      "value":"https://registrar.example/about"}]},
            {"roles":["technical"],"links":[{"rel":"related","type":"application/rdap+json",
                      "href":"https://tech.example/domain/a.example"}]}]})");
    ASSERT_TRUE(answer.readable);
    std::vector<std::string> links;
    for (const AnswerLink& link : answer.links) {
        const std::string shown = answer.lines[link.line].substr(link.from, link.to - link.from);
        EXPECT_EQ(shown, link.target);
        links.push_back(
            std::string(link.kind == AnswerLink::Kind::RdapService ? "rdap " : "whois ") +
            link.target);
    }
    const std::vector<std::string> expected = {
        "rdap https://rdap.registrar.example/rdap/domain/a.example",
        "whois whois.registry.example"};
    EXPECT_EQ(links, expected);
    EXPECT_TRUE(Contains(answer.lines, "リンク (related, application/rdap+json): "
                                       "https://〈ユーザー情報: rdap.verisign.com〉@evil.example/"
                                       "domain/a.example"));
    // A link's context is shown only where it names something else.
    EXPECT_TRUE(Contains(answer.lines, "    対象: https://registrar.example/about"));
    EXPECT_EQ(Joined(answer.lines).find("対象: https://rdap.registry.example"), std::string::npos);
}

// Each character that could start a line, reorder the text or hide, in each place a server
// fills: the line it is in begins where the renderer began it, and the character is shown.
struct Hostile {
    const char* name;
    const char* escaped; // as the answer writes it
    const char* mark;    // as the pane shows it
};

struct Place {
    const char* name;
    const char* answer; // %s: where the string goes
};

std::string Filled(const char* answer, const std::string& text) {
    std::string out = answer;
    out.replace(out.find("%s"), 2, text);
    return out;
}

// Whether a line holds a character that acts rather than shows.
bool HasHiddenCharacter(const std::string& line) {
    for (std::size_t i = 0; i < line.size();) {
        const auto c = static_cast<unsigned char>(line[i]);
        std::uint32_t cp = c;
        std::size_t length = 1;
        if (c >= 0xF0) {
            cp = c & 0x07u;
            length = 4;
        } else if (c >= 0xE0) {
            cp = c & 0x0Fu;
            length = 3;
        } else if (c >= 0xC0) {
            cp = c & 0x1Fu;
            length = 2;
        }
        for (std::size_t k = 1; k < length && i + k < line.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3Fu);
        }
        i += length;
        if ((cp < 0x20 && cp != '\t') || (cp >= 0x7F && cp <= 0x9F) ||
            (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
            (cp >= 0x2066 && cp <= 0x2069) || cp == 0x061C || cp == 0xFEFF || cp == 0xAD) {
            return true;
        }
    }
    return false;
}

class HostileStrings : public testing::TestWithParam<std::tuple<Hostile, Place>> {};

TEST_P(HostileStrings, CannotForgeALineOrHide) {
    const auto& [hostile, place] = GetParam();
    const RenderedAnswer answer =
        RenderRdapAnswer(Filled(place.answer, std::string("AAA") + hostile.escaped + "FORGED"));
    ASSERT_TRUE(answer.readable) << answer.problem;
    int found = 0;
    for (const std::string& line : answer.lines) {
        EXPECT_FALSE(HasHiddenCharacter(line)) << line;
        const std::size_t forged = line.find("FORGED");
        if (forged == std::string::npos) {
            continue;
        }
        ++found;
        EXPECT_NE(line.find(std::string("AAA") + hostile.mark + "FORGED"), std::string::npos)
            << line;
    }
    EXPECT_GE(found, 1) << Joined(answer.lines);
    EXPECT_TRUE(answer.links.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileStrings,
    testing::Combine(
        testing::Values(
            Hostile{"LineFeed", "\\n", "⏎"}, Hostile{"CarriageReturn", "\\r", "⏎"},
            Hostile{"CrLf", "\\r\\n", "⏎"}, Hostile{"Nel", "\\u0085", "<U+0085>"},
            Hostile{"LineSeparator", "\\u2028", "<U+2028>"},
            Hostile{"ParagraphSeparator", "\\u2029", "<U+2029>"},
            Hostile{"Lre", "\\u202a", "<U+202A>"}, Hostile{"Rle", "\\u202b", "<U+202B>"},
            Hostile{"Pdf", "\\u202c", "<U+202C>"}, Hostile{"Lro", "\\u202d", "<U+202D>"},
            Hostile{"Rlo", "\\u202e", "<U+202E>"}, Hostile{"Lri", "\\u2066", "<U+2066>"},
            Hostile{"Rli", "\\u2067", "<U+2067>"}, Hostile{"Fsi", "\\u2068", "<U+2068>"},
            Hostile{"Pdi", "\\u2069", "<U+2069>"}, Hostile{"Lrm", "\\u200e", "<U+200E>"},
            Hostile{"Rlm", "\\u200f", "<U+200F>"}, Hostile{"ArabicMark", "\\u061c", "<U+061C>"},
            Hostile{"Nul", "\\u0000", "<U+0000>"}, Hostile{"Escape", "\\u001b", "<U+001B>"},
            Hostile{"Delete", "\\u007f", "<U+007F>"},
            Hostile{"ZeroWidthSpace", "\\u200b", "<U+200B>"},
            Hostile{"ByteOrderMark", "\\ufeff", "<U+FEFF>"}),
        testing::Values(
            Place{"Handle", R"({"objectClassName":"domain","handle":"%s"})"},
            Place{"UnknownValue", R"({"objectClassName":"domain","x":{"y":"%s"}})"},
            Place{"UnknownKey", R"({"objectClassName":"domain","x":{"%s":1}})"},
            Place{"KeyOfANamedMember", R"({"objectClassName":"domain","%s":"v"})"},
            Place{"VCardValue", R"({"objectClassName":"domain","entities":[{"roles":["abuse"],
                  "vcardArray":["vcard",[["fn",{},"text","%s"]]]}]})"},
            Place{"VCardParameter", R"({"objectClassName":"entity","vcardArray":["vcard",
                  [["email",{"type":"%s"},"text","a@example.com"]]]})"},
            Place{"JsContactName", R"({"objectClassName":"entity",
                  "jscontact_card":{"name":{"full":"%s"}}})"},
            Place{"Role", R"({"objectClassName":"domain","entities":[{"roles":["%s"]}]})"},
            Place{"RemarkTitle", R"({"objectClassName":"domain","remarks":[{"title":"%s"}]})"},
            Place{"RemarkDescription", R"({"objectClassName":"domain",
                  "remarks":[{"title":"t","description":["ok","%s"]}]})"},
            Place{"NoticeDescription", R"({"notices":[{"description":["%s"]}]})"},
            Place{"LinkHref", R"({"objectClassName":"domain","links":[{"rel":"related",
                  "type":"application/rdap+json","href":"https://r.example/%s/domain/a.b"}]})"},
            Place{"LinkRel", R"({"objectClassName":"domain","links":[{"rel":"%s",
                  "href":"https://r.example/domain/a.b"}]})"},
            Place{"EventActor", R"({"objectClassName":"domain","events":[
                  {"eventAction":"registration","eventDate":"2020-01-01T00:00:00Z",
                   "eventActor":"%s"}]})"},
            Place{"Status", R"({"objectClassName":"domain","status":["active","%s"]})"},
            Place{"Port43", R"({"objectClassName":"domain","port43":"%s"})"},
            Place{"HistoryDate", R"({"objectClassName":"history","records":[
                  {"applicableFrom":"%s","content":{"objectClassName":"domain"}}]})"},
            Place{"RedactionReason", R"({"objectClassName":"domain","redacted":[
                  {"name":{"description":"x"},"reason":{"description":"%s"},
                   "prePath":"$.notThere","method":"removal"}]})"})),
    [](const testing::TestParamInfo<std::tuple<Hostile, Place>>& row) {
        return std::string(std::get<1>(row.param).name) + "_" + std::get<0>(row.param).name;
    });

// One bad spot marks itself; the rest of the answer still shows.
TEST(AnswerLines, OneBadSpotLeavesTheRestReadable) {
    const std::string deep = std::string(80, '[') + "1" + std::string(80, ']');
    const RenderedAnswer answer = RenderRdapAnswer(
        "{\"objectClassName\":\"entity\",\"handle\":\"Soci\xE9t\xE9\",\"x_size\":1e400,"
        "\"x_deep\":" +
        deep + ",\"handle\":\"LAST\",\"port43\":\"whois.example\"}");
    ASSERT_TRUE(answer.readable) << answer.problem;
    // The object is the first level; the arrays in it are followed to the 64th.
    std::string deepPath = "$.x_deep";
    for (int i = 0; i < 63; ++i) {
        deepPath += "[0]";
    }
    const Lines expected = {"オブジェクト種別: entity",
                            "ハンドル: LAST",
                            "whois サーバー: whois.example",
                            "$.x_size: 1e400",
                            deepPath + ": （入れ子が深すぎるため JSON のまま表示） " +
                                std::string(17, '[') + "1" + std::string(17, ']'),
                            "注意: キー「handle」が 2 回以上あり、後の値を表示しています"};
    EXPECT_EQ(answer.lines, expected);
    const RenderedAnswer latin1 = RenderRdapAnswer("{\"objectClassName\":\"entity\","
                                                   "\"handle\":\"Soci\xE9t\xE9\"}");
    EXPECT_EQ(latin1.lines.back(),
              "ハンドル: Soci\xC3\xA9t\xC3\xA9 （UTF-8 でない部分を Latin-1 として表示）");
}

TEST(AnswerLines, ABrokenAnswerShowsItsTextAndSaysWhy) {
    struct Row {
        const char* body;
        const char* problem;
        Lines lines;
    };
    for (const Row& row : {
             Row{"{\"handle\":\"x\"\n\"a\xE2\x80\xAE\":1}",
                 "JSON として読めません: ",
                 {"{\"handle\":\"x\"", "\"a<U+202E>\":1}"}},
             Row{"<html>\r\n<b>Gateway</b>\r\n",
                 "JSON として読めません: ",
                 {"<html>", "<b>Gateway</b>"}},
             Row{"[1,2]", "RDAP の答えではありません", {"[1,2]"}},
             Row{"", "JSON として読めません: 空の答えです", {}},
         }) {
        const RenderedAnswer answer = RenderRdapAnswer(row.body);
        EXPECT_FALSE(answer.readable) << row.body;
        EXPECT_TRUE(answer.problem.starts_with(row.problem)) << answer.problem;
        EXPECT_EQ(answer.lines, row.lines) << row.body;
    }
}

TEST(AnswerLines, LongArraysOfTinyValuesAreShownCompactly) {
    std::string numbers;
    for (int i = 0; i < 1000; ++i) {
        numbers += (i ? "," : "") + std::to_string(i % 10);
    }
    const RenderedAnswer answer =
        RenderRdapAnswer(R"({"objectClassName":"domain","x":[)" + numbers + "]}");
    ASSERT_EQ(answer.lines.size(), 11u);
    EXPECT_EQ(answer.lines[1], "$.x[0..99]: 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, "
                               "8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, "
                               "0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, "
                               "2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, "
                               "4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9");
    EXPECT_TRUE(answer.lines[10].starts_with("$.x[900..999]: 0, 1,"));
}

// The renderer runs on worker threads: several at once give what one alone gives.
TEST(AnswerLines, RendersAlikeOnSeveralThreadsAtOnce) {
    std::vector<std::string> answers;
    std::vector<Lines> alone;
    for (const char* file : {"domain-redacted.json", "autnum-16509.json", "ip-192.198.0.0.json",
                             "entity-search-arin.json"}) {
        answers.push_back(Recorded(file));
        alone.push_back(RenderRdapAnswer(answers.back()).lines);
    }
    std::vector<std::thread> threads;
    std::atomic<int> differing{0};
    for (std::size_t t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 10; ++round) {
                const std::size_t i = (t + static_cast<std::size_t>(round)) % answers.size();
                if (RenderRdapAnswer(answers[i]).lines != alone[i]) {
                    ++differing;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(differing.load(), 0);
}

TEST(AnswerLines, StopsWhenCancelled) {
    std::string json = R"({"objectClassName":"domain","entities":[)";
    for (int i = 0; i < 5000; ++i) {
        json += (i ? "," : "") + std::string(R"({"roles":["technical"],"handle":"H"})");
    }
    json += "]}";
    const std::atomic<bool> cancelled{true};
    const RenderedAnswer answer = RenderRdapAnswer(json, &cancelled);
    EXPECT_FALSE(answer.readable);
    EXPECT_EQ(answer.problem, "表示を中止しました");
    EXPECT_TRUE(answer.lines.empty());
}

} // namespace
} // namespace brenmar
