#include "autoquery/WhereToAsk.h"

#include "rdap/RdapError.h"
#include "text/Cp932Text.h"

#include <array>

namespace brenmar {
namespace {

constexpr std::string_view Arrow = " → ";
constexpr std::string_view ArinWhois = "whois.arin.net";

struct HandleSuffix {
    std::string_view suffix;
    const char* host;
};

// The registries that mark their handles with a suffix.
constexpr std::array<HandleSuffix, 7> HandleSuffixes = {{
    {"-ARIN", "whois.arin.net"},
    {"-AP", "whois.apnic.net"},
    {"-RIPE", "whois.ripe.net"},
    {"-LACNIC", "whois.lacnic.net"},
    {"-AFRINIC", "whois.afrinic.net"},
    {"-JP", JpnicWhois},
    {"-JPNIC", JpnicWhois},
}};

std::string_view LastLabel(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

// What the query path names, without its kind: "192.0.2.1", "64496", "example.jp".
std::string_view PathValue(const RdapQuery& query) {
    const std::string_view path = query.path;
    return path.substr(path.find('/') + 1);
}

std::string AddressText(const RdapQuery& query) {
    // The path keeps the address percent-encoded; a colon is the only byte it encodes.
    std::string text;
    const std::string_view value = PathValue(query);
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value.substr(i, 3) == "%3A") {
            text += ':';
            i += 2;
        } else {
            text += value[i];
        }
    }
    return text;
}

// The registry a handle's suffix names, or none.
const char* HandleRegistry(std::string_view handle) {
    for (const HandleSuffix& suffix : HandleSuffixes) {
        if (handle.size() > suffix.suffix.size() &&
            SameIgnoringAsciiCase(handle.substr(handle.size() - suffix.suffix.size()),
                                  suffix.suffix)) {
            return suffix.host;
        }
    }
    return nullptr;
}

AutoHop Whois(std::string host, const RdapQuery& query, std::string why) {
    AutoHop hop;
    hop.kind = AutoHop::Kind::Whois;
    hop.whoisQuery = WhoisQueryFor(query, host);
    hop.reason = "自動: " + why + std::string(Arrow) + host;
    hop.target = std::move(host);
    return hop;
}

AutoHop Rdap(const RdapService& service, std::string why) {
    AutoHop hop;
    hop.kind = AutoHop::Kind::Rdap;
    hop.target = service.baseUrl;
    hop.reason = "自動: " + why + std::string(Arrow) + "RDAP " + service.baseUrl;
    return hop;
}

} // namespace

std::string QueryShown(const RdapQuery& query) {
    switch (query.kind) {
    case RdapQuery::Kind::Domain:
        return query.uLabel.empty() ? query.aLabel : query.uLabel + " (" + query.aLabel + ")";
    case RdapQuery::Kind::Ip:
        return AddressText(query);
    case RdapQuery::Kind::Autnum:
        return "AS" + std::to_string(query.autnum);
    case RdapQuery::Kind::Entity:
        break;
    }
    return std::string(PathValue(query));
}

std::string WhoisQueryFor(const RdapQuery& query, std::string_view host) {
    const bool arin = SameIgnoringAsciiCase(host, ArinWhois);
    switch (query.kind) {
    case RdapQuery::Kind::Domain:
        return query.aLabel;
    case RdapQuery::Kind::Ip:
        return (arin ? "n " : "") + AddressText(query);
    case RdapQuery::Kind::Autnum:
        return (arin ? "a " : "AS") + std::to_string(query.autnum);
    case RdapQuery::Kind::Entity:
        break;
    }
    return QueryShown(query);
}

std::string WhoisServerFor(const RdapQuery& query, const AutoRegistries& registries) {
    switch (query.kind) {
    case RdapQuery::Kind::Ip:
        return registries.inJpnicSpace(query.prefix) ? JpnicWhois : IanaWhois;
    case RdapQuery::Kind::Autnum:
        return registries.inJpnicSpace(query.autnum) ? JpnicWhois : IanaWhois;
    case RdapQuery::Kind::Domain:
        return registries.whoisForTld(LastLabel(query.aLabel)).value_or(IanaWhois);
    case RdapQuery::Kind::Entity:
        break;
    }
    const char* host = HandleRegistry(QueryShown(query));
    return host != nullptr ? host : "";
}

AutoHop ChooseWhereToAsk(const RdapQuery& query, const BootstrapSet& bootstrap,
                         const AutoRegistries& registries) {
    const std::string shown = QueryShown(query);
    switch (query.kind) {
    case RdapQuery::Kind::Ip:
        if (registries.inJpnicSpace(query.prefix)) {
            return Whois(JpnicWhois, query, shown + " は JPNIC の管理するアドレス");
        }
        break;
    case RdapQuery::Kind::Autnum:
        if (registries.inJpnicSpace(query.autnum)) {
            return Whois(JpnicWhois, query, shown + " は JPNIC の管理する AS 番号");
        }
        break;
    case RdapQuery::Kind::Domain:
        break;
    case RdapQuery::Kind::Entity:
        if (const char* host = HandleRegistry(shown)) {
            return Whois(host, query, "ハンドル " + shown);
        }
        throw RdapError("自動ではハンドル " + shown +
                        " の登録先が分かりません。サーバー欄でサーバーを選んでください");
    }
    if (const auto service = bootstrap.find(query)) {
        return Rdap(*service, query.kind == RdapQuery::Kind::Domain
                                  ? "." + std::string(LastLabel(query.aLabel))
                                  : shown);
    }
    if (query.kind != RdapQuery::Kind::Domain) {
        return Whois(IanaWhois, query, shown + " の登録先が RDAP の表にないため");
    }
    const std::string tld = "." + std::string(LastLabel(query.aLabel));
    AutoHop hop;
    if (const auto service = registries.rdapForTld(tld.substr(1))) {
        hop = Rdap(*service, tld);
    } else if (const auto host = registries.whoisForTld(tld.substr(1))) {
        hop = Whois(*host, query, tld);
    } else {
        hop = Whois(IanaWhois, query, tld + " の whois サーバーが表にないため");
    }
    // A name typed in Unicode shows the A-labels that go out beside it.
    if (!query.uLabel.empty()) {
        hop.reason += "（" + shown + "）";
    }
    return hop;
}

} // namespace brenmar
