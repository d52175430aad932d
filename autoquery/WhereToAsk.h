#pragma once

#include "autoquery/AutoRegistries.h"
#include "rdap/BootstrapSet.h"
#include "rdap/RdapQuery.h"

#include <string>
#include <string_view>

namespace brenmar {

// The server box's entry that lets the program choose where to ask (UTF-8; code page 932
// 8E A9 93 AE).
inline constexpr std::string_view AutoServerName = "自動";

// One place to ask and what to send there.
struct AutoHop {
    enum class Kind { Rdap, Whois };
    Kind kind = Kind::Whois;
    // The RDAP service's base URL, or the whois host.
    std::string target;
    // For a whois host: the query line's bytes without CR LF, in that server's syntax (a name as
    // its A-labels). Empty for RDAP, which forms its own request from the query.
    std::string whoisQuery;
    // Where and why, for the status bar and the reply's header: "自動: .jp → whois.jprs.jp".
    std::string reason;
};

inline constexpr const char* IanaWhois = "whois.iana.org";
inline constexpr const char* JpnicWhois = "whois.nic.ad.jp";

// Where 自動 asks first for `query`, in this order: an address or AS number in JPNIC's space at
// whois.nic.ad.jp; RDAP where IANA's bootstrap registry or the supplement names a service; a
// domain's TLD whois server from the table; else whois.iana.org, whose referral the chain then
// follows. A handle goes to the registry its suffix names (-ARIN, -AP, -RIPE, -LACNIC,
// -AFRINIC, -JP). Throws RdapError with a Japanese message for a query that is none of these.
AutoHop ChooseWhereToAsk(const RdapQuery& query, const BootstrapSet& bootstrap,
                         const AutoRegistries& registries);

// The whois server 自動 would ask on port 43 for `query` where RDAP has no service: JPNIC for
// its addresses and AS numbers, a handle's registry, a domain's TLD server from the table, else
// whois.iana.org, whose refer: names the registry. Empty for a handle of no known registry.
std::string WhoisServerFor(const RdapQuery& query, const AutoRegistries& registries);

// The query line for `host`: a domain as its A-labels; an address or an AS number as ARIN
// wants it ("n 192.0.2.1", "a 64496") at whois.arin.net and plainly ("192.0.2.1", "AS64496")
// everywhere else; a handle as typed.
std::string WhoisQueryFor(const RdapQuery& query, std::string_view host);

// How the query reads in a reason: "日本語.jp (xn--wgv71a119e.jp)", ".jp" style for a domain is
// left to the caller.
std::string QueryShown(const RdapQuery& query);

} // namespace brenmar
