#include "rdap/AnswerLines.h"

#include "rdap/JsonTree.h"
#include "rdap/VCardLines.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <set>
#include <string_view>

namespace brenmar {
namespace {

using Json = nlohmann::ordered_json;

// Deeper nesting than this is no registration data; refusing it keeps the recursion bounded.
constexpr int MaxDepth = 64;

// The deepest nesting of arrays and objects in `json`, counted outside strings; stops counting
// past `limit`.
int NestingDepth(std::string_view json, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) {
                return deepest;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

const std::map<std::string, std::string>& ScalarLabels() {
    static const std::map<std::string, std::string> labels = {
        {"objectClassName", "オブジェクト種別"},
        {"handle", "ハンドル"},
        {"ldhName", "名前 (LDH)"},
        {"unicodeName", "名前 (Unicode)"},
        {"name", "名前"},
        {"type", "種別"},
        {"country", "国"},
        {"ipVersion", "IP バージョン"},
        {"startAddress", "開始アドレス"},
        {"endAddress", "終了アドレス"},
        {"startAutnum", "開始 AS 番号"},
        {"endAutnum", "終了 AS 番号"},
        {"parentHandle", "上位ハンドル"},
        {"port43", "whois サーバー"},
        {"lang", "言語"},
        {"errorCode", "エラーコード"},
        {"title", "タイトル"},
    };
    return labels;
}

std::string EventLabel(const std::string& action) {
    static const std::map<std::string, std::string> labels = {
        {"registration", "登録日"},
        {"reregistration", "再登録日"},
        {"last changed", "最終更新日"},
        {"expiration", "有効期限"},
        {"deletion", "削除日"},
        {"reinstantiation", "復活日"},
        {"transfer", "移転日"},
        {"locked", "ロック日"},
        {"unlocked", "ロック解除日"},
        {"last update of RDAP database", "RDAP データベース更新日"},
        {"registrar expiration", "レジストラ有効期限"},
        {"enum validation expiration", "ENUM 検証期限"},
    };
    const auto found = labels.find(action);
    return found != labels.end() ? found->second : "イベント (" + action + ")";
}

std::string RoleLabel(const std::string& role) {
    static const std::map<std::string, std::string> labels = {
        {"registrant", "登録者"},
        {"technical", "技術担当者"},
        {"administrative", "管理担当者"},
        {"abuse", "不正利用窓口"},
        {"billing", "請求担当者"},
        {"registrar", "レジストラ"},
        {"reseller", "再販業者"},
        {"sponsor", "スポンサー"},
        {"proxy", "代理人"},
        {"notifications", "通知先"},
        {"noc", "NOC"},
    };
    const auto found = labels.find(role);
    return found != labels.end() ? found->second : role;
}

// Where a value sits in the answer, such as `$.entities[0].x`: a chain of the keys and indexes
// that lead to it, put into text only for a value that is shown by its path.
class Path {
  public:
    explicit Path(std::string_view root) : key_(root) {}
    Path(const Path& parent, std::string_view key) : parent_(&parent), key_(key) {}
    Path(const Path& parent, std::size_t index) : parent_(&parent), index_(index), isIndex_(true) {}

    std::string text() const {
        std::string out = parent_ ? parent_->text() : std::string();
        if (isIndex_) {
            out += "[" + std::to_string(index_) + "]";
        } else {
            if (parent_) {
                out += '.';
            }
            out += key_;
        }
        return out;
    }

  private:
    const Path* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    bool isIndex_ = false;
};

class Writer {
  public:
    std::vector<std::string> lines;
    std::vector<AnswerLink> linksFound;

    // The members of `object`, except those named in `skip` (shown by the caller already).
    void object(const Json& object, const Path& path, int indent,
                std::initializer_list<std::string_view> skip = {});

  private:
    void line(int indent, std::string_view text);
    // The last line's end as a link to `target`, when the line ends with it unbroken.
    void linkAtEnd(AnswerLink::Kind kind, const std::string& target);
    void labelled(int indent, std::string_view label, std::string_view value);
    // Appends `text` to the line being built in `current`, which is indented by `blanks`; a line
    // break in `text` ends that line.
    void put(std::string& current, std::size_t blanks, std::string_view text);
    void generic(const Json& value, const Path& path, int indent);
    void strings(const Json& list, const Path& path, int indent, const std::string& label);
    void events(const Json& list, const Path& path, int indent);
    void entities(const Json& list, const Path& path, int indent);
    void nameservers(const Json& list, const Path& path, int indent);
    void notices(const Json& list, const Path& path, int indent, const std::string& label);
    void links(const Json& list, const Path& path, int indent);
    void publicIds(const Json& list, const Path& path, int indent);
    void ipAddresses(const Json& object, const Path& path, int indent);
    void secureDns(const Json& object, const Path& path, int indent);
    void redactions(const Json& list, const Path& path, int indent);
    void results(const Json& list, const Path& path, int indent, const std::string& label);
    // Members of `object` other than `known`, as path and value.
    void rest(const Json& object, const Path& path, int indent, const std::set<std::string>& known);
};

std::string Scalar(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Joined(const Json& list, const std::string& separator) {
    std::string out;
    for (const Json& item : list) {
        if (!out.empty()) {
            out += separator;
        }
        out += item.is_array() ? Joined(item, " ") : Scalar(item);
    }
    return out;
}

bool AllScalars(const Json& list) {
    for (const Json& item : list) {
        if (item.is_structured()) {
            return false;
        }
    }
    return true;
}

void Writer::line(int indent, std::string_view text) {
    const std::size_t blanks = static_cast<std::size_t>(indent) * 2;
    std::string current(blanks, ' ');
    put(current, blanks, text);
    lines.push_back(std::move(current));
}

void Writer::linkAtEnd(AnswerLink::Kind kind, const std::string& target) {
    const std::string& last = lines.back();
    if (last.size() >= target.size() && last.ends_with(target)) {
        linksFound.push_back(
            {lines.size() - 1, last.size() - target.size(), last.size(), kind, target});
    }
}

void Writer::labelled(int indent, std::string_view label, std::string_view value) {
    const std::size_t blanks = static_cast<std::size_t>(indent) * 2;
    std::string current(blanks, ' ');
    current.reserve(blanks + label.size() + 2 + value.size());
    put(current, blanks, label);
    current += ": ";
    put(current, blanks, value);
    lines.push_back(std::move(current));
}

void Writer::put(std::string& current, std::size_t blanks, std::string_view text) {
    // A line break inside a value continues on a line of its own at the same indent; other
    // control characters are shown as U+FFFD, so that no value can end the pane's line early.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 || c == '\t') {
            continue;
        }
        current.append(text.substr(run, i - run));
        run = i + 1;
        if (c == '\n') {
            lines.push_back(current);
            current.assign(blanks + 2, ' ');
        } else if (c != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') {
            current += "\xEF\xBF\xBD";
        }
    }
    current.append(text.substr(run));
}

void Writer::generic(const Json& value, const Path& path, int indent) {
    if (value.is_object() && !value.empty()) {
        for (const auto& [key, member] : value.items()) {
            generic(member, Path(path, key), indent);
        }
    } else if (value.is_array() && !value.empty()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            generic(value[i], Path(path, i), indent);
        }
    } else {
        labelled(indent, path.text(), Scalar(value));
    }
}

void Writer::rest(const Json& object, const Path& path, int indent,
                  const std::set<std::string>& known) {
    for (const auto& [key, member] : object.items()) {
        if (!known.contains(key)) {
            generic(member, Path(path, key), indent);
        }
    }
}

void Writer::strings(const Json& list, const Path& path, int indent, const std::string& label) {
    if (list.is_array() && AllScalars(list)) {
        labelled(indent, label, Joined(list, ", "));
    } else {
        generic(list, path, indent);
    }
}

void Writer::object(const Json& value, const Path& path, int indent,
                    std::initializer_list<std::string_view> skip) {
    if (!value.is_object()) {
        generic(value, path, indent);
        return;
    }
    for (const auto& [key, member] : value.items()) {
        if (std::find(skip.begin(), skip.end(), key) != skip.end()) {
            continue;
        }
        const Path at(path, key);
        if (const auto label = ScalarLabels().find(key);
            label != ScalarLabels().end() && !member.is_structured()) {
            labelled(indent, label->second, Scalar(member));
            if (key == "port43" && indent == 0 && member.is_string()) {
                linkAtEnd(AnswerLink::Kind::WhoisServer, member.get<std::string>());
            }
        } else if (key == "status") {
            strings(member, at, indent, "状態");
        } else if (key == "rdapConformance") {
            strings(member, at, indent, "適合仕様");
        } else if (key == "description") {
            if (member.is_array() && AllScalars(member)) {
                for (const Json& text : member) {
                    labelled(indent, "説明", Scalar(text));
                }
            } else {
                generic(member, at, indent);
            }
        } else if (key == "events" || key == "asEventActor") {
            events(member, at, indent);
        } else if (key == "entities") {
            entities(member, at, indent);
        } else if (key == "vcardArray") {
            if (const auto vcard = VCardLines(member)) {
                for (const std::string& text : *vcard) {
                    line(indent, text);
                }
            } else {
                generic(member, at, indent);
            }
        } else if (key == "nameservers") {
            nameservers(member, at, indent);
        } else if (key == "notices") {
            notices(member, at, indent, "お知らせ");
        } else if (key == "remarks") {
            notices(member, at, indent, "注記");
        } else if (key == "links") {
            links(member, at, indent);
        } else if (key == "publicIds") {
            publicIds(member, at, indent);
        } else if (key == "ipAddresses") {
            ipAddresses(member, at, indent);
        } else if (key == "secureDNS") {
            secureDns(member, at, indent);
        } else if (key == "redacted") {
            redactions(member, at, indent);
        } else if (key == "network") {
            line(indent, "ネットワーク:");
            object(member, at, indent + 1);
        } else if (key == "domainSearchResults" || key == "nameserverSearchResults" ||
                   key == "entitySearchResults" || key == "autnums" || key == "networks") {
            results(member, at, indent, "検索結果");
        } else {
            generic(member, at, indent);
        }
    }
}

void Writer::events(const Json& list, const Path& path, int indent) {
    if (!list.is_array()) {
        generic(list, path, indent);
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& event = list[i];
        const Path at(path, i);
        if (!event.is_object() || !event.contains("eventAction") ||
            !event["eventAction"].is_string()) {
            generic(event, at, indent);
            continue;
        }
        std::string text = EventLabel(event["eventAction"].get<std::string>()) + ": ";
        std::set<std::string> known = {"eventAction"};
        if (event.contains("eventDate") && !event["eventDate"].is_structured()) {
            text += Scalar(event["eventDate"]);
            known.insert("eventDate");
        }
        if (event.contains("eventActor") && !event["eventActor"].is_structured()) {
            text += " (" + Scalar(event["eventActor"]) + ")";
            known.insert("eventActor");
        }
        line(indent, text);
        rest(event, at, indent + 1, known);
    }
}

void Writer::entities(const Json& list, const Path& path, int indent) {
    if (!list.is_array()) {
        generic(list, path, indent);
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& entity = list[i];
        const Path at(path, i);
        if (!entity.is_object()) {
            generic(entity, at, indent);
            continue;
        }
        std::string roles;
        const auto found = entity.find("roles");
        const bool rolesShown = found != entity.end() && found->is_array() && AllScalars(*found);
        if (rolesShown) {
            for (const Json& role : *found) {
                roles += (roles.empty() ? "" : "、") + RoleLabel(Scalar(role));
            }
        }
        line(indent, "[" + (roles.empty() ? std::string("関係者") : roles) + "]");
        if (rolesShown) {
            object(entity, at, indent + 1, {"roles"});
        } else {
            object(entity, at, indent + 1);
        }
    }
}

void Writer::nameservers(const Json& list, const Path& path, int indent) {
    if (!list.is_array()) {
        generic(list, path, indent);
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& server = list[i];
        const Path at(path, i);
        if (!server.is_object() || !server.contains("ldhName") ||
            server["ldhName"].is_structured()) {
            generic(server, at, indent);
            continue;
        }
        labelled(indent, "ネームサーバー", Scalar(server["ldhName"]));
        object(server, at, indent + 1, {"ldhName"});
    }
}

void Writer::notices(const Json& list, const Path& path, int indent, const std::string& label) {
    if (!list.is_array()) {
        generic(list, path, indent);
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& notice = list[i];
        const Path at(path, i);
        if (!notice.is_object()) {
            generic(notice, at, indent);
            continue;
        }
        const bool titled = notice.contains("title") && !notice["title"].is_structured();
        line(indent, label + ": " + (titled ? Scalar(notice["title"]) : std::string()));
        const bool described = notice.contains("description") && notice["description"].is_array() &&
                               AllScalars(notice["description"]);
        if (described) {
            for (const Json& text : notice["description"]) {
                line(indent + 1, Scalar(text));
            }
        }
        if (titled && described) {
            object(notice, at, indent + 1, {"title", "description"});
        } else if (titled) {
            object(notice, at, indent + 1, {"title"});
        } else if (described) {
            object(notice, at, indent + 1, {"description"});
        } else {
            object(notice, at, indent + 1);
        }
    }
}

void Writer::links(const Json& list, const Path& path, int indent) {
    if (!list.is_array()) {
        generic(list, path, indent);
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& link = list[i];
        const Path at(path, i);
        if (!link.is_object() || !link.contains("href") || link["href"].is_structured()) {
            generic(link, at, indent);
            continue;
        }
        const std::string href = Scalar(link["href"]);
        std::string kinds;
        std::set<std::string> known = {"href"};
        for (const char* member : {"rel", "type"}) {
            if (link.contains(member) && !link[member].is_structured()) {
                kinds += (kinds.empty() ? "" : ", ") + Scalar(link[member]);
                known.insert(member);
            }
        }
        // The context URI is nearly always the address asked: shown only where it differs.
        if (link.contains("value") && link["value"] == link["href"]) {
            known.insert("value");
        }
        line(indent, "リンク" + (kinds.empty() ? "" : " (" + kinds + ")") + ": " + href);
        if (link.value("rel", Json()) == "related" &&
            link.value("type", Json()) == "application/rdap+json") {
            linkAtEnd(AnswerLink::Kind::RdapService, href);
        }
        rest(link, at, indent + 1, known);
    }
}

void Writer::publicIds(const Json& list, const Path& path, int indent) {
    if (!list.is_array()) {
        generic(list, path, indent);
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& id = list[i];
        const Path at(path, i);
        if (!id.is_object() || !id.contains("type") || !id.contains("identifier") ||
            id["type"].is_structured() || id["identifier"].is_structured()) {
            generic(id, at, indent);
            continue;
        }
        const std::string type = Scalar(id["type"]);
        labelled(indent, type == "IANA Registrar ID" ? "IANA ID" : "公開 ID (" + type + ")",
                 Scalar(id["identifier"]));
        rest(id, at, indent + 1, {"type", "identifier"});
    }
}

void Writer::ipAddresses(const Json& addresses, const Path& path, int indent) {
    if (!addresses.is_object()) {
        generic(addresses, path, indent);
        return;
    }
    for (const auto& [key, member] : addresses.items()) {
        if ((key == "v4" || key == "v6") && member.is_array() && AllScalars(member)) {
            labelled(indent, key == "v4" ? "IPv4 アドレス" : "IPv6 アドレス", Joined(member, ", "));
        } else {
            generic(member, Path(path, key), indent);
        }
    }
}

void Writer::secureDns(const Json& dns, const Path& path, int indent) {
    if (!dns.is_object()) {
        generic(dns, path, indent);
        return;
    }
    for (const auto& [key, member] : dns.items()) {
        const Path at(path, key);
        if (key == "delegationSigned" && member.is_boolean()) {
            labelled(indent, "DNSSEC", member.get<bool>() ? "署名あり" : "署名なし");
        } else if (key == "zoneSigned" && member.is_boolean()) {
            labelled(indent, "DNSSEC ゾーン署名", member.get<bool>() ? "あり" : "なし");
        } else if (key == "maxSigLife" && !member.is_structured()) {
            labelled(indent, "DNSSEC 署名の最長有効秒数", Scalar(member));
        } else if ((key == "dsData" || key == "keyData") && member.is_array()) {
            const std::string label = key == "dsData" ? "DS" : "DNSKEY";
            const std::vector<const char*> fields =
                key == "dsData"
                    ? std::vector<const char*>{"keyTag", "algorithm", "digestType", "digest"}
                    : std::vector<const char*>{"flags", "protocol", "algorithm", "publicKey"};
            for (std::size_t i = 0; i < member.size(); ++i) {
                const Json& record = member[i];
                const Path recordAt(at, i);
                if (!record.is_object()) {
                    generic(record, recordAt, indent);
                    continue;
                }
                std::string text;
                std::set<std::string> known;
                for (const char* field : fields) {
                    if (record.contains(field) && !record[field].is_structured()) {
                        text += (text.empty() ? "" : " ") + std::string(field) + "=" +
                                Scalar(record[field]);
                        known.insert(field);
                    }
                }
                labelled(indent, label, text);
                Json others = Json::object();
                for (const auto& [name, value] : record.items()) {
                    if (!known.contains(name)) {
                        others[name] = value;
                    }
                }
                object(others, recordAt, indent + 1);
            }
        } else {
            generic(member, at, indent);
        }
    }
}

void Writer::redactions(const Json& list, const Path& path, int indent) {
    if (!list.is_array()) {
        generic(list, path, indent);
        return;
    }
    // Each is one line: what was withheld, why, how, and where it was in the answer.
    const auto nameOf = [](const Json& named, std::set<std::string>& used) {
        std::string text;
        if (named.is_object()) {
            for (const char* member : {"type", "description"}) {
                if (named.contains(member) && !named[member].is_structured()) {
                    text += (text.empty() ? "" : " / ") + Scalar(named[member]);
                    used.insert(member);
                }
            }
        }
        return text;
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& redaction = list[i];
        const Path at(path, i);
        if (!redaction.is_object()) {
            generic(redaction, at, indent);
            continue;
        }
        std::set<std::string> known;
        std::set<std::string> nameUsed;
        std::set<std::string> reasonUsed;
        std::string text = "非公開";
        if (redaction.contains("name")) {
            text += ": " + nameOf(redaction["name"], nameUsed);
            known.insert("name");
        }
        if (redaction.contains("reason")) {
            text += " (理由: " + nameOf(redaction["reason"], reasonUsed) + ")";
            known.insert("reason");
        }
        line(indent, text);
        for (const char* member :
             {"method", "prePath", "postPath", "replacementPath", "pathLang"}) {
            if (redaction.contains(member) && !redaction[member].is_structured()) {
                labelled(indent + 1, member, Scalar(redaction[member]));
                known.insert(member);
            }
        }
        if (redaction.contains("name") && redaction["name"].is_object()) {
            rest(redaction["name"], Path(at, "name"), indent + 1, nameUsed);
        }
        if (redaction.contains("reason") && redaction["reason"].is_object()) {
            rest(redaction["reason"], Path(at, "reason"), indent + 1, reasonUsed);
        }
        for (const char* member : {"name", "reason"}) {
            if (redaction.contains(member) && !redaction[member].is_object()) {
                known.erase(member);
            }
        }
        rest(redaction, at, indent + 1, known);
    }
}

void Writer::results(const Json& list, const Path& path, int indent, const std::string& label) {
    if (!list.is_array()) {
        generic(list, path, indent);
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        line(indent, label + " " + std::to_string(i + 1) + ":");
        object(list[i], Path(path, i), indent + 1);
    }
}

} // namespace

RenderedAnswer RenderRdapAnswer(std::string_view json, const std::atomic<bool>* /*cancelled*/) {
    RenderedAnswer answer;
    if (NestingDepth(json, MaxDepth) > MaxDepth) {
        return answer;
    }
    const Json root = ParseJsonTree(json);
    if (root.is_discarded() || !root.is_object()) {
        return answer;
    }
    Writer writer;
    writer.object(root, Path("$"), 0);
    answer.readable = true;
    answer.lines = std::move(writer.lines);
    answer.links = std::move(writer.linksFound);
    return answer;
}

} // namespace brenmar
