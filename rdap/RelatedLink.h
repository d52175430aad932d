#pragma once

#include "text/Text.h"

#include <optional>
#include <string>
#include <string_view>

namespace brenmar {

// The base URL of the RDAP service that `href` asks (an https address formed as RFC 9082
// forms a lookup: the base URL, then "domain/<name>", "nameserver/<name>", "entity/<handle>",
// "autnum/<number>" or "ip/<address>[/<length>]"): the address up to and with the "/" before the
// object path. None for an address of any other form, or one with a query or fragment.
std::optional<std::string> RdapBaseUrl(std::string_view href);

} // namespace brenmar
