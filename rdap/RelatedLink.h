#pragma once

#include "text/Text.h"
#include "whois/Referral.h"

#include <optional>
#include <string>
#include <string_view>

namespace brenmar {

// The base URL of the RDAP service that `href` asks (an https address formed as RFC 9082
// forms a lookup: the base URL, then "domain/<name>", "nameserver/<name>", "entity/<handle>",
// "autnum/<number>" or "ip/<address>[/<length>]"): the address up to and with the "/" before the
// object path. None for an address of any other form, or one with a query or fragment.
std::optional<std::string> RdapBaseUrl(std::string_view href);

// The link to another RDAP service in one line of a rendered RDAP answer, as a referral whose
// host is that service's base URL and whose range is the address in the line: a "related" link
// of type RDAP (or of no type) whose address is an RDAP lookup.
std::optional<Referral> FindRdapLink(TextView line);

// The server a line names: a whois referral, or an RDAP answer's related link.
std::optional<Referral> FindServerLink(TextView line);

} // namespace brenmar
