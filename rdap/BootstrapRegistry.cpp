#include "rdap/BootstrapRegistry.h"

#include "rdap/RdapError.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

namespace brenmar {
namespace {

using Json = nlohmann::json;

std::string Lowercase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
    return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return Lowercase(text.substr(0, prefix.size())) == prefix;
}

std::optional<std::uint32_t> AsNumber(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The https URL of a row where it has one, else its first http URL.
std::optional<RdapService> ChooseService(const Json& urls) {
    std::optional<RdapService> http;
    for (const Json& url : urls) {
        if (!url.is_string()) {
            return std::nullopt;
        }
        const std::string& text = url.get_ref<const std::string&>();
        if (StartsWith(text, "https://")) {
            return RdapService{text, true};
        }
        if (!http && StartsWith(text, "http://")) {
            http = RdapService{text, false};
        }
    }
    return http;
}

} // namespace

BootstrapRegistry BootstrapRegistry::Parse(std::string_view json, Kind kind,
                                           const std::string& name) {
    const auto fail = [&name](const std::string& what) {
        return RdapError("RDAP ブートストラップ " + name + " が読めません: " + what);
    };
    const Json root = Json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded()) {
        throw fail("JSON ではありません");
    }
    if (!root.is_object() || !root.contains("services") || !root["services"].is_array()) {
        throw fail("services の配列がありません");
    }
    BootstrapRegistry registry;
    registry.kind_ = kind;
    if (const auto publication = root.find("publication");
        publication != root.end() && publication->is_string()) {
        registry.publication_ = publication->get<std::string>();
    }
    for (const Json& row : root["services"]) {
        if (!row.is_array() || row.size() < 2 || !row[0].is_array() || !row[1].is_array()) {
            throw fail("services の行が [項目の配列, URL の配列] ではありません");
        }
        const std::optional<RdapService> service = ChooseService(row[1]);
        if (!service) {
            throw fail("http か https の URL がない行があります");
        }
        const std::size_t index = registry.services_.size();
        registry.services_.push_back(*service);
        for (const Json& entry : row[0]) {
            if (!entry.is_string()) {
                throw fail("項目が文字列ではありません");
            }
            const std::string& text = entry.get_ref<const std::string&>();
            switch (kind) {
            case Kind::Dns:
                if (text.empty()) {
                    throw fail("空の TLD があります");
                }
                registry.tlds_.emplace(Lowercase(text), index);
                break;
            case Kind::Ipv4:
            case Kind::Ipv6: {
                const auto prefix = ParseIpPrefix(text);
                if (!prefix || prefix->v6 != (kind == Kind::Ipv6)) {
                    throw fail("アドレスのプレフィックスではない項目があります: " + text);
                }
                registry.prefixes_.push_back({*prefix, index});
                break;
            }
            case Kind::Asn: {
                const std::size_t dash = text.find('-');
                const auto first = AsNumber(text.substr(0, dash));
                const auto last =
                    dash == std::string::npos ? first : AsNumber(text.substr(dash + 1));
                if (!first || !last || *last < *first) {
                    throw fail("AS 番号の範囲ではない項目があります: " + text);
                }
                registry.ranges_.push_back({*first, *last, index});
                break;
            }
            }
        }
    }
    std::stable_sort(
        registry.prefixes_.begin(), registry.prefixes_.end(),
        [](const Prefix& a, const Prefix& b) { return a.prefix.length > b.prefix.length; });
    std::sort(registry.ranges_.begin(), registry.ranges_.end(),
              [](const Range& a, const Range& b) { return a.first < b.first; });
    return registry;
}

std::optional<RdapService> BootstrapRegistry::matchDomain(std::string_view aLabel) const {
    const std::size_t dot = aLabel.rfind('.');
    const std::string tld =
        Lowercase(dot == std::string_view::npos ? aLabel : aLabel.substr(dot + 1));
    if (const auto found = tlds_.find(tld); found != tlds_.end()) {
        return services_[found->second];
    }
    return std::nullopt;
}

std::optional<RdapService> BootstrapRegistry::matchIp(const IpPrefix& prefix) const {
    for (const Prefix& entry : prefixes_) {
        if (entry.prefix.contains(prefix)) {
            return services_[entry.service];
        }
    }
    return std::nullopt;
}

std::optional<RdapService> BootstrapRegistry::matchAutnum(std::uint32_t number) const {
    // Every range that starts at or below the number may hold it when ranges overlap (a user's
    // copy may list a block and a part of it): the narrowest that holds it wins, as the longest
    // prefix does for addresses.
    const auto after =
        std::upper_bound(ranges_.begin(), ranges_.end(), number,
                         [](std::uint32_t n, const Range& r) { return n < r.first; });
    const Range* narrowest = nullptr;
    for (auto range = ranges_.begin(); range != after; ++range) {
        if (number <= range->last &&
            (!narrowest || range->last - range->first < narrowest->last - narrowest->first)) {
            narrowest = &*range;
        }
    }
    if (!narrowest) {
        return std::nullopt;
    }
    return services_[narrowest->service];
}

} // namespace brenmar
