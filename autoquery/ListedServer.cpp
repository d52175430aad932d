#include "autoquery/ListedServer.h"

#include "text/Cp932Text.h"

#include <string_view>

namespace brenmar {
namespace {

// The host of a base URL: "https://rdap.db.ripe.net/" → "rdap.db.ripe.net".
std::string_view HostOfUrl(std::string_view url) {
    const std::size_t scheme = url.find("://");
    if (scheme != std::string_view::npos) {
        url.remove_prefix(scheme + 3);
    }
    return url.substr(0, url.find_first_of(":/"));
}

// The last two labels of a host name: the registry's own domain.
std::string_view RegistryDomain(std::string_view host) {
    const std::size_t last = host.rfind('.');
    if (last == std::string_view::npos || last == 0) {
        return host;
    }
    const std::size_t before = host.rfind('.', last - 1);
    return before == std::string_view::npos ? host : host.substr(before + 1);
}

} // namespace

std::optional<Referral> ChooseListedServer(const std::vector<PaneReferral>& listed,
                                           const RdapQuery* query, const BootstrapSet& bootstrap) {
    if (listed.empty()) {
        return std::nullopt;
    }
    const bool numbered = query != nullptr && (query->kind == RdapQuery::Kind::Ip ||
                                               query->kind == RdapQuery::Kind::Autnum);
    if (const auto service = numbered ? bootstrap.find(*query) : std::nullopt) {
        const std::string_view domain = RegistryDomain(HostOfUrl(service->baseUrl));
        for (const PaneReferral& entry : listed) {
            if (SameIgnoringAsciiCase(RegistryDomain(entry.referral.host), domain)) {
                return entry.referral;
            }
        }
    }
    return listed.front().referral;
}

} // namespace brenmar
