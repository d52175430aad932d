#include "rdap/Labels.h"

#include <algorithm>
#include <array>

namespace brenmar {
namespace {

struct Row {
    std::string_view kind;
    std::string_view name;
    std::string_view label;
};

constexpr auto Table = std::to_array<Row>({
    {"member", "objectClassName", "オブジェクト種別"},
    {"member", "handle", "ハンドル"},
    {"member", "ldhName", "名前 (LDH)"},
    {"member", "unicodeName", "名前 (Unicode)"},
    {"member", "name", "名前"},
    {"member", "type", "種別"},
    {"member", "country", "国"},
    {"member", "ipVersion", "IP バージョン"},
    {"member", "startAddress", "開始アドレス"},
    {"member", "endAddress", "終了アドレス"},
    {"member", "cidr0_cidrs", "CIDR"},
    {"member", "arin_originas0_originautnums", "起点 AS"},
    {"member", "startAutnum", "開始 AS 番号"},
    {"member", "endAutnum", "終了 AS 番号"},
    {"member", "parentHandle", "上位ハンドル"},
    {"member", "port43", "whois サーバー"},
    {"member", "lang", "言語"},
    {"member", "errorCode", "エラーコード"},
    {"member", "title", "タイトル"},
    {"member", "description", "説明"},
    {"member", "status", "状態"},
    {"member", "roles", "役割"},
    {"member", "rdapConformance", "適合仕様"},
    {"member", "notices", "お知らせ"},
    {"member", "remarks", "注記"},
    {"member", "links", "リンク"},
    {"member", "network", "ネットワーク"},
    {"member", "networks", "ネットワーク"},
    {"member", "autnums", "AS 番号"},
    {"member", "nameservers", "ネームサーバー"},
    {"member", "variants", "異体"},
    {"member", "entities", "関係者"},
    {"member", "events", "イベント"},
    {"member", "publicIds", "公開 ID"},
    {"member", "IANA Registrar ID", "IANA ID"},
    {"member", "v4", "IPv4 アドレス"},
    {"member", "v6", "IPv6 アドレス"},
    {"member", "value", "対象"},
    {"member", "hreflang", "言語"},
    {"member", "media", "媒体"},
    {"member", "delegationSigned", "DNSSEC"},
    {"member", "zoneSigned", "DNSSEC ゾーン署名"},
    {"member", "maxSigLife", "DNSSEC 署名の最長有効秒数"},
    {"member", "dsData", "DS"},
    {"member", "keyData", "DNSKEY"},
    {"member", "searchResult", "検索結果"},
    {"member", "records", "履歴"},
    {"member", "applicableFrom", "適用開始"},
    {"member", "applicableUntil", "適用終了"},
    {"member", "redacted", "非公開"},
    {"member", "prePath", "元の位置"},
    {"member", "postPath", "位置"},
    {"member", "replacementPath", "置き換えの位置"},
    {"member", "pathLang", "位置の書き方"},
    {"member", "method", "方法"},
    {"member", "reason", "理由"},
    {"event", "registration", "登録日"},
    {"event", "reregistration", "再登録日"},
    {"event", "last changed", "最終更新日"},
    {"event", "expiration", "有効期限"},
    {"event", "deletion", "削除日"},
    {"event", "reinstantiation", "復活日"},
    {"event", "transfer", "移転日"},
    {"event", "locked", "ロック日"},
    {"event", "unlocked", "ロック解除日"},
    {"event", "last update of RDAP database", "RDAP データベース更新日"},
    {"event", "registrar expiration", "レジストラ有効期限"},
    {"event", "enum validation expiration", "ENUM 検証期限"},
    {"role", "registrant", "登録者"},
    {"role", "technical", "技術担当者"},
    {"role", "administrative", "管理担当者"},
    {"role", "abuse", "不正利用窓口"},
    {"role", "billing", "請求担当者"},
    {"role", "registrar", "レジストラ"},
    {"role", "reseller", "再販業者"},
    {"role", "sponsor", "スポンサー"},
    {"role", "proxy", "代理人"},
    {"role", "notifications", "通知先"},
    {"role", "noc", "NOC"},
    {"contact", "fn", "名前"},
    {"contact", "n", "氏名"},
    {"contact", "org", "組織"},
    {"contact", "email", "メール"},
    {"contact", "tel", "電話"},
    {"contact", "fax", "FAX"},
    {"contact", "adr", "住所"},
    {"contact", "kind", "種類"},
    {"contact", "title", "役職"},
    {"contact", "role", "役割"},
    {"contact", "lang", "言語"},
    {"contact", "url", "URL"},
    {"contact", "geo", "位置"},
    {"contact", "tz", "タイムゾーン"},
    {"contact", "contact-uri", "連絡先 URI"},
    {"contact", "nickname", "通称"},
    {"contact", "note", "メモ"},
    {"method", "removal", "項目ごと削除"},
    {"method", "emptyValue", "空の値"},
    {"method", "partialValue", "一部を伏せた値"},
    {"method", "replacementValue", "別の値に置き換え"},
});

} // namespace

std::string_view RdapLabel(std::string_view kind, std::string_view name) {
    const auto found = std::find_if(Table.begin(), Table.end(), [&](const Row& row) {
        return row.kind == kind && row.name == name;
    });
    return found != Table.end() ? found->label : std::string_view();
}

std::string RdapLabelOr(std::string_view kind, std::string_view name) {
    const std::string_view label = RdapLabel(kind, name);
    return std::string(label.empty() ? name : label);
}

} // namespace brenmar
