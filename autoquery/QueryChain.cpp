#include "autoquery/QueryChain.h"

#include "text/Cp932Text.h"

#include <algorithm>
#include <utility>

namespace brenmar {
namespace {

// A base URL with or without its final slash is the same service.
std::string_view WithoutFinalSlash(std::string_view target) {
    return target.ends_with('/') ? target.substr(0, target.size() - 1) : target;
}

} // namespace

QueryChain::QueryChain(RdapQuery query, AutoHop first) : query_(std::move(query)) {
    hops_.push_back(std::move(first));
}

bool QueryChain::asked(std::string_view target) const {
    return std::any_of(hops_.begin(), hops_.end(), [target](const AutoHop& hop) {
        return SameIgnoringAsciiCase(WithoutFinalSlash(hop.target), WithoutFinalSlash(target));
    });
}

std::optional<AutoHop> QueryChain::follow(const Referral& referral) {
    if (hops_.size() >= MostHops || !referral.followable() || asked(referral.host)) {
        return std::nullopt;
    }
    const std::string from = current().target;
    AutoHop hop;
    hop.target = referral.host;
    if (referral.scheme == Referral::Scheme::Rdap) {
        hop.kind = AutoHop::Kind::Rdap;
        hop.reason = "自動: " + from + " の照会先 → RDAP " + hop.target;
    } else {
        hop.kind = AutoHop::Kind::Whois;
        // Built afresh from the query: flags of one registry never reach another.
        hop.whoisQuery = WhoisQueryFor(query_, hop.target);
        hop.reason = "自動: " + from + " の照会先 → " + hop.target;
    }
    hops_.push_back(hop);
    return hop;
}

} // namespace brenmar
