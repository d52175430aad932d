#pragma once

#include "rdap/IpPrefix.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace brenmar {

// What a query text asks an RDAP service (RFC 9082).
struct RdapQuery {
    enum class Kind { Ip, Autnum, Domain, Entity };
    Kind kind = Kind::Entity;
    // The request path below the service's base URL: "ip/192.0.2.0/24", "autnum/64496",
    // "domain/xn--r8jz45g.jp", "entity/XXXX-ARIN", with its segments percent-encoded.
    std::string path;
    // The address or prefix asked (Ip).
    IpPrefix prefix;
    // The AS number asked (Autnum).
    std::uint32_t autnum = 0;
    // The domain's A-label form, lower case, without a trailing dot (Domain).
    std::string aLabel;
    // The domain's U-label form, when it differs from the A-labels (Domain); shown beside them.
    std::string uLabel;
};

// The query that `utf8` names, after dropping blanks around it, by these rules in order:
//   an IPv4 or IPv6 address or prefix        ip/
//   "AS" (either case) and digits, or digits alone   autnum/
//   a name with a dot (IDN U-labels become A-labels by IDNA 2008 with UTS 46)   domain/
//   anything else, when a base URL was given   entity/
// Throws RdapError with a Japanese message for an empty text, an AS number past 2^32-1, a
// name that is no valid domain name, and for anything else when no base URL was given.
RdapQuery ParseRdapQuery(std::string_view utf8, bool baseUrlGiven);

// `base` and `path` joined by exactly one slash.
std::string RdapRequestUrl(std::string_view base, std::string_view path);

} // namespace brenmar
